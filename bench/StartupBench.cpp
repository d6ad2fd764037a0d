#include "Bench.h"

#include "editor/StoredPicture.h"
#include "ui/KeloLookAndFeel.h"

#include <juce_graphics/juce_graphics.h>

#include <chrono>
#include <cstring>
#include <iostream>
#include <optional>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace
{
constexpr int runs = 31;
constexpr int timeoutMs = 30000;

struct Start
{
    double msToFirstPaint = 0; // from just before the process was spawned
    double peakMiB = 0;        // the process's peak resident memory over its whole life
    bool onScreen = false;     // whether the window was on the screen at that paint
};

double steadyNowNs()
{
    return (double) std::chrono::duration_cast<std::chrono::nanoseconds> (std::chrono::steady_clock::now().time_since_epoch()).count();
}

/** The environment of the bench with these variables set (or replaced). */
std::vector<std::string> childEnvironment (const juce::StringPairArray& overrides)
{
    std::vector<std::string> env;

    for (char** e = environ; *e != nullptr; ++e)
    {
        const juce::String entry (*e);
        if (! overrides.containsKey (entry.upToFirstOccurrenceOf ("=", false, false)))
            env.push_back (*e);
    }

    for (auto& key : overrides.getAllKeys())
        env.push_back ((key + "=" + overrides[key]).toStdString());

    return env;
}

/** Starts the program, waits for its first-paint line, then for its end. */
std::optional<Start> runOnce (const juce::String& path, const std::vector<std::string>& env)
{
    int out[2];
    if (pipe2 (out, O_CLOEXEC) != 0)
        return std::nullopt;

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init (&actions);
    posix_spawn_file_actions_addopen (&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_adddup2 (&actions, out[1], 1);

    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back (const_cast<char*> (e.c_str()));
    envp.push_back (nullptr);

    const auto pathText = path.toStdString();
    char* argv[] = { const_cast<char*> (pathText.c_str()), nullptr };

    pid_t pid = 0;
    const double spawnedNs = steadyNowNs();
    const int error = posix_spawn (&pid, pathText.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy (&actions);
    close (out[1]);

    if (error != 0)
    {
        close (out[0]);
        std::cout << "could not start " << path << std::endl;
        return std::nullopt;
    }

    // Read everything the program prints until it closes its output, with a time limit.
    std::string text;
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMs;
    bool timedOut = false;

    for (;;)
    {
        const int left = (int) (deadline - juce::Time::getMillisecondCounter());
        pollfd pfd { out[0], POLLIN, 0 };

        if (left <= 0 || poll (&pfd, 1, left) <= 0)
        {
            timedOut = true;
            break;
        }

        char buffer[256];
        const auto n = read (out[0], buffer, sizeof (buffer));
        if (n <= 0)
            break;
        text.append (buffer, (size_t) n);
    }
    close (out[0]);

    if (timedOut)
        kill (pid, SIGKILL);

    int status = 0;
    rusage usage {};
    wait4 (pid, &status, 0, &usage);

    const auto line = juce::StringArray::fromLines (juce::String (text)).joinIntoString (" ").fromFirstOccurrenceOf ("first-paint ", false, false);

    if (timedOut || ! WIFEXITED (status) || WEXITSTATUS (status) != 0 || line.isEmpty())
    {
        std::cout << path << " did not report its first paint (exit status " << status << ")" << std::endl;
        return std::nullopt;
    }

    const double paintedNs = line.upToFirstOccurrenceOf (" ", false, false).getDoubleValue();
    return Start { (paintedNs - spawnedNs) / 1.0e6, usage.ru_maxrss / 1024.0, line.contains (" on-screen") };
}

/** The pictures of Kelo's first paint: the Vantel M, its switch position and the logo. The Vantel
    X pictures wait until the user first switches to the X, and the ones of twice the size
    (NAME@2x.png) until a screen at a scale above 1 needs them. The M itself is embedded unpacked
    (surface_m.bmp), the others are decoded as the program starts.
*/
juce::Array<juce::File> startupPictures()
{
    juce::Array<juce::File> files;

    for (auto* name : { "surface_m.png", "switch_m.png", "logo.png" })
        files.add (juce::File (KELO_RESOURCES_DIR).getChildFile (name));

    return files;
}

/** Width x height x 4 bytes of each picture: the pictures as the program holds them decoded. */
double decodedPicturesMiB (int& count)
{
    double bytes = 0;
    count = 0;

    for (const auto& file : startupPictures())
    {
        juce::MemoryBlock data;
        file.loadFileAsData (data);
        const auto* d = static_cast<const uint8_t*> (data.getData());

        // The IHDR chunk follows the 8-byte signature: length, "IHDR", then width and height big-endian.
        if (data.getSize() < 24 || memcmp (d + 12, "IHDR", 4) != 0)
            continue;

        const double width = juce::ByteOrder::bigEndianInt (d + 16);
        const double height = juce::ByteOrder::bigEndianInt (d + 20);
        bytes += width * height * 4;
        ++count;
    }

    return bytes / (1024.0 * 1024.0);
}
} // namespace

void explainStartup()
{
    // Kelo reads its embedded typeface (on another thread, as it starts) instead of the system's
    // fonts.
    const auto embeddedStart = juce::Time::getMillisecondCounterHiRes();
    {
        ui::KeloLookAndFeel lookAndFeel;
        lookAndFeel.getEmbeddedTypeface (false)->getStringWidth ("Vantel M");
    }
    const auto embeddedMs = juce::Time::getMillisecondCounterHiRes() - embeddedStart;

    // Without it, JUCE reads the list of the system's fonts once per process, at the first text it
    // measures; nothing has drawn text yet in this process.
    const auto fontStart = juce::Time::getMillisecondCounterHiRes();
    juce::Font (15.0f).getStringWidthFloat ("Vantel M");
    const auto fontMs = juce::Time::getMillisecondCounterHiRes() - fontStart;

    // The pictures as Kelo reads its embedded copies of them: the unit stored unpacked, the others
    // decoded. Also what storing the unit spares: decoding its PNG.
    std::vector<double> decodeMs, storedMs, unitPngMs;
    const auto files = startupPictures();
    std::vector<juce::MemoryBlock> data ((size_t) files.size());
    for (int i = 0; i < files.size(); ++i)
        files[i].loadFileAsData (data[(size_t) i]);

    juce::MemoryBlock stored;
    juce::File (KELO_RESOURCES_DIR).getChildFile ("surface_m.bmp").loadFileAsData (stored);

    for (int run = 0; run < runs; ++run)
    {
        auto start = juce::Time::getMillisecondCounterHiRes();
        for (size_t i = 1; i < data.size(); ++i)
            if (! juce::ImageFileFormat::loadFrom (data[i].getData(), data[i].getSize()).isValid())
                return;
        decodeMs.push_back (juce::Time::getMillisecondCounterHiRes() - start);

        start = juce::Time::getMillisecondCounterHiRes();
        if (! editor::storedpicture::read (stored.getData(), stored.getSize()).isValid())
            return;
        storedMs.push_back (juce::Time::getMillisecondCounterHiRes() - start);

        start = juce::Time::getMillisecondCounterHiRes();
        if (! juce::ImageFileFormat::loadFrom (data[0].getData(), data[0].getSize()).isValid())
            return;
        unitPngMs.push_back (juce::Time::getMillisecondCounterHiRes() - start);
    }

    std::cout << "where Kelo's start-up goes beyond the bare window's, measured in this process:" << std::endl;
    report ("  decoding the switch and the logo, which Kelo does on other threads (median of " + juce::String (runs) + ")", median (decodeMs), "ms", 0);
    report ("  reading the unit's picture, stored unpacked (median of " + juce::String (runs) + ")", median (storedMs), "ms", 0);
    report ("  what storing it spares Kelo: decoding surface_m.png, before drawing it over its panel (median of " + juce::String (runs) + ")", median (unitPngMs), "ms", 0);
    report ("  reading Kelo's embedded typeface, on another thread in Kelo (once)", embeddedMs, "ms", 0);
    report ("  what the embedded typeface spares Kelo: JUCE's first text measurement with the system's fonts, which reads all their files (once)", fontMs, "ms", 0);
}

bool benchStartup()
{
    if (! hasDisplay ("start-up"))
        return false;

    // Both programs see a home, settings and runtime folders of their own, which nothing outside
    // the run touches; the runtime folder also holds Kelo's single-instance lock.
    const auto home = juce::File::createTempFile ("kelo-startup");
    for (auto* name : { "home", "config", "cache", "common", "runtime" })
        home.getChildFile (name).createDirectory();
    chmod (home.getChildFile ("runtime").getFullPathName().toRawUTF8(), 0700);

    juce::StringPairArray overrides;
    overrides.set ("HOME", home.getChildFile ("home").getFullPathName());
    overrides.set ("XDG_CONFIG_HOME", home.getChildFile ("config").getFullPathName());
    overrides.set ("XDG_CACHE_HOME", home.getChildFile ("cache").getFullPathName());
    overrides.set ("XDG_RUNTIME_DIR", home.getChildFile ("runtime").getFullPathName());
    overrides.set ("KELO_COMMON_CONFIG_DIR", home.getChildFile ("common").getFullPathName());
    overrides.set ("KELO_MIDI", "simulated");
    overrides.set ("KELO_EXIT_AFTER_FIRST_PAINT", "1");
    const auto env = childEnvironment (overrides);

    const juce::String kelo (KELO_APP_PATH), bare (KELO_BARE_WINDOW_PATH);
    std::vector<double> keloMs, bareMs, keloMiB, bareMiB;
    int keloOnScreen = 0, bareOnScreen = 0;

    // One start of each first, not counted, so both find their files in the page cache. Then
    // they take turns, so that a busy moment of the machine falls on both alike. Each run ends
    // before the next begins.
    for (int run = -1; run < runs; ++run)
    {
        const auto b = runOnce (bare, env);
        const auto k = runOnce (kelo, env);

        if (! b || ! k)
        {
            home.deleteRecursively();
            return false;
        }

        if (run < 0)
            continue;

        bareMs.push_back (b->msToFirstPaint);
        bareMiB.push_back (b->peakMiB);
        keloMs.push_back (k->msToFirstPaint);
        keloMiB.push_back (k->peakMiB);
        bareOnScreen += b->onScreen ? 1 : 0;
        keloOnScreen += k->onScreen ? 1 : 0;
    }

    home.deleteRecursively();

    int numPictures = 0;
    const double pictures = decodedPicturesMiB (numPictures);
    const double bareTime = median (bareMs), bareMemory = median (bareMiB);
    const double allowance = pictures + 4.0;

    report ("bare window: start-up to first paint (median of " + juce::String (runs) + ")", bareTime, "ms", 0);
    report ("bare window: peak resident memory (median of " + juce::String (runs) + ")", bareMemory, "MiB", 0);
    // A first paint into a window that the window manager has not put on the screen yet is not
    // seen; the window is painted again when it comes.
    std::cout << "first paints made while the window was on the screen: bare window " << bareOnScreen << " of " << runs
              << ", Kelo " << keloOnScreen << " of " << runs << std::endl;
    report ("Kelo's " + juce::String (numPictures) + " pictures decoded at start (width x height x 4 bytes)", pictures, "MiB", 0);

    bool ok = reportTarget ("Kelo: start-up to first paint (median of " + juce::String (runs) + ") against the bare window",
                            median (keloMs),
                            "ms",
                            bareTime,
                            1.2);

    // The memory target is the bare window's peak plus the decoded pictures plus 4 MiB, as a ratio.
    ok = reportTarget ("Kelo: peak resident memory (median of " + juce::String (runs) + ") against the bare window; allowed: + "
                           + juce::String (allowance, 1) + " MiB (pictures + 4 MiB)",
                       median (keloMiB),
                       "MiB",
                       bareMemory,
                       (bareMemory + allowance) / bareMemory)
         && ok;

    return ok;
}
