// The shipped-presets manifest, as an older build, another format of the
// plug-in or a damaged disk may have left it. Whatever it lists, the
// synchronisation leaves the shipped presets and a fresh manifest in place and
// deletes nothing outside the "Factory" folder.

#include "fuzz/FuzzEnvironment.h"
#include "presets/FactoryPresetSync.h"

namespace
{
// A preset root of its own beside the processor's, in the run's config folder.
juce::File scratchFolder()
{
    return fuzzing::processor().presetManager->presetsFolder.getParentDirectory().getChildFile ("ManifestFuzz");
}

juce::File root() { return scratchFolder().getChildFile ("Presets"); }

// Files a manifest can name but the synchronisation must never delete.
juce::Array<juce::File> keptFiles()
{
    return { root().getChildFile ("User/Keep.orv"), root().getChildFile ("Keep.orv"),
             scratchFolder().getChildFile ("Outside.orv") };
}

juce::String expectedManifest()
{
    juce::StringArray paths;

    for (const auto& entry : getShippedFactoryPresets())
        paths.add (entry.relativePath);

    paths.sortNatural();
    return paths.joinIntoString ("\n") + "\n";
}
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    fuzzing::processor();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const juce::uint8* data, size_t size)
{
    for (const auto& f : keptFiles())
        if (! f.existsAsFile() && ! (f.getParentDirectory().createDirectory() && f.replaceWithText ("<PARAMETERS_V2/>")))
            fuzzing::fail ("could not create a kept file");

    const auto manifest = root().getChildFile (shippedPresetsManifestName);

    if (! manifest.replaceWithData (data, size))
        fuzzing::fail ("could not write the input manifest");

    const auto report = syncFactoryPresets (root(), getShippedFactoryPresets());

    if (report.failed() || factoryPresetSyncFailed.load())
        fuzzing::fail ("the synchronisation reported a failure");

    for (const auto& f : keptFiles())
        if (! f.existsAsFile())
            fuzzing::fail ("a file the manifest may not retire was deleted");

    for (const auto& entry : getShippedFactoryPresets())
    {
        const auto embedded = root().getChildFile (entry.relativePath);

        if (! embedded.existsAsFile())
            fuzzing::fail ("a shipped preset is missing after the synchronisation");
    }

    if (manifest.loadFileAsString() != expectedManifest())
        fuzzing::fail ("the manifest was not rewritten with the shipped list");

    return 0;
}
