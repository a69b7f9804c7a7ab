// The default-preset step: a processor that the host did not restore from a
// project starts with the default factory preset in both slots.
#include "core/VarkoAudioProcessor.h"

namespace
{
constexpr int defaultPresetHoldOffMs = 300;
constexpr int defaultPresetTimerDelayMs = 1;
} // namespace

void VarkoAudioProcessor::DefaultPresetTimer::timerCallback()
{
    stopTimer();
    processor.loadDefaultPreset();
}

void VarkoAudioProcessor::startDefaultPresetTimerIfPending()
{
    const juce::ScopedLock sl (processorLock);

    if (! defaultPresetHandled)
        defaultPresetTimer.startTimer (defaultPresetTimerDelayMs);
}

juce::String VarkoAudioProcessor::chooseDefaultPresetKey() const
{
    for (const auto* key : { "Factory/Default", "Default" })
        if (presetManager->getPresetFile (key).existsAsFile())
            return key;

    const auto keys = presetManager->getPresetKeys();

    for (const auto& key : keys)
        if (key.startsWithIgnoreCase ("Factory/"))
            return key;

    return keys.isEmpty() ? juce::String() : keys[0];
}

void VarkoAudioProcessor::loadDefaultPreset()
{
    const juce::ScopedLock sl (processorLock);

    if (defaultPresetHandled)
        return;

    // Marked first, so neither a failure below nor a later trigger repeats it.
    defaultPresetHandled = true;

    if (hostStateRestored.load() || presetManager == nullptr)
        return;

    const auto key = chooseDefaultPresetKey();
    const auto file = key.isEmpty() ? juce::File() : presetManager->getPresetFile (key);

    if (! file.existsAsFile())
        return;

    startHoldOff (defaultPresetHoldOffMs);

    // A failed load is silent: the slots are then taken from the parameters
    // as they are, so they still show no modification.
    presetManager->loadPresetFile (file);

    isStateA.exchange (true);
    captureSlot (0);
    captureSlot (1);
    slotsInitialised = true;
    setSlotPresetPath (0, key);
    setSlotPresetPath (1, key);
    captureBaseline (0);
    captureBaseline (1);
    setDirtyMask (0, 0);
    setDirtyMask (1, 0);

    clearHoldOff();
    notifyStateChanged();
}
