/*
 * Ties the host's callbacks to the compressor: the constructor wires parameters, presets and slots
 * together, prepareToPlay readies the slots and then the signal path, and processBlock hands the
 * audio straight to that path without taking a lock. Slot and default-preset work stays outside
 * processBlock.
 */
#include "core/VarkoAudioProcessor.h"

#include "editor/VarkoAudioProcessorEditor.h"

VarkoAudioProcessor::VarkoAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "PARAMETERS_V2", createParameterLayout()),
      messagePoller ([this] { recompareActiveSlot(); }),
      signalPath ({ rawParameterValues, wobbleEnabled, voicingSpeedPercent, voicingTailPercent, voicingDcPercent },
                  meterFeed)
{
    presetManager = std::make_unique<PresetManager> (parameters, "VARKO");

    // The signal path holds a reference to this array and dereferences its pointers unchecked, so
    // they must be filled before the first prepareToPlay or block.
    for (size_t i = 0; i < rawParameterIdList.size(); ++i)
        rawParameterValues[i] = parameters.getRawParameterValue (rawParameterIdList[i]);

    initialiseSlots();

    messagePoller.startTimer (Orvane::rt::MessageThreadPoller::defaultIntervalMs);
}

VarkoAudioProcessor::~VarkoAudioProcessor()
{
    // Both timers stop first because their callbacks use this object, whose members are destroyed
    // once this body ends.
    messagePoller.stop();
    defaultPresetTimer.stopTimer();
    removeSlotParameterListeners();
}

void VarkoAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    startDefaultPresetTimerIfPending();
    captureEmptySlots();
    prepareSignalPath (sampleRate, maximumExpectedSamplesPerBlock);
}

void VarkoAudioProcessor::prepareSignalPath (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    const juce::ScopedLock lock (processorLock);
    signalPath.prepareToPlay (sampleRate, maximumExpectedSamplesPerBlock, getTotalNumOutputChannels());
}

void VarkoAudioProcessor::releaseResources()
{
    messagePoller.drop();
}

void VarkoAudioProcessor::processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer&)
{
    signalPath.processBlock (buffer);
}

juce::AudioProcessorEditor* VarkoAudioProcessor::createEditor()
{
    loadDefaultPreset();
    return new VarkoAudioProcessorEditor (*this);
}

bool VarkoAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();

    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;

    // Input must match output, so mono to mono and stereo to stereo pass while mono to stereo is
    // refused.
    return layouts.getMainInputChannelSet() == out;
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VarkoAudioProcessor();
}
