// A child process for the preset-folder tests: several of these run at once
// against one preset folder, or as another user against a read-only one.
//
//   varko_preset_helper stress N   construct a processor, then N rounds of
//                                  installing and synchronising every preset
//   varko_preset_helper sync       construct a processor, then print the report
//                                  of one more synchronisation
//   varko_preset_helper save NAME  construct a processor, save a user preset
//                                  and print the result code
//   varko_preset_helper write-loop FOLDER
//                                  construct a processor, save "User/Target"
//                                  in each of two states and copy both files
//                                  into FOLDER with a "ready" mark, then keep
//                                  rewriting it (alternating the two states)
//                                  and "Factory/Default" until killed
#include "core/VarkoAudioProcessor.h"
#include "presets/FactoryPresetSync.h"

#include <iostream>

namespace
{
void printReport (const FactorySyncReport& r)
{
    std::cout << r.missingResources << ' ' << r.failedWrites << ' ' << r.failedDeletes << ' '
              << (r.manifestWritten ? 1 : 0) << std::endl;
}

int stress (PresetManager& manager, int rounds)
{
    FactorySyncReport last;

    for (int i = 0; i < rounds; ++i)
    {
        for (const auto& entry : getShippedFactoryPresets())
            installFactoryPreset (entry.fileName, manager.factoryFolder.getChildFile (entry.fileName), true);

        last = syncFactoryPresets (manager.presetsFolder, getShippedFactoryPresets());
    }

    printReport (last);
    return last.failed() ? 1 : 0;
}

void setState (VarkoAudioProcessor& processor, bool second)
{
    processor.parameters.getParameter ("InGain")->setValueNotifyingHost (second ? 0.75f : 0.25f);
}

bool saveTarget (PresetManager& manager)
{
    return manager.saveUserPresetAtKey ("User/Target").wasOk();
}

int writeLoop (VarkoAudioProcessor& processor, const juce::File& expectedFolder)
{
    auto& manager = *processor.presetManager;
    const auto target = manager.getPresetFile ("User/Target");

    for (const bool second : { false, true })
    {
        setState (processor, second);

        if (! saveTarget (manager) || ! target.copyFileTo (expectedFolder.getChildFile (second ? "b.orv" : "a.orv")))
            return 1;
    }

    if (! expectedFolder.getChildFile ("ready").create())
        return 1;

    const auto defaultFile = manager.factoryFolder.getChildFile ("Default.orv");

    for (bool second = false;; second = ! second)
    {
        setState (processor, second);
        saveTarget (manager);
        installFactoryPreset ("Default.orv", defaultFile, true);
    }
}

int run (const juce::StringArray& args)
{
    VarkoAudioProcessor processor;
    auto& manager = *processor.presetManager;

    if (args[0] == "stress")
        return stress (manager, args[1].getIntValue());

    if (args[0] == "sync")
    {
        printReport (syncFactoryPresets (manager.presetsFolder, getShippedFactoryPresets()));
        return 0;
    }

    if (args[0] == "write-loop")
        return writeLoop (processor, juce::File (args[1]));

    if (args[0] == "save")
    {
        juce::String key;
        std::cout << manager.saveUserPreset (args[1], key).code << std::endl;
        return 0;
    }

    std::cerr << "unknown command" << std::endl;
    return 2;
}
} // namespace

int main (int argc, char** argv)
{
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    if (args.isEmpty())
        return 2;

    juce::ScopedJuceInitialiser_GUI juce;
    return run (args);
}
