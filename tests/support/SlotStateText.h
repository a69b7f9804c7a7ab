#pragma once

#include "core/VarkoAudioProcessor.h"

namespace testing_support
{
// The value text a slot's state blob holds for one parameter, empty when the
// blob has no such parameter (the active slot is read from the live values).
inline juce::String slotParameterText (VarkoAudioProcessor& processor, int slot, const char* parameterId)
{
    juce::MemoryBlock blob;
    processor.getSlotState (slot, blob);
    const auto xml = juce::AudioProcessor::getXmlFromBinary (blob.getData(), (int) blob.getSize());

    if (xml != nullptr)
        for (auto* child : xml->getChildIterator())
            if (child->getStringAttribute ("id") == parameterId)
                return child->getStringAttribute ("value");

    return {};
}
} // namespace testing_support
