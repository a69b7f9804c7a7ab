#pragma once

#include <juce_core/juce_core.h>

#include <cstdlib>
#include <unistd.h>

namespace testing_support
{
// Points XDG_CONFIG_HOME at a fresh, empty folder for the lifetime of the
// object, so each test sees its own preset folder. CTest runs every test in
// its own process, so changing the environment here affects no other test.
class TemporaryConfigHome
{
public:
    TemporaryConfigHome()
        : folder (juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("varko-config-" + juce::String (::getpid()), {}, false))
    {
        folder.createDirectory();
        if (const char* old = std::getenv ("XDG_CONFIG_HOME"))
            previous = old;
        hadPrevious = std::getenv ("XDG_CONFIG_HOME") != nullptr;
        ::setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~TemporaryConfigHome()
    {
        if (hadPrevious)
            ::setenv ("XDG_CONFIG_HOME", previous.toRawUTF8(), 1);
        else
            ::unsetenv ("XDG_CONFIG_HOME");

        makeWritable (folder);
        folder.deleteRecursively();
    }

    juce::File presetsFolder() const { return folder.getChildFile ("Orvane/VARKO/Presets"); }

    const juce::File folder;

private:
    static void makeWritable (const juce::File& f)
    {
        f.setReadOnly (false, true);
    }

    juce::String previous;
    bool hadPrevious = false;
};
} // namespace testing_support
