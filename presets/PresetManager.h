#pragma once

#include "presets/PresetKeys.h"
#include "presets/PresetSaveResult.h"

#include <juce_audio_processors/juce_audio_processors.h>

// The processor's preset service: the per-user preset folder with its
// "Factory" and "User" sub-folders, the factory presets installed from the
// plug-in's embedded data, preset keys and their files, loading and saving.
class PresetManager
{
public:
    PresetManager (juce::AudioProcessorValueTreeState& state, const juce::String& productName);

    // The file a preset key names, or the empty File when the key is rejected
    // or would lead outside the preset folder. The file need not exist.
    juce::File getPresetFile (const juce::String& key) const;

    // The keys of every preset file below the preset folder, sorted ignoring case.
    juce::StringArray getPresetKeys() const;

    // The name of the listed preset directly in "User" that saving under name
    // would replace: that very name, else one that differs only in letter
    // case (the list does not tell such names apart). Empty when the list
    // holds neither.
    juce::String findListedUserPreset (const juce::String& name) const;

    // Reads a preset file, migrates older versions and makes it the parameter
    // state. False (unreadable, not a parameter tree, above 1 MiB, ...) leaves
    // the parameter state untouched. The caller holds the processor lock.
    bool loadPresetFile (const juce::File& file);

    // Saves the current parameters as "User/<safe name>"; outKey is that key
    // on success and empty otherwise.
    PresetSaveResult saveUserPreset (const juce::String& name, juce::String& outKey);
    PresetSaveResult saveUserPresetAtKey (const juce::String& key);

    // The same with a parameter state copied earlier (copyState), for a save
    // that waits for an answer while the live parameters may move on.
    PresetSaveResult saveUserPreset (const juce::String& name, const juce::ValueTree& stateToSave, juce::String& outKey);
    PresetSaveResult saveUserPresetAtKey (const juce::String& key, const juce::ValueTree& stateToSave);

    // Writes the current (or the given) parameter state to target in one
    // step: the old file is either fully replaced or left as it was.
    PresetSaveResult writePresetFileAtomically (const juce::File& target);
    PresetSaveResult writePresetFileAtomically (const juce::File& target, const juce::ValueTree& stateToSave);

    juce::AudioProcessorValueTreeState& state;
    const juce::String productName;
    const juce::File presetsFolder; // empty when there is no per-user data folder
    const juce::File factoryFolder;
    const juce::File userFolder;

private:
    void createFoldersAndInstallFactoryPresets();
    void removeStaleTemporaryFiles() const;
    void installFactoryPresets();

    // The folder a normalised key or relative path belongs to: "Factory",
    // "User" or the preset root.
    juce::File folderForKey (const juce::String& normalisedKey) const;
    juce::File fileInsidePresetFolders (const juce::String& normalisedPath) const;
    void addKeysBelow (const juce::File& folder, const juce::String& keyPrefix, bool skipSubFolders,
                       juce::StringArray& keys) const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetManager)
};

// The target's parent folder exists (or is created) and the target may be written.
PresetSaveResult ensurePresetParentFolder (const juce::File& target);

