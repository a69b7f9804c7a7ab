// The A/B slot model of VarkoAudioProcessor: slot set-up, the lock-free
// per-parameter update of the active slot's modified mask, and the exact
// recompare on the message thread.

#include "core/DisplayQuantisation.h"
#include "core/VarkoAudioProcessor.h"

#include <cmath>

namespace
{
// Requests the full recompare however the per-parameter update ends, so a
// comparison skipped or cut short is always made good on the next tick.
struct RecompareOnExit
{
    // Both members are references, so this object must not outlive the processor whose flag and
    // poller it uses.
    std::atomic<bool>& requested;
    Orvane::rt::MessageThreadPoller& poller;

    ~RecompareOnExit()
    {
        // The flag is set before the poller is raised, so the tick that follows finds the request
        // already there.
        requested.store (true);
        poller.raise();
    }
};
} // namespace

void VarkoAudioProcessor::initialiseSlots()
{
    for (size_t i = 0; i < slotParameterIdList.size(); ++i)
    {
        slotParameterIds[i] = slotParameterIdList[i];
        slotParameterIdHashes[i] = slotParameterIds[i].hashCode();
    }

    for (const auto& id : slotParameterIds)
        parameters.addParameterListener (id, this);

    const juce::ScopedLock sl (processorLock);

    if (! slotsInitialised)
    {
        // Both slots start from the same live values. The capture is skipped when the slots were
        // filled earlier, so their contents survive a second call.
        captureSlot (0);
        captureSlot (1);
        slotsInitialised = true;
    }

    // Taking both baselines also clears both masks, so neither slot starts out marked as modified.
    captureBaseline (0);
    captureBaseline (1);
}

void VarkoAudioProcessor::removeSlotParameterListeners()
{
    for (const auto& id : slotParameterIds)
        parameters.removeParameterListener (id, this);
}

// Returns the position in slotParameterIds, which is also the parameter's mask bit, or -1 for a
// parameter that slots don't hold, such as Bypass. The hash rules out most entries cheaply; the
// string comparison settles collisions.
int VarkoAudioProcessor::indexOfSlotParameter (const juce::String& parameterID) const noexcept
{
    const auto hash = parameterID.hashCode();

    for (size_t i = 0; i < slotParameterIds.size(); ++i)
        if (slotParameterIdHashes[i] == hash && slotParameterIds[i] == parameterID)
            return (int) i;

    return -1;
}

void VarkoAudioProcessor::parameterChanged (const juce::String& parameterID, float)
{
    // This has to be a named local: its destructor then runs on each return below, including the
    // early ones.
    const RecompareOnExit recompare { recompareRequested, messagePoller };

    if (holdOffUntil.isActive())
        return;

    const auto index = indexOfSlotParameter (parameterID);

    if (index < 0)
        return;

    const auto slot = (size_t) getActiveSlot();
    auto* parameter = parameters.getParameter (parameterID);
    const auto current = parameter != nullptr ? parameter->getValue() : 0.0f;
    const auto reference = slotReferenceValues[slot][(size_t) index].load (std::memory_order_relaxed);
    // Release has index 3, so its bit is 8. The 17 slot parameters fit in 32 bits.
    const auto bit = (juce::uint32) 1 << index;
    const bool equal = parameterValuesEqual (parameters, parameterID, current, reference);

    auto mask = dirtyMasks[slot].load();
    juce::uint32 updated;

    // A failed exchange reloads mask, so the new value is worked out again and another thread's
    // bit is kept. With mask 1, a changed Release gives 9; setting it back gives 1.
    do
        updated = equal ? (mask & ~bit) : (mask | bit);
    while (! dirtyMasks[slot].compare_exchange_weak (mask, updated));

    // exchange returns the old flag, so listeners hear only of a flip between clean and modified.
    // Going from mask 1 to 9 stays silent.
    if (dirtyFlags[slot].exchange (updated != 0) != (updated != 0))
        notifyStateChanged();
}

void VarkoAudioProcessor::recompareActiveSlot()
{
    // The request is cleared before the scan, so a change that arrives during it sets the flag
    // again and gets its own pass.
    if (recompareRequested.exchange (false))
    {
        const juce::ScopedLock sl (processorLock);
        const auto slot = getActiveSlot();
        juce::uint32 bits = 0;

        for (size_t i = 0; i < slotParameterIds.size(); ++i)
        {
            auto* parameter = parameters.getParameter (slotParameterIds[i]);
            const auto reference = slotReferenceValues[(size_t) slot][i].load (std::memory_order_relaxed);

            if (parameter != nullptr && ! parameterValuesEqual (parameters, slotParameterIds[i], parameter->getValue(), reference))
                bits |= (juce::uint32) 1 << i;
        }

        setDirtyMask (slot, bits);
    }

    sendChangeMessage();
}

void VarkoAudioProcessor::setDirtyMask (int slot, juce::uint32 mask)
{
    const auto s = (size_t) clampSlot (slot);
    dirtyMasks[s].store (mask);

    if (dirtyFlags[s].exchange (mask != 0) != (mask != 0))
        notifyStateChanged();
}

void VarkoAudioProcessor::notifyStateChanged() noexcept
{
    stateChangeCounter.fetch_add (1);
    messagePoller.raise();
}

namespace
{
// A voicing amount in 0..100; anything not finite falls back to the middle.
float sanitisedVoicing (float value) noexcept
{
    // This test comes first because NaN would pass through the comparisons below. So infinity
    // gives 50, while 130 gives 100 and -5 gives 0.
    if (! std::isfinite (value))
        return 50.0f;

    return value < 0.0f ? 0.0f : juce::jmin (value, 100.0f);
}
} // namespace

void VarkoAudioProcessor::setVoicing (float speed, float tail, float dc) noexcept
{
    voicingSpeedPercent.store (sanitisedVoicing (speed));
    voicingTailPercent.store (sanitisedVoicing (tail));
    voicingDcPercent.store (sanitisedVoicing (dc));
}

// Leaves the modified mask alone; a caller that changes the reference has to update the mask
// itself.
void VarkoAudioProcessor::storeReferenceValues (int slot, const BaselineValues& values) noexcept
{
    auto& reference = slotReferenceValues[(size_t) clampSlot (slot)];

    for (size_t i = 0; i < values.size(); ++i)
        reference[i].store (values[i], std::memory_order_relaxed);
}
