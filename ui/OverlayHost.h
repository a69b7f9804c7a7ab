#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <memory>

namespace OrvDialog
{
// What the dialog framework needs from the window that shows its dialogs: the
// plug-in editor implements it (a test or the widget gallery can too). The
// implementer must be a juce::Component.
class OverlayHost
{
public:
    virtual ~OverlayHost() = default;

    // Takes ownership, adds the overlay as a full-size top-most child and
    // gives it the keyboard focus.
    virtual void showOverlay (std::unique_ptr<juce::Component> overlay) = 0;

    // Removes and deletes an overlay given to showOverlay.
    virtual void dismissOverlay (juce::Component* overlay) = 0;
};

inline OverlayHost* asOverlayHost (juce::Component* component)
{
    return dynamic_cast<OverlayHost*> (component);
}
} // namespace OrvDialog
