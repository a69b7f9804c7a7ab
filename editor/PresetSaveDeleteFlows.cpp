#include "editor/VarkoAudioProcessorEditor.h"

#include "presets/PresetKeys.h"
#include "presets/PresetNames.h"
#include "ui/ConfirmDialog.h"
#include "ui/PresetNameDialog.h"

// The last two rows of the preset menu: saving the current settings as a user
// preset and deleting the active slot's user preset, each with its dialogs.
// The later steps run from the message queue or a dialog's answer and hold a
// weak reference to the editor. What a question was asked about (the slot in
// view, its key and its values) travels with its answer: a slot switched, a
// knob moved or a value automated meanwhile changes neither what is written
// or deleted nor the slot then in view.

namespace
{
using WeakEditor = juce::Component::SafePointer<VarkoAudioProcessorEditor>;

const char* const invalidNameMessage = "This preset name can't be used. Please choose another name.";
const char* const saveFailedMessage = "We couldn't save your preset. Please try again.";
const char* const deleteFailedMessage = "We couldn't delete this preset. Please try again.";

template <typename Step>
void postToEditor (VarkoAudioProcessorEditor& editor, Step step)
{
    juce::MessageManager::callAsync ([weak = WeakEditor (&editor), step] {
        if (weak != nullptr)
            step (*weak);
    });
}
} // namespace

//==============================================================================
VarkoAudioProcessorEditor::AskedSlot VarkoAudioProcessorEditor::captureAskedSlot()
{
    const auto slot = processor.getActiveSlot();
    return { slot, processor.getSlotPresetPath (slot), liveSlotValues() };
}

bool VarkoAudioProcessorEditor::isStillAsAsked (const AskedSlot& asked)
{
    return processor.getActiveSlot() == asked.slot && processor.getSlotPresetPath (asked.slot) == asked.key
           && liveSlotValues() == asked.values;
}

std::vector<float> VarkoAudioProcessorEditor::liveSlotValues() const
{
    std::vector<float> values;
    values.reserve (processor.slotParameterIds.size());

    for (const auto& id : processor.slotParameterIds)
    {
        auto* raw = processor.parameters.getRawParameterValue (id);
        values.push_back (raw != nullptr ? raw->load() : 0.0f);
    }

    return values;
}

void VarkoAudioProcessorEditor::showNotice (const juce::String& title, const juce::String& message)
{
    OrvDialog::showConfirmDialog (this, title, message, "OK", {}, nullptr);
}

//==============================================================================
void VarkoAudioProcessorEditor::requestSavePresetDialog()
{
    dismissActiveCallout();

    if (closing.load())
        return;

    if (! presetListValid)
        refreshPresetList();

    postToEditor (*this, [] (VarkoAudioProcessorEditor& e) { e.showSavePresetDialog(); });
}

void VarkoAudioProcessorEditor::showSavePresetDialog()
{
    if (closing.load())
        return;

    juce::String initialText ("My Preset");
    const auto key = slotPresetKeyCopies[(size_t) processor.getActiveSlot()].trim();

    if (key.isNotEmpty() && ! key.equalsIgnoreCase ("Factory/Default"))
        initialText = presetKeyDisplayName (key);

    WeakEditor weak (this);
    OrvDialog::showPresetNameDialog (this, "Save Preset", "Enter a name for the new preset", initialText,
                                     [weak] (int result, const juce::String& text) {
                                         if (weak != nullptr)
                                             weak->handleSavePresetName (result, text);
                                     });
}

void VarkoAudioProcessorEditor::handleSavePresetName (int result, const juce::String& text)
{
    if (result != 1)
    {
        repaint();
        return;
    }

    juce::String error;
    const auto safe = text.trim().isEmpty() ? juce::String() : sanitisePresetName (text, error);

    if (safe.isEmpty())
    {
        showNotice ("Invalid Name", invalidNameMessage);
        repaint();
        return;
    }

    // The values to save are the ones live now, when the name was given,
    // also when an overwrite question is answered later.
    const auto values = processor.parameters.copyState();
    const auto asked = captureAskedSlot();
    const auto existing = existingUserPresetName (safe);

    if (existing.isEmpty())
    {
        performUserPresetSave (safe, values, asked);
        return;
    }

    WeakEditor weak (this);
    OrvDialog::showConfirmDialog (this, "Overwrite Preset", "\"" + existing + "\" already exists. Overwrite it?",
                                  "OVERWRITE", "CANCEL", [weak, existing, values, asked] (int answer) {
                                      if (weak != nullptr && answer == 1)
                                          weak->performUserPresetSave (existing, values, asked);
                                  });
}

juce::String VarkoAudioProcessorEditor::existingUserPresetName (const juce::String& safeName) const
{
    // Only a preset the menu shows is asked about. A name that differs only in
    // case is the same preset there, and saving it overwrites that file.
    return presetManager != nullptr ? presetManager->findListedUserPreset (safeName) : juce::String();
}

void VarkoAudioProcessorEditor::performUserPresetSave (const juce::String& name, const juce::ValueTree& values,
                                                       const AskedSlot& asked)
{
    if (presetManager == nullptr)
    {
        showNotice ("Preset not saved", saveFailedMessage);
        repaint();
        return;
    }

    juce::String key;
    const auto result = presetManager->saveUserPreset (name, values, key);

    if (result.wasOk())
    {
        refreshPresetList();

        // The saved preset becomes the slot's only while the slot is as it
        // was when the name was given; anything else in view stays as it is.
        if (isStillAsAsked (asked))
            loadPreset (key);
        else
            raisePresetLabelRefresh();
    }
    else if (result.code == (int) PresetSaveError::invalidName)
    {
        showNotice ("Invalid Name", invalidNameMessage);
    }
    else if (result.code == (int) PresetSaveError::serialiseFailed)
    {
        showNotice ("Save Failed", saveFailedMessage);
    }
    else
    {
        showNotice ("Preset not saved", saveFailedMessage);
    }

    repaint();
}

//==============================================================================
void VarkoAudioProcessorEditor::deleteCurrentPreset()
{
    dismissActiveCallout();

    if (closing.load())
        return;

    if (! presetListValid)
        refreshPresetList();

    const auto key = slotPresetKeyCopies[(size_t) processor.getActiveSlot()].trim();

    if (key.isEmpty())
        postToEditor (*this, [] (VarkoAudioProcessorEditor& e) { e.showNoPresetSelected(); });
    else if (isFactoryPresetKey (key))
        postToEditor (*this, [] (VarkoAudioProcessorEditor& e) { e.showFactoryPresetNotDeletable(); });
    else
        postToEditor (*this, [asked = captureAskedSlot(), key] (VarkoAudioProcessorEditor& e) {
            e.confirmDeletePreset (asked, key);
        });
}

void VarkoAudioProcessorEditor::showNoPresetSelected()
{
    showNotice ("Delete Preset", "No preset selected. Select a preset to delete.");
}

void VarkoAudioProcessorEditor::showFactoryPresetNotDeletable()
{
    showNotice ("Delete Preset", "Factory presets cannot be deleted.");
}

void VarkoAudioProcessorEditor::confirmDeletePreset (const AskedSlot& asked, const juce::String& key)
{
    if (closing.load())
        return;

    WeakEditor weak (this);
    OrvDialog::showConfirmDialog (this, "Delete Preset",
                                  "Are you sure you want to permanently delete\n\"" + presetKeyDisplayName (key) + "\"?",
                                  "Delete", "Cancel", [weak, asked, key] (int result) {
                                      if (weak != nullptr)
                                          weak->handleDeletePresetResult (result, asked, key);
                                  });
}

void VarkoAudioProcessorEditor::handleDeletePresetResult (int result, const AskedSlot& asked, const juce::String& key)
{
    if (result != 1)
    {
        repaint();
        return;
    }

    if (presetManager == nullptr)
    {
        showNotice ("Delete Preset", deleteFailedMessage);
        return;
    }

    // Exactly the preset the question named, and only inside the user folder.
    const auto file = presetManager->getPresetFile (key);
    const auto alreadyGone = file == juce::File() || ! file.existsAsFile();

    if (! alreadyGone && ! (liesInsideFolder (file, presetManager->userFolder) && file.deleteFile()))
    {
        showNotice ("Delete Preset", deleteFailedMessage);
        return;
    }

    refreshPresetList();

    // Default replaces the deleted preset only in the slot it was deleted
    // from, and only while that slot is in view and untouched since the
    // question. Any other slot keeps its key and shows the fallback name.
    if (isStillAsAsked (asked))
        loadPreset ("Factory/Default");
    else
        raisePresetLabelRefresh();

    repaint();
}
