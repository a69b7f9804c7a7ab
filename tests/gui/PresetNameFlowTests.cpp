// Names typed into the real editor's save dialog that the file system or the
// preset list treats specially: a leading dot and the longest name in 4-byte
// characters. Each preset must show in the bar and the menu, be stepped to,
// be asked about before it is overwritten, and be deleted.

#include "EditorFlowWindow.h"

namespace
{
using namespace testing_support;

juce::String notes (int count)
{
    return juce::String::repeatedString (juce::String::fromUTF8 ("\xf0\x9f\x8e\xb5"), count); // 4 bytes each
}

class PresetNameFlows : public EditorFlowWindow
{
protected:
    // The user rows of the preset menu, opened with P as a user would.
    juce::StringArray userRowsOfTheMenu()
    {
        juce::StringArray rows;
        bool inUserGroup = false;

        if (auto* content = openPresetMenu())
            for (const auto& row : content->getRows())
            {
                if (row.kind == PresetMenuItemKind::groupHeader)
                    inUserGroup = row.label.equalsIgnoreCase ("User");
                else if (inUserGroup && row.kind == PresetMenuItemKind::preset)
                    rows.add (row.label + (row.isCurrent ? " (current)" : ""));
            }
        else
            ADD_FAILURE() << "the preset menu did not open";

        editor->closePresetMenu();
        return rows;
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
        saveAs (typed);
        ASSERT_TRUE (dialogsGone());
        EXPECT_TRUE (labelBecomes (" " + saved + " ")) << presetLabel();
        EXPECT_EQ (activeKey(), "User/" + saved);
        EXPECT_EQ (userFolderEntries(), juce::StringArray (saved + ".orv"));

        EXPECT_EQ (userRowsOfTheMenu(), juce::StringArray (saved + " (current)"));

        press (shiftRight);
        EXPECT_TRUE (labelBecomes (" Default ")) << "the user preset is the last entry";
        press (shiftLeft);
        EXPECT_TRUE (labelBecomes (" " + saved + " ")) << "and is stepped to";

        saveAs (typed);
        auto* question = waitForDialog<OrvDialog::ConfirmContent>();
        ASSERT_NE (question, nullptr);
        EXPECT_EQ (question->titleLabel.getText(), "Overwrite Preset");
        EXPECT_EQ (question->messageLabel.getText(), "\"" + saved + "\" already exists. Overwrite it?");
        clickCentreOf (question->primaryButton);
        ASSERT_TRUE (dialogsGone());
        EXPECT_EQ (userFolderEntries(), juce::StringArray (saved + ".orv")) << "overwritten, nothing left beside it";

        editor->deleteCurrentPreset();
        auto* confirm = waitForDialog<OrvDialog::ConfirmContent>();
        ASSERT_NE (confirm, nullptr);
        EXPECT_EQ (confirm->messageLabel.getText(), "Are you sure you want to permanently delete\n\"" + saved + "\"?");
        clickCentreOf (confirm->primaryButton);
        ASSERT_TRUE (dialogsGone());

        EXPECT_TRUE (labelBecomes (" Default "));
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
