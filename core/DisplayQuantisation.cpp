/*
 * Turns a plain parameter value into the number a user would read, choosing the rounding by
 * parameter ID, and compares two normalised values by that number. parameterValuesEqual converts
 * both through the parameter's own range and hands them to quantiseForDisplay, so changing a
 * rounding step there also changes which values count as equal.
 */
#include "core/DisplayQuantisation.h"

#include "dsp/FilterIndexMaps.h"

#include <cmath>

namespace
{
double roundedToTenths (double x) { return std::nearbyint (10.0 * x) / 10.0; }
double roundedToHundredths (double x) { return std::nearbyint (100.0 * x) / 100.0; }
double rounded (double x) { return (double) juce::roundToInt (x); }

double detailPercent (const juce::AudioProcessorValueTreeState& state, const juce::String& id, double x)
{
    // Used when the ID has no parameter. With an end of 12, x = 6 gives 50.
    double end = 12.0;

    if (auto* p = state.getParameter (id))
        end = (double) p->getNormalisableRange().end;

    return rounded (juce::jlimit (0.0, 100.0, 100.0 * x / juce::jmax (end, 1e-9)));
}

// Every "off" position of a side-chain filter compares equal.
constexpr double filterOff = -1.0;

double highPassHz (double x)
{
    const auto hz = hpfIndexToHz (juce::roundToInt (x));
    return hz > 0 ? (double) hz : filterOff;
}

double lowPassKHz (double x)
{
    const float hz = lpfIndexToHz (juce::roundToInt (x));
    // Rounds to tenths of a kilohertz, so 1540 Hz becomes 1.5.
    return hz > 0.0f ? std::nearbyint ((double) hz / 1000.0 * 10.0) / 10.0 : filterOff;
}
} // namespace

double quantiseForDisplay (const juce::AudioProcessorValueTreeState& state, const juce::String& id, double x)
{
    if (id == "Attack")
        return roundedToTenths (x);

    if (id == "Release")
        return rounded (x);

    if (id == "RatioFloat")
        return (double) std::llround (x);

    if (id == "Drive" || id == "ReleaseShape" || id == "Mix")
        return rounded (100.0 * x);

    if (id == "Detail")
        return detailPercent (state, id, x);

    if (id == "DualMono" || id == "MOD" || id == "SafeLimiterMode" || id == "TRAFO1" || id == "TRAFO2")
        return rounded (x);

    if (id == "HPF_SC")
        return highPassHz (x);

    if (id == "LPF_SC")
        return lowPassKHz (x);

    return roundedToHundredths (x);
}

bool parameterValuesEqual (const juce::AudioProcessorValueTreeState& state, const juce::String& id, float a, float b)
{
    auto* parameter = state.getParameter (id);

    // Without a range the values stay normalised, and a small fixed tolerance decides.
    if (parameter == nullptr)
        return std::abs (a - b) <= 1.0e-6f;

    const auto& range = parameter->getNormalisableRange();
    const auto plainA = (double) range.convertFrom0to1 (a);
    const auto plainB = (double) range.convertFrom0to1 (b);

    // Exact comparison works because both sides went through the same rounding: Mix at 0.501 and
    // 0.504 gives 50 twice, while 0.504 and 0.506 give 50 and 51.
    return quantiseForDisplay (state, id, plainA) == quantiseForDisplay (state, id, plainB);
}
