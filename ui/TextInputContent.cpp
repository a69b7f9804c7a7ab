/*
 * Assembles the common parts of a text-entry dialog and styles them, leaving positions to the
 * subclass. Return in the field goes through onSubmit, which is looked up at each key press, so it
 * can be assigned after construction.
 */
#include "ui/TextInputContent.h"

#include "ui/DialogStyle.h"
#include "ui/FontMakers.h"

namespace OrvDialog
{
TextInputContent::TextInputContent (const juce::String& title, const juce::String& message,
                                    const juce::String& initialText)
    : primaryButton ({}, makeMontserratMediumFont (16.0f)),
      cancelButton ("CANCEL", makeMontserratMediumFont (16.0f))
{
    DialogStyle::setUpTitleRow (*this, brandLabel, titleLabel, title);
    DialogStyle::setUpMessage (*this, messageLabel, message, 16.0f);
    setUpTextEditor (initialText);
    DialogStyle::setUpButton (*this, primaryButton);
    DialogStyle::setUpButton (*this, cancelButton);

    textEditor.onReturnKey = [this]
    {
        if (onSubmit != nullptr)
        {
            // Calling a copy keeps the callable alive even if it clears onSubmit or deletes this
            // dialog; touch no member after the call.
            auto submit = onSubmit;
            submit();
        }
    };

    // The subclass's resized() cannot run from this constructor, and setting 640 by 384 again
    // later would not trigger it either.
    setSize (640, 384);
}

void TextInputContent::setUpTextEditor (const juce::String& initialText)
{
    addAndMakeVisible (textEditor);
    textEditor.setMultiLine (false, false);
    textEditor.setReturnKeyStartsNewLine (false);
    // Must precede setText, because setFont applies only to text added afterwards.
    textEditor.setFont (makeMontserratMediumFont (16.0f));
    // The false suppresses the change notification for the prefilled text.
    textEditor.setText (initialText, false);

    textEditor.setColour (juce::TextEditor::backgroundColourId, juce::Colour (0xFF2D2D2D));
    textEditor.setColour (juce::TextEditor::textColourId, juce::Colours::white);
    textEditor.setColour (juce::TextEditor::outlineColourId, juce::Colour (0x00000000));
    textEditor.setColour (juce::TextEditor::focusedOutlineColourId, juce::Colour (0x00000000));
    // The caret's pink at alpha 0x42, 66 of 255 or about 26 percent.
    textEditor.setColour (juce::TextEditor::highlightColourId, juce::Colour (0x42D368AC));
    textEditor.setColour (juce::TextEditor::highlightedTextColourId, juce::Colours::white);
    textEditor.setColour (juce::CaretComponent::caretColourId, juce::Colour (0xFFD368AC));
    textEditor.setColour (juce::ScrollBar::thumbColourId, juce::Colours::white.withAlpha ((juce::uint8) 0x80));
    textEditor.setColour (juce::ScrollBar::trackColourId, juce::Colour (0xFF383838));
    textEditor.setJustification (juce::Justification::centred);
    textEditor.setPopupMenuEnabled (true);
}
} // namespace OrvDialog
