# Fails when a file includes a header of Kelo's from a folder its library may not use, or, in a
# library without GUI, one of JUCE's GUI modules. Run by the build (see KeloLibrary.cmake):
#
#   cmake -DLIBRARY=name -DALLOWED=folder,folder -DGUI=TRUE|FALSE -DFILES=file,file
#         [-DSTAMP=file] -P CheckIncludes.cmake

string (REPLACE "," ";" allowed "${ALLOWED}")
string (REPLACE "," ";" files "${FILES}")
set (faults "")

foreach (file IN LISTS files)
    file (STRINGS "${file}" lines REGEX "^[ \t]*#[ \t]*include")

    foreach (line IN LISTS lines)
        if (line MATCHES "#[ \t]*include[ \t]*\"(.+)/[^/]+\"")
            set (folder "${CMAKE_MATCH_1}")
            list (FIND allowed "${folder}" found)

            if (found EQUAL -1)
                string (APPEND faults "  ${file}: ${line}\n    (${LIBRARY} uses ${ALLOWED}, not ${folder})\n")
            endif()
        elseif (NOT GUI AND line MATCHES "#[ \t]*include[ \t]*<(juce_graphics|juce_gui_basics|juce_gui_extra|juce_opengl)/")
            string (APPEND faults "  ${file}: ${line}\n    (${LIBRARY} has no GUI)\n")
        endif()
    endforeach()
endforeach()

if (faults)
    message (FATAL_ERROR "An include reaches above its library:\n${faults}")
endif()

if (STAMP)
    file (TOUCH "${STAMP}")
endif()
