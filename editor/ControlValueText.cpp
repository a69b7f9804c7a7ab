/*
 * Converts knob and strip values to text or indices and back, as free functions without state.
 * Percent parsing runs in layers: parsePercentOfMaximum scales the fraction from parsePercentText,
 * which reads its number through parseNumberStrict. The filter maps reserve one index for off and
 * clamp real frequencies away from it.
 */
#include "editor/ControlValueText.h"

#include "dsp/FilterIndexMaps.h"
#include "ui/InteractiveSlider.h"

namespace ControlValueText
{
juce::String formatAttack (double value)
{
    return juce::String (value, 1) + "ms";
}

juce::String formatRelease (double value)
{
    return juce::String (juce::roundToInt (value)) + "ms";
}

juce::String formatRatio (double value)
{
    // 50 itself still reads "50.0:1"; only values above it read "ALL".
    if (value > 50.0)
        return "ALL";

    return juce::String (value, 1) + ":1";
}

juce::String formatPercent (double value)
{
    return juce::String (juce::roundToInt (value * 100.0)) + "%";
}

juce::String formatPercentOfMaximum (double maximum, double value)
{
    if (maximum <= 0.0)
        return "0%";

    const auto percent = juce::jlimit (0.0, 100.0, value / maximum * 100.0);
    return juce::String (juce::roundToInt (percent)) + "%";
}

juce::String formatVoicingPercent (double value)
{
    return juce::String (juce::roundToInt (value)) + "%";
}

std::optional<double> parseNumberStrict (const juce::String& text)
{
    return InteractiveSlider::parseLocaleNumber (text);
}

std::optional<double> parseRatioNumber (const juce::String& text)
{
    return InteractiveSlider::parseLocaleNumber (text);
}

double parsePercentText (const juce::String& text, double current)
{
    auto s = text.trim();

    if (s.isEmpty())
        return current;

    if (s.endsWithChar ('%'))
        s = s.dropLastCharacters (1).trim();

    // Out-of-range numbers are clamped, not rejected: "150%" gives 1.0.
    if (const auto n = parseNumberStrict (s))
        return juce::jlimit (0.0, 100.0, *n) / 100.0;

    return current;
}

double parsePercentOfMaximum (double maximum, const juce::String& text, double current)
{
    if (maximum <= 0.0)
        return current;

    // NaN marks unparsable text here, because no typed percentage is clamped to it. With a maximum
    // of 200, "25%" gives 0.25 and then 50.
    const auto fraction = parsePercentText (text, std::numeric_limits<double>::quiet_NaN());
    return std::isnan (fraction) ? current : fraction * maximum;
}

// Compares exactly, so the caller passes upper-case text.
bool isInfiniteRatioWord (const juce::String& u)
{
    static const juce::String infinity (juce::CharPointer_UTF8 ("\xe2\x88\x9e"));
    return u == "ALL" || u == infinity || u == "INF" || u == "INFINITY" || u == "INFINITE";
}

int hpfHzToIndex (float hz)
{
    if (hz < 10.0f)
        return 0;

    // 10 Hz gives 1 and 20 Hz gives 11. The lower limit of 1 keeps an audible setting from landing
    // on 0, which means off.
    return juce::jlimit (1, hpfIndexMax, juce::roundToInt (hz) - 9);
}

int lpfHzToIndex (float hz)
{
    if (hz <= 0.0f)
        return lpfIndexOff;

    // 2500 Hz gives 15. Stopping at lpfIndexOff - 1 keeps a very high frequency from turning the
    // filter off.
    return juce::jlimit (0, lpfIndexOff - 1, juce::roundToInt ((hz - 1000.0f) / 100.0f));
}

float hpfIndexToStripHz (float rawIndex)
{
    return (float) hpfIndexToHz (juce::roundToInt (rawIndex));
}

float lpfIndexToStripHz (float rawIndex)
{
    return lpfIndexToHz (juce::roundToInt (rawIndex));
}
} // namespace ControlValueText
