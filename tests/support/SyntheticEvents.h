#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Mouse and key events made up by a test and handed straight to a component's
// handlers, as JUCE's peer would after a real click or key press.
namespace testing_support
{
inline juce::MouseEvent makeMouseEvent (juce::Component& target, juce::Point<float> position,
                                        juce::ModifierKeys mods, int clicks = 1)
{
    const auto now = juce::Time::getCurrentTime();
    return juce::MouseEvent (juce::Desktop::getInstance().getMainMouseSource(), position, mods,
                             juce::MouseInputSource::defaultPressure, juce::MouseInputSource::defaultOrientation,
                             juce::MouseInputSource::defaultRotation, juce::MouseInputSource::defaultTiltX,
                             juce::MouseInputSource::defaultTiltY, &target, &target, now, position, now, clicks,
                             false);
}

inline juce::MouseEvent makeMouseEvent (juce::Component& target, juce::ModifierKeys mods, int clicks = 1)
{
    return makeMouseEvent (target, target.getLocalBounds().getCentre().toFloat(), mods, clicks);
}

inline const juce::ModifierKeys leftButton { juce::ModifierKeys::leftButtonModifier };
inline const juce::ModifierKeys rightButton { juce::ModifierKeys::rightButtonModifier };
inline const juce::ModifierKeys noButtons {};

// A press and release of the left button on the component, as a click.
inline void click (juce::Component& target, juce::ModifierKeys extra = {})
{
    target.mouseDown (makeMouseEvent (target, extra.withFlags (juce::ModifierKeys::leftButtonModifier)));
    target.mouseUp (makeMouseEvent (target, extra));
}
} // namespace testing_support
