#pragma once

#include "dsp/AnalogueDrift.h"
#include "dsp/BlockControls.h"
#include "dsp/DcBlocker.h"
#include "dsp/DetectorCoefficientTrack.h"
#include "dsp/GainComputer.h"
#include "dsp/InputStage.h"
#include "dsp/Limiter.h"
#include "dsp/MeterFeed.h"
#include "dsp/MixStage.h"
#include "dsp/OutputStage.h"
#include "dsp/SideChainFilters.h"

#include <juce_audio_basics/juce_audio_basics.h>

// The compressor's block driver. It reads the controls once per block, runs the
// per-block control work of each stage, then the stages in the order of the
// signal: input stage, side chain, detectors and gain computer, output colour
// stage, DC blocker, limiter and the dry/wet mix, and publishes the meters.
//
// A block holds up to the capacity; longer host blocks are cut into pieces,
// each a block of its own. Inside a block, the stages from the input stage to
// the output colour stage run over stretches of at most the stretch length, so
// that their working rows stay short; the control work and the rows that span
// the block (the dry copy, Detail, the link, the detector records) stay per
// block, and the output is the same wherever the stretches end.
class CompressorEngine
{
public:
    CompressorEngine (ControlSources controls, MeterFeed& meters);

    // The stages' own rows hold the announced block size, but no fewer
    // samples than this: a host that sends more than it announced costs a few
    // more stretches, each long enough that the per-stretch work stays
    // negligible, while the rows of an instance at the usual block sizes stay
    // a small part of its memory.
    static constexpr int minimumStretchLength = 1024;

    // Message thread (or the host's set-up thread), while no block runs.
    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock, int numOutputChannels);

    // Audio thread: never allocates, locks or waits.
    void processBlock (juce::AudioBuffer<float>& buffer) noexcept;
    void processCompressorBlock (juce::AudioBuffer<float>& block) noexcept;

    int getCapacity() const noexcept { return mix.getCapacity(); }
    int getStretchLength() const noexcept { return signals.getNumSamples(); }

    // Test hooks (no host can reach them): a fixed drift seed for the next
    // prepareToPlay, or drift gains held at their present values.
    void setDriftSeedForTesting (juce::int64 seed) noexcept { drift.fixedSeed = seed; }
    void holdDriftForTesting (bool shouldHold) noexcept { drift.held = shouldHold; }
    const AnalogueDrift& getDriftForTesting() const noexcept { return drift; }

    // Test hook: the straightforward forms instead of the fast ones (the
    // C library's decibel conversions, the Drive tone filter's own step), the
    // reference the fast path is held to.
    void useReferenceMathForTesting (bool shouldUse) noexcept
    {
        referenceMath = shouldUse;
        outputStage.useReferenceForm (shouldUse);
    }

private:
    void processStretch (const juce::dsp::AudioBlock<float>& stretch, int start, const BlockControls& c) noexcept;
    void publishGainReduction (int numChannels) noexcept;
    void publishPeaks (const std::array<float, 2>& peaks) noexcept;

    ControlSources controls;
    MeterFeed& meterFeed;

    InputStage inputStage;
    SideChainFilters sideChain;
    DetectorCoefficientTrack detectorTrack;
    GainComputer gainComputer;
    OutputStage outputStage;
    DcBlocker dcBlocker;
    Limiter limiter;
    MixStage mix;
    AnalogueDrift drift;

    // The signals passed from stage to stage within a stretch: the side chain,
    // and per channel the compressor gain and the Detail gain of each sample.
    enum Signal
    {
        sideChain0,
        sideChain1,
        gains0,
        gains1,
        detailGains0,
        detailGains1,
        numSignals
    };
    juce::AudioBuffer<float> signals;
    bool referenceMath = false;

    JUCE_DECLARE_NON_COPYABLE (CompressorEngine)
};
