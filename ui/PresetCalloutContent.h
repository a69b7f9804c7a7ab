/*
 * Declares a component that is also the model of its own list box, so the list asks it for the row
 * count, the painting and the click handling. The items and callbacks are handed over at
 * construction, and the rows shown are derived from the items and the expanded states. Code that
 * changes either of these has to go through rebuildRows to keep rows, list and height in step.
 */
#pragma once

#include "ui/HoverListBox.h"
#include "ui/ModalMessageLabel.h"
#include "ui/PresetMenuItem.h"

#include <functional>
#include <map>
#include <vector>

// The preset menu's content: a card with a scrolling list of collapsible
// group headers, presets, a separator and the save and delete actions, and a
// warning above the list when updating the factory presets failed.
class PresetCalloutContent : public juce::Component,
                             public juce::ListBoxModel
{
public:
    // Group key -> expanded; a group without an entry is expanded.
    using ExpandedStateMap = std::map<juce::String, bool>;

    PresetCalloutContent (std::vector<PresetMenuItem> items, std::function<void (const juce::String& key)> onLoadPreset,
                          std::function<void()> onSavePreset, std::function<void()> onDeleteCurrentPreset,
                          bool canDelete, ExpandedStateMap* expandedStates, std::function<void()> onDismiss);
    ~PresetCalloutContent() override;

    void paint (juce::Graphics& g) override;
    void resized() override;

    int getNumRows() override;
    void paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected) override;
    void listBoxItemClicked (int row, const juce::MouseEvent& e) override;

    bool isGroupExpanded (const PresetMenuItem& item) const;
    void toggleGroup (const PresetMenuItem& item);
    void rebuildRows (const juce::String& focusGroupKey);
    void scrollRowNearTop (int row);
    void updateCalloutHeight();

    // Static so that it can be called when the content may already have been deleted.
    static void dismissCallout (juce::Component::SafePointer<juce::Component> content);
    static void drawCheckIcon (juce::Graphics& g, juce::Rectangle<float> area);
    static void drawFolderIcon (juce::Graphics& g, juce::Rectangle<float> area, float alpha);

    static constexpr int rowHeight = 28;
    static constexpr int maximumVisibleRows = 11;
    static constexpr int padding = 4;

    static const char* const warningText;

    const std::vector<PresetMenuItem>& getRows() const noexcept { return rows; }
    HoverListBox& getList() noexcept { return list; }
    Orvane::ui::ModalMessageLabel& getWarningLabel() noexcept { return warningLabel; }

private:
    ExpandedStateMap& expandedStateMap();
    const ExpandedStateMap& expandedStateMap() const;
    int firstCurrentPresetRow() const;
    void selectAndRevealCurrentPreset();
    void paintRowBackground (const PresetMenuItem& item, int row, juce::Graphics& g, int width, int height,
                             bool rowIsSelected);
    void paintRowContent (const PresetMenuItem& item, juce::Graphics& g, int width, int height);
    void showWarning (int innerWidth, int innerHeight);

    Orvane::ui::ModalMessageLabel warningLabel;
    // The visible subset of allItems, in the same order and rebuilt from scratch each time; list
    // row numbers index this vector.
    std::vector<PresetMenuItem> rows;
    std::vector<PresetMenuItem> allItems;
    // Not owned. When set, the map must outlive this object; when null, ownExpandedStates is used
    // instead.
    ExpandedStateMap* expandedStates = nullptr;
    ExpandedStateMap ownExpandedStates;
    std::function<void()> onDismiss;
    std::function<void (const juce::String&)> onLoadPreset;
    std::function<void()> onSavePreset;
    std::function<void()> onDeleteCurrentPreset;
    bool canDelete = false;
    // Set by the constructor when the current preset is visible, and cleared by the next resized
    // call, which does the scrolling.
    bool pendingScrollToCurrent = false;
    // Declared last, so the rows it reads through the model are constructed before it and
    // destroyed after it.
    HoverListBox list { "PresetList", this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PresetCalloutContent)
};
