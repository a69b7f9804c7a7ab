#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>

// The 18 host parameters: IDs, ranges, defaults, labels and the value <-> text
// functions a host, a saved state or a preset file sees.

namespace ParamIds
{
inline constexpr const char* inGain = "InGain";
inline constexpr const char* outGain = "OutGain";
inline constexpr const char* bypass = "Bypass";
inline constexpr const char* attack = "Attack";
inline constexpr const char* release = "Release";
inline constexpr const char* ratio = "RatioFloat";
inline constexpr const char* dualMono = "DualMono";
inline constexpr const char* releaseShape = "ReleaseShape";
inline constexpr const char* limiterMode = "SafeLimiterMode";
inline constexpr const char* mix = "Mix";
inline constexpr const char* vintage = "MOD";
inline constexpr const char* hpfSc = "HPF_SC";
inline constexpr const char* lpfSc = "LPF_SC";
inline constexpr const char* depth = "Depth";
inline constexpr const char* detail = "Detail";
inline constexpr const char* drive = "Drive";
inline constexpr const char* trafo1 = "TRAFO1";
inline constexpr const char* trafo2 = "TRAFO2";
} // namespace ParamIds

inline constexpr int numSlotParameters = 17;

// The parameters an A/B slot holds, in the order that fixes listener
// registration, baseline records and modified-mask bits. Not the layout order.
inline constexpr std::array<const char*, numSlotParameters> slotParameterIdList {
    "InGain", "OutGain", "Attack", "Release", "RatioFloat", "Drive", "Detail", "Depth", "ReleaseShape",
    "Mix", "DualMono", "MOD", "SafeLimiterMode", "HPF_SC", "LPF_SC", "TRAFO1", "TRAFO2"
};

// The order in which the processor fetches the raw parameter values for the
// audio thread.
enum class RawParam
{
    inGain, outGain, attack, release, ratio, drive, releaseShape, mix, vintage, bypass,
    dualMono, hpfSc, lpfSc, trafo1, trafo2, detail, depth, limiterMode, count
};

inline constexpr std::array<const char*, (size_t) RawParam::count> rawParameterIdList {
    "InGain", "OutGain", "Attack", "Release", "RatioFloat", "Drive", "ReleaseShape", "Mix", "MOD",
    "Bypass", "DualMono", "HPF_SC", "LPF_SC", "TRAFO1", "TRAFO2", "Detail", "Depth", "SafeLimiterMode"
};

juce::AudioProcessorValueTreeState::ParameterLayout createParameterLayout();

// Release's normalised <-> milliseconds mapping (a piecewise law centred on 100 ms).
float releaseNormalisedToMs (float normalised) noexcept;
float releaseMsToNormalised (float ms) noexcept;

// The shared reader of typed parameter text: removes one unit suffix, then
// accepts only a plain signed decimal number. Anything else reads as 0.
float parseValueText (const juce::String& text);

// Value -> text families.
namespace ParamText
{
juce::String decibels (float v);
juce::String millisecondsTwoDecimals (float v);
juce::String millisecondsWhole (float v);
juce::String ratio (float v);
juce::String percent (float v);
juce::String detailPercent (float v);
juce::String onOff (bool v);
juce::String channelMode (bool v);
juce::String highPass (float v);
juce::String lowPass (float v);
} // namespace ParamText

// Text -> value parsers.
namespace ParamParse
{
float number (const juce::String& text);
float percent (const juce::String& text);
float detailPercent (const juce::String& text);
float ratio (const juce::String& text);
bool onOff (const juce::String& text);
bool channelMode (const juce::String& text);
float highPass (const juce::String& text);
float lowPass (const juce::String& text);
} // namespace ParamParse
