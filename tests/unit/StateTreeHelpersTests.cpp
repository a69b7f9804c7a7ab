/*
 * Checks the functions that parse, validate, repair and convert parameter trees before they become
 * processor state. Input is written as short XML texts and run against the parameters of a real
 * processor, so ranges and defaults come from there. Validation and number parsing only judge the
 * input, whereas the other helpers edit a tree in place, and the tests look at both the edits and
 * what must stay as it was. The table-driven cases cover number formats and the conversion of old
 * filter switches.
 */
#include "core/StateTreeHelpers.h"
#include "core/VarkoAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
struct NumberCase
{
    const char* text;
    bool accepted;
    // Compared only when the text is accepted, so rejected cases just carry 0.
    double value;
};

void PrintTo (const NumberCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class TryParseNumber : public testing::TestWithParam<NumberCase> {};

TEST_P (TryParseNumber, AcceptsOnlyPlainNumbers)
{
    // A start value that no case expects, so a parser that returns true without writing the result
    // is caught.
    double out = -12345.0;
    EXPECT_EQ (tryParseNumber (GetParam().text, out), GetParam().accepted);

    if (GetParam().accepted)
        EXPECT_DOUBLE_EQ (out, GetParam().value);
}

// Surrounding spaces are allowed, but the rest must be one complete decimal number: "1e" lacks its
// exponent digits and "1 2" has text left over. "1e999" is well-formed but too large for a double,
// so it is rejected too.
INSTANTIATE_TEST_SUITE_P (Texts, TryParseNumber, testing::Values (
    NumberCase { "1", true, 1.0 }, NumberCase { "  -0.5  ", true, -0.5 }, NumberCase { ".5", true, 0.5 },
    NumberCase { "5.", true, 5.0 }, NumberCase { "+3e-2", true, 0.03 }, NumberCase { "1E5", true, 1e5 },
    NumberCase { "", false, 0 }, NumberCase { "-", false, 0 }, NumberCase { ".", false, 0 },
    NumberCase { "1e", false, 0 }, NumberCase { "1e+", false, 0 }, NumberCase { "0x10", false, 0 },
    NumberCase { "1,5", false, 0 }, NumberCase { "12dB", false, 0 }, NumberCase { "1 2", false, 0 },
    NumberCase { "inf", false, 0 }, NumberCase { "1e999", false, 0 }, NumberCase { "nan", false, 0 },
    NumberCase { "--1", false, 0 }));

// Parameter trees are checked against a real processor's parameter state.
class StateTree : public testing::Test
{
protected:
    VarkoAudioProcessor processor;
    // Refers into the processor, so it must be declared after it.
    juce::AudioProcessorValueTreeState& state = processor.parameters;

    static std::unique_ptr<juce::XmlElement> xml (const char* text) { return juce::parseXML (juce::String (text)); }

    // Only for well-formed text, as the parsed element is dereferenced without a check.
    static juce::ValueTree tree (const char* text) { return juce::ValueTree::fromXml (*xml (text)); }

    static juce::String valueOf (const juce::ValueTree& t, const char* id)
    {
        // Finds only the first child with this id and gives an empty string when there is none;
        // duplicates need countOf.
        return t.getChildWithProperty ("id", id)["value"].toString();
    }

    static int countOf (const juce::ValueTree& t, const char* id)
    {
        int n = 0;
        for (const auto& c : t)
            n += c["id"].toString() == id ? 1 : 0;
        return n;
    }

    bool validates (const char* text) const
    {
        // The legacy list lets ids pass that the processor itself no longer has, such as Clipper.
        return validateStateTree (*xml (text), state, legacyAcceptedParameters());
    }
};

TEST_F (StateTree, NormaliseClampedGivesLegalPlainValues)
{
    // Despite its name the result is in plain units: 2.0 is limited to 1, 60.6 snaps to the whole
    // step 61, and -50 stops at the range's lower end, -10.
    EXPECT_FLOAT_EQ (normaliseClamped (*state.getParameter ("Mix"), 2.0), 1.0f);
    EXPECT_FLOAT_EQ (normaliseClamped (*state.getParameter ("HPF_SC"), 60.6), 61.0f);
    EXPECT_FLOAT_EQ (normaliseClamped (*state.getParameter ("InGain"), -50.0), -10.0f);
}

TEST_F (StateTree, ValidatorRejectsWhatCannotBeAState)
{
    EXPECT_FALSE (validates ("<STATE/>"));
    EXPECT_FALSE (validates ("<PARAMETERS_V2><PARAM id=\"Mix\"/></PARAMETERS_V2>"));
    EXPECT_FALSE (validates ("<PARAMETERS_V2><PARAM id=\"Mix\" value=\"1\"><X/></PARAM></PARAMETERS_V2>"));
    EXPECT_FALSE (validates ("<PARAMETERS_V2><PARAM id=\"Nope\" value=\"1\"/></PARAMETERS_V2>"));
    EXPECT_FALSE (validates ("<PARAMETERS_V2><PARAM id=\"\" value=\"1\"/></PARAMETERS_V2>"));
    EXPECT_FALSE (validates ("<PARAMETERS_V2><PARAM id=\"Mix\" value=\"abc\"/></PARAMETERS_V2>"));
    // A repeated id is refused only because the values differ; the same value twice is accepted in
    // the next test.
    EXPECT_FALSE (validates ("<PARAMETERS_V2><PARAM id=\"Mix\" value=\"0.5\"/><PARAM id=\"Mix\" value=\"0.6\"/></PARAMETERS_V2>"));
    EXPECT_FALSE (validates ("<PARAMETERS_V2><OTHER/></PARAMETERS_V2>"));
}

TEST_F (StateTree, ValidatorAcceptsLegacyAndHarmlessForms)
{
    // An empty tree is valid, and the root name is matched without regard to case.
    EXPECT_TRUE (validates ("<PARAMETERS_V2/>"));
    EXPECT_TRUE (validates ("<parameters_v2/>"));
    EXPECT_TRUE (validates ("<PARAMETERS_V2><PARAM id=\"Clipper\" value=\"1\"/></PARAMETERS_V2>"));
    EXPECT_TRUE (validates ("<PARAMETERS_V2><PARAM id=\"Mix\" value=\"0.5\"/><PARAM id=\"Mix\" value=\"0.5\"/></PARAMETERS_V2>"));
}

TEST_F (StateTree, ApplyParamChildrenMakesEveryParameterLegalAndPresentOnce)
{
    // Mix appears twice, first out of range and then legal. The first one wins and is clamped from
    // 2 to 1.0, while the second is dropped.
    auto t = tree ("<PARAMETERS_V2 keep=\"yes\"><PARAM id=\"Mix\" value=\"2\"/><PARAM id=\"Clipper\" value=\"1\"/>"
                   "<STATE a=\"1\"/><PARAM id=\"Mix\" value=\"0.1\"/></PARAMETERS_V2>");

    ASSERT_TRUE (applyParamChildren (t, state, { "Bypass" }));

    EXPECT_EQ (valueOf (t, "Mix"), "1.0");
    EXPECT_EQ (countOf (t, "Mix"), 1);
    EXPECT_EQ (countOf (t, "Clipper"), 0);
    // Bypass is on the exclusion list passed above, so it is not added with a default like the
    // other missing parameters.
    EXPECT_EQ (countOf (t, "Bypass"), 0);
    EXPECT_TRUE (t.getChildWithName ("STATE").isValid());
    EXPECT_EQ (t.getChildWithName ("STATE")["a"].toString(), "1");
    EXPECT_EQ (t["keep"].toString(), "yes");

    // These 16 and Mix make up the 17 slot parameters. None of them was in the input, so each must
    // have been added exactly once.
    for (const auto* id : { "InGain", "OutGain", "Attack", "Release", "RatioFloat", "Drive", "Detail", "Depth",
                            "ReleaseShape", "DualMono", "MOD", "SafeLimiterMode", "HPF_SC", "LPF_SC", "TRAFO1", "TRAFO2" })
        EXPECT_EQ (countOf (t, id), 1) << id;

    EXPECT_DOUBLE_EQ ((double) t.getChildWithProperty ("id", "Attack")["value"], 5.0);
    EXPECT_DOUBLE_EQ ((double) t.getChildWithProperty ("id", "LPF_SC")["value"], 191.0);
    EXPECT_DOUBLE_EQ ((double) t.getChildWithProperty ("id", "RatioFloat")["value"], 4.0);
}

TEST_F (StateTree, ApplyParamChildrenLeavesTheTreeAloneOnABadValue)
{
    auto t = tree ("<PARAMETERS_V2><PARAM id=\"Mix\" value=\"abc\"/></PARAMETERS_V2>");
    // The whole tree is compared as text, so an edit made before the bad value was noticed would
    // show.
    const auto before = t.toXmlString();

    EXPECT_FALSE (applyParamChildren (t, state, { "Bypass" }));
    EXPECT_EQ (t.toXmlString(), before);

    auto wrongType = tree ("<OTHER/>");
    EXPECT_FALSE (applyParamChildren (wrongType, state, {}));
}

struct FilterCase
{
    const char* id;
    const char* before;
    double after;
};

void PrintTo (const FilterCase& c, std::ostream* os) { *os << c.id << '=' << c.before; }

class MigrateScFilterValues : public testing::TestWithParam<FilterCase> {};

TEST_P (MigrateScFilterValues, TurnsOldSwitchesIntoIndices)
{
    juce::ValueTree t ("PARAMETERS_V2");
    juce::ValueTree child ("PARAM");
    // The value is stored as a string, as it would be after reading XML, so the conversion has to
    // cope with text.
    child.setProperty ("id", GetParam().id, nullptr).setProperty ("value", GetParam().before, nullptr);
    t.appendChild (child, nullptr);

    migrateScFilterValues (t);

    EXPECT_DOUBLE_EQ ((double) t.getChild (0)["value"], GetParam().after);
    // The marker must be a real integer; a string "1" would pass the cast below but not this
    // check.
    EXPECT_TRUE (t["scFilterVersion"].isInt());
    EXPECT_EQ ((int) t["scFilterVersion"], 1);
}

// Only the old switch values that need it are rewritten: 1 for HPF_SC gives 61 and 0 for LPF_SC
// gives 191. Larger numbers are already indices and stay. The text "off" ends up at 191 just like
// 0, and other parameters are left alone.
INSTANTIATE_TEST_SUITE_P (Values, MigrateScFilterValues, testing::Values (
    FilterCase { "HPF_SC", "1", 61 }, FilterCase { "HPF_SC", "0", 0 }, FilterCase { "HPF_SC", "2", 2 },
    FilterCase { "LPF_SC", "0", 191 }, FilterCase { "LPF_SC", "1", 1 }, FilterCase { "LPF_SC", "100", 100 },
    FilterCase { "LPF_SC", "off", 191 }, FilterCase { "Mix", "0", 0 }));

TEST (MigrateScFilterValuesOnConvertedTree, OnlyRewritesTheMarker)
{
    // Any existing marker, even 7, means the values are already indices. HPF_SC therefore keeps
    // its 1 instead of becoming 61, and only the marker is set to 1.
    auto t = juce::ValueTree::fromXml ("<PARAMETERS_V2 scFilterVersion=\"7\"><PARAM id=\"HPF_SC\" value=\"1\"/></PARAMETERS_V2>");
    migrateScFilterValues (t);
    EXPECT_EQ (t.getChild (0)["value"].toString(), "1");
    EXPECT_EQ ((int) t["scFilterVersion"], 1);
}

TEST_F (StateTree, StripAndCopyHandleBypassChildren)
{
    auto t = tree ("<PARAMETERS_V2 isStateA=\"1\"><PARAM id=\"Bypass\" value=\"1\"/><PARAM id=\"Mix\" value=\"1\"/>"
                   "<PARAM id=\"Bypass\" value=\"0\"/></PARAMETERS_V2>");
    // Bypass is in the tree twice, so removing just the first match would not be enough.
    stripSessionProperties (t);
    EXPECT_EQ (countOf (t, "Bypass"), 0);
    EXPECT_FALSE (t.hasProperty ("isStateA"));
    EXPECT_EQ (countOf (t, "Mix"), 1);

    auto target = tree ("<PARAMETERS_V2><PARAM id=\"Bypass\" value=\"1\"/></PARAMETERS_V2>");
    // The source has no Bypass left, so the call returns false, yet it still removes the target's
    // own Bypass child.
    EXPECT_FALSE (copyParamChild (t, target, "Bypass"));
    EXPECT_EQ (countOf (target, "Bypass"), 0);

    const auto source = tree ("<PARAMETERS_V2><PARAM id=\"Bypass\" value=\"1\"/></PARAMETERS_V2>");
    EXPECT_TRUE (copyParamChild (source, t, "Bypass"));
    EXPECT_EQ (valueOf (t, "Bypass"), "1");
    // The copied child is appended behind the existing ones.
    EXPECT_EQ (t.getChild (t.getNumChildren() - 1)["id"].toString(), "Bypass");
}

TEST_F (StateTree, DefaultTreeResetsKnownValuesAtEveryDepth)
{
    auto t = tree ("<PARAMETERS_V2><PARAM id=\"Attack\" value=\"9\"/><PARAM id=\"Clipper\" value=\"1\"/>"
                   "<GROUP><PARAM id=\"Mix\" value=\"0.2\"/></GROUP></PARAMETERS_V2>");
    // Attack returns to 5, and Mix is reset to 1.0 although it sits inside a group. Clipper is
    // unknown to the processor, so there is no default for it and it keeps its value.
    buildDefaultParameterTree (t, state);
    EXPECT_DOUBLE_EQ ((double) t.getChild (0)["value"], 5.0);
    EXPECT_EQ (t.getChild (1)["value"].toString(), "1");
    EXPECT_DOUBLE_EQ ((double) t.getChild (2).getChild (0)["value"], 1.0);
}

TEST_F (StateTree, WriteTreeBlobRoundTripsThroughJucesWrapper)
{
    juce::MemoryBlock blob;
    ASSERT_TRUE (writeTreeBlob (tree ("<PARAMETERS_V2><PARAM id=\"Mix\" value=\"0.25\"/></PARAMETERS_V2>"), blob));
    const auto back = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());
    ASSERT_NE (back, nullptr);
    EXPECT_EQ (back->getChildByName ("PARAM")->getStringAttribute ("value"), "0.25");

    // An invalid tree fails and also empties the blob, which still held the state written above,
    // so old data cannot be mistaken for the result.
    EXPECT_FALSE (writeTreeBlob ({}, blob));
    EXPECT_TRUE (blob.isEmpty());
}
} // namespace
