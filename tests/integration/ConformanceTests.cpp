// What a plug-in validator checks before a host trusts the bundle with a
// session: automation from other threads while audio runs, layout and
// sample-rate changes, odd call orders, and many instances at once.

#include "core/VarkoAudioProcessor.h"
#include "host/PluginHost.h"
#include "support/JuceTestEnvironment.h"

#include <gtest/gtest.h>

#include <atomic>
#include <ostream>
#include <thread>

namespace
{
juce::File bundle() { return juce::File (VARKO_VST3_BUNDLE); }

std::unique_ptr<juce::AudioPluginInstance> loadInstance (double sampleRate = 48000.0, int blockSize = 512)
{
    juce::String error;
    auto loaded = varkohost::loadBundle (bundle(), sampleRate, blockSize, error);
    EXPECT_NE (loaded.instance, nullptr) << error;
    return std::move (loaded.instance);
}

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
        const auto n = 1 + random.nextInt (maxBlock);
        juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), channels, 0, n);
        fillNoise (block, random, random.nextFloat() * 2.0f);
        plugin.processBlock (block, midi);
        bad += countNonFinite (block);
    }

    return bad;
}

const char* const typedTexts[] {
    "", "0", "-3 dB", "12,5", "1e3", "abc", "ALL", "inf", "4:1", "off", "On", "5 kHz", "20000 Hz", "100%",
    "-", "+", ".", "999999999999999999999999999999", "-1e400", "Dual Mono", "Aggro", "  7.5 ms  ", "nan", "\xc3\xa9"
};

void automateRandomly (juce::AudioPluginInstance& plugin, juce::Random& random)
{
    const auto& params = plugin.getParameters();
    auto* p = params[random.nextInt (params.size())];

    if (random.nextBool())
        p->setValueNotifyingHost (random.nextFloat());
    else
        p->setValueNotifyingHost (p->getValueForText (typedTexts[random.nextInt ((int) std::size (typedTexts))]));
}

class ConformanceChannels : public testing::TestWithParam<int> {};

TEST_P (ConformanceChannels, AutomationFromAnotherThreadWhileAudioRuns)
{
    const auto channels = GetParam();
    auto plugin = loadInstance (48000.0, 4096);
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (setLayout (*plugin, channels));
    plugin->prepareToPlay (48000.0, 4096);

    std::atomic<bool> audioDone { false };
    std::atomic<int> nonFinite { 0 };

    std::thread audio ([&]
    {
        juce::Random random (11);
        nonFinite = processRandomBlocks (*plugin, channels, 4096, 1500, random);
        audioDone = true;
    });

    juce::Random random (12);
    int changes = 0;

    while (! audioDone)
    {
        automateRandomly (*plugin, random);
        ++changes;
    }

    audio.join();
    plugin->releaseResources();
    EXPECT_EQ (nonFinite.load(), 0);
    EXPECT_GT (changes, 0);

    for (auto* p : plugin->getParameters())
    {
        EXPECT_GE (p->getValue(), 0.0f);
        EXPECT_LE (p->getValue(), 1.0f);
    }
}

INSTANTIATE_TEST_SUITE_P (Layouts, ConformanceChannels, testing::Values (1, 2),
                          [] (const testing::TestParamInfo<int>& info) { return info.param == 1 ? "mono" : "stereo"; });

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
        workers.emplace_back ([&, t]
        {
            juce::Random random (100 + t);

            while (juce::Time::getMillisecondCounter() < until)
            {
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
    EXPECT_GT (blocksRun.load(), instances);
}
//==============================================================================
// State saved and restored by the host while the audio thread keeps running.

// A processor whose two slots hold random values, with a captured baseline and
// later edits on each, preset keys, Bypass and both editor flags; its poller has
// settled the masks before the state is taken.
juce::MemoryBlock makeRandomState (juce::Random& random)
{
    static const char* const keys[] { "Factory/Default", "Factory/Vox Push", "User/Bass", "User/Drums Room", "" };
    VarkoAudioProcessor source;

    auto randomiseSlotParameters = [&] (int count)
    {
        for (int i = 0; i < count; ++i)
            if (auto* p = source.parameters.getParameter (slotParameterIdList[(size_t) random.nextInt (numSlotParameters)]))
                p->setValueNotifyingHost (random.nextFloat());
    };

    for (int slot = 0; slot < 2; ++slot)
    {
        if (slot == 1)
            source.switchToSlotB();

        randomiseSlotParameters (40);
        source.captureBaseline (slot);
        randomiseSlotParameters (3);
        source.setSlotPresetPath (slot, keys[random.nextInt ((int) std::size (keys))]);
    }

    if (random.nextBool())
        source.switchToSlotA();

    source.parameters.getParameter (ParamIds::bypass)->setValueNotifyingHost (random.nextBool() ? 1.0f : 0.0f);
    source.setAdvPanelOpen (random.nextBool());
    source.setShortcutsEnabled (random.nextBool());
    testing_support::runMessageLoopFor (400); // past the hold-off, so the poller has recompared

    juce::MemoryBlock state;
    source.getStateInformation (state);
    return state;
}

std::unique_ptr<juce::XmlElement> unwrapState (const juce::MemoryBlock& state)
{
    return juce::AudioProcessor::getXmlFromBinary (state.getData(), (int) state.getSize());
}

// Everything a restored state carries, read back from a processor built here.
void expectSameSlots (const juce::MemoryBlock& expected, const juce::MemoryBlock& actual)
{
    VarkoAudioProcessor want, got;
    want.setStateInformation (expected.getData(), (int) expected.getSize());
    got.setStateInformation (actual.getData(), (int) actual.getSize());

    EXPECT_EQ (got.getActiveSlot(), want.getActiveSlot());
    EXPECT_EQ (got.getAdvPanelOpen(), want.getAdvPanelOpen());
    EXPECT_EQ (got.getShortcutsEnabled(), want.getShortcutsEnabled());

    for (int slot = 0; slot < 2; ++slot)
    {
        EXPECT_EQ (got.slotStates[(size_t) slot], want.slotStates[(size_t) slot]) << "slot " << slot;
        EXPECT_EQ (got.getBaselineBlob (slot), want.getBaselineBlob (slot)) << "slot " << slot;
        EXPECT_EQ (got.getSlotPresetPath (slot), want.getSlotPresetPath (slot)) << "slot " << slot;
        EXPECT_EQ (got.getDirtyMask (slot), want.getDirtyMask (slot)) << "slot " << slot;
        EXPECT_EQ (got.isSlotDirty (slot), want.isSlotDirty (slot)) << "slot " << slot;
    }

    for (int i = 0; i < want.getParameters().size(); ++i)
        EXPECT_EQ (got.getParameters()[i]->getValue(), want.getParameters()[i]->getValue()) << i;
}

TEST (Conformance, StateSavedAndRestoredWhileAudioRuns)
{
    juce::Random random (41);
    const juce::MemoryBlock states[] { makeRandomState (random), makeRandomState (random), makeRandomState (random) };

    auto plugin = loadInstance (48000.0, 1024);
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (setLayout (*plugin, 2));
    plugin->prepareToPlay (48000.0, 1024);

    std::atomic<bool> stop { false };
    std::atomic<int> nonFinite { 0 };
    std::atomic<int> blocks { 0 };

    std::thread audio ([&]
    {
        juce::Random audioRandom (42);

        while (! stop)
        {
            nonFinite += processRandomBlocks (*plugin, 2, 1024, 8, audioRandom);
            blocks += 8;
        }
    });

    constexpr int rounds = 60;
    int lost = 0;

    for (int round = 0; round < rounds; ++round)
    {
        const auto& state = states[round % (int) std::size (states)];
        varkohost::setComponentState (*plugin, state);
        testing_support::runMessageLoopFor (2); // the pollers run between host calls

        const auto saved = varkohost::getComponentState (*plugin);
        const auto savedXml = unwrapState (saved);

        if (savedXml == nullptr || ! savedXml->isEquivalentTo (unwrapState (state).get(), false))
            ++lost;
    }

    stop = true;
    audio.join();

    EXPECT_EQ (lost, 0) << "of " << rounds << " rounds";
    EXPECT_EQ (nonFinite.load(), 0);
    EXPECT_GT (blocks.load(), rounds);

    // The last state restored is what the plug-in holds now, parameter by
    // parameter and slot by slot.
    const auto& last = states[(rounds - 1) % (int) std::size (states)];
    VarkoAudioProcessor reference;
    reference.setStateInformation (last.getData(), (int) last.getSize());

    for (auto* prm : reference.getParameters())
    {
        const auto& id = dynamic_cast<juce::AudioProcessorParameterWithID*> (prm)->paramID;
        auto* hosted = varkohost::findParameter (*plugin, id);
        ASSERT_NE (hosted, nullptr) << id;
        EXPECT_NEAR (hosted->getValue(), prm->getValue(), 1e-6f) << id;
    }

    expectSameSlots (last, varkohost::getComponentState (*plugin));
    plugin->releaseResources();
}

//==============================================================================
// The limiter's clip level holds through the bundle whatever else the host
// automates, once the mix and limiter ramps have run.

struct CeilingCase
{
    const char* name;
    const char* limiterMode;
    int channels;
};

void PrintTo (const CeilingCase& c, std::ostream* os) { *os << c.name; }

class LimiterCeiling : public testing::TestWithParam<CeilingCase> {};

constexpr float limiterClipLevel = 0.9996546f;

TEST_P (LimiterCeiling, HoldsWhileEveryOtherParameterIsAutomated)
{
    const auto& c = GetParam();
    constexpr int maxBlock = 2048;
    constexpr double sampleRate = 48000.0;
    auto plugin = loadInstance (sampleRate, maxBlock);
    ASSERT_NE (plugin, nullptr);
    ASSERT_TRUE (setLayout (*plugin, c.channels));

    // Held from the start of audio on, and set after the default-preset step
    // that preparation schedules, so the preset cannot replace them.
    plugin->prepareToPlay (sampleRate, maxBlock);
    testing_support::runMessageLoopFor (100);
    const juce::StringArray held { ParamIds::limiterMode, ParamIds::mix, ParamIds::bypass };
    ASSERT_TRUE (varkohost::setParameterFromText (*plugin, ParamIds::limiterMode, c.limiterMode));
    ASSERT_TRUE (varkohost::setParameterFromText (*plugin, ParamIds::mix, "100%"));
    ASSERT_TRUE (varkohost::setParameterFromText (*plugin, ParamIds::bypass, "Off"));

    // The VST3 wrapper's own bypass switch (off) is held as well.
    juce::Array<juce::AudioProcessorParameter*> heldParameters { plugin->getBypassParameter() };
    ASSERT_NE (heldParameters.getFirst(), nullptr);
    heldParameters.getFirst()->setValueNotifyingHost (0.0f);

    for (auto& id : held)
        heldParameters.add (varkohost::findParameter (*plugin, id));

    juce::Array<juce::AudioProcessorParameter*> automated;

    for (auto* p : plugin->getParameters())
        if (! heldParameters.contains (p))
            automated.add (p);

    ASSERT_EQ (automated.size(), plugin->getParameters().size() - heldParameters.size());

    std::atomic<bool> audioDone { false };
    std::atomic<int> nonFinite { 0 };
    std::atomic<int> overCeiling { 0 };
    std::atomic<float> loudest { 0.0f };

    std::thread audio ([&]
    {
        juce::Random random (51);
        juce::AudioBuffer<float> buffer (c.channels, maxBlock);
        juce::MidiBuffer midi;
        const auto settled = (int) (0.1 * sampleRate); // well past the 23 ms ramps
        int rendered = 0;

        while (rendered < (int) (4.0 * sampleRate))
        {
            const auto n = 1 + random.nextInt (maxBlock);
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), c.channels, 0, n);
            fillNoise (block, random, 0.5f + 3.5f * random.nextFloat()); // up to +12 dBFS

            plugin->processBlock (block, midi);
            nonFinite += countNonFinite (block);

            for (int ch = 0; ch < c.channels; ++ch)
                for (int i = 0; i < n; ++i)
                {
                    const auto a = std::abs (block.getSample (ch, i));

                    if (rendered + i >= settled && a > limiterClipLevel)
                        ++overCeiling;

                    if (a > loudest.load())
                        loudest = a;
                }

            rendered += n;
        }

        audioDone = true;
    });

    juce::Random random (52);
    int changes = 0;

    while (! audioDone)
    {
        auto* p = automated[random.nextInt (automated.size())];

        if (random.nextBool())
            p->setValueNotifyingHost (random.nextFloat());
        else
            p->setValueNotifyingHost (p->getValueForText (typedTexts[random.nextInt ((int) std::size (typedTexts))]));

        if (++changes % 64 == 0)
            testing_support::runMessageLoopFor (1);
    }

    audio.join();
    plugin->releaseResources();
    EXPECT_EQ (nonFinite.load(), 0);
    EXPECT_EQ (overCeiling.load(), 0) << "loudest sample " << loudest.load();

    EXPECT_GT (changes, 0);
}

INSTANTIATE_TEST_SUITE_P (Modes, LimiterCeiling,
                          testing::Values (CeilingCase { "safeStereo", "Safe", 2 },
                                           CeilingCase { "aggroStereo", "Aggro", 2 },
                                           CeilingCase { "safeMono", "Safe", 1 },
                                           CeilingCase { "aggroMono", "Aggro", 1 }),
                          [] (const testing::TestParamInfo<CeilingCase>& info) { return std::string (info.param.name); });
} // namespace
