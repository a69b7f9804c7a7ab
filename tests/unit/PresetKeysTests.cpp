#include "core/VarkoAudioProcessor.h"
#include "platform/UserDataFolder.h"
#include "presets/FactoryPresetSync.h"
#include "presets/PresetKeys.h"
#include "presets/PresetManager.h"
#include "support/NoOpProcessor.h"
#include "support/TemporaryConfigHome.h"
#include "support/TextMappingCase.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace
{
using TextCase = testing_support::TextMappingCase;

class NormalisePresetKey : public testing::TestWithParam<TextCase>
{
};

TEST_P (NormalisePresetKey, GivesTheCanonicalForm)
{
    EXPECT_EQ (normalisePresetKey (GetParam().input), juce::String (GetParam().expected));
}

INSTANTIATE_TEST_SUITE_P (Keys, NormalisePresetKey,
                          testing::Values (TextCase { "  Factory\\Default.ORV  ", "Factory/Default" },
                                           TextCase { "//User//Bass//Line.orv", "User/Bass/Line" },
                                           TextCase { "User/Bass .orv", "User/Bass" },
                                           TextCase { "User/Bass.orv.orv", "User/Bass.orv" },
                                           TextCase { "Default", "Default" },
                                           TextCase { "   ", "" },
                                           TextCase { ".orv", "" }));

TEST (UserDataFolder, FollowsXdgThenHomeAndRefusesRelativeBases)
{
    EXPECT_EQ (Orvane::platform::userDataFolderFrom ("/cfg", "/home/u").getFullPathName(), "/cfg");
    EXPECT_EQ (Orvane::platform::userDataFolderFrom ({}, "/home/u").getFullPathName(), "/home/u/.config");
    EXPECT_EQ (Orvane::platform::userDataFolderFrom ("relative/cfg", "/home/u").getFullPathName(), "/home/u/.config");
    EXPECT_TRUE (Orvane::platform::userDataFolderFrom ({}, {}).getFullPathName().isEmpty());
    EXPECT_TRUE (Orvane::platform::userDataFolderFrom ("cfg", "home").getFullPathName().isEmpty());
    EXPECT_TRUE (Orvane::platform::userDataFolderFrom ("~/cfg", "~").getFullPathName().isEmpty());
}

//==============================================================================
class PresetFolderFixture : public testing::Test
{
protected:
    testing_support::TemporaryConfigHome home;

    static juce::File writeFile (const juce::File& f, const juce::String& text = "<PARAMETERS_V2/>")
    {
        // Written in place: a name near the length limit leaves no room for
        // the temporary file that File::replaceWithText would write first.
        f.getParentDirectory().createDirectory();
        f.deleteFile();
        f.appendText (text);
        return f;
    }
};

class DummyProcessor : public testing_support::NoOpProcessor
{
public:
    DummyProcessor()
        : parameters (*this, nullptr, "PARAMETERS_V2",
                      { std::make_unique<juce::AudioParameterFloat> (juce::ParameterID { "Mix", 1 }, "Mix", 0.0f, 1.0f,
                                                                     1.0f) })
    {
    }

    juce::AudioProcessorValueTreeState parameters;
};

class PresetResolution : public PresetFolderFixture
{
protected:
    DummyProcessor dummy;
    PresetManager manager { dummy.parameters, "VARKO" };
};

TEST_F (PresetResolution, CreatesTheFolderChainUnderTheUserDataFolder)
{
    EXPECT_EQ (manager.presetsFolder, home.presetsFolder());
    EXPECT_TRUE (home.presetsFolder().getChildFile ("Factory").isDirectory());
    EXPECT_TRUE (home.presetsFolder().getChildFile ("User").isDirectory());
}

TEST_F (PresetResolution, BareNamePrefersTheUserFolder)
{
    EXPECT_EQ (manager.getPresetFile ("Default"), manager.presetsFolder.getChildFile ("Default.orv"));

    const auto user = writeFile (manager.userFolder.getChildFile ("Default.orv"));
    EXPECT_EQ (manager.getPresetFile ("Default"), user);
    EXPECT_EQ (manager.getPresetFile (" Factory\\Default.ORV "), manager.factoryFolder.getChildFile ("Default.orv"));
}

struct RejectedKeyCase
{
    const char* key;
};

void PrintTo (const RejectedKeyCase& c, std::ostream* os)
{
    *os << '"' << c.key << '"';
}

class RejectedPresetKey : public PresetResolution, public testing::WithParamInterface<RejectedKeyCase>
{
};

TEST_P (RejectedPresetKey, ResolvesToNoFile)
{
    EXPECT_EQ (manager.getPresetFile (GetParam().key), juce::File());
}

INSTANTIATE_TEST_SUITE_P (Keys, RejectedPresetKey,
                          testing::Values (RejectedKeyCase { "" }, RejectedKeyCase { "   " }, RejectedKeyCase { ".orv" },
                                           RejectedKeyCase { "../escape" }, RejectedKeyCase { "User/../../x" },
                                           RejectedKeyCase { "User/a..b" }, RejectedKeyCase { "C:/Windows/x" },
                                           RejectedKeyCase { "~/secret" }, RejectedKeyCase { "~" }));

TEST_F (PresetResolution, LinkOutOfTheFolderIsNotFollowed)
{
    const auto outside = writeFile (home.folder.getChildFile ("outside/Secret.orv"));
    const auto link = manager.userFolder.getChildFile ("Linked");
    ASSERT_TRUE (outside.getParentDirectory().createSymbolicLink (link, true));
    writeFile (manager.userFolder.getChildFile ("Linked.orv"));

    EXPECT_EQ (manager.getPresetFile ("User/Linked/Secret"), juce::File());
    EXPECT_FALSE (manager.getPresetKeys().contains ("User/Linked/Secret"));
    EXPECT_EQ (manager.getPresetFile ("User/Linked"), manager.userFolder.getChildFile ("Linked.orv"));
}

TEST_F (PresetResolution, ListsKeysInEveryCaseOfExtensionSortedIgnoringCase)
{
    writeFile (manager.userFolder.getChildFile ("b.orv"));
    writeFile (manager.userFolder.getChildFile ("B2.ORV"));
    writeFile (manager.userFolder.getChildFile ("a.orv.orv"));
    writeFile (manager.userFolder.getChildFile ("Drums/Kick.orv"));
    writeFile (manager.userFolder.getChildFile (".hidden_temp1a2b.orv"));
    writeFile (manager.userFolder.getChildFile ("notes.txt"));

    // A link loop must not hang the listing.
    ASSERT_TRUE (manager.userFolder.createSymbolicLink (manager.userFolder.getChildFile ("Loop"), true));

    juce::StringArray userKeys;
    for (const auto& key : manager.getPresetKeys())
        if (! key.startsWith ("Factory/"))
            userKeys.add (key);

    // Hidden files, such as the temporary files of an interrupted write, are
    // never presets.
    const juce::StringArray expected { "User/a.orv", "User/b", "User/B2", "User/Drums/Kick" };
    EXPECT_EQ (userKeys, expected);
    EXPECT_TRUE (manager.getPresetKeys().contains ("Factory/Default"));
}

TEST (PresetFolderWithoutDataFolder, CreatesNothingAndResolvesNothing)
{
    const char* oldXdg = std::getenv ("XDG_CONFIG_HOME");
    const char* oldHome = std::getenv ("HOME");
    const juce::String savedXdg (oldXdg != nullptr ? oldXdg : ""), savedHome (oldHome != nullptr ? oldHome : "");

    const auto workFolder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                                .getNonexistentChildFile ("varko-cwd-" + juce::String (::getpid()), {}, false);
    workFolder.createDirectory();
    const auto previousCwd = juce::File::getCurrentWorkingDirectory();
    workFolder.setAsCurrentWorkingDirectory();
    ::setenv ("XDG_CONFIG_HOME", "relative", 1);
    ::setenv ("HOME", "", 1);

    {
        DummyProcessor dummy;
        PresetManager manager (dummy.parameters, "VARKO");
        EXPECT_EQ (manager.presetsFolder, juce::File());
        EXPECT_EQ (manager.getPresetFile ("Factory/Default"), juce::File());
        EXPECT_TRUE (manager.getPresetKeys().isEmpty());
        EXPECT_TRUE (factoryPresetSyncFailed.load());
    }

    EXPECT_FALSE (juce::File ("/Orvane").exists());
    EXPECT_EQ (workFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);

    previousCwd.setAsCurrentWorkingDirectory();
    workFolder.deleteRecursively();
    ::setenv ("XDG_CONFIG_HOME", savedXdg.toRawUTF8(), 1);
    ::setenv ("HOME", savedHome.toRawUTF8(), 1);
}
//==============================================================================
// A host killed in the middle of a write leaves its temporary file beside the
// target; the next start removes those old enough to belong to no live writer.
struct LeftOverFileCase
{
    const char* path; // below the preset folder
    bool stale;
    bool removed;
};

void PrintTo (const LeftOverFileCase& c, std::ostream* os)
{
    *os << c.path << (c.stale ? " (stale)" : " (young)");
}

class LeftOverFile : public PresetFolderFixture, public testing::WithParamInterface<LeftOverFileCase>
{
};

TEST_P (LeftOverFile, IsRemovedAtStartOnlyWhenOursAndStale)
{
    const auto file = writeFile (home.presetsFolder().getChildFile (GetParam().path));

    if (GetParam().stale)
        ASSERT_TRUE (file.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::seconds (90)));

    DummyProcessor dummy;
    PresetManager manager (dummy.parameters, "VARKO");

    EXPECT_EQ (file.existsAsFile(), ! GetParam().removed);

    for (const auto& key : manager.getPresetKeys())
        EXPECT_FALSE (key.fromLastOccurrenceOf ("/", false, false).startsWithChar ('.')) << key;
}

// The name a target near the length limit gets: its stem shortened.
const auto shortenedTemporary = "User/." + juce::String::repeatedString (juce::String::fromUTF8 ("\xf0\x9f\x8e\xb5"), 57)
                              + ".0123456789abcdef.partial";

INSTANTIATE_TEST_SUITE_P (
    Files, LeftOverFile,
    testing::Values (LeftOverFileCase { "User/.Bass.orv.0123456789abcdef.partial", true, true },
                     LeftOverFileCase { "User/Drums/.Kick.orv.fedcba9876543210.partial", true, true },
                     LeftOverFileCase { "Factory/.Default.orv.00000000000000ff.partial", true, true },
                     LeftOverFileCase { ".Orvane-shipped-presets-v1.txt.0123456789abcdef.partial", true, true },
                     LeftOverFileCase { shortenedTemporary.toRawUTF8(), true, true },
                     LeftOverFileCase { shortenedTemporary.toRawUTF8(), false, false },
                     LeftOverFileCase { "User/.Bass.orv.0123456789abcdef.partial", false, false },
                     LeftOverFileCase { "User/Bass.orv.0123456789abcdef.partial", true, false },
                     LeftOverFileCase { "User/.Bass.orv.0123.partial", true, false },
                     LeftOverFileCase { "User/.Bass_temp1a2b3c4d.orv", true, false },
                     LeftOverFileCase { "User/Bass_temp1a2b3c4d.orv", true, false },
                     LeftOverFileCase { "User/Notes.partial", true, false }));

//==============================================================================
// A dotfile manager or a second disk often makes a folder on the way to the
// presets a symbolic link. Wherever the link is, installing, listing, saving,
// loading and deleting must all see the same presets.
struct LinkedFolderCase
{
    const char* name;
    const char* linkPath; // below the config folder; empty: the config folder itself
};

void PrintTo (const LinkedFolderCase& c, std::ostream* os)
{
    *os << c.name;
}

class LinkedPresetFolder : public PresetFolderFixture, public testing::WithParamInterface<LinkedFolderCase>
{
};

TEST_P (LinkedPresetFolder, BehavesAsOneFolder)
{
    const auto elsewhere = home.folder.getChildFile ("elsewhere");
    ASSERT_TRUE (elsewhere.createDirectory());
    const juce::String linkPath (GetParam().linkPath);

    if (linkPath.isEmpty())
    {
        const auto linkedConfig = home.folder.getChildFile ("linked-config");
        ASSERT_TRUE (elsewhere.createSymbolicLink (linkedConfig, false));
        ::setenv ("XDG_CONFIG_HOME", linkedConfig.getFullPathName().toRawUTF8(), 1); // restored by home
    }
    else
    {
        const auto link = home.folder.getChildFile (linkPath);
        ASSERT_TRUE (link.getParentDirectory().createDirectory());
        ASSERT_TRUE (elsewhere.createSymbolicLink (link, false));
    }

    VarkoAudioProcessor processor;
    auto& manager = *processor.presetManager;

    // Installed and synchronised through the link.
    EXPECT_FALSE (factoryPresetSyncFailed.load());
    const auto keys = manager.getPresetKeys();
    EXPECT_TRUE (keys.contains ("Factory/Default")) << keys.joinIntoString (", ");
    EXPECT_TRUE (keys.contains ("Factory/Vox Push"));

    // Saved, then listed and resolved by the key the save gave.
    auto* mix = processor.parameters.getParameter ("Mix");
    mix->setValueNotifyingHost (0.4f);
    juce::String key;
    ASSERT_TRUE (manager.saveUserPreset ("Linked Bass", key).wasOk());
    EXPECT_TRUE (manager.getPresetKeys().contains (key));
    const auto file = manager.getPresetFile (key);
    ASSERT_TRUE (file.existsAsFile());
    EXPECT_FALSE (elsewhere.findChildFiles (juce::File::findFiles, true, "*.orv").isEmpty()); // through the link

    // Loaded.
    mix->setValueNotifyingHost (0.9f);
    {
        const juce::ScopedLock lock (processor.processorLock);
        ASSERT_TRUE (manager.loadPresetFile (file));
    }
    EXPECT_NEAR (mix->getValue(), 0.4f, 1.0e-6f);

    // Deleted the way the editor deletes a user preset: only inside "User".
    ASSERT_TRUE (liesInsideFolder (file, manager.userFolder));
    ASSERT_TRUE (file.deleteFile());
    EXPECT_FALSE (manager.getPresetKeys().contains (key));
    EXPECT_FALSE (manager.getPresetFile (key).existsAsFile());
}

INSTANTIATE_TEST_SUITE_P (
    Placements, LinkedPresetFolder,
    testing::Values (LinkedFolderCase { "ConfigFolder", "" },
                     LinkedFolderCase { "PresetsFolder", "Orvane/VARKO/Presets" },
                     LinkedFolderCase { "UserFolder", "Orvane/VARKO/Presets/User" },
                     LinkedFolderCase { "FactoryFolder", "Orvane/VARKO/Presets/Factory" }));
} // namespace
