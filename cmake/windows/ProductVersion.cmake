# Gives the version resource of JUCE's resources.rc (RC_FILE) the product's version as a number,
# the same as the file's: juceaide writes FILEVERSION alone, and PRODUCTVERSION then reads 0.0.0.0.
file (READ "${RC_FILE}" rc)

if (NOT rc MATCHES "\nFILEVERSION +([0-9]+,[0-9]+,[0-9]+,[0-9]+)\n")
    message (FATAL_ERROR "${RC_FILE} has no FILEVERSION line to take the product's version from")
endif()

set (version "${CMAKE_MATCH_1}")

if (NOT rc MATCHES "\nPRODUCTVERSION ")
    string (REPLACE "\nFILEVERSION " "\nPRODUCTVERSION  ${version}\nFILEVERSION " rc "${rc}")
    file (WRITE "${RC_FILE}" "${rc}")
endif()
