/*
 * Runs the fades of a modal overlay and moves the scrim between stacked overlays. open() and
 * close() record the starting levels and restart the clock; the timer then derives content alpha
 * and scrim level from elapsed time until the fade is complete. Siblings are found through the
 * shared parent, so a host must be added to it before open() is called.
 */
#include "ui/ModalTransitionHost.h"

#include "ui/AnimationClock.h"
#include "ui/Smoothstep.h"

namespace Orvane::ui
{
ModalTransitionHost::ModalTransitionHost (std::unique_ptr<juce::Component> contentToOwn)
    : content (std::move (contentToOwn))
{
    setOpaque (false);
    setMouseClickGrabsKeyboardFocus (false);
    setInterceptsMouseClicks (true, false);
    setWantsKeyboardFocus (true);

    if (content != nullptr)
    {
        addAndMakeVisible (*content);
        content->setAlpha (0.0f);
    }
}

ModalTransitionHost::~ModalTransitionHost()
{
    stopTimer();
    // The look-and-feel may belong to the content, which goes next.
    setLookAndFeel (nullptr);
    // A host destroyed before its fade-out ends drops the completion without running it.
    onClosed = nullptr;
    content.reset();
}

void ModalTransitionHost::open()
{
    takeScrimFromSiblings();
    scrimLevel = scrimStart;
    startFade();
}

void ModalTransitionHost::close (std::function<void()> completion)
{
    if (isClosing)
        return;

    isClosing = true;
    onClosed = std::move (completion);

    // Closing during the fade-in starts from the alpha reached so far, so the content does not
    // jump to full first.
    closeStartAlpha = content != nullptr ? content->getAlpha() : 0.0f;
    scrimStart = scrimLevel;

    handScrimToSibling();

    if (content != nullptr)
        content->setEnabled (false);

    startFade();
}

void ModalTransitionHost::takeScrimFromSiblings()
{
    auto* parent = getParentComponent();

    if (parent == nullptr)
        return;

    for (auto* child : parent->getChildren())
    {
        auto* sibling = dynamic_cast<ModalTransitionHost*> (child);

        if (sibling == nullptr || sibling == this || ! sibling->holdsScrim)
            continue;

        // Continuing from the sibling's level keeps the background steady: if it was at 1, it
        // stays at 1 throughout this fade-in.
        scrimStart = sibling->scrimLevel;
        sibling->holdsScrim = false;
        sibling->repaint();
    }
}

void ModalTransitionHost::handScrimToSibling()
{
    auto* parent = getParentComponent();

    if (! holdsScrim || parent == nullptr)
        return;

    // Searches from the front child backwards, so the frontmost host that is not closing takes
    // over. If there is none, this host keeps the scrim and fades it out itself.
    for (int i = parent->getNumChildComponents(); --i >= 0;)
    {
        auto* sibling = dynamic_cast<ModalTransitionHost*> (parent->getChildComponent (i));

        if (sibling == nullptr || sibling == this || sibling->isClosing)
            continue;

        sibling->holdsScrim = true;
        sibling->scrimLevel = scrimLevel;
        sibling->scrimStart = scrimLevel;
        holdsScrim = false;
        sibling->repaint();
        return;
    }
}

void ModalTransitionHost::startFade()
{
    fadeStartMs = AnimationClock::nowMs();
    startTimer (frameIntervalMs);
}

void ModalTransitionHost::timerCallback()
{
    const auto t = AnimationClock::progressSince (fadeStartMs, fadeDurationMs);
    const auto f = smoothstep (t);

    if (content != nullptr)
        content->setAlpha (isClosing ? (1.0f - f) * closeStartAlpha : f);

    // Opening rises from scrimStart to 1, and closing falls from scrimStart to 0.
    scrimLevel = isClosing ? (1.0f - f) * scrimStart : scrimStart + (1.0f - scrimStart) * f;
    repaint();

    if (t < 1.0f)
        return;

    stopTimer();

    if (isClosing && onClosed != nullptr)
    {
        // Moved to a local first, because the completion may delete this host and with it the
        // member. Nothing may touch the host after the call.
        auto completion = std::move (onClosed);
        onClosed = nullptr;
        completion();
    }
}

void ModalTransitionHost::paint (juce::Graphics& g)
{
    if (holdsScrim)
        g.fillAll (juce::Colours::black.withAlpha (scrimLevel * fullScrimOpacity));
}
} // namespace Orvane::ui
