#pragma once

#include "EditorTestWindow.h"

#include "ui/ConfirmDialog.h"
#include "ui/PresetCalloutContent.h"
#include "ui/PresetNameDialog.h"

namespace testing_support
{
inline const juce::KeyPress shiftRight (juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0);
inline const juce::KeyPress shiftLeft (juce::KeyPress::leftKey, juce::ModifierKeys::shiftModifier, 0);
inline const juce::KeyPress returnKey (juce::KeyPress::returnKey);

// The editor in a real window on a fresh preset folder, with the keyboard
// focus, and the steps of its preset flows as a user takes them: the preset
// menu, the dialogs drawn inside the editor, saving under a typed name.
class EditorFlowWindow : public EditorTestWindow
{
protected:
    void SetUp() override
    {
        EditorTestWindow::SetUp();

        if (IsSkipped())
            return;

        openFocusedEditor();
    }

    juce::String presetLabel() const { return editor->presetNameButton.getButtonText(); }

    // Generous timeouts throughout: each wait ends as soon as its condition
    // holds, and a loaded machine may take long to get there.
    static constexpr int patienceMs = 10000;

    bool labelBecomes (const juce::String& text)
    {
        runMessageLoopUntil ([&] { return presetLabel() == text; }, patienceMs);
        return presetLabel() == text;
    }

    juce::String activeKey() const { return processor->getSlotPresetPath (processor->getActiveSlot()); }

    void typeText (const juce::String& text)
    {
        for (auto c : text)
            press (juce::KeyPress ((int) c, {}, c));
    }

    //==============================================================================
    // The preset menu.
    PresetCalloutContent* menuContent() const
    {
        auto* box = editor->presetMenuCallout.getComponent();
        return box != nullptr ? findDescendant<PresetCalloutContent> (*box) : nullptr;
    }

    // Waits for the editor's 100 ms timer first: it closes an open menu when
    // it notices an earlier slot or preset change. Should it still close the
    // menu (a late tick on a busy machine), the menu is opened again.
    PresetCalloutContent* openPresetMenu()
    {
        for (int attempt = 0; attempt < 3; ++attempt)
        {
            runMessageLoopUntil ([this] { return editor->lastStateChangeCount == processor->getStateChangeCounter(); },
                                 patienceMs);
            runMessageLoopUntil ([this] { return ! editor->isPresetMenuReopenBlocked(); }, patienceMs);

            if (menuContent() == nullptr)
                press (letter ('p'));

            runMessageLoopUntil ([this] { return menuContent() != nullptr && menuContent()->isShowing(); }, patienceMs);
            settle (40);

            if (menuContent() != nullptr && menuContent()->isShowing())
                return menuContent();
        }

        return nullptr;
    }

    static int rowIndex (PresetCalloutContent& content, int kind, const juce::String& label = {})
    {
        const auto& rows = content.getRows();

        for (size_t i = 0; i < rows.size(); ++i)
            if (rows[i].kind == kind && (label.isEmpty() || rows[i].label == label))
                return (int) i;

        return -1;
    }

    static void clickRow (PresetCalloutContent& content, int row)
    {
        auto& list = content.getList();
        list.scrollToEnsureRowIsOnscreen (row);
        runMessageLoopFor (20);
        clickAt (list, list.getRowPosition (row, true).getCentre());
    }

    void chooseFromMenu (int kind, const juce::String& label = {})
    {
        auto* content = openPresetMenu();
        ASSERT_NE (content, nullptr);
        const auto row = rowIndex (*content, kind, label);
        ASSERT_GE (row, 0) << label;
        clickRow (*content, row);
        settle();
    }

    //==============================================================================
    // The dialogs drawn inside the editor.
    template <typename Content>
    Content* openDialog() const
    {
        for (const auto& overlay : editor->overlays)
            if (overlay != nullptr && overlay->isVisible())
                if (auto* content = findDescendant<Content> (*overlay))
                    return content;

        return nullptr;
    }

    // Waits until the dialog has faded in completely and takes input.
    template <typename Content>
    Content* waitForDialog()
    {
        runMessageLoopUntil (
            [this]
            {
                auto* content = openDialog<Content>();
                return content != nullptr && content->isShowing() && content->isEnabled() && content->getAlpha() >= 1.0f;
            },
            patienceMs);
        return openDialog<Content>();
    }

    bool dialogsGone()
    {
        runMessageLoopUntil ([this] { return openDialog<OrvDialog::OrvModalContent>() == nullptr; }, patienceMs);
        return openDialog<OrvDialog::OrvModalContent>() == nullptr;
    }

    // Returns once the name field has the keyboard focus, so that typing and
    // Return reach it.
    OrvDialog::PresetNameContent* openSaveDialog()
    {
        chooseFromMenu (PresetMenuItemKind::savePreset);
        auto* dialog = waitForDialog<OrvDialog::PresetNameContent>();

        if (dialog != nullptr)
            EXPECT_TRUE (giveFocusTo (dialog->textEditor)) << "the name field never took the keyboard focus";

        return dialog;
    }

    // Saves under the given name, typed over the proposed one.
    void saveAs (const juce::String& name)
    {
        auto* dialog = openSaveDialog();
        ASSERT_NE (dialog, nullptr);
        dialog->textEditor.selectAll();
        typeText (name);
        ASSERT_EQ (dialog->textEditor.getText(), name);
        press (returnKey);
        settle (120);
    }

    // Saves and waits until every dialog has gone.
    void saveAndSettle (const juce::String& name)
    {
        saveAs (name);
        EXPECT_TRUE (dialogsGone());
        settle (120);
    }

    void clickPrimaryOfOpenQuestion()
    {
        auto* question = waitForDialog<OrvDialog::ConfirmContent>();
        ASSERT_NE (question, nullptr);
        clickCentreOf (question->primaryButton);
    }

    juce::File userPreset (const juce::String& name) const
    {
        return configHome.presetsFolder().getChildFile ("User").getChildFile (name + ".orv");
    }

    int userPresetFileCount() const
    {
        return configHome.presetsFolder().getChildFile ("User").getNumberOfChildFiles (juce::File::findFiles);
    }
};
} // namespace testing_support
