/*
 * Checks how an audio processor writes its whole state into a host's binary blob and reads it
 * back. Most tests save a processor, unwrap the blob to XML, change attributes or child texts,
 * wrap it again and restore it, often into a second processor that starts fresh. The format is
 * nested: the outer XML carries each slot as base64 text, which decodes to another binary XML blob
 * with the parameter values. Broken input is judged by comparing snapshots taken before and after
 * the restore. The last tests call the UTF-8 and base64 checks directly.
 */
#include "core/HostStateFormat.h"
#include "core/Utf8Validation.h"
#include "core/VarkoAudioProcessor.h"

#include <gtest/gtest.h>

#include <random>

namespace
{
juce::MemoryBlock wrap (const juce::XmlElement& xml)
{
    juce::MemoryBlock b;
    juce::AudioProcessor::copyXmlToBinary (xml, b);
    return b;
}

// The parse result is dereferenced at once, so the text must be well-formed XML. Malformed text
// goes through wrapText instead, which does not parse it.
juce::MemoryBlock wrap (const juce::String& text) { return wrap (*juce::parseXML (text)); }

// Gives null when the header does not match or the text does not parse. slotValue allows for that;
// most other callers rely on having just saved the blob themselves.
std::unique_ptr<juce::XmlElement> unwrap (const juce::MemoryBlock& b)
{
    return juce::AudioProcessor::getXmlFromBinary (b.getData(), (int) b.getSize());
}

// A slot's text is its binary XML blob in JUCE's base64 form: the byte count, a dot, then the
// characters. A replacement tree therefore has to be wrapped before it is encoded.
juce::String base64Of (const juce::XmlElement& xml) { return wrap (xml).toBase64Encoding(); }

// Everything a saved state can restore, for comparing two processors.
struct Snapshot
{
    std::vector<float> values;
    std::array<juce::MemoryBlock, 2> states, baselines;
    std::array<juce::String, 2> keys;
    std::array<juce::uint32, 2> masks;
    std::array<bool, 2> flags;
    bool isStateA, advPanel, shortcuts, hostStateRestored;

    // Copies everything by value, so the snapshot stays fixed while the processor goes on
    // changing. The parameter values are the 0..1 ones that getValue returns, not plain units.
    explicit Snapshot (VarkoAudioProcessor& p)
    {
        for (auto* prm : p.getParameters())
            values.push_back (prm->getValue());

        for (int s = 0; s < 2; ++s)
        {
            states[(size_t) s] = p.slotStates[(size_t) s];
            baselines[(size_t) s] = p.getBaselineBlob (s);
            keys[(size_t) s] = p.getSlotPresetPath (s);
            masks[(size_t) s] = p.getDirtyMask (s);
            flags[(size_t) s] = p.isSlotDirty (s);
        }

        isStateA = p.isStateA.load();
        advPanel = p.getAdvPanelOpen();
        shortcuts = p.getShortcutsEnabled();
        hostStateRestored = p.hostStateRestored.load();
    }

    // Compares every field, so a single check notices any change. The round trip test compares
    // field by field instead, because a restored processor has hostStateRestored set while the one
    // that saved need not.
    bool operator== (const Snapshot& o) const
    {
        return values == o.values && states == o.states && baselines == o.baselines && keys == o.keys
               && masks == o.masks && flags == o.flags && isStateA == o.isStateA && advPanel == o.advPanel
               && shortcuts == o.shortcuts && hostStateRestored == o.hostStateRestored;
    }
};

class HostState : public testing::Test
{
protected:
    VarkoAudioProcessor p;

    // Takes the value in the parameter's own units and converts it, since setValueNotifyingHost
    // expects 0..1. The id must name an existing parameter, because the pointer is dereferenced
    // directly.
    void setPlain (VarkoAudioProcessor& proc, const char* id, float plainValue)
    {
        auto& prm = *proc.parameters.getParameter (id);
        prm.setValueNotifyingHost (prm.convertTo0to1 (plainValue));
    }

    // Reads the value in plain units, so it compares directly with what setPlain was given.
    static float plain (VarkoAudioProcessor& proc, const char* id) { return proc.parameters.getRawParameterValue (id)->load(); }

    juce::MemoryBlock save (VarkoAudioProcessor& proc)
    {
        juce::MemoryBlock b;
        proc.getStateInformation (b);
        return b;
    }

    void restore (VarkoAudioProcessor& proc, const juce::MemoryBlock& b)
    {
        proc.setStateInformation (b.getData(), (int) b.getSize());
    }

    // A processor with both slots different, keys, modified masks and flags.
    void makeInteresting (VarkoAudioProcessor& proc)
    {
        // The order matters: edits made before switchToSlotB belong to slot A, later ones to slot
        // B. Attack and LPF_SC end up as bits 2 and 14 of A's mask, Drive and HPF_SC as bits 5 and
        // 13 of B's.
        setPlain (proc, "Attack", 7.5f);
        setPlain (proc, "LPF_SC", 40.0f);
        proc.setSlotPresetPath (0, "Factory/Vox Push");
        proc.switchToSlotB();
        setPlain (proc, "Drive", 0.6f);
        setPlain (proc, "HPF_SC", 12.0f);
        proc.setSlotPresetPath (1, "User/Thing");
        // Bypass is no slot edit: it adds no bit to B's mask and is saved as globalBypassOn on the
        // root element.
        setPlain (proc, "Bypass", 1.0f);
        proc.setAdvPanelOpen (true);
        proc.setShortcutsEnabled (false);
    }

    // Returns an empty string when the blob cannot be unwrapped or the id is absent, so a caller's
    // comparison fails instead of crashing on a null pointer.
    static juce::String slotValue (const juce::MemoryBlock& slotBlob, const char* id)
    {
        auto xml = unwrap (slotBlob);
        auto* child = xml != nullptr ? xml->getChildByAttribute ("id", id) : nullptr;
        return child != nullptr ? child->getStringAttribute ("value") : juce::String();
    }
};

TEST_F (HostState, WritesTheVarkoStateElement)
{
    makeInteresting (p);
    const auto xml = unwrap (save (p));
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "VarkoState");

    // XmlElement keeps attributes in the order they were added, so the loop below fixes the order
    // of writing as well as the names.
    const char* order[] { "scFilterVersion", "isStateA", "globalBypassOn", "uiAdvPanelOpen", "uiShortcutsEnabled",
                          "presetAPath", "presetBPath", "presetKeyA", "presetKeyB", "dirtyA", "dirtyB",
                          "dirtyMaskA", "dirtyMaskB" };
    ASSERT_EQ (xml->getNumAttributes(), 13);
    for (int i = 0; i < 13; ++i)
        EXPECT_EQ (xml->getAttributeName (i), order[i]);

    EXPECT_EQ (xml->getStringAttribute ("scFilterVersion"), "1");
    // makeInteresting leaves slot B active, hence 0.
    EXPECT_EQ (xml->getStringAttribute ("isStateA"), "0");
    EXPECT_EQ (xml->getStringAttribute ("globalBypassOn"), "1");
    EXPECT_EQ (xml->getStringAttribute ("uiAdvPanelOpen"), "1");
    EXPECT_EQ (xml->getStringAttribute ("uiShortcutsEnabled"), "0");
    EXPECT_EQ (xml->getStringAttribute ("presetAPath"), "Factory/Vox Push");
    EXPECT_EQ (xml->getStringAttribute ("presetKeyA"), "Factory/Vox Push");
    EXPECT_EQ (xml->getStringAttribute ("presetBPath"), "User/Thing");
    EXPECT_EQ (xml->getStringAttribute ("dirtyA"), "1");
    // The mask is written as a decimal number with one bit per slot parameter. A's bits 2 and 14
    // give 4 + 16384 = 16388, B's bits 5 and 13 give 32 + 8192 = 8224.
    EXPECT_EQ (xml->getStringAttribute ("dirtyMaskA"), juce::String ((1 << 2) | (1 << 14)));
    EXPECT_EQ (xml->getStringAttribute ("dirtyMaskB"), juce::String ((1 << 5) | (1 << 13)));

    const char* children[] { "STATE_A", "STATE_B", "BASELINE_A", "BASELINE_B" };
    ASSERT_EQ (xml->getNumChildElements(), 4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (xml->getChildElement (i)->getTagName(), children[i]);

    // The saved B blob holds the live values, A the parked ones.
    juce::MemoryBlock b;
    ASSERT_TRUE (decodeBase64Block (xml->getChildByName ("STATE_B")->getAllSubText(), b));
    // The value text is read back as a float and compared exactly, so writing it must not lose
    // precision.
    EXPECT_EQ (slotValue (b, "Drive").getFloatValue(), plain (p, "Drive"));
    ASSERT_TRUE (decodeBase64Block (xml->getChildByName ("BASELINE_A")->getAllSubText(), b));
    EXPECT_EQ (b.getSize(), 227u);
}

TEST_F (HostState, RoundTripRestoresEverythingIntoANewProcessor)
{
    makeInteresting (p);
    const auto saved = save (p);

    VarkoAudioProcessor q;
    const auto counterBefore = q.getStateChangeCounter();
    restore (q, saved);

    Snapshot original (p), restored (q);
    EXPECT_EQ (restored.values, original.values);
    EXPECT_EQ (restored.states[0], original.states[0]);
    // STATE_B was written from the live values, so equality here also needs p's own blob for the
    // active slot to have been brought up to date by now.
    EXPECT_EQ (restored.states[1], p.slotStates[1]);
    EXPECT_EQ (restored.baselines, original.baselines);
    EXPECT_EQ (restored.keys, original.keys);
    EXPECT_EQ (restored.masks, original.masks);
    EXPECT_EQ (restored.flags, original.flags);
    EXPECT_FALSE (restored.isStateA);
    EXPECT_TRUE (restored.advPanel);
    EXPECT_FALSE (restored.shortcuts);
    EXPECT_TRUE (restored.hostStateRestored);
    // The counter only has to differ; neither the size nor the direction of the step is checked.
    EXPECT_NE (q.getStateChangeCounter(), counterBefore);
    EXPECT_FLOAT_EQ (plain (q, "Bypass"), 1.0f);

    // Saving the restored processor gives the same bytes again.
    EXPECT_EQ (save (q), saved);

    // And the parked slot comes back on switching.
    q.switchToSlotA();
    EXPECT_FLOAT_EQ (plain (q, "Attack"), 7.5f);
    EXPECT_FLOAT_EQ (plain (q, "LPF_SC"), 40.0f);
}

// One restore covers two cases: slot A has both attributes with different texts, while slot B has
// only the key, which then serves as the fallback.
TEST_F (HostState, PresetPathWinsOverPresetKey)
{
    auto xml = unwrap (save (p));
    xml->setAttribute ("presetAPath", "User/Path");
    xml->setAttribute ("presetKeyA", "User/Key");
    xml->removeAttribute ("presetBPath");
    xml->setAttribute ("presetKeyB", "User/OnlyKey");
    restore (p, wrap (*xml));
    EXPECT_EQ (p.getSlotPresetPath (0), "User/Path");
    EXPECT_EQ (p.getSlotPresetPath (1), "User/OnlyKey");
}

// Only STATE_B is taken out of the XML, yet the copy must cover more than the parameter values:
// slot B's path, baseline and mask have to come from A as well.
TEST_F (HostState, MissingSlotBBecomesACopyOfA)
{
    setPlain (p, "Mix", 0.4f);
    p.setSlotPresetPath (0, "User/A");
    auto xml = unwrap (save (p));
    // Passing true deletes the element too; otherwise it would only be unlinked and nobody would
    // own it.
    xml->removeChildElement (xml->getChildByName ("STATE_B"), true);

    VarkoAudioProcessor q;
    restore (q, wrap (*xml));
    EXPECT_EQ (q.slotStates[1], q.slotStates[0]);
    EXPECT_EQ (q.getSlotPresetPath (1), "User/A");
    EXPECT_EQ (q.getBaselineBlob (1), q.getBaselineBlob (0));
    EXPECT_EQ (q.getDirtyMask (1), q.getDirtyMask (0));
}

// isStateA is forced to 0 to make the broken slot the active one. Slot A still decodes, so the
// restore counts as done and A becomes active.
TEST_F (HostState, UnreadableActiveSlotHandsOverToTheOther)
{
    auto xml = unwrap (save (p));
    xml->setAttribute ("isStateA", "0");
    // The count promises 12 bytes, which take 16 characters of six bits each, but only 7
    // characters follow the dot.
    xml->getChildByName ("STATE_B")->getFirstChildElement()->setText ("12.garbage");

    VarkoAudioProcessor q;
    restore (q, wrap (*xml));
    EXPECT_TRUE (q.isStateA.load());
    EXPECT_TRUE (q.hostStateRestored.load());
}

// One combination of saved flag and mask for slot A, with the mask it must restore to. The
// expected flag is not listed, since it is simply whether that mask is nonzero.
struct DirtyCase
{
    const char* name;
    const char* dirtyA;      // nullptr: attribute absent
    const char* dirtyMaskA;  // nullptr: attribute absent
    // When false, the baseline text is replaced by one that claims 227 bytes but carries 7
    // characters, so it cannot be decoded.
    bool withBaseline;
    juce::uint32 expectedMask;
};

// GoogleTest finds this by argument lookup and prints the case name in place of the raw bytes of
// the struct.
void PrintTo (const DirtyCase& c, std::ostream* os) { *os << c.name; }

class SavedDirtyState : public HostState, public testing::WithParamInterface<DirtyCase> {};

TEST_P (SavedDirtyState, GivesTheMaskAndFlag)
{
    const auto& c = GetParam();
    auto xml = unwrap (save (p));
    // The save has written both attributes, so they are removed first. A null field in the case
    // then really means that the attribute is absent.
    xml->removeAttribute ("dirtyA");
    xml->removeAttribute ("dirtyMaskA");
    if (c.dirtyA != nullptr)
        xml->setAttribute ("dirtyA", c.dirtyA);
    if (c.dirtyMaskA != nullptr)
        xml->setAttribute ("dirtyMaskA", c.dirtyMaskA);
    if (! c.withBaseline)
        xml->getChildByName ("BASELINE_A")->getFirstChildElement()->setText ("227.corrupt");

    VarkoAudioProcessor q;
    restore (q, wrap (*xml));
    EXPECT_EQ (q.getDirtyMask (0), c.expectedMask);
    EXPECT_EQ (q.isSlotDirty (0), c.expectedMask != 0);

    // Without a readable baseline the restored values themselves become the baseline. Nothing can
    // differ from it then, so the saved mask 5 is dropped to 0.
    if (! c.withBaseline)
        EXPECT_EQ (q.getBaselineBlob (0), writeSlotSnapshot (q.parameters));
}

// The mask has 17 bits, 0 to 16, so 131072, which is 1 << 17, lies just beyond it. Cutting it to
// 17 bits would leave 0 and lose the modified mark, so the result is 1. 131076 keeps its low bit
// value 4. Negative and overflowing numbers also become 1. A mask that is present beats the flag
// even when it is only text, so "abc" gives 0 despite the flag 1.
INSTANTIATE_TEST_SUITE_P (Attributes, SavedDirtyState, testing::Values (
    DirtyCase { "flagOnlyTrue", "true", nullptr, true, 1 },
    DirtyCase { "flagOnlyFalse", "0", nullptr, true, 0 },
    DirtyCase { "maskWinsOverFlag", "0", "5", true, 5 },
    DirtyCase { "maskBeyondSlotBits", "0", "131072", true, 1 },
    DirtyCase { "maskHighBitsDropped", "0", "131076", true, 4 },
    DirtyCase { "negativeMask", "0", "-1", true, 1 },
    DirtyCase { "overflowingMask", "0", "99999999999999999999", true, 1 },
    DirtyCase { "textMask", "1", "abc", true, 0 },
    DirtyCase { "noBaselineDropsModified", "1", "5", false, 0 }));

TEST (SavedDirtyMaskText, IsReadWithoutOverflow)
{
    EXPECT_EQ (parseSavedDirtyMask ("512"), 512u);
    // Leading spaces and a plus sign are accepted, and reading stops at the first character that
    // is not a digit.
    EXPECT_EQ (parseSavedDirtyMask ("  +7xyz"), 7u);
    EXPECT_EQ (parseSavedDirtyMask ("0"), 0u);
    EXPECT_EQ (parseSavedDirtyMask ("-0"), 0u);
    EXPECT_EQ (parseSavedDirtyMask (""), 0u);
    // 4294967295 has all 32 bits set, so the lower 17 remain, 0x1ffff. The next number,
    // 4294967296, would wrap to 0 in 32 bits and look unmodified; it must give 1.
    EXPECT_EQ (parseSavedDirtyMask ("4294967295"), 0x1ffffu);
    EXPECT_EQ (parseSavedDirtyMask ("4294967296"), 1u);
    EXPECT_EQ (parseSavedDirtyMask ("-2147483648"), 1u);
}

TEST_F (HostState, StatesWithoutTheFilterVersionAreMigrated)
{
    auto xml = unwrap (save (p));
    xml->removeAttribute ("scFilterVersion");

    auto slotTree = unwrap ([&] { juce::MemoryBlock b; decodeBase64Block (xml->getChildByName ("STATE_A")->getAllSubText(), b); return b; }());
    // The slot tree loses the version just as the root did, so neither of them marks the filter
    // values as new.
    slotTree->removeAttribute ("scFilterVersion");
    // Slot A gets the old switch positions: HPF_SC on as 1 and LPF_SC off as 0. After migration
    // they are expected as 61 and 191.
    slotTree->getChildByAttribute ("id", "HPF_SC")->setAttribute ("value", "1");
    slotTree->getChildByAttribute ("id", "LPF_SC")->setAttribute ("value", "0");
    xml->getChildByName ("STATE_A")->getFirstChildElement()->setText (base64Of (*slotTree));

    // A's text is already encoded, so the same tree can be changed and reused for B. These values
    // are no exact switch positions: 2 is expected to stay 2.0 and 1.2 to become 1.0, not 61 or
    // 191.
    slotTree->getChildByAttribute ("id", "HPF_SC")->setAttribute ("value", "2");
    slotTree->getChildByAttribute ("id", "LPF_SC")->setAttribute ("value", "1.2");
    xml->getChildByName ("STATE_B")->getFirstChildElement()->setText (base64Of (*slotTree));

    // Old baselines: HPF on (1.0), LPF off (0.0).
    std::vector<float> old (17, 0.0f);
    // The baseline has one entry per slot parameter, numbered like the dirty mask bits: 13 is
    // HPF_SC and 14 is LPF_SC.
    old[13] = 1.0f;
    old[14] = 0.0f;
    xml->getChildByName ("BASELINE_A")->getFirstChildElement()->setText (writeBaselineValues (old).toBase64Encoding());

    VarkoAudioProcessor q;
    restore (q, wrap (*xml));
    EXPECT_FLOAT_EQ (plain (q, "HPF_SC"), 61.0f);
    EXPECT_FLOAT_EQ (plain (q, "LPF_SC"), 191.0f);
    EXPECT_EQ (slotValue (q.slotStates[1], "HPF_SC"), "2.0");
    EXPECT_EQ (slotValue (q.slotStates[1], "LPF_SC"), "1.0");

    std::vector<float> reference;
    q.getSlotBaselineValues (0, reference);
    // Baselines hold 0..1 values, so the migrated 61 appears as 61 / 241, about 0.253, and the
    // LPF_SC off position as the top of its range, 1.0.
    EXPECT_FLOAT_EQ (reference[13], 61.0f / 241.0f);
    EXPECT_FLOAT_EQ (reference[14], 1.0f);
}

// A parameter tree without the VarkoState element around it fills both slots. Slot A becomes
// active although the tree says isStateA 0, the paths are emptied, and the loaded values become
// the baseline, so the mask is 0. The editor flags have no place in such a tree and keep their
// values.
TEST_F (HostState, BareParameterTreeRestoresBothSlotsAndKeepsEditorFlags)
{
    p.setAdvPanelOpen (true);
    p.setShortcutsEnabled (false);
    restore (p, wrap (juce::String ("<PARAMETERS_V2 isStateA=\"0\"><PARAM id=\"Drive\" value=\"0.5\"/>"
                                    "<PARAM id=\"Clipper\" value=\"1\"/><PARAM id=\"Bypass\" value=\"1\"/></PARAMETERS_V2>")));

    EXPECT_TRUE (p.hostStateRestored.load());
    EXPECT_TRUE (p.isStateA.load());
    EXPECT_FLOAT_EQ (plain (p, "Drive"), 0.5f);
    EXPECT_FLOAT_EQ (plain (p, "Bypass"), 1.0f);
    EXPECT_EQ (p.slotStates[0], p.slotStates[1]);
    EXPECT_TRUE (p.getSlotPresetPath (0).isEmpty());
    EXPECT_EQ (p.getBaselineBlob (0), writeSlotSnapshot (p.parameters));
    EXPECT_EQ (p.getDirtyMask (0), 0u);
    EXPECT_TRUE (p.getAdvPanelOpen());
    EXPECT_FALSE (p.getShortcutsEnabled());

    // "abc" is not a number, so Bypass must stay on from the restore above instead of being read
    // as 0.
    restore (p, wrap (juce::String ("<PARAMETERS_V2><PARAM id=\"Bypass\" value=\"abc\"/></PARAMETERS_V2>")));
    EXPECT_FLOAT_EQ (plain (p, "Bypass"), 1.0f);
}

TEST_F (HostState, AbsentBypassAttributeKeepsBypass)
{
    auto xml = unwrap (save (p));
    xml->removeAttribute ("globalBypassOn");
    // Switched on after the save, so a restore that took the absent attribute for "off" would be
    // noticed.
    setPlain (p, "Bypass", 1.0f);
    restore (p, wrap (*xml));
    EXPECT_FLOAT_EQ (plain (p, "Bypass"), 1.0f);
}

TEST_F (HostState, RootTagIsMatchedIgnoringCase)
{
    setPlain (p, "Drive", 0.8f);
    auto xml = unwrap (save (p));
    xml->setTagName ("varkostate");

    VarkoAudioProcessor q;
    restore (q, wrap (*xml));
    EXPECT_TRUE (q.hostStateRestored.load());
    EXPECT_NEAR (plain (q, "Drive"), 0.8f, 1e-6f);
}

//==============================================================================
// Hostile and broken blobs must leave every parameter and slot as they were.
struct HostileCase
{
    const char* name;
    // Gets a valid save to damage; cases that build their blob from nothing ignore it.
    std::function<juce::MemoryBlock (const juce::MemoryBlock& valid)> make;
};

void PrintTo (const HostileCase& c, std::ostream* os) { *os << c.name; }

// Replaces the text of one slot, or of both when child is "both". Rejection cases need both,
// because a restore with one readable slot left would succeed by switching to that slot.
juce::MemoryBlock withChildText (const juce::MemoryBlock& valid, const char* child, const juce::String& text)
{
    auto xml = unwrap (valid);
    for (auto* slot : { "STATE_A", "STATE_B" })
        if (juce::String (slot) == child || juce::String (child) == "both")
            xml->getChildByName (slot)->getFirstChildElement()->setText (text);
    return wrap (*xml);
}

// JUCE's binary XML wrapper around text that is not parsed here: some of
// these texts would hang or crash JUCE's parser.
juce::MemoryBlock wrapText (const juce::String& text)
{
    juce::MemoryBlock b;
    juce::MemoryOutputStream out (b, false);
    out.writeInt (0x21324356);
    // The length counts the closing zero byte as well, so a text of three bytes gives 4.
    out.writeInt ((int) text.getNumBytesAsUTF8() + 1);
    out << text;
    out.writeByte (0);
    return b;
}

// No tag is ever closed, so a recursive reader would descend depth levels before it could find the
// error.
juce::MemoryBlock nestedTags (int depth)
{
    return wrapText (juce::String::repeatedString ("<VarkoState>", depth));
}

class HostileState : public HostState, public testing::WithParamInterface<HostileCase> {};

TEST_P (HostileState, ChangesNothing)
{
    // p gets distinctive values and the donor a different Drive, 0.9 against 0.6. A reset to
    // defaults would show in the snapshot, and so would a partly applied donor state.
    makeInteresting (p);
    VarkoAudioProcessor donor;
    setPlain (donor, "Drive", 0.9f);
    const auto valid = save (donor);
    const Snapshot before (p);

    const auto hostile = GetParam().make (valid);
    p.setStateInformation (hostile.getData(), (int) hostile.getSize());

    EXPECT_TRUE (Snapshot (p) == before);
    EXPECT_FALSE (p.hostStateRestored.load());
}

// The cases work roughly from the outside in: the header, the root element, the base64 text of the
// slots, the trees inside them, and then XML and UTF-8 that have to be refused before JUCE's
// parser sees them.
INSTANTIATE_TEST_SUITE_P (Blobs, HostileState, testing::Values (
    HostileCase { "empty", [] (auto&) { return juce::MemoryBlock(); } },
    HostileCase { "truncatedHeader", [] (auto& v) { return juce::MemoryBlock (v.getData(), 6); } },
    HostileCase { "truncatedText", [] (auto& v) { return juce::MemoryBlock (v.getData(), v.getSize() / 2); } },
    HostileCase { "wrongMagic", [] (auto& v) { auto b = v; static_cast<char*> (b.getData())[0] ^= 0x55; return b; } },
    HostileCase { "lengthBeyondData", [] (auto& v) {
        auto b = juce::MemoryBlock (v.getData(), 64);
        // The second 32-bit word is the text length; it now claims far more than the 64 bytes
        // kept.
        static_cast<juce::uint32*> (b.getData())[1] = 0x7fffffff;
        return b; } },
    HostileCase { "random", [] (auto&) {
        // A fixed seed gives the same bytes on every run, so a failure can be repeated.
        std::mt19937 rng (1234);
        juce::MemoryBlock b (4096);
        for (size_t i = 0; i < b.getSize(); ++i)
            static_cast<juce::uint8*> (b.getData())[i] = (juce::uint8) rng();
        return b; } },
    HostileCase { "randomBehindMagic", [] (auto& v) {
        std::mt19937 rng (99);
        auto b = v;
        // Starts behind the eight header bytes, so the magic number and length stay valid and the
        // noise is taken for text.
        for (size_t i = 8; i < b.getSize(); ++i)
            static_cast<juce::uint8*> (b.getData())[i] = (juce::uint8) rng();
        return b; } },
    HostileCase { "otherRoot", [] (auto&) { return wrap (juce::String ("<SomethingElse a=\"1\"/>")); } },
    HostileCase { "noSlots", [] (auto&) { return wrap (juce::String ("<VarkoState isStateA=\"1\"/>")); } },
    HostileCase { "negativeCount", [] (auto& v) { return withChildText (v, "both", "-1.AAAA"); } },
    HostileCase { "hugeCount", [] (auto& v) { return withChildText (v, "both", "2000000000.AAAA"); } },
    HostileCase { "countBeyondText", [] (auto& v) { return withChildText (v, "both", "5000.AAAA"); } },
    HostileCase { "noDot", [] (auto& v) { return withChildText (v, "both", "AAAAAAAA"); } },
    HostileCase { "garbageBase64", [] (auto& v) { return withChildText (v, "both", "40.!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!"); } },
    HostileCase { "slotNotAParameterTree", [] (auto& v) { return withChildText (v, "both", base64Of (*juce::parseXML (juce::String ("<STATE/>")))); } },
    HostileCase { "slotWithUnknownParameter", [] (auto& v) {
        return withChildText (v, "both", base64Of (*juce::parseXML (juce::String ("<PARAMETERS_V2><PARAM id=\"Evil\" value=\"1\"/></PARAMETERS_V2>")))); } },
    HostileCase { "slotWithTextValue", [] (auto& v) {
        // 1e999 is shaped like a number but lies beyond the range of a double.
        return withChildText (v, "both", base64Of (*juce::parseXML (juce::String ("<PARAMETERS_V2><PARAM id=\"Mix\" value=\"1e999\"/></PARAMETERS_V2>")))); } },
    HostileCase { "bareTreeWithBadValue", [] (auto&) { return wrap (juce::String ("<PARAMETERS_V2><PARAM id=\"Mix\" value=\"x\"/></PARAMETERS_V2>")); } },
    HostileCase { "deeplyNested", [] (auto&) { return nestedTags (200000); } },
    HostileCase { "instructionInsideAnElement", [] (auto&) {
        return wrapText ("<VarkoState><STATE_A>0.<?x?>\ntext</STATE_A></VarkoState>"); } },
    HostileCase { "instructionBehindABrokenAttribute", [] (auto&) {
        // The stray quotes upset the attribute list ahead of the instruction, so a scan has to
        // keep its place through them to find it.
        return wrapText ("<VarkoState a=\"1\" b=\"2=\"x\"><STATE_A>0.<?x?>\ntext</STATE_A></VarkoState>"); } },
    HostileCase { "nestingHiddenInQuotes", [] (auto&) {
        // Each quoted value contains "</" three times. A depth count that looked inside quotes
        // would take these for closing tags and miss the real depth of 100000.
        return wrapText (juce::String::repeatedString ("<VarkoState x=\"</</</\">", 100000)); } },
    HostileCase { "brokenUtf8", [] (auto& v) {
        auto b = v;
        // 0xf0 opens a sequence of four bytes and 0xb2 continues it, but 0x2e is a plain dot.
        // Offset 40 puts this inside the text, behind the header.
        const juce::uint8 broken[] { 0xf0, 0xb2, 0x2e, 0xff };
        b.copyFrom (broken, 40, sizeof (broken));
        return b; } },
    HostileCase { "leadByteAtTheEnd", [] (auto&) {
        juce::MemoryBlock b;
        juce::MemoryOutputStream out (b, false);
        out.writeInt (0x21324356);
        out.writeInt (3);
        // 0xeb announces two more bytes, but the blob ends right here with no closing zero, so
        // following the lead byte would read past the end.
        out.write ("<a\xeb", 3);
        return b; } },
    HostileCase { "oversizedGarbageSlots", [] (auto& v) { return withChildText (v, "both", juce::String::repeatedString ("A", 4 << 20)); } }));

TEST (Utf8Validation, AcceptsOnlyWellFormedSequences)
{
    // The size is given separately because one case contains a zero byte: in "ok\0\xff" the text
    // ends at the zero, so the bad byte after it does not count.
    struct Case { const char* bytes; size_t size; bool ok; };
    // Some refused sequences look complete: c0 af is an overlong slash, ed a0 80 encodes the
    // surrogate U+D800, and f4 90 80 80 is U+110000, one past the last code point.
    const Case cases[] {
        { "plain", 5, true }, { "\xc3\xa9t\xc3\xa9", 6, true }, { "\xe2\x82\xac", 3, true },
        { "\xf0\x9f\x8e\xb5", 4, true }, { "ok\0\xff", 4, true },
        { "\xeb", 1, false }, { "\xc3\x41", 2, false }, { "\xf0\xb2\x2e\xff", 4, false },
        { "\xc0\xaf", 2, false }, { "\xed\xa0\x80", 3, false }, { "\xf4\x90\x80\x80", 4, false },
        { "\xff", 1, false }, { "\x80", 1, false },
    };

    for (const auto& c : cases)
        EXPECT_EQ (isWellFormedUtf8 (c.bytes, c.size), c.ok) << testing::PrintToString (std::string (c.bytes, c.size));
}

TEST (Base64Block, DecodesOnlyCountsTheTextCanCarry)
{
    juce::MemoryBlock original ("abcdefg", 7);
    juce::MemoryBlock out ("keep", 4);

    ASSERT_TRUE (decodeBase64Block (original.toBase64Encoding(), out));
    EXPECT_EQ (out, original);
    // A count of zero is valid and empties the output, which sets it apart from a failure that
    // leaves the output alone.
    ASSERT_TRUE (decodeBase64Block ("0.", out));
    EXPECT_TRUE (out.isEmpty());

    out = juce::MemoryBlock ("keep", 4);
    // A count of n bytes needs (8n + 5) / 6 characters, so 4 bytes need 6 and "4.AAA" is too
    // short. "+4.AAAAAA" and " 4 .AAAAAA" carry enough and are refused for the sign and the spaces
    // alone.
    for (const auto* bad : { "", ".", "-1.AAAA", "+4.AAAAAA", " 4 .AAAAAA", "4", "99999999999.AA", "4.AAA", "x.AAAA" })
    {
        EXPECT_FALSE (decodeBase64Block (bad, out)) << bad;
        EXPECT_EQ (out, juce::MemoryBlock ("keep", 4)) << bad;
    }
}
} // namespace
