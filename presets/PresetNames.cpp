/*
 * Cleans a typed preset name step by step until it can serve as a file name. Outer spaces and one
 * trailing preset extension go first, then forbidden characters become spaces and runs of spaces
 * shrink to one, so "Kick/Snare.orv" gives "Kick Snare". The length cut follows, and the
 * device-name test comes last because it must judge the final text. A rejected name comes back
 * empty with the error text set.
 */
#include "presets/PresetNames.h"

namespace
{
const juce::String invalidNameMessage ("Preset name is invalid.");

bool isForbiddenInName (juce::juce_wchar c) noexcept
{
    return c < 32 || juce::String ("\"*/:<>?\\|").containsChar (c);
}

juce::String withForbiddenCharactersAsSpaces (const juce::String& s)
{
    juce::String result;

    for (auto c : s)
        result += isForbiddenInName (c) ? (juce::juce_wchar) ' ' : c;

    return result;
}

juce::String withSingleSpaces (juce::String s)
{
    // One pass only halves a run: four spaces become two, then one.
    while (s.contains ("  "))
        s = s.replace ("  ", " ");

    return s;
}

juce::String withoutTrailingDotsAndSpaces (juce::String s)
{
    while (s.isNotEmpty() && (s.getLastCharacter() == ' ' || s.getLastCharacter() == '.'))
        s = s.dropLastCharacters (1);

    return s.trim();
}

bool isUnusable (const juce::String& s)
{
    return s.isEmpty() || s == "." || s == "..";
}

bool isReservedDeviceName (const juce::String& s)
{
    auto base = s.toUpperCase();

    // Windows reserves these names with an extension too, so "con.txt" is tested as "CON".
    if (const auto dot = base.indexOfChar ('.'); dot >= 0)
        base = base.substring (0, dot);

    if (base == "CON" || base == "PRN" || base == "AUX" || base == "NUL")
        return true;

    // COM1 to COM9 and LPT1 to LPT9 match; "COM0" and "COM10" do not.
    return base.length() == 4 && (base.startsWith ("COM") || base.startsWith ("LPT")) && base[3] >= '1'
        && base[3] <= '9';
}

juce::String reject (juce::String& error)
{
    error = invalidNameMessage;
    return {};
}
} // namespace

juce::String sanitisePresetName (const juce::String& name, juce::String& error)
{
    error.clear();
    auto s = name.trim();

    if (s.endsWithIgnoreCase (".orv"))
        s = s.dropLastCharacters (4).trim();

    s = withSingleSpaces (withForbiddenCharactersAsSpaces (s).trim()).trim();
    s = withoutTrailingDotsAndSpaces (s).trim();

    if (isUnusable (s))
        return reject (error);

    if (s.length() > maxUserPresetNameLength)
    {
        // The cut can leave a new dot or space at the end, so the ending is cleaned again.
        s = withoutTrailingDotsAndSpaces (s.substring (0, maxUserPresetNameLength).trimEnd()).trim();

        if (isUnusable (s))
            return reject (error);
    }

    if (isReservedDeviceName (s))
        return reject (error);

    return s;
}
