#include "support/SignalPathHarness.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>

// A set of renders through the whole signal path, each run twice: with the
// fast decibel conversions and Drive tone filter a host gets, and with the
// straightforward reference form (the C library's conversions, the filter's
// own step).
//
// The reference form changes only on purpose, so each render's output is
// pinned by a fingerprint kept in tests/data/signal-path/: the RMS of every
// 1,024-sample stretch of each channel and the mean of each meter value over
// every 8,192-sample stretch. A fingerprint rather than the bits, because the
// C library's pow and log10 may round differently in the last bit on another
// CPU; it still notices a filter left out or a gain 0.1 dB off. After a change
// to the sound made on purpose, rewrite the files by running
//     VARKO_WRITE_FINGERPRINTS=1 build/release/tests/varko_unit_tests
// with --gtest_filter='Renders/SignalPathGolden.ReferenceForm*', and review
// their diff.
//
// The fast render must stay within 1e-5 of the reference on every sample and
// within 0.01 dB on every meter value over more than ten seconds of audio, and
// must not be the reference itself.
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
    float inputGain = 1.0f;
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

juce::AudioBuffer<float> inputFor (const GoldenCase& g)
{
    auto audio = longInput (g.numChannels, g.sampleRate);
    audio.applyGain (g.inputGain);
    return audio;
}

// Everything the host observes of one render: the output and, per block, the
// four meter values (peak left and right, gain reduction left and right) and
// the meter count.
struct Render
{
    juce::AudioBuffer<float> audio;
    std::vector<std::array<float, 4>> meters;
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

        r.meters.push_back ({ h.peakDb (0), h.peakDb (1), h.grDb (0), h.grDb (1) });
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
        // Far below the threshold the gain computer's two forms give the
        // same gains, which leaves the Drive tone filter's two forms as the
        // only difference between the renders.
        {"driveQuietStereo",
         2,
         44100.0,
         512,
         {{"InGain", -10.0f}, {"Drive", 0.3f}},
         false,
         {},
         {},
         0.03f},
        {"movingStereo", 2, 48000.0, 480, {}, true, 3, sweepEverything},
        {"movingMono", 1, 44100.0, 300, {}, false, 4, sweepEverything},
        {"movingWorstCase96k", 2, 96000.0, 1024, worstCaseWithDepth (24.0f), true, 11, sweepEverything},
    };
    return cases;
}

//==============================================================================
constexpr int rmsStretch = 1024;
constexpr int meterStretch = 8192;

// What the stored files hold of a render.
struct Fingerprint
{
    int numChannels = 0, numSamples = 0, meterCount = 0;
    std::vector<double> rms;    // per stretch, the channels side by side
    std::vector<double> meters; // per meter stretch, the four meter values
};

Fingerprint fingerprintOf (const Render& r, int blockSize)
{
    Fingerprint f;
    f.numChannels = r.audio.getNumChannels();
    f.numSamples = r.audio.getNumSamples();
    f.meterCount = r.meterCounts.empty() ? 0 : r.meterCounts.back();

    for (int start = 0; start < f.numSamples; start += rmsStretch)
    {
        const auto length = std::min (rmsStretch, f.numSamples - start);

        for (int c = 0; c < f.numChannels; ++c)
        {
            const auto* x = r.audio.getReadPointer (c, start);
            double sum = 0.0;

            for (int i = 0; i < length; ++i)
                sum += (double) x[i] * (double) x[i];

            f.rms.push_back (std::sqrt (sum / length));
        }
    }

    // Each block's meter values count towards the stretch its last sample
    // lies in.
    std::vector<int> blocksPerStretch;

    for (size_t b = 0; b < r.meters.size(); ++b)
    {
        const auto end = std::min ((int) (b + 1) * blockSize, f.numSamples);
        const auto stretch = (size_t) ((end - 1) / meterStretch);

        if (stretch >= blocksPerStretch.size())
        {
            blocksPerStretch.resize (stretch + 1, 0);
            f.meters.resize (4 * (stretch + 1), 0.0);
        }

        ++blocksPerStretch[stretch];

        for (size_t k = 0; k < 4; ++k)
            f.meters[4 * stretch + k] += (double) r.meters[b][k];
    }

    for (size_t k = 0; k < f.meters.size(); ++k)
        f.meters[k] /= blocksPerStretch[k / 4];

    return f;
}

bool isFinite (const Fingerprint& f)
{
    const auto finite = [] (double v) { return std::isfinite (v); };
    return std::all_of (f.rms.begin(), f.rms.end(), finite) && std::all_of (f.meters.begin(), f.meters.end(), finite);
}

std::string fingerprintPath (const char* caseName)
{
    return std::string (VARKO_TEST_DATA_DIR) + "/signal-path/" + caseName + ".txt";
}

bool writeFingerprint (const std::string& path, const char* caseName, const Fingerprint& f)
{
    std::ofstream out (path, std::ios::trunc);
    char value[32];
    const auto put = [&] (double v, char after)
    {
        // Eight digits: their rounding is 5e-8 of the value, far inside the
        // tolerance.
        std::snprintf (value, sizeof (value), "%.8g%c", v, after);
        out << value;
    };

    out << "# The reference form's render \"" << caseName << "\" (see SignalPathGoldenTests.cpp):\n"
        << "# per " << rmsStretch << " samples the RMS of each channel, per " << meterStretch
        << " samples the mean peak (left, right) and gain reduction (left, right) in dB.\n"
        << "channels " << f.numChannels << " samples " << f.numSamples << " meterCount " << f.meterCount << "\n"
        << "rms " << f.rms.size() << "\n";

    for (size_t k = 0; k < f.rms.size(); ++k)
        put (f.rms[k], (k + 1) % (size_t) f.numChannels == 0 ? '\n' : ' ');

    out << "meters " << f.meters.size() << "\n";

    for (size_t k = 0; k < f.meters.size(); ++k)
        put (f.meters[k], (k + 1) % 4 == 0 ? '\n' : ' ');

    return out.good();
}

std::optional<Fingerprint> readFingerprint (const std::string& path)
{
    std::ifstream in (path);
    std::string line, word;
    Fingerprint f;
    size_t count = 0;

    while (in.peek() == '#')
        std::getline (in, line);

    const auto readValues = [&in, &word, &count] (const char* name, std::vector<double>& values)
    {
        if (! (in >> word >> count) || word != name)
            return false;

        values.resize (count);

        for (auto& v : values)
            if (! (in >> v))
                return false;

        return true;
    };

    if (! (in >> word >> f.numChannels >> word >> f.numSamples >> word >> f.meterCount))
        return std::nullopt;

    if (! readValues ("rms", f.rms) || ! readValues ("meters", f.meters))
        return std::nullopt;

    return f;
}

// Within relative of the expected value, or within floor of it where that is
// wider. A NaN on either side is never within.
bool within (double expected, double actual, double relative, double floor)
{
    return std::abs (actual - expected) <= std::max (relative * std::abs (expected), floor);
}

// The stretches of the render that left their fingerprint, and where the
// first of them lies.
std::string mismatches (const Fingerprint& expected, const Fingerprint& actual)
{
    // 1e-6 of each stretch's RMS, and 1e-9 (-180 dBFS) where the filters'
    // tails decay in the silences; meters to 1e-5 dB.
    constexpr double rmsRelative = 1.0e-6, rmsFloor = 1.0e-9, meterDb = 1.0e-5;
    std::ostringstream report;
    auto count = 0;

    const auto check = [&] (const std::vector<double>& e, const std::vector<double>& a,
                            const std::vector<const char*>& names, int stretchLength, double relative, double floor)
    {
        for (size_t k = 0; k < e.size(); ++k)
            if (! within (e[k], a[k], relative, floor) && count++ == 0)
                report << names[k % names.size()] << " of the stretch from sample "
                       << (int) (k / names.size()) * stretchLength << ": expected " << e[k] << ", got " << a[k]
                       << "; ";
    };

    if (expected.numChannels != actual.numChannels || expected.numSamples != actual.numSamples
        || expected.rms.size() != actual.rms.size() || expected.meters.size() != actual.meters.size())
        return "the render has another length or channel count than its fingerprint";

    if (expected.meterCount != actual.meterCount)
        report << "meter count " << actual.meterCount << " instead of " << expected.meterCount << "; ";

    const auto rmsNames = expected.numChannels == 1 ? std::vector<const char*> { "RMS" }
                                                    : std::vector<const char*> { "left RMS", "right RMS" };
    check (expected.rms, actual.rms, rmsNames, rmsStretch, rmsRelative, rmsFloor);
    check (expected.meters, actual.meters, { "left peak", "right peak", "left reduction", "right reduction" },
           meterStretch, 0.0, meterDb);

    if (count > 0)
        report << count << " values differ";

    return report.str();
}

//==============================================================================
class SignalPathGolden : public ::testing::TestWithParam<size_t>
{
};

TEST_P (SignalPathGolden, ReferenceFormKeepsItsStoredFingerprint)
{
    const auto& g = goldenCases()[GetParam()];
    const auto reference = fingerprintOf (render (g, inputFor (g), true), g.blockSize);
    const auto path = fingerprintPath (g.name);

    if (std::getenv ("VARKO_WRITE_FINGERPRINTS") != nullptr)
    {
        ASSERT_TRUE (isFinite (reference)) << g.name << ": a render that is not finite is no fingerprint";
        ASSERT_TRUE (writeFingerprint (path, g.name, reference)) << "could not write " << path;
        GTEST_SKIP() << "wrote " << path;
    }

    const auto stored = readFingerprint (path);
    ASSERT_TRUE (stored.has_value()) << "no readable fingerprint in " << path;
    EXPECT_EQ (mismatches (*stored, reference), "") << g.name;
}

TEST_P (SignalPathGolden, FastOutputAndMetersStayWithinTheBoundsOfTheReference)
{
    const auto& g = goldenCases()[GetParam()];
    const auto input = inputFor (g);
    ASSERT_GE (input.getNumSamples(), (int) (10.0 * g.sampleRate));

    const auto fast = render (g, input, false);
    const auto reference = render (g, input, true);

    // A NaN on either side is a difference worse than any number, and the
    // first one stays the worst.
    const auto worseThan = [] (float d, float worst) { return ! std::isnan (worst) && ! (d <= worst); };
    float worstSample = 0.0f;
    int worstIndex = -1;

    for (int c = 0; c < g.numChannels; ++c)
        for (int i = 0; i < input.getNumSamples(); ++i)
        {
            const auto d = std::abs (fast.audio.getSample (c, i) - reference.audio.getSample (c, i));

            if (worseThan (d, worstSample))
            {
                worstSample = d;
                worstIndex = i;
            }
        }

    float worstMeter = 0.0f;

    for (size_t b = 0; b < fast.meters.size(); ++b)
        for (size_t k = 0; k < 4; ++k)
        {
            const auto d = std::abs (fast.meters[b][k] - reference.meters[b][k]);
            worstMeter = worseThan (d, worstMeter) ? d : worstMeter;
        }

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

    // Every case runs a stage whose fast form rounds differently, so a
    // reference switch that changed nothing would show here.
    EXPECT_FALSE (identical (fast.audio, reference.audio)) << g.name;
}

INSTANTIATE_TEST_SUITE_P (Renders, SignalPathGolden, ::testing::Range<size_t> (0, goldenCases().size()),
                          [] (const auto& info) { return std::string (goldenCases()[info.param].name); });
} // namespace
