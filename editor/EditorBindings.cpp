#include "editor/VarkoAudioProcessorEditor.h"

#include "ui/FontMakers.h"

namespace
{
constexpr float rotaryStart = juce::MathConstants<float>::pi * 1.25f;
constexpr float rotaryEnd = juce::MathConstants<float>::pi * 2.75f;
constexpr juce::uint32 ratioLabelColour = 0xFFE6E7E8;

// How a knob shows its value: the gain knobs in large Jost, the others in
// small bold Montserrat.
enum class KnobFont
{
    gain,
    small
};

void applyKnobFont (InteractiveSlider& knob, KnobFont font)
{
    knob.valueTextFontSize = font == KnobFont::gain ? 26.0f : 14.0f;
    knob.valueTextJost = font == KnobFont::gain;
    knob.valueTextBold = font == KnobFont::small;
}

// The value text of a knob whose parameter runs from 0 to its maximum, shown
// and typed as a percentage of that maximum (Detail).
void usePercentOfMaximum (InteractiveSlider& knob)
{
    const auto maximum = knob.getMaximum();
    knob.valueToText = [maximum] (double v) { return ControlValueText::formatPercentOfMaximum (maximum, v); };
    knob.textToValue = [maximum] (const juce::String& t, double current)
    { return ControlValueText::parsePercentOfMaximum (maximum, t, current); };
}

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

// Every knob of the main area and the advanced panel: its parameter, look,
// value font and text functions, in the order they are bound. (The ratio
// fader has its own set-up below.)
void VarkoAudioProcessorEditor::setupKnobsAndFader()
{
    using namespace ControlValueText;
    using SliderAttachment = juce::AudioProcessorValueTreeState::SliderAttachment;
    using Formatter = std::function<juce::String (double)>;
    using Parser = std::function<double (const juce::String&, double)>;

    struct KnobBinding
    {
        InteractiveSlider& knob;
        const char* parameterId;
        const char* knobType;
        std::unique_ptr<SliderAttachment>& attachment;
        KnobFont font;
        Formatter formatter; // empty: the slider's own
        Parser parser;
        bool percentOfMaximum = false;
    };

    const KnobBinding bindings[] {
        { inGainKnob, "InGain", "red", inGainAttachment, KnobFont::gain, {}, {} },
        { outGainKnob, "OutGain", "red", outGainAttachment, KnobFont::gain, {}, {} },
        { attackKnob, "Attack", "black", attackAttachment, KnobFont::small, formatAttack, {} },
        { releaseKnob, "Release", "black", releaseAttachment, KnobFont::small, formatRelease, {} },
        { driveKnob, "Drive", "orange", driveAttachment, KnobFont::small, formatPercent, parsePercentText },
        { detailKnob, "Detail", "orange", detailAttachment, KnobFont::small, {}, {}, true },
        { depthKnob, "Depth", "orange", depthAttachment, KnobFont::small, {}, {} },
        { releaseShapeKnob, "ReleaseShape", "black", releaseShapeAttachment, KnobFont::small, formatPercent,
          parsePercentText },
        { mixKnob, "Mix", "black", mixAttachment, KnobFont::small, formatPercent, parsePercentText },
    };

    for (const auto& b : bindings)
    {
        setupKnob (b.knob, b.knobType);
        b.attachment = attachSlider (processor.parameters, b.parameterId, b.knob);
        applyKnobFont (b.knob, b.font);

        // After the attachment: it sets the range the percentage refers to.
        if (b.percentOfMaximum)
            usePercentOfMaximum (b.knob);

        if (b.formatter)
            b.knob.valueToText = b.formatter;

        if (b.parser)
            b.knob.textToValue = b.parser;

        // The ratio fader sits between Release and Drive.
        if (&b.knob == &releaseKnob)
            setupRatioFader();
    }
}

void VarkoAudioProcessorEditor::setupRatioFader()
{
    ratioFader.setSliderStyle (juce::Slider::RotaryVerticalDrag);
    ratioFader.setTextBoxStyle (juce::Slider::NoTextBox, false, 0, 0);
    ratioFader.setWantsKeyboardFocus (false);
    ratioFader.getProperties().set (OrvKnobLookAndFeel::knobTypeProperty, "slider");
    addAndMakeVisible (ratioFader);
    ratioAttachment = attachSlider (processor.parameters, "RatioFloat", ratioFader);

    ratioFader.valueToText = ControlValueText::formatRatio;
    ratioFader.showValueText = false;
    ratioFader.setScrollWheelEnabled (false);
    ratioFader.dragPixels = 300;
    ratioFader.shiftDragPixels = 2500;
    ratioFader.valueTextFontSize = 16.0f;
    ratioFader.nameOutMs = 1;
    ratioFader.valueInMs = 1;
    ratioFader.holdMs = 2500;
    ratioFader.valueOutMs = 250;
    ratioFader.nameInMs = 1;

    ratioLabel.setText ("ratio", juce::dontSendNotification);
    ratioLabel.setFont (makeMontserratLightFont (18.0f));
    ratioLabel.setColour (juce::Label::textColourId, juce::Colour (ratioLabelColour));
    ratioLabel.setJustificationType (juce::Justification::centred);
    addAndMakeVisible (ratioLabel);
    ratioFader.attachValueLabel (&ratioLabel);
    ratioLabel.setEditable (false, true, true);
    ratioLabel.onEditorShow = [this] { styleRatioEditor(); };
    ratioLabel.onEditorHide = [this] { commitRatioEdit(); };
}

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
    applyKnobFont (slider, KnobFont::small);
    slider.valueToText = ControlValueText::formatVoicingPercent;
    slider.onValueChange = [this]
    {
        if (! closing.load())
            pushVoicingToProcessor();
    };

    setupCaption (caption, captionText, voicingPanel);
}

void VarkoAudioProcessorEditor::setupPanelToggleButton (
    BarButton& button, const juce::String& parameterId, const juce::String& text,
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>& attachment)
{
    addPanelButton (button, advancedPanel, true);
    button.setTextInstantly (text);
    button.setClickingTogglesState (true);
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
