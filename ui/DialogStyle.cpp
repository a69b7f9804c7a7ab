/*
 * Gives dialog contents a common look and wires their two answers. The setUp functions style the
 * children and add them to the parent, typically in its constructor; the layOut functions place
 * them from the current size and can run again on every resize.
 */
#include "ui/DialogStyle.h"

#include "ui/BarButton.h"
#include "ui/FontMakers.h"
#include "ui/MeasureTextWidth.h"

namespace OrvDialog::DialogStyle
{
const juce::String& brandText()
{
    static const juce::String text ("Orvane  |");
    return text;
}

juce::Colour titleColour()
{
    return juce::Colour (0xFFF2F0E9);
}

void setUpTitleRow (juce::Component& parent, juce::Label& brandLabel, juce::Label& titleLabel,
                    const juce::String& title)
{
    brandLabel.setText (brandText(), juce::dontSendNotification);
    brandLabel.setFont (makeMontserratBoldFont (16.0f));
    titleLabel.setText (title, juce::dontSendNotification);
    titleLabel.setFont (makeMontserratMediumFont (16.0f));

    for (auto* label : { &brandLabel, &titleLabel })
    {
        label->setColour (juce::Label::textColourId, titleColour());
        label->setJustificationType (juce::Justification::centredLeft);
        parent.addAndMakeVisible (*label);
    }
}

void setUpMessage (juce::Component& parent, Orvane::ui::ModalMessageLabel& messageLabel,
                   const juce::String& message, float fontHeight)
{
    parent.addAndMakeVisible (messageLabel);
    messageLabel.setText (message, juce::dontSendNotification);
    messageLabel.setFont (makeMontserratMediumFont (fontHeight));
    messageLabel.resized();
    messageLabel.repaint();
    messageLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    messageLabel.setJustificationType (juce::Justification::centred);
}

void setUpButton (juce::Component& parent, BarButton& button)
{
    button.lightText = true;
    button.panelStyle = true;
    button.accentHover = true;
    button.setCornerRadius (12.0f);
    button.setSize (buttonWidth, buttonHeight);
    parent.addAndMakeVisible (button);
}

void layOutTitleRow (juce::Label& brandLabel, juce::Label& titleLabel, int width, int bandHeight)
{
    // Leaves 12 pixels at the left and right: width 480 and a band of 40 give a row of 456 x 28.
    const auto rowWidth = juce::jmax (width - 24, 0);
    const auto rowHeight = juce::jmax (bandHeight - 12, 0);
    // Measured with the font that setUpTitleRow gives the label, so the two must change together.
    // The cap at rowWidth keeps the title's width from going negative.
    const auto brandWidth = juce::jmin (measureTextWidth (brandLabel.getText(), makeMontserratBoldFont (16.0f)) + 10,
                                        rowWidth);

    brandLabel.setBounds (12, 6, brandWidth, rowHeight);
    titleLabel.setBounds (12 + brandWidth, 6, rowWidth - brandWidth, rowHeight);
}

void layOutButtonRow (BarButton& primary, BarButton* second, int width, int height)
{
    // At width 480 a pair is 276 wide and starts at 102, with the second button at 250; a single
    // button starts at 176.
    const auto x0 = (width - (second != nullptr ? buttonPairWidth : buttonWidth)) / 2;
    const auto y = height - buttonBottomOffset;

    primary.setBounds (x0, y, buttonWidth, buttonHeight);

    if (second != nullptr)
        second->setBounds (x0 + buttonPitch, y, buttonWidth, buttonHeight);
}

void wireAnswerButtons (juce::Button& confirm, juce::Button& cancel, const std::function<void (int)>& finish)
{
    // Each handler keeps its own copy of finish, since the reference may be gone by the time of a
    // click. finish must hold a callable.
    confirm.onClick = [finish] { finish (1); };
    cancel.onClick = [finish] { finish (0); };
}
} // namespace OrvDialog::DialogStyle
