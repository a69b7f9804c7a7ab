#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <memory>

// Loads a VST3 bundle through JUCE's VST3 hosting, the way a DAW does: scan the
// bundle, then instantiate the first plug-in it describes.
namespace varkohost
{
struct LoadedPlugin
{
    juce::PluginDescription description;
    std::unique_ptr<juce::AudioPluginInstance> instance;
};

// Returns the descriptions the bundle exposes (empty when it cannot be scanned).
juce::OwnedArray<juce::PluginDescription> scanBundle (const juce::File& bundle);

// Instantiates the bundle's first plug-in; on failure returns an empty
// instance and puts the reason in errorMessage.
LoadedPlugin loadBundle (const juce::File& bundle, double sampleRate, int blockSize, juce::String& errorMessage);

// The ID a VST3 host sees for one of the plug-in's string parameter IDs.
juce::String vst3ParameterIdFor (const juce::String& parameterId);

// Finds a host parameter by the plug-in's parameter ID (or the VST3 ID); a
// display name is not an ID (JUCE's own bypass parameter is also "Bypass").
juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& parameterId);

// Sets a parameter from text through the plug-in's own text parser; returns
// false when no parameter has that ID.
bool setParameterFromText (juce::AudioPluginInstance& plugin, const juce::String& parameterId, const juce::String& text);

// The plug-in's own saved state as the VST3 component hands it to a host
// (what the plug-in's getStateInformation wrote, followed by JUCE's private
// data), and the way back: hands raw plug-in state to the component, as a
// host does when it reopens a project. Both go through the hosted instance's
// state calls, so the VST3 client's own reading and writing is exercised.
juce::MemoryBlock getComponentState (juce::AudioPluginInstance& plugin);
void setComponentState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& pluginState);

// Processes a whole buffer in blocks of at most blockSize samples.
void processInBlocks (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& buffer, int blockSize);
} // namespace varkohost
