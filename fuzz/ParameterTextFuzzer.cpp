// Typed parameter text: parseValueText and every text-to-value parser, then
// each host parameter's own text conversion. Every result must be finite and
// inside the range its parser promises.

#include "fuzz/FuzzEnvironment.h"

#include "core/Utf8Validation.h"
#include "dsp/FilterIndexMaps.h"

#include <cmath>

namespace
{
void expectWithin (float v, float low, float high, const char* what)
{
    if (! std::isfinite (v) || v < low || v > high)
        fuzzing::fail (what);
}

void expectIndex (float v, float high, const char* what)
{
    expectWithin (v, 0.0f, high, what);

    if (v != std::floor (v))
        fuzzing::fail (what);
}

void checkParsers (const juce::String& text)
{
    const auto number = parseValueText (text);

    if (! std::isfinite (number))
        fuzzing::fail ("parseValueText is not finite");

    if (ParamParse::number (text) != number)
        fuzzing::fail ("parsed number differs from parseValueText");

    expectWithin (ParamParse::percent (text), 0.0f, 1.0f, "percent parser");
    expectWithin (ParamParse::detailPercent (text), 0.0f, 12.0f, "detail percent parser");
    expectWithin (ParamParse::ratio (text), 3.0f, 51.0f, "ratio parser");
    expectIndex (ParamParse::highPass (text), (float) hpfIndexMax, "high-pass parser");
    expectIndex (ParamParse::lowPass (text), (float) lpfIndexOff, "low-pass parser");
    juce::ignoreUnused (ParamParse::onOff (text), ParamParse::channelMode (text));

    // A number of hertz above the table's top is its top, however large.
    const auto trimmed = text.trim();

    if (! trimmed.equalsIgnoreCase ("off") && number >= 250.0f && ParamParse::highPass (text) != (float) hpfIndexMax)
        fuzzing::fail ("high-pass parser: a large frequency is not the top of the table");
}

void checkHostParameters (const juce::String& text)
{
    for (auto* p : fuzzing::processor().getParameters())
    {
        const auto normalised = p->getValueForText (text);
        expectWithin (normalised, 0.0f, 1.0f, "getValueForText");

        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p))
        {
            const auto& range = ranged->getNormalisableRange();
            expectWithin (ranged->convertFrom0to1 (normalised), range.start, range.end, "plain value");
        }

        if (p->getText (normalised, 1024).isEmpty())
            fuzzing::fail ("value text is empty");
    }
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzing::processor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size)
{
    if (size > 256)
        return 0; // longer than anything typed into a parameter field

    // Text reaches the parsers as a juce::String that JUCE built from a host's
    // UTF-16 or from a text editor, so it is always well-formed.
    if (! isWellFormedUtf8 (reinterpret_cast<const char*> (data), size))
        return 0;

    const auto text = juce::String::fromUTF8 (reinterpret_cast<const char*> (data), (int) size);
    checkParsers (text);
    checkHostParameters (text);
    return 0;
}
