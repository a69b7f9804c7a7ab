#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>
#include <memory>
#include <vector>

class VarkoAudioProcessor;
class OrvKnobLookAndFeel;

namespace gallery
{
// What the sections may share: a processor whose meter feed the gallery keeps
// fed, and the editor's knob look-and-feel.
struct GalleryServices
{
    VarkoAudioProcessor& processor;
    OrvKnobLookAndFeel& knobLookAndFeel;
};

// One row of the gallery: a title and a component that shows some widgets in
// their states. Demo widgets carry a component ID so tests can find them.
struct GallerySection
{
    juce::String title;
    int height;
    std::function<std::unique_ptr<juce::Component> (GalleryServices&)> create;
};

using SectionList = std::vector<GallerySection>;
} // namespace gallery
