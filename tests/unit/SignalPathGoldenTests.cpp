#include "support/SignalPathHarness.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>

// Every output sample and every meter value of a set of renders, folded into
// one hash per render. The hashes were taken from a build known to be right;
// any change to the signal path that moves a single bit shows up here.
namespace
{
using namespace testing_support;

class BitHash
{
public:
    void add (uint32_t word) noexcept
    {
        for (int byte = 0; byte < 4; ++byte)
        {
            state ^= (word >> (8 * byte)) & 0xffu;
            state *= 0x100000001b3ull;
        }
    }

    void add (float value) noexcept
    {
        uint32_t bits;
        std::memcpy (&bits, &value, sizeof (bits));
        add (bits);
    }

    uint64_t value() const noexcept { return state; }

private:
    uint64_t state = 0xcbf29ce484222325ull;
};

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
    uint64_t expectedHash = 0;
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

uint64_t render (const GoldenCase& g)
{
    SignalPathHarness h (g.numChannels);
    h.apply (g.settings);
    h.processor().wobbleEnabled = g.wobble;

    if (g.driftSeed.has_value())
    {
        h.processor().signalPath.holdDriftForTesting (false);
        h.processor().signalPath.setDriftSeedForTesting (*g.driftSeed);
    }

    h.prepare (g.sampleRate, g.blockSize);
    auto audio = goldenInput (g.numChannels, g.sampleRate);
    juce::MidiBuffer midi;
    BitHash hash;
    int blockIndex = 0;

    for (int start = 0; start < audio.getNumSamples(); start += g.blockSize, ++blockIndex)
    {
        for (const auto& a : g.automation)
            if (a.block == blockIndex)
                h.set (a.id, a.value);

        const auto len = std::min (g.blockSize, audio.getNumSamples() - start);
        juce::AudioBuffer<float> block (audio.getArrayOfWritePointers(), g.numChannels, start, len);
        h.processor().processBlock (block, midi);

        for (int c = 0; c < g.numChannels; ++c)
            for (int i = 0; i < len; ++i)
                hash.add (block.getSample (c, i));

        for (int c = 0; c < 2; ++c)
        {
            hash.add (h.peakDb (c));
            hash.add (h.grDb (c));
        }

        hash.add ((uint32_t) h.meterCount());
    }

    return hash.value();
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
        {"defaultsStereo48k", 2, 48000.0, 512, {}, false, {}, {}, 0x3f7f09ba4a0f5ae2ull},
        {"defaultsMono44k", 1, 44100.0, 256, {}, false, {}, {}, 0x612a9ba9af94b069ull},
        {"defaultsStereo96kOddBlocks", 2, 96000.0, 333, {}, false, {}, {}, 0xf6767ea7cc7c22eaull},
        {"worstCaseDepthUp", 2, 48000.0, 512, worstCaseWithDepth (24.0f), true, 5, {}, 0x8e0c2d709d45e197ull},
        {"worstCaseDepthDown", 2, 96000.0, 128, worstCaseWithDepth (-24.0f), true, 7, {}, 0xb03e75d8c8c10638ull},
        {"worstCaseMono", 1, 44100.0, 64, worstCaseWithDepth (24.0f), true, 9, {}, 0x2bc6453f576d28cfull},
        {"worstCaseBlock32", 2, 48000.0, 32, worstCaseWithDepth (-24.0f), true, {}, {}, 0xce6b9aaa2bbbff6dull},
        {"releaseShape0", 2, 48000.0, 256, withReleaseShape (0.0f, false), false, {}, {}, 0xdc3b88d162fb0109ull},
        {"releaseShape25", 2, 48000.0, 256, withReleaseShape (0.25f, true), false, {}, {}, 0x791f9adca95ff3f0ull},
        {"releaseShape50", 2, 44100.0, 256, withReleaseShape (0.5f, false), false, {}, {}, 0xde81bfdbc63f2576ull},
        {"releaseShape75", 2, 48000.0, 256, withReleaseShape (0.75f, true), false, {}, {}, 0x7ac03b0872965814ull},
        {"releaseShape100", 1, 96000.0, 256, withReleaseShape (1.0f, false), false, {}, {}, 0xa1c42bff808950c6ull},
        {"limiterOff",
         2,
         48000.0,
         512,
         {{"SafeLimiterMode", 0.0f}, {"InGain", 18.0f}},
         false,
         {},
         {},
         0xc2f8348a3d5e0048ull},
        {"limiterSafe",
         2,
         48000.0,
         512,
         {{"SafeLimiterMode", 1.0f}, {"InGain", 18.0f}},
         false,
         {},
         {},
         0x6a31a89f7f107ef5ull},
        {"limiterAggro",
         2,
         44100.0,
         512,
         {{"SafeLimiterMode", 2.0f}, {"InGain", 18.0f}, {"OutGain", 6.0f}},
         false,
         {},
         {},
         0x070d6b8e36782a57ull},
        {"limiterAggroMono",
         1,
         48000.0,
         100,
         {{"SafeLimiterMode", 2.0f}, {"InGain", 18.0f}},
         false,
         {},
         {},
         0x0b128c141e4486a4ull},
        {"movingStereo", 2, 48000.0, 480, {}, true, 3, sweepEverything, 0x7a05b087d8de5112ull},
        {"movingMono", 1, 44100.0, 300, {}, false, 4, sweepEverything, 0xb8d6695b3184ebe0ull},
        {"movingWorstCase96k", 2, 96000.0, 1024, worstCaseWithDepth (24.0f), true, 11, sweepEverything,
         0x9e36f592d4d7e400ull},
    };
    return cases;
}

class SignalPathGolden : public ::testing::TestWithParam<size_t>
{
};

TEST_P (SignalPathGolden, OutputAndMetersMatchTheReferenceBitForBit)
{
    const auto& g = goldenCases()[GetParam()];
    const auto hash = render (g);

    if (std::getenv ("VARKO_PRINT_GOLDEN_HASHES") != nullptr)
        std::printf ("%s 0x%016llxull\n", g.name, (unsigned long long) hash);

    EXPECT_EQ (hash, g.expectedHash) << g.name;
}

INSTANTIATE_TEST_SUITE_P (Renders, SignalPathGolden, ::testing::Range<size_t> (0, goldenCases().size()),
                          [] (const auto& info) { return std::string (goldenCases()[info.param].name); });
} // namespace
