/*
 * Renders a list of editor states to PNG files, one window at a time, driven by a repeating timer.
 * Each state passes through opening, a wait for the window, the state's own action, a settling
 * time and the capture, which then opens the next state. The processor, editor and meter pointers
 * belong to the current state and are dropped together before the next one. Success and failure
 * both end in the same completion step, which stops the timer and reports.
 */
#include "gallery/EditorSnapshots.h"

#include "core/VarkoAudioProcessor.h"
#include "editor/VarkoAudioProcessorEditor.h"
#include "gallery/WidgetGallery.h"
#include "ui/LedMeters.h"

namespace gallery
{
namespace
{
// Longer than every fade of the window (250 ms) and the first layout passes.
constexpr int settleMs = 700;
constexpr int windowTimeoutMs = 5000;
constexpr int meterRestTicks = 80;

// The value is in the parameter's normalised range, 0 to 1. An ID the processor doesn't know is
// ignored without a report.
void setParameter (VarkoAudioProcessor& processor, const char* parameterId, float normalisedValue)
{
    if (auto* parameter = processor.parameters.getParameter (parameterId))
        parameter->setValueNotifyingHost (normalisedValue);
}

// Searches depth first and goes on below a match, so nested matches are found too. The parent
// itself isn't tested.
template <typename Type>
void collectChildren (juce::Component& parent, std::vector<Type*>& found)
{
    for (auto* child : parent.getChildren())
    {
        if (auto* match = dynamic_cast<Type*> (child))
            found.push_back (match);

        collectChildren (*child, found);
    }
}

// Returns the first match in depth-first order, a child before its own descendants, or null when
// no name fits. The parent itself isn't tested.
juce::Component* findChildNamed (juce::Component& parent, const juce::String& name)
{
    for (auto* child : parent.getChildren())
    {
        if (child->getName() == name)
            return child;

        if (auto* deeper = findChildNamed (*child, name))
            return deeper;
    }

    return nullptr;
}

void publishMeterValues (VarkoAudioProcessor& processor)
{
    auto& feed = processor.meterFeed;

    for (size_t channel = 0; channel < 2; ++channel)
    {
        feed.peakLevelDb[channel].store (SnapshotMeterValues::peakDb[channel], std::memory_order_release);
        feed.gainReductionDb[channel].store (SnapshotMeterValues::gainReductionDb[channel], std::memory_order_release);
    }

    // Counted up last, so that a reader going by the count finds both channels already stored.
    feed.meterUpdateCount.fetch_add (1);
}

// The meters' own timers stop first: with no audio running, a feed that never
// changes reads as silence after a few ticks. Fed ticks then bring the LEDs to
// rest on the snapshot values.
std::vector<LedBar*> holdMeters (juce::Component& editor)
{
    // These pointers don't own the meters and hold only while the editor lives; closeWindow clears
    // them before it deletes the editor.
    std::vector<LedBar*> meters;
    collectChildren (editor, meters);

    for (auto* meter : meters)
        meter->stopTimer();

    return meters;
}

void restMeters (VarkoAudioProcessor& processor, const std::vector<LedBar*>& meters)
{
    for (int tick = 0; tick < meterRestTicks; ++tick)
    {
        // Published again on each tick to move the update count on, since the values themselves
        // stay the same.
        publishMeterValues (processor);

        for (auto* meter : meters)
            meter->timerCallback();
    }
}

// Far from the window, so no control shows its hover look.
void movePointerAway (juce::Component& editor)
{
    juce::Desktop::setMousePosition (editor.getScreenBounds().getBottomRight() + juce::Point<int> (40, 40));
}

bool clickInfoPanelHitbox (juce::Component& editor, VarkoAudioProcessor&)
{
    auto* hitbox = dynamic_cast<juce::Button*> (findChildNamed (editor, "infoPanelToggleHitbox"));

    if (hitbox == nullptr)
        return false;

    // The click is posted as a message, so the panel reacts after this returns, during the
    // settling time. True means only that the button was found.
    hitbox->triggerClick();
    return true;
}

// A step after opening that acts on VARKO's own editor; any other editor fails
// it.
EditorSnapshotState::AfterOpening onVarkoEditor (std::function<bool (VarkoAudioProcessorEditor&)> action)
{
    return [action = std::move (action)] (juce::Component& editor, VarkoAudioProcessor&)
    {
        auto* varkoEditor = dynamic_cast<VarkoAudioProcessorEditor*> (&editor);
        return varkoEditor != nullptr && action (*varkoEditor);
    };
}
} // namespace

// The name also starts the message when a state fails. The two menu states succeed only if their
// callout exists after the call.
std::vector<EditorSnapshotState> editorSnapshotStates()
{
    return {
        { "editor-default", {}, {} },
        { "editor-vintage", [] (VarkoAudioProcessor& p) { setParameter (p, "MOD", 1.0f); }, {} },
        { "editor-bypassed", [] (VarkoAudioProcessor& p) { setParameter (p, "Bypass", 1.0f); }, {} },
        { "editor-advanced", [] (VarkoAudioProcessor& p) { p.setAdvPanelOpen (true); }, {} },
        { "editor-voicing", {}, onVarkoEditor ([] (auto& e) { e.toggleVoicingPanel(); return true; }) },
        { "editor-info", {}, clickInfoPanelHitbox },
        { "editor-preset-menu", {},
          onVarkoEditor ([] (auto& e) { e.showPresetMenu(); return e.presetMenuCallout != nullptr; }) },
        { "editor-slot-menu", {},
          onVarkoEditor ([] (auto& e) { e.showSlotMenu (0, e.slotAButton); return e.slotMenuCallout != nullptr; }) },
        { "editor-save-dialog", {}, onVarkoEditor ([] (auto& e) { e.requestSavePresetDialog(); return true; }) },
    };
}

// Only starts the timer. The folder and the first window wait for the first tick, so the
// completion is never called from inside the constructor.
EditorSnapshotSession::EditorSnapshotSession (const juce::File& targetFolder, Completion whenDone)
    : folder (targetFolder), onDone (std::move (whenDone)), states (editorSnapshotStates())
{
    startTimer (stepIntervalMs);
}

// Ending a session early closes the current window without calling the completion.
EditorSnapshotSession::~EditorSnapshotSession()
{
    stopTimer();
    closeWindow();
}

void EditorSnapshotSession::openNextState()
{
    if (index >= states.size())
    {
        complete ({});
        return;
    }

    const auto& state = states[index];
    processor = std::make_unique<VarkoAudioProcessor>();
    processor->loadDefaultPreset();

    if (state.beforeOpening)
        state.beforeOpening (*processor);

    // Stored before the editor is created, so its meters find the snapshot values from the start.
    publishMeterValues (*processor);
    // The caller owns the editor that createEditorIfNeeded returns, so the unique_ptr takes charge
    // of deleting it.
    editor.reset (processor->createEditorIfNeeded());

    if (editor == nullptr)
    {
        fail ("the processor made no editor");
        return;
    }

    editor->setTopLeftPosition (40, 40);
    editor->addToDesktop (juce::ComponentPeer::windowIsTemporary);
    editor->setVisible (true);
    phase = Phase::waitingForWindow;
    phaseStartMs = juce::Time::getMillisecondCounter();
}

void EditorSnapshotSession::timerCallback()
{
    if (! started)
    {
        started = true;

        if (folder.createDirectory())
            openNextState();
        else
            complete ("cannot create " + folder.getFullPathName());

        return;
    }

    if (editor == nullptr)
        return;

    // Unsigned subtraction stays right when the millisecond counter wraps: a start of 4294967290
    // and a reading of 4 give 10.
    const auto elapsedMs = juce::Time::getMillisecondCounter() - phaseStartMs;

    if (phase == Phase::waitingForWindow)
    {
        if (editor->getPeer() != nullptr && editor->isShowing())
            bringIntoState();
        else if (elapsedMs > (juce::uint32) windowTimeoutMs)
            fail ("the window did not open");
    }
    else if (elapsedMs >= (juce::uint32) settleMs)
    {
        captureState();
    }
}

void EditorSnapshotSession::bringIntoState()
{
    movePointerAway (*editor);
    // The meters are held before the state's action runs, so their own timers are already stopped
    // while the window settles.
    meters = holdMeters (*editor);

    const auto& state = states[index];

    if (state.afterOpening && ! state.afterOpening (*editor, *processor))
    {
        fail ("the window lacks what this state needs");
        return;
    }

    phase = Phase::settling;
    // The clock restarts after the action, so fades it began get the whole settling time, not what
    // the wait for the window left over.
    phaseStartMs = juce::Time::getMillisecondCounter();
}

void EditorSnapshotSession::captureState()
{
    // Ticks and snapshot share one timer callback, so no other message can change the meters
    // between them.
    restMeters (*processor, meters);
    const auto image = editor->createComponentSnapshot (editor->getLocalBounds(), true, 1.0f);
    const auto target = folder.getChildFile (states[index].name + ".png");
    // The image is separate from the editor, so the window can go before the file is written. If
    // writing fails, fail closes again, which does nothing on empty members.
    closeWindow();

    juce::String error;

    if (! writePng (image, target, error))
    {
        fail (error);
        return;
    }

    written.add (target.getFullPathName());
    // Moves on only after the file is written, so on a failure the index still names the state
    // that failed.
    ++index;
    openNextState();
}

void EditorSnapshotSession::closeWindow()
{
    // The order follows who points to whom: the meters lie inside the editor, and the editor's
    // destructor still calls its processor, so the processor goes last.
    meters.clear();
    editor.reset();
    processor.reset();
}

void EditorSnapshotSession::fail (const juce::String& message)
{
    // Gives messages such as "editor-info: the window did not open". The check keeps an index past
    // the last state from being read.
    const auto name = index < states.size() ? states[index].name : juce::String();
    closeWindow();
    complete (name + ": " + message);
}

void EditorSnapshotSession::complete (const juce::String& error)
{
    stopTimer();

    if (onDone != nullptr)
        std::exchange (onDone, nullptr) (error);
}
} // namespace gallery
