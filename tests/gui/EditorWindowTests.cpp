#include "EditorTestWindow.h"

#include <atomic>
#include <thread>

namespace
{
using testing_support::runMessageLoopFor;
using testing_support::runMessageLoopUntil;

// The processor of this test process with its editor in a real window, as a
// host shows it.
class EditorWindow : public testing_support::EditorTestWindow
{
};

TEST_F (EditorWindow, OpensAtItsFixedSizeWithTheInitialTexts)
{
    auto& e = openEditor();

    EXPECT_EQ (e.getWidth(), 896);
    EXPECT_EQ (e.getHeight(), 384);
    EXPECT_EQ (e.presetNameButton.getButtonText(), " Default ");
    EXPECT_EQ (e.limiterButton.getButtonText(), "SAFE");
    EXPECT_EQ (e.modButton.getButtonText(), "CLASSIC");
    EXPECT_EQ (e.channelModeButton.getButtonText(), "STEREO");
    EXPECT_EQ (e.scHpfStrip.getCurrentText(), "SC HPF: OFF");
    EXPECT_EQ (e.scLpfStrip.getCurrentText(), "SC LPF: OFF");
    EXPECT_EQ (e.ratioLabel.getText(), "ratio");
    EXPECT_EQ (e.versionLabel.getText(), "VARKO v1.5.0");
    EXPECT_EQ (e.advancedButton.getButtonText(), "+");
    EXPECT_FALSE (e.advancedPanel.isVisible());
    EXPECT_FALSE (e.bypassOverlay.isVisible());
}

TEST_F (EditorWindow, ADriveChangeMarksThePresetNameAndBypassNeverDoes)
{
    auto& e = openEditor();
    ASSERT_EQ (e.presetNameButton.getButtonText(), " Default ");

    testing_support::clickCentreOf (e.bypassButton);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return plainValue ("Bypass") > 0.5f; }, 2000));
    runMessageLoopFor (400);
    EXPECT_EQ (e.presetNameButton.getButtonText(), " Default ");

    testing_support::dragBy (e.driveKnob, e.driveKnob.getLocalBounds().getCentre(), { 0, -40 }, {});
    ASSERT_GT (plainValue ("Drive"), 0.0f) << "the drag did not reach the knob";
    EXPECT_TRUE (runMessageLoopUntil ([&] { return e.presetNameButton.getButtonText() == " Default * "; }, 3000))
        << e.presetNameButton.getButtonText();

    testing_support::clickCentreOf (e.bypassButton);
    runMessageLoopFor (300);
    EXPECT_EQ (e.presetNameButton.getButtonText(), " Default * ");
}

TEST_F (EditorWindow, BypassDrawsTheVeilBelowTheOpenPanel)
{
    processor->setAdvPanelOpen (true);
    auto& e = openEditor();

    testing_support::clickCentreOf (e.bypassButton);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return std::abs (e.bypassOverlay.getAlpha() - 0.8f) < 0.01f; }, 3000))
        << e.bypassOverlay.getAlpha();
    EXPECT_TRUE (e.bypassOverlay.isVisible());
    EXPECT_EQ (e.bypassOverlay.getBounds(), juce::Rectangle<int> (0, 64, 896, 320));
    EXPECT_GT (e.getIndexOfChildComponent (&e.advancedPanel), e.getIndexOfChildComponent (&e.bypassOverlay))
        << "the fade must not bring the veil over the panel";
    EXPECT_GT (e.getIndexOfChildComponent (&e.bypassButton), e.getIndexOfChildComponent (&e.bypassOverlay));

    testing_support::clickCentreOf (e.bypassButton);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! e.bypassOverlay.isVisible(); }, 3000));
}

TEST_F (EditorWindow, HostAutomationFromAnotherThreadReachesTheControls)
{
    processor->setAdvPanelOpen (true); // the strips refresh as they paint
    auto& e = openEditor();

    std::thread host ([this]
                      {
                          auto set = [this] (const char* id, float plain)
                          {
                              auto* p = processor->parameters.getParameter (id);
                              p->beginChangeGesture();
                              p->setValueNotifyingHost (p->convertTo0to1 (plain));
                              p->endChangeGesture();
                          };
                          set ("Drive", 0.75f);
                          set ("MOD", 1.0f);
                          set ("SafeLimiterMode", 0.0f);
                          set ("DualMono", 1.0f);
                          set ("HPF_SC", 111.0f);
                          set ("LPF_SC", 115.0f);
                      });
    host.join();

    EXPECT_TRUE (runMessageLoopUntil ([&]
                                      {
                                          return std::abs (e.driveKnob.getValue() - 0.75) < 1.0e-6
                                                 && e.modButton.getButtonText() == "VINTAGE"
                                                 && e.limiterButton.getButtonText() == "OFF"
                                                 && e.channelModeButton.getButtonText() == "DUAL MONO"
                                                 && e.modButton.getToggleState()
                                                 && e.scHpfStrip.getCurrentText() == "SC HPF: 120hz"
                                                 && e.scLpfStrip.getCurrentText() == "SC LPF: 12.5khz";
                                      },
                                      3000))
        << e.driveKnob.getValue() << " " << e.modButton.getButtonText() << " " << e.limiterButton.getButtonText()
        << " " << e.channelModeButton.getButtonText() << " " << e.scHpfStrip.getCurrentText() << " "
        << e.scLpfStrip.getCurrentText();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return e.modLayer.getOpacity() >= 1.0f; }, 2000));
    EXPECT_EQ ((int) e.limiterButton.getProperties()["modeIndex"], 0);
}

TEST_F (EditorWindow, TheStripsSetTheFilterIndicesByWheelDragAndDoubleClick)
{
    processor->setAdvPanelOpen (true);
    auto& e = openEditor();
    auto& hpf = e.scHpfStrip;
    auto& lpf = e.scLpfStrip;
    const auto centre = hpf.getLocalBounds().getCentre();

    ASSERT_EQ (plainValue ("HPF_SC"), 0.0f);
    testing_support::scrollWheelAt (hpf, centre, 0.2f, false);
    EXPECT_EQ (plainValue ("HPF_SC"), 6.0f) << "one notch up from OFF is 15 Hz";

    setParameter ("HPF_SC", 91.0f); // 100 Hz
    testing_support::dragBy (hpf, centre, { 10, 0 }, {});
    EXPECT_EQ (plainValue ("HPF_SC"), 95.0f) << "10 pixels right of 100 Hz is 104 Hz";

    testing_support::doubleClickAt (hpf, centre);
    EXPECT_EQ (plainValue ("HPF_SC"), 0.0f);

    ASSERT_EQ (plainValue ("LPF_SC"), 191.0f);
    testing_support::scrollWheelAt (lpf, lpf.getLocalBounds().getCentre(), -0.2f, false);
    EXPECT_EQ (plainValue ("LPF_SC"), 185.0f) << "one notch down from OFF is 19500 Hz";
    EXPECT_TRUE (runMessageLoopUntil ([&] { return lpf.getCurrentText() == "SC LPF: 19.5khz"; }, 2000));

    testing_support::doubleClickAt (lpf, lpf.getLocalBounds().getCentre());
    EXPECT_EQ (plainValue ("LPF_SC"), 191.0f);
}

TEST_F (EditorWindow, AMonoLayoutDisablesTheChannelModeButton)
{
    auto& e = openEditor();
    const auto layout = [] (juce::AudioChannelSet set)
    {
        juce::AudioProcessor::BusesLayout l;
        l.inputBuses.add (set);
        l.outputBuses.add (set);
        return l;
    };

    ASSERT_TRUE (processor->setBusesLayout (layout (juce::AudioChannelSet::mono())));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return e.channelModeButton.getButtonText() == "MONO"; }, 2000));
    EXPECT_FALSE (e.channelModeButton.isEnabled());

    ASSERT_TRUE (processor->setBusesLayout (layout (juce::AudioChannelSet::stereo())));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return e.channelModeButton.getButtonText() == "STEREO"; }, 2000));
    EXPECT_TRUE (e.channelModeButton.isEnabled());
}

TEST_F (EditorWindow, TheRatioLabelTakesATypedRatio)
{
    auto& e = openEditor();
    ASSERT_TRUE (testing_support::focusWindow (e));

    const auto typeIntoRatioLabel = [&] (const juce::String& text, int finalKey)
    {
        testing_support::doubleClickAt (e.ratioLabel, e.ratioLabel.getLocalBounds().getCentre());
        if (! runMessageLoopUntil ([&] { return e.ratioLabel.getCurrentTextEditor() != nullptr; }, 3000))
            return false;
        EXPECT_TRUE (e.isTextEntryActive());
        EXPECT_EQ (e.ratioLabel.getCurrentTextEditor()->getText(), "");
        for (auto c : text)
            testing_support::pressKey (e, juce::KeyPress (0, {}, c));
        testing_support::pressKey (e, juce::KeyPress (finalKey));
        return runMessageLoopUntil ([&] { return ! e.ratioLabel.isBeingEdited(); }, 3000);
    };

    ASSERT_TRUE (typeIntoRatioLabel ("4:1", juce::KeyPress::returnKey));
    EXPECT_FLOAT_EQ (plainValue ("RatioFloat"), 4.0f);

    ASSERT_TRUE (typeIntoRatioLabel ("7", juce::KeyPress::escapeKey));
    EXPECT_FLOAT_EQ (plainValue ("RatioFloat"), 4.0f);

    ASSERT_TRUE (typeIntoRatioLabel ("all", juce::KeyPress::returnKey));
    EXPECT_FLOAT_EQ (plainValue ("RatioFloat"),
                     processor->parameters.getParameterRange ("RatioFloat").end);
    EXPECT_FALSE (e.isTextEntryActive());
}

TEST_F (EditorWindow, TheHitboxOpensTheInfoPanelAndAClickElsewhereClosesIt)
{
    auto& e = openEditor();

    testing_support::clickCentreOf (e.infoPanelHitbox);
    ASSERT_TRUE (e.infoPanel.isVisible());
    EXPECT_TRUE (runMessageLoopUntil ([&] { return e.infoPanel.getAlpha() >= 1.0f; }, 2000));

    testing_support::clickAt (e.infoPanel, { 20, 20 });
    EXPECT_TRUE (e.infoPanel.isVisible()) << "a click inside the panel keeps it";

    testing_support::clickAt (e, { 600, 360 });
    EXPECT_FALSE (e.infoPanel.isVisible());

    testing_support::clickCentreOf (e.infoPanelHitbox);
    testing_support::clickCentreOf (e.infoPanelHitbox);
    EXPECT_FALSE (e.infoPanel.isVisible()) << "the hitbox toggles";
}

TEST_F (EditorWindow, ThePresetMenuClosesWhenAskedFromAnotherThreadOrWhenTheEditorGoes)
{
    auto& e = openEditor();

    const auto openMenu = [&]
    {
        auto content = std::make_unique<juce::Component>();
        content->setSize (200, 100);
        auto& box = juce::CallOutBox::launchAsynchronously (std::move (content), e.presetNameButton.getBounds(), &e);
        box.addComponentListener (&e);
        e.presetMenuCallout = &box;
        e.presetNameButton.getProperties().set ("menuHoverLock", true);
        return juce::Component::SafePointer<juce::CallOutBox> (&box);
    };

    // While a box is deleted it is no longer a CallOutBox; the editor's
    // reference to it must be cleared all the same. (This listener hears of
    // the deletion after the editor, which registered first.)
    struct ReferenceWatch : juce::ComponentListener
    {
        explicit ReferenceWatch (juce::Component::SafePointer<juce::Component>& r) : reference (r) {}
        void componentBeingDeleted (juce::Component&) override { clearedInTime = reference == nullptr; }
        juce::Component::SafePointer<juce::Component>& reference;
        bool clearedInTime = false;
    };

    for (auto* reference : { &e.presetMenuCallout, &e.slotMenuCallout })
    {
        auto box = openMenu();
        *reference = box.getComponent();
        ReferenceWatch watch (*reference);
        box->addComponentListener (&watch);
        box->dismiss();
        EXPECT_TRUE (runMessageLoopUntil ([&] { return box == nullptr; }, 5000));
        EXPECT_TRUE (watch.clearedInTime) << (reference == &e.presetMenuCallout ? "preset menu" : "slot menu");
        e.presetMenuCallout = nullptr;
    }

    auto first = openMenu();
    std::thread worker ([&] { e.closePresetMenu(); });
    worker.join();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return first == nullptr; }, 3000));
    EXPECT_EQ (e.presetMenuCallout, nullptr);
    EXPECT_FALSE ((bool) e.presetNameButton.getProperties()["menuHoverLock"]);

    auto second = openMenu();
    closeEditor();
    EXPECT_TRUE (runMessageLoopUntil ([&] { return second == nullptr; }, 3000));
}

TEST_F (EditorWindow, OpensAndClosesFiftyTimesWhileAWorkerAutomates)
{
    // The worker also stops by itself after a while: JUCE's message queue on
    // Linux delivers every pending message before it returns, so a slow
    // (instrumented) build that repaints all the time might otherwise never
    // get back to the loop below.
    std::atomic<bool> running { true };
    std::thread worker ([this, &running]
                        {
                            juce::Random random (7);
                            auto& params = processor->getParameters();
                            const auto end = std::chrono::steady_clock::now() + std::chrono::seconds (20);
                            while (running.load() && std::chrono::steady_clock::now() < end)
                            {
                                auto* p = params[random.nextInt (params.size())];
                                p->setValueNotifyingHost (random.nextFloat());
                                // A host automates at its block rate, not in a spin.
                                std::this_thread::sleep_for (std::chrono::milliseconds (1));
                            }
                        });

    for (int i = 0; i < 50; ++i)
    {
        auto& e = openEditor();
        runMessageLoopFor (i % 10 == 0 ? 120 : 20);
        EXPECT_EQ (e.getWidth(), 896);
        closeEditor();
    }

    running.store (false);
    worker.join();
    runMessageLoopFor (50);
}
//==============================================================================
// A host restoring another state while the window is open: the preset bar,
// the A/B buttons and the advanced panel follow on the editor's own timer,
// and the open preset menu closes.
TEST_F (EditorWindow, AStateTheHostRestoresShowsInTheOpenWindow)
{
    juce::MemoryBlock restored;
    {
        VarkoAudioProcessor other;
        other.switchToSlotB();
        ASSERT_TRUE (other.presetManager->loadPresetFile (other.presetManager->getPresetFile ("Factory/Vox Push")));
        other.setSlotPresetPath (1, "Factory/Vox Push");
        other.captureBaseline (1);
        other.setAdvPanelOpen (true);
        other.getStateInformation (restored);
    }

    auto& e = openEditor();
    ASSERT_EQ (e.presetNameButton.getButtonText(), " Default ");
    ASSERT_TRUE (e.slotAButton.isSelected());
    ASSERT_FALSE (e.advancedPanel.isVisible());
    runMessageLoopUntil ([&] { return e.lastStateChangeCount == processor->getStateChangeCounter(); }, 10000);
    e.showPresetMenu();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return e.isPresetMenuShowing(); }, 10000));

    processor->setStateInformation (restored.getData(), (int) restored.getSize());

    EXPECT_TRUE (runMessageLoopUntil (
        [&]
        {
            return e.presetNameButton.getButtonText() == " Vox Push " && e.slotBButton.isSelected()
                   && ! e.slotAButton.isSelected() && e.advancedPanel.isVisible()
                   && e.advancedButton.getToggleState() && e.presetMenuCallout == nullptr;
        },
        10000))
        << e.presetNameButton.getButtonText() << " A " << (int) e.slotAButton.isSelected() << " B "
        << (int) e.slotBButton.isSelected() << " panel " << (int) e.advancedPanel.isVisible() << " menu "
        << (int) (e.presetMenuCallout != nullptr);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return e.advancedButton.getButtonText() == "-"; }, 10000));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return e.advancedPanel.getAlpha() >= 1.0f; }, 10000));
}

// A host whose automation lane writes Bypass again while a preset loads
// (here: at once when the load puts Bypass back): the veil follows the value
// Bypass has once the load is over.
TEST_F (EditorWindow, TheBypassVeilFollowsBypassAutomatedDuringAPresetLoad)
{
    auto& e = openEditor();
    setParameter ("Bypass", 1.0f);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return e.bypassOverlay.isVisible(); }, 10000));

    struct AutomationLane : juce::AudioProcessorParameter::Listener
    {
        AutomationLane (VarkoAudioProcessorEditor& ed, juce::AudioProcessorParameter& b) : editor (ed), bypass (b) {}

        void parameterValueChanged (int, float value) override
        {
            if (! wrote && editor.presetLoadInProgress.load() && value > 0.5f)
            {
                wrote = true;
                bypass.setValueNotifyingHost (0.0f);
            }
        }

        void parameterGestureChanged (int, bool) override {}

        VarkoAudioProcessorEditor& editor;
        juce::AudioProcessorParameter& bypass;
        bool wrote = false;
    };

    auto& bypass = *processor->parameters.getParameter ("Bypass");
    AutomationLane lane (e, bypass);
    bypass.addListener (&lane);
    e.loadPreset ("Factory/Vox Push");
    bypass.removeListener (&lane);

    ASSERT_TRUE (lane.wrote) << "the lane never wrote during the load";
    ASSERT_EQ (plainValue ("Bypass"), 0.0f);
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! e.bypassOverlay.isVisible(); }, 10000))
        << "the veil still shows over a plug-in that is not bypassed";
}

// A host shows the editor inside a window of its own that already has the
// keyboard focus: the editor takes it once it is on screen, so the shortcuts
// work without a first click.
TEST_F (EditorWindow, TheEditorTakesTheKeyboardFocusOnceItIsShowing)
{
    juce::Component hostWindow;
    hostWindow.setSize (VarkoAudioProcessorEditor::editorWidth, VarkoAudioProcessorEditor::editorHeight);
    hostWindow.setTopLeftPosition (80, 80);
    hostWindow.addToDesktop (0);
    hostWindow.setVisible (true);
    ASSERT_TRUE (runMessageLoopUntil ([&] { return hostWindow.isShowing(); }, 5000));
    ASSERT_TRUE (testing_support::focusWindow (hostWindow));

    editor.reset (dynamic_cast<VarkoAudioProcessorEditor*> (processor->createEditor()));
    ASSERT_NE (editor, nullptr);
    EXPECT_FALSE (editor->hasKeyboardFocus (true)) << "not on screen yet";
    hostWindow.addAndMakeVisible (*editor);

    EXPECT_TRUE (editor->hasKeyboardFocus (true));
    ASSERT_EQ (processor->getActiveSlot(), 0);
    EXPECT_TRUE (testing_support::pressKey (hostWindow, juce::KeyPress ('A', {}, 'a')));
    EXPECT_EQ (processor->getActiveSlot(), 1);

    closeEditor();
}
} // namespace
