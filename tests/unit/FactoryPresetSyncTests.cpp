/*
 * Exercises the copying of embedded presets into the Factory folder, together with the manifest
 * that records what was shipped. The tests work in a temporary config home and start a sync either
 * directly or by constructing VarkoAudioProcessor, then inspect the report, the files and the
 * global flag factoryPresetSyncFailed. They pin down which files a sync may delete: those an
 * earlier, readable manifest listed under Factory and that are no longer shipped. Installing one
 * preset and mapping file names to resource names are tested at the end.
 */
#include "core/VarkoAudioProcessor.h"
#include "presets/FactoryPresetSync.h"
#include "support/TemporaryConfigHome.h"
#include "support/TextMappingCase.h"

#include <gtest/gtest.h>

namespace
{
// Eleven lines in shipping order, each ended by a single line feed, the last one included. The
// names take 184 bytes, and the prefix and line feed add 9 per line, so 184 + 99 = 283.
const char* const expectedManifest = "Factory/Default.orv\n"
                                     "Factory/Drum Parallel.orv\n"
                                     "Factory/Large Kick.orv\n"
                                     "Factory/Overhead Heaven.orv\n"
                                     "Factory/Pump That Room.orv\n"
                                     "Factory/That Bass Juice.orv\n"
                                     "Factory/Vintage Bass Tone.orv\n"
                                     "Factory/Vintage Overheads.orv\n"
                                     "Factory/Vintage Snare.orv\n"
                                     "Factory/Vintage Vox.orv\n"
                                     "Factory/Vox Push.orv\n";

// An unknown name gives false before the embedded data is touched.
bool holdsEmbeddedBytes (const juce::File& file, const juce::String& fileName)
{
    const auto embedded = findEmbeddedFile (fileName);
    return embedded.isValid() && fileContentEquals (file, embedded.data, (size_t) embedded.size);
}

class FactorySync : public testing::Test
{
protected:
    // The order of these members matters: root is derived from home, and the rest from root, as
    // members are initialised in the order of declaration.
    testing_support::TemporaryConfigHome home;
    juce::File root = home.presetsFolder();
    juce::File factory = root.getChildFile ("Factory");
    juce::File user = root.getChildFile ("User");
    juce::File manifest = root.getChildFile (shippedPresetsManifestName);

    FactorySyncReport sync() { return syncFactoryPresets (root, getShippedFactoryPresets()); }

    // Returns void because ASSERT_TRUE needs that. A failed write ends only this helper; the
    // calling test goes on with the failure recorded.
    static void write (const juce::File& f, const juce::String& text)
    {
        f.getParentDirectory().createDirectory();
        ASSERT_TRUE (f.replaceWithData (text.toRawUTF8(), text.getNumBytesAsUTF8()));
    }

    void expectAllShippedFilesInstalled() const
    {
        for (const auto& entry : getShippedFactoryPresets())
            EXPECT_TRUE (holdsEmbeddedBytes (root.getChildFile (entry.relativePath), entry.fileName))
                << entry.fileName;
    }
};

TEST_F (FactorySync, FreshFolderGetsExactlyTheShippedFilesAndTheManifest)
{
    // Constructing the processor runs the sync on the same folder that the fixture looks at.
    VarkoAudioProcessor processor;

    EXPECT_FALSE (factoryPresetSyncFailed.load());
    expectAllShippedFilesInstalled();

    EXPECT_EQ (factory.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 11);
    EXPECT_EQ (user.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    EXPECT_EQ (root.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 3); // Factory, User, manifest
    EXPECT_EQ (manifest.getSize(), 283);
    EXPECT_EQ (manifest.loadFileAsString(), expectedManifest);
}

TEST_F (FactorySync, SecondProcessorRewritesNothingThatMatches)
{
    VarkoAudioProcessor first;
    ASSERT_FALSE (factoryPresetSyncFailed.load());

    // Moving the times two hours back makes a rewrite visible, since a file written again would
    // carry the present time.
    const auto past = juce::Time::getCurrentTime() - juce::RelativeTime::hours (2);
    for (const auto& f : factory.findChildFiles (juce::File::findFiles, false))
        f.setLastModificationTime (past);

    VarkoAudioProcessor second;

    // Compared in whole seconds, so that a file system with coarser time stamps does not cause a
    // false failure.
    for (const auto& f : factory.findChildFiles (juce::File::findFiles, false))
        EXPECT_EQ (f.getLastModificationTime().toMilliseconds() / 1000, past.toMilliseconds() / 1000) << f.getFileName();
}

TEST_F (FactorySync, EditedAndDeletedFactoryFilesComeBack)
{
    ASSERT_FALSE (sync().failed());
    // Covers a file with wrong content, one that is still well-formed XML, and a missing one.
    // Restoring them requires comparing bytes, not just checking that a file exists.
    write (factory.getChildFile ("Default.orv"), "edited");
    write (factory.getChildFile ("Vox Push.orv"), "<PARAMETERS_V2/>");
    factory.getChildFile ("Large Kick.orv").deleteFile();

    VarkoAudioProcessor processor;

    expectAllShippedFilesInstalled();
    EXPECT_FALSE (factoryPresetSyncFailed.load());
}

TEST_F (FactorySync, RetiresOnlyWhatAnEarlierManifestListed)
{
    write (factory.getChildFile ("Old.orv"), "old");
    write (factory.getChildFile ("Mine.orv"), "a user's own file");
    // Old.orv is listed but no longer shipped, so it goes; Mine.orv was never listed, so it stays.
    // The CRLF endings must not become part of the names.
    write (manifest, juce::String ("Factory/Old.orv\r\nFactory/Default.orv\r\n"));

    const auto report = sync();

    EXPECT_FALSE (report.failed());
    EXPECT_FALSE (factory.getChildFile ("Old.orv").exists());
    EXPECT_TRUE (factory.getChildFile ("Mine.orv").existsAsFile());
    EXPECT_EQ (manifest.loadFileAsString(), expectedManifest);

    // The second run reads the manifest just written, which must not have picked up Mine.orv from
    // the folder.
    EXPECT_FALSE (sync().failed());
    EXPECT_TRUE (factory.getChildFile ("Mine.orv").existsAsFile());
}

//==============================================================================
struct TamperedLineCase
{
    const char* line;
};

void PrintTo (const TamperedLineCase& c, std::ostream* os)
{
    *os << '"' << c.line << '"';
}

class TamperedManifest : public FactorySync, public testing::WithParamInterface<TamperedLineCase>
{
};

TEST_P (TamperedManifest, NeverDeletesAUserPreset)
{
    const auto userPreset = user.getChildFile ("Mine.orv");
    write (userPreset, "mine");
    write (root.getChildFile ("Mine.orv"), "mine");
    ASSERT_TRUE (factory.createDirectory().wasOk());
    // The object is the link's target and the argument is the link, so Factory/Link.orv leads to
    // the user's preset. The folder has to exist before the link can be made.
    ASSERT_TRUE (userPreset.createSymbolicLink (factory.getChildFile ("Link.orv"), true));
    write (manifest, juce::String (GetParam().line) + "\n");

    // Lines that must not be followed are passed over and do not count as failures of the sync.
    EXPECT_FALSE (sync().failed());
    EXPECT_TRUE (userPreset.existsAsFile());
    EXPECT_TRUE (root.getChildFile ("Mine.orv").existsAsFile());
    EXPECT_EQ (userPreset.loadFileAsString(), "mine");
}

// The lines try to leave Factory by another folder, letter case, dot segments, absolute paths,
// backslashes, a link or a drive letter; the last one names the folder itself.
INSTANTIATE_TEST_SUITE_P (Lines, TamperedManifest,
                          testing::Values (TamperedLineCase { "User/Mine.orv" }, TamperedLineCase { "user/Mine.orv" },
                                           TamperedLineCase { "./User/Mine.orv" },
                                           TamperedLineCase { "Factory/../User/Mine.orv" },
                                           TamperedLineCase { "Factory/./../User/Mine.orv" },
                                           TamperedLineCase { "Mine.orv" }, TamperedLineCase { "/User/Mine.orv" },
                                           TamperedLineCase { "\\User\\Mine.orv" },
                                           TamperedLineCase { "Factory/Link.orv" },
                                           TamperedLineCase { "C:/Users/x/Mine.orv" }, TamperedLineCase { "Factory/" }));

//==============================================================================
TEST_F (FactorySync, InvalidEntryCountsAsFailedWriteAndKeepsTheOldManifest)
{
    write (factory.getChildFile ("Old.orv"), "old");
    write (manifest, "Factory/Old.orv\n");

    auto entries = getShippedFactoryPresets();
    // Both added entries name an embedded preset that exists, so only their target paths can be
    // the cause of the failure: one lies outside Factory, the other has a colon in its file name.
    entries.add ({ "Default.orv", "USER/Default.orv" });
    entries.add ({ "Default.orv", "Factory/a:b.orv" });

    const auto report = syncFactoryPresets (root, entries);

    EXPECT_EQ (report.failedWrites, 2);
    EXPECT_FALSE (report.manifestWritten);
    EXPECT_TRUE (factoryPresetSyncFailed.load());
    expectAllShippedFilesInstalled();
    // Nothing is retired after a failed write. With the old manifest kept, Old.orv is still listed
    // and a later successful sync can remove it.
    EXPECT_TRUE (factory.getChildFile ("Old.orv").existsAsFile());
    EXPECT_EQ (manifest.loadFileAsString(), "Factory/Old.orv\n");
    // On a file system that ignores case, USER/Default.orv would have landed here.
    EXPECT_FALSE (user.getChildFile ("Default.orv").exists());
}

TEST_F (FactorySync, MissingResourceIsCountedAndTheRestStillWritten)
{
    auto entries = getShippedFactoryPresets();
    entries.add ({ "Not Shipped.orv", "Factory/Not Shipped.orv" });

    const auto report = syncFactoryPresets (root, entries);

    EXPECT_EQ (report.missingResources, 1);
    EXPECT_EQ (report.failedWrites, 0);
    EXPECT_FALSE (report.manifestWritten);
    EXPECT_TRUE (factoryPresetSyncFailed.load());
    expectAllShippedFilesInstalled();
    // A missing resource also holds back the manifest; none existed before, so none may exist now.
    EXPECT_FALSE (manifest.exists());
}

TEST_F (FactorySync, OversizedManifestRetiresNothing)
{
    write (factory.getChildFile ("Old.orv"), "old");
    // The first line is valid, yet a manifest of more than 300 KB is disregarded as a whole. The
    // sync still succeeds and replaces it with a proper one.
    write (manifest, "Factory/Old.orv\n" + juce::String::repeatedString ("x", 300 * 1024));

    EXPECT_FALSE (sync().failed());
    EXPECT_TRUE (factory.getChildFile ("Old.orv").existsAsFile());
    EXPECT_EQ (manifest.loadFileAsString(), expectedManifest);
}

TEST_F (FactorySync, ManifestThatIsNotUtf8RetiresNothing)
{
    write (factory.getChildFile ("Old.orv"), "old");
    const char broken[] = "Factory/Old.orv\nFactory/Large \xb5\x96\x9c\x94\xd1./x.orv\n";
    manifest.getParentDirectory().createDirectory();
    // The bytes are written directly because write() takes a juce::String. The size is reduced by
    // one to leave out the literal's terminating zero.
    ASSERT_TRUE (manifest.replaceWithData (broken, sizeof (broken) - 1));

    EXPECT_FALSE (sync().failed());
    // One undecodable line discredits the whole manifest, so the valid line before it retires
    // nothing either.
    EXPECT_TRUE (factory.getChildFile ("Old.orv").existsAsFile());
    EXPECT_EQ (manifest.loadFileAsString(), expectedManifest);
    expectAllShippedFilesInstalled();
}

TEST (FactorySyncRoot, EmptyRootFailsAndCreatesNothing)
{
    // An empty root counts as one failed write, not one per preset. The last check makes sure that
    // the relative paths were not resolved against the top of the file system.
    const auto report = syncFactoryPresets (juce::File(), getShippedFactoryPresets());
    EXPECT_EQ (report.failedWrites, 1);
    EXPECT_FALSE (report.manifestWritten);
    EXPECT_TRUE (factoryPresetSyncFailed.load());
    EXPECT_FALSE (juce::File ("/Factory").exists());
}

//==============================================================================
class FactoryInstall : public FactorySync
{
};

TEST_F (FactoryInstall, KeepsAnExistingTargetWithoutOverwrite)
{
    const auto target = factory.getChildFile ("Large Kick.orv");
    write (target, "kept");

    // True here means that the target is in place, not that bytes were written; only the call with
    // overwrite set replaces the content.
    EXPECT_TRUE (installFactoryPreset ("Large Kick.orv", target, false));
    EXPECT_EQ (target.loadFileAsString(), "kept");

    EXPECT_TRUE (installFactoryPreset ("Large Kick.orv", target, true));
    EXPECT_TRUE (holdsEmbeddedBytes (target, "Large Kick.orv"));
}

TEST_F (FactoryInstall, UnknownPresetWritesNothing)
{
    const auto target = factory.getChildFile ("Unknown.orv");
    EXPECT_FALSE (installFactoryPreset ("Unknown.orv", target, true));
    EXPECT_FALSE (target.exists());
    // Also rules out a partial or temporary file left beside the target.
    EXPECT_EQ (factory.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}

using ResourceNameCase = testing_support::TextMappingCase;

class ResourceName : public testing::TestWithParam<ResourceNameCase>
{
};

TEST_P (ResourceName, ReplacesEverythingButAsciiLettersAndDigits)
{
    EXPECT_EQ (resourceNameForFile (juce::String::fromUTF8 (GetParam().input)), juce::String (GetParam().expected));
}

// Replacement is one underscore per character: three spaces give three, and the two-byte é gives
// one, followed by another for the dot. A leading digit is kept but gets an underscore in front,
// as an identifier may not begin with a digit.
INSTANTIATE_TEST_SUITE_P (Names, ResourceName,
                          testing::Values (ResourceNameCase { "Default.orv", "Default_orv" },
                                           ResourceNameCase { "Vintage Vox.orv", "Vintage_Vox_orv" },
                                           ResourceNameCase { "9 Lives.orv", "_9_Lives_orv" },
                                           ResourceNameCase { "A   B.orv", "A___B_orv" },
                                           ResourceNameCase { "Caf\xc3\xa9.orv", "Caf__orv" }));
} // namespace
