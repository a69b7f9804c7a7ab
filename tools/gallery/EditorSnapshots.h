#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <vector>

class VarkoAudioProcessor;

namespace gallery
{
// One state of the plug-in window as the docs show it. Each state gets a fresh
// processor (default preset loaded) and its own editor window, so states never
// leak into one another. The capture is the editor with all its children
// (menus and dialogs shown inside the editor included, separate desktop
// windows not), after every fade has settled and with the meters resting on
// known values.
struct EditorSnapshotState
{
    juce::String name; // the PNG's file name without ".png"

    // Before the window opens: parameters and flags the editor reads as it
    // opens (so it shows them at once, without a fade). May be empty.
    std::function<void (VarkoAudioProcessor&)> beforeOpening;

    // With the window on screen: what a user does to reach the state (clicks,
    // keys, opened menus); false when the window lacks what it needs. May be
    // empty.
    std::function<bool (juce::Component& editor, VarkoAudioProcessor&)> afterOpening;
};

// What the meters show in every snapshot (dB; channel 0 and 1).
struct SnapshotMeterValues
{
    static constexpr float peakDb[2] { -7.0f, -10.0f };
    static constexpr float gainReductionDb[2] { -5.0f, -5.0f };
};

// The states rendered by `varko-gallery --editor-snapshot DIR`, in order.
// New states go here.
std::vector<EditorSnapshotState> editorSnapshotStates();

// Opens the editor in a window, brings it into the state and captures it.
// Needs the JUCE message thread; returns a null image with a message on failure.
juce::Image renderEditorSnapshot (const EditorSnapshotState& state, juce::String& error);

// Renders every state into DIR/NAME.png. Returns false with a message on the
// first failure.
bool writeEditorSnapshots (const juce::File& folder, juce::String& error);
} // namespace gallery
