/*
 * Checks what a newly built processor reports about itself: the bus layouts it takes, its single
 * program, its MIDI and tail answers, and the order, defaults, groups and labels of its
 * parameters. Each test builds its own VarkoAudioProcessor and queries it without preparing it or
 * rendering audio, so no state passes between tests. Parameters are reached both through the
 * host's list and through the parameters member.
 */
#include "core/VarkoAudioProcessor.h"

#include <gtest/gtest.h>

namespace
{
using Layout = juce::AudioProcessor::BusesLayout;

// Builds a layout with one bus each way. JUCE compares bus counts with the processor's own before
// it asks about channel sets, so the counts must match for the sets to decide the result.
Layout makeLayout (juce::AudioChannelSet in, juce::AudioChannelSet out)
{
    Layout layout;
    layout.inputBuses.add (in);
    layout.outputBuses.add (out);
    return layout;
}

TEST (ProcessorSpine, AcceptsOnlyMatchingMonoOrStereo)
{
    VarkoAudioProcessor p;
    const auto mono = juce::AudioChannelSet::mono();
    const auto stereo = juce::AudioChannelSet::stereo();
    const auto off = juce::AudioChannelSet::disabled();
    const auto surround = juce::AudioChannelSet::create5point1();

    EXPECT_TRUE (p.checkBusesLayoutSupported (makeLayout (mono, mono)));
    EXPECT_TRUE (p.checkBusesLayoutSupported (makeLayout (stereo, stereo)));
    EXPECT_FALSE (p.checkBusesLayoutSupported (makeLayout (mono, stereo)));
    EXPECT_FALSE (p.checkBusesLayoutSupported (makeLayout (stereo, mono)));
    // A disabled set still adds a bus, with zero channels, so these two cases test an empty side
    // and not a wrong bus count.
    EXPECT_FALSE (p.checkBusesLayoutSupported (makeLayout (off, stereo)));
    EXPECT_FALSE (p.checkBusesLayoutSupported (makeLayout (stereo, off)));
    EXPECT_FALSE (p.checkBusesLayoutSupported (makeLayout (surround, surround)));
}

TEST (ProcessorSpine, HasOneUnnamedProgramAndNoMidi)
{
    VarkoAudioProcessor p;
    EXPECT_EQ (p.getName(), "VARKO");
    EXPECT_EQ (p.getNumPrograms(), 1);
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_TRUE (p.getProgramName (-3).isEmpty());
    EXPECT_TRUE (p.getProgramName (0).isEmpty());
    // Neither call may leave a trace: the name stays empty and the current program stays 0.
    p.changeProgramName (0, "renamed");
    p.setCurrentProgram (4);
    EXPECT_TRUE (p.getProgramName (0).isEmpty());
    EXPECT_EQ (p.getCurrentProgram(), 0);
    EXPECT_FALSE (p.acceptsMidi());
    EXPECT_FALSE (p.producesMidi());
    EXPECT_FALSE (p.isMidiEffect());
    EXPECT_EQ (p.getTailLengthSeconds(), 0.0);
    EXPECT_TRUE (p.hasEditor());
}

TEST (ProcessorSpine, ParametersInHostOrderWithDefaults)
{
    VarkoAudioProcessor p;
    const char* expectedOrder[] { "InGain", "OutGain", "Bypass", "Attack", "Release", "RatioFloat", "DualMono",
                                  "ReleaseShape", "SafeLimiterMode", "Mix", "MOD", "HPF_SC", "LPF_SC", "Depth",
                                  "Detail", "Drive", "TRAFO1", "TRAFO2" };
    const auto& params = p.getParameters();
    ASSERT_EQ (params.size(), 18);

    for (int i = 0; i < 18; ++i)
    {
        // The base parameter type carries no ID, hence the cast. The assertion after it ends the
        // test before a null pointer is read.
        auto* withId = dynamic_cast<juce::AudioProcessorParameterWithID*> (params[i]);
        ASSERT_NE (withId, nullptr);
        EXPECT_EQ (withId->paramID, juce::String (expectedOrder[i]));
    }

    const std::pair<const char*, float> defaults[] { { "Attack", 5.0f }, { "Release", 10.0f }, { "RatioFloat", 4.0f },
                                                     { "Mix", 1.0f }, { "ReleaseShape", 0.5f }, { "LPF_SC", 191.0f },
                                                     { "HPF_SC", 0.0f }, { "SafeLimiterMode", 1.0f }, { "TRAFO1", 1.0f },
                                                     { "TRAFO2", 1.0f }, { "InGain", 0.0f }, { "Bypass", 0.0f },
                                                     { "Depth", 0.0f }, { "Drive", 0.0f }, { "MOD", 0.0f } };
    for (auto [id, value] : defaults)
        EXPECT_FLOAT_EQ (p.parameters.getRawParameterValue (id)->load(), value) << id;

    // getDefaultValue is normalised to 0..1, so 0 puts the default of 10 at the bottom of the
    // Release range.
    EXPECT_FLOAT_EQ (p.parameters.getParameter ("Release")->getDefaultValue(), 0.0f);
    EXPECT_NEAR (p.parameters.getParameter ("RatioFloat")->getDefaultValue(), 0.3053f, 1e-4f);
    EXPECT_NEAR (p.parameters.getParameter ("RatioFloat")->convertFrom0to1 (0.5f), 8.0f, 1e-4f);

    // Compares addresses, not loaded values: parameters that share a default, such as Depth and
    // Drive, would otherwise hide swapped entries.
    for (size_t i = 0; i < p.rawParameterValues.size(); ++i)
        EXPECT_EQ (p.rawParameterValues[i], p.parameters.getRawParameterValue (rawParameterIdList[i]));
}

TEST (ProcessorSpine, GroupsAndLabels)
{
    VarkoAudioProcessor p;
    // Passing false returns the direct children only, without nested groups.
    const auto& groups = p.getParameterTree().getSubgroups (false);
    ASSERT_EQ (groups.size(), 4);
    EXPECT_EQ (groups[0]->getID(), "general");
    EXPECT_EQ (groups[1]->getName(), "Compression");
    EXPECT_EQ (groups[2]->getID(), "advanced");
    EXPECT_EQ (groups[3]->getName(), "Character");
    EXPECT_EQ (groups[3]->getSeparator(), "/");
    EXPECT_EQ (p.parameters.getParameter ("InGain")->getLabel(), "dB");
    EXPECT_EQ (p.parameters.getParameter ("Attack")->getLabel(), "ms");
    EXPECT_EQ (p.parameters.getParameter ("Mix")->getLabel(), "%");
    EXPECT_EQ (p.parameters.getParameter ("RatioFloat")->getLabel(), "");
    EXPECT_EQ (p.parameters.getParameter ("DualMono")->getName (100), "Channel Mode (ignored in mono)");
}

TEST (ProcessorSpine, AttackSnapsToHundredths)
{
    VarkoAudioProcessor p;
    auto* attack = p.parameters.getParameter ("Attack");
    // Goes to the normalised value and back. Without the snap the result would be 0.004 away from
    // 1.23, far outside the tolerance.
    EXPECT_NEAR (attack->convertFrom0to1 (attack->convertTo0to1 (1.234f)), 1.23f, 1e-5f);
}
} // namespace
