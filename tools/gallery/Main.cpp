// varko-gallery: every widget of the UI toolkit in its states, in one window.
//
//   varko-gallery                     show the window
//   varko-gallery --snapshot FILE.png render the window into a PNG and quit

#include "gallery/GalleryCatalogue.h"
#include "gallery/ToolkitSections.h"
#include "gallery/WidgetGallery.h"
#include "ui/OrvGlobalLNF.h"

#include <iostream>

namespace
{
class GalleryWindow : public juce::DocumentWindow
{
public:
    GalleryWindow()
        : juce::DocumentWindow ("VARKO widget gallery", juce::Colour (gallery::backgroundColour),
                                juce::DocumentWindow::closeButton)
    {
        setUsingNativeTitleBar (true);

        // The gallery keeps its own size inside a viewport, whatever room the
        // screen or the window manager leaves the window.
        auto* viewport = new juce::Viewport();
        galleryComponent = new gallery::WidgetGallery (gallery::allGallerySections());
        viewport->setViewedComponent (galleryComponent, true);
        viewport->setSize (galleryComponent->getWidth() + viewport->getScrollBarThickness(),
                           galleryComponent->getHeight());
        setContentOwned (viewport, true);

        auto size = getBounds();
        if (const auto* display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay())
            size = size.getIntersection (display->userArea.withZeroOrigin().reduced (0, 20));
        centreWithSize (size.getWidth(), size.getHeight());
        setVisible (true);
    }

    gallery::WidgetGallery* getGallery() const noexcept { return galleryComponent; }

    void closeButtonPressed() override { juce::JUCEApplication::getInstance()->systemRequestedQuit(); }

private:
    gallery::WidgetGallery* galleryComponent = nullptr; // owned by the viewport
};

class GalleryApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "varko-gallery"; }
    const juce::String getApplicationVersion() override { return "1.5.0"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&globalLookAndFeel);

        const auto args = getCommandLineParameterArray();
        const auto snapshotIndex = args.indexOf ("--snapshot");

        if (snapshotIndex >= 0 && snapshotIndex + 1 >= args.size())
        {
            std::cerr << "usage: varko-gallery [--snapshot FILE.png]\n";
            setApplicationReturnValue (2);
            quit();
            return;
        }

        window = std::make_unique<GalleryWindow>();

        if (snapshotIndex >= 0)
        {
            const auto target = juce::File::getCurrentWorkingDirectory().getChildFile (args[snapshotIndex + 1]);
            // Let the window map and paint once before it is captured.
            juce::Timer::callAfterDelay (400, [this, target] { takeSnapshot (target); });
        }
    }

    void shutdown() override
    {
        window.reset();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    void systemRequestedQuit() override { quit(); }

private:
    void takeSnapshot (const juce::File& target)
    {
        juce::String error;
        auto* content = window != nullptr ? window->getGallery() : nullptr;

        if (content == nullptr || ! gallery::writeSnapshot (*content, target, error))
        {
            std::cerr << "varko-gallery: " << (error.isEmpty() ? juce::String ("no window") : error) << "\n";
            setApplicationReturnValue (1);
        }
        else
        {
            std::cout << target.getFullPathName() << "\n";
        }

        quit();
    }

    OrvGlobalLNF globalLookAndFeel;
    std::unique_ptr<GalleryWindow> window;
};
} // namespace

START_JUCE_APPLICATION (GalleryApplication)
