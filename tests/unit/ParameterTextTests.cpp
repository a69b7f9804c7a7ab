#include "core/ParameterLayout.h"
#include "core/VarkoAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
struct ParseCase
{
    const char* text;
    float expected;
    friend void PrintTo (const ParseCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class ParseValueText : public testing::TestWithParam<ParseCase> {};

TEST_P (ParseValueText, ReadsTheNumberOrZero)
{
    EXPECT_FLOAT_EQ (parseValueText (GetParam().text), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P (Texts, ParseValueText, testing::Values (
    ParseCase { "  5 dB  ", 5.0f }, ParseCase { "5 DB", 5.0f }, ParseCase { "+3", 3.0f }, ParseCase { "3.", 3.0f },
    ParseCase { ".5", 0.5f }, ParseCase { "-", 0.0f }, ParseCase { "", 0.0f }, ParseCase { "12,5", 0.0f },
    ParseCase { "1e3", 0.0f }, ParseCase { "2 kHz", 2000.0f }, ParseCase { "5%", 5.0f }, ParseCase { "0.5 s", 0.5f },
    ParseCase { "4x", 4.0f }, ParseCase { "-7.25", -7.25f }, ParseCase { "3 ms", 3.0f }, ParseCase { "2 sec", 2.0f },
    ParseCase { "1.2.3", 0.0f }, ParseCase { "3-", 0.0f }, ParseCase { "5 dB%", 0.0f }, ParseCase { "abc kHz", 0.0f },
    ParseCase { "100 Hz", 100.0f }, ParseCase { "1e39 kHz", 0.0f },
    ParseCase { "9999999999999999999999999999999999999999999999", 0.0f }));

struct TextCase
{
    const char* id;
    float plainValue;
    const char* expected;
    friend void PrintTo (const TextCase& c, std::ostream* os) { *os << c.id << '=' << c.plainValue; }
};

class ValueToText : public testing::TestWithParam<TextCase>
{
protected:
    // One processor for the suite, deleted while JUCE is still running: its
    // timers must not outlive the message manager.
    static void SetUpTestSuite() { shared = std::make_unique<VarkoAudioProcessor>(); }
    static void TearDownTestSuite() { shared.reset(); }

    static VarkoAudioProcessor& processor() { return *shared; }

    static inline std::unique_ptr<VarkoAudioProcessor> shared;
};

TEST_P (ValueToText, ShowsTheFamilyText)
{
    auto* p = processor().parameters.getParameter (GetParam().id);
    ASSERT_NE (p, nullptr);
    const auto normalised = p->convertTo0to1 (GetParam().plainValue);
    EXPECT_EQ (p->getText (normalised, 100), juce::String (GetParam().expected)) << GetParam().id << " " << GetParam().plainValue;
}

INSTANTIATE_TEST_SUITE_P (Texts, ValueToText, testing::Values (
    TextCase { "InGain", -0.001f, "0.00 dB" }, TextCase { "InGain", -3.5f, "-3.50 dB" }, TextCase { "Attack", 5.0f, "5.00 ms" },
    TextCase { "Release", 249.6f, "250 ms" }, TextCase { "RatioFloat", 50.0f, "50.00:1" }, TextCase { "RatioFloat", 50.01f, "ALL" },
    TextCase { "RatioFloat", 4.0f, "4.00:1" }, TextCase { "Mix", 0.5f, "50%" }, TextCase { "Detail", 6.0f, "50%" },
    TextCase { "Detail", 12.0f, "100%" }, TextCase { "HPF_SC", 0.0f, "Off" }, TextCase { "HPF_SC", 1.0f, "10 Hz" },
    TextCase { "HPF_SC", 241.0f, "250 Hz" }, TextCase { "LPF_SC", 0.0f, "1000 Hz" }, TextCase { "LPF_SC", 190.0f, "20000 Hz" },
    TextCase { "LPF_SC", 191.0f, "Off" }, TextCase { "Bypass", 1.0f, "On" }, TextCase { "MOD", 0.0f, "Off" },
    TextCase { "DualMono", 1.0f, "Dual Mono" }, TextCase { "DualMono", 0.0f, "Stereo" },
    TextCase { "SafeLimiterMode", 2.0f, "Aggro" }, TextCase { "ReleaseShape", 0.5f, "50%" }));

TEST (ValueToTextDirect, ClampsPercentAndReleaseRounding)
{
    EXPECT_EQ (ParamText::percent (1.7f), "100%");
    EXPECT_EQ (ParamText::percent (-0.2f), "0%");
    EXPECT_EQ (ParamText::millisecondsWhole (releaseNormalisedToMs (0.75f)), "138 ms");
    EXPECT_EQ (ParamText::highPass (300.0f), "250 Hz");
    EXPECT_EQ (ParamText::lowPass (-4.0f), "1000 Hz");
}

struct ParserCase
{
    float (*parser) (const juce::String&);
    const char* text;
    float expected;
    friend void PrintTo (const ParserCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class TextToValue : public testing::TestWithParam<ParserCase> {};

TEST_P (TextToValue, GivesThePlainValue)
{
    EXPECT_FLOAT_EQ (GetParam().parser (GetParam().text), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P (Ratio, TextToValue, testing::Values (
    ParserCase { ParamParse::ratio, "ALL", 51.0f }, ParserCase { ParamParse::ratio, "Inf", 51.0f },
    ParserCase { ParamParse::ratio, "INFINITY", 51.0f }, ParserCase { ParamParse::ratio, "4:1", 4.0f },
    ParserCase { ParamParse::ratio, "4.5 :1", 4.5f }, ParserCase { ParamParse::ratio, "2", 3.0f },
    ParserCase { ParamParse::ratio, "100", 51.0f }, ParserCase { ParamParse::ratio, "abc", 3.0f }));

INSTANTIATE_TEST_SUITE_P (HighPass, TextToValue, testing::Values (
    ParserCase { ParamParse::highPass, "off", 0.0f }, ParserCase { ParamParse::highPass, "OFF", 0.0f },
    ParserCase { ParamParse::highPass, "100 Hz", 91.0f }, ParserCase { ParamParse::highPass, "9", 0.0f },
    ParserCase { ParamParse::highPass, "0.1 kHz", 91.0f }, ParserCase { ParamParse::highPass, "1000", 241.0f }));

INSTANTIATE_TEST_SUITE_P (LowPass, TextToValue, testing::Values (
    ParserCase { ParamParse::lowPass, "Off", 191.0f }, ParserCase { ParamParse::lowPass, "5 kHz", 40.0f },
    ParserCase { ParamParse::lowPass, "5000 Hz", 40.0f }, ParserCase { ParamParse::lowPass, "5000", 40.0f },
    ParserCase { ParamParse::lowPass, "5", 40.0f }, ParserCase { ParamParse::lowPass, "20", 190.0f },
    ParserCase { ParamParse::lowPass, "21", 0.0f }, ParserCase { ParamParse::lowPass, "abc", 0.0f }));

INSTANTIATE_TEST_SUITE_P (Percent, TextToValue, testing::Values (
    ParserCase { ParamParse::percent, "50%", 0.5f }, ParserCase { ParamParse::percent, "0.5", 0.005f },
    ParserCase { ParamParse::percent, "250", 1.0f }, ParserCase { ParamParse::detailPercent, "50%", 6.0f },
    ParserCase { ParamParse::detailPercent, "200", 12.0f }, ParserCase { ParamParse::number, "-70 dB", -70.0f }));

struct BoolCase
{
    bool (*parser) (const juce::String&);
    const char* text;
    bool expected;
    friend void PrintTo (const BoolCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }
};

class TextToBool : public testing::TestWithParam<BoolCase> {};

TEST_P (TextToBool, GivesTheState)
{
    EXPECT_EQ (GetParam().parser (GetParam().text), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P (Switches, TextToBool, testing::Values (
    BoolCase { ParamParse::onOff, "TRUE", true }, BoolCase { ParamParse::onOff, "  on ", true },
    BoolCase { ParamParse::onOff, "1", true }, BoolCase { ParamParse::onOff, "yes", false },
    BoolCase { ParamParse::onOff, "2", false }, BoolCase { ParamParse::onOff, "", false },
    BoolCase { ParamParse::channelMode, "Dual Mono", true }, BoolCase { ParamParse::channelMode, "mono", true },
    BoolCase { ParamParse::channelMode, "Stereo", false }, BoolCase { ParamParse::channelMode, "", false }));

TEST (ReleaseMapping, FollowsThePiecewiseLaw)
{
    const std::pair<float, float> points[] { { 0.0f, 10.0f }, { 0.25f, 55.0f }, { 0.5f, 100.0f }, { 0.75f, 137.5f }, { 1.0f, 250.0f } };

    for (auto [n, ms] : points)
    {
        EXPECT_FLOAT_EQ (releaseNormalisedToMs (n), ms);
        EXPECT_NEAR (releaseMsToNormalised (ms), n, 1e-6f);
    }

    EXPECT_FLOAT_EQ (releaseNormalisedToMs (-1.0f), 10.0f);
    EXPECT_FLOAT_EQ (releaseMsToNormalised (1000.0f), 1.0f);
}
} // namespace
