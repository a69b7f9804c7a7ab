#pragma once

#include "ui/InfoKeyListener.h"
#include "ui/ModalTransitionHost.h"
#include "ui/OverlayHost.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace testing_support
{
// Stands in for the plug-in editor: hosts dialog overlays the way the editor
// does (full size, on top, focused) and takes the shortcut commands of an
// InfoKeyListener registered on itself.
class TestOverlayHost : public juce::Component,
                        public OrvDialog::OverlayHost,
                        public OrvDialog::ShortcutTarget
{
public:
    TestOverlayHost()
    {
        setSize (896, 384);
        // Keys reach the listener through the focused overlay's parents; a
        // window that wanted the focus itself would take it back from a
        // dialog on every late focus event of the window system.
        setWantsKeyboardFocus (false);
        addKeyListener (&keyListener);
    }

    ~TestOverlayHost() override
    {
        removeKeyListener (&keyListener);
        overlays.clear();
    }

    void showOverlay (std::unique_ptr<juce::Component> overlay) override
    {
        if (overlay == nullptr)
            return;

        auto& added = *overlay;
        overlays.push_back (std::move (overlay));
        addAndMakeVisible (added);
        added.setBounds (getLocalBounds());
        added.toFront (true);
        ++shownCount;
    }

    void dismissOverlay (juce::Component* overlay) override
    {
        ++dismissedCount;
        removeChildComponent (overlay);
        overlays.erase (std::remove_if (overlays.begin(), overlays.end(),
                                        [overlay] (const auto& o) { return o.get() == overlay; }),
                        overlays.end());
    }

    bool isTextEntryActive() const override
    {
        for (auto* c = juce::Component::getCurrentlyFocusedComponent(); c != nullptr; c = c->getParentComponent())
            if (dynamic_cast<juce::TextEditor*> (c) != nullptr)
                return true;

        return false;
    }

    bool areShortcutsEnabled() const override { return shortcutsEnabled; }
    void handleCommandMessage (int commandId) override { commands.push_back (commandId); }

    size_t numOverlays() const { return overlays.size(); }
    juce::Component* topOverlay() const { return overlays.empty() ? nullptr : overlays.back().get(); }

    template <typename ContentType>
    ContentType* topContent() const
    {
        for (auto it = overlays.rbegin(); it != overlays.rend(); ++it)
            for (auto* child : (*it)->getChildren())
                if (auto* content = dynamic_cast<ContentType*> (child))
                    return content;

        return nullptr;
    }

    // One fade step of every dialog host, as their timers would run it; a
    // step may complete a close and dismiss its host.
    void tickFades()
    {
        std::vector<juce::Component::SafePointer<Orvane::ui::ModalTransitionHost>> hosts;

        for (auto* child : getChildren())
            if (auto* host = dynamic_cast<Orvane::ui::ModalTransitionHost*> (child))
                hosts.emplace_back (host);

        for (auto& host : hosts)
            if (host != nullptr && host->isTimerRunning())
                host->timerCallback();
    }

    bool shortcutsEnabled = true;
    std::vector<int> commands;
    int shownCount = 0;
    int dismissedCount = 0;

private:
    std::vector<std::unique_ptr<juce::Component>> overlays;
    OrvDialog::InfoKeyListener keyListener { juce::Component::SafePointer<juce::Component> (this) };
};
} // namespace testing_support
