// The editor's flows driven through the real window's peer on a fresh preset
// folder: preset stepping and the preset menu, loading, saving and deleting
// user presets with their dialogs, the A/B state menu, and the buttons and
// shortcut keys.

#include "EditorFlowWindow.h"
#include "support/SlotStateText.h"

#include "editor/StateClipboard.h"
#include "ui/OrvStateMenu.h"

namespace
{
using namespace testing_support;

using EditorFlows = EditorFlowWindow;

//==============================================================================
TEST_F (EditorFlows, PreviousAndNextStepThroughTheListAndWrapAround)
{
    ASSERT_EQ (presetLabel(), " Default ");

    struct Step
    {
        const char* how;
        std::function<void()> act;
        const char* label;
    };

    const Step steps[] {
        { "click >", [this] { clickCentreOf (editor->nextPresetButton); }, " Drum Parallel " },
        { "click <", [this] { clickCentreOf (editor->prevPresetButton); }, " Default " },
        { "click < on the first", [this] { clickCentreOf (editor->prevPresetButton); }, " Vox Push " },
        { "click > on the last", [this] { clickCentreOf (editor->nextPresetButton); }, " Default " },
        { "Shift+Right", [this] { press (shiftRight); }, " Drum Parallel " },
        { "Shift+Left", [this] { press (shiftLeft); }, " Default " },
        { "Shift+Left on the first", [this] { press (shiftLeft); }, " Vox Push " },
    };

    for (const auto& step : steps)
    {
        SCOPED_TRACE (step.how);
        step.act();
        EXPECT_TRUE (labelBecomes (step.label)) << presetLabel();
        EXPECT_EQ (activeKey(), juce::String ("Factory/") + juce::String (step.label).trim());
    }

    // A plain arrow is not a shortcut.
    EXPECT_FALSE (press (juce::KeyPress (juce::KeyPress::rightKey)));
}

TEST_F (EditorFlows, LoadingAPresetKeepsBypassAndSetsTheDependentTexts)
{
    setParameter ("Bypass", 1.0f);
    press (letter ('i')); // the side-chain strips live on the advanced panel
    settle();

    struct Case
    {
        const char* preset;
        std::function<void()> check;
    };

    const Case cases[] {
        { "Large Kick", [this] { EXPECT_EQ (editor->modButton.getButtonText(), "VINTAGE"); } },
        { "Drum Parallel",
          [this] { EXPECT_EQ (editor->ratioFader.getTextFromValue (editor->ratioFader.getValue()), "ALL"); } },
        { "Vintage Vox", [this] { EXPECT_EQ (editor->scLpfStrip.getCurrentText(), "SC LPF: 1.1khz"); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.preset);
        chooseFromMenu (PresetMenuItemKind::preset, c.preset);
        EXPECT_TRUE (labelBecomes (" " + juce::String (c.preset) + " ")) << presetLabel();
        settle (150);
        c.check();
        EXPECT_EQ (plainValue ("Bypass"), 1.0f);
        EXPECT_TRUE (editor->bypassOverlay.isVisible());
        EXPECT_FALSE (processor->isSlotDirty (processor->getActiveSlot()));
    }
}

TEST_F (EditorFlows, POpensTheMenuWithEveryRowUnderTheBar)
{
    auto* menu = openPresetMenu();
    ASSERT_NE (menu, nullptr);
    auto& content = *menu;

    juce::StringArray rows;

    for (const auto& row : content.getRows())
        rows.add (row.kind == PresetMenuItemKind::separator       ? "---"
                  : row.kind == PresetMenuItemKind::savePreset    ? "Save Preset"
                  : row.kind == PresetMenuItemKind::deleteCurrentPreset ? "Delete Current Preset"
                                                                 : row.label);

    EXPECT_EQ (rows.joinIntoString ("|"),
               "FACTORY|Default|Drum Parallel|Large Kick|Overhead Heaven|Pump That Room|That Bass Juice|"
               "Vintage Bass Tone|Vintage Overheads|Vintage Snare|Vintage Vox|Vox Push|USER|---|Save Preset|"
               "Delete Current Preset");
    EXPECT_TRUE (content.getRows()[1].isCurrent);

    auto* box = editor->presetMenuCallout.getComponent();
    ASSERT_NE (box, nullptr);
    EXPECT_EQ (box->getBounds(), juce::Rectangle<int> (172, 55, 488, 316));
    EXPECT_TRUE (editor->nextPresetButton.getProperties()["menuHoverLock"]);

    // The open menu takes every click: one on the bar closes it. (JUCE reads
    // the real pointer to tell where the click went.)
    runMessageLoopFor (250);
    placePointerAt (editor->presetNameButton, editor->presetNameButton.getLocalBounds().getCentre());
    clickCentreOf (editor->presetNameButton);
    runMessageLoopUntil ([this] { return editor->presetMenuCallout == nullptr; }, patienceMs);
    EXPECT_EQ (editor->presetMenuCallout.getComponent(), nullptr);
}

TEST_F (EditorFlows, TheBarRefusesToReopenTheMenuItJustClosed)
{
    ASSERT_NE (openPresetMenu(), nullptr);
    editor->togglePresetMenu();
    EXPECT_EQ (editor->presetMenuCallout.getComponent(), nullptr);

    editor->togglePresetMenu();
    EXPECT_EQ (editor->presetMenuCallout.getComponent(), nullptr) << "within the block";
    press (letter ('p'));
    EXPECT_EQ (editor->presetMenuCallout.getComponent(), nullptr) << "P follows the same block";

    runMessageLoopFor (260);
    press (letter ('p'));
    EXPECT_NE (editor->presetMenuCallout.getComponent(), nullptr);
}

//==============================================================================
TEST_F (EditorFlows, SaveProposesMyPresetAndTheNewPresetJoinsMenuAndStepping)
{
    auto* dialog = openSaveDialog();
    ASSERT_NE (dialog, nullptr);
    EXPECT_EQ (dialog->textEditor.getText(), "My Preset");
    EXPECT_EQ (dialog->titleLabel.getText(), "Save Preset");

    press (returnKey);
    ASSERT_TRUE (labelBecomes (" My Preset "));
    EXPECT_TRUE (userPreset ("My Preset").existsAsFile());
    EXPECT_EQ (activeKey(), "User/My Preset");
    EXPECT_TRUE (dialogsGone());

    auto* menu = openPresetMenu();
    ASSERT_NE (menu, nullptr);
    auto& content = *menu;
    const auto row = rowIndex (content, PresetMenuItemKind::preset, "My Preset");
    ASSERT_GT (row, rowIndex (content, PresetMenuItemKind::groupHeader, "USER"));
    EXPECT_TRUE (content.getRows()[(size_t) row].isCurrent);
    editor->closePresetMenu();

    press (shiftRight);
    EXPECT_TRUE (labelBecomes (" Default ")) << "the user preset is the last entry";
    press (shiftLeft);
    EXPECT_TRUE (labelBecomes (" My Preset "));
}

// Refreshes while a name is typed (the host automating a value, the editor's
// timer re-layering) leave the keyboard focus in the name field: the letters
// go into the name and none of them becomes a shortcut.
TEST_F (EditorFlows, TheNameFieldKeepsTheFocusWhileTheEditorRefreshes)
{
    auto* dialog = openSaveDialog();
    ASSERT_NE (dialog, nullptr);
    dialog->textEditor.selectAll();

    setParameter ("Mix", 0.3f);
    editor->refreshLayering();
    runMessageLoopUntil ([this] { return editor->lastStateChangeCount == processor->getStateChangeCounter(); }, patienceMs);
    settle (150);

    EXPECT_TRUE (dialog->textEditor.hasKeyboardFocus (false));
    pressKey (*editor, letter ('a'));
    EXPECT_EQ (dialog->textEditor.getText(), "a");
    EXPECT_EQ (processor->getActiveSlot(), 0) << "the letter switched the slot";

    clickCentreOf (dialog->cancelButton);
    EXPECT_TRUE (dialogsGone());
}

TEST_F (EditorFlows, SavingAnExistingNameAsksBeforeOverwritingInAnyLetterCase)
{
    saveAndSettle ("My Preset");
    ASSERT_TRUE (userPreset ("My Preset").existsAsFile());
    const auto before = userPreset ("My Preset").loadFileAsString();

    struct Case
    {
        const char* typed;
        const char* answer; // button text
        bool overwritten;
    };

    const Case cases[] { { "My Preset", "CANCEL", false }, { "my preset", "CANCEL", false }, { "my preset", "OVERWRITE", true } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.typed) + " " + c.answer);
        setParameter ("Mix", c.overwritten ? 0.25f : 0.5f);
        saveAs (c.typed);

        auto* question = waitForDialog<OrvDialog::ConfirmContent>();
        ASSERT_NE (question, nullptr);
        EXPECT_EQ (question->titleLabel.getText(), "Overwrite Preset");
        EXPECT_EQ (question->messageLabel.getText(), "\"My Preset\" already exists. Overwrite it?");
        clickCentreOf (juce::String (c.answer) == "OVERWRITE" ? question->primaryButton : question->secondButton);
        EXPECT_TRUE (dialogsGone());
        settle (120);

        EXPECT_EQ (userPresetFileCount(), 1) << "no second file that differs only in case";
        EXPECT_EQ (userPreset ("My Preset").loadFileAsString() != before, c.overwritten);
    }

    EXPECT_TRUE (userPreset ("My Preset").loadFileAsString().contains ("\"Mix\" value=\"0.25\""));
    EXPECT_TRUE (labelBecomes (" My Preset "));
}

TEST_F (EditorFlows, OverwriteWritesTheValuesLiveWhenTheNameWasGiven)
{
    saveAndSettle ("Keep");
    setParameter ("Mix", 0.25f);
    saveAs ("Keep");
    ASSERT_NE (waitForDialog<OrvDialog::ConfirmContent>(), nullptr);

    // While the question is open the slot is switched with the A key.
    const auto keyOfB = processor->getSlotPresetPath (1);
    press (letter ('a'));
    settle();
    ASSERT_EQ (processor->getActiveSlot(), 1);
    setParameter ("Mix", 0.75f);
    ASSERT_TRUE (processor->isSlotDirty (1));

    clickPrimaryOfOpenQuestion();
    EXPECT_TRUE (dialogsGone());
    settle (300);
    EXPECT_TRUE (userPreset ("Keep").loadFileAsString().contains ("\"Mix\" value=\"0.25\""));

    // Slot B, in view now, was not asked about: it keeps its preset, its
    // values and its modified state.
    EXPECT_EQ (processor->getActiveSlot(), 1);
    EXPECT_EQ (processor->getSlotPresetPath (1), keyOfB);
    EXPECT_FLOAT_EQ (plainValue ("Mix"), 0.75f);
    EXPECT_TRUE (processor->isSlotDirty (1));
    EXPECT_EQ (processor->getSlotPresetPath (0), "User/Keep");
}

// A knob moved or a value automated while the question is open stays as it
// is after the answer: the file gets what the question was about, but the
// slot is not reloaded over the newer value.
TEST_F (EditorFlows, AValueChangedWhileTheQuestionIsOpenIsKeptAfterTheAnswer)
{
    struct Case
    {
        const char* name;
        std::function<void()> ask;
        std::function<void()> checkFile;
        const char* label;
    };

    const Case cases[] {
        { "Overwritten", [this] { saveAs ("Overwritten"); },
          [this] { EXPECT_TRUE (userPreset ("Overwritten").loadFileAsString().contains ("\"Mix\" value=\"0.25\"")); },
          " Overwritten * " },
        { "Deleted", [this] { chooseFromMenu (PresetMenuItemKind::deleteCurrentPreset); },
          [this] { EXPECT_FALSE (userPreset ("Deleted").exists()); }, " Default * " },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        setParameter ("Mix", 0.25f);
        saveAndSettle (c.name);
        ASSERT_TRUE (labelBecomes (" " + juce::String (c.name) + " "));

        c.ask();
        ASSERT_NE (waitForDialog<OrvDialog::ConfirmContent>(), nullptr);
        setParameter ("Mix", 0.8f); // the host automates Mix meanwhile

        clickPrimaryOfOpenQuestion();
        EXPECT_TRUE (dialogsGone());
        settle (300);

        c.checkFile();
        EXPECT_FLOAT_EQ (plainValue ("Mix"), 0.8f);
        EXPECT_EQ (activeKey(), "User/" + juce::String (c.name));
        EXPECT_TRUE (labelBecomes (c.label)) << presetLabel();
    }
}

TEST_F (EditorFlows, PDoesNothingWhileADialogIsUp)
{
    saveAndSettle ("Mine");
    chooseFromMenu (PresetMenuItemKind::deleteCurrentPreset);
    auto* question = waitForDialog<OrvDialog::ConfirmContent>();
    ASSERT_NE (question, nullptr);

    press (letter ('p'));
    settle (300);
    EXPECT_EQ (editor->presetMenuCallout.getComponent(), nullptr);

    clickCentreOf (question->secondButton);
    EXPECT_TRUE (dialogsGone());
    EXPECT_TRUE (userPreset ("Mine").existsAsFile());
    EXPECT_NE (openPresetMenu(), nullptr) << "P works again once the dialog is gone";
}

TEST_F (EditorFlows, ANameThatSanitisesToNothingIsRefused)
{
    for (const auto* typed : { "?.", "   " })
    {
        SCOPED_TRACE (typed);
        saveAs (typed);

        auto* notice = waitForDialog<OrvDialog::ConfirmContent>();
        ASSERT_NE (notice, nullptr);
        EXPECT_EQ (notice->titleLabel.getText(), "Invalid Name");
        EXPECT_EQ (notice->messageLabel.getText(), "This preset name can't be used. Please choose another name.");
        EXPECT_FALSE (notice->secondButton.isVisible());
        clickCentreOf (notice->primaryButton);
        EXPECT_TRUE (dialogsGone());
        EXPECT_EQ (userPresetFileCount(), 0);
    }
}

//==============================================================================
TEST_F (EditorFlows, FactoryPresetsCannotBeDeleted)
{
    auto* menu = openPresetMenu();
    ASSERT_NE (menu, nullptr);
    clickRow (*menu, rowIndex (*menu, PresetMenuItemKind::deleteCurrentPreset));
    settle (150);

    EXPECT_EQ (editor->presetMenuCallout.getComponent(), nullptr) << "the inactive row only closes the menu";
    EXPECT_EQ (openDialog<OrvDialog::ConfirmContent>(), nullptr);

    editor->deleteCurrentPreset();
    auto* notice = waitForDialog<OrvDialog::ConfirmContent>();
    ASSERT_NE (notice, nullptr);
    EXPECT_EQ (notice->messageLabel.getText(), "Factory presets cannot be deleted.");
    clickCentreOf (notice->primaryButton);
    EXPECT_TRUE (dialogsGone());
    EXPECT_TRUE (configHome.presetsFolder().getChildFile ("Factory/Default.orv").existsAsFile());
}

TEST_F (EditorFlows, DeletingAsksRemovesExactlyThatFileAndLoadsDefault)
{
    saveAndSettle ("Other");
    saveAndSettle ("Doomed");
    ASSERT_TRUE (labelBecomes (" Doomed "));

    chooseFromMenu (PresetMenuItemKind::deleteCurrentPreset);
    auto* question = waitForDialog<OrvDialog::ConfirmContent>();
    ASSERT_NE (question, nullptr);
    EXPECT_EQ (question->titleLabel.getText(), "Delete Preset");
    EXPECT_EQ (question->messageLabel.getText(), "Are you sure you want to permanently delete\n\"Doomed\"?");

    // Cancel first: nothing goes.
    clickCentreOf (question->secondButton);
    EXPECT_TRUE (dialogsGone());
    EXPECT_TRUE (userPreset ("Doomed").existsAsFile());

    chooseFromMenu (PresetMenuItemKind::deleteCurrentPreset);
    clickPrimaryOfOpenQuestion();
    EXPECT_TRUE (dialogsGone());

    EXPECT_FALSE (userPreset ("Doomed").exists());
    EXPECT_TRUE (userPreset ("Other").existsAsFile());
    EXPECT_TRUE (labelBecomes (" Default "));
    EXPECT_EQ (activeKey(), "Factory/Default");
}

TEST_F (EditorFlows, DeletingDeletesThePresetTheQuestionNamedAfterASlotSwitch)
{
    // Slot B gets a user preset of its own with an unsaved edit on top, slot
    // A another preset.
    press (letter ('a'));
    saveAndSettle ("On B");
    setParameter ("Mix", 0.6f);
    ASSERT_TRUE (processor->isSlotDirty (1));
    press (letter ('a'));
    saveAndSettle ("On A");
    ASSERT_EQ (processor->getActiveSlot(), 0);

    chooseFromMenu (PresetMenuItemKind::deleteCurrentPreset);
    auto* question = waitForDialog<OrvDialog::ConfirmContent>();
    ASSERT_NE (question, nullptr);

    press (letter ('a')); // the dialog leaves letters to the shortcuts
    settle();
    ASSERT_EQ (processor->getActiveSlot(), 1);

    clickPrimaryOfOpenQuestion();
    EXPECT_TRUE (dialogsGone());
    settle (120);

    EXPECT_FALSE (userPreset ("On A").exists());
    EXPECT_TRUE (userPreset ("On B").existsAsFile());

    // Nothing is loaded into B, which is in view now.
    EXPECT_EQ (processor->getActiveSlot(), 1);
    EXPECT_EQ (activeKey(), "User/On B");
    EXPECT_FLOAT_EQ (plainValue ("Mix"), 0.6f);
    EXPECT_TRUE (processor->isSlotDirty (1));
    EXPECT_TRUE (labelBecomes (" On B * ")) << presetLabel();

    // A keeps its key and shows the fallback name once it is back in view.
    press (letter ('a'));
    EXPECT_TRUE (labelBecomes (" Default ")) << presetLabel();
    EXPECT_EQ (processor->getSlotPresetPath (0), "User/On A");
}

//==============================================================================
TEST_F (EditorFlows, StateMenuRowsActOnTheirSlotAndKeepBypass)
{
    getStateClipboard().clear();
    setParameter ("Bypass", 1.0f);
    setParameter ("Mix", 0.4f);

    auto rightClick = [this] (BarButton& button) -> OrvDialog::OrvStateMenu* {
        rightClickAt (button, button.getLocalBounds().getCentre());
        runMessageLoopUntil ([this] { return editor->slotMenuCallout != nullptr; }, patienceMs);
        settle (40);
        auto* box = editor->slotMenuCallout.getComponent();
        return box != nullptr ? findDescendant<OrvDialog::OrvStateMenu> (*box) : nullptr;
    };

    auto* menuB = rightClick (editor->slotBButton);
    ASSERT_NE (menuB, nullptr);
    EXPECT_EQ (menuB->firstRowButton.getButtonText(), "Copy B to A");
    EXPECT_EQ (menuB->copyButton.getButtonText(), "Copy state");
    EXPECT_EQ (menuB->pasteButton.getButtonText(), "Paste state");
    EXPECT_EQ (menuB->resetButton.getButtonText(), "Reset to default");
    EXPECT_FALSE (menuB->pasteButton.isEnabled()) << "nothing copied yet";
    editor->dismissActiveCallout();
    settle (300);

    struct Case
    {
        const char* what;
        BarButton* anchor;
        std::function<BarButton& (OrvDialog::OrvStateMenu&)> row;
        std::function<void()> check;
    };

    const Case cases[] {
        { "Copy A to B", &editor->slotAButton, [] (OrvDialog::OrvStateMenu& m) -> BarButton& { return m.firstRowButton; },
          [this] { EXPECT_EQ (slotParameterText (*processor, 1, "Mix"), slotParameterText (*processor, 0, "Mix")); } },
        { "Copy state", &editor->slotAButton, [] (OrvDialog::OrvStateMenu& m) -> BarButton& { return m.copyButton; },
          [this] { EXPECT_TRUE (getStateClipboard().canPasteInto (*processor)); } },
        { "Reset to default", &editor->slotAButton, [] (OrvDialog::OrvStateMenu& m) -> BarButton& { return m.resetButton; },
          [this] {
              EXPECT_FLOAT_EQ (plainValue ("Mix"), 1.0f);
              EXPECT_TRUE (labelBecomes (" Default "));
          } },
        { "Paste state", &editor->slotAButton, [] (OrvDialog::OrvStateMenu& m) -> BarButton& { return m.pasteButton; },
          [this] { EXPECT_NEAR (plainValue ("Mix"), 0.4f, 1e-6f); } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.what);
        auto* menu = rightClick (*c.anchor);
        ASSERT_NE (menu, nullptr);
        clickCentreOf (c.row (*menu));
        runMessageLoopUntil ([this] { return editor->slotMenuCallout == nullptr; }, patienceMs);
        settle (300);
        c.check();
        EXPECT_EQ (plainValue ("Bypass"), 1.0f);
    }
}
} // namespace
