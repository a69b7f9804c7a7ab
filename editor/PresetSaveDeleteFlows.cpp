#include "editor/VarkoAudioProcessorEditor.h"

#include "presets/PresetKeys.h"
#include "presets/PresetNames.h"
#include "ui/ConfirmDialog.h"
#include "ui/PresetNameDialog.h"

// The last two rows of the preset menu: saving the current settings as a user
// preset and deleting the active slot's user preset, each with its dialogs.
// The later steps run from the message queue or a dialog's answer and hold a
// weak reference to the editor; what a question was asked about travels with
// its answer, so a slot switched meanwhile cannot change what is written or
// deleted.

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

juce::String nameOfKey (const juce::String& key)
{
    juce::String folder, name;
    return splitPresetKey (key, folder, name) ? name : key;
}
} // namespace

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
        initialText = nameOfKey (key);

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
    const auto existing = existingUserPresetName (safe);

    if (existing.isEmpty())
    {
        performUserPresetSave (safe, values);
        return;
    }

    WeakEditor weak (this);
    OrvDialog::showConfirmDialog (this, "Overwrite Preset", "\"" + existing + "\" already exists. Overwrite it?",
                                  "OVERWRITE", "CANCEL", [weak, existing, values] (int answer) {
                                      if (weak != nullptr && answer == 1)
                                          weak->performUserPresetSave (existing, values);
                                  });
}

juce::String VarkoAudioProcessorEditor::existingUserPresetName (const juce::String& safeName) const
{
    // Only a preset the menu shows is asked about. A name that differs only in
    // case is the same preset there, and saving it overwrites that file.
    return presetManager != nullptr ? presetManager->findListedUserPreset (safeName) : juce::String();
}

void VarkoAudioProcessorEditor::performUserPresetSave (const juce::String& name, const juce::ValueTree& values)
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
        loadPreset (key);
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
        postToEditor (*this, [key] (VarkoAudioProcessorEditor& e) { e.confirmDeletePreset (key, nameOfKey (key)); });
}

void VarkoAudioProcessorEditor::showNoPresetSelected()
{
    showNotice ("Delete Preset", "No preset selected. Select a preset to delete.");
}

void VarkoAudioProcessorEditor::showFactoryPresetNotDeletable()
{
    showNotice ("Delete Preset", "Factory presets cannot be deleted.");
}

void VarkoAudioProcessorEditor::confirmDeletePreset (const juce::String& key, const juce::String& name)
{
    if (closing.load())
        return;

    WeakEditor weak (this);
    OrvDialog::showConfirmDialog (this, "Delete Preset",
                                  "Are you sure you want to permanently delete\n\"" + name + "\"?", "Delete", "Cancel",
                                  [weak, key] (int result) {
                                      if (weak != nullptr)
                                          weak->handleDeletePresetResult (result, key);
                                  });
}

void VarkoAudioProcessorEditor::handleDeletePresetResult (int result, const juce::String& key)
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
    loadPreset ("Factory/Default");
    repaint();
}
