#include "presets/AtomicFileWriter.h"

#include "platform/AtomicReplace.h"

namespace
{
bool hasWriteAccessForTarget (const juce::File& target)
{
    return target.existsAsFile() ? target.hasWriteAccess() : target.getParentDirectory().hasWriteAccess();
}

bool writeAllBytes (const juce::File& file, const void* data, size_t numBytes, int bufferSize, bool& opened)
{
    juce::FileOutputStream out (file, (size_t) juce::jmax (1, bufferSize));
    opened = out.openedOk();

    if (! opened)
        return false;

    const bool written = out.write (data, numBytes);
    out.flush();
    return written && out.getStatus().wasOk();
}
} // namespace

bool ensureFolderExists (const juce::File& folder)
{
    if (folder.getFullPathName().isEmpty())
        return false;

    // Another process may be creating the same chain at this moment; its
    // mkdir winning over ours is success, so only the end result counts.
    for (int attempt = 0; attempt < 3 && ! folder.isDirectory(); ++attempt)
        folder.createDirectory();

    return folder.isDirectory();
}

AtomicWriteStatus prepareTargetFolder (const juce::File& target)
{
    if (target.getFullPathName().isEmpty() || ! ensureFolderExists (target.getParentDirectory()))
        return AtomicWriteStatus::createFolderFailed;

    return hasWriteAccessForTarget (target) ? AtomicWriteStatus::ok : AtomicWriteStatus::writeAccessDenied;
}

AtomicWriteStatus writeFileAtomically (const juce::File& target, const void* data, size_t numBytes,
                                       AtomicWriteOptions options)
{
    if (data == nullptr || numBytes == 0)
        return AtomicWriteStatus::noData;

    if (auto status = prepareTargetFolder (target); status != AtomicWriteStatus::ok)
        return status;

    juce::TemporaryFile temporary (target, options.temporaryFileOptions);
    bool opened = false;

    if (! writeAllBytes (temporary.getFile(), data, numBytes, options.bufferSize, opened))
        return opened ? AtomicWriteStatus::writeFailed : AtomicWriteStatus::openFailed;

    if (temporary.getFile().getSize() != (juce::int64) numBytes)
        return AtomicWriteStatus::writeFailed;

    if (! Orvane::platform::replaceFileAtomically (temporary.getFile(), target))
        return AtomicWriteStatus::replaceFailed;

    if (! target.existsAsFile() || target.getSize() != (juce::int64) numBytes)
        return AtomicWriteStatus::replaceFailed;

    return AtomicWriteStatus::ok;
}
