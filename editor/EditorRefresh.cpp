#include "editor/VarkoAudioProcessorEditor.h"

//==============================================================================
// Parameter notifications: any thread, the audio thread included. Only atomic
// stores happen here; handleAsyncUpdate does the work on the message thread.

void VarkoAudioProcessorEditor::addParameterListeners()
{
    // The list is complete before the first listener goes in: notifications
    // read it from other threads from then on.
    listenedParameters.clear();

    for (const auto& id : listenedParameterIds)
        listenedParameters.push_back (processor.parameters.getParameter (id));

    for (auto* parameter : listenedParameters)
        if (parameter != nullptr)
            parameter->addListener (this);
}

void VarkoAudioProcessorEditor::removeParameterListeners()
{
    for (auto* parameter : listenedParameters)
        if (parameter != nullptr)
            parameter->removeListener (this);
}

void VarkoAudioProcessorEditor::parameterValueChanged (int parameterIndex, float newNormalisedValue)
{
    for (size_t i = 0; i < listenedParameters.size(); ++i)
    {
        auto* parameter = listenedParameters[i];

        if (parameter != nullptr && parameter->getParameterIndex() == parameterIndex)
        {
            parameterChanged (listenedParameterIds[i], parameter->convertFrom0to1 (newNormalisedValue));
            return;
        }
    }
}

void VarkoAudioProcessorEditor::parameterChanged (const juce::String& parameterID, float newValue)
{
    if (closing.load() || presetLoadInProgress.load())
        return;

    if (parameterID == "Bypass")
    {
        bypassOn.store (newValue > 0.5f, std::memory_order_release);
        raiseRefresh (bypassDirty);
        return;
    }

    if (parameterID == "MOD")
    {
        modOn.store (newValue > 0.5f, std::memory_order_release);
        raiseRefresh (modDirty);
    }
    else if (parameterID == "SafeLimiterMode")
    {
        raiseRefresh (limiterModeDirty);
    }
    else if (parameterID == "DualMono")
    {
        raiseRefresh (channelModeDirty);
    }

    if (programmaticChangeDepth.load() <= 0)
        raiseRefresh (presetEditDirty);
}

//==============================================================================
void VarkoAudioProcessorEditor::handleAsyncUpdate()
{
    if (closing.load())
        return;

    if (bypassDirty.exchange (false))
    {
        refreshLayering();

        if (bypassOn.load (std::memory_order_acquire))
            bypassOverlay.fadeIn (bypassVeilAlpha);
        else
            bypassOverlay.fadeOut();

        // Starting a fade brings the veil to the front; put it back under the
        // panels, menus and dialogs.
        refreshLayering();
    }

    if (modDirty.exchange (false))
        refreshModLayerAndText();

    if (limiterModeDirty.exchange (false))
        refreshLimiterButton();

    if (channelModeDirty.exchange (false))
        refreshChannelModeButton();

    if (presetEditDirty.exchange (false))
        raisePresetLabelRefresh();

    if (presetLabelDirty.exchange (false))
        updatePresetNameDisplay();
}

void VarkoAudioProcessorEditor::refreshModLayerAndText()
{
    const auto on = modOn.load (std::memory_order_acquire);
    modButton.setTextInstantly (on ? "VINTAGE" : "CLASSIC");
    modButton.repaint();

    modLayer.toBack();
    modLayer.setVisible (true);
    modLayer.fadeTo (on);
}

void VarkoAudioProcessorEditor::refreshLimiterButton()
{
    auto* raw = processor.parameters.getRawParameterValue ("SafeLimiterMode");
    const auto index = raw != nullptr ? (int) raw->load() : 0;

    limiterButton.getProperties().set ("modeIndex", index);
    limiterButton.setTextInstantly (index == 0 ? "OFF" : index == 1 ? "SAFE" : "AGGRO");
    limiterButton.repaint();
}

void VarkoAudioProcessorEditor::timerCallback()
{
    if (closing.load())
        return;

    const auto ins = processor.getTotalNumInputChannels();
    const auto outs = processor.getTotalNumOutputChannels();

    if (ins != lastInputChannels || outs != lastOutputChannels)
    {
        lastInputChannels = ins;
        lastOutputChannels = outs;
        refreshChannelModeButton();
    }

    if (presetLoadInProgress.load())
        return;

    const auto counter = (int) processor.getStateChangeCounter();

    if (counter == lastStateChangeCount)
        return;

    lastStateChangeCount = counter;
    slotPresetKeyCopies[0] = processor.getSlotPresetPath (0);
    slotPresetKeyCopies[1] = processor.getSlotPresetPath (1);
    refreshPresetList();
    raisePresetLabelRefresh();
    followRestoredState();

    if (presetMenuCallout != nullptr)
        closePresetMenu();

    refreshLayering();
}

// Any thread: the flag is consumed by the poller's next tick.
void VarkoAudioProcessorEditor::raiseRefresh (std::atomic<bool>& flag) noexcept
{
    flag.store (true, std::memory_order_release);
    poller.raise();
}

void VarkoAudioProcessorEditor::raisePresetLabelRefresh() { raiseRefresh (presetLabelDirty); }

// A host that restores a state while the window is open changes the active
// slot and the advanced panel's flag behind the editor's back; the A/B
// buttons, the panel and the shortcuts button follow. Changes the editor made
// itself already agree, so this does nothing for them.
void VarkoAudioProcessorEditor::followRestoredState()
{
    const auto slotAActive = processor.isStateA.load();

    if (slotAButton.isSelected() != slotAActive || slotBButton.isSelected() == slotAActive)
    {
        slotAButton.setSelected (slotAActive);
        slotBButton.setSelected (! slotAActive);
        ensureSlotSnapshot (slotAActive ? 0 : 1);
    }

    const auto open = processor.getAdvPanelOpen();

    if (advancedButton.getToggleState() != open)
    {
        advancedButton.setToggleState (open, juce::dontSendNotification);
        showAdvancedPanel (open, true);
    }

    syncShortcutsButton();
}

void VarkoAudioProcessorEditor::refreshChannelModeButton()
{
    if (processor.getTotalNumInputChannels() == 2 && processor.getTotalNumOutputChannels() == 2)
    {
        channelModeButton.setEnabled (true);

        if (auto* raw = processor.parameters.getRawParameterValue ("DualMono"))
            channelModeButton.setTextInstantly (raw->load() > 0.5f ? "DUAL MONO" : "STEREO");
    }
    else
    {
        channelModeButton.setEnabled (false);
        channelModeButton.setTextInstantly ("MONO");
        channelModeButton.animateHover (0.0f);
    }

    channelModeButton.repaint();
}

//==============================================================================
void VarkoAudioProcessorEditor::refreshLayering()
{
    bypassOverlay.setBounds (0, headerHeight, getWidth(), juce::jmax (0, getHeight() - headerHeight));
    modLayer.toBack();
    bypassOverlay.toFront (false);

    for (auto* panel : { &advancedPanel, &voicingPanel, &infoPanel })
        if (panel->isVisible())
            panel->toFront (false);

    for (auto* header : { &prevPresetButton, &nextPresetButton, &presetNameButton, &slotAButton, &slotBButton,
                          &advancedButton, &bypassButton })
        header->toFront (false);

    infoPanelHitbox.toFront (false);

    for (auto* flash : { &presetFlashOverlay, &clickFlashOverlay, &slotFlashOverlay })
        flash->toFront (false);

    for (auto* callout : { &presetMenuCallout, &slotMenuCallout })
        if (auto* box = calloutOf (*callout))
            box->toFront (false);

    bringActiveOverlayToFront();
}

// The dialog on top keeps the keyboard focus where it is inside it: a refresh
// while a name is typed must not move the focus off the text field, or the
// next letters would become shortcuts.
void VarkoAudioProcessorEditor::bringActiveOverlayToFront()
{
    if (isDialogUp() && activeOverlay != nullptr)
        activeOverlay->toFront (! activeOverlay->hasKeyboardFocus (true));
}

juce::CallOutBox* VarkoAudioProcessorEditor::calloutOf (const juce::Component::SafePointer<juce::Component>& reference)
{
    return dynamic_cast<juce::CallOutBox*> (reference.getComponent());
}

bool VarkoAudioProcessorEditor::isTextEntryActive() const
{
    for (auto* c = juce::Component::getCurrentlyFocusedComponent(); c != nullptr; c = c->getParentComponent())
        if (dynamic_cast<juce::TextEditor*> (c) != nullptr)
            return true;

    return ratioLabel.isBeingEdited();
}

//==============================================================================
bool VarkoAudioProcessorEditor::isOnMessageThreadElsePost (void (VarkoAudioProcessorEditor::*operation)())
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();

    if (mm == nullptr)
        return false;

    if (mm->isThisTheMessageThread())
        return true;

    if (! closing.load())
    {
        juce::Component::SafePointer<VarkoAudioProcessorEditor> weak (this);
        juce::MessageManager::callAsync ([weak, operation]
                                         {
                                             if (weak != nullptr)
                                                 (weak.getComponent()->*operation)();
                                         });
    }

    return false;
}

void VarkoAudioProcessorEditor::closePresetMenu()
{
    if (! isOnMessageThreadElsePost (&VarkoAudioProcessorEditor::closePresetMenu))
        return;

    if (auto* box = calloutOf (presetMenuCallout))
    {
        juce::Desktop::getInstance().getAnimator().cancelAnimation (box, true);
        box->removeComponentListener (this);

        box->setLookAndFeel (nullptr);

        box->dismiss();
    }

    presetMenuCallout = nullptr;

    for (auto* b : presetBarButtons())
        b->getProperties().set ("menuHoverLock", false);

    if (closing.load())
    {
        for (auto* b : presetBarButtons())
            b->repaint();
    }
    else
    {
        refreshNavHoverStates();
    }
}

void VarkoAudioProcessorEditor::releaseMenuHoverLock()
{
    // A box being deleted no longer counts as a menu that is showing.
    if (auto* box = calloutOf (presetMenuCallout); box != nullptr && box->isShowing())
        return;

    for (auto* b : presetBarButtons())
        b->getProperties().set ("menuHoverLock", false);

    refreshNavHoverStates();
}

void VarkoAudioProcessorEditor::refreshNavHoverStates()
{
    const auto mouse = juce::Desktop::getInstance().getMousePosition();

    for (auto* b : presetBarButtons())
        if (! b->getScreenBounds().contains (mouse))
            b->animateHover (0.0f);
}

void VarkoAudioProcessorEditor::componentVisibilityChanged (juce::Component& component)
{
    if (closing.load() || dynamic_cast<juce::CallOutBox*> (&component) == nullptr)
        return;

    juce::Component::SafePointer<VarkoAudioProcessorEditor> weak (this);
    juce::Timer::callAfterDelay (1, [weak]
                                 {
                                     if (weak != nullptr && ! weak->closing.load())
                                         weak->releaseMenuHoverLock();
                                 });
}

void VarkoAudioProcessorEditor::componentBeingDeleted (juce::Component& component)
{
    if (closing.load())
        return;

    // By identity: the box is no longer a CallOutBox while it is deleted.
    for (auto* callout : { &presetMenuCallout, &slotMenuCallout })
        if (callout->getComponent() == &component)
            *callout = nullptr;

    releaseMenuHoverLock();
}
