/*
 * Loads a VST3 plug-in in-process through JUCE's hosting and offers the operations a host performs
 * on it: finding and setting parameters, saving and restoring the component state, and rendering
 * audio. The call order starts with loadBundle, whose instance is then passed by reference to the
 * other functions. They keep no state of their own, so whatever changes is held in the plug-in
 * instance or in the caller's buffer.
 */
#include "host/PluginHost.h"

namespace varkohost
{
juce::OwnedArray<juce::PluginDescription> scanBundle (const juce::File& bundle)
{
    juce::OwnedArray<juce::PluginDescription> found;
    juce::VST3PluginFormat format;
    format.findAllTypesForFile (found, bundle.getFullPathName());
    return found;
}

LoadedPlugin loadBundle (const juce::File& bundle, double sampleRate, int blockSize, juce::String& errorMessage)
{
    LoadedPlugin loaded;
    auto descriptions = scanBundle (bundle);

    if (descriptions.isEmpty())
    {
        errorMessage = "no VST3 plug-in found in " + bundle.getFullPathName();
        return loaded;
    }

    juce::VST3PluginFormat format;
    // Copied by value, because the array owns its descriptions and deletes them when this function
    // returns.
    loaded.description = *descriptions.getFirst();
    loaded.instance = format.createInstanceFromDescription (loaded.description, sampleRate, blockSize, errorMessage);
    return loaded;
}

juce::String vst3ParameterIdFor (const juce::String& parameterId)
{
    // JUCE's VST3 client turns a string ID into its hash with the top bit clear.
    return juce::String ((juce::uint32) parameterId.hashCode() & 0x7fffffffu);
}

juce::AudioProcessorParameter* findParameter (juce::AudioPluginInstance& plugin, const juce::String& parameterId)
{
    const auto hashed = vst3ParameterIdFor (parameterId);

    // The first match in the plug-in's own order wins. The returned pointer still belongs to the
    // plug-in and must not outlive it.
    for (auto* p : plugin.getParameters())
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (p))
            if (hosted->getParameterID() == parameterId || hosted->getParameterID() == hashed)
                return p;

    return nullptr;
}

bool setParameterFromText (juce::AudioPluginInstance& plugin, const juce::String& parameterId, const juce::String& text)
{
    auto* p = findParameter (plugin, parameterId);

    if (p == nullptr)
        return false;

    // getValueForText gives a normalised value from 0 to 1, which is the range
    // setValueNotifyingHost expects.
    p->setValueNotifyingHost (p->getValueForText (text));
    return true;
}

// JUCE's VST3 hosting saves the component and controller states as base64
// children of a "VST3PluginState" element.
juce::MemoryBlock getComponentState (juce::AudioPluginInstance& plugin)
{
    juce::MemoryBlock hostState, component;
    plugin.getStateInformation (hostState);

    // The result stays empty when the state is not JUCE's binary XML or has no IComponent child.
    if (auto xml = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize()))
        if (auto* child = xml->getChildByName ("IComponent"))
            component.fromBase64Encoding (child->getAllSubText());

    return component;
}

void setComponentState (juce::AudioPluginInstance& plugin, const juce::MemoryBlock& pluginState)
{
    juce::XmlElement xml ("VST3PluginState");
    // JUCE's own base64 form with a length prefix, the one fromBase64Encoding reads above. No
    // controller state is included.
    xml.createNewChildElement ("IComponent")->addTextElement (pluginState.toBase64Encoding());

    juce::MemoryBlock hostState;
    juce::AudioProcessor::copyXmlToBinary (xml, hostState);
    plugin.setStateInformation (hostState.getData(), (int) hostState.getSize());
}

void processInBlocks (juce::AudioPluginInstance& plugin, juce::AudioBuffer<float>& buffer, int blockSize)
{
    juce::MidiBuffer midi;
    const auto channels = buffer.getNumChannels();

    // With 1000 samples and a blockSize of 512 this runs blocks of 512 and 488. blockSize must be
    // positive, or start would not advance.
    for (int start = 0; start < buffer.getNumSamples(); start += blockSize)
    {
        const auto n = juce::jmin (blockSize, buffer.getNumSamples() - start);
        // Refers to the caller's samples at an offset instead of copying them, so the plug-in's
        // output replaces its input in place.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), channels, start, n);
        plugin.processBlock (block, midi);
    }
}
} // namespace varkohost
