#include "editor/StateClipboard.h"

#include "core/VarkoAudioProcessor.h"

bool StateClipboard::copyFromSlot (VarkoAudioProcessor& processor, int slot)
{
    slot = VarkoAudioProcessor::clampSlot (slot);
    juce::MemoryBlock blob;

    if (! processor.getSlotState (slot, blob))
        return false;

    // The slot's origin is read under the clipboard's lock, so a paste in
    // another instance never sees one slot's blob with another's origin.
    const juce::ScopedLock sl (lock);
    contents.stateBlob = std::move (blob);
    contents.presetKey = processor.getSlotPresetPath (slot);

    if (contents.presetKey.isEmpty())
        contents.presetKey = fallbackPresetKey;

    contents.dirty = processor.isSlotDirty (slot);
    contents.hasBaseline = processor.slotHasBaseline (slot);
    processor.getSlotBaselineValues (slot, contents.baselineValues);
    return true;
}

bool StateClipboard::pasteIntoSlot (VarkoAudioProcessor& processor, int slot) const
{
    slot = VarkoAudioProcessor::clampSlot (slot);
    const auto copied = getContents();

    if (copied.stateBlob.isEmpty() || ! processor.isValidStateBlob (copied.stateBlob))
        return false;

    if (! processor.setSlotState (slot, copied.stateBlob))
        return false;

    processor.setSlotPresetOrigin (slot, copied.presetKey.isEmpty() ? juce::String (fallbackPresetKey) : copied.presetKey,
                                   copied.dirty, copied.hasBaseline, copied.baselineValues);
    return true;
}

bool StateClipboard::canPasteInto (VarkoAudioProcessor& processor) const
{
    juce::MemoryBlock blob;

    {
        const juce::ScopedLock sl (lock);
        blob = contents.stateBlob;
    }

    return ! blob.isEmpty() && processor.isValidStateBlob (blob);
}

StateClipboard::Contents StateClipboard::getContents() const
{
    const juce::ScopedLock sl (lock);
    return contents;
}

void StateClipboard::setContents (Contents newContents)
{
    const juce::ScopedLock sl (lock);
    contents = std::move (newContents);
}

StateClipboard& getStateClipboard()
{
    static StateClipboard clipboard;
    return clipboard;
}
