/*
 * Checks that two parameter values count as equal exactly when the user would see them as the
 * same. Each table row goes through two routes, quantising the plain values and comparing
 * normalised ones, and both must give the same verdict. Separate tests cover ids that have no
 * parameter and the off positions of the filters.
 */
#include "core/DisplayQuantisation.h"
#include "core/VarkoAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
// Pairs of plain values compared at the resolution the user sees.
struct PairCase
{
    const char* id;
    double a;
    double b;
    bool equal;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// PairCase. It makes a failing row print its id and values instead of raw bytes.
void PrintTo (const PairCase& c, std::ostream* os) { *os << c.id << ' ' << c.a << (c.equal ? " == " : " != ") << c.b; }

class DisplayResolution : public testing::TestWithParam<PairCase>
{
protected:
    // One processor serves the whole suite, so tests may read its parameters but must not change
    // them. It is released at suite teardown instead of during static destruction.
    static inline std::unique_ptr<VarkoAudioProcessor> processor;
    static void SetUpTestSuite() { processor = std::make_unique<VarkoAudioProcessor>(); }
    static void TearDownTestSuite() { processor.reset(); }
};

TEST_P (DisplayResolution, QuantisedPlainValuesCompareAsShown)
{
    const auto& c = GetParam();
    const auto& state = processor->parameters;
    EXPECT_EQ (quantiseForDisplay (state, c.id, c.a) == quantiseForDisplay (state, c.id, c.b), c.equal);
}

TEST_P (DisplayResolution, NormalisedValuesCompareTheSameWay)
{
    // The second route takes 0..1 values, so the plain pair is converted through the parameter's
    // own range.
    const auto& c = GetParam();
    auto* parameter = processor->parameters.getParameter (c.id);
    ASSERT_NE (parameter, nullptr);
    const auto& range = parameter->getNormalisableRange();

    // Values outside the range clamp to its ends, as a host's normalised value does.
    const auto a = range.convertTo0to1 (juce::jlimit (range.start, range.end, (float) c.a));
    const auto b = range.convertTo0to1 (juce::jlimit (range.start, range.end, (float) c.b));
    EXPECT_EQ (parameterValuesEqual (processor->parameters, c.id, a, b), c.equal);
}

// What counts is the rounding step, not the distance. Attack 5.04 and 5.06 show as 5.0 and 5.1 and
// differ, while 5.04 and 4.96 lie further apart but both show 5.0. InGain works in steps of 0.01,
// so 1.004 and 0.996 are both 1.00 but 1.006 is 1.01. Filter values beyond the off position equal
// off.
INSTANTIATE_TEST_SUITE_P (Table, DisplayResolution, testing::Values (
    PairCase { "Attack", 5.04, 5.06, false }, PairCase { "Attack", 5.04, 4.96, true },
    PairCase { "Release", 100.4, 99.6, true }, PairCase { "Release", 100.4, 101.6, false },
    PairCase { "RatioFloat", 20, 40, false }, PairCase { "RatioFloat", 4.4, 3.6, true },
    PairCase { "RatioFloat", 50.6, 51, true },
    PairCase { "Mix", 0.504, 0.496, true }, PairCase { "Mix", 0.504, 0.516, false },
    PairCase { "Detail", 6.0, 6.05, true }, PairCase { "Detail", 6.0, 6.2, false },
    PairCase { "HPF_SC", 0, -3, true }, PairCase { "HPF_SC", 1, 2, false },
    PairCase { "LPF_SC", 191, 250, true }, PairCase { "LPF_SC", 0, -1, true }, PairCase { "LPF_SC", 0, 1, false },
    PairCase { "InGain", 1.004, 0.996, true }, PairCase { "InGain", 1.004, 1.006, false },
    PairCase { "TRAFO1", 0, 1, false }, PairCase { "SafeLimiterMode", 1, 2, false }));

// Without a parameter there is no display step to round to. A difference of 5e-7 is within the
// limit, 1e-5 is not.
TEST (DisplayResolutionOfUnknownIds, ComparesNormalisedValuesWithinAMillionth)
{
    VarkoAudioProcessor processor;
    EXPECT_TRUE (parameterValuesEqual (processor.parameters, "NoSuchParameter", 0.5f, 0.5000005f));
    EXPECT_FALSE (parameterValuesEqual (processor.parameters, "NoSuchParameter", 0.5f, 0.50001f));
}

// Off sits at opposite ends, 0 for the high-pass and 191 for the low-pass, and both become -1,
// which no real frequency can equal. Low-pass results are in kHz, so index 1 is 1.1, while
// high-pass results are in Hz.
TEST (DisplayResolutionOfFilters, EveryOffValueIsMinusOne)
{
    VarkoAudioProcessor processor;
    EXPECT_EQ (quantiseForDisplay (processor.parameters, "HPF_SC", 0), -1.0);
    EXPECT_EQ (quantiseForDisplay (processor.parameters, "LPF_SC", 191), -1.0);
    EXPECT_EQ (quantiseForDisplay (processor.parameters, "LPF_SC", 1), 1.1);
    EXPECT_EQ (quantiseForDisplay (processor.parameters, "HPF_SC", 241), 250.0);
}
} // namespace
