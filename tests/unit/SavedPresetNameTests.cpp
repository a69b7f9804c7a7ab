// Every name the save dialog accepts must give a preset that the preset list,
// the menu, previous/next and delete all see, and that the overwrite question
// sees exactly when the list does. Real files in a temporary config folder.

#include "core/VarkoAudioProcessor.h"
#include "editor/PresetBarModel.h"
#include "editor/PresetList.h"
#include "presets/AtomicFileWriter.h"
#include "presets/PresetNames.h"
#include "support/TemporaryConfigHome.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
const juce::String note = juce::String::fromUTF8 ("\xf0\x9f\x8e\xb5"); // 4 bytes in UTF-8
const juce::String euro = juce::String::fromUTF8 ("\xe2\x82\xac");     // 3 bytes
const juce::String eAcute = juce::String::fromUTF8 ("\xc3\xa9");       // 2 bytes

juce::String notes (int count)
{
    return juce::String::repeatedString (note, count);
}

int utf8Bytes (const juce::String& s)
{
    return (int) s.getNumBytesAsUTF8();
}

class SavedPresetName : public testing::Test
{
protected:
    testing_support::TemporaryConfigHome home;
    VarkoAudioProcessor processor;
    PresetManager& manager = *processor.presetManager;

    // What the editor's save does with a typed name: sanitise it, ask about
    // the preset the overwrite check finds, and save under that preset's name.
    juce::String saveAsTheEditorDoes (const juce::String& typed)
    {
        juce::String error;
        const auto safe = sanitisePresetName (typed, error);

        if (safe.isEmpty())
            return {};

        const auto existing = manager.findListedUserPreset (safe);
        juce::String key;
        const auto result = manager.saveUserPreset (existing.isNotEmpty() ? existing : safe, key);
        EXPECT_TRUE (result.wasOk()) << result.message << " for " << safe;
        return key;
    }

    // The list, the menu, stepping and the overwrite check all see the preset.
    void expectSeenEverywhere (const juce::String& key)
    {
        const auto name = key.fromFirstOccurrenceOf ("User/", false, false);
        const auto file = manager.getPresetFile (key);
        ASSERT_TRUE (file.existsAsFile()) << key;
        EXPECT_LE (utf8Bytes (file.getFileName()), maxFileNameBytes);

        const auto entries = buildPresetEntries (manager.getPresetKeys());
        const auto match =
            std::find_if (entries.begin(), entries.end(), [&] (const PresetEntry& e) { return e.key == key; });
        ASSERT_NE (match, entries.end()) << "listed: " << key;

        const auto n = (int) entries.size();
        const auto i = (int) std::distance (entries.begin(), match);
        EXPECT_EQ (PresetBarModel::steppedEntryIndex (entries, entries[(size_t) ((i + n - 1) % n)].key, 1), i)
            << "next";
        EXPECT_EQ (PresetBarModel::steppedEntryIndex (entries, entries[(size_t) ((i + 1) % n)].key, -1), i)
            << "previous";

        // A user preset named like a factory preset shows under Factory only.
        const auto users = PresetBarModel::arrangedUserPresets (buildPresetCatalogue (entries));
        if (! manager.factoryFolder.getChildFile (name + ".orv").existsAsFile())
            EXPECT_TRUE (std::any_of (users.begin(), users.end(),
                                      [&] (const PresetEntry& e) { return e.key == key && e.name == name; }))
                << "in the menu: " << key;

        EXPECT_TRUE (manager.findListedUserPreset (name).equalsIgnoreCase (name)) << "asked about: " << key;
    }

    // Deleted the way the editor deletes the active slot's preset.
    void deleteAsTheEditorDoes (const juce::String& key)
    {
        const auto file = manager.getPresetFile (key);
        ASSERT_TRUE (liesInsideFolder (file, manager.userFolder)) << key;
        ASSERT_TRUE (file.deleteFile()) << key;
    }

    juce::StringArray userKeys() const
    {
        juce::StringArray keys;

        for (const auto& key : manager.getPresetKeys())
            if (key.startsWith ("User/"))
                keys.add (key);

        return keys;
    }

    // Hidden ones included: a left-over temporary file counts.
    int filesInUserFolder() const
    {
        return manager.userFolder.getNumberOfChildFiles (juce::File::findFilesAndDirectories);
    }
};

//==============================================================================
struct NameCase
{
    const char* label;
    juce::String typed;
    juce::String saved; // the name the preset is saved under
};

void PrintTo (const NameCase& c, std::ostream* os)
{
    *os << c.label;
}

class AcceptedName : public SavedPresetName, public testing::WithParamInterface<NameCase>
{
};

TEST_P (AcceptedName, IsListedSteppedToAskedAboutAndDeleted)
{
    const auto& c = GetParam();
    juce::String error;
    ASSERT_EQ (sanitisePresetName (c.typed, error), c.saved);
    EXPECT_LE (utf8Bytes (c.saved), maxUserPresetNameBytes);
    EXPECT_TRUE (manager.findListedUserPreset (c.saved).isEmpty());

    const auto key = saveAsTheEditorDoes (c.typed);
    ASSERT_EQ (key, "User/" + c.saved);
    expectSeenEverywhere (key);

    // Saved again under the same typed name: the one preset is replaced, and
    // no temporary file is left beside it.
    EXPECT_EQ (saveAsTheEditorDoes (c.typed), key);
    EXPECT_EQ (filesInUserFolder(), 1);

    deleteAsTheEditorDoes (key);
    EXPECT_TRUE (userKeys().isEmpty());
    EXPECT_TRUE (manager.findListedUserPreset (c.saved).isEmpty());
    EXPECT_EQ (filesInUserFolder(), 0);
}

INSTANTIATE_TEST_SUITE_P (
    Names, AcceptedName,
    testing::Values (
        NameCase{"LeadingDot", ".Old Drums", "Old Drums"}, NameCase{"LeadingDots", "...Old Drums", "Old Drums"},
        NameCase{"DotsAndSpacesInFront", " . . Old Drums", "Old Drums"},
        NameCase{"DotInFrontOfExtension", " .Bass.orv", "Bass"}, NameCase{"TwoExtensions", "Bass.orv.orv", "Bass"},
        NameCase{"ExtensionBeforeADot", "Bass.ORV .", "Bass"}, NameCase{"DotInside", "v1.2 Bass", "v1.2 Bass"},
        NameCase{"SixtyFourFourByte", notes (64), notes (62)},
        NameCase{"SixtyThreeFourByteAndOne", notes (63) + "a", notes (62)},
        NameCase{"DotThenSixtyFourFourByte", "." + notes (64), notes (62)},
        NameCase{"FiftySevenFourByte", notes (57), notes (57)}, // the temporary file's name is shortened
        NameCase{"AtTheByteCap", notes (62) + euro, notes (62) + euro},
        NameCase{"OneByteOverTheCap", notes (62) + euro + "a", notes (62) + euro},
        NameCase{"TwoByteAcrossTheCap", notes (62) + eAcute + eAcute, notes (62) + eAcute},
        NameCase{"ThreeByteAcrossTheCap", notes (62) + eAcute + euro, notes (62) + eAcute},
        NameCase{"FourByteAcrossTheCap", notes (62) + eAcute + note, notes (62) + eAcute},
        NameCase{"MixedAtTheCapInSixtyFour", notes (61) + euro + euro + "a", notes (61) + euro + euro + "a"},
        NameCase{"UnderTheCapInSixtyFour", notes (62) + "ab", notes (62) + "ab"},
        NameCase{"DotLeftAtTheCut", notes (62) + "." + note, notes (62)},
        NameCase{"ExtensionLeftAtTheCut", juce::String::repeatedString ("a", 60) + ".orv" + "bc",
                 juce::String::repeatedString ("a", 60)},
        NameCase{"SeventyTwoByteCharacters", juce::String::repeatedString (eAcute, 70),
                 juce::String::repeatedString (eAcute, 64)},
        NameCase{"SixtyFourThreeByte", juce::String::repeatedString (euro, 64),
                 juce::String::repeatedString (euro, 64)}),
    [] (const testing::TestParamInfo<NameCase>& info) { return std::string (info.param.label); });

//==============================================================================
// Names built at random from the characters the sanitiser treats specially
// and from characters of every UTF-8 length; every third one has a long run
// of 4-byte characters that reaches the caps.
TEST_F (SavedPresetName, EveryAcceptedRandomNameIsSeenEverywhere)
{
    const juce::String pieces[]{".",    " ", "a", "B",    "0",  "?",  "/",  ":",  "\t", ".orv",
                                ".ORV", "_", "-", eAcute, euro, note, note, note, note, note};
    juce::Random random (18);

    auto randomPieces = [&] (int count)
    {
        juce::String text;

        for (int i = 0; i < count; ++i)
            text += pieces[random.nextInt ((int) std::size (pieces))];

        return text;
    };

    int accepted = 0;
    juce::StringArray keys;

    for (int round = 0; round < 300; ++round)
    {
        const auto nearTheCaps = round % 3 == 0;
        const auto typed = nearTheCaps ? randomPieces (random.nextInt (4)) + notes (50 + random.nextInt (16)) +
                                             randomPieces (random.nextInt (6))
                                       : randomPieces (1 + random.nextInt (80));

        SCOPED_TRACE ("typed \"" + typed + "\"");
        juce::String error;
        const auto safe = sanitisePresetName (typed, error);

        if (safe.isEmpty())
        {
            EXPECT_EQ (error, "Preset name is invalid.");
            continue;
        }

        ++accepted;
        EXPECT_LE (safe.length(), maxUserPresetNameLength);
        EXPECT_LE (utf8Bytes (safe), maxUserPresetNameBytes);
        EXPECT_EQ (sanitisePresetName (safe, error), safe) << "a saved name stays as it is";

        const auto key = saveAsTheEditorDoes (typed);
        ASSERT_TRUE (key.isNotEmpty());
        expectSeenEverywhere (key);
        keys.addIfNotAlreadyThere (key);
    }

    EXPECT_GT (accepted, 100) << "the generator must reach the save";
    EXPECT_EQ (filesInUserFolder(), keys.size());

    for (const auto& key : keys)
        deleteAsTheEditorDoes (key);

    EXPECT_TRUE (userKeys().isEmpty());
    EXPECT_EQ (filesInUserFolder(), 0);
}

//==============================================================================
// A hidden preset file (an older version saved names with a leading dot
// as they stood) is not in the list, so the overwrite question must not be
// about it either, and a new save leaves it alone.
TEST_F (SavedPresetName, TheOverwriteCheckSeesWhatTheListShows)
{
    const auto hidden = manager.userFolder.getChildFile (".Old Drums.orv");
    ASSERT_TRUE (hidden.replaceWithText ("<PARAMETERS_V2/>"));
    const auto link = manager.userFolder.getChildFile ("Linked.orv");
    ASSERT_TRUE (hidden.createSymbolicLink (link, true));

    EXPECT_TRUE (userKeys().isEmpty());

    for (const auto* name : {".Old Drums", "Old Drums", "old drums", "Linked"})
        EXPECT_TRUE (manager.findListedUserPreset (name).isEmpty()) << name;

    EXPECT_EQ (saveAsTheEditorDoes (".Old Drums"), "User/Old Drums");
    EXPECT_EQ (hidden.loadFileAsString(), "<PARAMETERS_V2/>");

    // Listed presets are found in any letter case, under their own name.
    EXPECT_EQ (manager.findListedUserPreset ("Old Drums"), "Old Drums");
    EXPECT_EQ (manager.findListedUserPreset ("OLD DRUMS"), "Old Drums");
    EXPECT_TRUE (manager.findListedUserPreset ("Old").isEmpty());

    // A preset in a sub-folder of "User" is not one a name can save over.
    ASSERT_TRUE (manager.userFolder.getChildFile ("Kits/Snare.orv").create());
    EXPECT_TRUE (userKeys().contains ("User/Kits/Snare"));
    EXPECT_TRUE (manager.findListedUserPreset ("Snare").isEmpty());
    EXPECT_TRUE (manager.findListedUserPreset ("Kits/Snare").isEmpty());
}

//==============================================================================
// The temporary file of an atomic write must itself fit the file system's
// limit for a name, stay hidden and be known to the start-up clean-up.
struct TemporaryNameCase
{
    const char* label;
    juce::String targetName;
    bool keepsFullName;
};

void PrintTo (const TemporaryNameCase& c, std::ostream* os)
{
    *os << c.label;
}

class TemporaryFileName : public testing::TestWithParam<TemporaryNameCase>
{
protected:
    testing_support::TemporaryConfigHome home;
};

TEST_P (TemporaryFileName, FitsTheLimitAndIsKnownAsTemporary)
{
    const auto& c = GetParam();
    const auto target = home.folder.getChildFile (c.targetName);
    const auto name = temporaryFileNameFor (target, "0123456789abcdef");

    EXPECT_LE (utf8Bytes (name), maxFileNameBytes);
    EXPECT_TRUE (name.startsWithChar ('.'));
    EXPECT_TRUE (name.endsWith (".0123456789abcdef.partial"));
    EXPECT_TRUE (isAtomicWriteTemporaryFile (target.getSiblingFile (name)));

    const auto stem = name.substring (1, name.length() - 25);
    EXPECT_TRUE (c.targetName.startsWith (stem)) << "a whole-character start of the target's name";
    EXPECT_EQ (stem == c.targetName, c.keepsFullName);

    // The write itself goes through.
    const char data[] = "<PARAMETERS_V2/>";
    EXPECT_EQ (writeFileAtomically (target, data, sizeof (data) - 1), AtomicWriteStatus::ok);
    EXPECT_EQ (target.loadFileAsString(), data);
    EXPECT_EQ (home.folder.getNumberOfChildFiles (juce::File::findFiles, "*"), 1) << "no temporary file left";
}

INSTANTIATE_TEST_SUITE_P (
    Targets, TemporaryFileName,
    testing::Values (TemporaryNameCase{"Short", "Bass.orv", true},
                     TemporaryNameCase{"LongestKept", juce::String::repeatedString ("a", 229), true},
                     TemporaryNameCase{"OneByteTooLong", juce::String::repeatedString ("a", 230), false},
                     TemporaryNameCase{"FourByteKept", notes (57) + "a", true},
                     TemporaryNameCase{"FourByteCut", notes (57) + ".orv", false},
                     TemporaryNameCase{"LongestPreset", notes (62) + euro + ".orv", false},
                     TemporaryNameCase{"LongestName", juce::String::repeatedString ("b", 255), false}),
    [] (const testing::TestParamInfo<TemporaryNameCase>& info) { return std::string (info.param.label); });
} // namespace
