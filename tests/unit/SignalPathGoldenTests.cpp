#include "support/SignalPathHarness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <functional>
#include <optional>

// A set of renders through the whole signal path, each run twice: with the
// fast decibel conversions a host gets, and with the straightforward reference
// form on the C library. The fast render must stay within 1e-5 of the
// reference on every sample and within 0.01 dB on every meter value over more
// than ten seconds of audio.
namespace
{
using namespace testing_support;

// A parameter change made before the given block is rendered.
struct Automation
{
    int block;
    const char* id;
    float value;
};

struct GoldenCase
{
    const char* name;
    int numChannels;
    double sampleRate;
    int blockSize;
    Settings settings;
    bool wobble = false;
    std::optional<juce::int64> driftSeed{};
    std::vector<Automation> automation{};
};

// Noise with a level that moves every few thousand samples, a loud burst, then
// a long tail of silence that the filters and detectors decay into.
juce::AudioBuffer<float> goldenInput (int numChannels, double sampleRate)
{
    const auto length = (int) (sampleRate * 0.75);
    const auto silenceStart = (int) (sampleRate * 0.45);
    auto audio = noise (numChannels, length, 1.0f, 23);

    for (int c = 0; c < numChannels; ++c)
        for (int i = 0; i < length; ++i)
        {
            const auto section = i / 3000;
            const auto level =
                i >= silenceStart ? 0.0f : (section % 4 == 3 ? 1.4f : 0.05f + 0.3f * (float) (section % 4));
            audio.setSample (c, i, level * audio.getSample (c, i));
        }

    return audio;
}

// Ten and a half seconds: the golden pattern of levels, each 0.45 s of it
// followed by 0.3 s of silence, so the detectors and filters keep attacking
// from and decaying into silence.
juce::AudioBuffer<float> longInput (int numChannels, double sampleRate)
{
    const auto period = goldenInput (numChannels, sampleRate);
    const auto periods = 14;
    juce::AudioBuffer<float> audio (numChannels, period.getNumSamples() * periods);
    auto varied = noise (numChannels, audio.getNumSamples(), 1.0f, 31);

    for (int p = 0; p < periods; ++p)
        for (int c = 0; c < numChannels; ++c)
            for (int i = 0; i < period.getNumSamples(); ++i)
            {
                // Each period at its own level, so the release laws see many starts.
                const auto scale = 0.4f + 0.15f * (float) (p % 5);
                const auto k = p * period.getNumSamples() + i;
                audio.setSample (c, k, scale * (period.getSample (c, i) != 0.0f ? period.getSample (c, i) + 0.01f * varied.getSample (c, k) : 0.0f));
            }

    return audio;
}

// Everything the host observes of one render: the output and, per block, the
// four meter values and the meter count.
struct Render
{
    juce::AudioBuffer<float> audio;
    std::vector<float> meters;
    std::vector<int> meterCounts;
};

Render render (const GoldenCase& g, juce::AudioBuffer<float> audio, bool referenceMath)
{
    SignalPathHarness h (g.numChannels);
    h.apply (g.settings);
    h.processor().wobbleEnabled = g.wobble;
    h.processor().signalPath.useReferenceMathForTesting (referenceMath);

    if (g.driftSeed.has_value())
    {
        h.processor().signalPath.holdDriftForTesting (false);
        h.processor().signalPath.setDriftSeedForTesting (*g.driftSeed);
    }

    h.prepare (g.sampleRate, g.blockSize);
    juce::MidiBuffer midi;
    Render r;
    int blockIndex = 0;

    for (int start = 0; start < audio.getNumSamples(); start += g.blockSize, ++blockIndex)
    {
        for (const auto& a : g.automation)
            if (a.block == blockIndex)
                h.set (a.id, a.value);

        const auto len = std::min (g.blockSize, audio.getNumSamples() - start);
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), g.numChannels, start, len);
        h.processor().processBlock (block, midi);

        for (int c = 0; c < 2; ++c)
        {
            r.meters.push_back (h.peakDb (c));
            r.meters.push_back (h.grDb (c));
        }

        r.meterCounts.push_back (h.meterCount());
    }

    r.audio = std::move (audio);
    return r;
}

Settings worstCaseWithDepth (float depthDb)
{
    auto s = worstCaseSettings();
    s["Depth"] = depthDb;
    return s;
}

Settings withReleaseShape (float shape, bool dualMono)
{
    return {{"ReleaseShape", shape},
            {"DualMono", dualMono ? 1.0f : 0.0f},
            {"InGain", 9.0f},
            {"Release", 250.0f},
            {"Attack", 2.0f}};
}

const std::vector<Automation> sweepEverything{
    {3, "InGain", 14.0f},      {5, "RatioFloat", 8.0f},       {6, "Attack", 20.0f},     {8, "Release", 400.0f},
    {9, "ReleaseShape", 0.9f}, {11, "Depth", -18.0f},         {12, "Detail", 9.0f},     {14, "Drive", 0.6f},
    {15, "MOD", 1.0f},         {17, "HPF_SC", 120.0f},        {18, "LPF_SC", 60.0f},    {20, "SafeLimiterMode", 2.0f},
    {22, "Mix", 0.4f},         {23, "DualMono", 1.0f},        {25, "TRAFO1", 1.0f},     {26, "TRAFO2", 1.0f},
    {28, "OutGain", -6.0f},    {30, "Bypass", 1.0f},          {34, "Bypass", 0.0f},     {36, "LPF_SC", 191.0f},
    {37, "MOD", 0.0f},         {40, "SafeLimiterMode", 0.0f}, {42, "RatioFloat", 2.0f}, {44, "HPF_SC", 0.0f},
    {46, "Depth", 12.0f},      {48, "Detail", 0.0f},          {50, "Mix", 1.0f},
};

const std::vector<GoldenCase>& goldenCases()
{
    static const std::vector<GoldenCase> cases{
        {"defaultsStereo48k", 2, 48000.0, 512, {}, false, {}, {}},
        {"defaultsMono44k", 1, 44100.0, 256, {}, false, {}, {}},
        {"defaultsStereo96kOddBlocks", 2, 96000.0, 333, {}, false, {}, {}},
        {"defaultsStereo192k", 2, 192000.0, 1024, {}, false, {}, {}},
        {"worstCaseStereo22k", 2, 22050.0, 256, worstCaseWithDepth (24.0f), true, 13, {}},
        {"worstCaseDepthUp", 2, 48000.0, 512, worstCaseWithDepth (24.0f), true, 5, {}},
        {"worstCaseDepthDown", 2, 96000.0, 128, worstCaseWithDepth (-24.0f), true, 7, {}},
        {"worstCaseMono", 1, 44100.0, 64, worstCaseWithDepth (24.0f), true, 9, {}},
        {"worstCaseBlock32", 2, 48000.0, 32, worstCaseWithDepth (-24.0f), true, {}, {}},
        {"releaseShape0", 2, 48000.0, 256, withReleaseShape (0.0f, false), false, {}, {}},
        {"releaseShape25", 2, 48000.0, 256, withReleaseShape (0.25f, true), false, {}, {}},
        {"releaseShape50", 2, 44100.0, 256, withReleaseShape (0.5f, false), false, {}, {}},
        {"releaseShape75", 2, 48000.0, 256, withReleaseShape (0.75f, true), false, {}, {}},
        {"releaseShape100", 1, 96000.0, 256, withReleaseShape (1.0f, false), false, {}, {}},
        {"limiterOff",
         2,
         48000.0,
         512,
         {{"SafeLimiterMode", 0.0f}, {"InGain", 18.0f}},
         false,
         {},
         {}},
        {"limiterSafe",
         2,
         48000.0,
         512,
         {{"SafeLimiterMode", 1.0f}, {"InGain", 18.0f}},
         false,
         {},
         {}},
        {"limiterAggro",
         2,
         44100.0,
         512,
         {{"SafeLimiterMode", 2.0f}, {"InGain", 18.0f}, {"OutGain", 6.0f}},
         false,
         {},
         {}},
        {"limiterAggroMono",
         1,
         48000.0,
         100,
         {{"SafeLimiterMode", 2.0f}, {"InGain", 18.0f}},
         false,
         {},
         {}},
        {"movingStereo", 2, 48000.0, 480, {}, true, 3, sweepEverything},
        {"movingMono", 1, 44100.0, 300, {}, false, 4, sweepEverything},
        {"movingWorstCase96k", 2, 96000.0, 1024, worstCaseWithDepth (24.0f), true, 11, sweepEverything},
    };
    return cases;
}

class SignalPathGolden : public ::testing::TestWithParam<size_t>
{
};

TEST_P (SignalPathGolden, FastOutputAndMetersStayWithinTheBoundsOfTheReference)
{
    const auto& g = goldenCases()[GetParam()];
    const auto input = longInput (g.numChannels, g.sampleRate);
    ASSERT_GE (input.getNumSamples(), (int) (10.0 * g.sampleRate));

    const auto fast = render (g, input, false);
    const auto reference = render (g, input, true);

    float worstSample = 0.0f;
    int worstIndex = -1;

    for (int c = 0; c < g.numChannels; ++c)
        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            const auto d = std::abs (fast.audio.getSample (c, i) - reference.audio.getSample (c, i));

            if (! (d <= worstSample))
            {
                worstSample = d;
                worstIndex = i;
            }
        }

    float worstMeter = 0.0f;

    for (size_t k = 0; k < fast.meters.size(); ++k)
        worstMeter = std::max (worstMeter, std::abs (fast.meters[k] - reference.meters[k]));

    // With VARKO_PRINT_ACCURACY set, each case also prints a hash of its fast
    // output, to show that a change meant to keep the bits does.
    if (std::getenv ("VARKO_PRINT_ACCURACY") != nullptr)
    {
        uint64_t hash = 1469598103934665603ull;

        for (int c = 0; c < g.numChannels; ++c)
            for (int i = 0; i < input.getNumSamples(); ++i)
            {
                uint32_t bits;
                const auto sample = fast.audio.getSample (c, i);
                std::memcpy (&bits, &sample, sizeof (bits));
                hash = (hash ^ bits) * 1099511628211ull;
            }

        std::printf ("%-28s worst sample %.3g (at %d), worst meter %.3g dB, fast output %016llx\n", g.name,
                     worstSample, worstIndex, worstMeter, (unsigned long long) hash);
    }

    EXPECT_LE (worstSample, 1.0e-5f) << g.name << " at sample " << worstIndex;
    EXPECT_LE (worstMeter, 0.01f) << g.name;
    EXPECT_EQ (fast.meterCounts, reference.meterCounts) << g.name;
}

INSTANTIATE_TEST_SUITE_P (Renders, SignalPathGolden, ::testing::Range<size_t> (0, goldenCases().size()),
                          [] (const auto& info) { return std::string (goldenCases()[info.param].name); });
} // namespace
