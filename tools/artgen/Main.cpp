// varko-artgen: renders the editor's background, knob and fader images.
//
//   varko-artgen OUTDIR [FONTDIR] [--preview]
//
// Writes VARKO_BG.png, Varko_BG_MOD.png, VARKO_KNOB_RED.png,
// VARKO_KNOB_ORANGE.png, VARKO_KNOB_BLACK.png and VARKO_SLIDER.png (8-bit RGBA)
// into OUTDIR. The output is deterministic; commit it to resources/images.
// --preview also writes preview.png and preview_MOD.png, mock-ups of the
// editor with the knobs and the fader thumb in place (not for committing).

#include "FaderThumbArtist.h"
#include "KnobArtist.h"
#include "PanelArtist.h"
#include "PreviewComposer.h"

#include <juce_events/juce_events.h>

#include <iostream>
#include <vector>

namespace
{
// A folder fixed at build time wins; otherwise the default depends on the directory the tool is
// started from.
juce::File defaultFontFolder()
{
   #ifdef VARKO_FONTS_DIR
    return juce::File (VARKO_FONTS_DIR);
   #else
    return juce::File::getCurrentWorkingDirectory().getChildFile ("resources/fonts");
   #endif
}

// Writes to a temporary file and then swaps it in, so a failed write leaves an existing target as
// it was. Returns false if any step fails.
bool writePng (const juce::Image& image, const juce::File& target)
{
    juce::TemporaryFile temp (target);

    {
        // The inner scope closes the stream before the swap, since some platforms refuse to move a
        // file that is still open.
        juce::FileOutputStream out (temp.getFile());
        juce::PNGImageFormat png;

        if (! out.openedOk() || ! png.writeImageToStream (image, out))
            return false;

        // Output is buffered, so an error such as a full disk may show up no earlier than this
        // flush. The status is checked after it for that reason.
        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    return temp.overwriteTargetFileWithTemporary();
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;
    bool preview = false;

    for (int i = 1; i < argc; ++i)
    {
        const auto arg = juce::String::fromUTF8 (argv[i]);

        // The flag may stand anywhere on the command line. Any other word counts as a folder,
        // including a misspelt option.
        if (arg == "--preview")
            preview = true;
        else
            args.add (arg);
    }

    // Exit code 2 means wrong usage; failures during the run return 1.
    if (args.size() < 1 || args.size() > 2)
    {
        std::cerr << "usage: varko-artgen OUTDIR [FONTDIR] [--preview]\n";
        return 2;
    }

    // Declared before any font or image, so JUCE is set up when they are created and shut down
    // after they are destroyed.
    juce::ScopedJuceInitialiser_GUI juceInit;

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    // getChildFile() returns an absolute path unchanged, so both relative and absolute folders
    // work.
    const auto outFolder = cwd.getChildFile (args[0]);
    const auto fontFolder = args.size() == 2 ? cwd.getChildFile (args[1]) : defaultFontFolder();

    juce::String error;
    const auto typefaces = ArtTypefaces::loadFrom (fontFolder, error);

    // Fonts are checked before the output folder is created, so a wrong font folder leaves the
    // disk untouched.
    if (! typefaces.isComplete())
    {
        std::cerr << error;
        return 1;
    }

    if (! outFolder.createDirectory())
    {
        std::cerr << "cannot create " << outFolder.getFullPathName() << "\n";
        return 1;
    }

    PreviewComposer::Art art;
    art.background = PanelArtist::render (PanelArtist::modern(), typefaces);
    art.redKnob = KnobArtist::render (KnobArtist::red());
    art.orangeKnob = KnobArtist::render (KnobArtist::orange());
    art.blackKnob = KnobArtist::render (KnobArtist::black());
    art.faderThumb = FaderThumbArtist::render();
    const auto vintageBackground = PanelArtist::render (PanelArtist::vintage(), typefaces);

    // juce::Image is a reference-counted handle, so these entries share their pixels with art
    // instead of copying them.
    std::vector<std::pair<juce::String, juce::Image>> images {
        { "VARKO_BG.png", art.background },
        { "Varko_BG_MOD.png", vintageBackground },
        { "VARKO_KNOB_BLACK.png", art.blackKnob },
        { "VARKO_KNOB_ORANGE.png", art.orangeKnob },
        { "VARKO_KNOB_RED.png", art.redKnob },
        { "VARKO_SLIDER.png", art.faderThumb },
    };

    if (preview)
    {
        images.emplace_back ("preview.png", PreviewComposer::compose (art, 0.3f, 0.35f));
        // Copies the set and swaps the background alone; the knobs and the thumb are common to
        // both looks.
        auto vintageArt = art;
        vintageArt.background = vintageBackground;
        images.emplace_back ("preview_MOD.png", PreviewComposer::compose (vintageArt, 0.3f, 0.35f));
    }

    for (const auto& [name, image] : images)
    {
        const auto target = outFolder.getChildFile (name);

        // Stops at the first failure; images written before it stay in the folder.
        if (! writePng (image, target))
        {
            std::cerr << "cannot write " << target.getFullPathName() << "\n";
            return 1;
        }

        std::cout << name << " " << image.getWidth() << "x" << image.getHeight() << " "
                  << target.getSize() << " bytes\n";
    }

    return 0;
}
