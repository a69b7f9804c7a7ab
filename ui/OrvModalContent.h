#pragma once

#include "ui/OrvDialogLookAndFeel.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace OrvDialog
{
// The base of every dialog content: a card background and the dialog
// look-and-feel, which the dialog sets on its host so the content and all its
// children inherit it.
class OrvModalContent : public juce::Component
{
public:
    OrvModalContent();

    // Whether a plain Return confirms the dialog (Ctrl+Return always does).
    virtual bool submitsOnReturn() { return true; }

    void paint (juce::Graphics& g) override;

    // Sets dialogLookAndFeel on the dialog's host unless it has it already.
    void installLookAndFeelOn (juce::Component& host);

    OrvDialogLookAndFeel dialogLookAndFeel;

    static constexpr float cornerRadius = 12.0f;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (OrvModalContent)
};
} // namespace OrvDialog
