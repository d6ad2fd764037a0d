// A full disk and a read-only folder, made with the file size limit of the process and a folder's
// permissions or a read-only mount: what Linux has for a test to bring about.
#include "TestSupport.h"
#include "model/Identifiers.h"
#include "model/MappingSession.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace model
{

using namespace catalogue;

namespace
{
class MappingFilesPosix : public testing::Test
{
protected:
    juce::File file (const char* name) const { return temp.folder.getChildFile (name); }

    testsupport::TempFolder temp;
    MappingSession model;
};

/** Files may grow to a few bytes only while it lives, as on a disk that is all but full. */
struct ScopedFileSizeLimit
{
    explicit ScopedFileSizeLimit (rlim_t bytes)
    {
        getrlimit (RLIMIT_FSIZE, &saved);
        oldHandler = signal (SIGXFSZ, SIG_IGN); // a write past the limit then fails instead of ending the process
        rlimit limit = saved;
        limit.rlim_cur = bytes;
        ok = setrlimit (RLIMIT_FSIZE, &limit) == 0;
    }

    ~ScopedFileSizeLimit()
    {
        setrlimit (RLIMIT_FSIZE, &saved);
        signal (SIGXFSZ, oldHandler);
    }

    rlimit saved {};
    void (*oldHandler) (int) = nullptr;
    bool ok = false;
};

/** Makes a folder read-only for this thread, for root too: a read-only bind mount of it in a mount
    namespace of the thread's own, or, for anyone else, its permissions.
*/
struct ScopedReadOnlyFolder
{
    explicit ScopedReadOnlyFolder (const juce::File& f)
        : folder (f)
    {
        const auto path = folder.getFullPathName().toStdString();

        if (geteuid() != 0)
        {
            ok = chmod (path.c_str(), 0555) == 0;
            return;
        }

        mounted = unshare (CLONE_NEWNS) == 0
                  && mount (nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0
                  && mount (path.c_str(), path.c_str(), nullptr, MS_BIND, nullptr) == 0;
        ok = mounted && mount (nullptr, path.c_str(), nullptr, MS_BIND | MS_REMOUNT | MS_RDONLY, nullptr) == 0;
    }

    ~ScopedReadOnlyFolder()
    {
        if (mounted)
            umount (folder.getFullPathName().toRawUTF8());
        else
            chmod (folder.getFullPathName().toRawUTF8(), 0755);
    }

    juce::File folder;
    bool mounted = false, ok = false;
};
} // namespace

TEST_F (MappingFilesPosix, AFailedSaveLeavesTheEarlierFileAsItWas)
{
    const auto folder = file ("maps");
    ASSERT_TRUE (folder.createDirectory());
    const auto target = folder.getChildFile ("studio.kelo");

    model.setMode (CtMode::logic);
    ASSERT_TRUE (model.saveToFile (target).wasOk());
    const auto earlier = target.loadFileAsString();
    ASSERT_GT (earlier.length(), 4096);

    model.setMode (CtMode::proTools);

    {
        // The disk fills up after 4 KB of the new file.
        const ScopedFileSizeLimit limit (4096);
        ASSERT_TRUE (limit.ok);
        EXPECT_EQ (model.saveToFile (target).getErrorMessage(), "Failed to write mapping file") << "a full disk";
    }
    {
        const ScopedReadOnlyFolder readOnly (folder);
        ASSERT_TRUE (readOnly.ok) << "could not make the folder read-only";
        EXPECT_EQ (model.saveToFile (target).getErrorMessage(), "Failed to write mapping file") << "a read-only folder";
        EXPECT_EQ (model.saveToFile (folder.getChildFile ("new.kelo")).getErrorMessage(), "Failed to write mapping file");
    }

    EXPECT_EQ (target.loadFileAsString(), earlier);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles), 1) << "no temporary file is left behind";
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);

    // With room again the same save goes through.
    EXPECT_TRUE (model.saveToFile (target).wasOk());
    EXPECT_TRUE (target.loadFileAsString().contains ("mode=\"pro-tools\""));
}

TEST (SettingsPosix, AFailedWriteLeavesTheEarlierFileAsItWas)
{
    const testsupport::TempFolder temp;
    const testsupport::ScopedSettingsFolder settings (temp.folder);
    const auto folder = temp.folder.getChildFile ("common/OrvelAudio/Vtl");
    const auto common = folder.getChildFile ("Vtl.conf");

    {
        MappingSession model;
        model.setMode (CtMode::logic);
    }

    juce::MemoryBlock earlier;
    ASSERT_TRUE (common.loadFileAsData (earlier));
    ASSERT_GT (earlier.getSize(), 64u);

    {
        // The disk fills up after 64 bytes of any new file while the model writes its settings.
        const ScopedFileSizeLimit limit (64);
        ASSERT_TRUE (limit.ok);
        MappingSession model;
        model.setMode (CtMode::proTools);
        model.getCurrentMap().getControlById (4).setProperty (ids::value, 99, nullptr);
    }

    juce::MemoryBlock after;
    ASSERT_TRUE (common.loadFileAsData (after));
    EXPECT_EQ (after, earlier) << "the settings of the run before stay whole";
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1) << "no temporary file is left behind";
    EXPECT_FALSE (temp.folder.getChildFile ("user/OrvelAudio/Vtl/Vtl.conf").exists()) << "nor a cut-off file of the user's";

    // With room again the next run's settings go through, and read back.
    {
        MappingSession model;
        model.setMode (CtMode::proTools);
    }

    juce::PropertiesFile::Options options;
    options.storageFormat = juce::PropertiesFile::storeAsCompressedBinary;
    const auto xml = juce::PropertiesFile (common, options).getXmlValue ("modes");
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (juce::ValueTree::fromXml (*xml)["current"].toString(), "pro-tools");
}

} // namespace model
