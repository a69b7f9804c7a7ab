#include "presets/PresetNames.h"

#include "presets/PresetKeys.h"

#include <string>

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

// A file whose name starts with '.' is hidden, and the preset list skips
// hidden files: the preset would be saved but never shown.
juce::String withoutLeadingDotsAndSpaces (juce::String s)
{
    while (s.isNotEmpty() && (s[0] == ' ' || s[0] == '.'))
        s = s.substring (1);

    return s;
}

// "Bass.orv.orv" would be written as "Bass.orv" but listed as "Bass", so no
// extension may stay at the end of a name.
juce::String withoutPresetExtensions (juce::String s)
{
    const auto extensionLength = (int) std::char_traits<char>::length (presetFileExtension);

    while (s.endsWithIgnoreCase (presetFileExtension))
        s = s.dropLastCharacters (extensionLength).trim();

    return s;
}

// Takes dots, spaces and extensions off both ends until none is left: taking
// one off may uncover another.
juce::String withCleanEnds (juce::String s)
{
    for (;;)
    {
        auto cleaned = withoutLeadingDotsAndSpaces (withoutTrailingDotsAndSpaces (withoutPresetExtensions (s)));

        if (cleaned == s)
            return s;

        s = cleaned;
    }
}

juce::String cappedInLength (const juce::String& s)
{
    return withUtf8LengthAtMost (s.substring (0, maxUserPresetNameLength), maxUserPresetNameBytes);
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
    auto s = withSingleSpaces (withForbiddenCharactersAsSpaces (name.trim()).trim()).trim();
    s = withCleanEnds (s);

    if (isUnusable (s))
        return reject (error);

    if (const auto capped = cappedInLength (s); capped != s)
    {
        s = withCleanEnds (capped);

        if (isUnusable (s))
            return reject (error);
    }

    // The save refuses a ".." anywhere in a preset's path; refusing it here
    // already keeps the dialog from asking about a name it cannot save.
    if (isReservedDeviceName (s) || s.contains (".."))
        return reject (error);

    return s;
}
