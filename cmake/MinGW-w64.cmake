# Cross-builds Kelo for 64-bit Windows on Debian with mingw-w64's posix thread model (the win32
# one has no std::thread or std::mutex). Everything is linked statically, so Kelo.exe needs no DLL
# beside it. KELO_MINGW_PREFIX names the folder with the libraries built for Windows
# (scripts/package-windows builds libpng and libjpeg there).
set (CMAKE_SYSTEM_NAME Windows)
set (CMAKE_SYSTEM_PROCESSOR x86_64)

set (KELO_MINGW_TRIPLE x86_64-w64-mingw32)
set (CMAKE_C_COMPILER ${KELO_MINGW_TRIPLE}-gcc-posix)
set (CMAKE_CXX_COMPILER ${KELO_MINGW_TRIPLE}-g++-posix)
set (CMAKE_RC_COMPILER ${KELO_MINGW_TRIPLE}-windres)

# Libraries and headers come from the MinGW sysroot and the prefix; programs (JUCE's juceaide,
# the host's tools) and JUCE's CMake package from the host.
set (CMAKE_FIND_ROOT_PATH /usr/${KELO_MINGW_TRIPLE} ${KELO_MINGW_PREFIX})
set (CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set (CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set (CMAKE_FIND_ROOT_PATH_MODE_PACKAGE BOTH)

set (CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")

# Programs built here run under Wine (tests, test discovery).
find_program (KELO_WINE wine)
if (KELO_WINE)
    set (CMAKE_CROSSCOMPILING_EMULATOR ${KELO_WINE})
endif()

# JUCE's CMake package is the host's (juce-modules-source): its modules are sources, and juceaide,
# which it runs at build time, is a host program.
if (NOT JUCE_DIR)
    file (GLOB KELO_HOST_JUCE_DIRS /usr/lib/*-linux-gnu/cmake/JUCE-*)
    if (KELO_HOST_JUCE_DIRS)
        list (GET KELO_HOST_JUCE_DIRS 0 KELO_HOST_JUCE_DIR)
        set (JUCE_DIR "${KELO_HOST_JUCE_DIR}" CACHE PATH "JUCE's CMake package, from the host")
    endif()
endif()
