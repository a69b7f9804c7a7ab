#include "host/PluginHost.h"
#include "support/SignalPathHarness.h"

#include <gtest/gtest.h>

namespace
{
// One loaded instance of the freshly built bundle for the whole suite.
class Vst3Bundle : public testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        juce::String error;
        loaded = std::make_unique<varkohost::LoadedPlugin> (varkohost::loadBundle (juce::File (VARKO_VST3_BUNDLE), 48000.0, 512, error));
        ASSERT_NE (loaded->instance, nullptr) << error;
    }

    static void TearDownTestSuite() { loaded.reset(); }

    static juce::AudioPluginInstance& plugin() { return *loaded->instance; }

    static inline std::unique_ptr<varkohost::LoadedPlugin> loaded;
};

TEST_F (Vst3Bundle, HasTheIdentityAHostShows)
{
    const auto& d = loaded->description;
    EXPECT_EQ (d.name, "VARKO");
    EXPECT_EQ (d.manufacturerName, "Orvane");
    EXPECT_EQ (d.version, "1.5.0");
    EXPECT_EQ (d.category, "Fx|Distortion|Dynamics");
    EXPECT_FALSE (d.isInstrument);
    EXPECT_EQ (plugin().getName(), "VARKO");
    EXPECT_EQ (plugin().getLatencySamples(), 0);
    EXPECT_EQ (plugin().getTailLengthSeconds(), 0.0);
    EXPECT_FALSE (plugin().acceptsMidi());
    EXPECT_FALSE (plugin().producesMidi());
    // JUCE's VST3 client publishes a program list only for more than one program.
    EXPECT_LE (plugin().getNumPrograms(), 1);
    EXPECT_TRUE (plugin().getProgramName (0).isEmpty());
    EXPECT_TRUE (plugin().hasEditor());
}

TEST_F (Vst3Bundle, OneStereoBusEachWayAndOnlyMatchingLayouts)
{
    ASSERT_EQ (plugin().getBusCount (true), 1);
    ASSERT_EQ (plugin().getBusCount (false), 1);
    EXPECT_EQ (plugin().getBus (true, 0)->getName(), "Input");
    EXPECT_EQ (plugin().getBus (false, 0)->getName(), "Output");
    EXPECT_EQ (plugin().getBus (true, 0)->getDefaultLayout(), juce::AudioChannelSet::stereo());

    auto layoutOf = [] (juce::AudioChannelSet in, juce::AudioChannelSet out)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (in);
        l.outputBuses.add (out);
        return l;
    };

    EXPECT_TRUE (plugin().checkBusesLayoutSupported (layoutOf (juce::AudioChannelSet::mono(), juce::AudioChannelSet::mono())));
    EXPECT_TRUE (plugin().checkBusesLayoutSupported (layoutOf (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo())));
    EXPECT_FALSE (plugin().checkBusesLayoutSupported (layoutOf (juce::AudioChannelSet::mono(), juce::AudioChannelSet::stereo())));
    EXPECT_FALSE (plugin().checkBusesLayoutSupported (layoutOf (juce::AudioChannelSet::create5point1(), juce::AudioChannelSet::create5point1())));
    EXPECT_TRUE (plugin().setBusesLayout (layoutOf (juce::AudioChannelSet::stereo(), juce::AudioChannelSet::stereo())));
}

TEST_F (Vst3Bundle, ExposesTheParametersInHostOrderPlusTheHostBypass)
{
    struct Expected
    {
        const char* id;
        const char* name;
        const char* defaultText;
    };

    const Expected expected[] {
        { "InGain", "Input", "0.00 dB" }, { "OutGain", "Output", "0.00 dB" }, { "Bypass", "Bypass", "Off" },
        { "Attack", "Attack", "5.00 ms" }, { "Release", "Release", "10 ms" }, { "RatioFloat", "Ratio", "4.00:1" },
        { "DualMono", "Channel Mode (ignored in mono)", "Stereo" }, { "ReleaseShape", "DC Threshold", "50%" },
        { "SafeLimiterMode", "Limiter Mode", "Safe" }, { "Mix", "Global Mix", "100%" }, { "MOD", "Vintage Mode", "Off" },
        { "HPF_SC", "Sidechain HPF", "Off" }, { "LPF_SC", "Sidechain LPF", "Off" }, { "Depth", "Depth", "0.00 dB" },
        { "Detail", "Detail", "0%" }, { "Drive", "Drive", "0%" }, { "TRAFO1", "Input Transformer", "On" },
        { "TRAFO2", "Output Transformer", "On" },
    };

    const auto& params = plugin().getParameters();
    // JUCE's VST3 wrapper adds a host bypass parameter of its own at the end.
    ASSERT_EQ (params.size(), 19);

    for (int i = 0; i < 18; ++i)
    {
        auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (params[i]);
        ASSERT_NE (hosted, nullptr);
        EXPECT_EQ (hosted->getParameterID(), varkohost::vst3ParameterIdFor (expected[i].id)) << i;
        EXPECT_EQ (params[i]->getName (100), juce::String (expected[i].name)) << i;
        EXPECT_EQ (params[i]->getText (params[i]->getDefaultValue(), 100), juce::String (expected[i].defaultText)) << i;
    }

    auto* release = varkohost::findParameter (plugin(), "Release");
    ASSERT_NE (release, nullptr);
    EXPECT_EQ (release->getText (0.75f, 100), "138 ms");
    EXPECT_NEAR (release->getValueForText ("100"), 0.5f, 1e-6f);

    auto* lpf = varkohost::findParameter (plugin(), "LPF_SC");
    ASSERT_NE (lpf, nullptr);
    EXPECT_NEAR (lpf->getValueForText ("5 kHz") * 191.0f, 40.0f, 1e-3f);
    EXPECT_EQ (varkohost::findParameter (plugin(), "InGain")->getLabel(), "dB");
}

juce::AudioBuffer<float> hostNoise (int numSamples, float amplitude, int seed)
{
    juce::AudioBuffer<float> audio (2, numSamples);
    juce::Random random (seed);

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < numSamples; ++i)
            audio.setSample (c, i, amplitude * (random.nextFloat() * 2.0f - 1.0f));

    return audio;
}

bool sameAudio (const juce::AudioBuffer<float>& a, const juce::AudioBuffer<float>& b)
{
    for (int c = 0; c < a.getNumChannels(); ++c)
        for (int i = 0; i < a.getNumSamples(); ++i)
            if (a.getSample (c, i) != b.getSample (c, i))
                return false;

    return true;
}

TEST_F (Vst3Bundle, BypassAndMixZeroGiveTheInputBackBitForBitOnceTheirFadeHasRun)
{
    struct DryCase
    {
        const char* id;
        float dryValue, normalValue;
    };

    for (const auto& c : { DryCase { "Bypass", 1.0f, 0.0f }, DryCase { "Mix", 0.0f, 1.0f } })
    {
        auto* p = varkohost::findParameter (plugin(), c.id);
        ASSERT_NE (p, nullptr) << c.id;
        p->setValueNotifyingHost (c.dryValue);
        plugin().prepareToPlay (48000.0, 512);
        auto fade = hostNoise (4800, 0.5f, 1);
        varkohost::processInBlocks (plugin(), fade, 512);

        // -0, subnormals and random finite bit patterns: values that only a
        // plain copy, not arithmetic on the dry signal, gives back.
        auto audio = testing_support::withZerosAndSubnormals (testing_support::randomFiniteBits (2, 4096, 2));
        const auto original = audio;
        varkohost::processInBlocks (plugin(), audio, 512);
        plugin().releaseResources();
        p->setValueNotifyingHost (c.normalValue);
        EXPECT_TRUE (testing_support::identical (audio, original)) << c.id;
    }
}

TEST_F (Vst3Bundle, CompressesAndLimitsHotInput)
{
    ASSERT_TRUE (varkohost::setParameterFromText (plugin(), "InGain", "30 dB"));
    ASSERT_TRUE (varkohost::setParameterFromText (plugin(), "RatioFloat", "8:1"));
    plugin().prepareToPlay (48000.0, 512);
    auto audio = hostNoise (48000, 0.5f, 3);
    const auto original = audio;
    varkohost::processInBlocks (plugin(), audio, 512);
    plugin().releaseResources();

    EXPECT_FALSE (sameAudio (audio, original));
    EXPECT_LE (audio.getMagnitude (0, audio.getNumSamples()), 0.9996546f); // the Safe limiter's clip level
    EXPECT_GT (audio.getRMSLevel (0, 24000, 24000), 0.1f);
    ASSERT_TRUE (varkohost::setParameterFromText (plugin(), "InGain", "0 dB"));
    ASSERT_TRUE (varkohost::setParameterFromText (plugin(), "RatioFloat", "4:1"));
}
} // namespace
