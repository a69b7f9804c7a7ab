#include "editor/VarkoAudioProcessorEditor.h"

#include "editor/BaselineBlobCheck.h"

//==============================================================================
// Slot snapshots: whether the editor has seen a usable baseline of each slot.

void VarkoAudioProcessorEditor::reloadSlotSnapshots()
{
    slotPresetKeyCopies[0] = processor.getSlotPresetPath (0);
    slotPresetKeyCopies[1] = processor.getSlotPresetPath (1);
    refreshSlotSnapshot (0);
    refreshSlotSnapshot (1);
}

void VarkoAudioProcessorEditor::refreshSlotSnapshot (int slot)
{
    const auto s = VarkoAudioProcessor::clampSlot (slot);

    // Capturing a baseline takes the live parameters, which belong to the
    // active slot only. A slot that is not active is read again when it
    // becomes active (ensureSlotSnapshot).
    if (s != processor.getActiveSlot())
    {
        slotSnapshotValid[(size_t) s] = false;
        return;
    }

    auto blob = processor.getBaselineBlob (s);

    if (blob.isEmpty())
    {
        processor.captureBaseline (s);
        blob = processor.getBaselineBlob (s);
    }

    slotSnapshotValid[(size_t) s] = baselineBlobYieldsValue (blob);
}

void VarkoAudioProcessorEditor::ensureSlotSnapshot (int slot)
{
    if (slot < 0 || slot > 1 || slotSnapshotValid[(size_t) slot])
        return;

    refreshSlotSnapshot (slot);
    raisePresetLabelRefresh();
}

//==============================================================================
// Preset list and the preset name shown in the header.

void VarkoAudioProcessorEditor::refreshPresetList()
{
    presetEntries.clear();

    if (presetManager != nullptr)
        presetEntries = buildPresetEntries (presetManager->getPresetKeys());

    presetListValid = true;
}

PresetCatalogue VarkoAudioProcessorEditor::buildPresetCatalogue() const
{
    return ::buildPresetCatalogue (presetEntries);
}

void VarkoAudioProcessorEditor::updatePresetNameDisplay()
{
    if (! presetListValid && presetManager != nullptr)
        refreshPresetList();

    const auto slot = processor.getActiveSlot();
    const auto key = slotPresetKeyCopies[(size_t) slot].trim();
    juce::String text ("Default");

    // A key whose file has gone shows the fallback name, but the key itself
    // stays with the slot: the file may come back (a folder restored, a
    // drive mounted), and the host project must not lose the slot's origin.
    if (key.isNotEmpty() && ! (presetManager != nullptr && ! presetManager->getPresetFile (key).existsAsFile()))
    {
        text = presetKeyDisplayName (key);

        if (text.isEmpty())
            text = "Default";
    }

    if (processor.isSlotDirty (slot))
        text << " *";

    presetNameButton.setTextInstantly (" " + text + " ");
}
