/*
 * Builds a message dialog with one or two buttons, sized to its text, and shows it inside the
 * owner's window. showConfirmDialog passes showEmbeddedDialog a factory for the content and
 * configureConfirmDialog, which connects the buttons to finish once the host is open.
 */
#include "ui/ConfirmDialog.h"

#include "ui/DialogStyle.h"
#include "ui/EmbeddedDialog.h"
#include "ui/FontMakers.h"

namespace OrvDialog
{
namespace
{
juce::String primaryButtonText (const juce::String& primaryText)
{
    return primaryText.isEmpty() ? juce::String ("OK") : primaryText.toUpperCase();
}
} // namespace

ConfirmContent::ConfirmContent (const juce::String& title, const juce::String& message,
                                const juce::String& primaryText, const juce::String& secondText)
    : primaryButton (primaryButtonText (primaryText), makeMontserratMediumFont (16.0f)),
      secondButton (secondText.toUpperCase(), makeMontserratMediumFont (16.0f))
{
    DialogStyle::setUpTitleRow (*this, brandLabel, titleLabel, title);
    DialogStyle::setUpMessage (*this, messageLabel, message, 16.0f);
    DialogStyle::setUpButton (*this, primaryButton);
    DialogStyle::setUpButton (*this, secondButton);
    // Must follow setUpButton, which makes the button visible. resized() reads this flag to choose
    // between one centred button and a pair.
    secondButton.setVisible (secondText.isNotEmpty());

    const auto messageHeight = messageLabel.getTextHeightForWidth (width - 28);
    // The 112 pixels are what resized() takes off for title, buttons and gaps, so text 100 high
    // gives a height of 212 and a label of exactly 100. Text above 248 meets the maximum of 360.
    // setSize comes last because it triggers resized(), which needs the finished children.
    setSize (width, juce::jlimit (minimumHeight, maximumHeight, messageHeight + 112));
}

void ConfirmContent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto titleBand = juce::jmin (h, 40);

    DialogStyle::layOutTitleRow (brandLabel, titleLabel, w, titleBand);

    // The nested limits keep the height from going negative when the dialog is very small.
    messageLabel.setBounds (14, titleBand + 6, juce::jmax (w - 28, 0),
                            juce::jmax (juce::jmin (h - titleBand, juce::jmax (h - 100, 0)) - 12, 0));

    DialogStyle::layOutButtonRow (primaryButton, secondButton.isVisible() ? &secondButton : nullptr, w, h);
}

void configureConfirmDialog (ConfirmContent* content, juce::Component* host, std::function<void (int)> finish)
{
    if (content == nullptr || host == nullptr)
        return;

    DialogStyle::wireAnswerButtons (content->primaryButton, content->secondButton, finish);
    content->installLookAndFeelOn (*host);
}

void showConfirmDialog (juce::Component* owner, const juce::String& title, const juce::String& message,
                        const juce::String& primaryText, const juce::String& secondText,
                        std::function<void (int result)> onResult)
{
    showEmbeddedDialog<ConfirmContent> (
        owner,
        [title, message, primaryText, secondText] { return new ConfirmContent (title, message, primaryText, secondText); },
        configureConfirmDialog,
        [onResult = std::move (onResult)] (ConfirmContent*, int result)
        {
            if (onResult != nullptr)
                onResult (result);
        });
}
} // namespace OrvDialog
