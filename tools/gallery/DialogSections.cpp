/*
 * Builds the gallery's dialog and menu demos as three sections, each a row component that owns its
 * demos. The dialog sections place a stage in the row, let the dialog code hand its overlay to
 * that stage, and then move a manual clock past the opening fade. The order matters: the clock
 * exists before a dialog is shown, and settling comes after, because it reaches only overlays the
 * stage already holds. The menu section needs no stage and adds its components to the row
 * directly.
 */
#include "gallery/DialogSections.h"

#include "ui/AnimationClock.h"
#include "ui/ModalTransitionHost.h"
#include "ui/ConfirmDialog.h"
#include "ui/OrvStateMenu.h"
#include "ui/OverlayHost.h"
#include "ui/PresetCalloutContent.h"
#include "ui/PresetNameDialog.h"

#include <algorithm>

namespace gallery
{
namespace
{
// Shows dialogs the way the editor does, on an area of the gallery.
class DialogStage : public juce::Component,
                    public OrvDialog::OverlayHost
{
public:
    void showOverlay (std::unique_ptr<juce::Component> overlay) override
    {
        // Taken before the move, which leaves the pointer empty; the component itself stays at the
        // same address.
        auto& added = *overlay;
        overlays.push_back (std::move (overlay));
        addAndMakeVisible (added);
        added.setBounds (getLocalBounds());
    }

    void dismissOverlay (juce::Component* overlay) override
    {
        // Detached while it still exists: the erase below destroys it, and the caller's pointer is
        // dangling from then on. A pointer the stage doesn't hold matches nothing and changes
        // nothing.
        removeChildComponent (overlay);
        overlays.erase (std::remove_if (overlays.begin(), overlays.end(),
                                        [overlay] (const auto& o) { return o.get() == overlay; }),
                        overlays.end());
    }

    void resized() override
    {
        for (auto& overlay : overlays)
            overlay->setBounds (getLocalBounds());
    }

    // Runs the opening fades to their end on the clock they started on, so
    // the dialogs show fully.
    void settleFades (Orvane::ui::ManualAnimationClock& clock)
    {
        // The time moves first, so that the single tick given to each host below sees a fade that
        // has run its full length. Overlays of another type are passed over.
        clock.advance (Orvane::ui::ModalTransitionHost::fadeDurationMs);

        for (auto& overlay : overlays)
            if (auto* host = dynamic_cast<Orvane::ui::ModalTransitionHost*> (overlay.get()))
                host->timerCallback();
    }

private:
    // Owns the overlays, which the component tree only points to. As a member it is destroyed
    // before the Component base, so each overlay can still leave its parent.
    std::vector<std::unique_ptr<juce::Component>> overlays;
};

// Lays out the section's demos side by side, each with its component ID.
class DemoRow : public juce::Component
{
public:
    // Takes ownership and returns the demo under its concrete type, so a caller can go on using a
    // stage as a stage. The reference stays valid as long as the row lives.
    template <typename DemoType>
    DemoType& add (std::unique_ptr<DemoType> demo, juce::Rectangle<int> bounds, const juce::String& id)
    {
        auto& ref = *demo;
        ref.setComponentID (id);
        addAndMakeVisible (ref);
        ref.setBounds (bounds);
        demos.push_back (std::move (demo));
        return ref;
    }

private:
    std::vector<std::unique_ptr<juce::Component>> demos;
};

std::unique_ptr<juce::Component> makeConfirmSection (GalleryServices&)
{
    auto row = std::make_unique<DemoRow>();

    // Shared by both dialogs, one after the other: the question has settled before the notice
    // opens, and the second call advances the clock by another fade length for the notice.
    Orvane::ui::ManualAnimationClock clock;
    auto& question = row->add (std::make_unique<DialogStage>(), { 0, 0, 484, 200 }, confirmStageId);
    OrvDialog::showConfirmDialog (&question, "Delete Preset", "Delete \"Warm Bus\"? This cannot be undone.",
                                  "Delete", "Cancel", nullptr);
    question.settleFades (clock);

    auto& notice = row->add (std::make_unique<DialogStage>(), { 492, 0, 484, 200 }, noticeStageId);
    OrvDialog::showConfirmDialog (&notice, "Preset not loaded", "We couldn't load this preset. Please try again.",
                                  "OK", {}, nullptr);
    notice.settleFades (clock);
    return row;
}

std::unique_ptr<juce::Component> makePresetNameSection (GalleryServices&)
{
    auto row = std::make_unique<DemoRow>();
    Orvane::ui::ManualAnimationClock clock;
    auto& stage = row->add (std::make_unique<DialogStage>(), { 0, 0, 700, 244 }, presetNameStageId);
    OrvDialog::showPresetNameDialog (&stage, "Save Preset", "Enter a name for the new preset", "Warm Bus 2", nullptr);
    stage.settleFades (clock);
    return row;
}

std::vector<PresetMenuItem> sampleBrowserRows()
{
    std::vector<PresetMenuItem> items { { PresetMenuItemKind::groupHeader, "Factory", "FACTORY" } };

    // The names are plain character pointers, so the current row is found through a juce::String,
    // which compares text rather than addresses. Only "Glue Bus" matches, with the ID
    // "Factory/Glue Bus".
    for (auto name : { "Default", "Glue Bus", "Vintage Vox", "Warm Bus" })
        items.push_back ({ PresetMenuItemKind::preset, juce::String ("Factory/") + name, name,
                           juce::String (name) == "Glue Bus", true });

    items.push_back ({ PresetMenuItemKind::groupHeader, "User", "USER" });
    items.push_back ({ PresetMenuItemKind::preset, "User/A preset name far too long to fit in its row, cut short",
                       "A preset name far too long to fit in its row, cut short" });
    items.push_back ({ PresetMenuItemKind::separator });
    items.push_back ({ PresetMenuItemKind::savePreset });
    items.push_back ({ PresetMenuItemKind::deleteCurrentPreset });
    return items;
}

std::unique_ptr<juce::Component> makeMenuSection (GalleryServices&)
{
    auto row = std::make_unique<DemoRow>();

    row->add (std::make_unique<OrvDialog::OrvStateMenu> ("Copy A to B", false, nullptr, nullptr, nullptr, nullptr,
                                                          nullptr),
              { 0, 0, 160, 128 }, stateMenuId);

    auto browser = std::make_unique<PresetCalloutContent> (sampleBrowserRows(), nullptr, nullptr, nullptr, false,
                                                           nullptr, nullptr);
    // Read in a statement of its own: within the call below, the move into the parameter could
    // happen before the height is read, and the pointer would then be null.
    const auto height = browser->getHeight();
    row->add (std::move (browser), { 200, 0, 360, height }, presetBrowserId);
    return row;
}
} // namespace

// Each entry pairs a title and a height with the function that builds the section. The heights are
// fixed, 200 and 244 to match the stages and 28 * 10 + 8 = 288 for the menus, so they must be
// changed by hand when a demo grows.
SectionList makeDialogSections()
{
    return {
        { "Confirm dialogs (question, notice)", 200, makeConfirmSection },
        { "Preset-name dialog", 244, makePresetNameSection },
        { "State menu (paste disabled) and preset browser", 28 * 10 + 8, makeMenuSection },
    };
}
} // namespace gallery
