/*
 * Types into the slider's inline field in a focused window and checks which value remains once the
 * field has closed. SetUp opens the field with a hand-built double click and waits until its
 * editor has the keyboard focus, so each test can type at once. A test then ends the edit with
 * Return, Escape or a focus change, lets closes() run the message loop, and only then reads the
 * slider.
 */
#include "GuiTestSupport.h"

#include "support/JuceTestEnvironment.h"
#include "ui/InteractiveSlider.h"

namespace
{
using testing_support::runMessageLoopUntil;

// A real window holding one slider, so the inline field gets keyboard focus
// the way it does in a host.
class InlineEntry : public testing::Test
{
protected:
    void SetUp() override
    {
        VARKO_REQUIRE_DISPLAY();

        window = std::make_unique<juce::Component>();
        window->setBounds (100, 100, 200, 120);
        window->addAndMakeVisible (slider);
        slider.setBounds (20, 20, 80, 80);
        slider.setSliderStyle (juce::Slider::RotaryHorizontalVerticalDrag);
        slider.setRange (0.0, 10.0, 0.0);
        slider.setValue (2.0, juce::dontSendNotification);
        window->addAndMakeVisible (other);
        other.setBounds (120, 20, 60, 30);
        window->addToDesktop (juce::ComponentPeer::windowIsTemporary);
        window->setVisible (true);
        // The peer must exist before the next wait, whose condition dereferences getPeer().
        ASSERT_TRUE (runMessageLoopUntil ([this] { return window->getPeer() != nullptr && window->isShowing(); }, 5000));
        window->toFront (true);
        // The result is not checked here, because the assertion on the editor's own focus below
        // decides whether SetUp succeeded.
        runMessageLoopUntil ([this] { return window->getPeer()->isFocused(); }, 5000);

        // The handler is called directly, so no pointer has to be over the slider. The 2 near the
        // end is the click count.
        slider.mouseDoubleClick (juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), {},
                                                   juce::ModifierKeys::leftButtonModifier, 0, 0, 0, 0, 0, &slider,
                                                   &slider, juce::Time::getCurrentTime(), {}, juce::Time::getCurrentTime(),
                                                   2, false));
        ASSERT_TRUE (slider.isEditing());
        ASSERT_TRUE (runMessageLoopUntil ([this] { return editor() != nullptr && editor()->hasKeyboardFocus (true); }, 5000))
            << "the inline field never got the keyboard focus";
    }

    void TearDown() override
    {
        // The field is closed while its window still exists. Destroying the window then only
        // detaches the slider and the button, which are members of the fixture and outlive it.
        slider.closeInlineEditor();
        window.reset();
    }

    // Null when the slider has no inline label, and also when the label exists but has no open
    // editor.
    juce::TextEditor* editor() const
    {
        auto* label = slider.getInlineEditor();
        return label != nullptr ? label->getCurrentTextEditor() : nullptr;
    }

    // Sends each character as a key press with key code 0 and only the text character set. The
    // editor is looked up again for each one and must be open.
    void type (const juce::String& text)
    {
        for (auto c : text)
            editor()->keyPressed (juce::KeyPress (0, {}, c));
    }

    bool closes() { return runMessageLoopUntil ([this] { return ! slider.isEditing(); }, 5000); }

    InteractiveSlider slider;
    juce::TextButton other;
    std::unique_ptr<juce::Component> window;
};

TEST_F (InlineEntry, TypingAndReturnSetsTheValueTruncatedInDecimal)
{
    EXPECT_EQ (editor()->getText(), "");
    type ("4,359");
    EXPECT_EQ (editor()->getText(), "4,359");
    editor()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (closes());

    // The comma counts as the decimal separator and the third decimal is cut off: 4,359 gives
    // 4.35, where rounding would give 4.36.
    EXPECT_DOUBLE_EQ (slider.getValue(), 4.35);
    EXPECT_FLOAT_EQ (slider.getValueTextAlpha(), 1.0f);
    EXPECT_EQ (slider.getTimerInterval(), InteractiveSlider::lingerMs);
    EXPECT_TRUE (runMessageLoopUntil ([this] { return slider.getRetiredEditorCount() == 0; }, 2000));
}

TEST_F (InlineEntry, EscapeKeepsTheValueAndRevealsItsText)
{
    type ("9");
    editor()->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey));
    ASSERT_TRUE (closes());
    // 2.0 is the value from SetUp. The typed 9 lies inside the range of 0 to 10, so a commit by
    // mistake would show here.
    EXPECT_DOUBLE_EQ (slider.getValue(), 2.0);
    EXPECT_FLOAT_EQ (slider.getValueTextAlpha(), 1.0f);
    EXPECT_EQ (slider.getTimerInterval(), InteractiveSlider::lingerMs);
}

TEST_F (InlineEntry, ClickingElsewhereDiscardsTheTypedText)
{
    type ("7");
    // The button has to want the focus, or grabKeyboardFocus would not move it there from the
    // field.
    other.setWantsKeyboardFocus (true);
    other.grabKeyboardFocus();
    ASSERT_TRUE (closes());
    EXPECT_DOUBLE_EQ (slider.getValue(), 2.0);
}

TEST_F (InlineEntry, InvalidTextLeavesTheValueUnchanged)
{
    // With two separators the text is no number. The whole entry is dropped, and the slider does
    // not fall back to a leading part such as 1.2.
    type ("1,2,3");
    editor()->keyPressed (juce::KeyPress (juce::KeyPress::returnKey));
    ASSERT_TRUE (closes());
    EXPECT_DOUBLE_EQ (slider.getValue(), 2.0);
}
} // namespace
