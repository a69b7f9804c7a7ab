#include "presets/PresetKeys.h"

#include "platform/FileLinks.h"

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

    // The folder itself may be a link or lie behind one (a linked ~/.config,
    // preset folder or "User" folder); every entry below it, down to the file,
    // is taken as it is.
    const auto path = file.getFullPathName();

    for (int end = path.indexOfChar (folder.getFullPathName().length() + 1, '/');;
         end = path.indexOfChar (end + 1, '/'))
    {
        const auto entry = end < 0 ? path : path.substring (0, end);

        if (Orvane::platform::isLinkEntry (juce::File::createFileWithoutCheckingPath (entry)))
            return false;

        if (end < 0)
            return true;
    }
}
