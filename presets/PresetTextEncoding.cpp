/*
 * Recognises a byte-order mark at the start of a preset's bytes and rewrites the text as UTF-8
 * without it. UTF-16 is read unit by unit, surrogate pairs are joined into one code point, and
 * each code point is encoded again. The result is built in a separate block that replaces the
 * input only after the whole text has decoded.
 */
#include "presets/PresetTextEncoding.h"

namespace
{
bool startsWith (const juce::MemoryBlock& bytes, std::initializer_list<juce::uint8> mark)
{
    // A block shorter than the mark must not be compared, as that would read past its end.
    if (bytes.getSize() < mark.size())
        return false;

    const auto* data = static_cast<const juce::uint8*> (bytes.getData());
    return std::equal (mark.begin(), mark.end(), data);
}

// Writes one code point as one to four bytes, the lead byte first and six bits in each following
// byte. For example 0xe9 becomes 0xc3 0xa9.
void appendUtf8 (juce::MemoryOutputStream& out, juce::uint32 c)
{
    if (c < 0x80)
    {
        out.writeByte ((char) c);
    }
    else if (c < 0x800)
    {
        out.writeByte ((char) (0xc0 | (c >> 6)));
        out.writeByte ((char) (0x80 | (c & 0x3f)));
    }
    else if (c < 0x10000)
    {
        out.writeByte ((char) (0xe0 | (c >> 12)));
        out.writeByte ((char) (0x80 | ((c >> 6) & 0x3f)));
        out.writeByte ((char) (0x80 | (c & 0x3f)));
    }
    else
    {
        out.writeByte ((char) (0xf0 | (c >> 18)));
        out.writeByte ((char) (0x80 | ((c >> 12) & 0x3f)));
        out.writeByte ((char) (0x80 | ((c >> 6) & 0x3f)));
        out.writeByte ((char) (0x80 | (c & 0x3f)));
    }
}

bool isHighSurrogate (juce::uint32 unit) { return unit >= 0xd800 && unit <= 0xdbff; }
bool isLowSurrogate (juce::uint32 unit) { return unit >= 0xdc00 && unit <= 0xdfff; }

bool decodeUtf16 (const juce::MemoryBlock& bytes, bool bigEndian, juce::MemoryBlock& utf8)
{
    const auto* data = static_cast<const juce::uint8*> (bytes.getData());
    const auto size = bytes.getSize();

    // With an even size, unitAt can read its second byte at each step of the loop.
    if (size % 2 != 0)
        return false;

    auto unitAt = [&] (size_t i) -> juce::uint32
    {
        return bigEndian ? (juce::uint32) ((data[i] << 8) | data[i + 1]) : (juce::uint32) ((data[i + 1] << 8) | data[i]);
    };

    juce::MemoryOutputStream out (utf8, false);

    for (size_t i = 2; i < size; i += 2) // past the mark
    {
        auto c = unitAt (i);

        if (isLowSurrogate (c))
            return false;

        if (isHighSurrogate (c))
        {
            // The pair's last byte is at i + 3, so this bound is tested before the second unit is
            // read.
            if (i + 3 >= size || ! isLowSurrogate (unitAt (i + 2)))
                return false;

            // For example 0xd83d followed by 0xde00 gives 0x10000 + 0xf400 + 0x200 = 0x1f600.
            c = 0x10000 + ((c - 0xd800) << 10) + (unitAt (i + 2) - 0xdc00);
            i += 2;
        }

        appendUtf8 (out, c);
    }

    // The stream may have reserved more than it wrote; flushing trims the block to the real
    // length.
    out.flush();
    return true;
}
} // namespace

bool convertPresetTextToUtf8 (juce::MemoryBlock& bytes)
{
    if (startsWith (bytes, { 0xef, 0xbb, 0xbf }))
    {
        bytes.removeSection (0, 3);
        return true;
    }

    const bool littleEndian = startsWith (bytes, { 0xff, 0xfe });

    if (! littleEndian && ! startsWith (bytes, { 0xfe, 0xff }))
        return true;

    juce::MemoryBlock utf8;

    if (! decodeUtf16 (bytes, ! littleEndian, utf8))
        return false;

    bytes = std::move (utf8);
    return true;
}
