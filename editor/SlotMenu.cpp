#include "editor/VarkoAudioProcessorEditor.h"

#include "editor/StateClipboard.h"
#include "ui/OrvStateMenu.h"
#include "ui/TransparentCalloutLaf.h"

// The A/B buttons' state menu and the slot operations it offers: copy onto
// the other slot, copy to and paste from the process-wide clipboard, reset.

namespace
{
constexpr int slotMenuWidth = 160;
constexpr int slotMenuHeight = 4 * OrvDialog::OrvStateMenu::rowHeight;
constexpr int slotMenuLift = 12;
constexpr int menuFadeMs = 250;
constexpr float slotFlashAlpha = 0.4f;
constexpr int slotFlashPulses = 2;
} // namespace

void VarkoAudioProcessorEditor::showSlotMenu (int slot, juce::Component& anchor)
{
    if (closing.load())
        return;

    const auto s = VarkoAudioProcessor::clampSlot (slot);

    if (auto* open = slotMenuCallout.getComponent(); open != nullptr && open->isShowing())
        dismissActiveCallout();

    if (presetMenuCallout != nullptr)
        closePresetMenu();

    const auto canPaste = getStateClipboard().canPasteInto (processor);
    juce::Component::SafePointer<VarkoAudioProcessorEditor> weak (this);

    auto menu = std::make_unique<OrvDialog::OrvStateMenu> (
        s == 1 ? "Copy B to A" : "Copy A to B", canPaste,
        [weak, s] {
            if (weak != nullptr)
                weak->copySlotAcross (s);
        },
        [weak, s] {
            if (weak != nullptr && weak->copySlotToClipboard (s))
                weak->flashSlotButton (s);
        },
        [weak, s] {
            if (weak != nullptr && weak->pasteStateIntoSlot (s))
                weak->flashSlotButton (s);
        },
        [weak, s] {
            if (weak != nullptr)
                weak->resetSlot (s);
        },
        [weak] {
            if (weak != nullptr)
                weak->dismissActiveCallout();
        });
    menu->setSize (slotMenuWidth, slotMenuHeight);

    auto& box = juce::CallOutBox::launchAsynchronously (std::move (menu), anchor.getBounds().translated (0, -slotMenuLift),
                                                        this);
    prepareMenuCallout (box);
    fadeInMenuCallout (box);
    slotMenuCallout = &box;
    refreshLayering();
}

void VarkoAudioProcessorEditor::prepareMenuCallout (juce::CallOutBox& box)
{
    auto& transparent = OrvDialog::TransparentCalloutLaf::get();

    if (&box.getLookAndFeel() != &transparent)
        box.setLookAndFeel (&transparent);

    box.setArrowSize (0.0f);
    box.addComponentListener (this);
}

void VarkoAudioProcessorEditor::fadeInMenuCallout (juce::CallOutBox& box)
{
    box.setAlpha (0.0f);
    juce::Desktop::getInstance().getAnimator().fadeIn (&box, menuFadeMs);
}

void VarkoAudioProcessorEditor::copySlotAcross (int slot)
{
    const auto from = VarkoAudioProcessor::clampSlot (slot);
    const auto to = 1 - from;

    if (processor.copySlot (from, to))
    {
        syncSlot (to);
        flashSlotButton (to);
    }
}

void VarkoAudioProcessorEditor::resetSlot (int slot)
{
    const auto s = VarkoAudioProcessor::clampSlot (slot);

    if (processor.resetSlotToDefaults (s))
    {
        syncSlot (s);
        flashSlotButton (s);
    }
}

bool VarkoAudioProcessorEditor::copySlotToClipboard (int slot)
{
    return getStateClipboard().copyFromSlot (processor, slot);
}

bool VarkoAudioProcessorEditor::pasteStateIntoSlot (int slot)
{
    const auto s = VarkoAudioProcessor::clampSlot (slot);

    if (! getStateClipboard().pasteIntoSlot (processor, s))
        return false;

    syncSlot (s);
    return true;
}

void VarkoAudioProcessorEditor::syncSlot (int slot)
{
    const auto s = VarkoAudioProcessor::clampSlot (slot);
    slotPresetKeyCopies[(size_t) s] = processor.getSlotPresetPath (s);
    refreshSlotSnapshot (s);
    raisePresetLabelRefresh();
}

void VarkoAudioProcessorEditor::flashSlotButton (int slot)
{
    auto& button = slot == 0 ? slotAButton : slotBButton;
    flashOverlayOver (slotFlashOverlay, button, button.getCornerRadii(), slotFlashAlpha, slotFlashPulses);
    refreshLayering();
}

//==============================================================================
void VarkoAudioProcessorEditor::dismissActiveCallout()
{
    if (! isOnMessageThreadElsePost (&VarkoAudioProcessorEditor::dismissActiveCallout))
        return;

    if (auto* box = calloutOf (slotMenuCallout))
    {
        auto& animator = juce::Desktop::getInstance().getAnimator();
        animator.cancelAnimation (box, false);
        box->removeComponentListener (this);
        box->setInterceptsMouseClicks (false, false);

        if (closing.load())
        {
            box->setLookAndFeel (nullptr);
            box->dismiss();
        }
        else
        {
            if (box->isShowing())
                animator.animateComponent (box, box->getBounds(), 0.0f, 250, true, 1.0, 1.0);

            box->setVisible (false);

            juce::Component::SafePointer<juce::CallOutBox> weakBox (box);
            juce::Timer::callAfterDelay (250, [weakBox]
                                         {
                                             if (weakBox != nullptr)
                                             {
                                                 weakBox->setLookAndFeel (nullptr);
                                                 weakBox->dismiss();
                                             }
                                         });
        }
    }

    slotMenuCallout = nullptr;
}
