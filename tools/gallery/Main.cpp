// varko-gallery: every widget of the UI toolkit in its states, in one window.
//
//   varko-gallery                     show the window
//   varko-gallery --snapshot FILE.png render the window into a PNG and quit
//   varko-gallery --editor-snapshot DIR
//                                     render the plug-in window in each of its
//                                     documented states into DIR/NAME.png

#include "gallery/EditorSnapshots.h"
#include "gallery/GalleryCatalogue.h"
#include "gallery/ToolkitSections.h"
#include "gallery/WidgetGallery.h"
#include "ui/OrvGlobalLNF.h"

#include <cstdlib>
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
        const auto args = getCommandLineParameterArray();
        const auto snapshotIndex = args.indexOf ("--snapshot");
        const auto editorSnapshotIndex = args.indexOf ("--editor-snapshot");

        if ((snapshotIndex >= 0 && snapshotIndex + 1 >= args.size())
            || (editorSnapshotIndex >= 0 && editorSnapshotIndex + 1 >= args.size()))
        {
            std::cerr << "usage: varko-gallery [--snapshot FILE.png | --editor-snapshot DIR]\n";
            setApplicationReturnValue (2);
            quit();
            return;
        }

        if (editorSnapshotIndex >= 0)
        {
            const auto folder = juce::File::getCurrentWorkingDirectory().getChildFile (args[editorSnapshotIndex + 1]);
            takeEditorSnapshots (folder);
            return;
        }

        juce::LookAndFeel::setDefaultLookAndFeel (&globalLookAndFeel);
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
        editorSnapshots.reset();
        window.reset();

        if (snapshotConfigHome != nullptr)
            snapshotConfigHome->getFile().deleteRecursively();
        snapshotConfigHome.reset();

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

    // The plug-in window as a host shows it (no gallery look-and-feel), on a
    // fresh preset folder, so it looks the same whatever presets the user has.
    void takeEditorSnapshots (const juce::File& folder)
    {
        snapshotConfigHome = std::make_unique<juce::TemporaryFile> ("editor-snapshot-config");
        snapshotConfigHome->getFile().createDirectory();
        setenv ("XDG_CONFIG_HOME", snapshotConfigHome->getFile().getFullPathName().toRawUTF8(), 1);

        editorSnapshots = std::make_unique<gallery::EditorSnapshotSession> (
            folder,
            [this] (const juce::String& error)
            {
                if (error.isNotEmpty())
                {
                    std::cerr << "varko-gallery: " << error << "\n";
                    setApplicationReturnValue (1);
                }

                for (const auto& file : editorSnapshots->getWrittenFiles())
                    std::cout << file << "\n";

                quit();
            });
    }

    OrvGlobalLNF globalLookAndFeel;
    std::unique_ptr<GalleryWindow> window;
    std::unique_ptr<juce::TemporaryFile> snapshotConfigHome;
    std::unique_ptr<gallery::EditorSnapshotSession> editorSnapshots;
};
} // namespace

START_JUCE_APPLICATION (GalleryApplication)
