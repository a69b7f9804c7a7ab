/*
 * These tests run the embedded confirm and preset-name dialogs inside a TestOverlayHost, which
 * takes the place of the editor window. A show function wraps the content in an EmbeddedDialogHost
 * and adds it as an overlay; a button or key then delivers one result and starts a 250 ms fade,
 * after which the overlay is dismissed. Time passes only through the fixture's advance(), and
 * callbacks append to Results, so tests can check how often and in what order things happen. The
 * rest covers key routing, stacked dialogs, layout and text measuring.
 */
#include "support/JuceTestEnvironment.h"
#include "support/TestOverlayHost.h"
#include "ui/AnimationClock.h"
#include "ui/ConfirmDialog.h"
#include "ui/EmbeddedDialog.h"
#include "ui/FontMakers.h"
#include "ui/MeasureTextWidth.h"
#include "ui/PresetNameDialog.h"

#include <gtest/gtest.h>

namespace
{
using testing_support::TestOverlayHost;

// Results are appended and not overwritten, so a second delivery shows up as an extra entry. Only
// the preset-name dialog fills texts.
struct Results
{
    std::vector<int> values;
    std::vector<juce::String> texts;
};

// A dialog window with a manual clock: fades advance only when told.
class DialogFixture : public testing::Test
{
protected:
    // The clock moves first, because the fades read it when ticked. The whole span is covered by a
    // single tick. The window may be null, since one test destroys it in mid-fade and then lets
    // time go on.
    void advance (int milliseconds)
    {
        clock.advance (milliseconds);

        if (window != nullptr)
            window->tickFades();
    }

    // Gives null when the top overlay is not a dialog host. The window itself must exist.
    OrvDialog::EmbeddedDialogHost* topHost() const
    {
        return dynamic_cast<OrvDialog::EmbeddedDialogHost*> (window->topOverlay());
    }

    void showConfirm (const juce::String& message, const juce::String& primary = "Delete",
                      const juce::String& second = "Cancel")
    {
        OrvDialog::showConfirmDialog (window.get(), "Delete Preset", message, primary, second,
                                      [this] (int result) { results.values.push_back (result); });
    }

    void showPresetName (const juce::String& initialText = "My Preset")
    {
        OrvDialog::showPresetNameDialog (window.get(), "Save Preset", "Enter a name for the new preset", initialText,
                                         [this] (int result, const juce::String& text)
                                         {
                                             results.values.push_back (result);
                                             results.texts.push_back (text);
                                         });
    }

    // Calls the handler directly, so no keyboard focus is needed. The return value tells whether
    // the key was consumed; JUCE offers an unconsumed key to the parent component.
    static bool press (juce::Component& target, int keyCode, int modifiers = 0)
    {
        return target.keyPressed (juce::KeyPress (keyCode, juce::ModifierKeys (modifiers), 0));
    }

    // Declared before the window, so the manual clock is in place when the first fade starts and
    // outlives the window.
    Orvane::ui::ManualAnimationClock clock;
    std::unique_ptr<TestOverlayHost> window = std::make_unique<TestOverlayHost>();
    Results results;
};

//==============================================================================
TEST_F (DialogFixture, AnOwnerThatIsNoOverlayHostGetsNoDialogAndNoResult)
{
    // A plain component cannot hold overlays. The factory must not even run, because it returns a
    // raw pointer that nobody would take over.
    juce::Component notAnEditor;
    auto made = false;

    OrvDialog::showEmbeddedDialog<OrvDialog::ConfirmContent> (
        &notAnEditor,
        [&made]
        {
            made = true;
            return new OrvDialog::ConfirmContent ("t", "m", "", "");
        },
        nullptr, nullptr);

    OrvDialog::showConfirmDialog (nullptr, "t", "m", "", "", [this] (int r) { results.values.push_back (r); });

    EXPECT_FALSE (made);
    EXPECT_EQ (notAnEditor.getNumChildComponents(), 0);
    EXPECT_TRUE (results.values.empty());
}

TEST_F (DialogFixture, TheResultArrivesOnceAtTheStartOfTheCloseFadeAndTheHostGoesAtItsEnd)
{
    showConfirm ("Delete \"Warm Bus\"?");
    ASSERT_EQ (window->numOverlays(), 1u);
    auto* content = window->topContent<OrvDialog::ConfirmContent>();
    ASSERT_NE (content, nullptr);
    // The look-and-feel is a member of the content but is set on the host around it, so the two
    // lifetimes are tied together.
    EXPECT_EQ (&topHost()->getLookAndFeel(), &content->dialogLookAndFeel);

    // Completes the fade-in, so the timing below measures the fade-out alone.
    advance (250);
    content->primaryButton.triggerClick();
    testing_support::runMessageLoopFor (20); // triggerClick is asynchronous
    EXPECT_EQ (results.values, std::vector<int> { 1 });
    EXPECT_EQ (window->numOverlays(), 1u); // still fading out

    // Neither the second button nor Escape may add a result or restart the fade. The dialog goes
    // exactly 250 ms after the first click: it is still there at 249 and gone at 250. The 20 ms
    // spent in the message loop do not count, because the clock is manual.
    content->secondButton.onClick();
    press (*topHost(), juce::KeyPress::escapeKey);
    advance (249);
    EXPECT_EQ (window->numOverlays(), 1u);
    advance (1);
    EXPECT_EQ (window->numOverlays(), 0u);
    EXPECT_EQ (window->dismissedCount, 1);
    EXPECT_EQ (results.values, std::vector<int> { 1 });
}

TEST_F (DialogFixture, EscapeThenAButtonDuringTheFadeGivesOnlyTheCancel)
{
    showConfirm ("Sure?");
    auto* host = topHost();
    auto* content = window->topContent<OrvDialog::ConfirmContent>();

    EXPECT_TRUE (press (*host, juce::KeyPress::escapeKey));
    EXPECT_FALSE (content->primaryButton.isEnabled());
    // Calling onClick directly bypasses the disabled state, so this tests the guard that lets only
    // one result through and not just the button.
    content->primaryButton.onClick();

    // Every key is swallowed while the dialog closes.
    EXPECT_TRUE (press (*host, 'a'));
    EXPECT_TRUE (press (*host, juce::KeyPress::returnKey));

    advance (250);
    EXPECT_EQ (results.values, std::vector<int> { 0 });
}

TEST_F (DialogFixture, ReturnConfirmsLettersPassOnToTheWindow)
{
    showConfirm ("Sure?");
    // An ordinary letter is not consumed, so the window can still use it, and it must not close
    // the dialog.
    EXPECT_FALSE (press (*topHost(), 'a'));
    EXPECT_TRUE (results.values.empty());

    EXPECT_TRUE (press (*topHost(), juce::KeyPress::returnKey));
    EXPECT_EQ (results.values, std::vector<int> { 1 });
}

TEST_F (DialogFixture, CtrlReturnSubmitsEvenWhenTheContentDoesNotSubmitOnReturn)
{
    // Overrides only the answer to plain Return and inherits everything else, so the difference
    // between the two key presses below comes from Ctrl.
    struct NoReturnContent : OrvDialog::OrvModalContent
    {
        bool submitsOnReturn() override { return false; }
    };

    std::vector<int> got;
    OrvDialog::showEmbeddedDialog<NoReturnContent> (
        window.get(), [] { return new NoReturnContent(); }, nullptr,
        [&got] (NoReturnContent*, int result) { got.push_back (result); });

    EXPECT_FALSE (press (*topHost(), juce::KeyPress::returnKey));
    EXPECT_TRUE (got.empty());
    EXPECT_TRUE (press (*topHost(), juce::KeyPress::returnKey, juce::ModifierKeys::ctrlModifier));
    EXPECT_EQ (got, std::vector<int> { 1 });
}

TEST_F (DialogFixture, AContentWithoutSizeIsShownAt640By384Centred)
{
    OrvDialog::showEmbeddedDialog<OrvDialog::OrvModalContent> (
        window.get(), [] { return new OrvDialog::OrvModalContent(); }, nullptr, nullptr);

    auto* content = topHost()->getContent();
    // (896 - 640) / 2 = 128 from the left, and a height of 384 fills the window exactly.
    EXPECT_EQ (content->getBounds(), juce::Rectangle<int> (128, 0, 640, 384));

    window->setSize (500, 300);
    // The content is centred again when the host's bounds change. It keeps its size in a smaller
    // window and hangs over the edges: (500 - 640) / 2 = -70 and (300 - 384) / 2 = -42.
    topHost()->setBounds (window->getLocalBounds());
    EXPECT_EQ (content->getBounds(), juce::Rectangle<int> (-70, -42, 640, 384));
}

TEST_F (DialogFixture, WithoutAResultCallbackTheDialogStillCloses)
{
    // Invoking an empty std::function throws, so the dialog has to test for a callback before it
    // delivers the result.
    OrvDialog::showConfirmDialog (window.get(), "Notice", "Done.", "", "", nullptr);
    press (*topHost(), juce::KeyPress::returnKey);
    advance (250);
    EXPECT_EQ (window->numOverlays(), 0u);
}

TEST_F (DialogFixture, ClosingTheWindowWhileADialogFadesDeliversNothing)
{
    // The first round destroys the window during the fade-in, the second during the fade-out,
    // after a result was already given.
    for (auto closeDuringFadeOut : { false, true })
    {
        window = std::make_unique<TestOverlayHost>();
        results = {};
        showConfirm ("Sure?");
        auto* content = window->topContent<OrvDialog::ConfirmContent>();
        auto finish = content->primaryButton.onClick; // a copy of the one-shot result path

        advance (100);

        if (closeDuringFadeOut)
        {
            press (*topHost(), juce::KeyPress::escapeKey);
            advance (100);
            // Discards the result of the Escape above, so the final check sees only deliveries
            // made after the window is gone.
            results = {};
        }

        // The copied handler outlives the button, the content and the host. Calling it must notice
        // that the dialog no longer exists, touch none of them and report nothing.
        window.reset();
        finish();
        advance (250);
        EXPECT_TRUE (results.values.empty()) << closeDuringFadeOut;
    }
}

TEST_F (DialogFixture, TwoDialogsStackAndTheTopOneHandsTheScrimBack)
{
    showConfirm ("First?");
    advance (250);
    showConfirm ("Second?");
    ASSERT_EQ (window->numOverlays(), 2u);

    auto* second = topHost();
    // Child 0 is the rearmost one, which is the dialog opened first.
    auto* first = dynamic_cast<OrvDialog::EmbeddedDialogHost*> (window->getChildComponent (0));
    EXPECT_TRUE (second->isHoldingScrim());
    EXPECT_FALSE (first->isHoldingScrim());

    // The scrim passes to the first dialog as soon as the second begins to close, before any time
    // has passed. The single 0 recorded belongs to the second dialog; the first stays open.
    press (*second, juce::KeyPress::escapeKey);
    EXPECT_TRUE (first->isHoldingScrim());
    advance (250);
    EXPECT_EQ (window->numOverlays(), 1u);
    EXPECT_EQ (results.values, std::vector<int> { 0 });
}

//==============================================================================
TEST_F (DialogFixture, AOneLineConfirmIs480By180WithItsButtonsSideBySide)
{
    showConfirm ("Delete \"Warm Bus\"?");
    auto* content = window->topContent<OrvDialog::ConfirmContent>();

    EXPECT_EQ (content->getWidth(), 480);
    EXPECT_EQ (content->getHeight(), 180);
    EXPECT_EQ (content->getPosition(), juce::Point<int> ((896 - 480) / 2, (384 - 180) / 2));
    // Two buttons of 128 with a gap of 20 take 276 pixels, so the pair starts at (480 - 276) / 2 =
    // 102 and the second button at 102 + 128 + 20 = 250. The captions come out in upper case
    // although they were passed in mixed case.
    EXPECT_EQ (content->primaryButton.getBounds(), juce::Rectangle<int> (102, 126, 128, 32));
    EXPECT_EQ (content->secondButton.getBounds(), juce::Rectangle<int> (250, 126, 128, 32));
    EXPECT_EQ (content->primaryButton.getButtonText(), "DELETE");
    EXPECT_EQ (content->secondButton.getButtonText(), "CANCEL");
    EXPECT_EQ (content->brandLabel.getText(), "Orvane  |");
    EXPECT_EQ (content->titleLabel.getText(), "Delete Preset");
    EXPECT_EQ (content->brandLabel.getX(), 12);
    // The title starts where the brand text ends, so its x position depends on the measured width
    // of the brand label.
    EXPECT_EQ (content->titleLabel.getX(), content->brandLabel.getRight());
    EXPECT_EQ (content->messageLabel.getBounds(), juce::Rectangle<int> (14, 46, 452, 68));
}

TEST_F (DialogFixture, ANoticeShowsOneCentredOkButton)
{
    showConfirm ("We couldn't load this preset. Please try again.", "", "");
    auto* content = window->topContent<OrvDialog::ConfirmContent>();

    EXPECT_FALSE (content->secondButton.isVisible());
    EXPECT_EQ (content->primaryButton.getButtonText(), "OK");
    // A single button is centred alone: (480 - 128) / 2 = 176.
    EXPECT_EQ (content->primaryButton.getBounds(), juce::Rectangle<int> (176, 126, 128, 32));
}

TEST_F (DialogFixture, AVeryLongMessageCapsTheDialogAt360AndScrolls)
{
    showConfirm (juce::String::repeatedString ("This message is far too long for one line. ", 60));
    auto* content = window->topContent<OrvDialog::ConfirmContent>();

    // The height grows with the message only up to 360, which still fits the 384 pixel window. The
    // rest of the text is reached by scrolling.
    EXPECT_EQ (content->getHeight(), 360);
    EXPECT_TRUE (content->messageLabel.getScrollBar().isVisible());
}

TEST_F (DialogFixture, ThePresetNameDialogPlacesMessageFieldAndButtons)
{
    showPresetName();
    auto* content = window->topContent<OrvDialog::PresetNameContent>();

    EXPECT_EQ (content->getBounds(), juce::Rectangle<int> (128, 80, 640, 224));
    EXPECT_EQ (content->messageLabel.getBounds(), juce::Rectangle<int> (12, 77, 616, 24));
    EXPECT_EQ (content->textEditor.getBounds(), juce::Rectangle<int> (24, 115, 592, 32));
    // The same pair of 276 pixels centred in a width of 640 starts at (640 - 276) / 2 = 182, and
    // the second button follows 148 further on, at 330.
    EXPECT_EQ (content->primaryButton.getBounds(), juce::Rectangle<int> (182, 170, 128, 32));
    EXPECT_EQ (content->cancelButton.getBounds(), juce::Rectangle<int> (330, 170, 128, 32));
    EXPECT_EQ (content->primaryButton.getButtonText(), "SAVE");
    EXPECT_EQ (content->cancelButton.getButtonText(), "CANCEL");
}

TEST_F (DialogFixture, TheSuggestedNameIsSelectedAndACancelCarriesTheTypedText)
{
    showPresetName ("My Preset");
    auto* content = window->topContent<OrvDialog::PresetNameContent>();
    // All nine characters are selected, so typing replaces the suggestion.
    EXPECT_EQ (content->textEditor.getHighlightedRegion(), juce::Range<int> (0, 9));

    // A cancel still passes on what was typed, so a callback has to look at the result before it
    // uses the text.
    content->textEditor.setText ("Other name");
    content->cancelButton.onClick();
    EXPECT_EQ (results.values, std::vector<int> { 0 });
    EXPECT_EQ (results.texts, std::vector<juce::String> { "Other name" });
}

TEST_F (DialogFixture, ReturnInTheTextFieldSubmitsOnce)
{
    showPresetName ("Bass");
    auto* content = window->topContent<OrvDialog::PresetNameContent>();

    // Return can arrive through the text field or through the host. Both routes share the same
    // one-shot result, so three presses give one entry.
    content->textEditor.returnPressed();
    content->textEditor.returnPressed();
    press (*topHost(), juce::KeyPress::returnKey);

    EXPECT_EQ (results.values, std::vector<int> { 1 });
    EXPECT_EQ (results.texts, std::vector<juce::String> { "Bass" });
}

TEST (MeasureTextWidth, EmptyTextIsZeroAndWiderTextIsWider)
{
    const auto font = makeMontserratBoldFont (16.0f);
    EXPECT_EQ (OrvDialog::measureTextWidth ("", font), 0);
    // A text of spaces alone measures 0, so this function cannot be used to size a gap made of
    // spaces.
    EXPECT_EQ (OrvDialog::measureTextWidth ("   ", font), 0);
    EXPECT_GT (OrvDialog::measureTextWidth ("Orvane  |", font), OrvDialog::measureTextWidth ("Orvane", font));
}
} // namespace
