#include "presets/AtomicFileWriter.h"

#include "platform/AtomicReplace.h"
#include "presets/FileNameLimits.h"

#include <atomic>
#include <cstring>
#include <string>
#include <unistd.h>

namespace
{
constexpr const char* temporaryFileSuffix = ".partial";
constexpr int temporaryNameHexDigits = 16;

juce::String randomHex()
{
    // Several threads and processes write beside the same targets; each
    // temporary name must be its own.
    static std::atomic<juce::uint32> counter { 0 };
    juce::Random random (juce::Time::getHighResolutionTicks() ^ ((juce::int64) ::getpid() << 32)
                         ^ (juce::int64) counter.fetch_add (1));
    return juce::String::toHexString (random.nextInt64()).paddedLeft ('0', temporaryNameHexDigits);
}

// The dot in front, the one before the hex digits, the digits and the suffix.
constexpr int temporaryNameDecorationBytes =
    2 + temporaryNameHexDigits + (int) std::char_traits<char>::length (temporaryFileSuffix);

// The target's name as far as it leaves room for the decoration: a target
// whose name is near the file system's limit gets a shortened stem, as no
// file of a longer name could be created.
juce::String temporaryStemFor (const juce::File& target)
{
    return withUtf8LengthAtMost (target.getFileName(), maxFileNameBytes - temporaryNameDecorationBytes);
}
} // namespace

juce::String temporaryFileNameFor (const juce::File& target, const juce::String& hexDigits)
{
    return "." + temporaryStemFor (target) + "." + hexDigits + temporaryFileSuffix;
}

namespace
{
// ".<target name>.<16 hex digits>.partial": hidden, and ending neither in the
// preset extension nor in the manifest's name, so that no listing or
// synchronisation can take a left-over temporary file for a real one.
juce::File newTemporaryFileBeside (const juce::File& target)
{
    for (;;)
    {
        const auto candidate = target.getSiblingFile (temporaryFileNameFor (target, randomHex()));

        if (! candidate.exists())
            return candidate;
    }
}

// Removes the temporary file on every way out.
struct TemporaryFileGuard
{
    const juce::File file;

    ~TemporaryFileGuard() { file.deleteFile(); }
};

bool isHexDigits (const juce::String& text)
{
    return text.length() == temporaryNameHexDigits && text.containsOnly ("0123456789abcdef");
}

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

    const TemporaryFileGuard temporary { newTemporaryFileBeside (target) };
    bool opened = false;

    if (! writeAllBytes (temporary.file, data, numBytes, options.bufferSize, opened))
        return opened ? AtomicWriteStatus::writeFailed : AtomicWriteStatus::openFailed;

    if (temporary.file.getSize() != (juce::int64) numBytes)
        return AtomicWriteStatus::writeFailed;

    if (! Orvane::platform::replaceFileAtomically (temporary.file, target))
        return AtomicWriteStatus::replaceFailed;

    if (! target.existsAsFile() || target.getSize() != (juce::int64) numBytes)
        return AtomicWriteStatus::replaceFailed;

    return AtomicWriteStatus::ok;
}

bool isAtomicWriteTemporaryFile (const juce::File& file)
{
    const auto name = file.getFileName();

    if (! name.startsWithChar ('.') || ! name.endsWith (temporaryFileSuffix))
        return false;

    const auto stem = name.dropLastCharacters ((int) std::strlen (temporaryFileSuffix));
    return stem.length() > temporaryNameHexDigits + 2
        && stem[stem.length() - temporaryNameHexDigits - 1] == '.'
        && isHexDigits (stem.getLastCharacters (temporaryNameHexDigits));
}
