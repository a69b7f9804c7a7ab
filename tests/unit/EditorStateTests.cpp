#include "core/BaselineBlob.h"
#include "core/VarkoAudioProcessor.h"
#include "editor/BaselineBlobCheck.h"
#include "editor/VarkoAudioProcessorEditor.h"
#include "support/TemporaryConfigHome.h"
#include "ui/AnimationClock.h"

#include <gtest/gtest.h>

namespace
{
// An editor that is never put on screen: its refresh flags, overlay host and
// slot bookkeeping work without a window.
class HeadlessEditor : public testing::Test
{
protected:
    HeadlessEditor()
    {
        editor = std::make_unique<VarkoAudioProcessorEditor> (processor);
        editor->poller.stop();
        clearFlags();
    }

    ~HeadlessEditor() override { editor.reset(); }

    void clearFlags()
    {
        for (auto* flag : allFlags())
            flag->store (false);
        editor->poller.drop();
    }

    std::vector<std::atomic<bool>*> allFlags()
    {
        return { &editor->bypassDirty, &editor->modDirty, &editor->limiterModeDirty, &editor->channelModeDirty,
                 &editor->presetLabelDirty, &editor->presetEditDirty };
    }

    testing_support::TemporaryConfigHome configHome;
    VarkoAudioProcessor processor;
    std::unique_ptr<VarkoAudioProcessorEditor> editor;
};

struct FlagCase
{
    const char* id;
    float value;
    bool bypass, mod, limiter, channel, presetEdit;
};

void PrintTo (const FlagCase& c, std::ostream* os) { *os << c.id << " = " << c.value; }

class ParameterFlags : public HeadlessEditor, public testing::WithParamInterface<FlagCase> {};

TEST_P (ParameterFlags, RaiseTheFlagsOfWhatChanged)
{
    const auto& c = GetParam();
    editor->parameterChanged (c.id, c.value);

    EXPECT_EQ (editor->bypassDirty.load(), c.bypass);
    EXPECT_EQ (editor->modDirty.load(), c.mod);
    EXPECT_EQ (editor->limiterModeDirty.load(), c.limiter);
    EXPECT_EQ (editor->channelModeDirty.load(), c.channel);
    EXPECT_EQ (editor->presetEditDirty.load(), c.presetEdit);
    EXPECT_FALSE (editor->presetLabelDirty.load());
    EXPECT_TRUE (editor->poller.isPending());
}

INSTANTIATE_TEST_SUITE_P (Cases, ParameterFlags,
                          testing::Values (FlagCase { "Bypass", 1.0f, true, false, false, false, false },
                                           FlagCase { "MOD", 1.0f, false, true, false, false, true },
                                           FlagCase { "SafeLimiterMode", 2.0f, false, false, true, false, true },
                                           FlagCase { "DualMono", 1.0f, false, false, false, true, true },
                                           FlagCase { "Drive", 0.3f, false, false, false, false, true },
                                           FlagCase { "HPF_SC", 12.0f, false, false, false, false, true }));

TEST_F (HeadlessEditor, BypassAndModRememberTheirLastState)
{
    editor->parameterChanged ("Bypass", 0.7f);
    EXPECT_TRUE (editor->bypassOn.load());
    editor->parameterChanged ("Bypass", 0.5f);
    EXPECT_FALSE (editor->bypassOn.load());
    editor->parameterChanged ("MOD", 1.0f);
    EXPECT_TRUE (editor->modOn.load());
}

TEST_F (HeadlessEditor, IdsCompareCaseSensitively)
{
    editor->parameterChanged ("bypass", 1.0f);
    EXPECT_FALSE (editor->bypassDirty.load());
    EXPECT_TRUE (editor->presetEditDirty.load());
}

TEST_F (HeadlessEditor, ChangesTheEditorMakesItselfLeaveThePresetNameAlone)
{
    editor->programmaticChangeDepth.store (1);
    editor->parameterChanged ("MOD", 1.0f);
    editor->parameterChanged ("Drive", 0.4f);
    EXPECT_TRUE (editor->modDirty.load());
    EXPECT_FALSE (editor->presetEditDirty.load());
}

TEST_F (HeadlessEditor, NothingIsRaisedWhileClosingOrWhileAPresetLoads)
{
    for (auto* guard : { &editor->closing, &editor->presetLoadInProgress })
    {
        guard->store (true);
        editor->parameterChanged ("Bypass", 1.0f);
        editor->parameterChanged ("MOD", 1.0f);
        guard->store (false);

        for (auto* flag : allFlags())
            EXPECT_FALSE (flag->load());
        EXPECT_FALSE (editor->poller.isPending());
    }
}

TEST_F (HeadlessEditor, HostAutomationReachesTheFlagsThroughTheParameter)
{
    auto* drive = processor.parameters.getParameter ("Drive");
    drive->setValueNotifyingHost (0.9f);
    EXPECT_TRUE (editor->presetEditDirty.load());

    clearFlags();
    processor.parameters.getParameter ("Bypass")->setValueNotifyingHost (1.0f);
    EXPECT_TRUE (editor->bypassOn.load());
    EXPECT_TRUE (editor->bypassDirty.load());
    EXPECT_FALSE (editor->presetEditDirty.load());
}

TEST_F (HeadlessEditor, AnUpdateConsumesEveryFlagAndRefreshesTheTexts)
{
    processor.parameters.getParameter ("SafeLimiterMode")->setValueNotifyingHost (1.0f);
    processor.parameters.getParameter ("MOD")->setValueNotifyingHost (1.0f);
    editor->handleAsyncUpdate();

    EXPECT_EQ (editor->limiterButton.getButtonText(), "AGGRO");
    EXPECT_EQ ((int) editor->limiterButton.getProperties()["modeIndex"], 2);
    EXPECT_EQ (editor->modButton.getButtonText(), "VINTAGE");
    EXPECT_FLOAT_EQ (editor->modLayer.getFadeTarget(), 1.0f);

    // The preset edit turned into a label refresh within the same pass.
    for (auto* flag : allFlags())
        EXPECT_FALSE (flag->load());
}

TEST_F (HeadlessEditor, LimiterModesShowTheirNames)
{
    const std::pair<float, const char*> modes[] { { 0.0f, "OFF" }, { 0.5f, "SAFE" }, { 1.0f, "AGGRO" } };

    for (auto [normalised, text] : modes)
    {
        processor.parameters.getParameter ("SafeLimiterMode")->setValueNotifyingHost (normalised);
        editor->handleAsyncUpdate();
        EXPECT_EQ (editor->limiterButton.getButtonText(), text);
    }
}

//==============================================================================
std::unique_ptr<juce::Component> makeOverlay (juce::Component*& raw)
{
    auto overlay = std::make_unique<juce::Component>();
    raw = overlay.get();
    return overlay;
}

TEST_F (HeadlessEditor, OverlaysHandTheActiveRoleBackInOrder)
{
    juce::Component *first = nullptr, *second = nullptr;
    editor->showOverlay (makeOverlay (first));
    editor->showOverlay (makeOverlay (second));

    EXPECT_EQ (editor->activeOverlayCount.load(), 2);
    EXPECT_EQ (editor->activeOverlay.getComponent(), second);
    EXPECT_EQ (first->getBounds(), editor->getLocalBounds());
    EXPECT_EQ (editor->getChildren().getLast(), second);

    editor->dismissOverlay (second);
    EXPECT_EQ (editor->activeOverlayCount.load(), 1);
    EXPECT_EQ (editor->activeOverlay.getComponent(), first);
    EXPECT_EQ (editor->overlays.size(), 1u);
}

TEST_F (HeadlessEditor, DismissingAnInactiveOverlayKeepsTheActiveOneOnTop)
{
    juce::Component *first = nullptr, *second = nullptr;
    editor->showOverlay (makeOverlay (first));
    editor->showOverlay (makeOverlay (second));

    editor->dismissOverlay (first);
    EXPECT_EQ (editor->activeOverlayCount.load(), 1);
    EXPECT_EQ (editor->activeOverlay.getComponent(), second);
    EXPECT_EQ (editor->getChildren().getLast(), second);
}

TEST_F (HeadlessEditor, TheOverlayCountNeverGoesBelowZero)
{
    juce::Component* shown = nullptr;
    editor->showOverlay (makeOverlay (shown));

    juce::Component stranger;
    editor->dismissOverlay (&stranger); // lowers a positive count all the same
    EXPECT_EQ (editor->activeOverlayCount.load(), 0);
    EXPECT_EQ (editor->overlays.size(), 1u);

    editor->dismissOverlay (shown);
    editor->dismissOverlay (&stranger);
    editor->dismissOverlay (nullptr);
    EXPECT_EQ (editor->activeOverlayCount.load(), 0);
    EXPECT_TRUE (editor->overlays.empty());
}

TEST_F (HeadlessEditor, OverlaysComingAndGoingWhileClosingLeaveTheCountAlone)
{
    juce::Component *before = nullptr, *during = nullptr;
    editor->showOverlay (makeOverlay (before));
    editor->closing.store (true);
    editor->showOverlay (makeOverlay (during));
    EXPECT_EQ (editor->activeOverlayCount.load(), 1);
    EXPECT_EQ (editor->activeOverlay.getComponent(), before);

    editor->dismissOverlay (before);
    EXPECT_EQ (editor->activeOverlayCount.load(), 1);
    EXPECT_EQ (editor->overlays.size(), 1u);
    editor->closing.store (false);
}

TEST_F (HeadlessEditor, AModalOverlayIsAllThatResizedLaysOut)
{
    const auto knobBounds = editor->driveKnob.getBounds();
    juce::Component* shown = nullptr;
    editor->showOverlay (makeOverlay (shown));

    editor->driveKnob.setBounds (1, 2, 3, 4);
    editor->resized();
    EXPECT_EQ (editor->driveKnob.getBounds(), juce::Rectangle<int> (1, 2, 3, 4));
    EXPECT_EQ (shown->getBounds(), editor->getLocalBounds());

    editor->dismissOverlay (shown);
    editor->resized();
    EXPECT_EQ (editor->driveKnob.getBounds(), knobBounds);
}

//==============================================================================
TEST_F (HeadlessEditor, LaysOutTheHeaderFromTheRightEdge)
{
    const std::pair<juce::Component*, juce::Rectangle<int>> expected[] {
        { &editor->prevPresetButton, { 172, 15, 34, 34 } }, { &editor->presetNameButton, { 206, 15, 420, 34 } },
        { &editor->nextPresetButton, { 626, 15, 34, 34 } }, { &editor->slotAButton, { 672, 15, 34, 34 } },
        { &editor->slotBButton, { 706, 15, 34, 34 } },      { &editor->advancedButton, { 752, 15, 34, 34 } },
        { &editor->bypassButton, { 798, 15, 50, 34 } },     { &editor->ratioLabel, { 409, 330, 48, 18 } },
        { &editor->bypassOverlay, { 0, 64, 896, 320 } },    { &editor->modLayer, { 0, 0, 896, 384 } },
        { &editor->voicingPanel, { 456, 72, 432, 240 } },   { &editor->infoPanelHitbox, { 32, 0, 128, 64 } },
    };

    for (auto [component, bounds] : expected)
        EXPECT_EQ (component->getBounds(), bounds) << component->getName();

    editor->setSize (896, 40);
    EXPECT_EQ (editor->bypassOverlay.getHeight(), 0);
}

TEST_F (HeadlessEditor, OpeningSetsTheVoicingToTheMiddle)
{
    editor.reset();
    processor.setVoicing (20.0f, 70.0f, 90.0f);
    processor.setWobbleEnabled (true);
    editor = std::make_unique<VarkoAudioProcessorEditor> (processor);

    EXPECT_FLOAT_EQ (processor.voicingSpeedPercent.load(), 50.0f);
    EXPECT_FLOAT_EQ (processor.voicingTailPercent.load(), 50.0f);
    EXPECT_FLOAT_EQ (processor.voicingDcPercent.load(), 50.0f);
    EXPECT_TRUE (editor->wobbleButton.getToggleState());
    EXPECT_TRUE (editor->wobbleButton.isEnabled());
    EXPECT_FALSE (editor->relAltButton.isEnabled());
}

TEST_F (HeadlessEditor, OpeningRestoresTheSavedPanelBypassAndVintageState)
{
    editor.reset();
    processor.setAdvPanelOpen (true);
    processor.switchToSlotB();
    processor.parameters.getParameter ("Bypass")->setValueNotifyingHost (1.0f);
    processor.parameters.getParameter ("MOD")->setValueNotifyingHost (1.0f);
    editor = std::make_unique<VarkoAudioProcessorEditor> (processor);

    EXPECT_TRUE (editor->advancedPanel.isVisible());
    EXPECT_FLOAT_EQ (editor->advancedPanel.getAlpha(), 1.0f);
    EXPECT_EQ (editor->advancedButton.getButtonText(), "-");
    EXPECT_TRUE (editor->advancedButton.getToggleState());
    EXPECT_TRUE (editor->bypassOverlay.isVisible());
    EXPECT_NEAR (editor->bypassOverlay.getAlpha(), 0.8f, 0.01f);
    EXPECT_FLOAT_EQ (editor->modLayer.getOpacity(), 1.0f);
    EXPECT_TRUE (editor->slotBButton.isSelected());
    EXPECT_FALSE (editor->slotAButton.isSelected());
}

//==============================================================================
// Each knob of the editor against its parameter: a value set on the knob
// reaches that parameter (and no other knob's), the knob spans the
// parameter's range, shows and parses text with its own functions, and draws
// its value in its own font.
TEST_F (HeadlessEditor, EveryKnobDrivesItsParameterWithItsOwnTextAndFont)
{
    auto& e = *editor;

    struct Case
    {
        const char* id;
        InteractiveSlider* knob;
        const char* knobType;
        double value;       // set on the knob
        const char* shown;  // the knob's text for value; null: the slider's own text function
        const char* typed;  // parsed against value; null: the slider's own parser
        double parsed;
        float fontSize;
        bool jost, bold;
    };

    const Case cases[] {
        { "InGain", &e.inGainKnob, "red", 6.0, nullptr, nullptr, 0.0, 26.0f, true, false },
        { "OutGain", &e.outGainKnob, "red", -6.0, nullptr, nullptr, 0.0, 26.0f, true, false },
        { "Attack", &e.attackKnob, "black", 10.0, "10.0ms", nullptr, 0.0, 14.0f, false, true },
        { "Release", &e.releaseKnob, "black", 100.0, "100ms", nullptr, 0.0, 14.0f, false, true },
        { "RatioFloat", &e.ratioFader, "slider", 4.0, "4.0:1", nullptr, 0.0, 16.0f, false, false },
        { "Drive", &e.driveKnob, "orange", 0.25, "25%", "12.5 %", 0.125, 14.0f, false, true },
        { "Detail", &e.detailKnob, "orange", 3.0, "25%", "50%", 6.0, 14.0f, false, true },
        { "Depth", &e.depthKnob, "orange", 0.5, nullptr, nullptr, 0.0, 14.0f, false, true },
        { "ReleaseShape", &e.releaseShapeKnob, "black", 0.5, "50%", "20", 0.2, 14.0f, false, true },
        { "Mix", &e.mixKnob, "black", 0.125, "12%", "+20", 0.2, 14.0f, false, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.id);
        auto& knob = *c.knob;
        const auto range = processor.parameters.getParameterRange (c.id);

        EXPECT_DOUBLE_EQ (knob.getMinimum(), range.start);
        EXPECT_DOUBLE_EQ (knob.getMaximum(), range.end);
        EXPECT_EQ (knob.getProperties()[OrvKnobLookAndFeel::knobTypeProperty].toString(), c.knobType);

        // The value must land on this knob's parameter: the other knobs' stay put.
        std::map<juce::String, float> before;
        for (const auto& other : cases)
            before[other.id] = processor.parameters.getRawParameterValue (other.id)->load();

        knob.setValue (c.value, juce::sendNotificationSync);
        EXPECT_NEAR (processor.parameters.getRawParameterValue (c.id)->load(), c.value, 1.0e-4);

        for (const auto& other : cases)
            if (juce::String (other.id) != c.id)
                EXPECT_EQ (processor.parameters.getRawParameterValue (other.id)->load(), before[other.id]) << other.id;

        if (c.shown != nullptr)
        {
            ASSERT_TRUE (knob.valueToText != nullptr);
            EXPECT_EQ (knob.valueToText (c.value), c.shown);
        }
        else
        {
            EXPECT_FALSE (knob.valueToText != nullptr) << "a formatter where the slider's own text belongs";
        }

        if (c.typed != nullptr)
        {
            ASSERT_TRUE (knob.textToValue != nullptr);
            EXPECT_NEAR (knob.textToValue (c.typed, c.value), c.parsed, 1.0e-9);
        }
        else
        {
            EXPECT_FALSE (knob.textToValue != nullptr) << "a parser where the slider's own belongs";
        }

        EXPECT_FLOAT_EQ (knob.valueTextFontSize, c.fontSize);
        EXPECT_EQ (knob.valueTextJost, c.jost);
        EXPECT_EQ (knob.valueTextBold, c.bold);
    }

    EXPECT_FALSE (e.ratioFader.showValueText);
    EXPECT_EQ (e.ratioFader.dragPixels, 300);
    EXPECT_EQ (e.ratioFader.shiftDragPixels, 2500);
    EXPECT_FALSE (e.ratioFader.isScrollWheelEnabled());

    for (auto* voicing : { &e.speedKnob, &e.tailKnob, &e.dcKnob })
    {
        EXPECT_DOUBLE_EQ (voicing->getMinimum(), 0.0);
        EXPECT_DOUBLE_EQ (voicing->getMaximum(), 100.0);
        EXPECT_DOUBLE_EQ (voicing->getInterval(), 1.0);
        ASSERT_TRUE (voicing->valueToText != nullptr);
        EXPECT_EQ (voicing->valueToText (37.0), "37%");
        EXPECT_FLOAT_EQ (voicing->valueTextFontSize, 14.0f);
        EXPECT_TRUE (voicing->valueTextBold);
        EXPECT_FALSE (voicing->valueTextJost);
    }
}

//==============================================================================
TEST_F (HeadlessEditor, ASnapshotIsCapturedOnlyForTheActiveSlot)
{
    ASSERT_EQ (processor.getActiveSlot(), 0);
    processor.slotBaselines[1].reset();

    editor->refreshSlotSnapshot (1);
    EXPECT_FALSE (editor->slotSnapshotValid[1]);
    EXPECT_FALSE (processor.slotHasBaseline (1)) << "slot B must not get slot A's live values as its baseline";

    processor.switchToSlotB();
    clearFlags();
    editor->ensureSlotSnapshot (1);
    EXPECT_TRUE (processor.slotHasBaseline (1));
    EXPECT_TRUE (editor->slotSnapshotValid[1]);
    EXPECT_TRUE (editor->presetLabelDirty.load());

    clearFlags();
    editor->ensureSlotSnapshot (1);
    EXPECT_FALSE (editor->presetLabelDirty.load()) << "a valid snapshot is not read again";
    editor->ensureSlotSnapshot (2);
    editor->ensureSlotSnapshot (-1);
}

TEST_F (HeadlessEditor, APresetNameFollowsTheActiveSlotsKeyAndModifiedFlag)
{
    const struct
    {
        const char* key;
        bool dirty;
        const char* shown;
    } cases[] { { "", false, " Default " },
                { "Factory/Default", false, " Default " },
                { "Factory/Vox Push", false, " Vox Push " },
                { "Factory/Vox Push", true, " Vox Push * " },
                { "User/Gone Missing", false, " Default " },
                { "User/Gone Missing", true, " Default * " } };

    for (const auto& c : cases)
    {
        editor->slotPresetKeyCopies[0] = c.key;
        processor.dirtyFlags[0].store (c.dirty);
        editor->updatePresetNameDisplay();
        EXPECT_EQ (editor->presetNameButton.getButtonText(), c.shown) << c.key;
    }
}

TEST_F (HeadlessEditor, AMissingPresetFileKeepsTheSlotsKey)
{
    processor.setSlotPresetPath (0, "User/Gone Missing");
    editor->slotPresetKeyCopies[0] = "User/Gone Missing";
    editor->updatePresetNameDisplay();

    EXPECT_EQ (editor->presetNameButton.getButtonText(), " Default ");
    EXPECT_EQ (processor.getSlotPresetPath (0), "User/Gone Missing");
    EXPECT_EQ (editor->slotPresetKeyCopies[0], "User/Gone Missing");
}

TEST_F (HeadlessEditor, ThePresetListComesFromThePresetFolder)
{
    EXPECT_TRUE (editor->presetListValid);
    ASSERT_FALSE (editor->presetEntries.empty());
    EXPECT_EQ (editor->presetEntries.front().key, "Factory/Default");
    EXPECT_EQ (editor->buildPresetCatalogue().folders.count ("Factory"), 1u);
}

//==============================================================================
TEST (ModBackgroundLayer, FadesOverAQuarterSecondAndReversesFromWhereItIs)
{
    Orvane::ui::ManualAnimationClock clock;
    VarkoAudioProcessorEditor::ModBackgroundLayer layer;

    layer.fadeTo (false);
    EXPECT_FALSE (layer.isTimerRunning()) << "already at the target";

    layer.fadeTo (true);
    ASSERT_TRUE (layer.isTimerRunning());
    clock.advance (125);
    layer.timerCallback();
    EXPECT_FLOAT_EQ (layer.getOpacity(), 0.5f);

    layer.fadeTo (false);
    clock.advance (125);
    layer.timerCallback();
    EXPECT_FLOAT_EQ (layer.getOpacity(), 0.25f) << "half of a full fade down from 0.5";
    clock.advance (125);
    layer.timerCallback();
    EXPECT_FLOAT_EQ (layer.getOpacity(), 0.0f);
    EXPECT_FALSE (layer.isTimerRunning());

    layer.fadeTo (true);
    layer.setOpacity (2.0f);
    EXPECT_FLOAT_EQ (layer.getOpacity(), 1.0f);
    EXPECT_FALSE (layer.isTimerRunning());
}

// MOD switched on and off again before the layer's timer ticks once: the
// opacity never moved, and the fade toward the first target must not go on.
TEST (ModBackgroundLayer, EndsAtWhatTheButtonShowsWhenSwitchedBackWithinAFrame)
{
    Orvane::ui::ManualAnimationClock clock;

    for (const auto startsOn : { false, true })
    {
        SCOPED_TRACE (startsOn ? "off and on again" : "on and off again");
        VarkoAudioProcessorEditor::ModBackgroundLayer layer;
        layer.setOpacity (startsOn ? 1.0f : 0.0f);

        layer.fadeTo (! startsOn);
        layer.fadeTo (startsOn);

        for (int tick = 0; tick < 30 && layer.isTimerRunning(); ++tick)
        {
            clock.advance (16);
            layer.timerCallback();
        }

        EXPECT_FLOAT_EQ (layer.getOpacity(), startsOn ? 1.0f : 0.0f);
        EXPECT_FLOAT_EQ (layer.getFadeTarget(), startsOn ? 1.0f : 0.0f);
        EXPECT_FALSE (layer.isTimerRunning());
    }
}

//==============================================================================
juce::MemoryBlock bytes (std::initializer_list<int> values)
{
    juce::MemoryBlock block;
    for (auto v : values)
        block.append (&v, 1);
    return block;
}

TEST (BaselineBlobCheck, AcceptsOnlyBlobsThatYieldAValue)
{
    const auto orbHeader = [] (int count) { return bytes ({ 0x31, 0x42, 0x52, 0x4F, 1, 0, count, 0 }); };

    auto complete = orbHeader (1);
    complete.append (bytes ({ 1, 0, 'M', 0, 0, 0, 0 }).getData(), 7);
    auto truncated = orbHeader (1);
    truncated.append (bytes ({ 2, 0, 'M', 0, 0, 0, 0 }).getData(), 7);
    auto noName = orbHeader (1);
    noName.append (bytes ({ 0, 0, 0, 0, 0, 0 }).getData(), 6);

    juce::XmlElement nested ("PARAMETERS_V2");
    nested.createNewChildElement ("GROUP")->createNewChildElement ("PARAM")->setAttribute ("id", "Drive");
    juce::XmlElement withoutId ("PARAMETERS_V2");
    withoutId.createNewChildElement ("PARAM")->setAttribute ("value", 1);
    juce::MemoryBlock nestedXml, xmlWithoutId;
    juce::AudioProcessor::copyXmlToBinary (nested, nestedXml);
    juce::AudioProcessor::copyXmlToBinary (withoutId, xmlWithoutId);

    EXPECT_FALSE (baselineBlobYieldsValue ({}));
    EXPECT_FALSE (baselineBlobYieldsValue (bytes ({ 0x31, 0x42, 0x52, 0x4F, 1, 0, 1 })));
    EXPECT_FALSE (baselineBlobYieldsValue (orbHeader (0)));
    EXPECT_TRUE (baselineBlobYieldsValue (complete));
    EXPECT_FALSE (baselineBlobYieldsValue (truncated));
    EXPECT_FALSE (baselineBlobYieldsValue (noName));
    EXPECT_TRUE (baselineBlobYieldsValue (nestedXml));
    EXPECT_FALSE (baselineBlobYieldsValue (xmlWithoutId));
    EXPECT_FALSE (baselineBlobYieldsValue (bytes ({ 1, 2, 3, 4, 5, 6, 7, 8, 9 })));
    EXPECT_TRUE (baselineBlobYieldsValue (writeBaselineValues (BaselineValues {})));
}
} // namespace
