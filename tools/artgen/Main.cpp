// varko-artgen: renders the editor's background, knob and fader images.
//
//   varko-artgen OUTDIR [FONTDIR]
//
// Writes VARKO_BG.png, Varko_BG_MOD.png, VARKO_KNOB_RED.png,
// VARKO_KNOB_ORANGE.png, VARKO_KNOB_BLACK.png and VARKO_SLIDER.png (8-bit RGBA)
// into OUTDIR. The output is deterministic; commit it to resources/images.

#include "FaderThumbArtist.h"
#include "KnobArtist.h"
#include "PanelArtist.h"

#include <juce_events/juce_events.h>

#include <iostream>

namespace
{
juce::File defaultFontFolder()
{
   #ifdef VARKO_FONTS_DIR
    return juce::File (VARKO_FONTS_DIR);
   #else
    return juce::File::getCurrentWorkingDirectory().getChildFile ("resources/fonts");
   #endif
}

bool writePng (const juce::Image& image, const juce::File& target)
{
    juce::TemporaryFile temp (target);

    {
        juce::FileOutputStream out (temp.getFile());
        juce::PNGImageFormat png;

        if (! out.openedOk() || ! png.writeImageToStream (image, out))
            return false;

        out.flush();

        if (out.getStatus().failed())
            return false;
    }

    return temp.overwriteTargetFileWithTemporary();
}
} // namespace

int main (int argc, char** argv)
{
    if (argc < 2 || argc > 3)
    {
        std::cerr << "usage: varko-artgen OUTDIR [FONTDIR]\n";
        return 2;
    }

    juce::ScopedJuceInitialiser_GUI juceInit;

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto outFolder = cwd.getChildFile (juce::String::fromUTF8 (argv[1]));
    const auto fontFolder = argc == 3 ? cwd.getChildFile (juce::String::fromUTF8 (argv[2])) : defaultFontFolder();

    juce::String error;
    const auto typefaces = ArtTypefaces::loadFrom (fontFolder, error);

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

    const std::pair<const char*, juce::Image> images[] = {
        { "VARKO_BG.png", PanelArtist::render (PanelArtist::modern(), typefaces) },
        { "Varko_BG_MOD.png", PanelArtist::render (PanelArtist::vintage(), typefaces) },
        { "VARKO_KNOB_BLACK.png", KnobArtist::render (KnobArtist::black()) },
        { "VARKO_KNOB_ORANGE.png", KnobArtist::render (KnobArtist::orange()) },
        { "VARKO_KNOB_RED.png", KnobArtist::render (KnobArtist::red()) },
        { "VARKO_SLIDER.png", FaderThumbArtist::render() },
    };

    for (const auto& [name, image] : images)
    {
        const auto target = outFolder.getChildFile (name);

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
