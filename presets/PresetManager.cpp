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

        bool expected = false;

        if (factoryPresetsInstalled.compare_exchange_strong (expected, true))
            installFactoryPresets();
    }

    syncFactoryPresets (presetsFolder, getShippedFactoryPresets());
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

juce::File PresetManager::getPresetFile (const juce::String& key) const
{
    const auto k = normalisePresetKey (key);

    if (! isSafePresetKey (k) || presetsFolder.getFullPathName().isEmpty())
        return {};

    const auto fileName = k + presetFileExtension;

    if (! k.containsChar ('/'))
    {
        const auto userFile = userFolder.getChildFile (fileName);

        if (userFile.existsAsFile() && liesInsideFolder (userFile, presetsFolder))
            return userFile;
    }

    const auto file = presetsFolder.getChildFile (fileName);
    return liesInsideFolder (file, presetsFolder) ? file : juce::File();
}

juce::StringArray PresetManager::getPresetKeys() const
{
    juce::StringArray keys;

    if (! presetsFolder.isDirectory())
        return keys;

    // Links are not followed: a link loop would never end, and a link leading
    // out of the folder names nothing getPresetFile would resolve.
    for (const auto& file : presetsFolder.findChildFiles (juce::File::findFiles,
                                                          true, "*", juce::File::FollowSymlinks::no))
    {
        if (! hasPresetFileExtension (file) || ! liesInsideFolder (file, presetsFolder))
            continue;

        auto relative = file.getRelativePathFrom (presetsFolder);
        const auto extensionStart = relative.toLowerCase().lastIndexOf (presetFileExtension);

        if (extensionStart >= 0)
            relative = relative.substring (0, extensionStart);

        keys.add (relative.replaceCharacter ('\\', '/'));
    }

    keys.sort (true);
    return keys;
}
