# Each folder of src/ is a static library that links only the libraries of the folders below it.
#
#   kelo_add_library (NAME FOLDER src-folder [GUI] USES lower-libraries... SOURCES files...)
#
# makes kelo_NAME. Every library shares src/ as its include root, so the compiler alone would not
# stop a file from including a header of a folder above it. The build does: once a library's
# sources are compiled and before it is archived, cmake/CheckIncludes.cmake reads the headers the
# compiler opened for each of them and fails on one from a folder that the library does not link
# (directly or through the libraries it uses), and, in a library without GUI, on one of JUCE's GUI
# modules. What counts is what the sources reach, through any header: a header of an allowed folder
# that includes one of a forbidden folder puts that folder's declarations into this library's code
# just the same. A failed check leaves the library unarchived, so the next build checks again.
#
# The compiler writes those dependency files for CMake's Makefile generators (with GCC and Clang,
# MinGW's GCC included); Ninja reads them into its own log and deletes them, so the build refuses it.

if (NOT CMAKE_GENERATOR MATCHES "Makefiles")
    message (FATAL_ERROR "Kelo's include check reads the compiler's dependency files, which only the "
                         "Makefile generators keep: configure with -G \"Unix Makefiles\"")
endif()

# The compiler, not CMake's own scanner, has to write them.
set (CMAKE_DEPENDS_USE_COMPILER TRUE)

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

    set (gui_option "")

    if (gui)
        set (gui_option GUI)
    endif()

    kelo_check_includes (${target} FOLDERS ${folders} ${gui_option})
endfunction()

# kelo_check_includes (TARGET FOLDERS folders... [GUI]) holds the target's own sources to the rule
# of a library that uses those folders: kelo_add_library does it for each library, and the program
# is held to the rule of app/, which its main belongs to.
function (kelo_check_includes target)
    cmake_parse_arguments (ARG "GUI" "" "FOLDERS" ${ARGN})
    string (REPLACE ";" "," folder_list "${ARG_FOLDERS}")

    # Runs in the same step as the linker or archiver, before it, so the target is not made while
    # the check fails.
    add_custom_command (TARGET ${target} PRE_LINK
        COMMAND "${CMAKE_COMMAND}" "-DLIBRARY=${target}" "-DALLOWED=${folder_list}" "-DGUI=${ARG_GUI}"
                "-DSOURCE_ROOT=${PROJECT_SOURCE_DIR}/src" "-DBASE=${CMAKE_CURRENT_BINARY_DIR}"
                "-DOBJECTS=$<JOIN:$<TARGET_OBJECTS:${target}>,,>" -P "${KELO_CHECK_INCLUDES_SCRIPT}"
        COMMENT "Checking what the sources of ${target} include"
        VERBATIM)

    # A changed check runs again on what is built.
    set_property (TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${KELO_CHECK_INCLUDES_SCRIPT}")
endfunction()
