#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

// A list box that highlights the row under the mouse. It listens to the mouse
// on its rows as well as on itself, so the highlight follows the pointer over
// any row component.
class HoverListBox : public juce::ListBox
{
public:
    HoverListBox (const juce::String& name, juce::ListBoxModel* model);
    ~HoverListBox() override;

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseWheelMove (const juce::MouseEvent& e, const juce::MouseWheelDetails& wheel) override;
    void resized() override;

    int hoveredRow = -1;

private:
    void listenToRows();
    void updateHoveredRow (const juce::MouseEvent& e);
    bool cameFromRows (const juce::MouseEvent& e) const;

    bool listeningToRows = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HoverListBox)
};
