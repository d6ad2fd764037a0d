# Fails when a library's sources reached a header of Kelo's from a folder the library may not use,
# or, in a library without GUI, a header of JUCE's GUI modules. It reads what the compiler itself
# opened, from the dependency file it wrote beside each object (OBJECT.d, Make's syntax, as GCC,
# Clang and MinGW's GCC write it for CMake's Makefile generators), so neither the spelling of an
# include (quotes or angle brackets, a macro, a relative path) nor the header it went through can
# hide where it led. Run by the build before a library is archived or the program linked (see
# KeloLibrary.cmake):
#
#   cmake -DLIBRARY=name -DALLOWED=folder,folder -DGUI=TRUE|FALSE -DSOURCE_ROOT=src-folder
#         -DBASE=folder-the-compiler-ran-in -DOBJECTS=object,object -P CheckIncludes.cmake
#
# A folder is a library of its own however deep it lies: platform/gui is not platform.

cmake_minimum_required (VERSION 3.22)

string (REPLACE "," ";" allowed "${ALLOWED}")
string (REPLACE "," ";" objects "${OBJECTS}")
string (REPLACE ";" ", " allowed_text "${allowed}")
file (REAL_PATH "${SOURCE_ROOT}" root)
# Stands for an escaped space while the rule is split at the others.
string (ASCII 1 space)
set (faults "")
set (checked 0)

foreach (object IN LISTS objects)
    set (depfile "${object}.d")

    # Only the C and C++ compiler writes these files; a program's other objects (Windows' resource
    # script) come without one.
    if (NOT object MATCHES "\\.(c|cc|cpp|cxx|mm)\\.(o|obj)$")
        continue()
    endif()

    # Without the compiler's account there is nothing to check, and passing would hide that.
    if (NOT EXISTS "${depfile}")
        message (FATAL_ERROR "${LIBRARY}: the compiler left no dependency file ${depfile}; the include "
                             "check needs one beside each object (a Makefile generator with GCC or Clang)")
    endif()

    math (EXPR checked "${checked} + 1")

    file (READ "${depfile}" text)
    # One rule over continued lines: "\" before a line end joins the lines, "\ " is a space inside
    # a name, "$$" a dollar sign. The rule's target ends in ":" and is not a dependency.
    string (REGEX REPLACE "\\\\\r?\n" " " text "${text}")
    string (REPLACE "\\ " "${space}" text "${text}")
    string (REPLACE "$$" "$" text "${text}")
    string (REGEX REPLACE "[ \t\r\n]+" ";" items "${text}")

    set (source "")
    set (places "")

    foreach (item IN LISTS items)
        if (item STREQUAL "" OR item MATCHES ":$")
            continue()
        endif()

        string (REPLACE "${space}" " " item "${item}")
        get_filename_component (path "${item}" ABSOLUTE BASE_DIR "${BASE}")

        # The compiler may name a file by a relative path (ccache's base folder) or through a link.
        if (EXISTS "${path}")
            file (REAL_PATH "${path}" path)
        endif()

        string (FIND "${path}/" "${root}/" at)

        if (at EQUAL 0)
            file (RELATIVE_PATH name "${root}" "${path}")
        else()
            set (name "${path}")
        endif()

        # The source file comes before the headers it opened; what comes before the source is
        # something else the compiler read (such as a sanitizer's ignore list).
        if (source STREQUAL "")
            if (at EQUAL 0)
                set (source "${name}")
            endif()

            continue()
        endif()

        if (at EQUAL 0)
            get_filename_component (folder "${name}" DIRECTORY)

            if (NOT folder IN_LIST allowed)
                set (place "the folder ${folder}, which ${LIBRARY} does not use (it uses ${allowed_text})")
            else()
                continue()
            endif()
        elseif (NOT GUI AND path MATCHES "/(juce_graphics|juce_gui_basics|juce_gui_extra|juce_opengl)/")
            set (place "the GUI module ${CMAKE_MATCH_1}, but ${LIBRARY} has no GUI")
        else()
            continue()
        endif()

        # One line for each forbidden folder or module a source reaches, naming the first of its
        # headers that the compiler opened: the others mostly came through that one.
        list (FIND places "${place}" index)

        if (index EQUAL -1)
            list (LENGTH places index)
            list (APPEND places "${place}")
            set (first_${index} "${name}")
            set (more_${index} 0)
        else()
            math (EXPR more_${index} "${more_${index}} + 1")
        endif()
    endforeach()

    set (index 0)

    foreach (place IN LISTS places)
        set (more "")

        if (more_${index} GREATER 0)
            set (more " (and ${more_${index}} more of its headers)")
        endif()

        string (APPEND faults "  ${source} reaches ${first_${index}}${more}, in ${place}\n")
        math (EXPR index "${index} + 1")
    endforeach()

    # Every library's sources lie in src/: none found there means the file's paths were misread,
    # and then none of its headers would have looked like Kelo's either.
    if (source STREQUAL "")
        message (FATAL_ERROR "${LIBRARY}: ${depfile} names no file in ${root}")
    endif()
endforeach()

if (checked EQUAL 0)
    message (FATAL_ERROR "${LIBRARY}: none of its objects comes from a C++ source: ${OBJECTS}")
endif()

if (faults)
    message (FATAL_ERROR "An include reaches above its library, directly or through the headers it "
                         "includes:\n${faults}")
endif()
