/*
 * Stacks the sections under their titles, keeps the meter feed supplied from a timer and writes
 * images as PNG files. The constructor creates the rows before it sets the size, because the size
 * change calls resized, which places them. paint then derives the title positions from the placed
 * rows.
 */
#include "gallery/WidgetGallery.h"

#include "gallery/ToolkitSections.h"
#include "ui/FontMakers.h"

namespace gallery
{
WidgetGallery::WidgetGallery (const SectionList& sections)
{
    // Has to come before the loop, as the meter section steps its meters on these values while it
    // is being created.
    publishMeterValues();

    int height = margin;
    for (const auto& section : sections)
    {
        Row row { section.title, section.height, section.create (services) };
        addAndMakeVisible (*row.content);
        height += titleHeight + section.height + margin;
        rows.push_back (std::move (row));
    }

    setSize (width, height);
    startTimer (16);
}

WidgetGallery::~WidgetGallery()
{
    stopTimer();
    // Drops the widgets while the processor and the knob look-and-feel they refer to are still
    // alive.
    rows.clear();
}

void WidgetGallery::publishMeterValues()
{
    auto& feed = processor.meterFeed;
    for (size_t channel = 0; channel < 2; ++channel)
    {
        feed.gainReductionDb[channel].store (DemoMeterValues::gainReductionDb, std::memory_order_release);
        feed.peakLevelDb[channel].store (DemoMeterValues::peakDb, std::memory_order_release);
    }
    // Raised after the levels are stored, so a reader that acquires the new count also sees them.
    feed.meterUpdateCount.fetch_add (1);
}

void WidgetGallery::timerCallback()
{
    publishMeterValues();
}

void WidgetGallery::resized()
{
    // With the first section 180 px high, its content starts at 12 + 26 = 38 and the next row at
    // 230.
    int y = margin;
    for (auto& row : rows)
    {
        row.content->setBounds (margin, y + titleHeight, getWidth() - 2 * margin, row.height);
        y += titleHeight + row.height + margin;
    }
}

void WidgetGallery::paint (juce::Graphics& g)
{
    g.fillAll (juce::Colour (backgroundColour));
    g.setFont (makeMontserratBoldFont (15.0f));

    for (const auto& row : rows)
    {
        const auto titleArea = juce::Rectangle<int> (margin, row.content->getY() - titleHeight, getWidth() - 2 * margin,
                                                     titleHeight - 4);
        g.setColour (juce::Colour (0xFFF2F0E9));
        g.drawText (row.title, titleArea, juce::Justification::bottomLeft, true);
        g.setColour (juce::Colour (0x40FFFFFF));
        g.fillRect (titleArea.getX(), titleArea.getBottom() + 1, titleArea.getWidth(), 1);
    }
}

juce::Component* WidgetGallery::findDemo (const juce::String& componentId) const
{
    for (const auto& row : rows)
    {
        if (row.content->getComponentID() == componentId)
            return row.content.get();

        // Only direct children are searched, so a widget nested deeper is not found.
        for (auto* child : row.content->getChildren())
            if (child->getComponentID() == componentId)
                return child;
    }

    return nullptr;
}

juce::Rectangle<int> WidgetGallery::boundsOfDemo (const juce::String& componentId) const
{
    // A demo's bounds are relative to its section, hence the conversion; an unknown ID gives an
    // empty rectangle.
    if (auto* demo = findDemo (componentId))
        return getLocalArea (demo->getParentComponent(), demo->getBounds());

    return {};
}

bool writeSnapshot (juce::Component& gallery, const juce::File& target, juce::String& error)
{
    return writePng (gallery.createComponentSnapshot (gallery.getLocalBounds(), true, 1.0f), target, error);
}

bool writePng (const juce::Image& image, const juce::File& target, juce::String& error)
{
    juce::TemporaryFile temporary (target);
    {
        juce::FileOutputStream out (temporary.getFile());
        juce::PNGImageFormat png;

        if (! out.openedOk() || ! png.writeImageToStream (image, out))
        {
            error = "cannot write " + temporary.getFile().getFullPathName();
            return false;
        }
        // Buffered data may fail only now, so the status is checked again. The scope then closes
        // the stream before the file is moved.
        out.flush();
        if (out.getStatus().failed())
        {
            error = out.getStatus().getErrorMessage();
            return false;
        }
    }

    if (! temporary.overwriteTargetFileWithTemporary())
    {
        error = "cannot replace " + target.getFullPathName();
        return false;
    }

    return true;
}
} // namespace gallery
