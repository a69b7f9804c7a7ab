// A host may hand the processor blocks of any size, including more samples than
// it announced in prepareToPlay and more than the processor's own buffers hold.
// Whatever the sizes, and while another thread automates every parameter, the
// output stays finite and the limiter's clip level holds once its ramps have run.

#include "support/SignalPathHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <ostream>
#include <thread>

using namespace testing_support;

namespace
{
struct BlockSizeCase
{
    const char* name;
    int channels;
    int preparedBlock;
    float limiterMode;
};

void PrintTo (const BlockSizeCase& c, std::ostream* os) { *os << c.name; }

constexpr float limiterClipLevel = 0.9996546f;
constexpr int processorCapacity = 65536;

class RandomBlockSizes : public testing::TestWithParam<BlockSizeCase> {};

// Sizes from 1 to a little over twice the capacity, with the edges of the
// capacity and of the prepared size drawn often.
int nextBlockSize (juce::Random& random, int preparedBlock)
{
    const int edges[] { 1, preparedBlock, preparedBlock + 1, processorCapacity - 1, processorCapacity,
                        processorCapacity + 1, 2 * processorCapacity + 3 };

    if (random.nextInt (3) == 0)
        return edges[random.nextInt ((int) std::size (edges))];

    return 1 + random.nextInt (random.nextBool() ? preparedBlock : 2 * processorCapacity + 3);
}

TEST_P (RandomBlockSizes, OutputStaysFiniteAndUnderTheClipLevel)
{
    const auto& c = GetParam();
    SignalPathHarness h (c.channels);
    h.set ("SafeLimiterMode", c.limiterMode);
    h.set ("Mix", 1.0f);
    h.set ("Bypass", 0.0f);
    h.prepare (48000.0, c.preparedBlock);

    // The ramps settle on a first block before the automation starts.
    auto settle = noise (c.channels, 4800, 0.5f, 1);
    h.renderInBlocks (settle, 480);

    auto& processor = h.processor();
    std::vector<juce::RangedAudioParameter*> automated;

    for (auto* id : slotParameterIdList)
        if (juce::String (id) != "Mix" && juce::String (id) != "SafeLimiterMode")
            automated.push_back (processor.parameters.getParameter (id));

    std::atomic<bool> audioDone { false };
    std::atomic<int> nonFinite { 0 };
    std::atomic<int> overCeiling { 0 };

    std::thread audio ([&]
    {
        juce::Random random (61);
        juce::AudioBuffer<float> buffer (c.channels, 2 * processorCapacity + 3);
        juce::MidiBuffer midi;

        for (int b = 0; b < 40; ++b)
        {
            const auto n = nextBlockSize (random, c.preparedBlock);
            juce::AudioBuffer<float> block (buffer.getArrayOfWritePointers(), c.channels, 0, n);

            for (int ch = 0; ch < c.channels; ++ch)
                for (int i = 0; i < n; ++i)
                    block.setSample (ch, i, 3.0f * (2.0f * random.nextFloat() - 1.0f));

            processor.processBlock (block, midi);

            for (int ch = 0; ch < c.channels; ++ch)
                for (int i = 0; i < n; ++i)
                {
                    const auto x = block.getSample (ch, i);
                    nonFinite += std::isfinite (x) ? 0 : 1;
                    overCeiling += std::abs (x) > limiterClipLevel ? 1 : 0;
                }
        }

        audioDone = true;
    });

    juce::Random random (62);

    while (! audioDone)
    {
        automated[(size_t) random.nextInt ((int) automated.size())]->setValueNotifyingHost (random.nextFloat());
        std::this_thread::yield();
    }

    audio.join();
    EXPECT_EQ (nonFinite.load(), 0);
    EXPECT_EQ (overCeiling.load(), 0);
}

INSTANTIATE_TEST_SUITE_P (Hosts, RandomBlockSizes,
                          testing::Values (BlockSizeCase { "stereoSafePrepared512", 2, 512, 1.0f },
                                           BlockSizeCase { "stereoAggroPrepared4096", 2, 4096, 2.0f },
                                           BlockSizeCase { "monoSafePrepared64", 1, 64, 1.0f },
                                           BlockSizeCase { "monoAggroPrepared1", 1, 1, 2.0f }),
                          [] (const testing::TestParamInfo<BlockSizeCase>& info) { return std::string (info.param.name); });
} // namespace
