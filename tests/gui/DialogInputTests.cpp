/*
 * Drives the confirm and preset-name dialogs with synthetic clicks and keys in a real window, and
 * checks who receives each input. Dialog answers are collected in results and texts, clicks that
 * fall through are counted by a button underneath, and shortcut commands are recorded by the
 * window. Fades run on a manual clock, so a test can stop halfway through one. The last two tests
 * destroy the window in that state.
 */
#include "GuiTestSupport.h"
#include "support/JuceTestEnvironment.h"
#include "support/SyntheticInput.h"
#include "support/TestOverlayHost.h"
#include "ui/AnimationClock.h"
#include "ui/ConfirmDialog.h"
#include "ui/EditorCommandIds.h"
#include "ui/PresetNameDialog.h"

#include <gtest/gtest.h>

namespace
{
using namespace testing_support;
using OrvDialog::ConfirmContent;
using OrvDialog::PresetNameContent;
using OrvDialog::showConfirmDialog;
using OrvDialog::showPresetNameDialog;

// A window on the screen standing in for the editor, with a button under the
// dialogs that must never see a click while one is up.
class DialogWindow : public testing::Test
{
protected:
    void SetUp() override
    {
        VARKO_REQUIRE_DISPLAY();
        window->addAndMakeVisible (buttonBeneath);
        // Large enough to lie under the points clicked outside the card, so a click that got
        // through would be counted.
        buttonBeneath.setBounds (0, 0, 896, 384);
        buttonBeneath.onClick = [this] { ++clicksBeneath; };
        window->addToDesktop (0);
        window->setVisible (true);

        EXPECT_TRUE (focusWindow (*window));
    }

    void TearDown() override
    {
        // Tests that close the window themselves leave this pointer empty.
        if (window != nullptr)
            window->removeFromDesktop();
    }

    // Advances the fade time without waiting and then lets the window act on it. Skipping this
    // call leaves a dialog in the middle of its fade.
    void finishFades()
    {
        clock.advance (250);
        window->tickFades();
    }

    // Appends each answer to results: the tests expect 0 from the second button or Escape and 1
    // from Return.
    void openConfirm()
    {
        showConfirmDialog (window.get(), "Delete Preset", "Delete \"Warm Bus\"?", "Delete", "Cancel",
                           [this] (int result) { results.push_back (result); });
        finishFades();
    }

    void openPresetName()
    {
        showPresetNameDialog (window.get(), "Save Preset", "Enter a name for the new preset", "Warm Bus",
                              [this] (int result, const juce::String& text)
                              {
                                  results.push_back (result);
                                  texts.push_back (text);
                              });
        runMessageLoopFor (20); // the deferred focus step
        finishFades();
    }

    // The text character is passed as well as the key code, because a text field inserts the
    // former.
    static juce::KeyPress letter (juce::juce_wchar c) { return juce::KeyPress ((int) c, {}, c); }

    Orvane::ui::ManualAnimationClock clock;
    // Held by pointer so that a test can destroy the window while a dialog is up. The clock is
    // declared earlier and therefore outlives it.
    std::unique_ptr<TestOverlayHost> window = std::make_unique<TestOverlayHost>();
    juce::TextButton buttonBeneath { "beneath" };
    int clicksBeneath = 0;
    std::vector<int> results;
    std::vector<juce::String> texts;
};

TEST_F (DialogWindow, ButtonsAnswerAndTheDarkenedAreaSwallowsClicks)
{
    openConfirm();
    auto* content = window->topContent<ConfirmContent>();
    ASSERT_NE (content, nullptr);

    clickAt (*window, { 20, 20 }); // outside the card
    EXPECT_TRUE (results.empty());
    EXPECT_EQ (clicksBeneath, 0);

    // The answer arrives with the click itself, before the fade-out has run.
    clickCentreOf (content->secondButton);
    EXPECT_EQ (results, std::vector<int> { 0 });

    // Must not add a second answer.
    clickCentreOf (content->primaryButton); // disabled while it fades out
    finishFades();
    EXPECT_EQ (results, std::vector<int> { 0 });
    // The overlay is gone once the fade has finished.
    EXPECT_EQ (window->numOverlays(), 0u);
    EXPECT_EQ (clicksBeneath, 0);
}

TEST_F (DialogWindow, LettersReachTheShortcutsWhileAConfirmDialogIsOpen)
{
    openConfirm();
    ASSERT_TRUE (window->topOverlay()->hasKeyboardFocus (true));

    // The confirm dialog has no use for the letter, so it travels on to the window's shortcuts.
    EXPECT_TRUE (pressKey (*window, letter ('a')));
    EXPECT_EQ (window->commands, std::vector<int> { EditorCommandIds::switchSlot });
    EXPECT_TRUE (results.empty());

    EXPECT_TRUE (pressKey (*window, juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (results, std::vector<int> { 0 });

    // Closing: the host swallows everything, the shortcuts included.
    EXPECT_TRUE (pressKey (*window, letter ('b')));
    // Still the single command from "a": no fade was finished after Escape, so the dialog was
    // closing when "b" came.
    EXPECT_EQ (window->commands.size(), 1u);
}

TEST_F (DialogWindow, TypingInThePresetNameFieldNeverTriggersAShortcut)
{
    openPresetName();
    auto* content = window->topContent<PresetNameContent>();
    ASSERT_NE (content, nullptr);
    ASSERT_TRUE (content->textEditor.hasKeyboardFocus (true));

    for (auto c : juce::String ("Abc"))
        pressKey (*window, letter (c));

    EXPECT_EQ (content->textEditor.getText(), "Abc"); // the selected suggestion was replaced
    EXPECT_TRUE (window->commands.empty());

    // The field consumes Escape; the dialog stays up.
    pressKey (*window, juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_TRUE (results.empty());

    pressKey (*window, juce::KeyPress (juce::KeyPress::returnKey));
    EXPECT_EQ (results, std::vector<int> { 1 });
    EXPECT_EQ (texts, std::vector<juce::String> { "Abc" });
}

TEST_F (DialogWindow, EscapeCancelsThePresetNameDialogWhenTheFieldHasNoFocus)
{
    openPresetName();
    // Takes the focus out of the text field, which would otherwise consume Escape as in the test
    // above.
    window->topOverlay()->grabKeyboardFocus();

    pressKey (*window, juce::KeyPress (juce::KeyPress::escapeKey));
    EXPECT_EQ (results, std::vector<int> { 0 });
    // A cancelled dialog still hands over its text, here the untouched suggestion.
    EXPECT_EQ (texts, std::vector<juce::String> { "Warm Bus" });
}

TEST_F (DialogWindow, ClosingTheWindowWhileADialogFadesGivesNoResultAndNoCrash)
{
    showConfirmDialog (window.get(), "Notice", "Fading in", "", "", [this] (int r) { results.push_back (r); });
    auto* content = window->topContent<ConfirmContent>();
    // A copy of the handler, since the button that owns it is destroyed with the window. Calling
    // it later imitates an answer that arrives too late.
    auto answer = content->primaryButton.onClick;
    // Less than the 250 that finishFades uses, so the fade is still under way.
    clock.advance (100);

    window->removeFromDesktop();
    window.reset();
    answer();
    runMessageLoopFor (300); // any timer left behind would fire now

    EXPECT_TRUE (results.empty());
}

TEST_F (DialogWindow, ClosingTheWindowDuringTheCloseFadeCompletesNothingTwice)
{
    openConfirm();
    pressKey (*window, juce::KeyPress (juce::KeyPress::returnKey));
    // The answer is given at the start of the close fade; destroying the window during that fade
    // must not repeat it.
    EXPECT_EQ (results, std::vector<int> { 1 });
    clock.advance (100);

    window->removeFromDesktop();
    window.reset();
    runMessageLoopFor (300);

    EXPECT_EQ (results, std::vector<int> { 1 });
}
} // namespace
