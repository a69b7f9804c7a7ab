#include "dsp/SideChainFilters.h"

#include "dsp/FilterIndexMaps.h"
#include "dsp/StereoSimd.h"

void SideChainFilters::buildTables (double rate)
{
    using ArrayCoeffs = juce::dsp::IIR::ArrayCoefficients<float>;
    using Coeffs = BiquadCoefficients<float>;
    const auto sr = (float) rate;

    for (size_t k = 0; k < highPassTable.size(); ++k)
    {
        const auto hz = k == 0 ? 10.0f : (float) k + 9.0f;
        highPassTable[k] = Coeffs::fromArray (ArrayCoeffs::makeHighPass (rate, hz, 0.5f));
    }

    for (size_t k = 0; k < lowPassTable.size(); ++k)
    {
        const auto hz = k <= 190 ? 1000.0f + 100.0f * (float) k : 20000.0f;
        lowPassTable[k] = Coeffs::fromArray (ArrayCoeffs::makeLowPass (rate, std::min (0.45f * sr, hz), 1.0f));
    }
}

void SideChainFilters::prepare (double rate, int stretchLength, int hpfIndex, int lpfIndex)
{
    sampleRate = rate;
    reset();
    buildTables (rate);

    for (auto& pair : filters)
    {
        pair.highPass.setCoefficients (highPassTable[(size_t) hpfIndex]);
        pair.lowPass.setCoefficients (lowPassTable[(size_t) lpfIndex]);
    }

    highPassHz = hpfIndex < 1 ? 10.0f : (float) (hpfIndex + 9);
    lowPassHz = lpfIndex > 190 ? 20000.0f : 1000.0f + 100.0f * (float) lpfIndex;

    resetSmoother (highPassAmount, rate, controlSmoothingSeconds, hpfIndex > 0 ? 1.0f : 0.0f);
    resetSmoother (lowPassFade, rate, controlSmoothingSeconds, lpfIndex < lpfIndexOff ? 1.0f : 0.0f);

    lowPassState = lpfIndex < lpfIndexOff ? LowPassState::on : LowPassState::off;
    warmUpSamples = std::max (1, juce::roundToInt (0.003 * rate));
    warmUpCounter = 0;

    highPassRamp.prepare (stretchLength);
    lowPassFadeRamp.resize ((size_t) stretchLength, 0.0f);
}

void SideChainFilters::reset() noexcept
{
    for (auto& pair : filters)
    {
        pair.highPass.reset();
        pair.lowPass.reset();
    }
}

void SideChainFilters::restartLowPasses (int counter) noexcept
{
    for (auto& pair : filters)
        pair.lowPass.reset();

    lowPassFade.setCurrentAndTargetValue (0.0f);
    warmUpCounter = counter;
}

void SideChainFilters::updateLowPassSwitch (int lpfIndex) noexcept
{
    if (lpfIndex < lpfIndexOff)
    {
        switch (lowPassState)
        {
            case LowPassState::off:
                restartLowPasses (warmUpSamples);
                lowPassState = LowPassState::warmingUp;
                break;
            case LowPassState::fadingOut:
                lowPassFade.setTargetValue (1.0f);
                lowPassState = LowPassState::on;
                break;
            case LowPassState::on:
                lowPassFade.setTargetValue (1.0f);
                break;
            case LowPassState::warmingUp:
                break;
        }
    }
    else
    {
        if (lowPassState == LowPassState::warmingUp)
        {
            restartLowPasses (0);
            lowPassState = LowPassState::off;
        }
        else if (lowPassState == LowPassState::on)
        {
            lowPassFade.setTargetValue (0.0f);
            lowPassState = LowPassState::fadingOut;
        }
    }
}

void SideChainFilters::update (int hpfIndex, int lpfIndex, float hpfHz, float lpfHz) noexcept
{
    highPassAmount.setTargetValue (hpfIndex > 0 ? 1.0f : 0.0f);
    highPassRamp.beginBlock (highPassAmount);
    updateLowPassSwitch (lpfIndex);

    if (hpfIndex > 0 && (std::abs (hpfHz - highPassHz) > 0.25f || highPassHz <= 0.0f))
    {
        for (auto& pair : filters)
            pair.highPass.setCoefficients (highPassTable[(size_t) hpfIndex]);

        highPassHz = hpfHz;
    }

    if (lpfIndex < lpfIndexOff)
    {
        const auto f = std::clamp (lpfHz, 20.0f, 0.45f * std::max (1.0f, (float) sampleRate));

        if (std::abs (f - lowPassHz) > 0.25f || lowPassHz <= 0.0f)
        {
            for (auto& pair : filters)
                pair.lowPass.setCoefficients (lowPassTable[(size_t) lpfIndex]);

            lowPassHz = f;
        }
    }
}

// Returns true when the fade-out has ended: the low-passes are then reset and
// stay unused until the switch turns on again.
bool SideChainFilters::lowPassSwitchStep() noexcept
{
    if (lowPassState == LowPassState::warmingUp)
    {
        if (--warmUpCounter <= 0)
        {
            lowPassFade.setTargetValue (1.0f);
            lowPassState = LowPassState::on;
        }
    }
    else if (lowPassState == LowPassState::fadingOut)
    {
        if (! lowPassFade.isSmoothing() && lowPassFade.getCurrentValue() <= 1.0e-6f)
        {
            lowPassState = LowPassState::off;
            return true;
        }
    }

    return false;
}

// Runs the low-pass fade and the per-sample part of its switch for the block.
// Returns how many leading samples the low-pass is in use for.
int SideChainFilters::runLowPassSwitch (int n) noexcept
{
    auto* fade = lowPassFadeRamp.data();
    int activeSamples = lowPassState != LowPassState::off ? n : 0;

    // Off or on with the fade at rest, the switch has nothing to do this block.
    if ((lowPassState == LowPassState::off || lowPassState == LowPassState::on) && ! lowPassFade.isSmoothing())
    {
        std::fill (fade, fade + n, lowPassFade.getTargetValue());
        return activeSamples;
    }

    for (int i = 0; i < n; ++i)
    {
        fade[i] = lowPassFade.getNextValue();

        if (lowPassSwitchStep())
            activeSamples = i + 1;
    }

    return activeSamples;
}

void SideChainFilters::process (const juce::dsp::AudioBlock<const float>& input, float* const* sideChain) noexcept
{
    const auto n = (int) input.getNumSamples();
    const auto amount = highPassRamp.capture (highPassAmount, n);
    const auto lowPassSamples = runLowPassSwitch (n);

    if (input.getNumChannels() < 2)
        processMono (input, sideChain, amount, lowPassSamples);
    else if (lowPassSamples > 0)
        processStereo<true> (input, sideChain, amount, lowPassSamples);
    else
        processStereo<false> (input, sideChain, amount, lowPassSamples);

    // A switch that has turned off leaves its filters at rest.
    if (lowPassState == LowPassState::off)
        for (auto& pair : filters)
            pair.lowPass.reset();
}

template <bool lowPassEngaged>
void SideChainFilters::processStereo (const juce::dsp::AudioBlock<const float>& input, float* const* sideChain,
                                      const PerSampleValues& amount, int lowPassSamples) noexcept
{
    using namespace stereo;
    const auto n = (int) input.getNumSamples();
    const float* x[2] { input.getChannelPointer (0), input.getChannelPointer (1) };
    Biquad2 highPass, lowPass;
    highPass.load (filters[0].highPass, filters[1].highPass);
    lowPass.load (filters[0].lowPass, filters[1].lowPass);
    const auto* fade = lowPassFadeRamp.data();
    const auto one = broadcast (1.0f);

    for (int i = 0; i < n; ++i)
    {
        const auto xk = set (x[0][i], x[1][i]);
        const auto O = broadcast (amount[i]);
        auto sk = (one - O) * xk + O * highPass.processSample (xk);

        if (lowPassEngaged && i < lowPassSamples)
        {
            const auto F = broadcast (fade[i]);
            sk = (one - F) * sk + F * lowPass.processSample (sk);
        }

        sideChain[0][i] = left (sk);
        sideChain[1][i] = right (sk);
    }

    highPass.store (filters[0].highPass, filters[1].highPass);
    lowPass.store (filters[0].lowPass, filters[1].lowPass);
}

void SideChainFilters::processMono (const juce::dsp::AudioBlock<const float>& input, float* const* sideChain,
                                    const PerSampleValues& amount, int lowPassSamples) noexcept
{
    const auto n = (int) input.getNumSamples();
    const auto* x = input.getChannelPointer (0);
    auto* s = sideChain[0];
    auto highPass = filters[0].highPass;
    auto lowPass = filters[0].lowPass;
    const auto* fade = lowPassFadeRamp.data();

    for (int i = 0; i < n; ++i)
    {
        const auto O = amount[i];
        auto sk = (1.0f - O) * x[i] + O * highPass.processSample (x[i]);

        if (i < lowPassSamples)
        {
            const auto F = fade[i];
            sk = (1.0f - F) * sk + F * lowPass.processSample (sk);
        }

        s[i] = sk;
    }

    filters[0].highPass = highPass;
    filters[0].lowPass = lowPass;
}
