/*
 * Keeps a wrapped text layout that is rebuilt whenever size, text or colour changes, and paints it
 * at an offset taken from the scroll bar. The bar's current range is the only scroll state: wheel,
 * bar and text changes all write to it, and painting reads it back.
 */
#include "ui/ModalMessageLabel.h"

namespace Orvane::ui
{
ModalMessageLabel::ModalMessageLabel()
    : juce::Label ({}, {})
{
    setMinimumHorizontalScale (1.0f);
    setEditable (false, false, false);

    addChildComponent (scrollBar);
    scrollBar.setAutoHide (true);
    scrollBar.setColour (juce::ScrollBar::thumbColourId, juce::Colours::white.withAlpha ((juce::uint8) 0x80));
    scrollBar.setColour (juce::ScrollBar::trackColourId, juce::Colour (0x00000000));
    scrollBar.setSingleStepSize (20.0);
    scrollBar.addListener (this);
}

ModalMessageLabel::~ModalMessageLabel()
{
    scrollBar.removeListener (this);
}

juce::TextLayout ModalMessageLabel::createTextLayout (int width) const
{
    juce::AttributedString text;
    text.append (getText(), getFont(), findColour (juce::Label::textColourId));
    text.setJustification (juce::Justification::centred);
    text.setWordWrap (juce::AttributedString::byChar);
    text.setLineSpacing (0.0f);

    juce::TextLayout result;
    result.createLayout (text, (float) textColumnWidth (width), 10000000.0f);
    return result;
}

// The extra 4 matches the one in resized(), so a label given this height needs no bar: a layout of
// 57.2 returns 62, and 61.2 is not more than 62.
int ModalMessageLabel::getTextHeightForWidth (int width) const
{
    return (int) std::ceil (createTextLayout (width).getHeight()) + 4;
}

void ModalMessageLabel::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    layout = createTextLayout (w);

    scrollBar.setBounds (w - scrollBarWidth, 0, scrollBarWidth, h);
    // The limit is at least the label's height, so the visible range always fits inside it.
    scrollBar.setRangeLimits (0.0, juce::jmax ((double) layout.getHeight() + 4.0, (double) h));
    // Keeps the scroll position across a resize; the bar itself confines it to the new limits.
    const auto start = scrollBar.getCurrentRangeStart();
    scrollBar.setCurrentRange (start, (double) h);
    scrollBar.setVisible (layout.getHeight() + 4.0f > (float) h);
}

void ModalMessageLabel::paint (juce::Graphics& g)
{
    const auto w = getWidth();
    const auto h = getHeight();

    juce::Graphics::ScopedSaveState state (g);
    g.reduceClipRegion (0, 0, juce::jmax (w - textColumnMargin, 0), h);

    // Overflowing text is shifted up by the scroll offset, while shorter text is centred
    // vertically.
    const auto y = scrollBar.isVisible() ? (float) -scrollBar.getCurrentRangeStart()
                                         : juce::jmax (((float) h - layout.getHeight()) * 0.5f, 0.0f);

    layout.draw (g, { 0.0f, y, (float) textColumnWidth (w), layout.getHeight() });
}

void ModalMessageLabel::mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails& wheel)
{
    if (! scrollBar.isVisible())
        return;

    // A positive deltaY scrolls towards the top: a smooth delta of 0.1 moves the text by 51.2
    // pixels.
    const auto step = wheel.isSmooth ? 512.0 : 140.0;
    const auto range = scrollBar.getCurrentRange();
    scrollBar.setCurrentRange (range.getStart() - (double) wheel.deltaY * step, range.getLength());
}

void ModalMessageLabel::textWasChanged()
{
    // Back to the top first, because resized() keeps whatever start it finds.
    scrollBar.setCurrentRange (0.0, scrollBar.getCurrentRangeSize());
    resized();
    repaint();
}

// The text colour is stored in the layout, so a repaint alone would still show the old one.
void ModalMessageLabel::colourChanged()
{
    resized();
    repaint();
}

void ModalMessageLabel::scrollBarMoved (juce::ScrollBar*, double)
{
    repaint();
}
} // namespace Orvane::ui
