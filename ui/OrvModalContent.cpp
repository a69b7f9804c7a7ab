/*
 * Draws the rounded card behind a dialog's content and gives the host component this content's own
 * look-and-feel member.
 */
#include "ui/OrvModalContent.h"

#include "ui/CardPainter.h"

namespace OrvDialog
{
OrvModalContent::OrvModalContent()
{
    dialogLookAndFeel.setColour (juce::ResizableWindow::backgroundColourId, juce::Colour (0xFF4C4C4C));
    // The area outside the card's rounded corners stays unpainted, so the parent has to show
    // through there.
    setOpaque (false);
}

void OrvModalContent::paint (juce::Graphics& g)
{
    auto style = makeDefaultCardStyle();
    style.cornerRadius = cornerRadius;
    drawCard (g, getLocalBounds().toFloat(), style);
}

void OrvModalContent::installLookAndFeelOn (juce::Component& host)
{
    if (&host.getLookAndFeel() != &dialogLookAndFeel)
        host.setLookAndFeel (&dialogLookAndFeel);
}
} // namespace OrvDialog
