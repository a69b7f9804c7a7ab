/*
 * Keeps hoveredRow in step with the mouse and repaints the rows whose highlight changes. Events
 * reach the handlers from the list box itself and, once listenToRows has registered it, from the
 * viewport's content and its children. mouseMove and mouseDrag share updateHoveredRow, while
 * mouseExit clears the row to -1.
 */
#include "ui/HoverListBox.h"

HoverListBox::HoverListBox (const juce::String& name, juce::ListBoxModel* model)
    : juce::ListBox (name, model)
{
    listenToRows();
}

HoverListBox::~HoverListBox()
{
    if (! listeningToRows)
        return;

    if (auto* viewport = getViewport())
        if (auto* rows = viewport->getViewedComponent())
            rows->removeMouseListener (this);
}

// Called from the constructor and again on each resize, so a content component missing at first is
// still picked up; the flag keeps it to one registration.
void HoverListBox::listenToRows()
{
    if (listeningToRows)
        return;

    if (auto* viewport = getViewport())
    {
        if (auto* rows = viewport->getViewedComponent())
        {
            rows->addMouseListener (this, true);
            listeningToRows = true;
        }
    }
}

void HoverListBox::resized()
{
    juce::ListBox::resized();
    listenToRows();
}

void HoverListBox::updateHoveredRow (const juce::MouseEvent& e)
{
    // Events from a row carry that row's coordinates, so they are converted before the lookup,
    // which gives -1 off the rows.
    const auto position = e.getEventRelativeTo (this).getPosition();
    const auto row = getRowContainingPosition (position.x, position.y);

    if (row == hoveredRow)
        return;

    const auto previous = hoveredRow;
    hoveredRow = row;

    if (previous >= 0)
        repaintRow (previous);

    if (hoveredRow >= 0)
        repaintRow (hoveredRow);
}

void HoverListBox::mouseMove (const juce::MouseEvent& e)
{
    updateHoveredRow (e);
}

void HoverListBox::mouseDrag (const juce::MouseEvent& e)
{
    updateHoveredRow (e);
}

void HoverListBox::mouseExit (const juce::MouseEvent&)
{
    if (hoveredRow == -1)
        return;

    const auto previous = hoveredRow;
    hoveredRow = -1;
    repaintRow (previous);
}

bool HoverListBox::cameFromRows (const juce::MouseEvent& e) const
{
    auto* viewport = getViewport();
    auto* rows = viewport != nullptr ? viewport->getViewedComponent() : nullptr;

    // The content component itself counts, as does anything nested in it.
    return rows != nullptr && e.eventComponent != nullptr
           && (e.eventComponent == rows || rows->isParentOf (e.eventComponent));
}

void HoverListBox::mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel)
{
    // As a listener of the rows this sees every wheel event over a row, which
    // the viewport scrolls for anyway; scrolling here too would move twice.
    if (cameFromRows (e))
        return;

    juce::ListBox::mouseWheelMove (e, wheel);
}
