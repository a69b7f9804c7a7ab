#include "dsp/DspPrimitives.h"
#include "support/SignalPathHarness.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <ostream>

using namespace testing_support;

namespace
{
struct NamedSettings
{
    const char* name;
    Settings settings;
    int channels = 2;
};

void PrintTo (const NamedSettings& s, std::ostream* os) { *os << s.name; }

const NamedSettings everySetting[] {
    { "defaults", {} },
    { "worstCase", worstCaseSettings() },
    { "vintage", { { "MOD", 1.0f } } },
    { "allRatio", { { "RatioFloat", 51.0f }, { "Attack", 0.02f } } },
    { "aggroLimiterHot", { { "SafeLimiterMode", 2.0f }, { "InGain", 40.0f }, { "OutGain", 30.0f } } },
    { "limiterOffTransformersOff", { { "SafeLimiterMode", 0.0f }, { "TRAFO1", 0.0f }, { "TRAFO2", 0.0f } } },
    { "releaseShapeLow", { { "ReleaseShape", 0.0f }, { "Release", 200.0f } } },
    { "releaseShapeHigh", { { "ReleaseShape", 1.0f }, { "MOD", 1.0f } } },
    { "depthCut", { { "Depth", -24.0f }, { "Drive", 0.3f } } },
    { "monoWorstCase", worstCaseSettings(), 1 },
    { "monoDefaults", {}, 1 },
};

class SignalPathSettings : public testing::TestWithParam<NamedSettings>
{
protected:
    SignalPathHarness& makeHarness()
    {
        harness = std::make_unique<SignalPathHarness> (GetParam().channels);
        harness->apply (GetParam().settings);
        return *harness;
    }

    std::unique_ptr<SignalPathHarness> harness;
};

TEST_P (SignalPathSettings, SilenceInGivesExactSilenceOut)
{
    auto& h = makeHarness();
    h.processor().wobbleEnabled = true;
    h.prepare (48000.0, 512);
    juce::AudioBuffer<float> audio (GetParam().channels, 48000);
    audio.clear();
    h.renderInBlocks (audio, 512);

    for (int c = 0; c < audio.getNumChannels(); ++c)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            ASSERT_EQ (audio.getSample (c, i), 0.0f) << c << " " << i;

    EXPECT_EQ (h.peakDb (0), -100.0f);
    EXPECT_EQ (h.grDb (0), 0.0f);
}

TEST_P (SignalPathSettings, IsBitIdenticalForEveryBlockSize)
{
    // Longer than the prepared capacity (65536), so the largest blocks are cut
    // into pieces. The sizes take every remainder modulo 4 (the stages go four
    // samples at a time), lie on both sides of the capacity and of the stages'
    // stretch (the announced size, at least 1024 samples), and some exceed
    // what was announced. The drift is held, as it would otherwise redraw on
    // block boundaries, and a first block lets the once-per-block Depth ramp
    // from its construction value settle.
    struct Host
    {
        int blockSize, announced;
    };

    const Host hosts[] { { 4096, 4096 },   { 1, 1 },         { 2, 2 },        { 7, 7 },          { 32, 32 },
                         { 512, 512 },     { 1023, 512 },    { 1025, 512 },   { 1026, 32 },      { 4095, 512 },
                         { 4097, 512 },    { 4098, 4098 },   { 10001, 512 },  { 10001, 6000 },   { 65535, 65535 },
                         { 65536, 512 },   { 65537, 65536 }, { 70000, 4096 } };
    const auto input = noise (GetParam().channels, 70000, 0.7f, 7);
    juce::AudioBuffer<float> settle (GetParam().channels, 2048);
    juce::AudioBuffer<float> reference;

    for (const auto& host : hosts)
    {
        auto& h = makeHarness();
        h.prepare (44100.0, host.announced);
        settle.clear();
        h.renderInBlocks (settle, 2048);
        juce::AudioBuffer<float> audio;
        audio.makeCopyOf (input);
        h.renderInBlocks (audio, host.blockSize);

        if (reference.getNumSamples() == 0)
            reference.makeCopyOf (audio);
        else
            EXPECT_TRUE (identical (audio, reference))
                << "block size " << host.blockSize << ", announced " << host.announced;
    }
}

TEST_P (SignalPathSettings, NonFiniteInputIsTreatedAsSilence)
{
    auto input = noise (GetParam().channels, 8192, 0.5f, 3);
    auto cleaned = input;
    const float bad[] { std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                        -std::numeric_limits<float>::infinity() };

    for (int i = 1000; i < 1064; ++i)
    {
        input.setSample (0, i, bad[i % 3]);
        cleaned.setSample (0, i, 0.0f);
    }

    auto render = [this] (juce::AudioBuffer<float>& audio)
    {
        auto& h = makeHarness();
        h.prepare (48000.0, 256);
        h.renderInBlocks (audio, 256);
    };

    render (input);
    render (cleaned);
    EXPECT_TRUE (allFinite (input));
    EXPECT_TRUE (identical (input, cleaned));
    EXPECT_TRUE (std::isfinite (harness->peakDb (0)));
}

INSTANTIATE_TEST_SUITE_P (Settings, SignalPathSettings, testing::ValuesIn (everySetting));

//==============================================================================
struct DryCase
{
    const char* name;
    Settings settings;
    int channels;
};

void PrintTo (const DryCase& c, std::ostream* os) { *os << c.name; }

class DryPath : public testing::TestWithParam<DryCase> {};

// Bypass and Mix 0 fade to the dry copy; once the 23 ms ramp has run the
// output is the input, bit for bit, whatever the input, while the compressor
// keeps working.
TEST_P (DryPath, GivesTheInputBackOnceTheRampHasRun)
{
    const auto channels = GetParam().channels;
    SignalPathHarness h (channels);
    h.apply (worstCaseSettings());
    h.set ("InGain", 30.0f);
    h.prepare (48000.0, 480);
    auto warmUp = noise (channels, 4800, 0.5f, 1);
    h.renderInBlocks (warmUp, 480);

    // Switched while audio runs, in blocks the 1104-sample ramp ends inside.
    h.apply (GetParam().settings);
    h.processor().wobbleEnabled = true;
    const auto ramp = withZerosAndSubnormals (noise (channels, 4900, 0.5f, 2));
    auto rampOut = ramp;
    h.renderInBlocks (rampOut, 700);

    for (int c = 0; c < channels; ++c)
        for (int i = 1104; i < ramp.getNumSamples(); ++i)
            ASSERT_EQ (std::memcmp (rampOut.getReadPointer (c, i), ramp.getReadPointer (c, i), sizeof (float)), 0)
                << "channel " << c << ", sample " << i;

    const auto input = withZerosAndSubnormals (noise (channels, 9600, 0.5f, 3));
    auto audio = input;
    h.renderInBlocks (audio, 480);
    EXPECT_TRUE (identical (audio, input));
    EXPECT_LT (h.grDb (0), -3.0f); // the detector and meters keep running

    const auto bits = randomFiniteBits (channels, 9600, 4);
    audio = bits;
    h.renderInBlocks (audio, 333);
    EXPECT_TRUE (identical (audio, bits));
}

INSTANTIATE_TEST_SUITE_P (Cases, DryPath,
                          testing::Values (DryCase { "bypassStereo", { { "Bypass", 1.0f } }, 2 },
                                           DryCase { "bypassMono", { { "Bypass", 1.0f } }, 1 },
                                           DryCase { "mixZeroStereo", { { "Mix", 0.0f } }, 2 },
                                           DryCase { "mixZeroMono", { { "Mix", 0.0f } }, 1 }),
                          [] (const testing::TestParamInfo<DryCase>& info) { return std::string (info.param.name); });

TEST (DryPath, BypassFromTheStartIsExactImmediately)
{
    SignalPathHarness h;
    h.set ("Bypass", 1.0f);
    h.prepare (44100.0, 64);
    const auto input = withZerosAndSubnormals (noise (2, 4096, 0.9f, 5));
    auto audio = input;
    h.renderInBlocks (audio, 64);
    EXPECT_TRUE (identical (audio, input));

    // A block longer than the capacity, cut into pieces.
    const auto bits = randomFiniteBits (2, 70000, 6);
    audio = bits;
    h.renderInBlocks (audio, 70000);
    EXPECT_TRUE (identical (audio, bits));
}

//==============================================================================
struct LimiterCase
{
    const char* name;
    float mode;
    float inGain;
    int channels;
};

void PrintTo (const LimiterCase& c, std::ostream* os) { *os << c.name; }

class Limiter : public testing::TestWithParam<LimiterCase> {};

TEST_P (Limiter, NeverLetsASampleAboveItsClipLevel)
{
    const auto& c = GetParam();
    SignalPathHarness h (c.channels);
    h.set ("SafeLimiterMode", c.mode);
    h.set ("InGain", c.inGain);
    h.set ("OutGain", 30.0f);
    h.set ("Drive", 1.0f);
    h.prepare (48000.0, 512);

    for (auto input : { squareWave (c.channels, 24000, 1.0f, 50), noise (c.channels, 24000, 1.0f, 9) })
    {
        h.renderInBlocks (input, 512);

        for (int ch = 0; ch < c.channels; ++ch)
            for (int i = 0; i < input.getNumSamples(); ++i)
                ASSERT_LE (std::abs (input.getSample (ch, i)), 0.9996546f) << ch << " " << i;
    }
}

INSTANTIATE_TEST_SUITE_P (Modes, Limiter,
                          testing::Values (LimiterCase { "safeStereo", 1.0f, 0.0f, 2 },
                                           LimiterCase { "safeStereoHot", 1.0f, 40.0f, 2 },
                                           LimiterCase { "aggroStereoHot", 2.0f, 40.0f, 2 },
                                           LimiterCase { "safeMonoHot", 1.0f, 40.0f, 1 },
                                           LimiterCase { "aggroMono", 2.0f, 10.0f, 1 }));

//==============================================================================
struct StaticLawCase
{
    const char* name;
    float ratio;
    float amplitude;
    double sampleRate;
};

void PrintTo (const StaticLawCase& c, std::ostream* os) { *os << c.name; }

class GainReductionMeter : public testing::TestWithParam<StaticLawCase> {};

// A square wave has a constant level, so once the detector has settled the
// meter must read the hard-knee law: (1/R - 1)(level - T), T = -13 dB (-19 dB
// and ratio 66 in the "all" setting).
TEST_P (GainReductionMeter, MatchesTheStaticLawForAConstantLevel)
{
    const auto& c = GetParam();
    SignalPathHarness h;
    h.set ("TRAFO1", 0.0f);
    h.set ("RatioFloat", c.ratio);
    h.set ("Release", 50.0f);
    h.prepare (c.sampleRate, 512);

    auto audio = squareWave (2, (int) c.sampleRate, c.amplitude, 37);
    h.renderInBlocks (audio, 512);

    const auto all = c.ratio > 50.0f;
    const auto ratio = all ? 66.0 : (double) c.ratio;
    const auto threshold = all ? -19.0 : -13.0;
    const auto levelDb = 20.0 * std::log10 ((double) c.amplitude);
    const auto expected = std::min (0.0, (1.0 / ratio - 1.0) * (levelDb - threshold));
    EXPECT_NEAR (h.grDb (0), expected, 1e-3);
    EXPECT_NEAR (h.grDb (1), expected, 1e-3);
    EXPECT_TRUE (allFinite (audio));
}

INSTANTIATE_TEST_SUITE_P (Levels, GainReductionMeter,
                          testing::Values (StaticLawCase { "belowThreshold", 4.0f, 0.1f, 48000.0 },
                                           StaticLawCase { "ratio4", 4.0f, 0.5f, 48000.0 },
                                           StaticLawCase { "ratio8", 8.0f, 0.9f, 48000.0 },
                                           StaticLawCase { "ratio20Quiet", 20.0f, 0.3f, 48000.0 },
                                           StaticLawCase { "allRatio", 51.0f, 0.5f, 48000.0 },
                                           StaticLawCase { "at44k1", 4.0f, 0.5f, 44100.0 },
                                           StaticLawCase { "at88k2", 4.0f, 0.5f, 88200.0 },
                                           StaticLawCase { "at96k", 4.0f, 0.5f, 96000.0 },
                                           StaticLawCase { "at192k", 4.0f, 0.5f, 192000.0 }));

TEST (GainReductionMeter, LinkedStereoFollowsTheLouderChannel)
{
    SignalPathHarness h;
    h.set ("TRAFO1", 0.0f);
    h.prepare (48000.0, 512);
    auto audio = squareWave (2, 48000, 0.5f, 37);
    audio.applyGain (1, 0, audio.getNumSamples(), 0.1f);
    h.renderInBlocks (audio, 512);
    const auto expected = (1.0 / 4.0 - 1.0) * (20.0 * std::log10 (0.5) + 13.0);
    EXPECT_NEAR (h.grDb (0), expected, 1e-3);
    EXPECT_NEAR (h.grDb (1), expected, 1e-3);
}

TEST (GainReductionMeter, DualMonoFollowsEachChannel)
{
    SignalPathHarness h;
    h.set ("TRAFO1", 0.0f);
    h.set ("DualMono", 1.0f);
    h.prepare (48000.0, 512);
    auto audio = squareWave (2, 48000, 0.5f, 37);
    audio.applyGain (1, 0, audio.getNumSamples(), 0.1f);
    h.renderInBlocks (audio, 512);
    EXPECT_NEAR (h.grDb (0), (1.0 / 4.0 - 1.0) * (20.0 * std::log10 (0.5) + 13.0), 1e-3);
    EXPECT_EQ (h.grDb (1), 0.0f);
}

//==============================================================================
class ChannelSwap : public testing::TestWithParam<NamedSettings> {};

TEST_P (ChannelSwap, SwappingTheInputsSwapsTheOutputs)
{
    const auto input = noise (2, 20000, 0.8f, 11);
    juce::AudioBuffer<float> swapped (2, input.getNumSamples());
    swapped.copyFrom (0, 0, input, 1, 0, input.getNumSamples());
    swapped.copyFrom (1, 0, input, 0, 0, input.getNumSamples());
    auto straight = input;

    for (auto* audio : { &straight, &swapped })
    {
        SignalPathHarness h;
        h.apply (GetParam().settings);
        h.prepare (48000.0, 512);
        h.renderInBlocks (*audio, 512);
    }

    juce::AudioBuffer<float> swappedBack (2, input.getNumSamples());
    swappedBack.copyFrom (0, 0, swapped, 1, 0, input.getNumSamples());
    swappedBack.copyFrom (1, 0, swapped, 0, 0, input.getNumSamples());
    EXPECT_TRUE (identical (straight, swappedBack));
}

INSTANTIATE_TEST_SUITE_P (Settings, ChannelSwap,
                          testing::Values (NamedSettings { "defaults", {} }, NamedSettings { "worstCase", worstCaseSettings() },
                                           NamedSettings { "vintageLinked", { { "MOD", 1.0f }, { "Detail", 6.0f } } },
                                           NamedSettings { "allRatioAggro",
                                                           { { "RatioFloat", 51.0f }, { "SafeLimiterMode", 2.0f } } }));

//==============================================================================
struct RateCase
{
    double sampleRate;
    Settings settings;
};

void PrintTo (const RateCase& c, std::ostream* os) { *os << c.sampleRate << "Hz_" << c.settings.size() << "settings"; }

class LowSampleRates : public testing::TestWithParam<RateCase> {};

// Every cutoff is kept below Nyquist, so the path stays stable and keeps the
// level sensible down to 22.05 kHz.
TEST_P (LowSampleRates, OutputStaysFiniteAndSensible)
{
    SignalPathHarness h;
    h.apply (GetParam().settings);
    h.prepare (GetParam().sampleRate, 512);
    auto audio = noise (2, (int) GetParam().sampleRate * 2, 0.3f, 4);
    h.renderInBlocks (audio, 512);
    EXPECT_TRUE (allFinite (audio));
    EXPECT_LT (audio.getMagnitude (0, audio.getNumSamples()), 2.0f);
    EXPECT_GT (audio.getRMSLevel (0, 0, audio.getNumSamples()), 0.01f);
}

INSTANTIATE_TEST_SUITE_P (Rates, LowSampleRates,
                          testing::Values (RateCase { 22050.0, {} }, RateCase { 32000.0, {} },
                                           RateCase { 22050.0, worstCaseSettings() },
                                           RateCase { 32000.0, worstCaseSettings() },
                                           RateCase { 22050.0, { { "Drive", 0.2f }, { "MOD", 1.0f } } },
                                           RateCase { 32000.0, { { "Drive", 0.1f } } }));

//==============================================================================
TEST (SignalPathBlocks, ALongBlockRunsInPiecesEachWithAMeterUpdate)
{
    SignalPathHarness h;
    h.prepare (48000.0, 512);
    EXPECT_EQ (h.processor().signalPath.getCapacity(), 65536);
    const auto before = h.meterCount();
    auto audio = noise (2, 100000, 0.5f, 1);
    h.renderInBlocks (audio, 100000);
    EXPECT_EQ (h.meterCount(), before + 2);
    EXPECT_TRUE (allFinite (audio));
}

struct StretchCase
{
    const char* name;
    int channels;
    double sampleRate;
};

void PrintTo (const StretchCase& c, std::ostream* os) { *os << c.name; }

class Stretches : public testing::TestWithParam<StretchCase> {};

// Inside a block the stages run over stretches of the announced size (at
// least 1024 samples). Where the stretches end must not show: the same host
// blocks give the same bits whether the host announced them (one stretch per
// block) or a small size (many stretches), while every control moves, so that
// ramps, the Vintage switch, the limiter's mode change and the side-chain
// low-pass switch all run across stretch boundaries (at 192 kHz a 50 ms ramp
// spans more than two stretches).
TEST_P (Stretches, DoNotChangeTheOutput)
{
    const auto& c = GetParam();
    const Settings changes[] {
        worstCaseSettings(),
        { { "MOD", 0.0f }, { "Detail", 8.0f }, { "Drive", 0.7f }, { "DualMono", 0.0f }, { "LPF_SC", 191.0f },
          { "HPF_SC", 0.0f }, { "OutGain", 6.0f } },
        { { "RatioFloat", 51.0f }, { "Attack", 30.0f }, { "Release", 300.0f }, { "ReleaseShape", 0.5f },
          { "TRAFO2", 0.0f }, { "SafeLimiterMode", 2.0f }, { "Mix", 0.5f }, { "LPF_SC", 100.0f } },
        { { "MOD", 1.0f }, { "InGain", 20.0f }, { "Depth", -10.0f }, { "DualMono", 1.0f }, { "TRAFO1", 0.0f },
          { "ReleaseShape", 0.9f }, { "Bypass", 1.0f } },
        { { "Bypass", 0.0f }, { "Mix", 1.0f }, { "RatioFloat", 4.0f }, { "Drive", 0.0f }, { "Detail", 0.0f },
          { "ReleaseShape", 0.2f }, { "SafeLimiterMode", 0.0f }, { "HPF_SC", 60.0f }, { "TRAFO2", 1.0f } },
    };
    constexpr int blockSize = 40000;
    juce::AudioBuffer<float> renders[2];
    int announced[2] { 512, blockSize };

    for (int r = 0; r < 2; ++r)
    {
        SignalPathHarness h (c.channels);
        h.processor().wobbleEnabled = true;
        h.prepare (c.sampleRate, announced[r]);
        renders[r].setSize (c.channels, blockSize * (int) std::size (changes));

        for (size_t k = 0; k < std::size (changes); ++k)
        {
            h.apply (changes[k]);
            auto audio = noise (c.channels, blockSize, 0.8f, (juce::int64) k + 1);
            h.renderInBlocks (audio, blockSize);

            for (int ch = 0; ch < c.channels; ++ch)
                renders[r].copyFrom (ch, (int) k * blockSize, audio, ch, 0, blockSize);
        }

        ASSERT_EQ (h.processor().signalPath.getStretchLength(), std::max (announced[r], CompressorEngine::minimumStretchLength));
    }

    EXPECT_TRUE (allFinite (renders[0]));
    EXPECT_TRUE (identical (renders[0], renders[1]));
}

INSTANTIATE_TEST_SUITE_P (Hosts, Stretches,
                          testing::Values (StretchCase { "stereo48k", 2, 48000.0 },
                                           StretchCase { "stereo192k", 2, 192000.0 },
                                           StretchCase { "mono192k", 1, 192000.0 }),
                          [] (const testing::TestParamInfo<StretchCase>& info) { return std::string (info.param.name); });

TEST (SignalPathBlocks, CapacityFollowsALargeMaximumBlock)
{
    SignalPathHarness h;
    h.prepare (48000.0, 100000);
    EXPECT_EQ (h.processor().signalPath.getCapacity(), 100000);
}

TEST (SignalPathBlocks, NothingHappensBeforePreparation)
{
    SignalPathHarness h;
    auto audio = noise (2, 512, 0.5f, 1);
    const auto input = audio;
    h.renderInBlocks (audio, 512);
    EXPECT_TRUE (identical (audio, input));
    EXPECT_EQ (h.meterCount(), 0);
    EXPECT_EQ (h.peakDb (0), -100.0f);
    EXPECT_EQ (h.grDb (1), 0.0f);
}

TEST (SignalPathMeters, MonoReportsTheSameValueOnBothSides)
{
    SignalPathHarness h (1);
    h.prepare (48000.0, 512);
    auto audio = noise (1, 4800, 0.9f, 2);
    h.renderInBlocks (audio, 512);
    EXPECT_EQ (h.peakDb (0), h.peakDb (1));
    EXPECT_EQ (h.grDb (0), h.grDb (1));
    EXPECT_LT (h.grDb (0), 0.0f);
    EXPECT_NEAR (h.peakDb (0), gainToDecibelsFloored (audio.getMagnitude (0, 4608, 192), -100.0f), 1e-5f);
}

TEST (SignalPathDrift, SeededDriftRepeatsAndMovesTheGains)
{
    auto render = [] (juce::int64 seed)
    {
        SignalPathHarness h;
        h.processor().signalPath.holdDriftForTesting (false);
        h.processor().signalPath.setDriftSeedForTesting (seed);
        h.prepare (48000.0, 512);
        auto audio = noise (2, 48000 * 4, 0.5f, 1);
        h.renderInBlocks (audio, 512);
        // Gains glide toward targets at most 0.02 dB away (a target very close
        // to 0 dB leaves its gain at exactly 1 in single precision).
        const auto& drift = h.processor().signalPath.getDriftForTesting();
        int moved = 0;

        for (const auto& row : drift.driftGains)
            for (auto g : row)
            {
                moved += g != 1.0f ? 1 : 0;
                EXPECT_NEAR (g, 1.0f, 0.0024f);
            }

        EXPECT_GT (moved, 0);
        return audio;
    };

    EXPECT_TRUE (identical (render (5), render (5)));
    EXPECT_FALSE (identical (render (5), render (6)));
}

TEST (SignalPathDrift, PeriodsFollowTheSampleRate)
{
    SignalPathHarness h;
    h.processor().signalPath.holdDriftForTesting (false);
    h.prepare (44100.0, 512);
    const auto& drift = h.processor().signalPath.getDriftForTesting();

    for (auto period : drift.driftPeriods)
    {
        EXPECT_GE (period, (int) std::round (0.8 * 44100.0));
        EXPECT_LE (period, (int) std::round (2.4 * 44100.0));
    }
}
} // namespace
