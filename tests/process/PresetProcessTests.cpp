#include "core/VarkoAudioProcessor.h"
#include "presets/AtomicFileWriter.h"
#include "presets/BoundedFileRead.h"
#include "presets/FactoryPresetSync.h"
#include "presets/PresetSaveResult.h"
#include "support/TemporaryConfigHome.h"

#include <gtest/gtest.h>

#include <map>
#include <unistd.h>

namespace
{
const juce::File helper (VARKO_PRESET_HELPER);

juce::File presetsRoot (const testing_support::TemporaryConfigHome& home)
{
    return home.presetsFolder();
}

std::map<juce::String, juce::String> snapshotOf (const juce::File& folder)
{
    std::map<juce::String, juce::String> files;

    for (const auto& f : folder.findChildFiles (juce::File::findFilesAndDirectories, true))
        files[f.getRelativePathFrom (folder)] = f.isDirectory() ? juce::String ("<dir>") : f.loadFileAsString();

    return files;
}

// Reads every factory file and the manifest the way a host's preset browser
// would; returns how many reads saw anything but the complete content.
int countIncompleteReads (const juce::File& root, const std::string& expectedManifest)
{
    int incomplete = 0;

    for (const auto& entry : getShippedFactoryPresets())
    {
        const auto file = root.getChildFile (entry.relativePath);
        const auto embedded = findEmbeddedFile (entry.fileName);
        juce::MemoryBlock content;

        if (! file.existsAsFile())
            continue;

        if (! readFileBounded (file, maxPresetFileBytes, content) || content.getSize() != (size_t) embedded.size
            || std::memcmp (content.getData(), embedded.data, content.getSize()) != 0)
            ++incomplete;
    }

    juce::MemoryBlock manifest;
    const auto manifestFile = root.getChildFile (shippedPresetsManifestName);

    if (manifestFile.existsAsFile()
        && (! readFileBounded (manifestFile, maxManifestFileBytes, manifest)
            || manifest.toString().toStdString() != expectedManifest))
        ++incomplete;

    return incomplete;
}

TEST (PresetFolderProcesses, SeveralStartingAtOnceLeaveEveryFileComplete)
{
    testing_support::TemporaryConfigHome home;
    const auto root = presetsRoot (home);
    constexpr int numProcesses = 6;

    juce::OwnedArray<juce::ChildProcess> children;

    for (int i = 0; i < numProcesses; ++i)
    {
        auto* child = children.add (new juce::ChildProcess());
        ASSERT_TRUE (child->start (juce::StringArray { helper.getFullPathName(), "stress", "40" }));
    }

    const std::string expectedManifest = "Factory/Default.orv\nFactory/Drum Parallel.orv\nFactory/Large Kick.orv\n"
                                         "Factory/Overhead Heaven.orv\nFactory/Pump That Room.orv\n"
                                         "Factory/That Bass Juice.orv\nFactory/Vintage Bass Tone.orv\n"
                                         "Factory/Vintage Overheads.orv\nFactory/Vintage Snare.orv\n"
                                         "Factory/Vintage Vox.orv\nFactory/Vox Push.orv\n";
    int readerRounds = 0;
    int incompleteReads = 0;

    auto anyRunning = [&] {
        for (auto* c : children)
            if (c->isRunning())
                return true;
        return false;
    };

    while (anyRunning())
    {
        incompleteReads += countIncompleteReads (root, expectedManifest);
        ++readerRounds;
    }

    for (auto* child : children)
    {
        const auto output = child->readAllProcessOutput();
        EXPECT_EQ (child->getExitCode(), 0u) << output;
    }

    std::cout << "reader rounds while the processes ran: " << readerRounds << std::endl;
    EXPECT_EQ (incompleteReads, 0);
    EXPECT_EQ (countIncompleteReads (root, expectedManifest), 0);

    // Every file is in place and no temporary file is left behind.
    EXPECT_EQ (root.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 3);
    EXPECT_EQ (root.getChildFile ("Factory").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 11);
    EXPECT_EQ (root.getChildFile ("User").getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

//==============================================================================
// Permissions do not stop root, so the read-only checks run the helper as an
// unprivileged user: directly when the tests already run as one, through
// setpriv as "nobody" when they run as root.
juce::StringArray commandAsUnprivilegedUser (const juce::StringArray& args)
{
    juce::StringArray command;

    if (::geteuid() == 0)
    {
        if (! juce::File ("/usr/bin/setpriv").existsAsFile())
            return {};

        command.addArray ({ "/usr/bin/setpriv", "--reuid=65534", "--regid=65534", "--clear-groups" });
    }

    command.add (helper.getFullPathName());
    command.addArray (args);
    return command;
}

juce::String runHelper (const juce::StringArray& command)
{
    juce::ChildProcess child;

    if (! child.start (command))
        return "<not started>";

    // The helper's answer is its last line; debug builds print a banner first.
    const auto output = child.readAllProcessOutput().trim();
    child.waitForProcessToFinish (10000);
    return output.fromLastOccurrenceOf ("\n", false, false).trim();
}

class ReadOnlyPresetFolder : public testing::Test
{
protected:
    void SetUp() override
    {
        if (commandAsUnprivilegedUser ({ "sync" }).isEmpty())
            GTEST_SKIP() << "Only root is available (no setpriv to drop to an unprivileged user); "
                            "the read-only preset folder is not tested.";

        // A first run as this user fills the folder; then nothing in it may be written.
        ASSERT_EQ (runHelper ({ helper.getFullPathName(), "sync" }), "0 0 0 1");
        ASSERT_TRUE (home.folder.setReadOnly (true, true));
        before = snapshotOf (home.folder);
        snapshotTaken = true;
    }

    void TearDown() override
    {
        if (snapshotTaken)
            EXPECT_EQ (snapshotOf (home.folder), before);
    }

    testing_support::TemporaryConfigHome home;
    std::map<juce::String, juce::String> before;
    bool snapshotTaken = false;
};

TEST_F (ReadOnlyPresetFolder, SynchronisationReportsTheUnwritableRoot)
{
    EXPECT_EQ (runHelper (commandAsUnprivilegedUser ({ "sync" })), "0 1 0 0");
}

TEST_F (ReadOnlyPresetFolder, UserSaveGivesAFailureCode)
{
    EXPECT_EQ (runHelper (commandAsUnprivilegedUser ({ "save", "Blocked" })),
               juce::String ((int) PresetSaveError::writeAccessDenied));
}
//==============================================================================
// A host killed in the middle of a save (kill -9, a crash, power loss) must not
// leave the user anything half-written: every target holds either its old or
// its new bytes, the key list offers only real presets, and whatever the
// killed writer left behind is gone once it is stale and a host starts again.
juce::MemoryBlock bytesOf (const juce::File& file)
{
    juce::MemoryBlock content;
    file.loadFileAsData (content);
    return content;
}

bool waitForFile (const juce::File& file, juce::ChildProcess& child)
{
    for (int i = 0; i < 2000 && ! file.exists(); ++i)
    {
        if (! child.isRunning())
            return false;

        juce::Thread::sleep (5);
    }

    return file.exists();
}

juce::Array<juce::File> filesBelow (const juce::File& folder)
{
    return folder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no);
}

TEST (PresetWriterKilled, LeavesWholeTargetsAndListsOnlyRealPresets)
{
    testing_support::TemporaryConfigHome home;
    const auto root = presetsRoot (home);
    const auto expected = home.folder.getChildFile ("expected");
    ASSERT_TRUE (expected.createDirectory());

    const auto target = root.getChildFile ("User/Target.orv");
    const auto defaultPreset = root.getChildFile ("Factory/Default.orv");
    const auto embeddedDefault = findEmbeddedFile ("Default.orv");
    const juce::MemoryBlock shippedDefault (embeddedDefault.data, (size_t) embeddedDefault.size);

    juce::StringArray realKeys { "User/Target" };
    for (const auto& entry : getShippedFactoryPresets())
        realKeys.add ("Factory/" + entry.fileName.dropLastCharacters (4));
    realKeys.sort (true);

    juce::Random random (20261227);
    constexpr int rounds = 40;
    int leftBehind = 0;

    for (int round = 0; round < rounds; ++round)
    {
        juce::ChildProcess writer;
        ASSERT_TRUE (writer.start (juce::StringArray { helper.getFullPathName(), "write-loop",
                                                       expected.getFullPathName() }));
        ASSERT_TRUE (waitForFile (expected.getChildFile ("ready"), writer)) << writer.readAllProcessOutput();

        juce::Thread::sleep (random.nextInt (40));
        ASSERT_TRUE (writer.kill());
        writer.waitForProcessToFinish (10000);
        expected.getChildFile ("ready").deleteFile();

        const auto targetBytes = bytesOf (target);
        EXPECT_TRUE (targetBytes == bytesOf (expected.getChildFile ("a.orv"))
                     || targetBytes == bytesOf (expected.getChildFile ("b.orv")))
            << "round " << round << ": " << targetBytes.toString();
        EXPECT_EQ (bytesOf (defaultPreset), shippedDefault) << "round " << round;

        // What a host's preset browser would offer right now, killed writer's
        // temporary files and all.
        {
            VarkoAudioProcessor host;
            EXPECT_EQ (host.presetManager->getPresetKeys(), realKeys) << "round " << round;
        }
    }

    for (const auto& file : filesBelow (root))
        if (isAtomicWriteTemporaryFile (file))
            ++leftBehind;

    std::cout << "temporary files left by " << rounds << " killed writers: " << leftBehind << std::endl;

    // Let every left-over temporary file age past the point where it could
    // still belong to a live writer; the next start then removes them.
    for (const auto& file : filesBelow (root))
        file.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::minutes (2));

    ASSERT_EQ (runHelper ({ helper.getFullPathName(), "sync" }), "0 0 0 1");

    juce::StringArray remaining;
    for (const auto& file : filesBelow (root))
        remaining.add (file.getRelativePathFrom (root));
    remaining.sort (true);

    juce::StringArray realFiles { shippedPresetsManifestName, "User/Target.orv" };
    for (const auto& entry : getShippedFactoryPresets())
        realFiles.add (entry.relativePath);
    realFiles.sort (true);

    EXPECT_EQ (remaining, realFiles);
}
} // namespace
