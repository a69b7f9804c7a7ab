#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <vector>

// Functions on stored parameter trees ("PARAMETERS_V2" with "PARAM" children).
// Every path that brings a stored tree back into the plug-in (host state, slot
// blobs, clipboard, preset files) runs it through these. They work on trees the
// caller owns and never touch the live parameter state.

// A parameter that older versions had and that stored trees may still name.
struct ExtraAcceptedParameter
{
    juce::String id;
    double minimum = 0.0;
    double maximum = 1.0;
    bool isBoolean = false;
};

// The parameters of older versions that stored trees may name.
std::vector<ExtraAcceptedParameter> legacyAcceptedParameters();

// Strict number reader: optional sign, digits with an optional point (at least
// one digit), optional exponent, nothing else. False for anything else and for
// values that overflow to infinity.
bool tryParseNumber (const juce::String& text, double& out);

// The plain value clamped into the parameter's range and snapped to it.
float normaliseClamped (const juce::RangedAudioParameter& parameter, double value);

// Checks parameter-state XML: the right root tag, only flat "PARAM" children
// with a known id and a strictly numeric value, and no conflicting duplicates.
bool validateStateTree (const juce::XmlElement& xml, const juce::AudioProcessorValueTreeState& state,
                        const std::vector<ExtraAcceptedParameter>& extras);

// Makes the tree hold every known, non-excluded parameter exactly once with a
// legal value (defaults for missing ones). False, tree unchanged, on a
// non-numeric value or a tree of the wrong type.
bool applyParamChildren (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& state,
                         const juce::StringArray& excludedIds);

// Sets (or appends) the "PARAM" child with this id.
void applyParamChild (juce::ValueTree& tree, const juce::String& id, double value);

// Every known "PARAM" value, at any depth, becomes its parameter's default.
void buildDefaultParameterTree (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& state);

// Converts the side-chain filter values of trees saved before the filters had
// index tables (1 = on, 0 = off) and stamps the tree as converted.
void migrateScFilterValues (juce::ValueTree& tree);

// Removes what belongs to the session rather than to a slot: the old
// "isStateA" property and the Bypass child.
void stripSessionProperties (juce::ValueTree& tree);

// Replaces target's "PARAM" children of this id by a copy of source's first
// one; false (target has lost them) when source has none.
bool copyParamChild (const juce::ValueTree& source, juce::ValueTree& target, const juce::String& id);

void removeParamChild (juce::ValueTree& tree, const juce::String& id);

// The tree as XML in JUCE's binary wrapper; false (out empty) when it fails.
bool writeTreeBlob (const juce::ValueTree& tree, juce::MemoryBlock& out);

// The default plain value of a parameter, snapped to its range.
double defaultPlainValue (const juce::RangedAudioParameter& parameter);

namespace StateTreeIds
{
inline const juce::Identifier param { "PARAM" };
inline const juce::Identifier id { "id" };
inline const juce::Identifier value { "value" };
inline const juce::Identifier scFilterVersion { "scFilterVersion" };
inline const juce::Identifier isStateA { "isStateA" };
} // namespace StateTreeIds
