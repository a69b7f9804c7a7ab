#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// Mouse and key input delivered through a component's window peer, the way
// the windowing system delivers it: hit-testing, mouse listeners, focus and
// key listeners all take part. The component must be on the desktop.
namespace testing_support
{
void moveMouseTo (juce::Component& target, juce::Point<int> positionInTarget);
void clickAt (juce::Component& target, juce::Point<int> positionInTarget);
void rightClickAt (juce::Component& target, juce::Point<int> positionInTarget);
void clickCentreOf (juce::Component& target);
void scrollWheelAt (juce::Component& target, juce::Point<int> positionInTarget, float deltaY, bool isSmooth);

// Moves the system pointer there as well as sending the move, so JUCE's own
// check of the real pointer position (which can send enter and exit events)
// agrees with the synthetic events.
void placePointerAt (juce::Component& target, juce::Point<int> positionInTarget);

// Press at the start, moves in whole-pixel steps to start + offset, release.
void dragBy (juce::Component& target, juce::Point<int> startInTarget, juce::Point<int> offset,
             juce::ModifierKeys extraMods = {});

// Two clicks at one place in quick succession: JUCE sees a double click.
void doubleClickAt (juce::Component& target, juce::Point<int> positionInTarget);

// Gives the component's window the system's keyboard focus, which JUCE needs
// before any component in it can take the focus. The window must be mapped
// first, which happens asynchronously. True when the window has the focus.
bool focusWindow (juce::Component& topLevel, int timeoutMilliseconds = 10000);

// Sends the key to the peer, which routes it to the focused component and up
// through its parents and key listeners. True when something consumed it.
bool pressKey (juce::Component& anyComponentInWindow, const juce::KeyPress& key);
} // namespace testing_support
