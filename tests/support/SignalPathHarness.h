#pragma once

#include "core/VarkoAudioProcessor.h"

#include <map>
#include <memory>
#include <string>

// Drives a real processor in-process: parameters set by plain value, drift held
// still unless a test asks for it, audio rendered in host-sized blocks.
namespace testing_support
{
using Settings = std::map<std::string, float>;

class SignalPathHarness
{
public:
    explicit SignalPathHarness (int numChannels = 2);

    VarkoAudioProcessor& processor() { return *proc; }

    void set (const std::string& id, float plainValue);
    void apply (const Settings& settings);
    void prepare (double sampleRate, int blockSize);
    void renderInBlocks (juce::AudioBuffer<float>& audio, int blockSize);

    float grDb (int ch) const { return proc->meterFeed.gainReductionDb[(size_t) ch].load(); }
    float peakDb (int ch) const { return proc->meterFeed.peakLevelDb[(size_t) ch].load(); }
    int meterCount() const { return proc->meterFeed.meterUpdateCount.load(); }

private:
    std::unique_ptr<VarkoAudioProcessor> proc;
};

juce::AudioBuffer<float> noise (int numChannels, int numSamples, float amplitude, juce::int64 seed);
juce::AudioBuffer<float> squareWave (int numChannels, int numSamples, float amplitude, int halfPeriod);
bool identical (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b);

// Samples that arithmetic on a dry signal would not give back bit for bit:
// -0 and subnormals written over every third sample of audio, and random
// bit patterns that are all finite floats.
juce::AudioBuffer<float> withZerosAndSubnormals (juce::AudioBuffer<float> audio);
juce::AudioBuffer<float> randomFiniteBits (int numChannels, int numSamples, juce::int64 seed);
bool allFinite (const juce::AudioBuffer<float>& a);

// A demanding setting with every stage of the path engaged.
Settings worstCaseSettings();
} // namespace testing_support
