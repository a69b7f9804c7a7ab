#pragma once

#include "core/MessageThreadPoller.h"
#include "core/VarkoAudioProcessor.h"
#include "editor/ControlValueText.h"
#include "editor/PresetList.h"
#include "editor/ScFilterControl.h"
#include "editor/WebPages.h"
#include "ui/AaxAutomationEditor.h"
#include "ui/BarButton.h"
#include "ui/EmbeddedDialogHost.h"
#include "ui/EphemeralOverlay.h"
#include "ui/InfoKeyListener.h"
#include "ui/InteractiveSlider.h"
#include "ui/LedMeters.h"
#include "ui/OrvKnobLookAndFeel.h"
#include "ui/OrvaneHitboxLNF.h"
#include "ui/OverlayHost.h"

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <vector>

// The plug-in window: a fixed 896 x 384 component tree over the processor.
// Parameter changes may arrive on any thread (the audio thread included); they
// only raise atomic flags that the editor's own poller consumes on the message
// thread. Everything else runs on the message thread.
class VarkoAudioProcessorEditor : public orvAaxAutomation::Editor,
                                  public juce::Button::Listener,
                                  public juce::AudioProcessorValueTreeState::Listener,
                                  public juce::AsyncUpdater,
                                  public juce::Timer,
                                  public juce::ComponentListener,
                                  public OrvDialog::OverlayHost,
                                  public OrvDialog::ShortcutTarget,
                                  private juce::AudioProcessorParameter::Listener
{
public:
    using ScFilterControl = ::ScFilterControl;

    // The vintage-mode background, faded over the main one when MOD switches.
    class ModBackgroundLayer : public juce::Component, public juce::Timer
    {
    public:
        void setImage (const juce::Image& newImage);
        void setOpacity (float newOpacity);
        void fadeTo (bool on);
        float getOpacity() const noexcept { return opacity; }
        float getFadeTarget() const noexcept { return fadeTarget; }

        void paint (juce::Graphics&) override;
        void timerCallback() override;

        static constexpr int fadeMs = 250;
        static constexpr int timerIntervalMs = 16;

    private:
        juce::Image image;
        float opacity = 0.0f;
        float fadeFrom = 0.0f, fadeTarget = 0.0f;
        juce::uint32 fadeStartMs = 0;
        int fadeDurationMs = fadeMs;
    };

    // The card behind the advanced, info and voicing panels.
    class AdvancedPanel : public juce::Component
    {
    public:
        void paint (juce::Graphics&) override;
    };

    // The invisible button over the header's left end that opens the info
    // panel; it only glows while the mouse is over it.
    class InfoPanelToggleHitboxButton : public juce::TextButton,
                                        public juce::Timer,
                                        public OrvaneHitboxLNF::HoverLevelSource
    {
    public:
        void animateHoverTo (float target);
        float getHoverLevel() const override { return hoverLevel; }

        void mouseEnter (const juce::MouseEvent&) override;
        void mouseExit (const juce::MouseEvent&) override;
        void mouseDown (const juce::MouseEvent&) override;
        void mouseUp (const juce::MouseEvent&) override;
        void timerCallback() override;

    private:
        float hoverLevel = 0.0f;
        float hoverFrom = 0.0f, hoverTarget = 0.0f;
        juce::uint32 hoverStartMs = 0;
    };

    // Closes the info panel on any click outside it.
    class InfoPanelAutoCloseMouseListener : public juce::MouseListener
    {
    public:
        explicit InfoPanelAutoCloseMouseListener (VarkoAudioProcessorEditor& e) : owner (e) {}
        void mouseDown (const juce::MouseEvent&) override;

    private:
        VarkoAudioProcessorEditor& owner;
    };

    explicit VarkoAudioProcessorEditor (VarkoAudioProcessor&);
    ~VarkoAudioProcessorEditor() override;

    static constexpr int editorWidth = 896;
    static constexpr int editorHeight = 384;
    static constexpr int headerHeight = 64;
    static constexpr float bypassVeilAlpha = 0.8f;
    static constexpr int refreshTimerIntervalMs = 100;
    static constexpr int panelFadeMs = 250; // the advanced, voicing and info panels

    //==============================================================================
    // Component
    void paint (juce::Graphics&) override;
    bool keyPressed (const juce::KeyPress&) override;
    void resized() override;
    void handleCommandMessage (int commandId) override;
    void visibilityChanged() override;
    void parentHierarchyChanged() override;

    // Button::Listener
    void buttonClicked (juce::Button*) override;

    // Parameter notifications, from any thread.
    void parameterChanged (const juce::String& parameterID, float newValue) override;

    // AsyncUpdater / Timer
    void handleAsyncUpdate() override;
    void timerCallback() override;

    // ComponentListener (the call-outs the editor opens)
    void componentVisibilityChanged (juce::Component&) override;
    void componentBeingDeleted (juce::Component&) override;

    // OverlayHost
    void showOverlay (std::unique_ptr<juce::Component> overlay) override;
    void dismissOverlay (juce::Component* overlay) override;

    // ShortcutTarget
    bool isTextEntryActive() const override;
    bool areShortcutsEnabled() const override { return processor.getShortcutsEnabled(); }

    static VarkoAudioProcessorEditor* asEditor (const juce::Component::SafePointer<juce::Component>&);

    //==============================================================================
    // Refresh cycle and layering.
    void refreshChannelModeButton();
    void raiseRefresh (std::atomic<bool>& flag) noexcept;
    void raisePresetLabelRefresh();
    void followRestoredState();
    void refreshLayering();
    void closePresetMenu();
    void releaseMenuHoverLock();
    void refreshNavHoverStates();

    // Panels.
    void toggleInfoPanel();
    void toggleVoicingPanel();

    // Set-up and bindings.
    void setupKnob (InteractiveSlider& slider, const juce::String& knobType);
    void setupVoicingKnob (InteractiveSlider& slider, juce::Label& caption, const juce::String& captionText);
    void setupPanelToggleButton (BarButton& button, const juce::String& parameterId, const juce::String& text,
                                 std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment>& attachment);
    void setupHeaderButton (BarButton& button, bool togglesOnClick);
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> attachSlider (
        juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, juce::Slider& slider);
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> attachButton (
        juce::AudioProcessorValueTreeState& state, const juce::String& parameterId, juce::Button& button);
    void pushVoicingToProcessor();
    void styleRatioEditor();
    void commitRatioEdit();

    // Preset list and name.
    void refreshPresetList();
    PresetCatalogue buildPresetCatalogue() const;
    void updatePresetNameDisplay();

    // Slot snapshots.
    void reloadSlotSnapshots();
    void refreshSlotSnapshot (int slot);
    void ensureSlotSnapshot (int slot);

    //==============================================================================
    // Commands, shortcuts, the A/B slot menu and the preset flows
    // (EditorCommands.cpp, SlotMenu.cpp, PresetBarFlows.cpp,
    // PresetSaveDeleteFlows.cpp).

    // While one lives, the editor's own slot switches and copies do not mark
    // the preset as edited.
    class ScopedProgrammaticChange
    {
    public:
        explicit ScopedProgrammaticChange (VarkoAudioProcessorEditor& editorToGuard);
        ~ScopedProgrammaticChange();

    private:
        VarkoAudioProcessorEditor& editor;
        JUCE_DECLARE_NON_COPYABLE (ScopedProgrammaticChange)
    };

    void flashButton (juce::Button& button, float strength);
    void flashOverlayOver (EphemeralOverlay& overlay, juce::Component& target,
                           const std::array<float, 4>& cornerRadii, float alpha, int pulses);
    void syncShortcutsButton();
    void toggleParameter (const juce::String& parameterId);
    void cycleLimiterMode();
    void selectSlot (int slot);
    void copyActiveSlotToOther();
    void stepPreset (int step);
    void toggleAdvancedPanelByCommand();
    void showAdvancedPanel (bool open, bool restoreLayeringAfterClose);
    void placeOverlayOver (EphemeralOverlay& overlay, juce::Component& target);

    void showSlotMenu (int slot, juce::Component& anchor);
    bool copySlotToClipboard (int slot);
    bool pasteStateIntoSlot (int slot);
    void copySlotAcross (int slot);
    void resetSlot (int slot);
    void syncSlot (int slot);
    void flashSlotButton (int slot);
    void dismissActiveCallout();
    void prepareMenuCallout (juce::CallOutBox& box);
    void fadeInMenuCallout (juce::CallOutBox& box);

    void showPresetMenu();
    void togglePresetMenu();
    bool isPresetMenuShowing() const;
    bool isDialogUp() const noexcept { return activeOverlayCount.load() > 0; }
    std::array<BarButton*, 3> presetBarButtons() noexcept { return { &prevPresetButton, &presetNameButton, &nextPresetButton }; }
    bool isPresetMenuReopenBlocked() const;
    void blockPresetMenuReopen();
    void loadPreset (const juce::String& key);
    bool loadPresetIntoActiveSlot (const juce::String& key);
    void refreshAfterPresetLoad();
    void followValuesMissedDuringLoad();

    // What a save, overwrite or delete question was asked about: the slot in
    // view, the preset key it held and its values at that moment. The answer
    // acts on these, and reloads the slot only while it is still in view,
    // unchanged.
    struct AskedSlot
    {
        int slot = 0;
        juce::String key;
        std::vector<float> values;
    };

    AskedSlot captureAskedSlot();
    bool isStillAsAsked (const AskedSlot& asked);
    std::vector<float> liveSlotValues() const;

    void requestSavePresetDialog();
    void showSavePresetDialog();
    void handleSavePresetName (int result, const juce::String& text);
    juce::String existingUserPresetName (const juce::String& safeName) const;
    void performUserPresetSave (const juce::String& name, const juce::ValueTree& values, const AskedSlot& asked);
    void deleteCurrentPreset();
    void showNoPresetSelected();
    void showFactoryPresetNotDeletable();
    void confirmDeletePreset (const AskedSlot& asked, const juce::String& key);
    void handleDeletePresetResult (int result, const AskedSlot& asked, const juce::String& key);
    void showNotice (const juce::String& title, const juce::String& message);

    // How MANUAL and WEBSITE open their pages; tests record the address instead.
    WebPages::Opener openWebPage { WebPages::openInDefaultBrowser };
    //==============================================================================

    //==============================================================================
    VarkoAudioProcessor& processor;
    PresetManager* presetManager = nullptr;

    Orvane::rt::MessageThreadPoller poller;

    OrvKnobLookAndFeel knobLookAndFeel;
    std::unique_ptr<OrvaneHitboxLNF> hitboxLookAndFeel;

    juce::Image mainBackgroundImage;
    juce::Image modBackgroundImage;

    juce::ComponentAnimator infoPanelAnimator;
    InfoPanelAutoCloseMouseListener autoCloseListener { *this };
    std::unique_ptr<OrvDialog::InfoKeyListener> keyListener;

    // The 15 attachments, in this order.
    std::unique_ptr<juce::AudioProcessorValueTreeState::SliderAttachment> inGainAttachment, outGainAttachment,
        attackAttachment, releaseAttachment, ratioAttachment, driveAttachment, releaseShapeAttachment, mixAttachment,
        detailAttachment, depthAttachment;
    std::unique_ptr<juce::AudioProcessorValueTreeState::ButtonAttachment> modAttachment, bypassAttachment,
        dualMonoAttachment, trafoInAttachment, trafoOutAttachment;

    std::vector<juce::String> listenedParameterIds;

    // Refresh state. closing and presetLoadInProgress are read by
    // parameterChanged on the audio thread, hence atomics.
    std::atomic<bool> closing { false };
    std::atomic<bool> bypassOn { false }, modOn { false };
    std::atomic<bool> bypassDirty { false }, modDirty { false }, limiterModeDirty { false },
        channelModeDirty { false }, presetLabelDirty { false }, presetEditDirty { false };
    bool voicingPanelShown = false;
    int lastStateChangeCount = -1;
    int lastInputChannels = -1, lastOutputChannels = -1;

    // Slot and preset state.
    std::array<juce::String, 2> slotPresetKeyCopies;
    std::vector<PresetEntry> presetEntries;
    bool presetListValid = false;
    std::map<juce::String, bool> presetGroupExpanded;
    // Held as plain components: a box being deleted is no longer a CallOutBox,
    // and the references must still recognise it then. calloutOf finds the box.
    juce::Component::SafePointer<juce::Component> presetMenuCallout;
    juce::Component::SafePointer<juce::Component> slotMenuCallout;
    static juce::CallOutBox* calloutOf (const juce::Component::SafePointer<juce::Component>& reference);
    juce::uint32 presetMenuReopenDeadline = 0;
    std::atomic<bool> presetLoadInProgress { false };
    std::atomic<int> programmaticChangeDepth { 0 };
    std::array<bool, 2> slotSnapshotValid { false, false };
    bool keyboardFocusTaken = false;

    // Overlay host state.
    std::vector<std::unique_ptr<juce::Component>> overlays;
    std::atomic<int> activeOverlayCount { 0 };
    juce::Component::SafePointer<juce::Component> activeOverlay;

    //==============================================================================
    // Components.
    BarButton prevPresetButton;
    BarButton presetNameButton;
    BarButton nextPresetButton;
    BarButton slotAButton;
    BarButton slotBButton;
    BarButton advancedButton;
    BarButton bypassButton;

    InteractiveSlider inGainKnob, outGainKnob, attackKnob, releaseKnob, driveKnob, detailKnob, depthKnob;
    InteractiveSlider ratioFader;
    juce::Label ratioLabel;

    ModBackgroundLayer modLayer;

    AdvancedPanel advancedPanel;
    BarButton modButton;
    BarButton channelModeButton;
    BarButton limiterButton;
    ScFilterControl scHpfStrip, scLpfStrip;
    BarButton trafoInButton, trafoOutButton;
    InteractiveSlider releaseShapeKnob, mixKnob;
    juce::Label releaseShapeCaption, mixCaption;
    juce::Label versionLabel;

    AdvancedPanel infoPanel;
    InfoPanelToggleHitboxButton infoPanelHitbox;
    BarButton manualButton, websiteButton, shortcutsButton;

    AdvancedPanel voicingPanel;
    BarButton relAltButton, wobbleButton;
    InteractiveSlider speedKnob, tailKnob, dcKnob;
    juce::Label speedCaption, tailCaption, dcCaption;

    EphemeralOverlay presetFlashOverlay;
    EphemeralOverlay clickFlashOverlay;
    EphemeralOverlay slotFlashOverlay;
    EphemeralOverlay bypassOverlay;

    // Last, so they are destroyed (and stop polling the meter feed) first.
    GRLedBar grMeter;
    PeakLedBar peakMeter;

private:
    // Parameter notifications arrive through each parameter's own listener
    // list, which JUCE guards with a lock: once removeListener has returned,
    // no call into this editor is in flight.
    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int, bool) override {}
    void addParameterListeners();
    void removeParameterListeners();

    template <typename Attachment, typename Control>
    std::unique_ptr<Attachment> attachControl (juce::AudioProcessorValueTreeState& state,
                                               const juce::String& parameterId, Control& control);

    void setupKnobsAndFader();
    void takeKeyboardFocusOnceShowing();
    void addPanelButton (BarButton& button, juce::Component& panel, bool lightText);
    void setupRatioFader();
    void setupHeaderButtons();
    void setupAdvancedPanel();
    void setupSideChainStrips();
    void setupInfoPanel();
    void setupVoicingPanel();
    void setupCaption (juce::Label& caption, const juce::String& text, juce::Component& parent);
    void removeButtonListeners();

    // True on the message thread. Elsewhere posts the operation there (to run
    // only if the editor still exists) and returns false.
    bool isOnMessageThreadElsePost (void (VarkoAudioProcessorEditor::*operation)());

    void refreshModLayerAndText();
    void refreshLimiterButton();
    void setBypassVeilInstantly (bool on);
    void bringActiveOverlayToFront();

    // The listened parameters, indexed like listenedParameterIds (null where the
    // state has no such parameter).
    std::vector<juce::RangedAudioParameter*> listenedParameters;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VarkoAudioProcessorEditor)
};
