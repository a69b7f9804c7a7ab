#include "presets/FileNameLimits.h"

juce::String withUtf8LengthAtMost (const juce::String& text, int maxBytes)
{
    if ((int) text.getNumBytesAsUTF8() <= maxBytes)
        return text;

    size_t bytes = 0;
    int characters = 0;

    for (auto c : text)
    {
        bytes += juce::CharPointer_UTF8::getBytesRequiredFor (c);

        if (bytes > (size_t) maxBytes)
            break;

        ++characters;
    }

    return text.substring (0, characters);
}
