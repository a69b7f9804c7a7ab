// Timings of the preset service's file work: the synchronisation every
// processor construction runs, listing, loading and saving.
#include "core/VarkoAudioProcessor.h"
#include "presets/FactoryPresetSync.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <unistd.h>

namespace
{
// Created on first use and deleted before JUCE shuts down, so its timers
// never outlive the message manager.
std::unique_ptr<VarkoAudioProcessor> sharedProcessor;

// The first caller pays for the construction, so each benchmark calls this before its timed loop.
// It may only be called while main's JUCE initialiser exists.
VarkoAudioProcessor& processor()
{
    if (sharedProcessor == nullptr)
        sharedProcessor = std::make_unique<VarkoAudioProcessor>();

    return *sharedProcessor;
}

void syncWithMatchingFiles (benchmark::State& state)
{
    auto& manager = *processor().presetManager;

    for (auto _ : state)
        benchmark::DoNotOptimize (syncFactoryPresets (manager.presetsFolder, getShippedFactoryPresets()));
}

void constructProcessor (benchmark::State& state)
{
    // Called for its side effect: the shared instance is constructed first, so the timed ones do
    // not start from an empty folder.
    processor();

    for (auto _ : state)
    {
        VarkoAudioProcessor p;
        benchmark::DoNotOptimize (&p);
    }
}

void listKeys (benchmark::State& state)
{
    auto& manager = *processor().presetManager;

    // An argument of 100 adds "Listed 0.orv" to "Listed 99.orv" to whatever is already there, and
    // 0 adds nothing, which gives the base cost.
    for (int i = 0; i < state.range (0); ++i)
        manager.userFolder.getChildFile ("Listed " + juce::String (i) + ".orv").replaceWithText ("<PARAMETERS_V2/>");

    for (auto _ : state)
        benchmark::DoNotOptimize (manager.getPresetKeys());

    // Removes the same names again. The function runs once per argument and possibly several times
    // for each, so leftovers would inflate later counts.
    for (int i = 0; i < state.range (0); ++i)
        manager.userFolder.getChildFile ("Listed " + juce::String (i) + ".orv").deleteFile();
}

void loadFactoryDefault (benchmark::State& state)
{
    auto& p = processor();
    const auto file = p.presetManager->getPresetFile ("Factory/Default");

    for (auto _ : state)
    {
        // The lock is taken anew in each pass and held during the load, so its cost is part of the
        // result.
        const juce::ScopedLock sl (p.processorLock);
        benchmark::DoNotOptimize (p.presetManager->loadPresetFile (file));
    }
}

void saveUserPreset (benchmark::State& state)
{
    auto& manager = *processor().presetManager;
    juce::String key;

    // Saves under one fixed name, so the number of user presets does not grow with the iterations.
    for (auto _ : state)
        benchmark::DoNotOptimize (manager.saveUserPreset ("Bench", key));
}

BENCHMARK (syncWithMatchingFiles)->Unit (benchmark::kMicrosecond);
BENCHMARK (constructProcessor)->Unit (benchmark::kMicrosecond);
BENCHMARK (listKeys)->Arg (0)->Arg (100)->Arg (1000)->Unit (benchmark::kMicrosecond);
BENCHMARK (loadFactoryDefault)->Unit (benchmark::kMicrosecond);
BENCHMARK (saveUserPreset)->Unit (benchmark::kMicrosecond);
} // namespace

int main (int argc, char** argv)
{
    // Never the real preset folder: a throw-away config folder for this run.
    const auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                            .getNonexistentChildFile ("varko-bench-" + juce::String (::getpid()), {}, false);
    // The folder is created and the variable set before any processor is constructed, and the
    // folder is removed only after the shared processor and JUCE are gone.
    folder.createDirectory();
    ::setenv ("XDG_CONFIG_HOME", folder.getFullPathName().toRawUTF8(), 1);

    {
        juce::ScopedJuceInitialiser_GUI juce;
        benchmark::Initialize (&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
        sharedProcessor.reset();
    }

    folder.deleteRecursively();
    return 0;
}
