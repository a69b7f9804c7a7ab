#pragma once

#include "core/ParameterLayout.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <vector>

// A slot's baseline: the normalised values of the 17 slot parameters, as
// little-endian records behind the magic "ORB1":
//   int32 magic, int16 version (1), int16 count, then per record
//   uint16 nameLength, the UTF-8 parameter ID, float32 value.
// Writers always emit 17 records in slotParameterIdList order (227 bytes).
namespace BaselineBlob
{
constexpr juce::int32 magic = 0x4F524231; // bytes 31 42 52 4F
constexpr juce::int16 version = 1;
constexpr int maxNameLength = 63;
constexpr size_t headerSize = 8;
constexpr size_t smallestRecordSize = 2 + 1 + 4;
} // namespace BaselineBlob

using BaselineValues = std::array<float, numSlotParameters>;

// The index of a slot parameter ID in slotParameterIdList, or -1.
int findSlotParameterIndex (const juce::String& parameterId) noexcept;

// The blob of the live normalised values (0 for a parameter the state lacks).
juce::MemoryBlock writeSlotSnapshot (const juce::AudioProcessorValueTreeState& state);

// The blob of given values, each clamped to 0..1; 0 where the array is short.
juce::MemoryBlock writeBaselineValues (const float* values, size_t numValues);
juce::MemoryBlock writeBaselineValues (const std::vector<float>& values);
juce::MemoryBlock writeBaselineValues (const BaselineValues& values);

// The lenient reader behind the reference values: stores each known record's
// clamped value into values and skips unknown IDs; stops with false on the
// first malformed record, keeping what was stored before it.
bool readBaselineRecords (const juce::MemoryBlock& blob, BaselineValues& values);

// The strict reader for saved host states: every record well formed, no
// conflicting duplicates, at least one slot parameter, nothing after the last
// record. With migrate, converts the side-chain filter switches of older
// states to filter indices. values holds the caller's defaults on entry.
bool readBaselineWithMigration (const juce::MemoryBlock& blob, bool migrate, BaselineValues& values);
