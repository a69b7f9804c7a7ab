#include "dsp/CompressorEngine.h"

#include "dsp/FilterIndexMaps.h"
#include "dsp/MathPolicies.h"

namespace
{
// Working buffers hold at least this many samples, so hosts that announce a
// small maximum and then send more rarely force a block to be cut up.
constexpr int minimumCapacity = 65536;

bool isOn (float raw) noexcept { return raw > 0.5f; }
} // namespace

BlockControls BlockControls::read (const ControlSources& sources) noexcept
{
    const auto& raw = sources.rawParameterValues;
    auto get = [&raw] (RawParam p) { return raw[(size_t) p]->load (std::memory_order_relaxed); };
    auto percent = [] (const std::atomic<float>& a)
    { return std::clamp (a.load (std::memory_order_relaxed) / 100.0f, 0.0f, 1.0f); };

    BlockControls c {};
    c.inGainDb = get (RawParam::inGain);
    c.outGainDb = get (RawParam::outGain);
    c.attackMs = get (RawParam::attack);
    c.releaseMs = get (RawParam::release);
    c.ratio = get (RawParam::ratio);
    c.drive = get (RawParam::drive);
    c.releaseShape = get (RawParam::releaseShape);
    c.mix = get (RawParam::mix);
    c.depth = get (RawParam::depth);
    c.detail = get (RawParam::detail);
    c.vintageRequested = isOn (get (RawParam::vintage));
    c.bypassOn = isOn (get (RawParam::bypass));
    c.dualMonoOn = isOn (get (RawParam::dualMono));
    c.inputTransformerOn = isOn (get (RawParam::trafo1));
    c.outputTransformerOn = isOn (get (RawParam::trafo2));
    c.hpfIndex = std::clamp (juce::roundToInt (get (RawParam::hpfSc)), 0, hpfIndexMax);
    c.lpfIndex = std::clamp (juce::roundToInt (get (RawParam::lpfSc)), 0, lpfIndexOff);
    c.hpfHz = c.hpfIndex >= 1 ? (float) hpfIndexToHz (c.hpfIndex) : 0.0f;
    c.lpfHz = c.lpfIndex <= 190 ? lpfIndexToHz (c.lpfIndex) : 0.0f;
    c.mode = (int) get (RawParam::limiterMode);
    c.wobbleOn = sources.wobbleEnabled.load (std::memory_order_relaxed);
    c.speed = percent (sources.voicingSpeedPercent);
    c.tail = percent (sources.voicingTailPercent);
    c.dc = percent (sources.voicingDcPercent);
    c.releaseAltMode = c.releaseShape < 0.5f;
    return c;
}

//==============================================================================
CompressorEngine::CompressorEngine (ControlSources c, MeterFeed& meters) : controls (c), meterFeed (meters) {}

void CompressorEngine::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock, int numOutputChannels)
{
    const auto c = BlockControls::read (controls);
    const auto capacity = std::max (maximumExpectedSamplesPerBlock, minimumCapacity);
    const auto stretchLength = std::clamp (maximumExpectedSamplesPerBlock, minimumStretchLength, capacity);

    inputStage.prepare (sampleRate, stretchLength, c.inGainDb, c.inputTransformerOn);
    sideChain.prepare (sampleRate, stretchLength, c.hpfIndex, c.lpfIndex);
    detectorTrack.prepare (sampleRate, capacity, c);
    gainComputer.prepare (sampleRate, capacity, stretchLength, c);
    outputStage.prepare (sampleRate, stretchLength, c);
    dcBlocker.prepare (sampleRate);
    limiter.prepare (sampleRate, c.mode);
    mix.prepare (sampleRate, capacity, numOutputChannels, c.mix, c.bypassOn);
    drift.prepare (sampleRate);

    signals.setSize (numSignals, stretchLength, false, false, true);
}

void CompressorEngine::processBlock (juce::AudioBuffer<float>& buffer) noexcept
{
    juce::ScopedNoDenormals noDenormals;

    const auto chunk = mix.getCapacity();
    const auto numSamples = buffer.getNumSamples();
    const auto numChannels = buffer.getNumChannels();

    if (numSamples == 0 || numChannels == 0 || chunk <= 0)
        return;

    if (numSamples <= chunk)
    {
        processCompressorBlock (buffer);
        return;
    }

    for (int start = 0; start < numSamples; start += chunk)
    {
        juce::AudioBuffer<float> piece (buffer.getArrayOfWritePointers(), numChannels, start,
                                        std::min (chunk, numSamples - start));
        processCompressorBlock (piece);
    }
}

void CompressorEngine::processCompressorBlock (juce::AudioBuffer<float>& buffer) noexcept
{
    const auto n = buffer.getNumSamples();
    const auto numChannels = std::min ({ buffer.getNumChannels(), mix.getNumChannels(), 2 });

    const auto stretchLength = signals.getNumSamples();

    if (n <= 0 || numChannels <= 0 || n > mix.getCapacity() || stretchLength <= 0)
        return;

    const auto block = juce::dsp::AudioBlock<float> (buffer).getSubsetChannelBlock (0, (size_t) numChannels);
    InputStage::sanitise (block);

    // Per-block control work, in an order that matters: a finished limiter
    // fade-out clears the gain computer before the Vintage switch reads it.
    const auto c = BlockControls::read (controls);
    detectorTrack.setTargets (c);

    if (limiter.updateModeFade())
        gainComputer.clearForNewLimiterMode (detectorTrack.currentReleaseMs());

    gainComputer.switchVintage (c.vintageRequested, drift);
    limiter.requestMode (c.mode);
    mix.setTargets (c.mix, c.bypassOn);
    mix.pushDrySamples (block);

    inputStage.setTargets (c.inGainDb, c.inputTransformerOn);
    sideChain.update (c.hpfIndex, c.lpfIndex, c.hpfHz, c.lpfHz);
    gainComputer.setTargets (c);
    outputStage.beginBlock (c, n, numChannels, gainComputer.vintageAmountNow());

    detectorTrack.compute (n, gainComputer.vintageSmoother());
    gainComputer.beginBlock (n, numChannels, c, detectorTrack.recordsFrom (0));
    drift.redraw (n);

    // The stages, in the order of the signal.
    for (int start = 0; start < n; start += stretchLength)
        processStretch (block.getSubBlock ((size_t) start, (size_t) std::min (stretchLength, n - start)), start, c);

    dcBlocker.process (block);
    limiter.process (block, gainComputer.link());
    publishGainReduction (numChannels);
    publishPeaks (mix.mixWetSamples (block, limiter.modeFade(), c.wobbleOn));
}

void CompressorEngine::processStretch (const juce::dsp::AudioBlock<float>& stretch, int start,
                                       const BlockControls& c) noexcept
{
    const auto n = (int) stretch.getNumSamples();
    const auto numChannels = (int) stretch.getNumChannels();
    const auto records = detectorTrack.recordsFrom (start);
    const auto vintage = gainComputer.captureVintageRamp (n);
    auto* const* s = signals.getArrayOfWritePointers();

    inputStage.process (stretch, vintage, drift);
    sideChain.process (stretch, s + sideChain0);

    if (referenceMath)
        gainComputer.process<ReferenceMath> (s + sideChain0, s + gains0, s + detailGains0, numChannels, start, n, c,
                                             records, drift);
    else
        gainComputer.process<FastMath> (s + sideChain0, s + gains0, s + detailGains0, numChannels, start, n, c, records,
                                        drift);

    outputStage.process (stretch, s + gains0, s + detailGains0, vintage, records, drift);
}

void CompressorEngine::publishGainReduction (int numChannels) noexcept
{
    // The smallest gain of the block gives the largest reduction: the dB
    // conversion is monotonic, so it is converted once per block.
    const auto toDb = [] (float g) { return std::clamp (gainToDecibelsFloored (g, -80.0f), -80.0f, 0.0f); };
    const auto& smallest = gainComputer.smallestGains();
    const auto gr0 = toDb (smallest[0]);
    const auto gr1 = numChannels >= 2 ? toDb (smallest[1]) : gr0;
    meterFeed.gainReductionDb[0].store (gr0, std::memory_order_release);
    meterFeed.gainReductionDb[1].store (gr1, std::memory_order_release);
}

void CompressorEngine::publishPeaks (const std::array<float, 2>& peaks) noexcept
{
    meterFeed.peakLevelDb[0].store (gainToDecibelsFloored (peaks[0], -100.0f), std::memory_order_release);
    meterFeed.peakLevelDb[1].store (gainToDecibelsFloored (peaks[1], -100.0f), std::memory_order_release);
    meterFeed.meterUpdateCount.fetch_add (1);
}
