#pragma once

#include <juce_core/juce_core.h>

// Result codes of a user-preset save. The editor picks its own texts by code;
// the messages are for logs and tests.
enum class PresetSaveError : int
{
    ok = 0,
    invalidName = 1,
    createFolderFailed = 2,
    writeAccessDenied = 3,
    openTempFileFailed = 4,
    writeTempFileFailed = 5,
    replaceFailed = 6,
    serialiseFailed = 7
};

struct PresetSaveResult
{
    int code = (int) PresetSaveError::ok;
    juce::String message;

    static PresetSaveResult success() { return {}; }
    static PresetSaveResult failure (PresetSaveError error, const juce::String& text) { return { (int) error, text }; }

    bool wasOk() const noexcept { return code == (int) PresetSaveError::ok; }
};
