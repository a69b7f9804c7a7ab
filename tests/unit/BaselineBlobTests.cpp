/*
 * Tests the binary block that holds the seventeen slot values: a header of magic, version and
 * count, then records of name length, name bytes and a float. One test pins the writer's bytes,
 * and most others feed hand-built blocks, many of them broken, to two readers. readBaselineRecords
 * takes what it can and clamps, while readBaselineWithMigration refuses conflicting or leftover
 * data, keeps the caller's values for ids that are missing and can convert old filter switches.
 */
#include "core/BaselineBlob.h"
#include "core/VarkoAudioProcessor.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace
{
struct Rec
{
    std::string name;
    float value;
};

// count and version go into the header as given, so a test can promise more records than it
// writes; -1 stands for the true number.
juce::MemoryBlock makeBlob (const std::vector<Rec>& records, int count = -1, short version = 1)
{
    juce::MemoryBlock block;
    juce::MemoryOutputStream out (block, false);
    out.writeInt (BaselineBlob::magic);
    out.writeShort (version);
    out.writeShort ((short) (count < 0 ? (int) records.size() : count));

    for (const auto& r : records)
    {
        out.writeShort ((short) r.name.size());
        out.write (r.name.data(), r.name.size());
        out.writeFloat (r.value);
    }

    // The stream lets the block grow ahead of the data; flush cuts it to the bytes written, and
    // without it the returned block could carry extra bytes at the end.
    out.flush();
    return block;
}

juce::uint32 bitsOf (float f)
{
    juce::uint32 u;
    std::memcpy (&u, &f, 4);
    return u;
}

TEST (BaselineBlobFormat, WritesSeventeenLittleEndianRecordsBehindTheMagic)
{
    VarkoAudioProcessor processor;
    const auto blob = writeSlotSnapshot (processor.parameters);

    // 8 header bytes, 17 * (2 + 4) = 102 for lengths and values, and 117 for the names.
    ASSERT_EQ (blob.getSize(), 227u);
    const auto* b = static_cast<const juce::uint8*> (blob.getData());
    // Low byte first: the magic 0x4F524231, version 1 and a count of 0x11 = 17.
    const juce::uint8 header[] { 0x31, 0x42, 0x52, 0x4F, 0x01, 0x00, 0x11, 0x00 };
    EXPECT_EQ (std::memcmp (b, header, 8), 0);

    // First record: "InGain" with its normalised default (0 dB on -10..60).
    EXPECT_EQ (b[8], 6);
    EXPECT_EQ (b[9], 0);
    EXPECT_EQ (std::memcmp (b + 10, "InGain", 6), 0);
    float inGain;
    std::memcpy (&inGain, b + 16, 4);
    EXPECT_FLOAT_EQ (inGain, processor.parameters.getParameter ("InGain")->getValue());

    // Records follow slotParameterIdList order; the last is "TRAFO2" = 1.
    EXPECT_EQ (std::memcmp (b + 227 - 4 - 6, "TRAFO2", 6), 0);
    float trafo2;
    std::memcpy (&trafo2, b + 223, 4);
    EXPECT_FLOAT_EQ (trafo2, 1.0f);
}

TEST (BaselineBlobFormat, ArrayWriterClampsAndFillsShortArrays)
{
    BaselineValues values {};
    ASSERT_TRUE (readBaselineRecords (writeBaselineValues (std::vector<float> { 1.5f, -0.2f, 0.25f }), values));
    EXPECT_EQ (values[0], 1.0f);
    EXPECT_EQ (values[1], 0.0f);
    EXPECT_EQ (values[2], 0.25f);

    for (size_t i = 3; i < values.size(); ++i)
        EXPECT_EQ (values[i], 0.0f);
}

// The two readers side by side: the lenient one behind the reference values,
// and the strict one for saved host states.
struct ReaderCase
{
    const char* name;
    juce::MemoryBlock blob;
    bool lenientAccepts;
    bool strictAccepts;
};

void PrintTo (const ReaderCase& c, std::ostream* os) { *os << c.name; }

class BaselineReaders : public testing::TestWithParam<ReaderCase> {};

TEST_P (BaselineReaders, AgreeWithTheFormatRules)
{
    BaselineValues lenient {};
    EXPECT_EQ (readBaselineRecords (GetParam().blob, lenient), GetParam().lenientAccepts);

    BaselineValues strict {};
    strict.fill (0.75f);
    EXPECT_EQ (readBaselineWithMigration (GetParam().blob, false, strict), GetParam().strictAccepts);
}

juce::MemoryBlock withExtraByte (juce::MemoryBlock b)
{
    b.append ("\0", 1);
    return b;
}

juce::MemoryBlock withWrongMagic()
{
    auto b = makeBlob ({ { "Mix", 0.5f } });
    static_cast<char*> (b.getData())[0] = 'X';
    return b;
}

// Both readers accept another version, skip unknown names and refuse a name length of 0 or above
// 63, a value that isn't finite and a count the data can't fill. The strict one also refuses a
// byte left over after the last record, two different values for one id, and a blob without any
// known id, which is why "name63Unknown" fails there but passes with "Mix" added.
INSTANTIATE_TEST_SUITE_P (Blobs, BaselineReaders, testing::Values (
    ReaderCase { "empty", {}, false, false },
    ReaderCase { "headerOnly", makeBlob ({}, 0), false, false },
    ReaderCase { "version7", makeBlob ({ { "Mix", 0.5f } }, -1, 7), true, true },
    ReaderCase { "wrongMagic", withWrongMagic(), false, false },
    ReaderCase { "zeroCount", withExtraByte (withExtraByte (withExtraByte (withExtraByte (makeBlob ({}, 0))))), false, false },
    ReaderCase { "name64", makeBlob ({ { std::string (64, 'a'), 0.5f } }), false, false },
    ReaderCase { "name63Unknown", makeBlob ({ { std::string (63, 'a'), 0.5f } }), true, false },
    ReaderCase { "name63AndMix", makeBlob ({ { std::string (63, 'a'), 0.5f }, { "Mix", 0.5f } }), true, true },
    ReaderCase { "emptyName", makeBlob ({ { "", 0.5f } }), false, false },
    ReaderCase { "nanValue", makeBlob ({ { "Mix", std::nanf ("") } }), false, false },
    ReaderCase { "infValue", makeBlob ({ { "Mix", INFINITY } }), false, false },
    ReaderCase { "trailingByte", withExtraByte (makeBlob ({ { "Mix", 0.5f } })), true, false },
    ReaderCase { "countBeyondData", makeBlob ({ { "Mix", 0.5f } }, 3), false, false },
    ReaderCase { "hugeCount", makeBlob ({ { "Mix", 0.5f } }, 0xffff), false, false },
    ReaderCase { "equalDuplicates", makeBlob ({ { "Mix", 0.5f }, { "Mix", 0.5f } }), true, true },
    ReaderCase { "conflictingDuplicates", makeBlob ({ { "Mix", 0.5f }, { "Mix", 0.6f } }), true, false },
    ReaderCase { "brokenUtf8Name", makeBlob ({ { "\xf0\xb2\x2e", 0.5f }, { "Mix", 0.5f } }), true, true },
    ReaderCase { "onlyUnknownIds", makeBlob ({ { "Clipper", 0.5f }, { "Bypass", 1.0f } }), true, false }));

TEST (BaselineReaders, PartialBlobsGiveZeroOrTheCallersDefaults)
{
    const auto blob = makeBlob ({ { "Mix", 0.4f }, { "Drive", 0.3f } });

    BaselineValues lenient {};
    ASSERT_TRUE (readBaselineRecords (blob, lenient));
    BaselineValues strict {};
    // The 0.75 marks what the strict reader leaves alone; the lenient result has 0 in those
    // places.
    strict.fill (0.75f);
    ASSERT_TRUE (readBaselineWithMigration (blob, false, strict));

    for (size_t i = 0; i < lenient.size(); ++i)
    {
        const bool given = i == 5 || i == 9; // Drive, Mix
        EXPECT_EQ (lenient[i], given ? (i == 5 ? 0.3f : 0.4f) : 0.0f) << slotParameterIdList[i];
        EXPECT_EQ (strict[i], given ? (i == 5 ? 0.3f : 0.4f) : 0.75f) << slotParameterIdList[i];
    }
}

TEST (BaselineReaders, LenientReaderKeepsTheLastDuplicateAndClamps)
{
    BaselineValues values {};
    ASSERT_TRUE (readBaselineRecords (makeBlob ({ { "Mix", 0.5f }, { "Mix", 0.6f }, { "Drive", 1.5f }, { "Depth", -0.2f } }), values));
    EXPECT_EQ (values[9], 0.6f);
    EXPECT_EQ (values[5], 1.0f);
    EXPECT_EQ (values[7], 0.0f);
}

TEST (BaselineReaders, LenientReaderKeepsValuesBeforeAMalformedRecord)
{
    BaselineValues values {};
    // A false result doesn't mean untouched values: the records before the bad one are already
    // stored.
    EXPECT_FALSE (readBaselineRecords (makeBlob ({ { "Mix", 0.5f }, { "Drive", std::nanf ("") } }), values));
    EXPECT_EQ (values[9], 0.5f);
    EXPECT_EQ (values[5], 0.0f);
}

TEST (BaselineReaders, MigrationTurnsOldFilterSwitchesIntoIndices)
{
    BaselineValues values {};
    ASSERT_TRUE (readBaselineWithMigration (makeBlob ({ { "HPF_SC", 1.0f }, { "LPF_SC", 0.0f } }), true, values));
    // A switch that was on becomes a fixed position, here about 0.2531, compared bit by bit so
    // that no rounding slips in. Off becomes 0 for HPF_SC but 1 for LPF_SC.
    EXPECT_EQ (bitsOf (values[13]), 0x3E8197E7u);
    EXPECT_EQ (values[14], 1.0f);

    ASSERT_TRUE (readBaselineWithMigration (makeBlob ({ { "HPF_SC", 0.3f }, { "LPF_SC", 1.0f } }), true, values));
    // 0.3 counts as off; LPF_SC when on becomes about 0.0052.
    EXPECT_EQ (values[13], 0.0f);
    EXPECT_EQ (bitsOf (values[14]), 0x3BAB8F6Au);

    // Without the flag, 1 is taken as a value in the new form and stays 1.
    ASSERT_TRUE (readBaselineWithMigration (makeBlob ({ { "HPF_SC", 1.0f } }), false, values));
    EXPECT_EQ (values[13], 1.0f);
}
} // namespace
