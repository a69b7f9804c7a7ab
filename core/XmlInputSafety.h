#pragma once

#include <cstddef>

// Checks, without parsing, what JUCE's XML parser cannot survive in text that
// comes from outside (host states, preset files): so many elements that
// nesting them could exhaust the stack, and a processing instruction after the
// root element has begun (followed by text, it makes the parser loop for
// ever). Our documents hold a few dozen elements, have only the XML
// declaration before the root, and escape every '<' in text and attributes.
inline constexpr int maxXmlInputElements = 256;

inline bool isSafeForJuceXmlParser (const char* p, const char* end) noexcept
{
    int elements = 0;

    for (; p < end && *p != 0; ++p)
    {
        if (*p != '<' || p + 1 >= end)
            continue;

        const auto next = p[1];

        if (next == '/')
            continue;

        if (next == '?')
        {
            if (elements > 0)
                return false;

            continue;
        }

        if (++elements > maxXmlInputElements)
            return false;
    }

    return true;
}
