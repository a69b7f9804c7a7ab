/*
 * Pins down the conversions between control values and the text a user types or reads, and between
 * filter frequencies and parameter indices. The text parsers take the current value and hand it
 * back for input they reject, so the tables list that value as the expected result of bad text.
 * The formatters go the other way, and the filter functions are also run as round trips over each
 * index. Tables of cases feed one assertion per parameterised suite, so a new rule usually needs
 * just a new row.
 */
#include "editor/ControlValueText.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
using namespace ControlValueText;

// None of the accepted rows expects 0.5, so getting it back can only mean the text was rejected,
// not read as zero or clamped. It also lies below the 2..60 ratio range, which shows that a kept
// value is not clamped.
constexpr double keep = 0.5; // the current value the parsers must keep

// Shared by the percentage and the ratio suites. The text is taken as UTF-8, since one ratio row
// is written as escaped bytes.
struct ParseCase
{
    const char* text;
    double expected;
};

class PercentText : public testing::TestWithParam<ParseCase> {};

TEST_P (PercentText, ReadsPercentagesStrictly)
{
    EXPECT_DOUBLE_EQ (parsePercentText (juce::String::fromUTF8 (GetParam().text), keep), GetParam().expected);
}

// A number is divided by 100 and clamped to 0..1: "12.5 %" gives 0.125, "150" gives 1.0 and "-5%"
// gives 0.0. A comma works as the decimal point, so "1,5" is 0.015, but "1.5,0" has two separators
// and is rejected. Exponents, doubled signs, trailing signs and a second percent sign are rejected
// too, rather than read up to the first odd character.
INSTANTIATE_TEST_SUITE_P (Cases, PercentText,
                          testing::Values (ParseCase { "12.5 %", 0.125 }, ParseCase { "150", 1.0 },
                                           ParseCase { "-5%", 0.0 }, ParseCase { "1,5", 0.015 },
                                           ParseCase { "+20", 0.2 }, ParseCase { " 30 % ", 0.3 },
                                           ParseCase { "0", 0.0 }, ParseCase { "1.5,0", keep },
                                           ParseCase { "abc", keep }, ParseCase { "20%%", keep },
                                           ParseCase { "", keep }, ParseCase { "%", keep },
                                           ParseCase { "+", keep }, ParseCase { "1e2", keep },
                                           ParseCase { "--5", keep }, ParseCase { "5-", keep }));

// The percentage is clamped before scaling: "50%" of 12 is 6 and "200" stops at 12. Rejected text
// must return the current value as it is, 0.5, not scaled to 6. A zero or negative maximum has no
// usable range and keeps the value as well.
TEST (PercentOfMaximum, ScalesByTheMaximumAndKeepsTheValueForBadTextOrMaximum)
{
    EXPECT_DOUBLE_EQ (parsePercentOfMaximum (12.0, "50%", keep), 6.0);
    EXPECT_DOUBLE_EQ (parsePercentOfMaximum (12.0, "200", keep), 12.0);
    EXPECT_DOUBLE_EQ (parsePercentOfMaximum (12.0, "abc", keep), keep);
    EXPECT_DOUBLE_EQ (parsePercentOfMaximum (12.0, "", keep), keep);
    EXPECT_DOUBLE_EQ (parsePercentOfMaximum (0.0, "50%", keep), keep);
    EXPECT_DOUBLE_EQ (parsePercentOfMaximum (-1.0, "50%", keep), keep);
}

// Holds a function pointer so that one table can cover each formatter taking a single double.
// formatPercentOfMaximum needs two numbers and therefore has its own test.
struct FormatCase
{
    juce::String (*format) (double);
    double value;
    const char* expected;
};

class Formatters : public testing::TestWithParam<FormatCase> {};

TEST_P (Formatters, ShowTheValueAsTheKnobsDo)
{
    EXPECT_EQ (GetParam().format (GetParam().value), GetParam().expected);
}

// Halves round to the even neighbour: 99.5 and 100.5 both show "100ms", and 12.5 shows "12%". A
// ratio of exactly 50 is still a number, and anything above it reads "ALL". formatPercent takes a
// fraction, so 0.125 means 12.5 percent, while formatVoicingPercent takes the percentage itself.
INSTANTIATE_TEST_SUITE_P (
    Cases, Formatters,
    testing::Values (FormatCase { formatAttack, 10.04, "10.0ms" }, FormatCase { formatAttack, 5.0, "5.0ms" },
                     FormatCase { formatRelease, 99.5, "100ms" }, FormatCase { formatRelease, 100.5, "100ms" },
                     FormatCase { formatRatio, 4.0, "4.0:1" }, FormatCase { formatRatio, 50.0, "50.0:1" },
                     FormatCase { formatRatio, 50.01, "ALL" }, FormatCase { formatPercent, 0.125, "12%" },
                     FormatCase { formatPercent, 1.0, "100%" }, FormatCase { formatPercent, 0.0, "0%" },
                     FormatCase { formatVoicingPercent, 50.0, "50%" }, FormatCase { formatVoicingPercent, 12.5, "12%" }));

// 3 of 12 shows as 25%, and values outside 0..12 stop at 0% or 100%. A maximum of zero gives "0%"
// instead of a division by zero.
TEST (PercentOfMaximumText, IsTheShareOfTheMaximumClampedToItsRange)
{
    EXPECT_EQ (formatPercentOfMaximum (12.0, 3.0), "25%");
    EXPECT_EQ (formatPercentOfMaximum (12.0, 12.0), "100%");
    EXPECT_EQ (formatPercentOfMaximum (12.0, 24.0), "100%");
    EXPECT_EQ (formatPercentOfMaximum (12.0, -3.0), "0%");
    EXPECT_EQ (formatPercentOfMaximum (0.0, 3.0), "0%");
}

// The ratio label's inline editor over a fader of 2..60; the fallback stands
// for the fader's own text parse, which keeps the value for non-numbers.
class RatioText : public testing::TestWithParam<ParseCase> {};

TEST_P (RatioText, ReadsWordsRatiosAndNumbers)
{
    const juce::Range<double> range (2.0, 60.0);
    const auto fallback = [] (const juce::String&) { return keep; };
    // Only the outer spaces go here; those around the colon in " 4 : 1 " still reach the parser,
    // which has to accept them.
    const auto text = juce::String (juce::CharPointer_UTF8 (GetParam().text)).trim();
    EXPECT_DOUBLE_EQ (parseRatioText (text, keep, range, fallback), GetParam().expected);
}

// The words for an unlimited ratio give the top of the range, 60. Numbers are clamped to the
// range, so "1:1" and "-3" become 2 and "1000" becomes 60. A colon with no number before it, an
// exponent or a hex prefix is not a number, and the value is kept.
INSTANTIATE_TEST_SUITE_P (Cases, RatioText,
                          testing::Values (ParseCase { "all", 60.0 }, ParseCase { "ALL", 60.0 },
                                           ParseCase { "inf", 60.0 }, ParseCase { "Infinity", 60.0 },
                                           ParseCase { "infinite", 60.0 }, ParseCase { "\xe2\x88\x9e", 60.0 },
                                           ParseCase { "4:1", 4.0 }, ParseCase { " 4 : 1 ", 4.0 },
                                           ParseCase { "4", 4.0 }, ParseCase { "2,5:1", 2.5 },
                                           ParseCase { "2:1", 2.0 }, ParseCase { "1:1", 2.0 },
                                           ParseCase { "-3", 2.0 }, ParseCase { "1000", 60.0 },
                                           ParseCase { ":1", keep }, ParseCase { "", keep },
                                           ParseCase { "ratio", keep }, ParseCase { "4x", keep },
                                           ParseCase { "1e3", keep }, ParseCase { "0x10", keep }));

// Returns an empty optional for rejected text and does no clamping, so range limits are left to
// the caller. "nan" must fail here even though standard conversions such as strtod accept it.
TEST (RatioNumber, IsTheStrictScanWithALocaleFreeConversion)
{
    EXPECT_EQ (parseRatioNumber ("2.5"), std::optional<double> (2.5));
    EXPECT_EQ (parseRatioNumber ("2,5"), std::optional<double> (2.5));
    EXPECT_EQ (parseRatioNumber ("+7"), std::optional<double> (7.0));
    EXPECT_FALSE (parseRatioNumber ("2.5.1"));
    EXPECT_FALSE (parseRatioNumber ("nan"));
    EXPECT_FALSE (parseRatioNumber ("."));
    EXPECT_FALSE (parseRatioNumber (" "));
}

struct HzCase
{
    float hz;
    int index;
};

// The two fixtures must stay separate: a TEST_P runs for each instantiation of its fixture, so a
// shared one would feed high-pass rows to the low-pass test.
class HighPassHz : public testing::TestWithParam<HzCase> {};
class LowPassHz : public testing::TestWithParam<HzCase> {};

TEST_P (HighPassHz, MapsToTheFilterIndex) { EXPECT_EQ (hpfHzToIndex (GetParam().hz), GetParam().index); }
TEST_P (LowPassHz, MapsToTheFilterIndex) { EXPECT_EQ (lpfHzToIndex (GetParam().hz), GetParam().index); }

// Below 10 Hz the result is index 0, and 9.9 is not rounded up to 10. From there the index is the
// rounded frequency minus 9, so 120 Hz gives 111, and it stops at 241 for 250 Hz and above.
INSTANTIATE_TEST_SUITE_P (Cases, HighPassHz,
                          testing::Values (HzCase { 0.0f, 0 }, HzCase { 9.9f, 0 }, HzCase { 10.0f, 1 },
                                           HzCase { 10.4f, 1 }, HzCase { 120.0f, 111 }, HzCase { 250.0f, 241 },
                                           HzCase { 400.0f, 241 }));
// Zero or less selects index 191, the off position. Otherwise the index counts steps of 100 Hz
// from 1000, so 12500 Hz gives 115. High frequencies stop at 190 and so cannot spill into off.
INSTANTIATE_TEST_SUITE_P (Cases, LowPassHz,
                          testing::Values (HzCase { 0.0f, 191 }, HzCase { -5.0f, 191 }, HzCase { 950.0f, 0 },
                                           HzCase { 1000.0f, 0 }, HzCase { 12500.0f, 115 },
                                           HzCase { 20000.0f, 190 }, HzCase { 25000.0f, 190 }));

// The index arrives as a float and is rounded first, so 111.4 reads as index 111, 120 Hz. Off is
// shown as 0 Hz, which is index 0 for the high-pass but 191 for the low-pass.
TEST (StripHz, ReadsTheIndexBackAsTheStripShowsIt)
{
    EXPECT_EQ (hpfIndexToStripHz (0.0f), 0.0f);
    EXPECT_EQ (hpfIndexToStripHz (1.0f), 10.0f);
    EXPECT_EQ (hpfIndexToStripHz (241.0f), 250.0f);
    EXPECT_EQ (hpfIndexToStripHz (111.4f), 120.0f);
    EXPECT_EQ (lpfIndexToStripHz (191.0f), 0.0f);
    EXPECT_EQ (lpfIndexToStripHz (0.0f), 1000.0f);
    EXPECT_EQ (lpfIndexToStripHz (190.0f), 20000.0f);

    // Each index must survive the trip to Hz and back, including the off positions; otherwise a
    // value would move just by being shown and written back.
    for (int i = 0; i <= 241; ++i)
        EXPECT_EQ (hpfHzToIndex (hpfIndexToStripHz ((float) i)), i);
    for (int i = 0; i <= 191; ++i)
        EXPECT_EQ (lpfHzToIndex (lpfIndexToStripHz ((float) i)), i);
}
} // namespace
