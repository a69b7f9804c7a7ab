// Names typed into the real editor's save dialog that the file system or the
// preset list treats specially: a leading dot and the longest name in 4-byte
// characters. Each preset must show in the bar and the menu, be stepped to,
// be asked about before it is overwritten, and be deleted.

#include "EditorTestWindow.h"

#include "ui/ConfirmDialog.h"
#include "ui/PresetCalloutContent.h"
#include "ui/PresetNameDialog.h"

namespace
{
using namespace testing_support;

const juce::KeyPress shiftRight (juce::KeyPress::rightKey, juce::ModifierKeys::shiftModifier, 0);
const juce::KeyPress shiftLeft (juce::KeyPress::leftKey, juce::ModifierKeys::shiftModifier, 0);
const juce::KeyPress returnKey (juce::KeyPress::returnKey);

juce::String notes (int count)
{
    return juce::String::repeatedString (juce::String::fromUTF8 ("\xf0\x9f\x8e\xb5"), count); // 4 bytes each
}

class PresetNameFlows : public EditorTestWindow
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

    bool labelBecomes (const juce::String& name)
    {
        const auto text = " " + name + " ";
        runMessageLoopUntil ([&] { return presetLabel() == text; }, 2000);
        return presetLabel() == text;
    }

    juce::String activeKey() const { return processor->getSlotPresetPath (processor->getActiveSlot()); }

    template <typename Content>
    Content* openDialog() const
    {
        for (const auto& overlay : editor->overlays)
            if (overlay != nullptr && overlay->isVisible())
                if (auto* content = findDescendant<Content> (*overlay))
                    return content;

        return nullptr;
    }

    template <typename Content>
    Content* waitForDialog()
    {
        runMessageLoopUntil ([this] { return openDialog<Content>() != nullptr; }, 2000);
        settle (40);
        return openDialog<Content>();
    }

    bool dialogsGone()
    {
        runMessageLoopUntil ([this] { return openDialog<OrvDialog::OrvModalContent>() == nullptr; }, 3000);
        return openDialog<OrvDialog::OrvModalContent>() == nullptr;
    }

    PresetCalloutContent* menuContent() const
    {
        auto* box = editor->presetMenuCallout.getComponent();
        return box != nullptr ? findDescendant<PresetCalloutContent> (*box) : nullptr;
    }

    // The editor's timer has seen the last preset load: its refresh closes
    // an open menu and puts the overlays back in front, focus included.
    void waitForTheRefresh()
    {
        runMessageLoopUntil ([this] { return editor->lastStateChangeCount == processor->getStateChangeCounter(); }, 2000);
        settle (150);
    }

    // The user rows of the preset menu, opened with P as a user would.
    juce::StringArray userRowsOfTheMenu()
    {
        waitForTheRefresh();
        press (letter ('p'));
        runMessageLoopUntil ([this] { return menuContent() != nullptr && menuContent()->isShowing(); }, 2000);
        settle (40);

        juce::StringArray rows;
        bool inUserGroup = false;

        if (auto* content = menuContent())
            for (const auto& row : content->getRows())
            {
                if (row.kind == PresetMenuItemKind::groupHeader)
                    inUserGroup = row.label.equalsIgnoreCase ("User");
                else if (inUserGroup && row.kind == PresetMenuItemKind::preset)
                    rows.add (row.label + (row.isCurrent ? " (current)" : ""));
            }

        editor->closePresetMenu();
        settle (300); // past the bar's reopen block
        return rows;
    }

    // Types the name over the proposed one and presses Return.
    void typeIntoSaveDialog (const juce::String& name)
    {
        waitForTheRefresh();
        editor->requestSavePresetDialog();
        auto* dialog = waitForDialog<OrvDialog::PresetNameContent>();
        ASSERT_NE (dialog, nullptr);
        // The window manager's late focus event can hand the focus back to
        // the editor; a user would click into the field then.
        const auto fieldHasFocus = [dialog] { return dialog->textEditor.hasKeyboardFocus (false); };
        runMessageLoopUntil (fieldHasFocus, 1000);

        if (! fieldHasFocus())
        {
            clickCentreOf (dialog->textEditor);
            runMessageLoopUntil (fieldHasFocus, 1000);
        }

        ASSERT_TRUE (fieldHasFocus()) << "typing would reach the shortcuts";
        dialog->textEditor.selectAll();

        for (auto c : name)
            pressKey (*editor, juce::KeyPress ((int) c, {}, c));

        ASSERT_EQ (dialog->textEditor.getText(), name) << "typed as it stands";
        press (returnKey);
        settle (120);
    }

    juce::StringArray userFolderEntries() const
    {
        juce::StringArray names;

        for (const auto& f : configHome.presetsFolder().getChildFile ("User").findChildFiles (
                 juce::File::findFilesAndDirectories, false, "*"))
            names.add (f.getFileName());

        return names;
    }

    // Saves, checks bar, menu, stepping, the overwrite question and delete.
    void expectAUsablePreset (const juce::String& typed, const juce::String& saved)
    {
        typeIntoSaveDialog (typed);
        ASSERT_TRUE (dialogsGone());
        EXPECT_TRUE (labelBecomes (saved)) << presetLabel();
        EXPECT_EQ (activeKey(), "User/" + saved);
        EXPECT_EQ (userFolderEntries(), juce::StringArray (saved + ".orv"));

        EXPECT_EQ (userRowsOfTheMenu(), juce::StringArray (saved + " (current)"));

        press (shiftRight);
        EXPECT_TRUE (labelBecomes ("Default")) << "the user preset is the last entry";
        press (shiftLeft);
        EXPECT_TRUE (labelBecomes (saved)) << "and is stepped to";

        typeIntoSaveDialog (typed);
        auto* question = waitForDialog<OrvDialog::ConfirmContent>();
        ASSERT_NE (question, nullptr);
        EXPECT_EQ (question->titleLabel.getText(), "Overwrite Preset");
        EXPECT_EQ (question->messageLabel.getText(), "\"" + saved + "\" already exists. Overwrite it?");
        clickCentreOf (question->primaryButton);
        ASSERT_TRUE (dialogsGone());
        settle (120);
        EXPECT_EQ (userFolderEntries(), juce::StringArray (saved + ".orv")) << "overwritten, nothing left beside it";

        editor->deleteCurrentPreset();
        auto* confirm = waitForDialog<OrvDialog::ConfirmContent>();
        ASSERT_NE (confirm, nullptr);
        EXPECT_EQ (confirm->messageLabel.getText(), "Are you sure you want to permanently delete\n\"" + saved + "\"?");
        clickCentreOf (confirm->primaryButton);
        ASSERT_TRUE (dialogsGone());

        EXPECT_TRUE (labelBecomes ("Default"));
        EXPECT_TRUE (userFolderEntries().isEmpty()) << userFolderEntries().joinIntoString (", ");
        EXPECT_TRUE (userRowsOfTheMenu().isEmpty());
    }
};

TEST_F (PresetNameFlows, ALeadingDotNeitherHidesNorLosesThePreset)
{
    expectAUsablePreset (".Old Drums", "Old Drums");
}

TEST_F (PresetNameFlows, TheLongestNameInFourByteCharactersIsCutToFitTheFileName)
{
    expectAUsablePreset (notes (64), notes (62));
}
} // namespace
