#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

namespace Orvane::ui
{
// A label that lays its text out as a wrapped, centred block and scrolls it
// with a scroll bar of its own when the text is taller than the label.
// The layout follows the font only on resized(): after setFont, call
// resized() and repaint().
class ModalMessageLabel : public juce::Label,
                          private juce::ScrollBar::Listener
{
public:
    ModalMessageLabel();
    ~ModalMessageLabel() override;

    // The height the text needs when the label is the given width wide.
    int getTextHeightForWidth (int width) const;

    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void paint (juce::Graphics& g) override;
    void resized() override;
    void colourChanged() override;

    const juce::ScrollBar& getScrollBar() const noexcept { return scrollBar; }
    float getLayoutHeight() const noexcept { return layout.getHeight(); }

    static constexpr int scrollBarWidth = 10;
    static constexpr int textColumnMargin = 14;

protected:
    void textWasChanged() override;

private:
    void scrollBarMoved (juce::ScrollBar* bar, double newRangeStart) override;
    juce::TextLayout createTextLayout (int width) const;
    int textColumnWidth (int width) const { return juce::jmax (width - textColumnMargin, 1); }

    juce::TextLayout layout;
    juce::ScrollBar scrollBar { true };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ModalMessageLabel)
};
} // namespace Orvane::ui
