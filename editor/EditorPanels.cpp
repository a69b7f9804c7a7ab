#include "editor/VarkoAudioProcessorEditor.h"

#include "ui/AnimationClock.h"
#include "ui/CardPainter.h"
#include "ui/Smoothstep.h"

#include <algorithm>

namespace
{
constexpr int hoverAnimationMs = 250;
constexpr int animationTimerMs = 16;

using Orvane::ui::AnimationClock;
} // namespace

//==============================================================================
void VarkoAudioProcessorEditor::ModBackgroundLayer::setImage (const juce::Image& newImage)
{
    image = newImage;
    repaint();
}

void VarkoAudioProcessorEditor::ModBackgroundLayer::setOpacity (float newOpacity)
{
    opacity = juce::jlimit (0.0f, 1.0f, newOpacity);
    stopTimer();
    repaint();
}

void VarkoAudioProcessorEditor::ModBackgroundLayer::fadeTo (bool on)
{
    const auto target = on ? 1.0f : 0.0f;

    // Already there: a fade toward the other target may still be running
    // (MOD switched on and off again within one frame), and must not go on.
    if (juce::approximatelyEqual (opacity, target))
    {
        stopTimer();
        fadeFrom = fadeTarget = target;
        return;
    }

    fadeFrom = opacity;
    fadeTarget = target;
    fadeDurationMs = fadeMs;
    fadeStartMs = Orvane::ui::AnimationClock::nowMs();
    startTimer (timerIntervalMs);
}

void VarkoAudioProcessorEditor::ModBackgroundLayer::timerCallback()
{
    const auto s = Orvane::ui::smoothstep (AnimationClock::progressSince (fadeStartMs, fadeDurationMs));
    opacity = fadeFrom + (fadeTarget - fadeFrom) * s;

    if (s >= 1.0f)
        stopTimer();

    repaint();
}

void VarkoAudioProcessorEditor::ModBackgroundLayer::paint (juce::Graphics& g)
{
    if (! image.isValid() || opacity <= 0.001f)
        return;

    g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
    g.setOpacity (opacity);
    g.drawImageTransformed (image, juce::AffineTransform::scale (0.5f));
}

//==============================================================================
void VarkoAudioProcessorEditor::AdvancedPanel::paint (juce::Graphics& g)
{
    auto style = makeDefaultCardStyle();
    style.cornerRadius = 12.0f;
    drawCard (g, getLocalBounds().toFloat(), style);
}

//==============================================================================
void VarkoAudioProcessorEditor::InfoPanelToggleHitboxButton::animateHoverTo (float target)
{
    hoverFrom = hoverLevel;
    hoverTarget = juce::jlimit (0.0f, 1.0f, target);
    hoverStartMs = Orvane::ui::AnimationClock::nowMs();
    startTimer (animationTimerMs);
}

void VarkoAudioProcessorEditor::InfoPanelToggleHitboxButton::timerCallback()
{
    const auto t = AnimationClock::progressSince (hoverStartMs, hoverAnimationMs);
    hoverLevel = hoverFrom + (hoverTarget - hoverFrom) * Orvane::ui::smoothstep (t);

    if (t >= 1.0f)
        stopTimer();

    repaint();
}

void VarkoAudioProcessorEditor::InfoPanelToggleHitboxButton::mouseEnter (const juce::MouseEvent& e)
{
    juce::TextButton::mouseEnter (e);
    animateHoverTo (1.0f);
}

void VarkoAudioProcessorEditor::InfoPanelToggleHitboxButton::mouseExit (const juce::MouseEvent& e)
{
    juce::TextButton::mouseExit (e);
    animateHoverTo (0.0f);
}

void VarkoAudioProcessorEditor::InfoPanelToggleHitboxButton::mouseDown (const juce::MouseEvent& e)
{
    juce::TextButton::mouseDown (e);
    animateHoverTo (1.0f);
}

void VarkoAudioProcessorEditor::InfoPanelToggleHitboxButton::mouseUp (const juce::MouseEvent& e)
{
    juce::TextButton::mouseUp (e);
}

//==============================================================================
void VarkoAudioProcessorEditor::InfoPanelAutoCloseMouseListener::mouseDown (const juce::MouseEvent& e)
{
    if (owner.closing.load() || owner.isDialogUp() || ! owner.infoPanel.isVisible())
        return;

    const auto screenPoint = e.getScreenPosition();

    if (owner.infoPanel.getScreenBounds().contains (screenPoint))
        return;

    if (owner.infoPanelHitbox.getScreenBounds().contains (screenPoint))
        return;

    owner.toggleInfoPanel();
}

//==============================================================================
void VarkoAudioProcessorEditor::toggleInfoPanel()
{
    if (! infoPanel.isVisible())
    {
        infoPanel.toFront (false);
        infoPanel.setVisible (true);
        infoPanel.setAlpha (0.0f);
        infoPanelAnimator.fadeIn (&infoPanel, panelFadeMs);
    }
    else
    {
        if (infoPanel.isShowing())
            infoPanelAnimator.animateComponent (&infoPanel, infoPanel.getBounds(), 0.0f, panelFadeMs, true, 1.0, 1.0);

        infoPanel.setVisible (false);
    }

    bringActiveOverlayToFront();
}

void VarkoAudioProcessorEditor::toggleVoicingPanel()
{
    voicingPanelShown = ! voicingPanelShown;
    voicingPanel.setVisible (voicingPanelShown);

    if (voicingPanelShown)
        voicingPanel.toFront (false);

    refreshLayering();
}

//==============================================================================
void VarkoAudioProcessorEditor::showOverlay (std::unique_ptr<juce::Component> overlay)
{
    if (overlay == nullptr)
        return;

    auto* shown = overlay.get();
    overlays.push_back (std::move (overlay));

    addAndMakeVisible (shown);
    shown->setBounds (getLocalBounds());
    shown->toFront (true);

    if (closing.load())
        return;

    activeOverlay = shown;
    ++activeOverlayCount;
    activeOverlay->setBounds (getLocalBounds());
    activeOverlay->toFront (true);
}

void VarkoAudioProcessorEditor::dismissOverlay (juce::Component* overlay)
{
    if (overlay == nullptr)
        return;

    if (! closing.load())
    {
        for (auto count = activeOverlayCount.load(); count > 0;)
            if (activeOverlayCount.compare_exchange_weak (count, count - 1))
                break;

        if (activeOverlay.getComponent() == overlay)
        {
            activeOverlay = nullptr;

            for (auto it = overlays.rbegin(); it != overlays.rend(); ++it)
            {
                if (it->get() != overlay)
                {
                    activeOverlay = it->get();
                    break;
                }
            }
        }

        refreshLayering();
    }

    if (overlay->getParentComponent() == this)
        removeChildComponent (overlay);

    overlays.erase (std::remove_if (overlays.begin(), overlays.end(),
                                    [overlay] (const auto& o) { return o.get() == overlay; }),
                    overlays.end());
}

VarkoAudioProcessorEditor* VarkoAudioProcessorEditor::asEditor (const juce::Component::SafePointer<juce::Component>& component)
{
    return dynamic_cast<VarkoAudioProcessorEditor*> (component.getComponent());
}
