#include "editor/VarkoAudioProcessorEditor.h"

#include "editor/PresetBarModel.h"
#include "ui/ConfirmDialog.h"
#include "ui/PresetCalloutContent.h"

// The preset bar: the preset menu under it, the reopen block after the bar
// closed the menu, and the preset load every way of choosing a preset ends in.

namespace
{
constexpr int presetFlashInMs = 50;
constexpr int presetFlashOutMs = 300;
constexpr float presetFlashAlpha = 0.4f;
} // namespace

bool VarkoAudioProcessorEditor::isPresetMenuShowing() const
{
    // A box being deleted is no longer a CallOutBox and no longer counts.
    auto* box = calloutOf (presetMenuCallout);
    return box != nullptr && box->isShowing();
}

void VarkoAudioProcessorEditor::showPresetMenu()
{
    // Under a dialog's backdrop the menu could not be seen, yet it would
    // swallow the next click.
    if (closing.load() || isDialogUp())
        return;

    dismissActiveCallout();

    if (! presetListValid)
        refreshPresetList();

    if (presetManager == nullptr)
        return;

    if (isPresetMenuShowing())
    {
        closePresetMenu();
        blockPresetMenuReopen();
        return;
    }

    if (isPresetMenuReopenBlocked())
        return;

    const auto activeKey = slotPresetKeyCopies[(size_t) processor.getActiveSlot()];
    const auto catalogue = buildPresetCatalogue();
    auto items = PresetBarModel::buildMenuItems (catalogue, activeKey);
    const auto trimmedKey = activeKey.trim();
    const auto canDelete = trimmedKey.isNotEmpty() && ! isFactoryPresetKey (trimmedKey);
    const auto height = PresetBarModel::menuHeightForRows (
        PresetBarModel::countVisibleMenuItems (items, presetGroupExpanded));

    juce::Component::SafePointer<VarkoAudioProcessorEditor> weak (this);
    auto content = std::make_unique<PresetCalloutContent> (
        std::move (items),
        [weak] (const juce::String& key) {
            if (weak != nullptr)
                weak->loadPreset (key);
        },
        [weak] {
            if (weak != nullptr)
                weak->requestSavePresetDialog();
        },
        [weak] {
            if (weak != nullptr)
                weak->deleteCurrentPreset();
        },
        canDelete, &presetGroupExpanded,
        [weak] {
            if (weak != nullptr)
                weak->closePresetMenu();
        });

    const auto buttons = presetBarButtons();

    for (auto* button : buttons)
        button->getProperties().set ("menuHoverLock", true);

    juce::Rectangle<int> bar;

    for (auto* button : buttons)
    {
        button->animateHover (1.0f);
        bar = bar.getUnion (button->getBounds());
    }
    content->setSize (bar.getWidth(), height);

    auto& box = juce::CallOutBox::launchAsynchronously (std::move (content), bar, this);
    prepareMenuCallout (box);

    // JUCE places a call-out around its target; the menu hangs straight
    // below the bar instead, exactly as wide as it. JUCE may place it once
    // more as the box settles, hence the second placement a moment later.
    const juce::Point<int> topLeft (bar.getX(), bar.getBottom() + PresetBarModel::gapBelowBar);
    box.setSize (bar.getWidth(), height);
    box.setTopLeftPosition (topLeft);

    juce::Component::SafePointer<juce::CallOutBox> weakBox (&box);
    juce::Timer::callAfterDelay (1, [weakBox, topLeft] {
        if (weakBox != nullptr)
            weakBox->setTopLeftPosition (topLeft);
    });

    fadeInMenuCallout (box);
    presetMenuCallout = &box;
    refreshLayering();
}

void VarkoAudioProcessorEditor::togglePresetMenu()
{
    if (closing.load())
        return;

    if (isPresetMenuShowing())
    {
        closePresetMenu();
        blockPresetMenuReopen();
        return;
    }

    if (! isPresetMenuReopenBlocked())
        showPresetMenu();
}

bool VarkoAudioProcessorEditor::isPresetMenuReopenBlocked() const
{
    return PresetBarModel::isReopenBlocked (juce::Time::getMillisecondCounter(), presetMenuReopenDeadline);
}

void VarkoAudioProcessorEditor::blockPresetMenuReopen()
{
    presetMenuReopenDeadline = PresetBarModel::reopenDeadlineFrom (juce::Time::getMillisecondCounter());
}

//==============================================================================
void VarkoAudioProcessorEditor::loadPreset (const juce::String& key)
{
    bool loaded = false;

    {
        const juce::ScopedLock sl (processor.processorLock);

        if (presetManager == nullptr || presetLoadInProgress.load())
            return;

        const auto wasLoading = presetLoadInProgress.exchange (true);

        if (! presetListValid)
            refreshPresetList();

        if (isPresetMenuShowing())
            closePresetMenu();

        auto k = key.trim();

        if (k.isEmpty())
            k = "Factory/Default";

        loaded = loadPresetIntoActiveSlot (k);

        if (loaded)
            refreshAfterPresetLoad();
        else
            OrvDialog::showConfirmDialog (this, "Preset not loaded", "We couldn't load this preset. Please try again.",
                                          "OK", {}, nullptr);

        presetLoadInProgress.store (wasLoading);

        if (! wasLoading)
            followValuesMissedDuringLoad();
    }

    // Outside the lock: a host answering the display update may call back
    // into the processor (its state, its parameters) from another thread,
    // which would wait for this lock.
    if (loaded)
        processor.updateHostDisplay (juce::AudioProcessorListener::ChangeDetails()
                                         .withLatencyChanged (true)
                                         .withParameterInfoChanged (true)
                                         .withProgramChanged (true)
                                         .withNonParameterStateChanged (false));
}

bool VarkoAudioProcessorEditor::loadPresetIntoActiveSlot (const juce::String& key)
{
    auto* bypass = processor.parameters.getParameter ("Bypass");
    const auto bypassWasOn = bypass != nullptr && bypass->getValue() > 0.5f;

    if (! presetManager->loadPresetFile (presetManager->getPresetFile (key)))
        return false;

    // Loading a preset never switches Bypass.
    const auto bypassValue = bypassWasOn ? 1.0f : 0.0f;

    if (bypass != nullptr && bypass->getValue() != bypassValue)
        bypass->setValueNotifyingHost (bypassValue);

    const auto slot = processor.getActiveSlot();
    slotPresetKeyCopies[(size_t) slot] = key;
    processor.setSlotPresetPath (slot, key);
    processor.captureBaseline (slot);
    refreshSlotSnapshot (slot);
    return true;
}

// The load ignored every parameter notification while it ran, also those of a
// host that automated Bypass or MOD meanwhile; the veil and the vintage layer
// follow the values as they are now.
void VarkoAudioProcessorEditor::followValuesMissedDuringLoad()
{
    const auto follow = [this] (const char* id, std::atomic<bool>& on, std::atomic<bool>& dirty)
    {
        auto* raw = processor.parameters.getRawParameterValue (id);
        const auto now = raw != nullptr && raw->load() > 0.5f;

        if (on.exchange (now) != now)
            raiseRefresh (dirty);
    };

    follow ("Bypass", bypassOn, bypassDirty);
    follow ("MOD", modOn, modDirty);
}

void VarkoAudioProcessorEditor::refreshAfterPresetLoad()
{
    raisePresetLabelRefresh();

    refreshChannelModeButton();
    refreshLimiterButton();

    // The parameter notifications of the load were ignored while it ran.
    auto* mod = processor.parameters.getRawParameterValue ("MOD");
    modOn.store (mod != nullptr && mod->load() > 0.5f, std::memory_order_release);
    refreshModLayerAndText();

    presetFlashOverlay.setBounds (presetNameButton.getBounds());
    presetFlashOverlay.toFront (false);
    presetFlashOverlay.flash (presetFlashInMs, presetFlashOutMs, presetFlashAlpha, 1);
    refreshLayering();
}
