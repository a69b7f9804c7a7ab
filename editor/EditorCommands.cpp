#include "editor/VarkoAudioProcessorEditor.h"

#include "editor/PresetBarModel.h"
#include "ui/EditorCommandIds.h"

// Commands, shortcuts and button actions, all on the message thread. Every
// entry point does nothing once the editor is closing.

namespace
{
constexpr float clickFlashStrength = 0.4f;
constexpr int clickFlashInMs = 60;
constexpr int clickFlashOutMs = 260;
// Long enough for the fade-out proxy of the advanced panel to be gone.
constexpr int layeringAfterPanelCloseMs = 320;
} // namespace

VarkoAudioProcessorEditor::ScopedProgrammaticChange::ScopedProgrammaticChange (VarkoAudioProcessorEditor& e)
    : editor (e)
{
    editor.programmaticChangeDepth.fetch_add (1);
}

VarkoAudioProcessorEditor::ScopedProgrammaticChange::~ScopedProgrammaticChange()
{
    editor.programmaticChangeDepth.fetch_sub (1);
}

//==============================================================================
void VarkoAudioProcessorEditor::handleCommandMessage (int commandId)
{
    if (closing.load())
        return;

    switch (commandId)
    {
        case EditorCommandIds::toggleAdvancedPanel: toggleAdvancedPanelByCommand(); break;
        case EditorCommandIds::switchSlot: selectSlot (processor.getActiveSlot() == 0 ? 1 : 0); break;
        case EditorCommandIds::toggleBypass: toggleParameter ("Bypass"); break;
        case EditorCommandIds::copySlotToOther: copyActiveSlotToOther(); break;
        case EditorCommandIds::toggleVintage: toggleParameter ("MOD"); break;
        // The menu's own rules hold here too: a menu the bar just closed is
        // not reopened at once.
        case EditorCommandIds::showPresetMenu: showPresetMenu(); break;
        case EditorCommandIds::nextPreset: buttonClicked (&nextPresetButton); break;
        case EditorCommandIds::previousPreset: buttonClicked (&prevPresetButton); break;
        default: break;
    }
}

void VarkoAudioProcessorEditor::buttonClicked (juce::Button* button)
{
    if (closing.load() || button == nullptr)
        return;

    // Buttons whose attachment follows a slot switch or a preset load report
    // a click too; only the button the user clicked flashes.
    const auto followsTheEditor = programmaticChangeDepth.load() > 0 || presetLoadInProgress.load();

    if (dynamic_cast<BarButton*> (button) != nullptr && button != &presetNameButton && ! followsTheEditor)
        flashButton (*button, clickFlashStrength);

    if (button == &advancedButton)
        showAdvancedPanel (advancedButton.getToggleState(), true);
    else if (button == &limiterButton)
        cycleLimiterMode();
    else if (button == &slotAButton)
        selectSlot (0);
    else if (button == &slotBButton)
        selectSlot (1);
    else if (button == &prevPresetButton)
        stepPreset (-1);
    else if (button == &nextPresetButton)
        stepPreset (+1);
    else if (button == &presetNameButton)
        togglePresetMenu();
    else if (button == &manualButton)
        openWebPage (WebPages::manualsPage());
    else if (button == &websiteButton)
        openWebPage (WebPages::homePage());
    else if (button == &shortcutsButton)
    {
        processor.setShortcutsEnabled (! processor.getShortcutsEnabled());
        syncShortcutsButton();
    }
}

bool VarkoAudioProcessorEditor::keyPressed (const juce::KeyPress& key)
{
    if (isTextEntryActive())
        return false;

    if (key.getKeyCode() != 'g' && key.getKeyCode() != 'G')
        return false;

    toggleVoicingPanel();
    return true;
}

void VarkoAudioProcessorEditor::syncShortcutsButton()
{
    shortcutsButton.setToggleState (processor.getShortcutsEnabled(), juce::dontSendNotification);
    shortcutsButton.repaint();
}

//==============================================================================
void VarkoAudioProcessorEditor::flashButton (juce::Button& button, float strength)
{
    auto* bar = dynamic_cast<BarButton*> (&button);
    const auto radii = bar != nullptr ? bar->getCornerRadii() : std::array<float, 4> { 12.0f, 12.0f, 12.0f, 12.0f };
    flashOverlayOver (clickFlashOverlay, button, radii, strength, 1);
}

// The click flash and the slot flash: a white overlay over the target with
// its corners, flashed in its parent.
void VarkoAudioProcessorEditor::flashOverlayOver (EphemeralOverlay& overlay, juce::Component& target,
                                                  const std::array<float, 4>& cornerRadii, float alpha, int pulses)
{
    overlay.setTintColour (juce::Colour (0xFFFFFFFF));
    overlay.setCornerRadii (cornerRadii[0], cornerRadii[1], cornerRadii[2], cornerRadii[3]);
    overlay.repaint();
    placeOverlayOver (overlay, target);
    overlay.flash (clickFlashInMs, clickFlashOutMs, juce::jlimit (0.0f, 1.0f, alpha), pulses);
}

void VarkoAudioProcessorEditor::placeOverlayOver (EphemeralOverlay& overlay, juce::Component& target)
{
    auto* parent = target.getParentComponent();

    if (parent == nullptr)
        parent = this;

    if (overlay.getParentComponent() != parent)
    {
        if (auto* oldParent = overlay.getParentComponent())
            oldParent->removeChildComponent (&overlay);

        overlay.setVisible (true);
        parent->addChildComponent (overlay);
    }

    overlay.setBounds (target.getBounds());
    overlay.toFront (false);
}

//==============================================================================
void VarkoAudioProcessorEditor::toggleParameter (const juce::String& parameterId)
{
    auto* parameter = processor.parameters.getParameter (parameterId);

    if (parameter == nullptr)
        return;

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (parameter->getValue() < 0.5f ? 1.0f : 0.0f);
    parameter->endChangeGesture();
}

void VarkoAudioProcessorEditor::cycleLimiterMode()
{
    auto* parameter = processor.parameters.getParameter ("SafeLimiterMode");

    if (parameter == nullptr)
        return;

    float normalised = 0.0f;

    if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (parameter))
    {
        const auto n = choice->choices.size();
        const auto next = n > 0 ? (choice->getIndex() + 1) % n : 0;
        normalised = n > 1 ? (float) next / (float) (n - 1) : 0.0f;
    }
    else
    {
        const auto next = ((int) parameter->convertFrom0to1 (parameter->getValue()) + 1) % 3;
        normalised = (float) next * 0.5f;
    }

    parameter->beginChangeGesture();
    parameter->setValueNotifyingHost (normalised);
    parameter->endChangeGesture();
    refreshLimiterButton();
}

void VarkoAudioProcessorEditor::selectSlot (int slot)
{
    const ScopedProgrammaticChange programmatic (*this);

    // Switching to the slot that is already active changes nothing in the
    // processor, but the buttons and the name are refreshed all the same.
    if (slot == 0)
        processor.switchToSlotA();
    else
        processor.switchToSlotB();

    slotAButton.setSelected (slot == 0);
    slotBButton.setSelected (slot != 0);
    slotAButton.animateHover (0.0f);
    slotBButton.animateHover (0.0f);
    ensureSlotSnapshot (slot);
    raisePresetLabelRefresh();
}

void VarkoAudioProcessorEditor::copyActiveSlotToOther()
{
    const ScopedProgrammaticChange programmatic (*this);
    const auto active = processor.getActiveSlot();
    const auto other = 1 - active;

    if (processor.copySlot (active, other))
    {
        syncSlot (other);
        flashSlotButton (other);
    }
}

void VarkoAudioProcessorEditor::stepPreset (int step)
{
    if (! presetListValid)
        refreshPresetList();

    const auto index = PresetBarModel::steppedEntryIndex (presetEntries,
                                                          slotPresetKeyCopies[(size_t) processor.getActiveSlot()], step);

    if (index >= 0)
        loadPreset (presetEntries[(size_t) index].key);
}

//==============================================================================
void VarkoAudioProcessorEditor::toggleAdvancedPanelByCommand()
{
    const auto open = ! advancedButton.getToggleState();
    processor.setAdvPanelOpen (open);

    // Runs buttonClicked for the button at once: its flash and its action.
    advancedButton.setToggleState (open, juce::sendNotificationSync);

    // The same end state once more, whatever the click did; no second
    // delayed re-layering.
    showAdvancedPanel (open, false);
}

void VarkoAudioProcessorEditor::showAdvancedPanel (bool open, bool restoreLayeringAfterClose)
{
    advancedButton.crossfadeToText (open ? "-" : "+");
    processor.setAdvPanelOpen (open);
    auto& animator = juce::Desktop::getInstance().getAnimator();

    if (open)
    {
        advancedPanel.toFront (false);
        advancedPanel.setVisible (true);
        animator.fadeIn (&advancedPanel, panelFadeMs);
        refreshLayering();
        return;
    }

    if (advancedPanel.isShowing())
        animator.animateComponent (&advancedPanel, advancedPanel.getBounds(), 0.0f, panelFadeMs, true, 1.0, 1.0);

    advancedPanel.setVisible (false);

    if (! restoreLayeringAfterClose)
        return;

    juce::Component::SafePointer<VarkoAudioProcessorEditor> weak (this);
    juce::Timer::callAfterDelay (layeringAfterPanelCloseMs, [weak] {
        if (weak != nullptr && ! weak->closing.load())
            weak->refreshLayering();
    });
}
