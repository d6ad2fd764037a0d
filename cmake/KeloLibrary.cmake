# Each folder of src/ is a static library that links only the libraries of the folders below it.
#
#   kelo_add_library (NAME FOLDER src-folder [GUI] USES lower-libraries... SOURCES files...)
#
# makes kelo_NAME. Every library shares src/ as its include root, so the compiler alone would not
# stop a file from including a header of a folder above it. The build does: before a library
# compiles, cmake/CheckIncludes.cmake reads every file of its folder and fails on an include from a
# folder that the library does not link (directly or through the libraries it uses), and, in a
# library without GUI, on an include of JUCE's GUI modules.

set (KELO_CHECK_INCLUDES_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/CheckIncludes.cmake")

function (kelo_add_library name)
    cmake_parse_arguments (ARG "GUI" "FOLDER" "USES;SOURCES" ${ARGN})

    set (target kelo_${name})
    add_library (${target} STATIC ${ARG_SOURCES})
    target_include_directories (${target} PUBLIC "${PROJECT_SOURCE_DIR}/src")

    set (folders "${ARG_FOLDER}")
    set (gui ${ARG_GUI})

    foreach (lower IN LISTS ARG_USES)
        get_target_property (lower_folders kelo_${lower} KELO_FOLDERS)
        get_target_property (lower_gui kelo_${lower} KELO_GUI)
        list (APPEND folders ${lower_folders})

        if (lower_gui)
            set (gui TRUE)
        endif()

        target_link_libraries (${target} PUBLIC kelo_${lower})
    endforeach()

    list (REMOVE_DUPLICATES folders)

    if (gui)
        target_link_libraries (${target} PUBLIC kelo_juce_gui)
    else()
        target_link_libraries (${target} PUBLIC kelo_juce_engine)
    endif()

    set_target_properties (${target} PROPERTIES KELO_FOLDERS "${folders}" KELO_GUI "${gui}")

    file (GLOB own_files CONFIGURE_DEPENDS
        "${PROJECT_SOURCE_DIR}/src/${ARG_FOLDER}/*.h"
        "${PROJECT_SOURCE_DIR}/src/${ARG_FOLDER}/*.cpp")

    set (stamp "${CMAKE_CURRENT_BINARY_DIR}/${target}.includes-checked")
    string (REPLACE ";" "," folder_list "${folders}")
    string (REPLACE ";" "," file_list "${own_files}")

    add_custom_command (OUTPUT "${stamp}"
        COMMAND "${CMAKE_COMMAND}" "-DLIBRARY=${target}" "-DALLOWED=${folder_list}" "-DGUI=${gui}"
                "-DFILES=${file_list}" "-DSTAMP=${stamp}" -P "${KELO_CHECK_INCLUDES_SCRIPT}"
        DEPENDS ${own_files} "${KELO_CHECK_INCLUDES_SCRIPT}"
        COMMENT "Checking the includes of ${target}"
        VERBATIM)

    target_sources (${target} PRIVATE "${stamp}")
endfunction()
