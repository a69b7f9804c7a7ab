#include "editor/VarkoAudioProcessorEditor.h"

#include "ui/FontMakers.h"

#include <BinaryData.h>

namespace
{
constexpr juce::uint32 captionColour = 0xFFFFFFFF;
constexpr juce::uint32 versionColour = 0xFFBE1E2C;
constexpr juce::uint32 transparent = 0x00000000;

float rawParameterValue (juce::AudioProcessorValueTreeState& state, const juce::String& id, float fallback)
{
    if (auto* raw = state.getRawParameterValue (id))
        return raw->load();

    return fallback;
}
} // namespace

VarkoAudioProcessorEditor::VarkoAudioProcessorEditor (VarkoAudioProcessor& p)
    : orvAaxAutomation::Editor (p),
      processor (p),
      presetManager (p.presetManager.get()),
      poller ([this] { handleAsyncUpdate(); }),
      prevPresetButton ("<", makeMontserratMediumFont (18.0f)),
      presetNameButton ("Default", makeMontserratMediumFont (17.0f)),
      nextPresetButton (">", makeMontserratMediumFont (18.0f)),
      slotAButton ("A", makeMontserratMediumFont (18.0f)),
      slotBButton ("B", makeMontserratMediumFont (18.0f)),
      advancedButton ("+", makeMontserratMediumFont (23.0f)),
      bypassButton ("BYP", makeMontserratMediumFont (18.0f)),
      modButton ("MODERN", makeMontserratMediumFont (15.0f)),
      channelModeButton ("DUAL MONO", makeMontserratMediumFont (15.0f)),
      limiterButton ("SAFE", makeMontserratMediumFont (15.0f)),
      trafoInButton ("TRAFO IN", makeMontserratMediumFont (15.0f)),
      trafoOutButton ("TRAFO OUT", makeMontserratMediumFont (15.0f)),
      manualButton ("MANUAL", makeMontserratMediumFont (15.0f)),
      websiteButton ("WEBSITE", makeMontserratMediumFont (15.0f)),
      shortcutsButton ("SHORTCUTS", makeMontserratMediumFont (15.0f)),
      relAltButton ("REL ALT", makeMontserratMediumFont (15.0f)),
      wobbleButton ("v3", makeMontserratMediumFont (15.0f)),
      grMeter (p),
      peakMeter (p)
{
    auto& state = processor.parameters;

    tagAutomatableControl (limiterButton, state, "SafeLimiterMode");
    tagAutomatableControl (scHpfStrip, state, "HPF_SC");
    tagAutomatableControl (scLpfStrip, state, "LPF_SC");

    setLookAndFeel (&knobLookAndFeel);
    addMouseListener (&autoCloseListener, true);

    presetListValid = false;
    slotPresetKeyCopies[0] = processor.getSlotPresetPath (0);
    slotPresetKeyCopies[1] = processor.getSlotPresetPath (1);

    if (presetManager != nullptr)
        refreshPresetList();

    for (const auto& id : processor.slotParameterIds)
        listenedParameterIds.push_back (id);
    listenedParameterIds.push_back ("Bypass");

    reloadSlotSnapshots();
    updatePresetNameDisplay();

    mainBackgroundImage = juce::ImageCache::getFromMemory (BinaryData::VARKO_BG_png, BinaryData::VARKO_BG_pngSize);
    modBackgroundImage = juce::ImageCache::getFromMemory (BinaryData::Varko_BG_MOD_png, BinaryData::Varko_BG_MOD_pngSize);

    modLayer.setImage (modBackgroundImage);
    addChildComponent (modLayer);
    modLayer.setInterceptsMouseClicks (false, false);
    modLayer.setOpacity (0.0f);
    modLayer.setVisible (false);
    modLayer.toBack();

    setupKnobsAndFader();
    setupHeaderButtons();

    for (auto* flash : { &presetFlashOverlay, &slotFlashOverlay })
    {
        addChildComponent (*flash);
        flash->setTintColour (juce::Colour (0xFFFFFFFF));
    }
    presetFlashOverlay.setCornerRadius (0.0f);
    slotFlashOverlay.setCornerRadius (12.0f);

    setupAdvancedPanel();
    setupInfoPanel();
    setupVoicingPanel();

    versionLabel.setText (juce::String ("VARKO v") + VARKO_VERSION_STRING, juce::dontSendNotification);
    versionLabel.setFont (makeMontserratBoldFont (16.0f));
    versionLabel.setColour (juce::Label::textColourId, juce::Colour (versionColour));
    versionLabel.setJustificationType (juce::Justification::centred);
    versionLabel.setInterceptsMouseClicks (false, false);
    advancedPanel.addAndMakeVisible (versionLabel);

    addParameterListeners();

    addAndMakeVisible (grMeter);
    addAndMakeVisible (peakMeter);
    grMeter.toBack();
    peakMeter.toBack();

    addChildComponent (bypassOverlay);
    bypassOverlay.setInterceptsMouseClicks (false, false);
    bypassOverlay.setTintColour (juce::Colour (0xFF000000));
    bypassOverlay.setCornerRadius (0.0f);

    setSize (editorWidth, editorHeight);

    if (auto* mod = state.getParameter ("MOD"))
    {
        modLayer.setVisible (true);
        modLayer.setOpacity (mod->getValue() > 0.5f ? 1.0f : 0.0f);
        modLayer.toBack();
    }

    bypassOn.store (rawParameterValue (state, "Bypass", 0.0f) > 0.5f);
    refreshLayering();
    setBypassVeilInstantly (bypassOn.load());

    // The focus itself is taken once the editor is showing: JUCE ignores a
    // request from a component that is not on screen.
    setWantsKeyboardFocus (true);

    keyListener = std::make_unique<OrvDialog::InfoKeyListener> (juce::Component::SafePointer<juce::Component> (this));
    addKeyListener (keyListener.get());

    refreshLimiterButton();

    lastStateChangeCount = processor.getStateChangeCounter();

    poller.startTimer (Orvane::rt::MessageThreadPoller::defaultIntervalMs);
    startTimer (refreshTimerIntervalMs);
}

VarkoAudioProcessorEditor::~VarkoAudioProcessorEditor()
{
    poller.stop();
    closing.store (true);

    dismissActiveCallout();

    stopTimer();
    removeMouseListener (&autoCloseListener);

    juce::Desktop::getInstance().getAnimator().cancelAllAnimations (false);
    infoPanelAnimator.cancelAllAnimations (false);
    cancelPendingUpdate();

    slotAButton.onRightClick = nullptr;
    slotBButton.onRightClick = nullptr;
    infoPanelHitbox.onClick = nullptr;
    wobbleButton.onClick = nullptr;
    removeButtonListeners();

    inGainAttachment.reset();
    outGainAttachment.reset();
    attackAttachment.reset();
    releaseAttachment.reset();
    ratioAttachment.reset();
    driveAttachment.reset();
    releaseShapeAttachment.reset();
    mixAttachment.reset();
    detailAttachment.reset();
    depthAttachment.reset();
    modAttachment.reset();
    bypassAttachment.reset();
    dualMonoAttachment.reset();
    trafoInAttachment.reset();
    trafoOutAttachment.reset();

    ratioFader.attachValueLabel (nullptr);
    ratioLabel.onEditorShow = nullptr;
    ratioLabel.onEditorHide = nullptr;

    for (auto* knob : { &inGainKnob, &outGainKnob, &attackKnob, &releaseKnob, &ratioFader, &driveKnob, &detailKnob,
                        &depthKnob, &releaseShapeKnob, &mixKnob })
        knob->closeInlineEditor();

    removeButtonListeners();
    slotAButton.onRightClick = nullptr;
    slotBButton.onRightClick = nullptr;

    removeParameterListeners();

    if (presetMenuCallout != nullptr)
    {
        presetMenuCallout->setLookAndFeel (nullptr);
        closePresetMenu();
    }

    for (auto& overlay : overlays)
    {
        overlay->setLookAndFeel (nullptr);

        if (auto* dialogHost = dynamic_cast<OrvDialog::EmbeddedDialogHost*> (overlay.get()))
            dialogHost->setResultCallback ([] (int) {});

        if (overlay->getParentComponent() == this)
            removeChildComponent (overlay.get());
    }
    overlays.clear();

    infoPanelHitbox.setLookAndFeel (nullptr);
    hitboxLookAndFeel.reset();
    setLookAndFeel (nullptr);

    removeKeyListener (keyListener.get());
    keyListener.reset();

    activeOverlay = nullptr;
}

//==============================================================================
void VarkoAudioProcessorEditor::visibilityChanged()
{
    takeKeyboardFocusOnceShowing();
}

void VarkoAudioProcessorEditor::parentHierarchyChanged()
{
    takeKeyboardFocusOnceShowing();
}

// Once, when the host first shows the editor: the shortcuts work without a
// first click. Later changes leave the focus wherever the user put it.
void VarkoAudioProcessorEditor::takeKeyboardFocusOnceShowing()
{
    if (keyboardFocusTaken || closing.load() || ! isShowing())
        return;

    keyboardFocusTaken = true;
    grabKeyboardFocus();
}

//==============================================================================
void VarkoAudioProcessorEditor::paint (juce::Graphics& g)
{
    if (mainBackgroundImage.isValid())
    {
        g.setImageResamplingQuality (juce::Graphics::highResamplingQuality);
        g.drawImageTransformed (mainBackgroundImage, juce::AffineTransform::scale (0.5f));
        return;
    }

    g.fillAll (getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId).darker (0.8f));
}

void VarkoAudioProcessorEditor::resized()
{
    const auto w = getWidth();
    const auto h = getHeight();

    if (isDialogUp() && activeOverlay != nullptr)
    {
        activeOverlay->setBounds (0, 0, w, h);
        bringActiveOverlayToFront();
        return;
    }

    constexpr int headerY = 15, headerH = 34;
    const auto bypassX = w - 98;
    const auto advancedX = bypassX - 46;
    const auto slotBX = advancedX - 46;
    const auto slotAX = slotBX - 34;
    const auto nextX = slotAX - 46;

    prevPresetButton.setBounds (172, headerY, 34, headerH);
    bypassButton.setBounds (bypassX, headerY, 50, headerH);
    advancedButton.setBounds (advancedX, headerY, 34, headerH);
    slotBButton.setBounds (slotBX, headerY, 34, headerH);
    slotAButton.setBounds (slotAX, headerY, 34, headerH);
    nextPresetButton.setBounds (nextX, headerY, 34, headerH);
    presetNameButton.setBounds (206, headerY, nextX - 206, headerH);

    inGainKnob.setBounds (48, 160, 128, 128);
    outGainKnob.setBounds (192, 160, 128, 128);
    attackKnob.setBounds (336, 128, 64, 64);
    releaseKnob.setBounds (336, 256, 64, 64);
    ratioFader.setBounds (412, 112, 40, 227);
    ratioLabel.setBounds (ratioFader.getX() - 3, 330, ratioFader.getWidth() + 8, 18);
    driveKnob.setBounds (464, 128, 64, 64);
    detailKnob.setBounds (544, 128, 64, 64);
    depthKnob.setBounds (624, 128, 64, 64);
    grMeter.setBounds (713, 116, 48, 192);
    peakMeter.setBounds (793, 116, 48, 192);
    bypassOverlay.setBounds (0, headerHeight, w, juce::jmax (0, h - headerHeight));

    refreshLayering();

    modLayer.setBounds (0, 0, w, h);
    modLayer.toBack();

    advancedPanel.setBounds (456, 72, 432, 240);
    modButton.setBounds (48, 24, 128, 32);
    channelModeButton.setBounds (48, 64, 128, 32);
    limiterButton.setBounds (48, 104, 128, 32);
    scHpfStrip.setBounds (48, 144, 128, 32);
    scLpfStrip.setBounds (48, 184, 128, 32);
    trafoInButton.setBounds (256, 24, 128, 32);
    trafoOutButton.setBounds (256, 64, 128, 32);
    versionLabel.setBounds (224, 200, 192, 32);
    releaseShapeKnob.setBounds (240, 112, 64, 64);
    releaseShapeCaption.setBounds (240, 184, 64, 20);
    mixKnob.setBounds (336, 112, 64, 64);
    mixCaption.setBounds (336, 184, 64, 20);

    infoPanelHitbox.setBounds (32, 0, 128, 64);

    infoPanel.setBounds (8, 72, 240, 288);
    manualButton.setBounds (56, 152, 128, 32);
    websiteButton.setBounds (56, 192, 128, 32);
    shortcutsButton.setBounds (56, 232, 128, 32);

    voicingPanel.setBounds (advancedPanel.getBounds());
    relAltButton.setBounds (48, 24, 128, 32);
    wobbleButton.setBounds (208, 24, 80, 32);
    speedKnob.setBounds (32, 112, 64, 64);
    tailKnob.setBounds (144, 112, 64, 64);
    dcKnob.setBounds (256, 112, 64, 64);
    speedCaption.setBounds (32, 184, 64, 20);
    tailCaption.setBounds (144, 184, 64, 20);
    dcCaption.setBounds (256, 184, 64, 20);
}

//==============================================================================
void VarkoAudioProcessorEditor::setupHeaderButtons()
{
    setupHeaderButton (prevPresetButton, false);
    setupHeaderButton (nextPresetButton, false);
    setupHeaderButton (presetNameButton, false);
    setupHeaderButton (slotAButton, false);
    setupHeaderButton (slotBButton, false);
    setupHeaderButton (advancedButton, true);
    advancedButton.setFont (makeMontserratMediumFont (23.0f));
    setupHeaderButton (bypassButton, true);

    for (auto* navigation : { &prevPresetButton, &nextPresetButton })
        navigation->setWantsKeyboardFocus (false);

    presetNameButton.justification = juce::Justification::centred;
    presetNameButton.setTriggeredOnMouseDown (true);
    presetNameButton.getProperties().set ("isPresetDisplay", true);

    const auto slotAActive = processor.isStateA.load();
    slotAButton.setSelected (slotAActive);
    slotBButton.setSelected (! slotAActive);

    slotAButton.onRightClick = [this] (const juce::MouseEvent&) { showSlotMenu (0, slotAButton); };
    slotBButton.onRightClick = [this] (const juce::MouseEvent&) { showSlotMenu (1, slotBButton); };

    bypassAttachment = attachButton (processor.parameters, "Bypass", bypassButton);

    for (auto* lit : presetBarButtons())
        lit->lightText = true;

    prevPresetButton.setCornerRadii (12.0f, 0.0f, 12.0f, 0.0f);
    presetNameButton.setCornerRadius (0.0f);
    nextPresetButton.setCornerRadii (0.0f, 12.0f, 0.0f, 12.0f);
    slotAButton.setCornerRadii (12.0f, 0.0f, 12.0f, 0.0f);
    slotBButton.setCornerRadii (0.0f, 12.0f, 0.0f, 12.0f);
    advancedButton.setCornerRadius (12.0f);
    bypassButton.setCornerRadius (12.0f);
}

void VarkoAudioProcessorEditor::setupAdvancedPanel()
{
    auto& state = processor.parameters;

    addChildComponent (advancedPanel);
    const auto open = processor.getAdvPanelOpen();
    advancedButton.setToggleState (open, juce::dontSendNotification);
    advancedButton.setTextInstantly (open ? "-" : "+");

    if (open)
    {
        advancedPanel.setVisible (true);
        advancedPanel.setAlpha (1.0f);
        advancedPanel.toFront (false);
    }
    else
    {
        advancedPanel.setAlpha (0.0f);
    }

    setupPanelToggleButton (channelModeButton, "DualMono", "STEREO", dualMonoAttachment);
    if (auto* raw = state.getRawParameterValue ("DualMono"))
        channelModeButton.setTextInstantly (raw->load() > 0.5f ? "DUAL MONO" : "STEREO");

    setupPanelToggleButton (modButton, "MOD", "MOD", modAttachment);
    if (auto* raw = state.getRawParameterValue ("MOD"))
        modButton.setTextInstantly (raw->load() > 0.5f ? "VINTAGE" : "CLASSIC");

    refreshChannelModeButton();

    addPanelButton (limiterButton, advancedPanel, false);
    limiterButton.setClickingTogglesState (false);
    limiterButton.getProperties().set ("role", "clip");
    refreshLimiterButton();

    setupSideChainStrips();
    advancedPanel.addAndMakeVisible (scHpfStrip);
    advancedPanel.addAndMakeVisible (scLpfStrip);

    setupPanelToggleButton (trafoInButton, "TRAFO1", "TRAFO IN", trafoInAttachment);
    setupPanelToggleButton (trafoOutButton, "TRAFO2", "TRAFO OUT", trafoOutAttachment);

    advancedPanel.addAndMakeVisible (releaseShapeKnob);
    advancedPanel.addAndMakeVisible (mixKnob);
    setupCaption (releaseShapeCaption, "dc", advancedPanel);
    setupCaption (mixCaption, "mix", advancedPanel);
}

void VarkoAudioProcessorEditor::setupInfoPanel()
{
    infoPanel.setOpaque (false);
    addChildComponent (infoPanel);

    infoPanelHitbox.setName ("infoPanelToggleHitbox");
    infoPanelHitbox.setButtonText ({});
    for (auto id : { juce::TextButton::buttonColourId, juce::TextButton::buttonOnColourId,
                     juce::TextButton::textColourOffId, juce::TextButton::textColourOnId })
        infoPanelHitbox.setColour (id, juce::Colour (transparent));
    infoPanelHitbox.setWantsKeyboardFocus (false);
    hitboxLookAndFeel = std::make_unique<OrvaneHitboxLNF>();
    infoPanelHitbox.setLookAndFeel (hitboxLookAndFeel.get());
    infoPanelHitbox.onClick = [this]
    {
        if (! closing.load())
            toggleInfoPanel();
    };
    addAndMakeVisible (infoPanelHitbox);
    advancedButton.toFront (false);

    const std::pair<BarButton*, const char*> infoButtons[] {
        { &manualButton, "manual" }, { &websiteButton, "website" }, { &shortcutsButton, "shortcut" }
    };

    for (auto [button, role] : infoButtons)
    {
        addPanelButton (*button, infoPanel, true);
        button->getProperties().set ("role", role);
    }

    syncShortcutsButton();
}

void VarkoAudioProcessorEditor::setupVoicingPanel()
{
    voicingPanel.setOpaque (false);
    addChildComponent (voicingPanel);

    const std::pair<BarButton*, const char*> voicingButtons[] { { &relAltButton, "devReleaseMode" },
                                                                { &wobbleButton, "devV3" } };

    for (auto [button, role] : voicingButtons)
    {
        addPanelButton (*button, voicingPanel, false);
        button->setClickingTogglesState (true);
        button->getProperties().set ("role", role);
    }

    wobbleButton.onClick = [this]
    {
        if (! closing.load())
            processor.setWobbleEnabled (wobbleButton.getToggleState());
    };

    setupVoicingKnob (speedKnob, speedCaption, "SPEED");
    setupVoicingKnob (tailKnob, tailCaption, "TAIL");
    setupVoicingKnob (dcKnob, dcCaption, "DC");

    relAltButton.setToggleState (false, juce::dontSendNotification);
    relAltButton.setEnabled (false);
    wobbleButton.setToggleState (processor.isWobbleEnabled(), juce::dontSendNotification);
    wobbleButton.setEnabled (true);

    for (auto* knob : { &speedKnob, &tailKnob, &dcKnob })
        knob->setValue (50.0, juce::dontSendNotification);

    pushVoicingToProcessor();
}

// The panels' buttons: the panel look with rounded corners, the editor as
// their listener.
void VarkoAudioProcessorEditor::addPanelButton (BarButton& button, juce::Component& panel, bool lightText)
{
    panel.addAndMakeVisible (button);
    button.addListener (this);
    button.panelStyle = true;
    button.lightText = lightText;
    button.setCornerRadius (12.0f);
}

// The white captions under the panels' knobs; they take no clicks.
void VarkoAudioProcessorEditor::setupCaption (juce::Label& caption, const juce::String& text, juce::Component& parent)
{
    caption.setText (text, juce::dontSendNotification);
    caption.setFont (makeMontserratMediumFont (15.0f));
    caption.setColour (juce::Label::textColourId, juce::Colour (captionColour));
    caption.setJustificationType (juce::Justification::centred);
    caption.setInterceptsMouseClicks (false, false);
    parent.addAndMakeVisible (caption);
}

void VarkoAudioProcessorEditor::removeButtonListeners()
{
    for (auto* button : std::initializer_list<juce::Button*> {
             &prevPresetButton, &presetNameButton, &nextPresetButton, &slotAButton, &slotBButton, &advancedButton,
             &bypassButton, &modButton, &channelModeButton, &limiterButton, &trafoInButton, &trafoOutButton,
             &manualButton, &websiteButton, &shortcutsButton, &relAltButton, &wobbleButton })
        button->removeListener (this);
}

void VarkoAudioProcessorEditor::setBypassVeilInstantly (bool on)
{
    if (on)
    {
        bypassOverlay.setVisible (true);
        bypassOverlay.setAlpha (bypassVeilAlpha);
    }
    else
    {
        bypassOverlay.setAlpha (0.0f);
        bypassOverlay.setVisible (false);
    }
}
