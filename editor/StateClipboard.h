#pragma once

#include <juce_core/juce_core.h>

#include <vector>

class VarkoAudioProcessor;

// The process-wide copy of one A/B slot, shared by every editor of the
// plug-in in this process, so a slot can be carried from one instance to
// another. Its lock makes each copy and each read whole. Lock order: this
// lock, then the processor's lock; pasting releases this lock before it
// touches the processor.
class StateClipboard
{
public:
    struct Contents
    {
        juce::MemoryBlock stateBlob;
        juce::String presetKey;
        bool dirty = false;
        bool hasBaseline = false;
        std::vector<float> baselineValues;
    };

    // The key a copied slot without a preset of its own carries.
    static constexpr const char* fallbackPresetKey = "Factory/Default";

    // Copies the slot (its state, preset key, modified flag and baseline).
    // False when the slot's state cannot be read; the clipboard is then unchanged.
    bool copyFromSlot (VarkoAudioProcessor& processor, int slot);

    // Gives the slot the copied state and origin. False, changing nothing,
    // when the clipboard holds nothing the processor can take.
    bool pasteIntoSlot (VarkoAudioProcessor& processor, int slot) const;

    // True when the clipboard holds a state blob of the processor's parameter state.
    bool canPasteInto (VarkoAudioProcessor& processor) const;

    Contents getContents() const;
    void setContents (Contents newContents);
    void clear() { setContents ({}); }

    juce::CriticalSection lock;

private:
    Contents contents;
};

// The one clipboard of this process, made on first use.
StateClipboard& getStateClipboard();
