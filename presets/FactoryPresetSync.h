#pragma once

#include "presets/FactoryPresets.h"

#include <atomic>

// Keeps the factory files on disk byte-identical to the embedded presets,
// removes files an earlier build shipped and this one does not, and records
// the shipped list in a manifest in the preset root. Files that no manifest
// ever listed are never touched.

inline constexpr const char* shippedPresetsManifestName = ".Orvane-shipped-presets-v1.txt";

struct FactorySyncReport
{
    int missingResources = 0;
    int failedWrites = 0;
    int failedDeletes = 0;
    bool manifestWritten = false;

    bool failed() const noexcept
    {
        return missingResources != 0 || failedWrites != 0 || failedDeletes != 0 || ! manifestWritten;
    }
};

// The outcome of the most recent synchronisation in this process, for the
// preset browser's warning.
extern std::atomic<bool> factoryPresetSyncFailed;

FactorySyncReport syncFactoryPresets (const juce::File& presetsRoot, const juce::Array<FactoryPresetEntry>& entries);

// True only when file holds exactly these bytes.
bool fileContentEquals (const juce::File& file, const void* data, size_t numBytes);

bool replaceFileContentAtomically (const juce::File& file, const void* data, size_t numBytes);
