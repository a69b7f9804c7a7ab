#include "presets/FileNameLimits.h"

namespace
{
int utf8LengthOf (juce::juce_wchar c) noexcept
{
    return c < 0x80 ? 1 : c < 0x800 ? 2 : c < 0x10000 ? 3 : 4;
}
} // namespace

juce::String withUtf8LengthAtMost (const juce::String& text, int maxBytes)
{
    if ((int) text.getNumBytesAsUTF8() <= maxBytes)
        return text;

    int bytes = 0;
    int characters = 0;

    for (auto c : text)
    {
        bytes += utf8LengthOf (c);

        if (bytes > maxBytes)
            break;

        ++characters;
    }

    return text.substring (0, characters);
}
