#include "core/VarkoAudioProcessor.h"
#include "presets/PresetNames.h"
#include "support/TemporaryConfigHome.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/resource.h>

namespace
{
struct SaveNameCase
{
    const char* name;
    int code;
    const char* key; // expected key on success
};

void PrintTo (const SaveNameCase& c, std::ostream* os)
{
    *os << '"' << juce::String::fromUTF8 (c.name).replace ("\t", "\\t").replace ("\n", "\\n") << "\" -> " << c.code;
}

class PresetSaving : public testing::Test
{
protected:
    testing_support::TemporaryConfigHome home;
    VarkoAudioProcessor processor;
    PresetManager& manager = *processor.presetManager;

    void setParameter (const char* id, float plainValue)
    {
        auto* p = processor.parameters.getParameter (id);
        p->setValueNotifyingHost (p->convertTo0to1 (plainValue));
    }
};

class UserPresetName : public PresetSaving, public testing::WithParamInterface<SaveNameCase>
{
};

TEST_P (UserPresetName, IsSanitisedOrRejected)
{
    juce::String key = "stale";
    const auto result = manager.saveUserPreset (juce::String::fromUTF8 (GetParam().name), key);

    EXPECT_EQ (result.code, GetParam().code) << result.message;

    if (GetParam().code == 0)
    {
        EXPECT_EQ (key, juce::String::fromUTF8 (GetParam().key));
        EXPECT_TRUE (manager.getPresetFile (key).existsAsFile());
        EXPECT_TRUE (result.message.isEmpty());
    }
    else
    {
        EXPECT_TRUE (key.isEmpty());
        EXPECT_EQ (result.message, "Preset name is invalid.");
        EXPECT_EQ (manager.userFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
    }
}

const auto longName = juce::String::repeatedString ("a", 63) + " bcdefg";                 // 64th is a space
const auto longDotName = juce::String::repeatedString ("b", 63) + ".cdefg";               // 64th is a dot
const auto seventyName = juce::String::repeatedString ("0123456789", 7);                  // 70 characters
const auto sixtyFour = juce::String::repeatedString ("0123456789", 6) + "0123";
const auto sixtyThreeA = "User/" + juce::String::repeatedString ("a", 63);
const auto sixtyThreeB = "User/" + juce::String::repeatedString ("b", 63);
const auto seventyKey = "User/" + sixtyFour;

INSTANTIATE_TEST_SUITE_P (
    Names, UserPresetName,
    testing::Values (SaveNameCase { "  My Bass.ORV  ", 0, "User/My Bass" },
                     SaveNameCase { "a\"b*c/d:e<f>g?h\\i|j", 0, "User/a b c d e f g h i j" },
                     SaveNameCase { "tab\there\nline\r\x01x", 0, "User/tab here line x" },
                     SaveNameCase { "Dir/Sub\\Name", 0, "User/Dir Sub Name" },
                     SaveNameCase { "Name...", 0, "User/Name" }, SaveNameCase { ".hidden", 0, "User/hidden" },
                     SaveNameCase { " . .Old Drums", 0, "User/Old Drums" }, SaveNameCase { "?.x", 0, "User/x" },
                     SaveNameCase { "Bass.orv.ORV", 0, "User/Bass" }, SaveNameCase { "Bass.orv .", 0, "User/Bass" },
                     SaveNameCase { "Bass.orv?", 0, "User/Bass" }, SaveNameCase { "a.b", 0, "User/a.b" },
                     SaveNameCase { "Mix..2", 1, "" }, SaveNameCase { ".orv.orv", 1, "" },
                     SaveNameCase { ".con", 1, "" },
                     SaveNameCase { "Caf\xc3\xa9 \xe2\x99\xab", 0, "User/Caf\xc3\xa9 \xe2\x99\xab" },
                     SaveNameCase { ". . .", 1, "" }, SaveNameCase { "", 1, "" }, SaveNameCase { "   ", 1, "" },
                     SaveNameCase { ".orv", 1, "" }, SaveNameCase { "///", 1, "" },
                     SaveNameCase { "con", 1, "" }, SaveNameCase { "Nul.txt", 1, "" }, SaveNameCase { "PRN", 1, "" },
                     SaveNameCase { "aux.x.y", 1, "" }, SaveNameCase { "com1", 1, "" }, SaveNameCase { "LPT9", 1, "" },
                     SaveNameCase { "COM0", 0, "User/COM0" }, SaveNameCase { "COM10", 0, "User/COM10" },
                     SaveNameCase { "COM", 0, "User/COM" }, SaveNameCase { "CONSOLE", 0, "User/CONSOLE" },
                     SaveNameCase { "lpt", 0, "User/lpt" },
                     SaveNameCase { longName.toRawUTF8(), 0, sixtyThreeA.toRawUTF8() },
                     SaveNameCase { longDotName.toRawUTF8(), 0, sixtyThreeB.toRawUTF8() },
                     SaveNameCase { seventyName.toRawUTF8(), 0, seventyKey.toRawUTF8() }));

//==============================================================================
struct SaveKeyCase
{
    const char* key;
    int code;
    const char* message;
    const char* expectedFile; // relative to the preset root, on success
};

void PrintTo (const SaveKeyCase& c, std::ostream* os)
{
    *os << '"' << c.key << "\" -> " << c.code;
}

class UserPresetKey : public PresetSaving, public testing::WithParamInterface<SaveKeyCase>
{
};

TEST_P (UserPresetKey, IsSavedOnlyInsideTheUserFolder)
{
    const auto& c = GetParam();
    const auto result = manager.saveUserPresetAtKey (c.key);

    EXPECT_EQ (result.code, c.code);
    EXPECT_EQ (result.message, juce::String (c.message));

    if (c.code == 0)
        EXPECT_TRUE (manager.presetsFolder.getChildFile (c.expectedFile).existsAsFile());
    else
        EXPECT_TRUE (manager.userFolder.findChildFiles (juce::File::findFiles, true).isEmpty());
}

INSTANTIATE_TEST_SUITE_P (
    Keys, UserPresetKey,
    testing::Values (SaveKeyCase { "Bare", 0, "", "User/Bare.orv" },
                     SaveKeyCase { " User\\Sub\\Deep.ORV ", 0, "", "User/Sub/Deep.orv" },
                     SaveKeyCase { "Factory/Default", 1, "Preset must live under User/.", "" },
                     SaveKeyCase { "Other/x", 1, "Preset must live under User/.", "" },
                     SaveKeyCase { "User/../Factory/Default", 1, "Preset path contains invalid characters.", "" },
                     SaveKeyCase { "User/a:b", 1, "Preset path contains invalid characters.", "" },
                     SaveKeyCase { "", 1, "Preset name is invalid.", "" },
                     SaveKeyCase { "User/", 1, "Preset name is invalid.", "" },
                     SaveKeyCase { "User/.", 1, "Preset name is invalid.", "" },
                     SaveKeyCase { "user/lower", 1, "Resolved user preset path is invalid.", "" }));

//==============================================================================
TEST_F (PresetSaving, WritesTheCurrentStateWithTheVersionMarkAndWithoutSlotFlag)
{
    processor.parameters.state.setProperty ("isStateA", true, nullptr);
    processor.parameters.state.removeProperty ("scFilterVersion", nullptr);
    setParameter ("Bypass", 1.0f);
    setParameter ("Mix", 0.25f);

    juce::String key;
    ASSERT_TRUE (manager.saveUserPreset ("Saved", key).wasOk());

    const auto file = manager.userFolder.getChildFile ("Saved.orv");
    const auto text = file.loadFileAsString();
    EXPECT_TRUE (text.startsWith ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n\r\n<PARAMETERS_V2"));

    const auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("scFilterVersion"), "1");
    EXPECT_FALSE (xml->hasAttribute ("isStateA"));

    auto valueOf = [&] (const char* id) {
        for (auto* child : xml->getChildWithTagNameIterator ("PARAM"))
            if (child->getStringAttribute ("id") == id)
                return child->getDoubleAttribute ("value");
        return -1.0;
    };
    EXPECT_EQ (valueOf ("Bypass"), 1.0);
    EXPECT_FLOAT_EQ ((float) valueOf ("Mix"), 0.25f);
    EXPECT_EQ (xml->getNumChildElements(), 18);

    // The live state keeps its own properties.
    EXPECT_TRUE (processor.parameters.state.hasProperty ("isStateA"));
}

TEST_F (PresetSaving, OverwritesAnExistingPresetAndLeavesNoTemporaryFiles)
{
    juce::String key;
    ASSERT_TRUE (manager.saveUserPreset ("Same", key).wasOk());
    setParameter ("Mix", 0.5f);
    ASSERT_TRUE (manager.saveUserPreset ("Same", key).wasOk());

    EXPECT_TRUE (manager.userFolder.getChildFile ("Same.orv").loadFileAsString().contains ("\"Mix\" value=\"0.5\""));
    EXPECT_EQ (manager.userFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST_F (PresetSaving, AStateCopiedEarlierIsWrittenInsteadOfTheLiveOne)
{
    setParameter ("Mix", 0.5f);
    const auto earlier = processor.parameters.copyState();
    setParameter ("Mix", 0.25f);

    juce::String key;
    ASSERT_TRUE (manager.saveUserPreset ("Earlier", earlier, key).wasOk());
    EXPECT_EQ (key, "User/Earlier");

    const auto text = manager.userFolder.getChildFile ("Earlier.orv").loadFileAsString();
    EXPECT_TRUE (text.contains ("\"Mix\" value=\"0.5\"")) << text;
    EXPECT_TRUE (text.contains ("scFilterVersion=\"1\""));
    EXPECT_FLOAT_EQ (processor.parameters.getRawParameterValue ("Mix")->load(), 0.25f);
}

// A write that runs out of room must be reported and must leave the old
// preset as it was. RLIMIT_FSIZE makes every write past the limit fail.
TEST_F (PresetSaving, ShortWriteFailsAndKeepsTheOldFile)
{
    juce::String key;
    ASSERT_TRUE (manager.saveUserPreset ("Kept", key).wasOk());
    const auto file = manager.userFolder.getChildFile ("Kept.orv");
    const auto before = file.loadFileAsString();

    setParameter ("Mix", 0.5f);
    rlimit old {};
    ASSERT_EQ (getrlimit (RLIMIT_FSIZE, &old), 0);
    const auto oldHandler = std::signal (SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 100;
    ASSERT_EQ (setrlimit (RLIMIT_FSIZE, &small), 0);

    const auto result = manager.saveUserPreset ("Kept", key);

    setrlimit (RLIMIT_FSIZE, &old);
    std::signal (SIGXFSZ, oldHandler);

    EXPECT_EQ (result.code, (int) PresetSaveError::writeTempFileFailed);
    EXPECT_EQ (result.message, "Failed while writing temporary preset file.");
    EXPECT_TRUE (key.isEmpty());
    EXPECT_EQ (file.loadFileAsString(), before);
    EXPECT_EQ (manager.userFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 1);
}

TEST_F (PresetSaving, LinkOutOfTheUserFolderIsRefused)
{
    const auto outside = home.folder.getChildFile ("elsewhere");
    ASSERT_TRUE (outside.createDirectory().wasOk());
    ASSERT_TRUE (outside.createSymbolicLink (manager.userFolder.getChildFile ("Out"), true));

    const auto result = manager.saveUserPresetAtKey ("User/Out/Escaped");

    EXPECT_EQ (result.code, (int) PresetSaveError::invalidName);
    EXPECT_EQ (result.message, "Resolved user preset path is invalid.");
    EXPECT_EQ (outside.getNumberOfChildFiles (juce::File::findFilesAndDirectories), 0);
}
} // namespace
