#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <unistd.h>

// Never the real preset folder: a throw-away config folder for one benchmark
// run, set as XDG_CONFIG_HOME while it exists and removed afterwards.
class ScratchConfigFolder
{
public:
    explicit ScratchConfigFolder (const juce::String& prefix)
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile (prefix + juce::String (::getpid()), {}, false))
    {
        folder.createDirectory();
        ::setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScratchConfigFolder() { folder.deleteRecursively(); }

    const juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (ScratchConfigFolder)
};
