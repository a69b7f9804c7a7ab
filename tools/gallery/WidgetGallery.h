#pragma once

#include "gallery/GallerySection.h"

#include "core/VarkoAudioProcessor.h"
#include "ui/OrvKnobLookAndFeel.h"

namespace gallery
{
// Shows every section one under the other. It owns the shared services and a
// timer that stands in for the audio thread, so the meters stay lit.
class WidgetGallery : public juce::Component, private juce::Timer
{
public:
    explicit WidgetGallery (const SectionList& sections);
    ~WidgetGallery() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    // Bounds, in gallery coordinates, of the demo widget with this component ID.
    juce::Rectangle<int> boundsOfDemo (const juce::String& componentId) const;
    juce::Component* findDemo (const juce::String& componentId) const;

    static constexpr int width = 1000;
    static constexpr int titleHeight = 26;
    static constexpr int margin = 12;

private:
    void timerCallback() override;
    void publishMeterValues();

    struct Row
    {
        juce::String title;
        int height;
        std::unique_ptr<juce::Component> content;
    };

    VarkoAudioProcessor processor;
    OrvKnobLookAndFeel knobLookAndFeel;
    GalleryServices services { processor, knobLookAndFeel };
    std::vector<Row> rows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (WidgetGallery)
};

// Renders the gallery as it appears on screen into a PNG file (written beside
// the target and moved over it). Returns false with a message on failure.
bool writeSnapshot (juce::Component& gallery, const juce::File& target, juce::String& error);

// Writes the image as a PNG beside the target and moves it over the target.
bool writePng (const juce::Image& image, const juce::File& target, juce::String& error);
} // namespace gallery
