#pragma once

#include "core/BaselineBlob.h"
#include "core/HoldOffWindow.h"
#include "core/MessageThreadPoller.h"
#include "core/ParameterLayout.h"
#include "dsp/CompressorEngine.h"
#include "dsp/MeterFeed.h"
#include "presets/PresetManager.h"

#include <juce_audio_processors/juce_audio_processors.h>

#include <array>
#include <atomic>
#include <memory>
#include <vector>

class VarkoAudioProcessor : public juce::AudioProcessor,
                            public juce::ChangeBroadcaster,
                            public juce::AudioProcessorValueTreeState::Listener
{
public:
    VarkoAudioProcessor();
    ~VarkoAudioProcessor() override;

    const juce::String getName() const override { return "VARKO"; }

    void prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock) override;
    void releaseResources() override;
    void processBlock (juce::AudioBuffer<float>& buffer, juce::MidiBuffer& midi) override;
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return false; }
    bool producesMidi() const override { return false; }
    bool isMidiEffect() const override { return false; }

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override { return true; }

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;

    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    void parameterChanged (const juce::String& parameterID, float newValue) override;

    //==============================================================================
    // A/B slots: slot index 0 is A, 1 is B; every operation taking a slot index
    // treats a negative index as A and one above 1 as B.
    static int clampSlot (int slot) noexcept { return slot <= 0 ? 0 : 1; }
    int getActiveSlot() const noexcept { return isStateA.load() ? 0 : 1; }

    void captureSlot (int slot);
    bool getSlotState (int slot, juce::MemoryBlock& out);
    bool isValidStateBlob (const juce::MemoryBlock& blob);
    bool setSlotState (int slot, const juce::MemoryBlock& blob);
    bool applyStateBlob (const juce::MemoryBlock& blob);
    void switchToSlotA();
    void switchToSlotB();
    bool copySlot (int from, int to);
    bool resetSlotToDefaults (int slot);

    void captureBaseline (int slot);
    void restoreBaseline (int slot, const juce::MemoryBlock& blob);
    juce::MemoryBlock getBaselineBlob (int slot);
    bool slotHasBaseline (int slot);
    void getSlotBaselineValues (int slot, std::vector<float>& out);
    bool readSlotSnapshot (int slot, const juce::MemoryBlock& blob);

    void setSlotPresetOrigin (int slot, const juce::String& key, bool modified, bool hasBaseline,
                              const std::vector<float>& values);
    void setSlotPresetPath (int slot, const juce::String& key);
    juce::String getSlotPresetPath (int slot);
    void clearSlotPresetPath (int slot) { setSlotPresetPath (slot, {}); }

    // prepareToPlay's slot set-up: captures any slot whose blob is still empty.
    void captureEmptySlots();

    // Modified tracking.
    int indexOfSlotParameter (const juce::String& parameterID) const noexcept;
    bool isInHoldOff() const noexcept { return holdOffUntil.isActive(); }
    void startHoldOff (int milliseconds) noexcept { holdOffUntil.start (milliseconds); }
    void clearHoldOff() noexcept { holdOffUntil.clear(); }
    bool isSlotDirty (int slot) const noexcept { return dirtyFlags[(size_t) clampSlot (slot)].load(); }
    juce::uint32 getDirtyMask (int slot) const noexcept { return dirtyMasks[(size_t) clampSlot (slot)].load(); }
    void setDirtyMask (int slot, juce::uint32 mask);
    void notifyStateChanged() noexcept;
    juce::int32 getStateChangeCounter() const noexcept { return stateChangeCounter.load(); }

    // Editor flags, saved with the host state.
    void setAdvPanelOpen (bool open) noexcept { uiAdvPanelOpen.store (open); }
    bool getAdvPanelOpen() const noexcept { return uiAdvPanelOpen.load(); }
    void setShortcutsEnabled (bool enabled) noexcept { uiShortcutsEnabled.store (enabled); }
    bool getShortcutsEnabled() const noexcept { return uiShortcutsEnabled.load(); }

    // Values only the editor sets, read by the signal path once per block.
    void setWobbleEnabled (bool on) noexcept { wobbleEnabled.store (on); }
    bool isWobbleEnabled() const noexcept { return wobbleEnabled.load(); }
    void setVoicing (float speed, float tail, float dc) noexcept;

    // The meter values, for the editor. Channel 0 is the first channel, any
    // other number the second.
    juce::int32 getMeterUpdateCount() const noexcept { return meterFeed.meterUpdateCount.load (std::memory_order_acquire); }
    float getGainReductionDb (int channel) const noexcept { return meterFeed.gainReductionDb[channel == 0 ? 0 : 1].load (std::memory_order_acquire); }
    float getPeakDb (int channel) const noexcept { return meterFeed.peakLevelDb[channel == 0 ? 0 : 1].load (std::memory_order_acquire); }

    //==============================================================================
    juce::AudioProcessorValueTreeState parameters;

    // Slot data. Lock order: processorLock, then at most one of slotStateLock
    // and presetStateLock; JUCE's parameter-state lock may be taken inside.
    std::array<juce::MemoryBlock, 2> slotStates;
    juce::CriticalSection processorLock;
    juce::SpinLock slotStateLock;
    std::atomic<bool> isStateA { true };
    bool slotsInitialised = false;
    std::atomic<bool> uiAdvPanelOpen { false };
    std::atomic<bool> uiShortcutsEnabled { true };
    juce::SpinLock presetStateLock;
    std::array<juce::String, 2> slotPresetPaths;
    std::array<juce::MemoryBlock, 2> slotBaselines;
    std::array<std::atomic<bool>, 2> dirtyFlags {};
    std::atomic<bool> hostStateRestored { false };
    std::array<juce::String, numSlotParameters> slotParameterIds;
    std::array<juce::int32, numSlotParameters> slotParameterIdHashes {};
    std::array<std::array<std::atomic<float>, numSlotParameters>, 2> slotReferenceValues {};
    std::array<std::atomic<juce::uint32>, 2> dirtyMasks {};
    HoldOffWindow holdOffUntil;
    std::atomic<juce::int32> stateChangeCounter { 0 };
    std::atomic<bool> recompareRequested { false };

    //==============================================================================
    // Presets: the preset service, created in the constructor body, and the
    // one-time default-preset step a fresh (not host-restored) instance runs.
    std::unique_ptr<PresetManager> presetManager;
    bool defaultPresetHandled = false; // guarded by processorLock

    void loadDefaultPreset();

    // Fires once, shortly after prepareToPlay, to run the default-preset step
    // on the message thread.
    class DefaultPresetTimer : public juce::Timer
    {
    public:
        explicit DefaultPresetTimer (VarkoAudioProcessor& p) : processor (p) {}
        void timerCallback() override;

    private:
        VarkoAudioProcessor& processor;
    };

    //==============================================================================
    Orvane::rt::MessageThreadPoller messagePoller;
    DefaultPresetTimer defaultPresetTimer { *this };

    //==============================================================================
    // Signal path: meter values for the editor, and the editor-set values the
    // audio thread reads once per block.
    MeterFeed meterFeed;
    std::atomic<bool> wobbleEnabled { false };
    std::atomic<float> voicingSpeedPercent { 50.0f };
    std::atomic<float> voicingTailPercent { 50.0f };
    std::atomic<float> voicingDcPercent { 50.0f };
    CompressorEngine signalPath;

    // The parameters' plain-value atomics in RawParam order: the only way the
    // audio thread reads parameters.
    std::array<std::atomic<float>*, (size_t) RawParam::count> rawParameterValues {};

    std::atomic<float>* rawValue (RawParam p) const noexcept { return rawParameterValues[(size_t) p]; }

private:
    void recompareActiveSlot();
    void prepareSignalPath (double sampleRate, int maximumExpectedSamplesPerBlock);
    void initialiseSlots();
    void writeHostState (juce::MemoryBlock& destData);
    void restoreHostState (const void* data, int sizeInBytes);
    void removeSlotParameterListeners();

    // Slot internals; the callers hold processorLock.
    void serialiseLiveState (juce::MemoryBlock& out);
    bool applyBlobToLiveParameters (const juce::MemoryBlock& blob);
    void switchToSlot (int target);
    void storeReferenceValues (int slot, const BaselineValues& values) noexcept;
    bool presetKeyNamesExistingFile (const juce::String& key) const;

    void startDefaultPresetTimerIfPending();
    juce::String chooseDefaultPresetKey() const;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VarkoAudioProcessor)
};
