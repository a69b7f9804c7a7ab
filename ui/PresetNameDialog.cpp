/*
 * Asks for a preset name in an embedded dialog and reports the answer through a callback.
 * showPresetNameDialog supplies a factory for the content, a function that configures it and a
 * handler for the result. The configuring step connects the buttons and the submit action to the
 * same finish function, so both paths lead to that handler.
 */
#include "ui/PresetNameDialog.h"

#include "ui/DialogStyle.h"
#include "ui/EmbeddedDialog.h"
#include "ui/FontMakers.h"

namespace OrvDialog
{
namespace
{
void focusAndSelectAll (juce::TextEditor& textEditor)
{
    textEditor.grabKeyboardFocus();
    textEditor.setCaretPosition (0);
    // The selection comes last because moving the caret would clear it. Typing then replaces the
    // suggested name.
    textEditor.setHighlightedRegion ({ 0, juce::jmax (textEditor.getTotalNumChars(), 0) });
}
} // namespace

PresetNameContent::PresetNameContent (const juce::String& title, const juce::String& message,
                                      const juce::String& initialText)
    : TextInputContent (title, message, initialText)
{
    setSize (width, height);

    messageLabel.setFont (makeMontserratMediumFont (15.0f));
    messageLabel.resized();
    messageLabel.repaint();

    primaryButton.setTextInstantly ("SAVE");
}

void PresetNameContent::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();
    const auto titleBand = juce::jmin (h, 48);

    DialogStyle::layOutTitleRow (brandLabel, titleLabel, w, titleBand);

    DialogStyle::layOutButtonRow (primaryButton, &cancelButton, w, h);

    // The text height plus 12, kept between 36 and 48: a text 30 high gives 42, and one 40 high is
    // held to 48, leaving its label 36.
    const auto messageHeight = juce::jlimit (36, 48, messageLabel.getTextHeightForWidth (w - 24) + 12);
    // Half of the spare height goes above the message. With h = 220 and a message height of 42
    // this is 18, so the label starts at 72 and the editor at 116.
    const auto margin = juce::jmax ((h - titleBand - messageHeight - 94) / 2, 0);

    messageLabel.setBounds (12, titleBand + 6 + margin, juce::jmax (w - 24, 0), juce::jmax (messageHeight - 12, 0));
    textEditor.setBounds (24, titleBand + 8 + margin + messageHeight, juce::jmax (w - 48, 0), 32);
}

void focusDialogTextEditor (juce::Component::SafePointer<juce::TextEditor> textEditor)
{
    if (textEditor != nullptr)
        focusAndSelectAll (*textEditor);
}

void configurePresetNameDialog (PresetNameContent* content, juce::Component* host, std::function<void (int)> finish)
{
    if (content == nullptr || host == nullptr)
        return;

    DialogStyle::wireAnswerButtons (content->primaryButton, content->cancelButton, finish);
    content->installLookAndFeelOn (*host);

    auto& textEditor = content->textEditor;
    textEditor.setReadOnly (false);
    textEditor.setPopupMenuEnabled (true);
    focusAndSelectAll (textEditor);

    // Focus is requested again from the message queue, in case showing the dialog moves it
    // elsewhere. The weak pointer covers a dialog closed before then.
    juce::Component::SafePointer<juce::TextEditor> weakTextEditor (&textEditor);
    juce::MessageManager::callAsync ([weakTextEditor] { focusDialogTextEditor (weakTextEditor); });

    content->onSubmit = [finish] { finish (1); };
}

void showPresetNameDialog (juce::Component* owner, const juce::String& title, const juce::String& message,
                           const juce::String& initialText,
                           std::function<void (int result, const juce::String& text)> onResult)
{
    showEmbeddedDialog<PresetNameContent> (
        owner,
        [title, message, initialText] { return new PresetNameContent (title, message, initialText); },
        configurePresetNameDialog,
        [onResult = std::move (onResult)] (PresetNameContent* content, int result)
        {
            // The text is passed on whatever the result is, and is empty when there is no content,
            // so the callback has to check the result before using it.
            const auto text = content != nullptr ? content->textEditor.getText() : juce::String();

            if (onResult != nullptr)
                onResult (result, text);
        });
}
} // namespace OrvDialog
