/*
 * Shows presets in collapsible groups and turns clicks into load, save and delete callbacks. The
 * full item list is kept apart from the visible rows: rebuildRows filters one into the other by
 * the expanded states, then refreshes the list, the height and the scroll position. Row numbers
 * from the list box therefore index the visible rows and change meaning after each rebuild. A
 * click on a header rebuilds the rows and leaves the menu open, while a click on a preset or an
 * action row ends in the dismiss callback. Callbacks may delete this object, so the click path
 * works on copies and a weak pointer.
 */
#include "ui/PresetCalloutContent.h"

#include "presets/FactoryPresetSync.h"
#include "ui/CardPainter.h"
#include "ui/FontMakers.h"

namespace
{
const juce::Colour rowHighlightColour { 0xFF1C1C1C };
// The cast selects the integer alpha overload: 0xD9 is 217 of 255, about 85 percent opaque.
const juce::Colour hoverColour = juce::Colour (0xFF8E8E8E).withAlpha ((juce::uint8) 0xD9);
const juce::Colour disabledTextColour { 0xFF1C1C1C };
const juce::Colour separatorColour { 0xFF000000 };

bool isPresetRow (const PresetMenuItem& item)
{
    return item.kind == PresetMenuItemKind::preset;
}
} // namespace

const char* const PresetCalloutContent::warningText =
    "Some factory presets couldn't be updated. If this continues, contact support.";

PresetCalloutContent::PresetCalloutContent (std::vector<PresetMenuItem> items,
                                            std::function<void (const juce::String& key)> loadPreset,
                                            std::function<void()> savePreset,
                                            std::function<void()> deleteCurrentPreset, bool deleteAllowed,
                                            ExpandedStateMap* expandedStateMapToUse, std::function<void()> dismiss)
    : allItems (std::move (items)),
      expandedStates (expandedStateMapToUse),
      onDismiss (std::move (dismiss)),
      onLoadPreset (std::move (loadPreset)),
      onSavePreset (std::move (savePreset)),
      onDeleteCurrentPreset (std::move (deleteCurrentPreset)),
      canDelete (deleteAllowed)
{
    setOpaque (false);

    addAndMakeVisible (list);
    list.setMultipleSelectionEnabled (false);
    list.setRowHeight (rowHeight);
    list.setColour (juce::ListBox::backgroundColourId, juce::Colour (0x00000000));
    list.setColour (juce::ListBox::outlineColourId, juce::Colour (0x00000000));
    auto& scrollBar = list.getVerticalScrollBar();
    scrollBar.setColour (juce::ScrollBar::thumbColourId, juce::Colours::white.withAlpha ((juce::uint8) 0x80));
    scrollBar.setColour (juce::ScrollBar::trackColourId, juce::Colour (0xFF383838));

    auto& map = expandedStateMap();

    // emplace leaves an existing entry alone, so groups collapsed earlier in a map supplied by the
    // caller stay collapsed. This has to come before rebuildRows, which reads the states.
    for (const auto& item : allItems)
        if (item.kind == PresetMenuItemKind::groupHeader)
            map.emplace (item.groupKey(), true);

    // The empty key means no group was toggled. This call also sets the component's height from
    // the row count but keeps its width, which is still 0 here, so the creator has to supply a
    // width.
    rebuildRows ({});

    if (const auto current = firstCurrentPresetRow(); current >= 0)
    {
        // The first true stops the list from scrolling by itself. The list has no usable size yet,
        // so the scrolling is left to the next resized call through the pending flag.
        list.selectRow (current, true, true);
        pendingScrollToCurrent = true;
    }

    setWantsKeyboardFocus (true);
}

PresetCalloutContent::~PresetCalloutContent()
{
    // Detaches the list from its model first, so that it can't call back into this object while
    // the members are being destroyed.
    list.setModel (nullptr);
}

PresetCalloutContent::ExpandedStateMap& PresetCalloutContent::expandedStateMap()
{
    // The caller's map lets the states outlive this menu. Without one, they last as long as this
    // object.
    return expandedStates != nullptr ? *expandedStates : ownExpandedStates;
}

const PresetCalloutContent::ExpandedStateMap& PresetCalloutContent::expandedStateMap() const
{
    return expandedStates != nullptr ? *expandedStates : ownExpandedStates;
}

int PresetCalloutContent::getNumRows()
{
    return (int) rows.size();
}

// Searches the visible rows, so the result is -1 both when no preset is current and when the
// current one sits in a collapsed group.
int PresetCalloutContent::firstCurrentPresetRow() const
{
    for (size_t i = 0; i < rows.size(); ++i)
        if (isPresetRow (rows[i]) && rows[i].isCurrent)
            return (int) i;

    return -1;
}

void PresetCalloutContent::selectAndRevealCurrentPreset()
{
    const auto current = firstCurrentPresetRow();

    if (current < 0)
    {
        // With the current preset hidden or absent, a leftover selection would point at an
        // unrelated row.
        list.deselectAllRows();
        return;
    }

    list.selectRow (current, true, true);
    scrollRowNearTop (current);
}

bool PresetCalloutContent::isGroupExpanded (const PresetMenuItem& item) const
{
    const auto& map = expandedStateMap();
    const auto entry = map.find (item.groupKey());
    return entry == map.end() || entry->second;
}

void PresetCalloutContent::toggleGroup (const PresetMenuItem& item)
{
    // The key is copied before the rebuild, because rebuildRows clears the rows and the item
    // passed in could be one of them.
    const auto key = item.groupKey();
    expandedStateMap()[key] = ! isGroupExpanded (item);
    rebuildRows (key);
}

// Refilters the items into rows. A non-empty key names the group just toggled, whose header is
// scrolled to the top; an empty key restores the old position and then reveals the current preset.
void PresetCalloutContent::rebuildRows (const juce::String& focusGroupKey)
{
    auto* viewport = list.getViewport();
    // Read before the rows change, since updating the list's content can move the viewport.
    const auto viewPosition = viewport != nullptr ? viewport->getViewPosition() : juce::Point<int>();

    rows.clear();
    // Starts open so that presets placed before the first header are shown.
    auto open = true;

    // Each header sets the state for the presets after it, and other kinds are kept regardless.
    // With A collapsed and B expanded, the items A, a1, separator, B, b1 become the rows A,
    // separator, B, b1.
    for (const auto& item : allItems)
    {
        if (item.kind == PresetMenuItemKind::groupHeader)
        {
            rows.push_back (item);
            open = isGroupExpanded (item);
        }
        else if (! isPresetRow (item) || open)
        {
            rows.push_back (item);
        }
    }

    // The list has to learn the new row count before the scrolling below, because the viewport
    // limits positions to the size of its content.
    list.updateContent();
    updateCalloutHeight();

    if (focusGroupKey.isNotEmpty())
    {
        auto headerRow = 0;

        for (size_t i = 0; i < rows.size(); ++i)
        {
            if (rows[i].kind == PresetMenuItemKind::groupHeader && rows[i].groupKey() == focusGroupKey)
            {
                headerRow = (int) i;
                break;
            }
        }

        // A header at row 4 gives a vertical position of 4 * 28 = 112. Near the end of the list
        // the viewport stops earlier, so the header may sit lower than the top.
        if (viewport != nullptr)
            viewport->setViewPosition (viewPosition.x, headerRow * list.getRowHeight());

        list.deselectAllRows();
    }
    else
    {
        if (viewport != nullptr)
            viewport->setViewPosition (viewPosition);

        selectAndRevealCurrentPreset();
    }

    repaint();
}

void PresetCalloutContent::scrollRowNearTop (int row)
{
    // Leaves one row visible above the target as context: row 5 scrolls to 4 * 28 = 112, and row 0
    // stays at 0.
    if (auto* viewport = list.getViewport())
        viewport->setViewPosition (viewport->getViewPositionX(), juce::jmax (row - 1, 0) * list.getRowHeight());
}

void PresetCalloutContent::updateCalloutHeight()
{
    // Three rows give 28 * 3 + 8 = 92. From eleven rows on the height stays at 316 and the list
    // scrolls.
    const auto h = rowHeight * juce::jmin (maximumVisibleRows, (int) rows.size()) + 2 * padding;

    // Going from 15 rows to 12, for instance, leaves the height at 316, so the call-out box isn't
    // touched.
    if (h == getHeight())
        return;

    auto* box = findParentComponentOfClass<juce::CallOutBox>();

    // This is the case during construction, before the content has been placed in a call-out box.
    if (box == nullptr)
    {
        setSize (getWidth(), h);
        return;
    }

    // JUCE re-positions a call-out box whenever its content changes size; keep
    // its top edge where it is so the list grows and shrinks downwards.
    const auto topLeft = box->getPosition();
    setSize (getWidth(), h);
    box->setSize (getWidth(), h);
    box->setTopLeftPosition (topLeft);

    // The position is set once more from the message queue, after the current resizing has
    // finished. The box may have been closed by then, hence the weak pointer.
    juce::Component::SafePointer<juce::CallOutBox> weakBox (box);
    juce::MessageManager::callAsync ([weakBox, topLeft]
                                     {
                                         if (weakBox != nullptr)
                                             weakBox->setTopLeftPosition (topLeft);
                                     });
}

// Puts the warning above the list and gives the list the remaining height. It runs on each layout
// while the failure flag is set, so its steps must tolerate being repeated.
void PresetCalloutContent::showWarning (int innerWidth, int innerHeight)
{
    addAndMakeVisible (warningLabel);
    // The font maker directly: a plain font would only be mapped to the
    // embedded typeface through the default look-and-feel, which is not ours.
    warningLabel.setFont (makeMontserratMediumFont (14.0f));
    warningLabel.resized();
    warningLabel.repaint();
    warningLabel.setColour (juce::Label::textColourId, juce::Colours::white);
    warningLabel.setText (warningText, juce::dontSendNotification);

    // Measured after the font and text are set, as both affect the wrapped height. The limit of
    // half the space keeps the list usable: with an inner height of 308, the warning gets at most
    // 154.
    const auto warningHeight = juce::jmin (warningLabel.getTextHeightForWidth (innerWidth), innerHeight / 2);
    warningLabel.setBounds (padding, padding, innerWidth, warningHeight);
    list.setBounds (padding, padding + warningHeight, innerWidth, innerHeight - warningHeight);
}

void PresetCalloutContent::resized()
{
    const auto innerWidth = juce::jmax (getWidth() - 2 * padding, 0);
    const auto innerHeight = juce::jmax (getHeight() - 2 * padding, 0);

    // The flag is read at layout time, so a failure that arrives while the menu is open shows at
    // the next resize.
    if (factoryPresetSyncFailed.load())
    {
        showWarning (innerWidth, innerHeight);
    }
    else
    {
        warningLabel.setVisible (false);
        list.setBounds (padding, padding, innerWidth, innerHeight);
    }

    // Runs once, after the list has its bounds, because the scroll range depends on them. Later
    // resizes leave the user's scroll position alone.
    if (pendingScrollToCurrent)
    {
        pendingScrollToCurrent = false;
        selectAndRevealCurrentPreset();
    }
}

void PresetCalloutContent::paint (juce::Graphics& g)
{
    auto style = makeAccentCardStyle (juce::Colour (0xFF4C4C4C));
    style.cornerRadius = 12.0f;
    drawCard (g, getLocalBounds().toFloat(), style);
}

// Picks the row's highlight. Presets follow isCurrent and ignore the list selection, while the
// save and delete rows follow the selection. A disabled delete row still reacts to hovering but
// doesn't get the selected colour. Headers and separators keep the transparent default and draw
// nothing.
void PresetCalloutContent::paintRowBackground (const PresetMenuItem& item, int row, juce::Graphics& g, int width,
                                               int height, bool rowIsSelected)
{
    const auto hovered = row == list.hoveredRow;
    auto colour = juce::Colour();

    if (isPresetRow (item))
        colour = item.isCurrent ? rowHighlightColour : (hovered ? hoverColour : juce::Colour());
    else if (item.kind == PresetMenuItemKind::savePreset || item.kind == PresetMenuItemKind::deleteCurrentPreset)
    {
        const auto selectable = item.kind == PresetMenuItemKind::savePreset || canDelete;
        colour = rowIsSelected && selectable ? rowHighlightColour : (hovered ? hoverColour : juce::Colour());
    }

    if (colour.isTransparent())
        return;

    g.setColour (colour);
    // In a row 28 high the shape is 24 high, so the radius of 12 makes its ends fully round.
    g.fillRoundedRectangle (4.0f, 2.0f, (float) juce::jmax (width - 8, 0), (float) juce::jmax (height - 4, 0), 12.0f);
}

void PresetCalloutContent::paintRowContent (const PresetMenuItem& item, juce::Graphics& g, int width, int height)
{
    // Leaves 10 pixels free on each side. The clamps here keep very small rows from producing
    // negative sizes.
    const auto l = (float) juce::jmax (width - 20, 0);
    const auto h = (float) juce::jmax (height, 0);
    const auto iconHeight = (float) juce::jmax (height - 12, 0);

    const auto drawText = [&g] (const juce::String& text, juce::Rectangle<float> area)
    { g.drawText (text, area, juce::Justification::centredLeft, true); };

    switch (item.kind)
    {
        case PresetMenuItemKind::groupHeader:
            g.setFont (makeMontserratBoldFontWithFallback (18.0f));
            g.setColour (juce::Colours::white);
            // The label gives up 26 pixels to the folder icon. In a row 200 wide, l is 180, the
            // label spans 10 to 164 and the icon 170 to 190.
            drawText (item.label, { 10.0f, 0.0f, l - juce::jmin (l, 26.0f), h });
            drawFolderIcon (g, { l - 10.0f, 6.0f, 20.0f, iconHeight }, isGroupExpanded (item) ? 0.9f : 0.45f);
            break;

        case PresetMenuItemKind::preset:
            g.setFont (makeMontserratMediumFontWithFallback (17.0f));
            g.setColour (juce::Colours::white);

            if (item.isCurrent)
            {
                // Normally 16, which puts the tick at 12 to 24 and the text area at 26. The
                // leading spaces in both branches set the names in from the edge, leaving room for
                // the tick.
                const auto checkWidth = juce::jmin (l, 16.0f);
                drawCheckIcon (g, { 12.0f, 6.0f, juce::jmax (checkWidth - 4.0f, 0.0f), iconHeight });
                drawText ("  " + item.label, { checkWidth + 10.0f, 0.0f, l - checkWidth, h });
            }
            else
            {
                drawText ("       " + item.label, { 10.0f, 0.0f, l, h });
            }
            break;

        case PresetMenuItemKind::separator:
            g.setColour (separatorColour);
            g.drawLine (8.0f, (float) (height / 2), (float) (width - 8), (float) (height / 2), 1.0f);
            break;

        case PresetMenuItemKind::savePreset:
            g.setFont (makeMontserratMediumFontWithFallback (17.0f));
            g.setColour (juce::Colours::white);
            drawText ("Save Preset", { 10.0f, 0.0f, l, h });
            break;

        case PresetMenuItemKind::deleteCurrentPreset:
            g.setFont (makeMontserratMediumFontWithFallback (17.0f));
            g.setColour (canDelete ? juce::Colours::white : disabledTextColour);
            drawText ("Delete Current Preset", { 10.0f, 0.0f, l, h });
            break;

        default:
            break;
    }
}

void PresetCalloutContent::paintListBoxItem (int row, juce::Graphics& g, int width, int height, bool rowIsSelected)
{
    // JUCE may ask for a row past the end of the list, and a negative row would turn into a huge
    // index after the cast.
    if (row < 0 || row >= (int) rows.size())
        return;

    const auto& item = rows[(size_t) row];
    paintRowBackground (item, row, g, width, height, rowIsSelected);
    paintRowContent (item, g, width, height);
}

// Cases that break go on to dismiss the menu; those that return leave it open. A click on a
// disabled delete row deletes nothing but still closes the menu.
void PresetCalloutContent::listBoxItemClicked (int row, const juce::MouseEvent&)
{
    if (row < 0 || row >= (int) rows.size())
        return;

    // Copies: a callback may close the menu and delete this content.
    const auto item = rows[(size_t) row];
    juce::Component::SafePointer<juce::Component> self (this);

    switch (item.kind)
    {
        case PresetMenuItemKind::groupHeader:
            toggleGroup (item);
            list.deselectAllRows();
            return;

        case PresetMenuItemKind::separator:
            list.deselectAllRows();
            return;

        case PresetMenuItemKind::preset:
        {
            list.selectRow (row, true, true);
            const auto key = item.id;

            // The callback is copied into a local, so it stays alive if running it deletes this
            // object and its members.
            if (auto load = onLoadPreset)
                load (key);

            break;
        }

        case PresetMenuItemKind::savePreset:
            if (auto save = onSavePreset)
                save();

            break;

        case PresetMenuItemKind::deleteCurrentPreset:
            if (canDelete)
                if (auto remove = onDeleteCurrentPreset)
                    remove();

            break;

        default:
            return;
    }

    // Nothing after the callbacks may touch a member, so a static function receives the weak
    // pointer and checks it.
    dismissCallout (self);
}

void PresetCalloutContent::dismissCallout (juce::Component::SafePointer<juce::Component> content)
{
    // A deleted content gives a null pointer, the cast then fails and nothing is called.
    if (auto* callout = dynamic_cast<PresetCalloutContent*> (content.getComponent()))
        if (auto dismiss = callout->onDismiss)
            dismiss();
}

void PresetCalloutContent::drawCheckIcon (juce::Graphics& g, juce::Rectangle<float> area)
{
    const auto x = area.getX(), y = area.getY(), w = area.getWidth(), h = area.getHeight();

    juce::Path tick;
    // The points are fractions of the area. For a 12 by 16 area at (12, 6) they are (13.8, 14.8),
    // (16.8, 18.8) and (22.2, 9.2).
    tick.startNewSubPath (x + 0.15f * w, y + 0.55f * h);
    tick.lineTo (x + 0.4f * w, y + 0.8f * h);
    tick.lineTo (x + 0.85f * w, y + 0.2f * h);

    g.setColour (juce::Colours::white);
    g.strokePath (tick, juce::PathStrokeType (2.0f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}

void PresetCalloutContent::drawFolderIcon (juce::Graphics& g, juce::Rectangle<float> area, float alpha)
{
    // The icon is drawn in the largest centred square: a 20 by 16 area gives s = 16, shifted right
    // by 2. The corner size c is then 2.88, just under its limit of 3.
    const auto s = juce::jmin (area.getWidth(), area.getHeight());
    const auto d = area.getX() + (area.getWidth() - s) / 2.0f;
    const auto t = area.getY() + (area.getHeight() - s) / 2.0f;
    const auto c = juce::jmin (0.18f * s, 3.0f);
    const auto b = t + 0.33f * s;

    juce::Path folder;
    // Runs clockwise from the top left, with the raised tab first. The last curve ends at the
    // starting point, so the outline is closed without a separate call.
    folder.startNewSubPath (d + c, b);
    folder.lineTo (d + 0.1f * s, b);
    folder.lineTo (d + 0.2f * s, t + 0.18f * s);
    folder.lineTo (d + 0.65f * s, t + 0.18f * s);
    folder.lineTo (d + 0.75f * s, b);
    folder.lineTo (d + s - c, b);
    folder.quadraticTo (d + s, b, d + s, b + c);
    folder.lineTo (d + s, t + s - c);
    folder.quadraticTo (d + s, t + s, d + s - c, t + s);
    folder.lineTo (d + c, t + s);
    folder.quadraticTo (d, t + s, d, t + s - c);
    folder.lineTo (d, b + c);
    folder.quadraticTo (d, b, d + c, b);

    g.setColour (juce::Colours::white.withAlpha (alpha));
    g.strokePath (folder, juce::PathStrokeType (1.6f, juce::PathStrokeType::curved, juce::PathStrokeType::rounded));
}
