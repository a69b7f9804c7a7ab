#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace OrvUI
{
// Inline text fields that closed inside their own callback wait here and are
// deleted on the next message-loop turn.
class DeferredInlineEditors : public juce::AsyncUpdater
{
public:
    DeferredInlineEditors() = default;
    ~DeferredInlineEditors() override;

    void retire (std::unique_ptr<juce::Label> label);
    size_t size() const noexcept { return retired.size(); }

    void handleAsyncUpdate() override;

private:
    void deleteAll();

    std::vector<std::unique_ptr<juce::Label>> retired;

    JUCE_DECLARE_NON_COPYABLE (DeferredInlineEditors)
};
} // namespace OrvUI

// The knob and fader control: shows its value as text over itself while it is
// adjusted and lets it fade afterwards (or flashes the value in a separate
// name label), and opens an inline text field on double click.
class InteractiveSlider : public juce::Slider, public juce::Timer
{
public:
    class InlineEditLabel : public juce::Label
    {
    public:
        InlineEditLabel (juce::Colour textColour, float fontSize, bool bold, bool jost);

        juce::TextEditor* createEditorComponent() override;

        const juce::Colour textColour;
        const float fontSize;
        const bool bold, jost;
    };

    InteractiveSlider();
    ~InteractiveSlider() override;

    // Set by the owner right after construction.
    std::function<juce::String (double)> valueToText;
    std::function<double (const juce::String&, double)> textToValue;
    bool showValueText = true;
    int dragPixels = 500;
    int shiftDragPixels = 4000;
    float valueTextFontSize = 18.0f;
    bool valueTextBold = false;
    bool valueTextJost = false;

    // Label flash timings in milliseconds.
    int nameOutMs = 100, valueInMs = 50, holdMs = 2500, valueOutMs = 100, nameInMs = 50;

    void attachValueLabel (juce::Label* label);
    void showValueInLabel();
    void resetValueLabel();
    void revealValueText();
    void hideValueText();
    void closeInlineEditor();
    void commitInlineEdit();

    float getValueTextAlpha() const noexcept { return valueTextAlpha; }
    bool isValueTextFading() const noexcept { return valueTextFading; }
    bool isEditing() const noexcept { return editing; }
    int getFlashState() const noexcept { return flashState; }
    InlineEditLabel* getInlineEditor() const noexcept { return inlineEditor.get(); }
    size_t getRetiredEditorCount() const noexcept { return retiredEditors.size(); }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseDoubleClick (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void valueChanged() override;
    double getValueFromText (const juce::String& text) override;
    juce::String getTextFromValue (double value) override;
    void timerCallback() override;

    // The default number reader: digits, at most one '.' or one ',' (a lone ','
    // is a decimal comma), a sign only in front. Independent of the C locale.
    static std::optional<double> parseLocaleNumber (const juce::String& text);

    // As parseLocaleNumber, with the digits after the second decimal cut off
    // in the text itself, so "1.15" stays 1.15 and "-1.239" reads -1.23.
    static std::optional<double> parseTruncatedToHundredths (const juce::String& text);

    static constexpr int lingerMs = 2500;
    static constexpr int fadeMs = 500;
    static constexpr int fadeTimerMs = 33;
    static constexpr int flashTimerMs = 16;

private:
    juce::Font valueTextFont (bool fallback) const;
    void chooseDragDistance (const juce::MouseEvent&);
    void restoreLabelName();
    void openInlineEditor();
    void setLabelAlpha (float alpha);
    void tickValueTextFade();
    void tickLabelFlash();
    void enterFlashState (int state);

    float valueTextAlpha = 0.0f;
    bool valueTextFading = false;
    juce::int64 valueTextFadeStartMs = 0;
    bool editing = false;
    std::unique_ptr<InlineEditLabel> inlineEditor;
    OrvUI::DeferredInlineEditors retiredEditors;
    int nextLingerMs = -1;

    juce::Label* valueLabel = nullptr;
    juce::String labelName;
    bool mouseHeld = false;
    int flashState = 0;
    juce::uint32 flashStateStartMs = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InteractiveSlider)
};
