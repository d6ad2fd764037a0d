/*
 * Works out where settings files lie, without creating anything. On Linux, BSD and Windows an
 * environment variable can move the base folder, and the options supply the rest of the path;
 * elsewhere JUCE's own default location is used.
 */
#include "platform/SettingsLocation.h"

namespace platform
{
namespace
{
juce::File folderFromEnvironment (const char* variable, const juce::File& fallback)
{
    // An unset, empty or relative value falls back, so the result never depends on the working
    // directory.
    const auto value = juce::SystemStats::getEnvironmentVariable (variable, {});
    return juce::File::isAbsolutePath (value) ? juce::File (value) : fallback;
}

juce::File fileIn (const juce::File& base, const juce::PropertiesFile::Options& options)
{
    // The suffix is appended as it stands and must bring its own dot: folder "a/b", name "c" and
    // suffix ".conf" give "a/b/c.conf" under the base.
    return base.getChildFile (options.folderName)
        .getChildFile (options.applicationName + options.filenameSuffix);
}

#if JUCE_MAC
// Works on a copy, so the caller's options keep their own commonToAllUsers.
juce::PropertiesFile::Options withCommon (juce::PropertiesFile::Options options, bool common)
{
    options.commonToAllUsers = common;
    return options;
}
#endif
} // namespace

juce::File userSettingsFile (const juce::PropertiesFile::Options& options)
{
#if JUCE_LINUX || JUCE_BSD
    const auto home = juce::File::getSpecialLocation (juce::File::userHomeDirectory);
    return fileIn (folderFromEnvironment ("XDG_CONFIG_HOME", home.getChildFile (".config")), options);
#elif JUCE_WINDOWS
    const auto appData = juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
    return fileIn (folderFromEnvironment ("APPDATA", appData), options);
#else
    return withCommon (options, false).getDefaultFile();
#endif
}

juce::File commonSettingsFile (const juce::PropertiesFile::Options& options)
{
#if JUCE_LINUX || JUCE_BSD
    return fileIn (folderFromEnvironment ("KELO_COMMON_CONFIG_DIR", juce::File ("/var/lib")), options);
#elif JUCE_WINDOWS
    const auto programData = juce::File::getSpecialLocation (juce::File::commonApplicationDataDirectory);
    return fileIn (folderFromEnvironment ("ProgramData", programData), options);
#else
    return withCommon (options, true).getDefaultFile();
#endif
}

// Derived from the settings file's own path, so the two cannot drift apart.
juce::File userSettingsFolder()
{
    juce::PropertiesFile::Options options;
    options.applicationName = settingsName;
    options.folderName = settingsFolderName;
    options.filenameSuffix = settingsSuffix;
    options.osxLibrarySubFolder = settingsMacSubFolder;
    return userSettingsFile (options).getParentDirectory();
}
} // namespace platform
