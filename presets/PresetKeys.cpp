#include "presets/PresetKeys.h"

#include <filesystem>

namespace
{
juce::String withForwardSlashes (const juce::String& path)
{
    return path.trim().replaceCharacter ('\\', '/');
}

juce::String withoutLeadingAndDoubledSlashes (juce::String path)
{
    while (path.startsWithChar ('/'))
        path = path.substring (1);

    while (path.contains ("//"))
        path = path.replace ("//", "/");

    return path;
}

std::filesystem::path resolvedPath (const juce::File& file)
{
    std::error_code error;
    auto resolved = std::filesystem::weakly_canonical (std::filesystem::path (file.getFullPathName().toStdString()),
                                                        error);
    return error ? std::filesystem::path() : resolved;
}

bool isStrictlyBelow (const std::filesystem::path& candidate, const std::filesystem::path& folder)
{
    const auto relative = candidate.lexically_relative (folder);
    return ! relative.empty() && relative != "." && *relative.begin() != "..";
}
} // namespace

juce::String normalisePresetKey (const juce::String& key)
{
    auto k = withForwardSlashes (key);

    if (k.endsWithIgnoreCase (presetFileExtension))
        k = k.dropLastCharacters (4).trim();

    return withoutLeadingAndDoubledSlashes (k);
}

juce::String normaliseRelativePresetPath (const juce::String& path)
{
    return withoutLeadingAndDoubledSlashes (withForwardSlashes (path));
}

bool isSafePresetKey (const juce::String& normalisedKey)
{
    return normalisedKey.isNotEmpty() && ! normalisedKey.startsWithChar ('/')
        && ! normalisedKey.startsWithChar ('~') && ! normalisedKey.contains ("..") && ! normalisedKey.containsChar (':');
}

bool isValidFactoryRelativePath (const juce::String& normalisedPath)
{
    if (! normalisedPath.startsWith (factoryFolderName + juce::String ("/")) || normalisedPath.endsWithChar ('/')
        || normalisedPath.contains ("..") || normalisedPath.containsChar (':'))
        return false;

    // "Factory/./x" and the like would still name a file inside the folder, but
    // only plain segments can be compared with the shipped list reliably.
    for (const auto& segment : juce::StringArray::fromTokens (normalisedPath, "/", {}))
        if (segment.isEmpty() || segment == ".")
            return false;

    return true;
}

bool hasPresetFileExtension (const juce::File& file)
{
    return file.getFileName().endsWithIgnoreCase (presetFileExtension);
}

bool liesInsideFolder (const juce::File& file, const juce::File& folder)
{
    if (folder.getFullPathName().isEmpty() || ! file.isAChildOf (folder))
        return false;

    const auto resolvedFolder = resolvedPath (folder);
    const auto resolvedFile = resolvedPath (file);

    return ! resolvedFolder.empty() && ! resolvedFile.empty() && isStrictlyBelow (resolvedFile, resolvedFolder);
}
