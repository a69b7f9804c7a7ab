#include "core/VarkoAudioProcessor.h"

VarkoAudioProcessor::VarkoAudioProcessor()
    : juce::AudioProcessor (BusesProperties()
                                .withInput ("Input", juce::AudioChannelSet::stereo(), true)
                                .withOutput ("Output", juce::AudioChannelSet::stereo(), true)),
      parameters (*this, nullptr, "PARAMETERS_V2", createParameterLayout()),
      messagePoller ([this] { recompareActiveSlot(); }),
      signalPath ({ rawParameterValues, wobbleEnabled, voicingSpeedPercent, voicingTailPercent, voicingDcPercent },
                  meterFeed)
{
    for (size_t i = 0; i < rawParameterIdList.size(); ++i)
        rawParameterValues[i] = parameters.getRawParameterValue (rawParameterIdList[i]);

    messagePoller.startTimer (Orvane::rt::MessageThreadPoller::defaultIntervalMs);
}

VarkoAudioProcessor::~VarkoAudioProcessor()
{
    messagePoller.stop();
}

void VarkoAudioProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    prepareSignalPath (sampleRate, maximumExpectedSamplesPerBlock);
}

void VarkoAudioProcessor::prepareSignalPath (double sampleRate, int maximumExpectedSamplesPerBlock)
{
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
    return new juce::GenericAudioProcessorEditor (*this);
}

void VarkoAudioProcessor::getStateInformation (juce::MemoryBlock&)
{
}

void VarkoAudioProcessor::setStateInformation (const void*, int)
{
}

bool VarkoAudioProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto out = layouts.getMainOutputChannelSet();

    if (out != juce::AudioChannelSet::mono() && out != juce::AudioChannelSet::stereo())
        return false;

    return layouts.getMainInputChannelSet() == out;
}

void VarkoAudioProcessor::parameterChanged (const juce::String&, float)
{
}

void VarkoAudioProcessor::recompareActiveSlot()
{
}

juce::AudioProcessor* JUCE_CALLTYPE createPluginFilter()
{
    return new VarkoAudioProcessor();
}
