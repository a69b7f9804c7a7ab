/*
 * Loads the three font files the artwork needs and gathers their problems in one text. A failed
 * file leaves its pointer null, so a caller has to test isComplete() before drawing.
 */
#pragma once

#include <juce_graphics/juce_graphics.h>

// The product's typefaces, read from the font files in resources/fonts so the
// artwork uses exactly the faces the editor draws with.
struct ArtTypefaces
{
    juce::Typeface::Ptr jostBlack;
    juce::Typeface::Ptr montserratBold;
    juce::Typeface::Ptr montserratMedium;

    // Loading carries on after a failure, so one run reports all the bad files together.
    static ArtTypefaces loadFrom (const juce::File& fontFolder, juce::String& error)
    {
        ArtTypefaces faces;
        faces.jostBlack = load (fontFolder.getChildFile ("JostBlack.ttf"), error);
        faces.montserratBold = load (fontFolder.getChildFile ("MontserratBold.ttf"), error);
        faces.montserratMedium = load (fontFolder.getChildFile ("MontserratMedium.ttf"), error);
        return faces;
    }

    bool isComplete() const { return jostBlack != nullptr && montserratBold != nullptr && montserratMedium != nullptr; }

private:
    // Messages are appended to error, never assigned, which keeps those of earlier files. An empty
    // file counts as unreadable.
    static juce::Typeface::Ptr load (const juce::File& file, juce::String& error)
    {
        juce::MemoryBlock data;

        if (! file.loadFileAsData (data) || data.isEmpty())
        {
            error << "cannot read " << file.getFullPathName() << "\n";
            return nullptr;
        }

        auto face = juce::Typeface::createSystemTypefaceFor (data.getData(), data.getSize());

        if (face == nullptr)
            error << "not a usable font: " << file.getFullPathName() << "\n";

        return face;
    }
};
