#pragma once

#include "ui/ModalMessageLabel.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

class BarButton;

// The look shared by the dialog contents: the "Orvane  |" brand and title
// row, the white message, and the 128 x 32 dialog buttons.
namespace OrvDialog::DialogStyle
{
inline constexpr int buttonWidth = 128;
inline constexpr int buttonHeight = 32;
inline constexpr int buttonPitch = 148;       // from one button's left edge to the next
inline constexpr int buttonBottomOffset = 54; // from the button's top to the content's bottom
inline constexpr int buttonPairWidth = buttonPitch + buttonWidth;

const juce::String& brandText();
juce::Colour titleColour();

void setUpTitleRow (juce::Component& parent, juce::Label& brandLabel, juce::Label& titleLabel,
                    const juce::String& title);
void setUpMessage (juce::Component& parent, Orvane::ui::ModalMessageLabel& messageLabel,
                   const juce::String& message, float fontHeight);
void setUpButton (juce::Component& parent, BarButton& button);

// Lays the brand and the title out in a band of the given height at the top.
void layOutTitleRow (juce::Label& brandLabel, juce::Label& titleLabel, int width, int bandHeight);

// Centres one button, or a pair when second is given, near the bottom edge.
void layOutButtonRow (BarButton& primary, BarButton* second, int width, int height);

// The answers of a dialog's two buttons: confirm gives 1, cancel 0.
void wireAnswerButtons (juce::Button& confirm, juce::Button& cancel, const std::function<void (int)>& finish);
} // namespace OrvDialog::DialogStyle
