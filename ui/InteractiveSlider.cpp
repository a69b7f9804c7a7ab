/*
 * Adds value text, a label that briefly shows the value, and inline text entry to a juce slider.
 * Without an attached label, a press reveals the painted text through valueTextAlpha; release
 * starts a linger timer and then a fade. With a label, the press starts a flash in states 1 to 6
 * that swaps the label's name for the value and back. Both paths share one timer, and
 * timerCallback picks between them by valueLabel. Without a label, a double click opens an inline
 * editor, whose hiding runs commitInlineEdit; the finished editor label goes to
 * DeferredInlineEditors for later deletion.
 */
#include "ui/InteractiveSlider.h"

#include "ui/AnimationClock.h"
#include "ui/FontMakers.h"

#include <charconv>

namespace OrvUI
{
DeferredInlineEditors::~DeferredInlineEditors()
{
    // The pending callback is cancelled first, so it cannot run on a destroyed object; labels
    // still waiting are deleted here.
    cancelPendingUpdate();
    deleteAll();
}

void DeferredInlineEditors::retire (std::unique_ptr<juce::Label> label)
{
    retired.push_back (std::move (label));
    triggerAsyncUpdate();
}

void DeferredInlineEditors::handleAsyncUpdate()
{
    deleteAll();
}

void DeferredInlineEditors::deleteAll()
{
    for (auto& label : retired)
    {
        // onEditorHide captures the slider, so it is cleared before the label is destroyed and
        // cannot call back into it.
        label->onEditorShow = nullptr;
        label->onEditorHide = nullptr;
    }

    retired.clear();
}
} // namespace OrvUI

namespace
{
juce::Font fontFor (float size, bool bold, bool jost, bool fallback)
{
    if (jost)
        return fallback ? makeJostFontWithFallback (size) : makeJostFont (size);
    if (bold)
        return fallback ? makeMontserratBoldFontWithFallback (size) : makeMontserratBoldFont (size);
    return fallback ? makeMontserratMediumFontWithFallback (size) : makeMontserratMediumFont (size);
}

// A value such as -0.001 formats to "-0.00" at two decimals; only that exact text is changed, so
// "-0.00 dB" passes through.
juce::String withoutNegativeZero (const juce::String& text)
{
    return text == "-0.00" ? juce::String ("0.00") : text;
}

// The strict scan: the number text with a decimal comma turned into a point,
// or nothing when the text is not a plain decimal number.
std::optional<std::string> normaliseNumberText (const juce::String& input)
{
    const auto text = input.trim();
    if (text.isEmpty())
        return std::nullopt;

    int dots = 0, commas = 0;
    std::string out;

    for (int i = 0; i < text.length(); ++i)
    {
        const auto c = text[i];

        if (c >= '0' && c <= '9')
            out += (char) c;
        else if (c == '.' && ++dots <= 1)
            out += '.';
        else if (c == ',' && ++commas <= 1)
            out += '.';
        else if ((c == '+' || c == '-') && i == 0)
            out += (char) c;
        else
            return std::nullopt;
    }

    // Each separator may appear once, but not both: "1,5" becomes "1.5", while "1,234.5" counts
    // one comma and one dot and is refused.
    if (dots + commas > 1)
        return std::nullopt;

    return out;
}

std::optional<double> convertNumber (const std::string& text)
{
    // from_chars takes no '+'; the scan allowed one only in front.
    const auto* first = text.data();
    const auto* last = text.data() + text.size();
    if (first != last && *first == '+')
        ++first;

    double value = 0.0;
    const auto [end, error] = std::from_chars (first, last, value, std::chars_format::fixed);

    // The whole text must be consumed, and a lone sign or point, which passes the scan, fails
    // here.
    if (error != std::errc() || end == first || end != last || ! std::isfinite (value))
        return std::nullopt;

    return value;
}
} // namespace

//==============================================================================
InteractiveSlider::InlineEditLabel::InlineEditLabel (juce::Colour colour, float size, bool isBold, bool isJost)
    : textColour (colour), fontSize (size), bold (isBold), jost (isJost)
{
}

// The label owns the returned editor. Its font has fallback on, unlike the painted text, so typed
// characters the embedded face lacks can still show; the caret stays hidden until openInlineEditor
// turns it on.
juce::TextEditor* InteractiveSlider::InlineEditLabel::createEditorComponent()
{
    auto* editor = new juce::TextEditor (getName());
    const auto transparent = juce::Colours::transparentBlack;

    editor->setColour (juce::TextEditor::backgroundColourId, transparent);
    editor->setColour (juce::TextEditor::outlineColourId, transparent);
    editor->setColour (juce::TextEditor::focusedOutlineColourId, transparent);
    editor->setColour (juce::TextEditor::highlightColourId, transparent);
    editor->setColour (juce::TextEditor::textColourId, textColour);
    editor->setColour (juce::TextEditor::highlightedTextColourId, textColour);
    editor->setColour (juce::CaretComponent::caretColourId, textColour);
    editor->setJustification (juce::Justification::centred);
    editor->setFont (fontFor (fontSize, bold, jost, true));
    editor->setSelectAllWhenFocused (false);
    editor->setScrollbarsShown (false);
    editor->setMultiLine (false);
    editor->setReturnKeyStartsNewLine (false);
    editor->setBorder (juce::BorderSize<int> (0));
    editor->setCaretVisible (false);
    return editor;
}

//==============================================================================
InteractiveSlider::InteractiveSlider()
{
    setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
}

InteractiveSlider::~InteractiveSlider()
{
    // Dropping the label first keeps closeInlineEditor from touching it, since the helpers it
    // calls skip a null label.
    valueLabel = nullptr;
    closeInlineEditor();
    stopTimer();
}

//==============================================================================
juce::String InteractiveSlider::getTextFromValue (double value)
{
    if (valueToText)
        return valueToText (value);

    return withoutNegativeZero (juce::String (value, 2));
}

// Empty text keeps the current value, as does text the built-in parsing cannot read. A textToValue
// hook gets the trimmed text and current value and replaces that parsing; either result is
// clamped, so 150 on a 0 to 100 slider gives 100.
double InteractiveSlider::getValueFromText (const juce::String& text)
{
    const auto trimmed = text.trim();
    if (trimmed.isEmpty())
        return getValue();

    double value = getValue();

    if (textToValue)
        value = textToValue (trimmed, getValue());
    else if (const auto parsed = parseTruncatedToHundredths (trimmed))
        value = *parsed;

    return juce::jlimit (getMinimum(), getMaximum(), value);
}

std::optional<double> InteractiveSlider::parseLocaleNumber (const juce::String& text)
{
    if (const auto normalised = normaliseNumberText (text))
        return convertNumber (*normalised);

    return std::nullopt;
}

// Cuts the text instead of rounding the number: "1,239" becomes "1.239", has its point at index 1,
// and is resized to 4 characters, giving 1.23. The full text must convert first, so bad input is
// refused before the cut.
std::optional<double> InteractiveSlider::parseTruncatedToHundredths (const juce::String& text)
{
    auto normalised = normaliseNumberText (text);
    if (! normalised || ! convertNumber (*normalised))
        return std::nullopt;

    const auto point = normalised->find ('.');
    if (point != std::string::npos && normalised->size() > point + 3)
        normalised->resize (point + 3);

    return convertNumber (*normalised);
}

void InteractiveSlider::valueChanged()
{
    repaint();

    // At zero valueTextAlpha the label's text is left alone, so a change while the name fades out
    // does not overwrite the name.
    if (valueLabel != nullptr && ! valueLabel->isBeingEdited() && valueTextAlpha > 0.0f)
        valueLabel->setText (getTextFromValue (getValue()), juce::dontSendNotification);
}

//==============================================================================
juce::Font InteractiveSlider::valueTextFont (bool fallback) const
{
    return fontFor (valueTextFontSize, valueTextBold, valueTextJost, fallback);
}

void InteractiveSlider::paint (juce::Graphics& g)
{
    juce::Slider::paint (g);

    if (! showValueText || editing || valueTextAlpha <= 0.0f)
        return;

    const auto baseColour = findColour (juce::Slider::textBoxTextColourId);
    // The colour's own alpha scales the fade: 128 at a valueTextAlpha of 0.5 gives 64.
    const auto alpha = juce::jmin (255, juce::roundToInt (baseColour.getFloatAlpha() * valueTextAlpha * 255.0f));

    g.setColour (baseColour.withAlpha ((juce::uint8) alpha));
    g.setFont (valueTextFont (false));

    const auto boxHeight = juce::roundToInt (valueTextFontSize + 6.0f);
    const juce::Rectangle<int> box (0, (getHeight() - boxHeight) / 2, getWidth(), boxHeight);
    g.drawFittedText (withoutNegativeZero (getTextFromValue (getValue())), box, juce::Justification::centred, 1);
}

//==============================================================================
void InteractiveSlider::attachValueLabel (juce::Label* label)
{
    valueLabel = label;

    // The name is taken only while none is stored, so attaching again while the label shows a
    // value does not make that value its name.
    if (label != nullptr && labelName.isEmpty())
        labelName = label->getText();
}

void InteractiveSlider::setLabelAlpha (float alpha)
{
    if (valueLabel != nullptr)
        valueLabel->setAlpha (alpha);
}

void InteractiveSlider::restoreLabelName()
{
    if (valueLabel != nullptr && ! valueLabel->isBeingEdited() && labelName.isNotEmpty())
        valueLabel->setText (labelName, juce::dontSendNotification);
}

// Restarts the flash from the name at full alpha, whatever state it was in.
void InteractiveSlider::showValueInLabel()
{
    if (valueLabel == nullptr || valueLabel->isBeingEdited())
        return;

    restoreLabelName();
    setLabelAlpha (1.0f);
    valueTextAlpha = 0.0f;
    enterFlashState (1);
    startTimer (flashTimerMs);
}

void InteractiveSlider::resetValueLabel()
{
    if (valueLabel == nullptr)
        return;

    mouseHeld = false;
    stopTimer();
    flashState = 0;
    valueTextAlpha = 0.0f;
    restoreLabelName();
    setLabelAlpha (1.0f);
    repaint();
}

// Also stops the timer, so the text stays until a caller starts the linger timer; mouseDown does
// not, which holds it while the button is down.
void InteractiveSlider::revealValueText()
{
    stopTimer();
    valueTextFading = false;
    valueTextAlpha = 1.0f;
    repaint();
}

void InteractiveSlider::hideValueText()
{
    valueTextAlpha = 0.0f;

    if (valueLabel != nullptr)
    {
        restoreLabelName();
        setLabelAlpha (1.0f);
        valueLabel->setVisible (true);
    }

    repaint();
}

//==============================================================================
void InteractiveSlider::chooseDragDistance (const juce::MouseEvent& e)
{
    // The sensitivity is the drag length in pixels for the full range, so a larger number is
    // finer. It is set again on each drag event so that Shift works mid-drag.
    setMouseDragSensitivity (juce::jmax (1, e.mods.isShiftDown() ? shiftDragPixels : dragPixels));
}

void InteractiveSlider::mouseDown (const juce::MouseEvent& e)
{
    chooseDragDistance (e);
    juce::Slider::mouseDown (e);

    if (valueLabel != nullptr)
    {
        mouseHeld = true;
        showValueInLabel();
    }
    else
    {
        revealValueText();
    }
}

void InteractiveSlider::mouseDrag (const juce::MouseEvent& e)
{
    chooseDragDistance (e);

    if (isEnabled())
        juce::Slider::mouseDrag (e);
}

void InteractiveSlider::mouseUp (const juce::MouseEvent& e)
{
    juce::Slider::mouseUp (e);

    if (valueLabel != nullptr)
    {
        mouseHeld = false;

        // State 3 has its timer stopped, so the release must restart it. A release during state 1
        // or 2 only clears mouseHeld, and state 2 then moves on to 4 by itself.
        if (flashState == 3)
        {
            enterFlashState (4);
            startTimer (flashTimerMs);
        }
        return;
    }

    revealValueText();
    stopTimer();
    valueTextFading = false;
    startTimer (lingerMs);
}

void InteractiveSlider::mouseDoubleClick (const juce::MouseEvent&)
{
    if (editing)
        return;

    if (valueLabel != nullptr)
    {
        if (! valueLabel->isBeingEdited())
        {
            // The name goes back before the editor opens, because restoreLabelName skips a label
            // being edited. tickLabelFlash ends a flash still running once it sees the editor.
            hideValueText();
            valueLabel->showEditor();
        }
        return;
    }

    openInlineEditor();
}

void InteractiveSlider::openInlineEditor()
{
    editing = true;
    hideValueText();

    const auto textColour = findColour (juce::Slider::textBoxTextColourId);

    if (inlineEditor != nullptr)
        removeChildComponent (inlineEditor.get());

    inlineEditor = std::make_unique<InlineEditLabel> (textColour, valueTextFontSize, valueTextBold, valueTextJost);
    auto& label = *inlineEditor;

    const auto k = juce::roundToInt (valueTextFontSize + 2.0f);
    addAndMakeVisible (label);
    label.setBounds (0, juce::jmax (0, (getHeight() - k) / 2), getWidth(), juce::jmax (0, k));
    label.setColour (juce::Label::backgroundColourId, juce::Colours::transparentBlack);
    label.setColour (juce::Label::outlineColourId, juce::Colours::transparentBlack);
    label.setColour (juce::Label::textColourId, textColour);
    label.setJustificationType (juce::Justification::centred);
    label.setFont (valueTextFont (false));
    label.setText ({}, juce::dontSendNotification);
    label.setEditable (true, true, true);
    label.showEditor();
    nextLingerMs = lingerMs;

    if (auto* editor = label.getCurrentTextEditor())
    {
        editor->setText ({}, false);
        editor->setCaretPosition (0);
        editor->grabKeyboardFocus();
        editor->setMultiLine (false);
        editor->setReturnKeyStartsNewLine (false);
        editor->setColour (juce::CaretComponent::caretColourId, textColour);
        editor->setCaretVisible (true);
        editor->setBorder (juce::BorderSize<int> (0));
        editor->setJustification (juce::Justification::centred);
        const auto topIndent = juce::roundToInt (((float) label.getHeight() - editor->getFont().getHeight()) / 2.0f);
        // The top indent centres the line: a label 16 high with a font 14 high gets 1.
        editor->setIndents (0, juce::jmax (0, topIndent));
    }

    // Assigned last, so nothing during setup can trigger a commit.
    label.onEditorHide = [this] { commitInlineEdit(); };
}

// Runs when the editor hides. Empty text resolves to the current value, so setValue is skipped and
// listeners hear nothing. Moving inlineEditor out leaves it null, which makes a second call return
// at once.
void InteractiveSlider::commitInlineEdit()
{
    if (inlineEditor == nullptr)
        return;

    const auto text = inlineEditor->getText().trim();
    const auto newValue = getValueFromText (text);

    if (! juce::exactlyEqual (newValue, getValue()))
        setValue (newValue, juce::sendNotificationSync);

    editing = false;
    revealValueText();
    stopTimer();
    valueTextFading = false;
    // nextLingerMs is used once and reset to -1; anything below 1 falls back to lingerMs.
    startTimer (nextLingerMs < 1 ? lingerMs : nextLingerMs);
    nextLingerMs = -1;

    // The label is inside its own callback here: hide it now, delete it later.
    auto retiring = std::move (inlineEditor);
    retiring->setVisible (false);
    retiredEditors.retire (std::move (retiring));
}

// Closes without committing: onEditorHide is cleared before the label goes, so its destruction
// sets no value. The label is deleted here at once, not deferred, so this must not be called from
// the label's own callbacks.
void InteractiveSlider::closeInlineEditor()
{
    if (! editing && inlineEditor == nullptr)
        return;

    editing = false;

    if (auto label = std::move (inlineEditor))
    {
        if (auto* editor = label->getCurrentTextEditor())
            editor->setCaretVisible (false);

        label->onEditorHide = nullptr;
        removeChildComponent (label.get());
    }

    hideValueText();
    setLabelAlpha (1.0f);
    stopTimer();
    repaint();
}

//==============================================================================
void InteractiveSlider::timerCallback()
{
    if (valueLabel != nullptr)
        tickLabelFlash();
    else
        tickValueTextFade();
}

void InteractiveSlider::tickValueTextFade()
{
    // The first tick marks the end of the linger; it stamps the start time and switches the timer
    // to the fade interval without changing the alpha yet.
    if (! valueTextFading)
    {
        valueTextFading = true;
        valueTextFadeStartMs = Orvane::ui::AnimationClock::wallNowMs();
        startTimer (fadeTimerMs);
        return;
    }

    const auto elapsed = (double) (Orvane::ui::AnimationClock::wallNowMs() - valueTextFadeStartMs);
    valueTextAlpha = (float) juce::jlimit (0.0, 1.0, 1.0 - elapsed / fadeMs);
    repaint();

    if (elapsed >= fadeMs)
    {
        stopTimer();
        hideValueText();
    }
}

void InteractiveSlider::enterFlashState (int state)
{
    flashState = state;
    // The flash is timed by nowMs and the value text fade by wallNowMs, so their start stamps are
    // not interchangeable.
    flashStateStartMs = Orvane::ui::AnimationClock::nowMs();
}

// Needs a non-null valueLabel, which timerCallback checks. Alphas come from the time since the
// state began, and a state entered here is first acted on at the next tick.
void InteractiveSlider::tickLabelFlash()
{
    if (valueLabel->isBeingEdited())
    {
        resetValueLabel();
        return;
    }

    const auto d = (float) (juce::uint32) (Orvane::ui::AnimationClock::nowMs() - flashStateStartMs);
    // At 30 ms into a 120 ms state this gives 0.25; a duration of zero counts as 1 ms, so nothing
    // divides by zero.
    auto progress = [d] (int durationMs) { return juce::jlimit (0.0f, 1.0f, d / (float) juce::jmax (1, durationMs)); };

    switch (flashState)
    {
        case 1:
        {
            const auto e = progress (nameOutMs);
            valueTextAlpha = 0.0f;
            setLabelAlpha (1.0f - e);
            if (e >= 1.0f)
            {
                // The name has faded out fully by now, so the swap to the value is not seen.
                valueLabel->setText (getTextFromValue (getValue()), juce::dontSendNotification);
                setLabelAlpha (0.0f);
                enterFlashState (2);
            }
            break;
        }
        case 2:
        {
            const auto e = progress (valueInMs);
            valueTextAlpha = e;
            setLabelAlpha (e);
            if (e >= 1.0f)
            {
                // A held button parks the flash with the value showing; mouseUp resumes it at
                // state 4.
                if (mouseHeld)
                {
                    flashState = 3;
                    stopTimer();
                }
                else
                {
                    enterFlashState (4);
                }
            }
            break;
        }
        case 3:
            stopTimer();
            break;
        case 4:
            valueTextAlpha = 1.0f;
            setLabelAlpha (1.0f);
            // The hold is timed from entering state 4, so after a long press the value still stays
            // for holdMs after the release.
            if (d >= (float) holdMs)
                enterFlashState (5);
            break;
        case 5:
        {
            const auto e = progress (valueOutMs);
            valueTextAlpha = 1.0f - e;
            setLabelAlpha (1.0f - e);
            if (e >= 1.0f)
            {
                // The name returns at zero alpha, before state 6 fades it in.
                restoreLabelName();
                setLabelAlpha (0.0f);
                valueTextAlpha = 0.0f;
                enterFlashState (6);
            }
            break;
        }
        case 6:
        {
            const auto e = progress (nameInMs);
            setLabelAlpha (e);
            if (e >= 1.0f)
            {
                flashState = 0;
                stopTimer();
            }
            break;
        }
        default:
            stopTimer();
            break;
    }

    repaint();
}
