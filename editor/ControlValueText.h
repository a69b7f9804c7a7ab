#pragma once

#include <juce_core/juce_core.h>

#include <cmath>
#include <limits>
#include <optional>

// How the editor's knobs show their values and read typed text back, and the
// side-chain strips' hertz <-> parameter index maps. Unparsable text always
// keeps the current value.
namespace ControlValueText
{
juce::String formatAttack (double value);
juce::String formatRelease (double value);
juce::String formatRatio (double value);
juce::String formatPercent (double value);
juce::String formatPercentOfMaximum (double maximum, double value);
juce::String formatVoicingPercent (double value);

// Digits, at most one '.' or one ',' (not both; a lone ',' is a decimal
// comma), a sign only in front; independent of the C locale.
std::optional<double> parseNumberStrict (const juce::String& text);

// The ratio label's number reader: the same acceptance rules and the same
// locale-free conversion (the host's locale never changes what "2.5" means).
std::optional<double> parseRatioNumber (const juce::String& text);

// "12.5 %" or "12.5" -> 0.125, clamped to 0..1.
double parsePercentText (const juce::String& text, double current);
double parsePercentOfMaximum (double maximum, const juce::String& text, double current);

// The ratio label's text: "ALL", "INF", "∞"... give the maximum; "4:1" or
// "4" give 4 clamped to the range; anything else goes to fallbackParse.
template <typename FallbackParse>
double parseRatioText (const juce::String& text, double current, juce::Range<double> range,
                       FallbackParse&& fallbackParse);

// The strips work in hertz; 0 Hz (or anything out of range) means off.
int hpfHzToIndex (float hz);
int lpfHzToIndex (float hz);
float hpfIndexToStripHz (float rawIndex);
float lpfIndexToStripHz (float rawIndex);

bool isInfiniteRatioWord (const juce::String& upperCaseText);
} // namespace ControlValueText

template <typename FallbackParse>
double ControlValueText::parseRatioText (const juce::String& text, double current, juce::Range<double> range,
                                         FallbackParse&& fallbackParse)
{
    if (text.isEmpty())
        return current;

    if (isInfiniteRatioWord (text.toUpperCase()))
        return range.getEnd();

    auto numberPart = text.upToFirstOccurrenceOf (":", false, false).trim();

    if (numberPart.isEmpty())
        numberPart = text;

    if (const auto n = parseRatioNumber (numberPart))
        return *n < range.getStart() ? range.getStart() : juce::jmin (range.getEnd(), *n);

    return fallbackParse (text);
}
