/*
 * Tests whether a baseline blob holds at least one parameter value, without extracting it. A blob
 * with the expected magic and version is judged on its first record alone. Any other is handed to
 * JUCE's binary XML reader and the resulting tree is searched recursively.
 */
#include "editor/BaselineBlobCheck.h"

#include "core/BaselineBlob.h"

namespace
{
// Reads the count before checking any size, so the caller must already have made sure that
// headerSize bytes are there.
bool firstOrbRecordIsComplete (const juce::MemoryBlock& blob)
{
    const auto* bytes = static_cast<const juce::uint8*> (blob.getData());
    const auto size = blob.getSize();

    const auto count = (int) juce::ByteOrder::littleEndianShort (bytes + 6);
    if (count < 1 || size < BaselineBlob::headerSize + 2)
        return false;

    // A two-byte length, the name and four more bytes must fit: a 5-byte name needs headerSize +
    // 11 bytes.
    const auto nameLength = (size_t) juce::ByteOrder::littleEndianShort (bytes + BaselineBlob::headerSize);
    return nameLength >= 1 && size >= BaselineBlob::headerSize + 2 + nameLength + 4;
}

bool containsParamWithId (const juce::XmlElement& element)
{
    if (element.hasTagName ("PARAM") && element.hasAttribute ("id"))
        return true;

    for (auto* child : element.getChildIterator())
        if (containsParamWithId (*child))
            return true;

    return false;
}
} // namespace

bool baselineBlobYieldsValue (const juce::MemoryBlock& blob)
{
    if (blob.getSize() < BaselineBlob::headerSize)
        return false;

    const auto* bytes = static_cast<const juce::uint8*> (blob.getData());
    const auto magic = (juce::int32) juce::ByteOrder::littleEndianInt (bytes);
    const auto version = (juce::int16) juce::ByteOrder::littleEndianShort (bytes + 4);

    if (magic == BaselineBlob::magic && version == BaselineBlob::version)
        return firstOrbRecordIsComplete (blob);

    if (auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize()))
        return containsParamWithId (*xml);

    return false;
}
