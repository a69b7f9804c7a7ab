/*
 * Checks on a real window that a text field's focus ring appears and disappears with the keyboard
 * focus. The focus moves from the field to a button, and one pixel of the field's top edge is read
 * from a fresh snapshot after each move.
 */
#include "GuiTestSupport.h"

#include "support/JuceTestEnvironment.h"
#include "ui/OrvDialogLookAndFeel.h"

namespace
{
using testing_support::runMessageLoopUntil;

// The dialog text field draws its white ring only while it has the focus.
TEST (DialogLookAndFeelOnScreen, FocusRingFollowsTheKeyboardFocus)
{
    VARKO_REQUIRE_DISPLAY();

    OrvDialogLookAndFeel lookAndFeel;
    juce::Component window;
    juce::TextEditor field;
    juce::TextButton other;
    window.setLookAndFeel (&lookAndFeel);
    window.setBounds (150, 150, 260, 100);
    window.addAndMakeVisible (field);
    window.addAndMakeVisible (other);
    field.setBounds (10, 10, 200, 40);
    field.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xFF2D2D2D));
    other.setBounds (10, 60, 80, 30);
    // Gives the focus somewhere to go, so the field really loses it.
    other.setWantsKeyboardFocus (true);
    window.addToDesktop (juce::ComponentPeer::windowIsTemporary);
    window.setVisible (true);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return window.isShowing(); }, 5000));
    window.toFront (true);
    runMessageLoopUntil ([&] { return window.getPeer()->isFocused(); }, 5000);

    // Halfway along the top edge of the 200 pixel wide field, clear of the corners.
    auto ringPixel = [&] { return field.createComponentSnapshot (field.getLocalBounds()).getPixelAt (100, 0); };

    field.grabKeyboardFocus();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return field.hasKeyboardFocus (true); }, 5000));
    EXPECT_GT (ringPixel().getBrightness(), 0.9f);

    other.grabKeyboardFocus();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! field.hasKeyboardFocus (true); }, 5000));
    // Without the ring the pixel shows the background 0xFF2D2D2D, whose red part is 0x2D; a
    // difference of 2 is allowed.
    EXPECT_NEAR (ringPixel().getRed(), 0x2D, 2);

    window.removeFromDesktop();
    window.setLookAndFeel (nullptr);
}
} // namespace
