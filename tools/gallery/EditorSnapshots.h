#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class LedBar;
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
    using AfterOpening = std::function<bool (juce::Component& editor, VarkoAudioProcessor&)>;

    juce::String name; // the PNG's file name without ".png"

    // Before the window opens: parameters and flags the editor reads as it
    // opens (so it shows them at once, without a fade). May be empty.
    std::function<void (VarkoAudioProcessor&)> beforeOpening;

    // With the window on screen: what a user does to reach the state (clicks,
    // keys, opened menus); false when the window lacks what it needs. May be
    // empty.
    AfterOpening afterOpening;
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

// Renders every state into FOLDER/NAME.png, one state after another, each in
// a window of its own, and then calls the completion with an empty message
// (or with what failed, at the first failure). Everything runs on timer
// ticks of the message thread, with no nested message loops: JUCE's Linux
// event loop is not re-entrant, and a loop run inside a message callback can
// leave later messages (the application's quit among them) undelivered.
class EditorSnapshotSession : private juce::Timer
{
public:
    using Completion = std::function<void (const juce::String& error)>;

    EditorSnapshotSession (const juce::File& folder, Completion whenDone);
    ~EditorSnapshotSession() override;

    // The PNG files written so far, in state order.
    const juce::StringArray& getWrittenFiles() const noexcept { return written; }

private:
    enum class Phase
    {
        waitingForWindow,
        settling
    };

    void timerCallback() override;
    void openNextState();
    void bringIntoState();
    void captureState();
    void closeWindow();
    void fail (const juce::String& message);
    void complete (const juce::String& error);

    static constexpr int stepIntervalMs = 10;

    juce::File folder;
    Completion onDone;
    std::vector<EditorSnapshotState> states;
    size_t index = 0;
    bool started = false;
    Phase phase = Phase::waitingForWindow;
    juce::uint32 phaseStartMs = 0;

    std::unique_ptr<VarkoAudioProcessor> processor;
    std::unique_ptr<juce::AudioProcessorEditor> editor;
    std::vector<LedBar*> meters;
    juce::StringArray written;

    JUCE_DECLARE_NON_COPYABLE (EditorSnapshotSession)
};
} // namespace gallery
