// Throws arbitrary bytes at both baseline readers, the processor's reference
// values, and the saved-state text readers (base64 blocks, modified masks).

#include "core/BaselineBlob.h"
#include "core/HostStateFormat.h"
#include "core/Utf8Validation.h"
#include "fuzz/FuzzEnvironment.h"

#include <cmath>
#include <cstdint>

namespace
{
bool allInUnitRange (const BaselineValues& values)
{
    for (auto v : values)
        if (! (v >= 0.0f && v <= 1.0f))
            return false;

    return true;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    const juce::MemoryBlock blob (data, size);

    BaselineValues lenient {};
    readBaselineRecords (blob, lenient);

    if (! allInUnitRange (lenient))
        fuzzing::fail ("the lenient reader stored a value outside 0..1");

    BaselineValues strict;
    strict.fill (0.5f);
    readBaselineWithMigration (blob, (size & 1) != 0, strict);

    if (! allInUnitRange (strict))
        fuzzing::fail ("the strict reader stored a value outside 0..1");

    auto& p = fuzzing::processor();
    p.restoreBaseline (0, blob);
    std::vector<float> reference;
    p.getSlotBaselineValues (0, reference);

    for (auto v : reference)
        if (! (v >= 0.0f && v <= 1.0f))
            fuzzing::fail ("a reference value left 0..1");

    // Saved-state text reaches these readers from JUCE's XML parser, so only
    // as valid UTF-8.
    const auto* chars = reinterpret_cast<const char*> (data);

    if (! isWellFormedUtf8 (chars, size))
        return 0;

    const auto text = juce::String::fromUTF8 (chars, (int) size);
    juce::MemoryBlock decoded;

    if (decodeBase64Block (text, decoded) && decoded.getSize() > size)
        fuzzing::fail ("a base64 block decoded to more bytes than its text");

    if (parseSavedDirtyMask (text) > 0x1ffffu)
        fuzzing::fail ("a saved mask kept bits beyond the slot parameters");

    return 0;
}
