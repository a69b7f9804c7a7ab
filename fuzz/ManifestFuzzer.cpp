// The shipped-presets manifest, as an older build, another format of the
// plug-in or a damaged disk may have left it. Whatever it lists, the
// synchronisation leaves the shipped presets and a fresh manifest in place and
// deletes nothing outside the "Factory" folder.

#include "fuzz/FuzzEnvironment.h"
#include "presets/FactoryPresetSync.h"

namespace
{
// A preset root of its own beside the processor's, in the run's config folder.
// Built once per process: every input works on the same folder.
const juce::File& scratchFolder()
{
    static const auto folder =
        fuzzing::processor().presetManager->presetsFolder.getParentDirectory().getChildFile ("ManifestFuzz");
    return folder;
}

const juce::File& root()
{
    static const auto folder = scratchFolder().getChildFile ("Presets");
    return folder;
}

const juce::File& manifestFile()
{
    static const auto file = root().getChildFile (shippedPresetsManifestName);
    return file;
}

// Files a manifest can name but the synchronisation must never delete.
const juce::Array<juce::File>& keptFiles()
{
    static const juce::Array<juce::File> files { root().getChildFile ("User/Keep.orv"), root().getChildFile ("Keep.orv"),
                                                 scratchFolder().getChildFile ("Outside.orv") };
    return files;
}

const juce::Array<FactoryPresetEntry>& shippedPresets()
{
    static const auto entries = getShippedFactoryPresets();
    return entries;
}

const juce::Array<juce::File>& shippedFiles()
{
    static const auto files = []
    {
        juce::Array<juce::File> result;

        for (const auto& entry : shippedPresets())
            result.add (root().getChildFile (entry.relativePath));

        return result;
    }();
    return files;
}

const juce::String& expectedManifest()
{
    static const auto text = []
    {
        juce::StringArray paths;

        for (const auto& entry : shippedPresets())
            paths.add (entry.relativePath);

        paths.sortNatural();
        return paths.joinIntoString ("\n") + "\n";
    }();
    return text;
}

void createKeptFiles()
{
    for (const auto& f : keptFiles())
        if (! (f.getParentDirectory().createDirectory() && f.replaceWithText ("<PARAMETERS_V2/>")))
            fuzzing::fail ("could not create a kept file");
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    expectedManifest();
    shippedFiles();
    manifestFile();
    createKeptFiles();
    return 0;
}

// Every input leaves the folder as it found it: the shipped presets and the
// kept files in place (checked below) and a fresh manifest, which the next
// input overwrites.
extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size)
{
    if (! fuzzing::overwriteFile (manifestFile(), data, size))
        fuzzing::fail ("could not write the input manifest");

    const auto report = syncFactoryPresets (root(), shippedPresets());

    if (report.failed() || factoryPresetSyncFailed.load())
        fuzzing::fail ("the synchronisation reported a failure");

    for (const auto& f : keptFiles())
        if (! f.existsAsFile())
            fuzzing::fail ("a file the manifest may not retire was deleted");

    for (const auto& f : shippedFiles())
        if (! f.existsAsFile())
            fuzzing::fail ("a shipped preset is missing after the synchronisation");

    if (manifestFile().loadFileAsString() != expectedManifest())
        fuzzing::fail ("the manifest was not rewritten with the shipped list");

    return 0;
}
