/*
 * Defines the plug-in's parameters and the conversions between their values and the text shown or
 * typed for them. createParameterLayout builds four groups, giving each float and bool parameter a
 * ParamText function for display and a ParamParse function for input. Most parsers go through
 * parseValueText, which strips a unit and yields 0 for text it cannot read, and then limit the
 * result to their parameter's range. Ranges and limits are written out separately in the layout,
 * the formatters and the parsers, so a change to one has to be carried to the others.
 */
#include "core/ParameterLayout.h"

#include "dsp/FilterIndexMaps.h"

#include <cmath>

namespace
{
bool endsWithIgnoreCase (const juce::String& t, const char* suffix)
{
    return t.endsWithIgnoreCase (suffix);
}

juce::String dropLast (const juce::String& t, int count)
{
    return t.dropLastCharacters (count).trim();
}

// Accepts one leading sign, one point and at least one digit, so "-3.5" and "5." pass while "1e5",
// "1,5" and "4:1" do not.
bool isStrictDecimal (const juce::String& t)
{
    bool seenPoint = false;
    bool seenDigit = false;
    int index = 0;

    for (auto p = t.getCharPointer(); ! p.isEmpty(); ++index)
    {
        const auto c = p.getAndAdvance();

        if (c >= '0' && c <= '9')
            seenDigit = true;
        else if (c == '.' && ! seenPoint)
            seenPoint = true;
        else if ((c == '+' || c == '-') && index == 0)
            continue;
        else
            return false;
    }

    // Rejects empty text, a lone sign and a lone point.
    return seenDigit;
}

float finiteOrZero (double value)
{
    const auto f = (float) value;
    // A number too large for a float becomes infinity in the conversion and is returned as 0,
    // keeping infinities out of the parameters.
    return std::isfinite (f) ? f : 0.0f;
}
} // namespace

float parseValueText (const juce::String& text)
{
    auto t = text.trim();

    // The first matching suffix wins, so longer units must come before those they end with: "ms"
    // before "s", and "khz" before "hz", or "2 kHz" would be cut to "2 k" and rejected. Only
    // kilohertz is scaled, so "1.5 kHz" gives 1500.
    if (t.endsWithChar ('%'))
        t = dropLast (t, 1);
    else if (endsWithIgnoreCase (t, "db"))
        t = dropLast (t, 2);
    else if (endsWithIgnoreCase (t, "ms"))
        t = dropLast (t, 2);
    else if (endsWithIgnoreCase (t, "khz"))
        return finiteOrZero (dropLast (t, 3).getDoubleValue() * 1000.0);
    else if (endsWithIgnoreCase (t, "hz"))
        t = dropLast (t, 2);
    else if (endsWithIgnoreCase (t, "sec"))
        t = dropLast (t, 3);
    else if (endsWithIgnoreCase (t, "s"))
        t = dropLast (t, 1);
    else if (endsWithIgnoreCase (t, "x"))
        t = dropLast (t, 1);

    // Unreadable text counts as 0, which callers with a higher minimum then raise:
    // ParamParse::ratio returns 3.
    if (! isStrictDecimal (t))
        return 0.0f;

    return finiteOrZero (t.getDoubleValue());
}

// The lower half of the travel is linear from 10 to 100 ms, and the upper half rises quadratically
// to 250 ms. For example, 0.25 gives 55 and 0.75 gives d = 0.5 and so 137.5. Both pieces give 100
// at 0.5, so the curve has no jump.
float releaseNormalisedToMs (float normalised) noexcept
{
    const auto n = juce::jlimit (0.0f, 1.0f, normalised);

    if (n <= 0.5f)
        return 10.0f + 180.0f * n;

    const auto d = 2.0f * n - 1.0f;
    return 100.0f + 150.0f * d * d;
}

// Exact inverse of releaseNormalisedToMs: 55 ms gives 0.25 and 137.5 ms gives 0.75. A change to
// either curve must be made in both, or values drift when converted back and forth.
float releaseMsToNormalised (float ms) noexcept
{
    const auto m = juce::jlimit (10.0f, 250.0f, ms);

    if (m <= 100.0f)
        return (m - 10.0f) * 0.5f / 90.0f;

    // The limit and the branch above keep the root's argument between 0 and 1.
    return 0.5f + 0.5f * std::sqrt ((m - 100.0f) / 150.0f);
}

namespace ParamText
{
juce::String decibels (float v)
{
    auto text = juce::String ((double) v, 2);

    // Small negative values such as -0.004 round to "-0.00", which would show a sign on zero.
    if (text == "-0.00")
        text = "0.00";

    return text + " dB";
}

juce::String millisecondsTwoDecimals (float v) { return juce::String ((double) v, 2) + " ms"; }

juce::String millisecondsWhole (float v) { return juce::String (juce::roundToInt (v)) + " ms"; }

juce::String ratio (float v)
{
    // ParamParse::ratio turns "ALL" back into 51, the top of the range, so the text survives a
    // round trip.
    if (v > 50.0f)
        return "ALL";

    return juce::String ((double) v, 2) + ":1";
}

juce::String percent (float v) { return juce::String (juce::roundToInt (juce::jlimit (0.0f, 1.0f, v) * 100.0f)) + "%"; }

juce::String detailPercent (float v)
{
    // The factor is 100 / 12, so 6 shows as 50%. ParamParse::detailPercent undoes it with 0.12.
    return juce::String (juce::roundToInt (juce::jlimit (0.0f, 12.0f, v) * 8.333333f)) + "%";
}

juce::String onOff (bool v) { return v ? "On" : "Off"; }

juce::String channelMode (bool v) { return v ? "Dual Mono" : "Stereo"; }

juce::String highPass (float v)
{
    const auto hz = hpfIndexToHz (juce::roundToInt (v));
    return hz == 0 ? juce::String ("Off") : juce::String (hz) + " Hz";
}

juce::String lowPass (float v)
{
    const auto index = juce::roundToInt (v);

    // Off is recognised by index before any table lookup; a negative index is raised to 0 below.
    if (index >= lpfIndexOff)
        return "Off";

    return juce::String (juce::roundToInt (lpfIndexToHz (juce::jmax (index, 0)))) + " Hz";
}
} // namespace ParamText

namespace ParamParse
{
float number (const juce::String& text) { return parseValueText (text); }

// The number is read as a percentage with or without the sign, so "50" gives 0.5 and "0.5" gives
// 0.005.
float percent (const juce::String& text) { return juce::jlimit (0.0f, 1.0f, parseValueText (text) / 100.0f); }

float detailPercent (const juce::String& text) { return juce::jlimit (0.0f, 12.0f, parseValueText (text) * 0.12f); }

float ratio (const juce::String& text)
{
    auto t = text.trim();

    if (t.equalsIgnoreCase ("all") || t.equalsIgnoreCase ("inf") || t.equalsIgnoreCase ("infinity"))
        return 51.0f;

    // The strict number check rejects a colon, so "4:1" has to lose its ":1" first.
    if (t.endsWith (":1"))
        t = t.dropLastCharacters (2).trim();

    return juce::jlimit (3.0f, 51.0f, parseValueText (t));
}

// Any other text, including empty text, means off.
bool onOff (const juce::String& text)
{
    const auto t = text.trim();
    return t.equalsIgnoreCase ("on") || t.equalsIgnoreCase ("true") || t == "1";
}

bool channelMode (const juce::String& text)
{
    // Either word is enough, so "mono" alone also selects dual mono; "Stereo" contains neither.
    return text.containsIgnoreCase ("dual") || text.containsIgnoreCase ("mono");
}

float highPass (const juce::String& text)
{
    const auto t = text.trim();

    if (t.equalsIgnoreCase ("off"))
        return 0.0f;

    // Limited before rounding: roundToInt wraps numbers beyond the int range,
    // and everything from 250 Hz up is the top of the table anyway.
    const auto hz = juce::roundToInt (juce::jlimit (0.0f, 1000.0f, parseValueText (t)));
    // The index is the frequency minus 9: 10 Hz gives 1 and 70 Hz gives 61. Anything below 10 Hz,
    // including unreadable text, means off.
    return hz > 9 ? (float) juce::jmin (hz - 9, hpfIndexMax) : 0.0f;
}

float lowPass (const juce::String& text)
{
    auto t = text.trim();

    if (t.equalsIgnoreCase ("off"))
        return (float) lpfIndexOff;

    t = t.toLowerCase();
    auto v = parseValueText (t);

    // Text with a unit has already been converted to hertz. A bare number is taken as kilohertz up
    // to 20 and as hertz above that, so "8", "8000" and "8 kHz" all mean 8 kHz. The test for "hz"
    // relies on the lower-casing above.
    if (t.contains ("hz") || v > 20.0f)
        v /= 1000.0f;

    v = juce::jlimit (1.0f, 20.0f, v);
    // Steps of 0.1 kHz from 1 kHz: 8 kHz gives (8 - 1) * 10 = 70. The cap at lpfIndexOff - 1 keeps
    // a typed frequency from landing on off, which only the word selects.
    return (float) juce::jlimit (0, lpfIndexOff - 1, juce::roundToInt ((v - 1.0f) * 10.0f));
}
} // namespace ParamParse

namespace
{
using Float = juce::AudioParameterFloat;
using Bool = juce::AudioParameterBool;
using Choice = juce::AudioParameterChoice;
using FloatAttributes = juce::AudioParameterFloatAttributes;
using BoolAttributes = juce::AudioParameterBoolAttributes;
using Range = juce::NormalisableRange<float>;

// The converters are captured by value, so the attributes can outlive this call and be shared by
// several parameters. The maximum text length passed by JUCE is ignored.
template <typename ToText, typename FromText>
FloatAttributes floatAttributes (const char* label, ToText toText, FromText fromText)
{
    return FloatAttributes()
        .withLabel (label)
        .withStringFromValueFunction ([toText] (float v, int) { return toText (v); })
        .withValueFromStringFunction ([fromText] (const juce::String& t) { return fromText (t); });
}

template <typename ToText, typename FromText>
BoolAttributes boolAttributes (ToText toText, FromText fromText)
{
    return BoolAttributes()
        .withStringFromValueFunction ([toText] (bool v, int) { return toText (v); })
        .withValueFromStringFunction ([fromText] (const juce::String& t) { return fromText (t); });
}

std::unique_ptr<Float> makeFloat (const char* id, const char* name, Range range, float defaultValue, FloatAttributes attributes)
{
    // Saved states find their parameters by this ID, so renaming one would detach the values in
    // existing projects.
    return std::make_unique<Float> (juce::ParameterID { id, 0 }, name, range, defaultValue, attributes);
}

std::unique_ptr<Bool> makeBool (const char* id, const char* name, bool defaultValue, BoolAttributes attributes)
{
    return std::make_unique<Bool> (juce::ParameterID { id, 0 }, name, defaultValue, attributes);
}

Range releaseRange()
{
    // The conversion functions ignore the limits passed to them and use their own 10 and 250, so
    // the two numbers here must match those.
    return Range (10.0f, 250.0f,
                  [] (float, float, float normalised) { return releaseNormalisedToMs (normalised); },
                  [] (float, float, float ms) { return releaseMsToNormalised (ms); });
}

Range ratioRange()
{
    Range range (3.0f, 51.0f);
    // Puts 8:1 at the middle of the travel, leaving the upper half for everything from 8 to 51.
    range.setSkewForCentre (8.0f);
    return range;
}

std::unique_ptr<juce::AudioProcessorParameterGroup> makeGroup (const char* id, const char* name)
{
    return std::make_unique<juce::AudioProcessorParameterGroup> (id, name, "/");
}
} // namespace

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout()
{
    // Attributes used by more than one parameter are built once and copied into each.
    const auto decibels = floatAttributes ("dB", ParamText::decibels, ParamParse::number);
    const auto percent = floatAttributes ("%", ParamText::percent, ParamParse::percent);
    const auto onOff = boolAttributes (ParamText::onOff, ParamParse::onOff);

    auto general = makeGroup ("general", "General");
    general->addChild (makeFloat (ParamIds::inGain, "Input", Range (-10.0f, 60.0f), 0.0f, decibels),
                       makeFloat (ParamIds::outGain, "Output", Range (-30.0f, 30.0f), 0.0f, decibels),
                       makeBool (ParamIds::bypass, "Bypass", false, onOff));

    auto compression = makeGroup ("compression", "Compression");
    // Hosts list parameters in the order they are added, so moving one changes its index.
    compression->addChild (makeFloat (ParamIds::attack, "Attack", Range (0.02f, 10.0f, 0.01f), 5.0f,
                                      floatAttributes ("ms", ParamText::millisecondsTwoDecimals, ParamParse::number)),
                           makeFloat (ParamIds::release, "Release", releaseRange(), 10.0f,
                                      floatAttributes ("ms", ParamText::millisecondsWhole, ParamParse::number)),
                           makeFloat (ParamIds::ratio, "Ratio", ratioRange(), 4.0f,
                                      floatAttributes ("", ParamText::ratio, ParamParse::ratio)));

    auto advanced = makeGroup ("advanced", "Advanced");
    // Both side-chain filters default to off, which lies at opposite ends: 0 for the high-pass and
    // 191 for the low-pass. The limiter's default of 1 is a position in the choice list and
    // selects "Safe".
    advanced->addChild (makeBool (ParamIds::dualMono, "Channel Mode (ignored in mono)", false,
                                  boolAttributes (ParamText::channelMode, ParamParse::channelMode)),
                        makeFloat (ParamIds::releaseShape, "DC Threshold", Range (0.0f, 1.0f), 0.5f, percent),
                        std::make_unique<Choice> (juce::ParameterID { ParamIds::limiterMode, 0 }, "Limiter Mode",
                                                  juce::StringArray { "Off", "Safe", "Aggro" }, 1),
                        makeFloat (ParamIds::mix, "Global Mix", Range (0.0f, 1.0f), 1.0f, percent),
                        makeBool (ParamIds::vintage, "Vintage Mode", false, onOff),
                        makeFloat (ParamIds::hpfSc, "Sidechain HPF", Range (0.0f, 241.0f, 1.0f), 0.0f,
                                   floatAttributes ("", ParamText::highPass, ParamParse::highPass)),
                        makeFloat (ParamIds::lpfSc, "Sidechain LPF", Range (0.0f, 191.0f, 1.0f), 191.0f,
                                   floatAttributes ("", ParamText::lowPass, ParamParse::lowPass)));

    auto character = makeGroup ("character", "Character");
    // Detail runs from 0 to 12 but is shown as a percentage. That 12 is also built into both
    // detailPercent functions here, while the display rounding reads it from the range.
    character->addChild (makeFloat (ParamIds::depth, "Depth", Range (-24.0f, 24.0f), 0.0f, decibels),
                         makeFloat (ParamIds::detail, "Detail", Range (0.0f, 12.0f), 0.0f,
                                    floatAttributes ("%", ParamText::detailPercent, ParamParse::detailPercent)),
                         makeFloat (ParamIds::drive, "Drive", Range (0.0f, 1.0f), 0.0f, percent),
                         makeBool (ParamIds::trafo1, "Input Transformer", true, onOff),
                         makeBool (ParamIds::trafo2, "Output Transformer", true, onOff));

    juce::AudioProcessorValueTreeState::ParameterLayout layout;
    // The layout takes ownership of the groups, so the four pointers are empty afterwards.
    layout.add (std::move (general), std::move (compression), std::move (advanced), std::move (character));
    return layout;
}
