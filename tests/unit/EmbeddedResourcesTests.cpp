/*
 * Checks the data compiled into BinaryData: eleven presets, six images and four fonts.
 * resourceTable pairs the symbols of a resource with the values expected of it and feeds three
 * parameterised suites, one with the whole table and two with rows filtered by casesOfKind. Those
 * suites cover lookup by name, leading bytes, digests, XML content and PNG headers; knobs, fonts
 * and failed lookups have short case lists of their own. The closing tests hold the table against
 * the BinaryData name lists and check the SHA-256 helper that the preset digests depend on.
 */
#include "support/Sha256.h"

#include <BinaryData.h>
#include <juce_graphics/juce_graphics.h>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

namespace
{
enum class Kind
{
    preset,
    image,
    font
};

struct ResourceCase
{
    const char* identifier;
    const char* fileName;
    // Address of the BinaryData pointer, not its value, so the data pointer is read only when a
    // test dereferences it and not while the table is being initialised.
    const char* const* namedData;
    int namedSize;
    Kind kind;
    int expectedSize;     // fixed by the shipped data; 0 where the artwork decides
    int width, height;    // images only
    const char* sha256;   // presets only

    // GoogleTest finds this friend by argument-dependent lookup and prints the identifier for a
    // failing row; without it the struct would be dumped as raw bytes.
    friend void PrintTo (const ResourceCase& c, std::ostream* os) { *os << c.identifier; }
};

// One argument yields both the text and the symbols: Default_orv becomes "Default_orv",
// &BinaryData::Default_orv and BinaryData::Default_orvSize. A row whose resource is gone therefore
// stops the build instead of failing a test.
#define VARKO_PRESET(id, file, bytes, digest) \
    ResourceCase { #id, file, &BinaryData::id, BinaryData::id##Size, Kind::preset, bytes, 0, 0, digest }
#define VARKO_IMAGE(id, file, w, h) \
    ResourceCase { #id, file, &BinaryData::id, BinaryData::id##Size, Kind::image, 0, w, h, nullptr }
#define VARKO_FONT(id, file, bytes) \
    ResourceCase { #id, file, &BinaryData::id, BinaryData::id##Size, Kind::font, bytes, 0, 0, nullptr }

// The whole table, in its order.
const ResourceCase resourceTable[] = {
    VARKO_PRESET (Default_orv, "Default.orv", 760, "88ca1bbb9444453a393daf4975518717f5a44d6d2f06d239bbf69e920e76eaa5"),
    VARKO_PRESET (Drum_Parallel_orv, "Drum Parallel.orv", 868, "3f647bbf65a515bd00566598566ad4391f7d659271e0202c7b952fb48f52a940"),
    VARKO_PRESET (Large_Kick_orv, "Large Kick.orv", 867, "a965a979e3924133d470e7cc6e1d3c339a27222e66fe1785109015dce68d71d2"),
    VARKO_PRESET (Overhead_Heaven_orv, "Overhead Heaven.orv", 835, "bc4e9adf128dea5712c29ed5b16afa89a27422913d650d657a4d735fcc866227"),
    VARKO_PRESET (Pump_That_Room_orv, "Pump That Room.orv", 836, "c846f8b8f910852153554e0c8ae4169501fb014045b8ef5bfba5387cc9e6399e"),
    VARKO_PRESET (That_Bass_Juice_orv, "That Bass Juice.orv", 833, "5d9ed03b7977c292e18e02d3e1a268f861d2330ac839f144e7d5279d13f89ce6"),
    VARKO_PRESET (Vintage_Bass_Tone_orv, "Vintage Bass Tone.orv", 879, "c9fcae79b77902af6c6ec3f9fc5ad976654a4ae7f57b308e8bddc2f58cd56184"),
    VARKO_PRESET (Vintage_Overheads_orv, "Vintage Overheads.orv", 852, "9328a578f58bfab0704d584de768b45f746d8ca6eafcf62cdb7bcfe19dcc8193"),
    VARKO_PRESET (Vintage_Snare_orv, "Vintage Snare.orv", 866, "0096fc7882ec93151c43353a4be040c619181415cf619deb075b6ca001eb62b7"),
    VARKO_PRESET (Vintage_Vox_orv, "Vintage Vox.orv", 882, "2cceff90c8a0e2d8f5570b52ba9f43bd58fdb7e8a276025d28d65cf07a2299e0"),
    VARKO_PRESET (Vox_Push_orv, "Vox Push.orv", 869, "ccd1f3b283c4d6a4eb71553df39dcb9f6a0434eb694ee1006677f45ad5b4ca4c"),
    VARKO_IMAGE (VARKO_BG_png, "VARKO_BG.png", 1792, 768),
    VARKO_IMAGE (Varko_BG_MOD_png, "Varko_BG_MOD.png", 1792, 768),
    VARKO_IMAGE (VARKO_KNOB_BLACK_png, "VARKO_KNOB_BLACK.png", 128, 128),
    VARKO_IMAGE (VARKO_KNOB_ORANGE_png, "VARKO_KNOB_ORANGE.png", 128, 128),
    VARKO_IMAGE (VARKO_KNOB_RED_png, "VARKO_KNOB_RED.png", 256, 256),
    VARKO_IMAGE (VARKO_SLIDER_png, "VARKO_SLIDER.png", 80, 48),
    VARKO_FONT (JostBlack_ttf, "JostBlack.ttf", 61692),
    VARKO_FONT (MontserratBold_ttf, "MontserratBold.ttf", 335788),
    VARKO_FONT (MontserratLight_ttf, "MontserratLight.ttf", 330888),
    VARKO_FONT (MontserratMedium_ttf, "MontserratMedium.ttf", 330872),
};

#undef VARKO_PRESET
#undef VARKO_IMAGE
#undef VARKO_FONT

// Copies the matching rows in table order. The copies stay usable on their own because their
// pointer members refer to string literals and BinaryData variables, which live as long as the
// program.
std::vector<ResourceCase> casesOfKind (Kind kind)
{
    std::vector<ResourceCase> cases;

    for (const auto& c : resourceTable)
        if (c.kind == kind)
            cases.push_back (c);

    return cases;
}

// The size is tested first so that memcmp cannot read past short data: 3 bytes against a 5-byte
// prefix give false without a comparison.
bool startsWith (const char* data, int size, const void* prefix, int prefixSize)
{
    return size >= prefixSize && std::memcmp (data, prefix, (size_t) prefixSize) == 0;
}

// Needs four readable bytes at p. A width of 1792 is stored as 00 00 07 00 and comes back as 7 <<
// 8.
uint32_t readBigEndian32 (const char* p)
{
    // Plain char may be signed, and a byte of 0x80 or more would then widen to a negative number
    // and set the upper bits of the result.
    const auto* b = reinterpret_cast<const unsigned char*> (p);
    return (uint32_t) b[0] << 24 | (uint32_t) b[1] << 16 | (uint32_t) b[2] << 8 | (uint32_t) b[3];
}

class EmbeddedResource : public testing::TestWithParam<ResourceCase> {};

TEST_P (EmbeddedResource, LookupReturnsTheNamedArrayAndItsSize)
{
    const auto& c = GetParam();
    // Starts at a value no resource can have, so a lookup that leaves the size untouched fails the
    // checks below.
    int size = -1;
    const auto* data = BinaryData::getNamedResource (c.identifier, size);

    ASSERT_NE (data, nullptr);
    // Compares addresses, not text: the lookup has to hand back the very array that the symbol
    // points to.
    EXPECT_EQ (data, *c.namedData);
    EXPECT_EQ (size, c.namedSize);
    EXPECT_GT (size, 0);

    // Image rows carry 0 here and skip the check, so new artwork may change its byte count without
    // an edit to the table.
    if (c.expectedSize > 0)
        EXPECT_EQ (size, c.expectedSize);

    EXPECT_STREQ (BinaryData::getNamedResourceOriginalFilename (c.identifier), c.fileName);
}

TEST_P (EmbeddedResource, StartsWithTheSignatureOfItsFormat)
{
    const auto& c = GetParam();
    const auto* data = *c.namedData;
    static const unsigned char pngSignature[] = { 0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n' };
    // The pattern begins with a zero byte, which is why prefix lengths are passed explicitly and
    // not taken from string functions.
    static const unsigned char trueTypeVersion[] = { 0x00, 0x01, 0x00, 0x00 };

    switch (c.kind)
    {
        case Kind::preset: EXPECT_TRUE (startsWith (data, c.namedSize, "<?xml", 5)); break;
        case Kind::image: EXPECT_TRUE (startsWith (data, c.namedSize, pngSignature, 8)); break;
        case Kind::font: EXPECT_TRUE (startsWith (data, c.namedSize, trueTypeVersion, 4)); break;
    }
}

INSTANTIATE_TEST_SUITE_P (Table, EmbeddedResource, testing::ValuesIn (resourceTable));

class EmbeddedPreset : public testing::TestWithParam<ResourceCase> {};

// Catches an altered byte that leaves the length and the XML structure as they were. The digests
// in the table are lower-case hex, and the helper's output has to match that form.
TEST_P (EmbeddedPreset, HasTheShippedBytes)
{
    const auto& c = GetParam();
    EXPECT_EQ (testing_support::sha256Hex (*c.namedData, (size_t) c.namedSize), c.sha256);
}

TEST_P (EmbeddedPreset, IsAParameterTreeWithAllEighteenParameters)
{
    const auto& c = GetParam();
    // The length is passed along, so the parse does not rely on a terminating zero after the data.
    const auto xml = juce::parseXML (juce::String::fromUTF8 (*c.namedData, c.namedSize));

    ASSERT_NE (xml, nullptr);
    EXPECT_TRUE (xml->hasTagName ("PARAMETERS_V2"));
    // Counts children of any tag; together with the tag check in the loop this means exactly 18
    // PARAM elements and nothing else beside them.
    EXPECT_EQ (xml->getNumChildElements(), 18);

    for (auto* param : xml->getChildIterator())
    {
        EXPECT_TRUE (param->hasTagName ("PARAM"));
        EXPECT_TRUE (param->hasAttribute ("id"));
        EXPECT_TRUE (param->hasAttribute ("value"));
    }
}

INSTANTIATE_TEST_SUITE_P (FactoryPresets, EmbeddedPreset, testing::ValuesIn (casesOfKind (Kind::preset)));

class EmbeddedImage : public testing::TestWithParam<ResourceCase> {};

TEST_P (EmbeddedImage, IsAnEightBitRgbaPngOfItsSize)
{
    const auto& c = GetParam();
    const auto* data = *c.namedData;
    // 33 bytes are the 8-byte signature plus the whole header chunk: 4 for its length, 4 for its
    // type, 13 of data and 4 of checksum. An assertion, because the reads below go up to offset
    // 25.
    ASSERT_GE (c.namedSize, 33);

    // The header chunk: width, height, bit depth 8, colour type 6 (RGBA).
    EXPECT_EQ (std::memcmp (data + 12, "IHDR", 4), 0);
    // The type at offset 12 is followed by the chunk's data at 16: width in 16 to 19, height in 20
    // to 23, then one byte each for depth and colour type.
    EXPECT_EQ (readBigEndian32 (data + 16), (uint32_t) c.width);
    EXPECT_EQ (readBigEndian32 (data + 20), (uint32_t) c.height);
    EXPECT_EQ ((int) (unsigned char) data[24], 8);
    EXPECT_EQ ((int) (unsigned char) data[25], 6);

    // The header says nothing about the pixel data, so the image is also decoded with JUCE and its
    // size and format are checked again on the result.
    const auto image = juce::ImageFileFormat::loadFrom (data, (size_t) c.namedSize);
    ASSERT_TRUE (image.isValid());
    EXPECT_EQ (image.getWidth(), c.width);
    EXPECT_EQ (image.getHeight(), c.height);
    EXPECT_EQ (image.getFormat(), juce::Image::ARGB);
}

INSTANTIATE_TEST_SUITE_P (Images, EmbeddedImage, testing::ValuesIn (casesOfKind (Kind::image)));

struct KnobCase
{
    const char* identifier;
    const char* const* data;
    int size;
    friend void PrintTo (const KnobCase& c, std::ostream* os) { *os << c.identifier; }
};

class KnobImage : public testing::TestWithParam<KnobCase>
{
protected:
    // Takes the angle in radians, clockwise from 12 o'clock, and the radius as a fraction of half
    // the width. The width serves both axes, so the image must be square. For 128 pixels, angle 0
    // and fraction 0.6, half is 64 and the sample falls at (64, 25.6), which truncates to pixel
    // (64, 25).
    static float luminanceAt (const juce::Image& image, float angle, float radiusFraction)
    {
        const auto half = (float) image.getWidth() * 0.5f;
        const auto x = half + std::sin (angle) * half * radiusFraction;
        // Image y grows downwards, so the cosine is subtracted to make angle 0 point up.
        const auto y = half - std::cos (angle) * half * radiusFraction;
        return image.getPixelAt ((int) x, (int) y).getPerceivedBrightness();
    }
};

// The look-and-feel turns the whole image, so the pointer must sit at 12
// o'clock and the square's corners must stay clear.
TEST_P (KnobImage, PointsToTwelveOClockWithClearCorners)
{
    const auto image = juce::ImageFileFormat::loadFrom (*GetParam().data, (size_t) GetParam().size);
    ASSERT_TRUE (image.isValid());

    const auto pi = juce::MathConstants<float>::pi;
    const auto pointer = luminanceAt (image, 0.0f, 0.6f);

    // Samples the other three quarter points and both diagonals next to the top. The absolute
    // difference lets the pointer be lighter or darker than the knob, as long as it stands out by
    // more than 0.2.
    for (auto angle : { 0.5f * pi, pi, 1.5f * pi, 0.25f * pi, 1.75f * pi })
        EXPECT_GT (std::abs (pointer - luminanceAt (image, angle, 0.6f)), 0.2f) << "angle " << angle;

    const auto last = image.getWidth() - 1;
    for (auto [x, y] : { std::pair { 0, 0 }, { last, 0 }, { 0, last }, { last, last } })
        EXPECT_EQ (image.getPixelAt (x, y).getAlpha(), 0);
}

INSTANTIATE_TEST_SUITE_P (Knobs, KnobImage, testing::Values (
    KnobCase { "red", &BinaryData::VARKO_KNOB_RED_png, BinaryData::VARKO_KNOB_RED_pngSize },
    KnobCase { "orange", &BinaryData::VARKO_KNOB_ORANGE_png, BinaryData::VARKO_KNOB_ORANGE_pngSize },
    KnobCase { "black", &BinaryData::VARKO_KNOB_BLACK_png, BinaryData::VARKO_KNOB_BLACK_pngSize }));

struct FontCase
{
    const char* identifier;
    const char* const* data;
    int size;
    const char* family;
    const char* style;
    friend void PrintTo (const FontCase& c, std::ostream* os) { *os << c.identifier; }
};

class EmbeddedFont : public testing::TestWithParam<FontCase> {};

// JUCE names a typeface by its typographic family and style; the legacy family
// names of these faces are "Jost Black", "Montserrat Light" and "Montserrat
// Medium" (with style "Regular"), and "Montserrat" for the bold face.

TEST_P (EmbeddedFont, LoadsAsItsTypeface)
{
    const auto& c = GetParam();
    // The typeface is built straight from the embedded bytes, so the result does not depend on the
    // font being installed on the machine.
    const auto face = juce::Typeface::createSystemTypefaceFor (*c.data, (size_t) c.size);

    // Stops the test here on a null typeface, since the next lines dereference it.
    ASSERT_NE (face, nullptr);
    EXPECT_EQ (face->getName(), juce::String (c.family));
    EXPECT_EQ (face->getStyle(), juce::String (c.style));
}

INSTANTIATE_TEST_SUITE_P (Fonts, EmbeddedFont, testing::Values (
    FontCase { "JostBlack", &BinaryData::JostBlack_ttf, BinaryData::JostBlack_ttfSize, "Jost", "Black" },
    FontCase { "MontserratBold", &BinaryData::MontserratBold_ttf, BinaryData::MontserratBold_ttfSize, "Montserrat", "Bold" },
    FontCase { "MontserratLight", &BinaryData::MontserratLight_ttf, BinaryData::MontserratLight_ttfSize, "Montserrat", "Light" },
    FontCase { "MontserratMedium", &BinaryData::MontserratMedium_ttf, BinaryData::MontserratMedium_ttfSize, "Montserrat", "Medium" }));

struct MissCase
{
    const char* name;
    const char* why;
    // Prints the reason and not the name, because one of the names is a null pointer and must not
    // be streamed.
    friend void PrintTo (const MissCase& c, std::ostream* os) { *os << c.why; }
};

class ResourceLookupMiss : public testing::TestWithParam<MissCase> {};

TEST_P (ResourceLookupMiss, ReturnsNullAndZeroSize)
{
    // Any non-zero start would do; it proves that the lookup itself writes the zero on a miss.
    int size = 12345;
    EXPECT_EQ (BinaryData::getNamedResource (GetParam().name, size), nullptr);
    EXPECT_EQ (size, 0);
}

// Several names are near misses of real identifiers: one character too many, one too few, other
// letter case, or the file name in place of the identifier. A match has to be exact.
INSTANTIATE_TEST_SUITE_P (Names, ResourceLookupMiss, testing::Values (
    MissCase { nullptr, "null" },
    MissCase { "", "empty" },
    MissCase { "Default.orv", "source file name" },
    MissCase { "Drum Parallel.orv", "source file name with space" },
    MissCase { "default_orv", "lower case" },
    MissCase { "DEFAULT_ORV", "upper case" },
    MissCase { "varko_bg_png", "case of an image" },
    MissCase { "Default_orv ", "trailing space" },
    MissCase { "Default_or", "prefix" },
    MissCase { "Default", "preset name" },
    MissCase { "Factory/Default", "preset key" }));

// Polynomial hash over the bytes up to the terminating zero, wrapping modulo 2^32. "ab" gives 31 *
// 97 + 98 = 3105. The name must not be null.
uint32_t identifierHash (const char* name)
{
    uint32_t hash = 0;

    // The int8_t cast gives bytes above 0x7f the same negative value whether or not plain char is
    // signed on the platform.
    for (auto* p = name; *p != 0; ++p)
        hash = 31u * hash + (uint32_t) (int8_t) *p;

    return hash;
}

TEST (ResourceTable, TwentyOneDistinctIdentifierHashes)
{
    std::set<uint32_t> hashes;

    for (const auto& c : resourceTable)
        hashes.insert (identifierHash (c.identifier));

    // The set merges equal hashes, so a collision or a repeated identifier makes it smaller than
    // the table.
    EXPECT_EQ (hashes.size(), std::size (resourceTable));
}

TEST (ResourceTable, NameListsRunInTableOrder)
{
    // An assertion, because the loop below indexes the table by the list's size; a longer list
    // would run past the table's end.
    ASSERT_EQ (BinaryData::namedResourceListSize, (int) std::size (resourceTable));

    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
    {
        EXPECT_STREQ (BinaryData::namedResourceList[i], resourceTable[i].identifier) << "row " << i;
        EXPECT_STREQ (BinaryData::originalFilenames[i], resourceTable[i].fileName) << "row " << i;
    }
}

// Tests the helper against known digests, so that a mismatch in the preset digests can be blamed
// on the data and not on the hashing.
TEST (ResourceTable, Sha256HelperMatchesTheStandardVectors)
{
    EXPECT_EQ (testing_support::sha256Hex ("", 0), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ (testing_support::sha256Hex ("abc", 3), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}
} // namespace
