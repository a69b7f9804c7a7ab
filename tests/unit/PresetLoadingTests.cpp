/*
 * Checks what loading a preset file does to the live parameter state. Each test writes a file, or
 * takes a shipped one, passes it to loadPresetFile and then compares both the parameter values and
 * the state tree. The cases cover mapping values from older files, filling in and clamping values,
 * refusing damaged files without touching the state, and accepting several text encodings. The
 * final test saves after such a load, to show that a mapped file is marked as current.
 */
#include "core/VarkoAudioProcessor.h"
#include "presets/FactoryPresets.h"
#include "support/TemporaryConfigHome.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

namespace
{
class PresetLoading : public testing::Test
{
protected:
    // Must be declared before the processor, whose constructor finds the config folder and
    // installs the shipped presets there.
    testing_support::TemporaryConfigHome home;
    VarkoAudioProcessor processor;
    // Refers to the manager the processor owns, so it is valid only as long as the processor
    // above.
    PresetManager& manager = *processor.presetManager;

    // Gives the value in the parameter's own range, not the 0 to 1 form. The ID has to exist,
    // since JUCE returns a null pointer for an unknown one.
    float plain (const char* id) const { return processor.parameters.getRawParameterValue (id)->load(); }

    // Writes the exact UTF-8 bytes, where replaceWithText would also convert the line endings.
    juce::File writePreset (const juce::String& text, const juce::String& name = "Test.orv") const
    {
        const auto f = home.folder.getChildFile (name);
        f.replaceWithData (text.toRawUTF8(), text.getNumBytesAsUTF8());
        return f;
    }

    // The attributes are joined straight onto the tag name, so a non-empty text has to begin with
    // a space.
    static juce::String presetText (const juce::String& rootAttributes, const juce::String& params)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PARAMETERS_V2" + rootAttributes + ">" + params
             + "</PARAMETERS_V2>\n";
    }

    static juce::String param (const char* id, const juce::String& value)
    {
        return "<PARAM id=\"" + juce::String (id) + "\" value=\"" + value + "\"/>";
    }

    // copyState first flushes pending parameter changes into the tree, so two texts can be
    // compared without waiting for JUCE's own update.
    juce::String stateAsText() { return processor.parameters.copyState().toXmlString(); }
};

TEST_F (PresetLoading, EveryFactoryPresetLoadsWithoutSessionFlags)
{
    // Plants the session flag in the live tree. That it is gone after a load shows that the tree
    // is replaced and not merged.
    processor.parameters.state.setProperty ("isStateA", false, nullptr);

    for (const auto& entry : getShippedFactoryPresets())
    {
        SCOPED_TRACE (entry.fileName.toStdString());
        ASSERT_TRUE (manager.loadPresetFile (manager.presetsFolder.getChildFile (entry.relativePath)));

        const auto tree = processor.parameters.copyState();
        EXPECT_FALSE (tree.hasProperty ("isStateA"));
        EXPECT_EQ ((int) tree.getProperty ("scFilterVersion"), 1);
        EXPECT_EQ (tree.getNumChildren(), 18);
    }

    // The last one is "Vox Push".
    EXPECT_FLOAT_EQ (plain ("Release"), 42.48f);
    EXPECT_EQ (processor.parameters.state.getProperty ("uiAdvPanelOpen").toString(), "0");
    // Neither the flag set at the start nor the loads move the active slot away from 0.
    EXPECT_TRUE (processor.getActiveSlot() == 0);
}

//==============================================================================
struct MigrationCase
{
    const char* name;
    bool hasVersion;
    // Kept as text because the spelling is part of the case: "2" and "2.0" must both be read as
    // the index 2.
    const char* hpf;
    const char* lpf;
    float expectedHpf;
    float expectedLpf;
};

void PrintTo (const MigrationCase& c, std::ostream* os)
{
    *os << c.name;
}

class SideChainMigration : public PresetLoading, public testing::WithParamInterface<MigrationCase>
{
};

TEST_P (SideChainMigration, MapsOldOnOffValuesToFilterIndices)
{
    const auto& c = GetParam();
    const auto file = writePreset (presetText (c.hasVersion ? " scFilterVersion=\"1\"" : "",
                                               param ("HPF_SC", c.hpf) + param ("LPF_SC", c.lpf)));

    ASSERT_TRUE (manager.loadPresetFile (file));
    EXPECT_EQ (plain ("HPF_SC"), c.expectedHpf);
    EXPECT_EQ (plain ("LPF_SC"), c.expectedLpf);
    // The mark is set even when the file had none, so values that are already mapped are not taken
    // for old ones the next time.
    EXPECT_EQ ((int) processor.parameters.state.getProperty ("scFilterVersion"), 1);
}

// Without the mark, "on" becomes 61 for HPF_SC and 1 for LPF_SC, while "off" becomes 0 and 191. A
// 2 is neither on nor off and stays as it is. With the mark, 1.0 and 0.0 are already indices and
// are not mapped.
INSTANTIATE_TEST_SUITE_P (Files, SideChainMigration,
                          testing::Values (MigrationCase { "OldOn", false, "1.0", "1.0", 61.0f, 1.0f },
                                           MigrationCase { "OldOff", false, "0.0", "0.0", 0.0f, 191.0f },
                                           MigrationCase { "OldIndices", false, "2", "2.0", 2.0f, 2.0f },
                                           MigrationCase { "Current", true, "1.0", "0.0", 1.0f, 0.0f }));

struct ClipperCase
{
    const char* name;
    const char* clipperValue;
    float expectedMode;
};

void PrintTo (const ClipperCase& c, std::ostream* os)
{
    *os << c.name;
}

class LegacyClipper : public PresetLoading, public testing::WithParamInterface<ClipperCase>
{
};

TEST_P (LegacyClipper, DecidesTheLimiterMode)
{
    // The file asks for mode 2, which no case expects, so a result of 0 or 1 can only come from
    // the Clipper value.
    const auto file = writePreset (presetText (" scFilterVersion=\"1\"", param ("SafeLimiterMode", "2")
                                                                         + param ("Clipper", GetParam().clipperValue)));
    ASSERT_TRUE (manager.loadPresetFile (file));
    EXPECT_EQ (plain ("SafeLimiterMode"), GetParam().expectedMode);
    // The old entry must not survive in the tree, or it would be written into the next save.
    EXPECT_FALSE (processor.parameters.state.getChildWithProperty ("id", "Clipper").isValid());
}

// One half is the threshold and counts as on: 0.5 gives mode 1, 0.4 gives mode 0.
INSTANTIATE_TEST_SUITE_P (Files, LegacyClipper,
                          testing::Values (ClipperCase { "On", "1", 1.0f }, ClipperCase { "Half", "0.5", 1.0f },
                                           ClipperCase { "Below", "0.4", 0.0f }, ClipperCase { "Off", "0", 0.0f }));

TEST_F (PresetLoading, MissingParametersGetDefaultsAndValuesAreClamped)
{
    // One unknown ID refuses the whole file, even though the Mix entry beside it could be used.
    const auto file = writePreset (presetText ({}, param ("Mix", "7") + param ("Unknown", "1")));
    EXPECT_FALSE (manager.loadPresetFile (file)); // an unknown ID is not a parameter tree

    const auto clamped = writePreset (presetText ({}, param ("Mix", "7")), "Clamped.orv");
    ASSERT_TRUE (manager.loadPresetFile (clamped));
    // 7 lies above the range of Mix and is pulled down to its upper end, 1, instead of failing the
    // load.
    EXPECT_EQ (plain ("Mix"), 1.0f);
    // Attack is absent from the file. Its default is held in 0 to 1 form, so it is converted
    // before it is compared with the plain value.
    EXPECT_EQ (plain ("Attack"), processor.parameters.getParameter ("Attack")->convertFrom0to1 (
                                     processor.parameters.getParameter ("Attack")->getDefaultValue()));
}

//==============================================================================
struct BadFileCase
{
    const char* name;
    // A function and not a ready file, because the parameters are made when the tests are
    // registered, before any temporary folder exists. It returns the path to load, which need not
    // exist.
    std::function<juce::File (const juce::File& folder)> make;
};

void PrintTo (const BadFileCase& c, std::ostream* os)
{
    *os << c.name;
}

class UnloadablePreset : public PresetLoading, public testing::WithParamInterface<BadFileCase>
{
};

TEST_P (UnloadablePreset, FailsAndChangesNothing)
{
    // 0.3 differs from the 0.9 in the valid body, so a load that applied part of a damaged file
    // would show.
    processor.parameters.getParameter ("Mix")->setValueNotifyingHost (0.3f);
    const auto before = stateAsText();
    const auto mixBefore = plain ("Mix");

    EXPECT_FALSE (manager.loadPresetFile (GetParam().make (home.folder)));
    // The tree and the live value are compared separately, since a load could change one without
    // the other.
    EXPECT_EQ (stateAsText(), before);
    EXPECT_EQ (plain ("Mix"), mixBefore);
}

juce::File fileWith (const juce::File& folder, const juce::String& text)
{
    const auto f = folder.getChildFile ("Bad.orv");
    f.replaceWithData (text.toRawUTF8(), text.getNumBytesAsUTF8());
    return f;
}

// Takes the size explicitly because UTF-16 data contains zero bytes, at which a length search
// would stop.
juce::File fileWithBytes (const juce::File& folder, const char* bytes, size_t size)
{
    const auto f = folder.getChildFile ("Bad.orv");
    f.replaceWithData (bytes, size);
    return f;
}

// Loadable as it stands, so that a case derived from it fails because of the damage it adds.
const juce::String validBody = "<PARAMETERS_V2 scFilterVersion=\"1\"><PARAM id=\"Mix\" value=\"0.9\"/></PARAMETERS_V2>";

// A valid preset followed by raw bytes that no juce::String can hold.
juce::File fileEndingWith (const juce::File& folder, const char* rawTail)
{
    // The byte count leaves out the terminating zero, so the tail follows the closing tag
    // directly.
    juce::MemoryBlock bytes (validBody.toRawUTF8(), validBody.getNumBytesAsUTF8());
    bytes.append (rawTail, std::strlen (rawTail));
    const auto f = folder.getChildFile ("Bad.orv");
    f.replaceWithData (bytes.getData(), bytes.getSize());
    return f;
}

// The names tell which rule each file breaks. "Truncated" keeps 50 characters, which ends right
// after id="Mix" with the tag still open. "Utf16OddLength" has a mark, two full units and one
// spare byte, 7 bytes in all.
INSTANTIATE_TEST_SUITE_P (
    Files, UnloadablePreset,
    testing::Values (
        BadFileCase { "Folder", [] (const juce::File& d) { auto f = d.getChildFile ("Dir.orv"); f.createDirectory(); return f; } },
        BadFileCase { "Missing", [] (const juce::File& d) { return d.getChildFile ("Missing.orv"); } },
        BadFileCase { "Empty", [] (const juce::File& d) { return fileWith (d, {}); } },
        BadFileCase { "NotXml", [] (const juce::File& d) { return fileWith (d, "just some text"); } },
        BadFileCase { "Binary", [] (const juce::File& d) { return fileWith (d, "\x01\x02\x03\x04"); } },
        BadFileCase { "Truncated", [] (const juce::File& d) { return fileWith (d, validBody.substring (0, 50)); } },
        BadFileCase { "WrongRoot", [] (const juce::File& d) { return fileWith (d, "<STATE><PARAM id=\"Mix\" value=\"1\"/></STATE>"); } },
        BadFileCase { "NonNumeric", [] (const juce::File& d) { return fileWith (d, "<PARAMETERS_V2><PARAM id=\"Mix\" value=\"abc\"/></PARAMETERS_V2>"); } },
        BadFileCase { "ClipperNaN", [] (const juce::File& d) { return fileWith (d, "<PARAMETERS_V2><PARAM id=\"Clipper\" value=\"nan\"/></PARAMETERS_V2>"); } },
        BadFileCase { "CutUtf8Sequence", [] (const juce::File& d) { return fileEndingWith (d, "\xec\n"); } },
        BadFileCase { "BadContinuationByte", [] (const juce::File& d) { return fileEndingWith (d, "<!-- \xe1\x40\xf9 -->"); } },
        BadFileCase { "Utf16OddLength", [] (const juce::File& d) { return fileWithBytes (d, "\xff\xfe<\0P\0A", 7); } },
        BadFileCase { "Utf16LoneSurrogate", [] (const juce::File& d) {
            // After the mark and "<" comes the unit 0xD800, the first half of a surrogate pair,
            // followed by "P" instead of a second half.
            return fileWithBytes (d, "\xff\xfe<\0\x00\xd8P\0A\0", 10); } },
        BadFileCase { "MarkOnly", [] (const juce::File& d) { return fileWithBytes (d, "\xef\xbb\xbf", 3); } },
        BadFileCase { "InstructionInsideRoot", [] (const juce::File& d) {
            return fileWith (d, validBody.replace ("<PARAM", "<?xml version=\"1.0\"?>value<PARAM")); } },
        BadFileCase { "DeeplyNested", [] (const juce::File& d) {
            // 5000 nested levels: the load has to return false and not run out of stack on the way
            // down.
            return fileWith (d, juce::String::repeatedString ("<PARAMETERS_V2>", 5000)); } },
        BadFileCase { "Oversized", [] (const juce::File& d) {
            // replace changes every match, and "<PARAM" also begins the root tag, so two runs of
            // 1048576 spaces go in. The XML stays well formed, which leaves its size of over 2 MiB
            // as the reason to refuse it.
            return fileWith (d, validBody.replace ("<PARAM", juce::String::repeatedString (" ", 1024 * 1024) + "<PARAM")); } }));

//==============================================================================
// The same preset as other programs save it: plain UTF-8, UTF-8 with a
// byte-order mark (Windows editors), and UTF-16 with a mark in either byte order.
juce::MemoryBlock utf16WithMark (const juce::String& text, bool bigEndian)
{
    juce::MemoryBlock bytes;
    juce::MemoryOutputStream out (bytes, false);
    // writeShort is little-endian, so the mark comes out as the bytes FF FE.
    out.writeShort ((short) 0xfeff);

    // Walks over UTF-16 units and not characters, so a character outside the basic plane is
    // written as its two surrogates.
    for (auto* p = text.toUTF16().getAddress(); *p != 0; ++p)
        bigEndian ? out.writeShortBigEndian ((short) *p) : out.writeShort ((short) *p);

    // The stream reserves more memory than it uses and trims the block when flushed. Without this
    // the returned data could carry stray bytes after the text.
    out.flush();

    if (bigEndian) // the mark was written little-endian above
        std::swap (static_cast<char*> (bytes.getData())[0], static_cast<char*> (bytes.getData())[1]);

    return bytes;
}

struct EncodingCase
{
    const char* name;
    // Returns the complete file contents, including the byte-order mark where the encoding has
    // one.
    std::function<juce::MemoryBlock (const juce::String&)> encode;
};

void PrintTo (const EncodingCase& c, std::ostream* os)
{
    *os << c.name;
}

class PresetEncoding : public PresetLoading, public testing::WithParamInterface<EncodingCase>
{
};

TEST_P (PresetEncoding, LoadsTheSameValues)
{
    // A name outside the basic plane checks the surrogate pairs of UTF-16.
    const auto text = juce::String::fromUTF8 ("<?xml version=\"1.0\"?>\r\n<!-- B\xc3\xa4ss \xf0\x9f\x8e\xb8 -->\r\n")
                    + "<PARAMETERS_V2 scFilterVersion=\"1\">" + param ("Mix", "0.25") + param ("Drive", "0.5")
                    + "</PARAMETERS_V2>\r\n";
    const auto bytes = GetParam().encode (text);
    const auto file = home.folder.getChildFile ("Encoded.orv");
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    ASSERT_TRUE (manager.loadPresetFile (file));
    // Both values have exact binary forms, and the comment ahead of the root must not stop them
    // from being read.
    EXPECT_FLOAT_EQ (plain ("Mix"), 0.25f);
    EXPECT_FLOAT_EQ (plain ("Drive"), 0.5f);
}

INSTANTIATE_TEST_SUITE_P (
    Files, PresetEncoding,
    testing::Values (
        EncodingCase { "Utf8", [] (const juce::String& t) { return juce::MemoryBlock (t.toRawUTF8(), t.getNumBytesAsUTF8()); } },
        EncodingCase { "Utf8WithMark", [] (const juce::String& t) {
            juce::MemoryBlock b ("\xef\xbb\xbf", 3);
            b.append (t.toRawUTF8(), t.getNumBytesAsUTF8());
            return b; } },
        EncodingCase { "Utf16LittleEndian", [] (const juce::String& t) { return utf16WithMark (t, false); } },
        EncodingCase { "Utf16BigEndian", [] (const juce::String& t) { return utf16WithMark (t, true); } }));

TEST_F (PresetLoading, SaveAfterLoadingAnOldFileWritesTheVersionMark)
{
    // An old file in both respects: it carries the session flag and lacks the version mark, so its
    // HPF_SC of 1 is mapped while loading.
    ASSERT_TRUE (manager.loadPresetFile (writePreset (presetText (" isStateA=\"1\"", param ("HPF_SC", "1")))));

    juce::String key;
    ASSERT_TRUE (manager.saveUserPreset ("Migrated", key).wasOk());
    // Reads the file back from disk, since the live tree would not prove what was written.
    const auto xml = juce::parseXML (manager.getPresetFile (key));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getStringAttribute ("scFilterVersion"), "1");
    EXPECT_FALSE (xml->hasAttribute ("isStateA"));
}
} // namespace
