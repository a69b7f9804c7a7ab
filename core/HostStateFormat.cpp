#include "core/HostStateFormat.h"
#include "core/Utf8Validation.h"

namespace
{
// Our states hold a few dozen elements; JUCE's parser recurses at most once
// per element, so this bounds its stack use whatever the nesting.
constexpr int maxStateXmlElements = 256;

// Checks, without parsing, what JUCE's XML parser cannot survive: so many
// elements that nesting them could exhaust the stack, and a processing
// instruction after the root element has begun (followed by text, it makes
// the parser loop for ever). Our states have only the XML declaration, before
// the root, and escape every '<' in their text and attributes.
bool isSafeForJuceXmlParser (const char* p, const char* end)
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

        if (++elements > maxStateXmlElements)
            return false;
    }

    return true;
}

bool isDecimalDigit (juce::juce_wchar c) { return c >= '0' && c <= '9'; }
} // namespace

std::unique_ptr<juce::XmlElement> getStateXmlFromBinary (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 8)
        return {};

    // The wrapper's layout: magic, text length, then the UTF-8 text.
    const auto declaredLength = (int) juce::ByteOrder::littleEndianInt (juce::addBytesToPointer (data, 4));

    if (declaredLength > 0)
    {
        const auto* text = static_cast<const char*> (data) + 8;
        const auto length = juce::jmin (sizeInBytes - 8, declaredLength);

        // Our states are always valid UTF-8; JUCE's strings and XML parser
        // must never see a broken sequence, which they can read past.
        if (! isWellFormedUtf8 (text, (size_t) length) || ! isSafeForJuceXmlParser (text, text + length))
            return {};
    }

    return juce::AudioProcessor::getXmlFromBinary (data, sizeInBytes);
}

bool decodeBase64Block (const juce::String& untrimmed, juce::MemoryBlock& out)
{
    const auto text = untrimmed.trim();
    const auto dot = text.indexOfChar ('.');

    if (dot <= 0 || dot > 10)
        return false;

    juce::uint64 count = 0;

    for (int i = 0; i < dot; ++i)
    {
        const auto c = text[i];

        if (! isDecimalDigit (c))
            return false;

        count = count * 10 + (juce::uint64) (c - '0');
    }

    // Each character carries 6 bits.
    const auto numChars = (juce::uint64) (text.length() - dot - 1);

    if (count > numChars * 6 / 8)
        return false;

    juce::MemoryBlock decoded;

    if (! decoded.fromBase64Encoding (text))
        return false;

    out = std::move (decoded);
    return true;
}

juce::uint32 parseSavedDirtyMask (const juce::String& text)
{
    constexpr juce::uint32 slotBits = (1u << 17) - 1;
    auto p = text.getCharPointer();

    while (p.isWhitespace())
        ++p;

    bool negative = false;

    if (*p == '+' || *p == '-')
        negative = p.getAndAdvance() == '-';

    juce::uint64 value = 0;
    bool overflow = false;

    for (; isDecimalDigit (*p); ++p)
    {
        value = value * 10 + (juce::uint64) (*p - '0');

        if (value > 0xffffffffu)
        {
            overflow = true;
            value = 0xffffffffu;
        }
    }

    if (value == 0)
        return 0;

    if (negative || overflow)
        return 1;

    const auto mask = (juce::uint32) value & slotBits;
    return mask != 0 ? mask : 1u;
}
