#pragma once

#include <juce_core/juce_core.h>

// The factory presets compiled into the plug-in and their installation into
// the preset folder.

struct FactoryPresetEntry
{
    juce::String fileName;     // "Default.orv"
    juce::String relativePath; // "Factory/Default.orv"
};

// The eleven shipped factory presets, "Default" first.
juce::Array<FactoryPresetEntry> getShippedFactoryPresets();

// The identifier the embedded copy of a file is found under: every character
// other than an ASCII letter or digit becomes '_', and a leading digit gets a
// '_' in front ("Vintage Vox.orv" -> "Vintage_Vox_orv").
juce::String resourceNameForFile (const juce::String& fileName);

struct EmbeddedFile
{
    const void* data = nullptr;
    int size = 0;

    bool isValid() const noexcept { return data != nullptr && size > 0; }
};

// The embedded data under a resource identifier.
EmbeddedFile findEmbeddedResource (const juce::String& resourceName);

// The embedded data of a source file name: the name itself as an identifier
// first, then the table's source file names compared ignoring case.
EmbeddedFile findEmbeddedFile (const juce::String& fileName);

// Writes one embedded preset to target. Without overwrite an existing file is
// left alone (and counts as success).
bool installFactoryPreset (const juce::String& fileName, const juce::File& target, bool overwrite);
