#include "presets/PresetManager.h"

#include "platform/UserDataFolder.h"
#include "presets/AtomicFileWriter.h"
#include "presets/FactoryPresetSync.h"
#include "presets/PresetKeys.h"

namespace
{
// Set by the first PresetManager of the process, which installs the factory
// presets; every later one only synchronises them.
std::atomic<bool> factoryPresetsInstalled { false };

juce::File presetRootFor (const juce::String& productName)
{
    const auto base = Orvane::platform::getUserDataFolder();

    if (base.getFullPathName().isEmpty())
        return {};

    return base.getChildFile ("Orvane").getChildFile (productName).getChildFile ("Presets");
}

juce::File childOf (const juce::File& folder, const juce::String& name)
{
    return folder.getFullPathName().isEmpty() ? juce::File() : folder.getChildFile (name);
}
} // namespace

PresetManager::PresetManager (juce::AudioProcessorValueTreeState& stateToUse, const juce::String& productNameToUse)
    : state (stateToUse),
      productName (productNameToUse),
      presetsFolder (presetRootFor (productNameToUse)),
      factoryFolder (childOf (presetsFolder, factoryFolderName)),
      userFolder (childOf (presetsFolder, userFolderName))
{
    createFoldersAndInstallFactoryPresets();
}

void PresetManager::createFoldersAndInstallFactoryPresets()
{
    // Without a per-user data folder nothing is created anywhere; the
    // synchronisation below then reports the failure.
    if (presetsFolder.getFullPathName().isNotEmpty())
    {
        ensureFolderExists (factoryFolder);
        ensureFolderExists (userFolder);
        removeStaleTemporaryFiles();

        bool expected = false;

        if (factoryPresetsInstalled.compare_exchange_strong (expected, true))
            installFactoryPresets();
    }

    syncFactoryPresets (presetsFolder, getShippedFactoryPresets());
}

void PresetManager::removeStaleTemporaryFiles() const
{
    // Left by a process that was killed between writing a temporary file and
    // moving it over its target. A young one may belong to a process that is
    // writing it right now.
    const auto staleBefore = juce::Time::getCurrentTime() - juce::RelativeTime::minutes (1);

    for (const auto& folder : { presetsFolder, factoryFolder, userFolder })
    {
        if (! folder.isDirectory())
            continue;

        for (const auto& file : folder.findChildFiles (juce::File::findFiles, true, "*", juce::File::FollowSymlinks::no))
            if (isAtomicWriteTemporaryFile (file) && liesInsideFolder (file, folder)
                && file.getLastModificationTime() < staleBefore)
                file.deleteFile();
    }
}

void PresetManager::installFactoryPresets()
{
    // "Default" is always rewritten; the others only where missing.
    bool first = true;

    for (const auto& entry : getShippedFactoryPresets())
    {
        installFactoryPreset (entry.fileName, factoryFolder.getChildFile (entry.fileName), first);
        first = false;
    }
}

juce::File PresetManager::folderForKey (const juce::String& normalisedKey) const
{
    const auto firstSegment = normalisedKey.upToFirstOccurrenceOf ("/", false, false);

    if (normalisedKey.containsChar ('/'))
    {
        if (firstSegment == factoryFolderName)
            return factoryFolder;

        if (firstSegment == userFolderName)
            return userFolder;
    }

    return presetsFolder;
}

juce::File PresetManager::fileInsidePresetFolders (const juce::String& normalisedPath) const
{
    // "Factory" and "User" are checked against their own folders, so that
    // either may be a link (to a second disk, say) and still count as inside.
    const auto folder = folderForKey (normalisedPath);
    const auto file = presetsFolder.getChildFile (normalisedPath);

    return liesInsideFolder (file, folder) ? file : juce::File();
}

juce::File PresetManager::getPresetFile (const juce::String& key) const
{
    const auto k = normalisePresetKey (key);

    if (! isSafePresetKey (k) || presetsFolder.getFullPathName().isEmpty())
        return {};

    const auto fileName = k + presetFileExtension;

    if (! k.containsChar ('/'))
    {
        const auto userFile = userFolder.getChildFile (fileName);

        if (userFile.existsAsFile() && liesInsideFolder (userFile, userFolder))
            return userFile;
    }

    return fileInsidePresetFolders (fileName);
}

void PresetManager::addKeysBelow (const juce::File& folder, const juce::String& keyPrefix, bool skipSubFolders,
                                  juce::StringArray& keys) const
{
    if (! folder.isDirectory())
        return;

    // Links below the folder are not followed: a link loop would never end,
    // and a link leading out of the folder names nothing getPresetFile would
    // resolve. Hidden files are never presets (temporary files are hidden).
    for (const auto& file : folder.findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, true, "*",
                                                   juce::File::FollowSymlinks::no))
    {
        if (! hasPresetFileExtension (file) || ! liesInsideFolder (file, folder))
            continue;

        auto relative = file.getRelativePathFrom (folder).replaceCharacter ('\\', '/');

        if (skipSubFolders
            && (relative.startsWith (factoryFolderName + juce::String ("/"))
                || relative.startsWith (userFolderName + juce::String ("/"))))
            continue;

        const auto extensionStart = relative.toLowerCase().lastIndexOf (presetFileExtension);

        if (extensionStart >= 0)
            relative = relative.substring (0, extensionStart);

        keys.add (keyPrefix + relative);
    }
}

juce::StringArray PresetManager::getPresetKeys() const
{
    juce::StringArray keys;

    if (! presetsFolder.isDirectory())
        return keys;

    // The two sub-folders are listed from their own folders, which works the
    // same whether they are real folders or links.
    addKeysBelow (presetsFolder, {}, true, keys);
    addKeysBelow (factoryFolder, factoryFolderName + juce::String ("/"), false, keys);
    addKeysBelow (userFolder, userFolderName + juce::String ("/"), false, keys);

    keys.sort (true);
    return keys;
}

juce::String PresetManager::findListedUserPreset (const juce::String& name) const
{
    const auto prefix = userFolderName + juce::String ("/");
    juce::String sameButForCase;

    for (const auto& key : getPresetKeys())
    {
        if (! key.startsWith (prefix))
            continue;

        const auto listedName = key.substring (prefix.length());

        if (listedName.containsChar ('/'))
            continue;

        if (listedName == name)
            return listedName;

        if (sameButForCase.isEmpty() && listedName.equalsIgnoreCase (name))
            sameButForCase = listedName;
    }

    return sameButForCase;
}
