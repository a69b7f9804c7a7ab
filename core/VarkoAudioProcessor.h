#pragma once

#include "core/MessageThreadPoller.h"
#include "core/ParameterLayout.h"
#include "dsp/CompressorEngine.h"
#include "dsp/MeterFeed.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>

class VarkoAudioProcessor : public juce::AudioProcessor,
                            public juce::ChangeBroadcaster,
                            public juce::AudioProcessorValueTreeState::Listener
{
public:
    VarkoAudioProcessor();
    ~VarkoAudioProcessor() override;

    const juce::String getName() const override { return "VARKO"; }

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    //==============================================================================
    juce::AudioProcessorValueTreeState parameters;

    Orvane::rt::MessageThreadPoller messagePoller;

    //==============================================================================
    // Signal path: meter values for the editor, and the editor-set values the
    // audio thread reads once per block.
    MeterFeed meterFeed;
    std::atomic<bool> wobbleEnabled { false };
    std::atomic<float> voicingSpeedPercent { 50.0f };
    std::atomic<float> voicingTailPercent { 50.0f };
    std::atomic<float> voicingDcPercent { 50.0f };
    CompressorEngine signalPath;

    // The parameters' plain-value atomics in RawParam order: the only way the
    // audio thread reads parameters.
    std::array<std::atomic<float>*, (size_t) RawParam::count> rawParameterValues {};

    std::atomic<float>* rawValue (RawParam p) const noexcept { return rawParameterValues[(size_t) p]; }

private:
    void recompareActiveSlot();
    void prepareSignalPath (double sampleRate, int maximumExpectedSamplesPerBlock);

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VarkoAudioProcessor)
};
