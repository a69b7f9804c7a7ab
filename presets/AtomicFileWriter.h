#pragma once

#include <juce_core/juce_core.h>

// Replaces a file's content in one step: the data goes into a hidden temporary
// file beside the target, every write and the temporary file's size are checked,
// and only then is the temporary file renamed over the target. A failure at
// any point leaves the old target as it was and removes the temporary file.
enum class AtomicWriteStatus
{
    ok,
    noData,
    createFolderFailed,
    writeAccessDenied,
    openFailed,
    writeFailed,
    replaceFailed
};

struct AtomicWriteOptions
{
    int bufferSize = 32768;
};

AtomicWriteStatus writeFileAtomically (const juce::File& target, const void* data, size_t numBytes,
                                       AtomicWriteOptions options = {});

// The name of writeFileAtomically's temporary file for target:
// ".<target name>.<hex digits>.partial", with the target's name shortened
// (on a whole character) as far as the whole must fit the file system's
// limit for a name.
juce::String temporaryFileNameFor (const juce::File& target, const juce::String& hexDigits);

// True for a temporary file of writeFileAtomically's naming, with the full or
// a shortened target name: what a process killed in the middle of a write
// leaves behind.
bool isAtomicWriteTemporaryFile (const juce::File& file);

// Creates folder with its missing parents; true when it exists as a folder
// afterwards. An empty File is never created.
bool ensureFolderExists (const juce::File& folder);

// The parent folder of target exists (created with its parents when missing)
// and the target, or the folder when there is no target yet, is writable.
AtomicWriteStatus prepareTargetFolder (const juce::File& target);
