#include "presets/PresetKeys.h"

#include "platform/FileLinks.h"

#include <string>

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
    // Both are absolute paths in JUCE's normal form, so "below" is a matter
    // of the folder's path and a separator leading the file's path.
    const auto folderPath = folder.getFullPathName().toStdString();
    auto path = file.getFullPathName().toStdString();

    if (folderPath.empty() || path.size() <= folderPath.size() + 1 || path.compare (0, folderPath.size(), folderPath) != 0
        || path[folderPath.size()] != '/')
        return false;

    // The folder itself may be a link or lie behind one (a linked ~/.config,
    // preset folder or "User" folder); every entry below it, down to the file,
    // is taken as it is.
    for (auto end = path.find ('/', folderPath.size() + 1);; end = path.find ('/', end + 1))
    {
        if (end == std::string::npos)
            return ! Orvane::platform::isLinkEntry (path.c_str());

        path[end] = '\0';
        const bool link = Orvane::platform::isLinkEntry (path.c_str());
        path[end] = '/';

        if (link)
            return false;
    }
}
