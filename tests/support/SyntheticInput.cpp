#include "support/SyntheticInput.h"

#include "support/X11Focus.h"

namespace testing_support
{
namespace
{
juce::ComponentPeer& peerOf (juce::Component& target)
{
    auto* peer = target.getPeer();
    jassert (peer != nullptr);
    return *peer;
}

juce::Point<float> peerPosition (juce::Component& target, juce::Point<int> positionInTarget)
{
    auto* top = target.getTopLevelComponent();
    return top->getLocalPoint (&target, positionInTarget).toFloat();
}

juce::int64 now()
{
    return juce::Time::currentTimeMillis();
}

void sendMouse (juce::Component& target, juce::Point<float> position, juce::ModifierKeys mods)
{
    peerOf (target).handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, mods,
                                      juce::MouseInputSource::defaultPressure,
                                      juce::MouseInputSource::defaultOrientation, now());
}
} // namespace

void moveMouseTo (juce::Component& target, juce::Point<int> positionInTarget)
{
    sendMouse (target, peerPosition (target, positionInTarget), {});
}

namespace
{
void clickWith (juce::Component& target, juce::Point<int> positionInTarget, int buttonModifier)
{
    const auto position = peerPosition (target, positionInTarget);
    juce::Component::SafePointer<juce::Component> top (target.getTopLevelComponent());
    auto& peer = peerOf (target);

    sendMouse (target, position, {});
    peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, juce::ModifierKeys (buttonModifier),
                           juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, now());

    // The press may have closed the window the target lived in.
    if (top == nullptr || top->getPeer() != &peer)
        return;

    peer.handleMouseEvent (juce::MouseInputSource::InputSourceType::mouse, position, {},
                           juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation, now());
}
} // namespace

void clickAt (juce::Component& target, juce::Point<int> positionInTarget)
{
    clickWith (target, positionInTarget, juce::ModifierKeys::leftButtonModifier);
}

void rightClickAt (juce::Component& target, juce::Point<int> positionInTarget)
{
    clickWith (target, positionInTarget, juce::ModifierKeys::rightButtonModifier);
}

void clickCentreOf (juce::Component& target)
{
    clickAt (target, target.getLocalBounds().getCentre());
}

void scrollWheelAt (juce::Component& target, juce::Point<int> positionInTarget, float deltaY, bool isSmooth)
{
    const auto position = peerPosition (target, positionInTarget);
    sendMouse (target, position, {});

    juce::MouseWheelDetails wheel {};
    wheel.deltaY = deltaY;
    wheel.isSmooth = isSmooth;
    peerOf (target).handleMouseWheel (juce::MouseInputSource::InputSourceType::mouse, position, now(), wheel);
}

void placePointerAt (juce::Component& target, juce::Point<int> positionInTarget)
{
    juce::Desktop::setMousePosition (target.localPointToGlobal (positionInTarget));
    moveMouseTo (target, positionInTarget);
}

void dragBy (juce::Component& target, juce::Point<int> startInTarget, juce::Point<int> offset,
             juce::ModifierKeys extraMods)
{
    const auto pressed = extraMods.withFlags (juce::ModifierKeys::leftButtonModifier);
    const auto steps = juce::jmax (1, std::abs (offset.x), std::abs (offset.y));

    // JUCE takes the keyboard modifiers of mouse events from its record of
    // the keyboard, which the windowing system's events keep up to date.
    const auto keyboardBefore = juce::ModifierKeys::currentModifiers;
    juce::ModifierKeys::currentModifiers = keyboardBefore.withoutMouseButtons().withFlags (extraMods.getRawFlags());

    placePointerAt (target, startInTarget);
    sendMouse (target, peerPosition (target, startInTarget), pressed);

    for (int i = 1; i <= steps; ++i)
    {
        const auto p = startInTarget + juce::Point<int> (offset.x * i / steps, offset.y * i / steps);
        sendMouse (target, peerPosition (target, p), pressed);
    }

    sendMouse (target, peerPosition (target, startInTarget + offset), extraMods.withoutMouseButtons());
    juce::ModifierKeys::currentModifiers = keyboardBefore;
}

void doubleClickAt (juce::Component& target, juce::Point<int> positionInTarget)
{
    placePointerAt (target, positionInTarget);
    clickAt (target, positionInTarget);
    clickAt (target, positionInTarget);
}

bool focusWindow (juce::Component& topLevel, int timeoutMilliseconds)
{
    const auto deadline = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;

    while (juce::Time::getMillisecondCounter() < deadline)
    {
        auto* peer = topLevel.getPeer();

        if (peer == nullptr)
            return false;

        if (peer->isFocused())
            return true;

        peer->grabFocus();

        if (peer->isFocused())
            return true;

        setInputFocusNow ((unsigned long) (juce::pointer_sized_uint) peer->getNativeHandle());
        juce::MessageManager::getInstance()->runDispatchLoopUntil (10);
    }

    return false;
}

bool pressKey (juce::Component& anyComponentInWindow, const juce::KeyPress& key)
{
    return peerOf (anyComponentInWindow).handleKeyPress (key);
}
} // namespace testing_support
