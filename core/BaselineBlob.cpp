/*
 * Converts a slot's parameter values to a binary blob and back. The writers fill an array in
 * slotParameterIdList order and hand it to one serialiser, so equal values give equal bytes. The
 * readers go through the blob with a bounds-checked cursor, header first, and find each value's
 * place by its name, so the order of the records does not matter to them. Both store into the
 * caller's array as they go, so after a false result it may already be partly changed.
 */
#include "core/BaselineBlob.h"
#include "core/Utf8Validation.h"

#include <cmath>
#include <cstring>

namespace
{
// Reads little-endian fields from a block without ever reading past its end.
class BlobReader
{
public:
    // Keeps a bare pointer into the block, so the block must outlive the reader and stay
    // unchanged.
    explicit BlobReader (const juce::MemoryBlock& b) : data (static_cast<const juce::uint8*> (b.getData())), size (b.getSize()) {}

    // No read moves position past size, so this unsigned subtraction cannot wrap.
    size_t remaining() const noexcept { return size - position; }
    size_t getPosition() const noexcept { return position; }

    // A short read gives 0 and reports false.
    bool readUint16 (juce::uint16& out) noexcept
    {
        out = 0;

        if (remaining() < 2)
        {
            // Jumping to the end makes the reads that follow come up short too, instead of picking
            // up a stray byte.
            position = size;
            return false;
        }

        out = juce::ByteOrder::littleEndianShort (data + position);
        position += 2;
        return true;
    }

    // A short read gives 0 with no error flag. readRecord therefore checks remaining() beforehand,
    // and a magic of 0 is turned down by both callers of readHeader.
    juce::uint32 readUint32() noexcept
    {
        if (remaining() < 4)
        {
            position = size;
            return 0;
        }

        const auto v = juce::ByteOrder::littleEndianInt (data + position);
        position += 4;
        return v;
    }

    float readFloat() noexcept
    {
        const auto bits = readUint32();
        float f;
        // Copies the bit pattern; a cast between the pointer types would break the aliasing rules.
        std::memcpy (&f, &bits, sizeof (f));
        return f;
    }

    // Bytes that are not valid UTF-8 give an empty name, which matches no
    // parameter: JUCE's strings must not be built from broken sequences.
    juce::String readUtf8 (size_t numBytes)
    {
        numBytes = juce::jmin (numBytes, remaining());
        const auto* text = reinterpret_cast<const char*> (data + position);
        // Advances before the validity check, so a name with broken bytes still leaves the reader
        // at the value. The record is then skipped as unknown and the next one is read correctly.
        position += numBytes;

        if (! isWellFormedUtf8 (text, numBytes))
            return {};

        return juce::String::fromUTF8 (text, (int) numBytes);
    }

private:
    const juce::uint8* data;
    size_t size;
    size_t position = 0;
};

struct Header
{
    juce::uint32 magic = 0;
    juce::uint16 count = 0;
};

Header readHeader (BlobReader& reader)
{
    Header h;
    h.magic = reader.readUint32();
    juce::uint16 ignoredVersion = 0;
    // The version is read only to step over it to the count; neither reader acts on it.
    reader.readUint16 (ignoredVersion);
    reader.readUint16 (h.count);
    return h;
}

struct Record
{
    juce::String name;
    float value = 0.0f;
};

// False on a malformed record (bad name length, not enough bytes, non-finite value).
bool readRecord (BlobReader& reader, Record& record)
{
    juce::uint16 nameLength = 0;

    if (! reader.readUint16 (nameLength) || nameLength == 0 || nameLength > BaselineBlob::maxNameLength)
        return false;

    // The 4 is the float after the name: a name of 3 bytes needs 7 more in the blob. With this
    // check neither read below can come up short.
    if (reader.remaining() < (size_t) nameLength + 4)
        return false;

    record.name = reader.readUtf8 (nameLength);
    record.value = reader.readFloat();
    // Rejects NaN and infinity here, so clampUnit only ever sees finite values from a blob.
    return std::isfinite (record.value);
}

float clampUnit (float v) noexcept { return juce::jlimit (0.0f, 1.0f, v); }

// Older states stored the side-chain filters as switches (1 on, 0 off).
float migratedFilterValue (int index, float value) noexcept
{
    // On becomes 61/241, about 0.253, and off becomes 0, the bottom of the range.
    if (std::strcmp (slotParameterIdList[(size_t) index], "HPF_SC") == 0)
        return value > 0.5f ? 61.0f / 241.0f : 0.0f;

    // The ends are reversed for this filter: off is 1, the top of the range, and on is 1/191,
    // about 0.005.
    if (std::strcmp (slotParameterIdList[(size_t) index], "LPF_SC") == 0)
        return value > 0.5f ? 1.0f / 191.0f : 1.0f;

    return value;
}

juce::MemoryBlock writeRecords (const BaselineValues& values)
{
    juce::MemoryBlock block;

    {
        // The stream needs its own scope: its destructor trims the block to the bytes written,
        // which must happen before the block is returned. False makes it start at the beginning
        // instead of appending.
        juce::MemoryOutputStream out (block, false);
        out.writeInt (BaselineBlob::magic);
        out.writeShort (BaselineBlob::version);
        out.writeShort ((short) numSlotParameters);

        for (size_t i = 0; i < values.size(); ++i)
        {
            // The IDs are ASCII literals, so their bytes are already UTF-8.
            const char* id = slotParameterIdList[i];
            const auto numBytes = std::strlen (id);
            // readRecord accepts lengths from 1 to maxNameLength only, so an ID outside that range
            // could be written but not read back.
            out.writeShort ((short) numBytes);
            out.write (id, numBytes);
            out.writeFloat (values[i]);
        }
    }

    return block;
}
} // namespace

int findSlotParameterIndex (const juce::String& parameterId) noexcept
{
    for (size_t i = 0; i < slotParameterIdList.size(); ++i)
        if (parameterId == slotParameterIdList[i])
            return (int) i;

    return -1;
}

juce::MemoryBlock writeSlotSnapshot (const juce::AudioProcessorValueTreeState& state)
{
    BaselineValues values {};

    for (size_t i = 0; i < values.size(); ++i)
        if (auto* p = state.getParameter (slotParameterIdList[i]))
            values[i] = p->getValue();

    return writeRecords (values);
}

juce::MemoryBlock writeBaselineValues (const float* values, size_t numValues)
{
    BaselineValues clamped {};

    // Stops at the shorter of the two, so surplus input values are ignored.
    for (size_t i = 0; i < clamped.size() && i < numValues; ++i)
        clamped[i] = clampUnit (values[i]);

    return writeRecords (clamped);
}

juce::MemoryBlock writeBaselineValues (const std::vector<float>& values)
{
    return writeBaselineValues (values.data(), values.size());
}

juce::MemoryBlock writeBaselineValues (const BaselineValues& values)
{
    return writeBaselineValues (values.data(), values.size());
}

bool readBaselineRecords (const juce::MemoryBlock& blob, BaselineValues& values)
{
    if (blob.getSize() < 12)
        return false;

    BlobReader reader (blob);
    const auto header = readHeader (reader);

    if (header.magic != (juce::uint32) BaselineBlob::magic || header.count == 0)
        return false;

    // Does not look past the last record, so trailing bytes are accepted. If a name occurs twice,
    // the later value wins.
    for (int r = 0; r < header.count; ++r)
    {
        Record record;

        if (! readRecord (reader, record))
            return false;

        const auto index = findSlotParameterIndex (record.name);

        if (index >= 0)
            values[(size_t) index] = clampUnit (record.value);
    }

    return true;
}

bool readBaselineWithMigration (const juce::MemoryBlock& blob, bool migrate, BaselineValues& values)
{
    if (blob.getSize() < BaselineBlob::headerSize)
        return false;

    BlobReader reader (blob);
    const auto header = readHeader (reader);

    // The last test bounds the count by what the blob could hold at all. For 227 bytes that is
    // (227 - 8) / 7 = 31, so a count of 32 is refused before any record is read.
    if (header.magic != (juce::uint32) BaselineBlob::magic || header.count == 0
        || header.count > (blob.getSize() - BaselineBlob::headerSize) / BaselineBlob::smallestRecordSize)
        return false;

    // Tells a value stored from this blob from a default the caller put there, so that a first
    // record is not taken for a conflicting duplicate.
    std::array<bool, numSlotParameters> seen {};
    bool anyKnown = false;

    for (int r = 0; r < header.count; ++r)
    {
        Record record;

        if (reader.remaining() < 2 || ! readRecord (reader, record))
            return false;

        const auto index = findSlotParameterIndex (record.name);

        if (index < 0)
            continue;

        auto value = clampUnit (record.value);

        // Converted before the duplicate check, which compares with an already converted value.
        // Two HPF_SC records of 0.8 and 1.0 both become 61/241 and so count as equal.
        if (migrate)
            value = migratedFilterValue (index, value);

        // Equal duplicates are harmless; conflicting ones mean a corrupt blob.
        if (seen[(size_t) index] && ! (values[(size_t) index] == value))
            return false;

        seen[(size_t) index] = true;
        values[(size_t) index] = value;
        anyKnown = true;
    }

    // A blob with only unknown names is refused, and so is one with bytes left after the last
    // record.
    return anyKnown && reader.getPosition() == blob.getSize();
}
