#include "editor/VarkoAudioProcessorEditor.h"

#include "ui/FontMakers.h"

namespace
{
constexpr float rotaryStart = juce::MathConstants<float>::pi * 1.25f;
constexpr float rotaryEnd = juce::MathConstants<float>::pi * 2.75f;

void makeRotary (InteractiveSlider& slider, const juce::String& knobType)
{
    slider.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    slider.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    slider.setWantsKeyboardFocus (false);
    slider.getProperties().set (OrvKnobLookAndFeel::knobTypeProperty, knobType);
    slider.setRotaryParameters (rotaryStart, rotaryEnd, true);
}

using ParameterLookup = std::function<juce::RangedAudioParameter*()>;

// The strips' hooks look their parameter up at every call and do nothing
// without it, so a state without the parameter reads as OFF.
void hookStrip (ScFilterControl& strip, ParameterLookup lookup, std::function<float (float)> indexToHz,
                std::function<int (float)> hzToIndex)
{
    strip.setHooks (
        [lookup, indexToHz]
        {
            auto* p = lookup();
            return p != nullptr ? indexToHz (p->convertFrom0to1 (p->getValue())) : 0.0f;
        },
        [lookup, hzToIndex] (float hz)
        {
            if (auto* p = lookup())
                p->setValueNotifyingHost (p->convertTo0to1 ((float) hzToIndex (hz)));
        },
        [lookup]
        {
            if (auto* p = lookup())
                p->beginChangeGesture();
        },
        [lookup]
        {
            if (auto* p = lookup())
                p->endChangeGesture();
        });
}
} // namespace

void VarkoAudioProcessorEditor::setupKnob (InteractiveSlider& slider, const juce::String& knobType)
{
    addAndMakeVisible (slider);
    makeRotary (slider, knobType);
}

void VarkoAudioProcessorEditor::setupVoicingKnob (InteractiveSlider& slider, juce::Label& caption,
                                                  const juce::String& captionText)
{
    voicingPanel.addAndMakeVisible (slider);
    makeRotary (slider, "black");
    slider.setRange (0.0, 100.0, 1.0);
    slider.valueTextFontSize = 14.0f;
    slider.valueTextBold = true;
    slider.valueToText = ControlValueText::formatVoicingPercent;
    slider.onValueChange = [this]
    {
        if (! closing.load())
            pushVoicingToProcessor();
    };

    voicingPanel.addAndMakeVisible (caption);
    caption.setText (captionText, juce::dontSendNotification);
    caption.setFont (makeMontserratMediumFont (15.0f));
    caption.setColour (juce::Label::textColourId, juce::Colours::white);
    caption.setJustificationType (juce::Justification::centred);
    caption.setInterceptsMouseClicks (false, false);
}

void VarkoAudioProcessorEditor::setupPanelToggleButton (
    BarButton& button, const juce::String& parameterId, const juce::String& text,
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>& attachment)
{
    advancedPanel.addAndMakeVisible (button);
    button.addListener (this);
    button.setTextInstantly (text);
    button.setClickingTogglesState (true);
    button.panelStyle = true;
    button.setCornerRadius (12.0f);
    button.lightText = true;
    attachment = attachButton (processor.parameters, parameterId, button);
}

void VarkoAudioProcessorEditor::setupHeaderButton (BarButton& button, bool togglesOnClick)
{
    addAndMakeVisible (button);
    button.addListener (this);

    if (togglesOnClick)
        button.setClickingTogglesState (true);
}

// The attachment when the parameter exists, else none; the control is tagged
// for the automation click either way.
template <typename Attachment, typename Control>
std::unique_ptr<Attachment> VarkoAudioProcessorEditor::attachControl (juce::AudioProcessorValueTreeState& state,
                                                                      const juce::String& parameterId, Control& control)
{
    std::unique_ptr<Attachment> attachment;

    if (state.getParameter (parameterId) != nullptr)
        attachment = std::make_unique<Attachment> (state, parameterId, control);

    tagAutomatableControl (control, state, parameterId);
    return attachment;
}

std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> VarkoAudioProcessorEditor::attachSlider (
    juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, juce::Slider& slider)
{
    return attachControl<juce::AudioProcessorValueTreeState::SliderAttachment> (state, parameterId, slider);
}

std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> VarkoAudioProcessorEditor::attachButton (
    juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, juce::Button& button)
{
    return attachControl<juce::AudioProcessorValueTreeState::ButtonAttachment> (state, parameterId, button);
}

void VarkoAudioProcessorEditor::pushVoicingToProcessor()
{
    processor.setVoicing ((float) speedKnob.getValue(), (float) tailKnob.getValue(), (float) dcKnob.getValue());
}

void VarkoAudioProcessorEditor::setupSideChainStrips()
{
    auto& state = processor.parameters;
    auto lookupOf = [&state] (const char* id) -> ParameterLookup { return [&state, id] { return state.getParameter (id); }; };

    configureAsSideChainHighPass (scHpfStrip);
    hookStrip (scHpfStrip, lookupOf ("HPF_SC"), ControlValueText::hpfIndexToStripHz, ControlValueText::hpfHzToIndex);

    configureAsSideChainLowPass (scLpfStrip);
    hookStrip (scLpfStrip, lookupOf ("LPF_SC"), ControlValueText::lpfIndexToStripHz, ControlValueText::lpfHzToIndex);
}

//==============================================================================
void VarkoAudioProcessorEditor::styleRatioEditor()
{
    ratioFader.resetValueLabel();

    auto* editor = ratioLabel.getCurrentTextEditor();

    if (editor == nullptr)
        return;

    const auto textColour = ratioLabel.findColour (juce::Label::textColourId);

    editor->setOpaque (false);
    for (auto id : { juce::TextEditor::backgroundColourId, juce::TextEditor::outlineColourId,
                     juce::TextEditor::focusedOutlineColourId, juce::TextEditor::highlightColourId })
        editor->setColour (id, juce::Colours::transparentBlack);
    for (auto id : { juce::TextEditor::textColourId, juce::TextEditor::highlightedTextColourId })
        editor->setColour (id, textColour);
    editor->setColour (juce::CaretComponent::caretColourId, textColour);

    editor->setJustification (juce::Justification::centred);
    editor->setFont (ratioLabel.getFont());
    editor->applyFontToAllText (ratioLabel.getFont());
    editor->setSelectAllWhenFocused (false);
    editor->setScrollbarsShown (false);
    editor->setCaretVisible (true);

    editor->setText ({}, false);
    editor->setCaretPosition (0);
    editor->grabKeyboardFocus();

    const auto topIndent = juce::jmax (0, (int) std::round ((ratioLabel.getHeight() - ratioLabel.getFont().getHeight()) * 0.5f));
    editor->setIndents (0, topIndent);
}

void VarkoAudioProcessorEditor::commitRatioEdit()
{
    const auto text = ratioLabel.getText().trim();
    const auto current = ratioFader.getValue();
    const juce::Range<double> range (ratioFader.getMinimum(), juce::jmax (ratioFader.getMinimum(), ratioFader.getMaximum()));

    const auto result = ControlValueText::parseRatioText (text, current, range,
                                                          [this] (const juce::String& t) { return ratioFader.getValueFromText (t); });

    if (! juce::exactlyEqual (result, current) || std::isnan (result) || std::isnan (current))
        ratioFader.setValue (result, juce::sendNotificationSync);

    ratioFader.showValueInLabel();
}
