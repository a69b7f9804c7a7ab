#include "presets/FactoryPresetSync.h"

#include "core/Utf8Validation.h"
#include "presets/AtomicFileWriter.h"
#include "presets/BoundedFileRead.h"
#include "presets/PresetKeys.h"

std::atomic<bool> factoryPresetSyncFailed { false };

namespace
{
void publishFactorySyncResult (const FactorySyncReport& report)
{
    factoryPresetSyncFailed.store (report.failed());
}

// Publishes the report on every way out of the synchronisation.
struct PublishResultOnExit
{
    const FactorySyncReport& report;

    ~PublishResultOnExit() { publishFactorySyncResult (report); }
};

bool isUsableRoot (const juce::File& root)
{
    return root.getFullPathName().isNotEmpty() && ensureFolderExists (root) && root.hasWriteAccess();
}

juce::StringArray readManifestLines (const juce::File& manifest)
{
    juce::StringArray lines;
    juce::MemoryBlock bytes;

    // An oversized manifest, or one that is not UTF-8 text, is not ours;
    // reading it as empty retires nothing. JUCE's strings and file paths must
    // never see a broken UTF-8 sequence, which they can read past.
    if (manifest.existsAsFile() && readFileBounded (manifest, maxManifestFileBytes, bytes)
        && isWellFormedUtf8 (static_cast<const char*> (bytes.getData()), bytes.getSize()))
        lines.addLines (bytes.toString());

    return lines;
}

juce::String manifestText (juce::StringArray paths)
{
    paths.sortNatural();
    auto text = paths.joinIntoString ("\n");

    if (! paths.isEmpty())
        text << "\n";

    return text;
}

// Factory files live in "Factory" (which may itself be a link); no link inside
// it can make the synchronisation write or delete elsewhere.
struct SyncFolders
{
    juce::File root, factory;

    // A path that passed isValidFactoryRelativePath has only plain segments,
    // so it is appended as it stands (JUCE's parsing of a whole path for
    // every manifest line is what a long manifest would otherwise cost).
    juce::File fileAt (const juce::String& validatedPath) const
    {
        return juce::File::createFileWithoutCheckingPath (root.getFullPathName() + "/" + validatedPath);
    }
};

bool writeFactoryFile (const juce::File& target, const EmbeddedFile& embedded)
{
    return writeFileAtomically (target, embedded.data, (size_t) embedded.size) == AtomicWriteStatus::ok
        && fileContentEquals (target, embedded.data, (size_t) embedded.size);
}

void syncEntry (const FactoryPresetEntry& entry, const SyncFolders& folders, juce::StringArray& newList,
                FactorySyncReport& report)
{
    const auto path = normaliseRelativePresetPath (entry.relativePath);

    if (! isValidFactoryRelativePath (path))
    {
        ++report.failedWrites;
        return;
    }

    if (! newList.contains (path))
        newList.add (path);

    const auto embedded = findEmbeddedFile (entry.fileName);

    if (! embedded.isValid())
    {
        ++report.missingResources;
        return;
    }

    const auto target = folders.fileAt (path);

    if (! liesInsideFolder (target, folders.factory))
    {
        ++report.failedWrites;
        return;
    }

    if (fileContentEquals (target, embedded.data, (size_t) embedded.size))
        return;

    if (! writeFactoryFile (target, embedded))
        ++report.failedWrites;
}

void retireFilesNoLongerShipped (const juce::StringArray& oldLines, const juce::StringArray& newList,
                                 const SyncFolders& folders, FactorySyncReport& report)
{
    for (const auto& line : oldLines)
    {
        const auto path = normaliseRelativePresetPath (line);

        if (! isValidFactoryRelativePath (path) || newList.contains (path))
            continue;

        const auto file = folders.fileAt (path);

        if (liesInsideFolder (file, folders.factory) && file.existsAsFile() && ! file.deleteFile())
            ++report.failedDeletes;
    }
}
} // namespace

bool fileContentEquals (const juce::File& file, const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0)
        return false;

    // The bounded read refuses a missing file, a folder and a larger file.
    juce::MemoryBlock content;
    return readFileBounded (file, (juce::int64) numBytes, content) && content.getSize() == numBytes
        && std::memcmp (content.getData(), data, numBytes) == 0;
}

bool replaceFileContentAtomically (const juce::File& file, const void* data, size_t numBytes)
{
    return writeFileAtomically (file, data, numBytes) == AtomicWriteStatus::ok;
}

FactorySyncReport syncFactoryPresets (const juce::File& root, const juce::Array<FactoryPresetEntry>& entries)
{
    FactorySyncReport report;
    const PublishResultOnExit publish { report };

    if (! isUsableRoot (root))
    {
        report.failedWrites = 1;
        return report;
    }

    const auto manifest = root.getChildFile (shippedPresetsManifestName);
    const auto oldLines = readManifestLines (manifest);
    juce::StringArray newList;
    const SyncFolders folders { root, root.getChildFile (factoryFolderName) };

    for (const auto& entry : entries)
        syncEntry (entry, folders, newList, report);

    if (report.missingResources != 0 || report.failedWrites != 0)
        return report;

    retireFilesNoLongerShipped (oldLines, newList, folders, report);

    if (report.failedDeletes != 0)
        return report;

    const auto text = manifestText (newList).toStdString();
    report.manifestWritten = replaceFileContentAtomically (manifest, text.data(), text.size());

    if (! report.manifestWritten)
        ++report.failedWrites;

    return report;
}
