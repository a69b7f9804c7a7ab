/*
 * Paints a dialog text field as a rounded fill, plus a ring while it has focus.
 */
#include "ui/OrvDialogLookAndFeel.h"

void OrvDialogLookAndFeel::fillTextEditorBackground (juce::Graphics& g, int width, int height,
                                                     juce::TextEditor& textEditor)
{
    g.setColour (textEditor.findColour (juce::TextEditor::backgroundColourId));
    g.fillRoundedRectangle (0.0f, 0.0f, (float) width, (float) height, cornerRadius);
}

void OrvDialogLookAndFeel::drawTextEditorOutline (juce::Graphics& g, int width, int height,
                                                  juce::TextEditor& textEditor)
{
    // Focus on a child of the field counts too.
    if (! textEditor.hasKeyboardFocus (true))
        return;

    g.setColour (juce::Colours::white);
    // The half-pixel inset keeps most of the two-pixel stroke inside the field.
    g.drawRoundedRectangle (0.5f, 0.5f, (float) width - 1.0f, (float) height - 1.0f, cornerRadius, 2.0f);
}
