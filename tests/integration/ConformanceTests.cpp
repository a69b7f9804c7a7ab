// What a plug-in validator checks before a host trusts the bundle with a
// session: automation from other threads while audio runs, layout and
// sample-rate changes, odd call orders, and many instances at once.

#include "host/PluginHost.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace
{
juce::File bundle() { return juce::File (VARKO_VST3_BUNDLE); }

// A failed load is recorded as a non-fatal failure and null is still returned, because gtest's
// fatal assertions need a void function. Callers must therefore assert on the result before using
// it.
std::unique_ptr<juce::AudioPluginInstance> loadInstance (double sampleRate = 48000.0, int blockSize = 512)
{
    juce::String error;
    auto loaded = varkohost::loadBundle (bundle(), sampleRate, blockSize, error);
    EXPECT_NE (loaded.instance, nullptr) << error;
    return std::move (loaded.instance);
}

// Gives the one input and the one output bus the same channel set and returns whether the plug-in
// accepted it. Callers do this while the plug-in is not prepared.
bool setLayout (juce::AudioPluginInstance& plugin, int channels)
{
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);
    return plugin.setBusesLayout (layout);
}

void fillNoise (juce::AudioBuffer<float>& buffer, juce::Random& random, float amplitude)
{
    // nextFloat gives 0 up to but not including 1, so samples run from -amplitude up to just below
    // +amplitude.
    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            buffer.setSample (c, i, amplitude * (random.nextFloat() * 2.0f - 1.0f));
}

// Counts the non-finite samples of a buffer.
int countNonFinite (const juce::AudioBuffer<float>& buffer)
{
    int bad = 0;

    for (int c = 0; c < buffer.getNumChannels(); ++c)
        for (int i = 0; i < buffer.getNumSamples(); ++i)
            if (! std::isfinite (buffer.getSample (c, i)))
                ++bad;

    return bad;
}

// Processes random-sized blocks of noise; returns the number of non-finite
// output samples seen.
int processRandomBlocks (juce::AudioPluginInstance& plugin, int channels, int maxBlock, int blocks, juce::Random& random)
{
    juce::AudioBuffer<float> buffer (channels, maxBlock);
    juce::MidiBuffer midi;
    int bad = 0;

    for (int b = 0; b < blocks; ++b)
    {
        // nextInt excludes its bound, so n runs from 1 to maxBlock. A block is never empty and
        // never longer than maxBlock, which callers keep equal to the size given to prepareToPlay.
        const auto n = 1 + random.nextInt (maxBlock);
        // This buffer owns no samples; it refers to the first n of the larger one, so the
        // plug-in's output replaces the noise in place and is what gets counted. The noise
        // amplitude goes up to 2, above full scale.
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), channels, 0, n);
        fillNoise (block, random, random.nextFloat() * 2.0f);
        plugin.processBlock (block, midi);
        bad += countNonFinite (block);
    }

    return bad;
}

// Mixes valid entries with units, comma decimals and choice names, as well as text that is no
// number. "inf", "nan" and "-1e400", which is beyond the range of a double, would give non-finite
// values if parsed and passed on unchecked.
const char* const typedTexts[] {
    "", "0", "-3 dB", "12,5", "1e3", "abc", "ALL", "inf", "4:1", "off", "On", "5 kHz", "20000 Hz", "100%",
    "-", "+", ".", "999999999999999999999999999999", "-1e400", "Dual Mono", "Aggro", "  7.5 ms  ", "nan", "\xc3\xa9"
};

// Picks one parameter and, about half of the time each, sets a raw normalised value or one
// converted from text, so the conversion also runs while audio is being processed.
void automateRandomly (juce::AudioPluginInstance& plugin, juce::Random& random)
{
    const auto& params = plugin.getParameters();
    auto* p = params[random.nextInt (params.size())];

    if (random.nextBool())
        p->setValueNotifyingHost (random.nextFloat());
    else
        p->setValueNotifyingHost (p->getValueForText (typedTexts[random.nextInt ((int) std::size (typedTexts))]));
}

TEST (Conformance, AutomationFromAnotherThreadWhileAudioRuns)
{
    auto plugin = loadInstance (48000.0, 4096);
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (setLayout (*plugin, 2));
    plugin->prepareToPlay (48000.0, 4096);

    std::atomic<bool> audioDone { false };
    std::atomic<int> nonFinite { 0 };

    std::thread audio ([&]
    {
        // Each thread has its own generator, since juce::Random is not made for sharing between
        // threads. The fixed seeds repeat the values, but not the timing between the threads.
        juce::Random random (11);
        nonFinite = processRandomBlocks (*plugin, 2, 4096, 1500, random);
        // Set after the count is stored, so the result is in place when the automation loop ends.
        audioDone = true;
    });

    juce::Random random (12);
    int changes = 0;

    while (! audioDone)
    {
        automateRandomly (*plugin, random);
        ++changes;
    }

    // The thread uses the plug-in and the locals by reference, so it must have ended before
    // resources are released.
    audio.join();
    plugin->releaseResources();
    EXPECT_EQ (nonFinite.load(), 0);
    // If the audio had finished before the first change, nothing would have overlapped and the
    // test would prove nothing.
    EXPECT_GT (changes, 0);

    for (auto* p : plugin->getParameters())
    {
        EXPECT_GE (p->getValue(), 0.0f);
        EXPECT_LE (p->getValue(), 1.0f);
    }
}

TEST (Conformance, TypedTextsAlwaysGiveNormalisedValues)
{
    auto plugin = loadInstance();
    ASSERT_NE (plugin, nullptr);

    for (auto* p : plugin->getParameters())
        for (auto* text : typedTexts)
        {
            const auto v = p->getValueForText (text);
            EXPECT_TRUE (std::isfinite (v) && v >= 0.0f && v <= 1.0f) << p->getName (100) << " '" << text << "' -> " << v;
        }
}

TEST (Conformance, SampleRateAndLayoutChangesWithReleaseInBetween)
{
    auto plugin = loadInstance();
    ASSERT_NE (plugin, nullptr);
    juce::Random random (21);

    // Goes from stereo to mono and back. The inner loop ends each pass with releaseResources, so
    // the layout changes only while the plug-in is unprepared.
    for (auto channels : { 2, 1, 2 })
    {
        ASSERT_TRUE (setLayout (*plugin, channels));

        for (auto rate : { 44100.0, 48000.0, 88200.0, 96000.0, 192000.0, 22050.0, 32000.0 })
        {
            plugin->prepareToPlay (rate, 1024);
            EXPECT_EQ (processRandomBlocks (*plugin, channels, 1024, 40, random), 0) << rate << " Hz, " << channels << " ch";
            plugin->releaseResources();
        }
    }

    // Preparing twice in a row and releasing twice are legal call orders too.
    plugin->prepareToPlay (48000.0, 256);
    plugin->prepareToPlay (96000.0, 512);
    // Blocks of up to 512 samples exceed the first call's 256, so the second prepareToPlay has to
    // take effect.
    EXPECT_EQ (processRandomBlocks (*plugin, 2, 512, 10, random), 0);
    plugin->releaseResources();
    plugin->releaseResources();
}

TEST (Conformance, OddLifecycles)
{
    {
        // Created and destroyed without ever being prepared.
        auto plugin = loadInstance();
        ASSERT_NE (plugin, nullptr);
    }
    {
        // Prepared, never processed.
        auto plugin = loadInstance();
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (48000.0, 512);
        plugin->releaseResources();
    }
    {
        // Processed with no state ever restored, then released mid-life.
        auto plugin = loadInstance();
        ASSERT_NE (plugin, nullptr);
        plugin->prepareToPlay (44100.0, 64);
        juce::Random random (31);
        // No releaseResources follows, so the instance is destroyed while still prepared.
        EXPECT_EQ (processRandomBlocks (*plugin, 2, 64, 100, random), 0);
    }
}

TEST (Conformance, SixteenInstancesOnEightThreads)
{
    constexpr int instances = 16;
    constexpr int threads = 8;
    std::vector<std::unique_ptr<juce::AudioPluginInstance>> plugins;

    for (int i = 0; i < instances; ++i)
    {
        plugins.push_back (loadInstance (48000.0, 512));
        ASSERT_NE (plugins.back(), nullptr);
        // Indices 0, 3, 6, 9, 12 and 15 are mono, the other ten stereo.
        ASSERT_TRUE (setLayout (*plugins.back(), i % 3 == 0 ? 1 : 2));
        plugins.back()->prepareToPlay (48000.0, 512);
    }

    std::atomic<int> nonFinite { 0 };
    std::atomic<int> blocksRun { 0 };
    std::atomic<int> workersRunning { threads };
    const auto until = juce::Time::getMillisecondCounter() + 3000;
    std::vector<std::thread> workers;

    // Audio runs on the workers; automation comes from this thread, which is
    // the message thread, as in a DAW.
    for (int t = 0; t < threads; ++t)
    {
        // t is captured by value because the loop changes it while the workers run; the rest is
        // shared by reference.
        workers.emplace_back ([&, t]
        {
            juce::Random random (100 + t);

            while (juce::Time::getMillisecondCounter() < until)
            {
                // Steps by the number of threads, so worker 0 takes instances 0 and 8 and worker 7
                // takes 7 and 15. No instance is ever processed by two workers.
                for (int k = t; k < instances; k += threads)
                {
                    auto& plugin = *plugins[(size_t) k];
                    nonFinite += processRandomBlocks (plugin, plugin.getTotalNumOutputChannels(), 512, 4, random);
                    blocksRun += 4;
                }
            }

            --workersRunning;
        });
    }

    juce::Random random (99);

    // Keeps dispatching messages until every worker has counted itself out. Going straight to join
    // would block the message thread, and messages posted by the instances would wait.
    while (workersRunning > 0)
    {
        automateRandomly (*plugins[(size_t) random.nextInt (instances)], random);
        juce::MessageManager::getInstance()->runDispatchLoopUntil (1);
    }

    for (auto& w : workers)
        w.join();

    for (auto& p : plugins)
        p->releaseResources();

    EXPECT_EQ (nonFinite.load(), 0);
    // One pass over all 16 instances already counts 64 blocks, so this fails only if the workers
    // hardly ran.
    EXPECT_GT (blocksRun.load(), instances);
}
} // namespace
