// processBlock cost at 48 kHz stereo for three scenarios and three block
// sizes, against two peer compressors from Debian's archive (LSP's stereo
// compressor and ZamCompX2) hosted through JUCE's LV2 hosting with the same
// audio and block size. Prints ns per stereo sample, the real-time factor per
// core, and the VARKO/peer cost ratios.

#include "core/VarkoAudioProcessor.h"

#include <benchmark/benchmark.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <memory>
#include <string>

namespace
{
constexpr double sampleRate = 48000.0;
const int blockSizes[] { 32, 512, 4096 };

// The peers, each measured in its own column.
struct Peer
{
    const char* label;
    const char* uri;
};

const Peer peers[] { { "LSP", "http://lsp-plug.in/plugins/lv2/compressor_stereo" },
                     { "Zam", "urn:zamaudio:ZamCompX2" } };
// Follows the table above, but printSummary has fixed column titles and reads peers[0] and
// peers[1] directly. Another peer needs a column there too.
constexpr int numPeers = (int) std::size (peers);

enum class Scenario
{
    defaults,
    worstCase,
    denormalTail
};

// These names go into the registered benchmark names and into the keys printSummary looks up, so
// both places have to use this function.
const char* nameOf (Scenario s)
{
    switch (s)
    {
        case Scenario::defaults: return "defaults";
        case Scenario::worstCase: return "worstCase";
        case Scenario::denormalTail: return "denormalTail";
    }

    return "";
}

// Four seconds of audio cycled through: noise for the first two scenarios, a
// loud 100 ms burst followed by silence for the denormal one.
juce::AudioBuffer<float> sourceFor (Scenario s)
{
    // 48000 * 4 = 192000 samples per channel.
    const auto length = (int) sampleRate * 4;
    juce::AudioBuffer<float> audio (2, length);
    // The fixed seed gives each processor and each run the same samples, so their costs can be
    // compared.
    juce::Random random (17);
    // For the denormal scenario this is 0.1 * 48000 = 4800 samples of noise between -0.7 and 0.7,
    // then exact zeros. For the others it is the full length.
    const auto burst = s == Scenario::denormalTail ? (int) (0.1 * sampleRate) : length;

    for (int c = 0; c < 2; ++c)
        for (int i = 0; i < length; ++i)
            audio.setSample (c, i, i < burst ? 0.7f * (2.0f * random.nextFloat() - 1.0f) : 0.0f);

    return audio;
}

// Takes the value in the parameter's own units and converts it to 0..1. The ID must exist in the
// state, as the result of the lookup is used directly.
void setPlain (VarkoAudioProcessor& p, const char* id, float value)
{
    auto* param = p.parameters.getParameter (id);
    param->setValueNotifyingHost (param->convertTo0to1 (value));
}

std::unique_ptr<juce::AudioProcessor> makeVarko (Scenario s, int blockSize)
{
    auto p = std::make_unique<VarkoAudioProcessor>();

    // Only this scenario changes settings. The other two run the processor as constructed and
    // differ only in their source audio.
    if (s == Scenario::worstCase)
    {
        for (auto [id, v] : { std::pair { "MOD", 1.0f }, { "DualMono", 1.0f }, { "Detail", 12.0f }, { "Drive", 1.0f },
                              { "Depth", 24.0f }, { "HPF_SC", 91.0f }, { "LPF_SC", 40.0f } })
            setPlain (*p, id, v);

        p->wobbleEnabled = true;
    }

    p->setRateAndBufferSizeDetails (sampleRate, blockSize);
    p->prepareToPlay (sampleRate, blockSize);
    return p;
}

juce::String peerNames[numPeers], peerSettings;

// Sets each parameter with exactly this name and does nothing if there is none. The value goes in
// as text so that the plug-in does its own conversion to 0..1, and the text read back is what the
// summary prints.
void setPeerParameter (juce::AudioProcessor& peer, const juce::String& name, float plainValue)
{
    for (auto* p : peer.getParameters())
    {
        if (p->getName (64) == name)
        {
            p->setValue (p->getValueForText (juce::String (plainValue)));
            peerSettings << name << " = " << p->getText (p->getValue(), 32) << "; ";
        }
    }
}

// Gives null if the plug-in is not installed or cannot be instantiated, which benchPeer reports as
// a skipped run.
std::unique_ptr<juce::AudioProcessor> makePeer (int peerIndex, int blockSize)
{
    // Static, so the LV2 host is set up once and serves all later calls.
    static juce::LV2PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, peers[peerIndex].uri);

    if (found.isEmpty())
        return nullptr;

    juce::String error;
    auto instance = format.createInstanceFromDescription (*found[0], sampleRate, blockSize, error);

    if (instance == nullptr)
        return nullptr;

    instance->enableAllBuses();
    peerSettings.clear();
    // The list holds two spellings for attack and release. Names a peer lacks are ignored, so one
    // list serves both peers.
    setPeerParameter (*instance, "Ratio", 4.0f);
    setPeerParameter (*instance, "Attack time", 5.0f);
    setPeerParameter (*instance, "Release time", 100.0f);
    setPeerParameter (*instance, "Attack", 5.0f);
    setPeerParameter (*instance, "Release", 100.0f);
    instance->setRateAndBufferSizeDetails (sampleRate, blockSize);
    instance->prepareToPlay (sampleRate, blockSize);
    // Filled in only after a successful load; printSummary takes an empty entry to mean that the
    // peer was not loaded.
    peerNames[peerIndex] = found[0]->name + " (" + peerSettings.trimEnd() + ")";
    return instance;
}

void runBlocks (benchmark::State& state, juce::AudioProcessor& processor, const juce::AudioBuffer<float>& source,
                int blockSize)
{
    // At least two channels, because the copy below always writes channels 0 and 1, and more if
    // the processor has more outputs.
    juce::AudioBuffer<float> block (processor.getTotalNumOutputChannels() > 2 ? processor.getTotalNumOutputChannels() : 2,
                                    blockSize);
    juce::MidiBuffer midi;
    int position = 0;

    for (auto _ : state)
    {
        // Starts over rather than use a partial block. With 4096 samples, 46 blocks reach 188416
        // and the next would end at 192512, past 192000, so the last 3584 samples are not used.
        if (position + blockSize > source.getNumSamples())
            position = 0;

        // processBlock overwrites its input, so fresh audio is copied in each time. The copy is
        // inside the timed loop and adds the same work for VARKO and the peers.
        for (int c = 0; c < 2; ++c)
            block.copyFrom (c, 0, source, c, position, blockSize);

        processor.processBlock (block, midi);
        benchmark::DoNotOptimize (block.getReadPointer (0));
        position += blockSize;
    }

    state.SetItemsProcessed ((int64_t) state.iterations() * blockSize);
    // Rate and invert together give time divided by samples, in seconds; ReportRuns scales that to
    // nanoseconds.
    state.counters["ns_per_stereo_sample"] =
        benchmark::Counter ((double) state.iterations() * blockSize, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    // Seconds of audio processed per second of run time. 1000 blocks of 512 samples are about 10.7
    // s of audio, so a run of 0.1 s gives about 107.
    state.counters["x_realtime"] = benchmark::Counter ((double) state.iterations() * blockSize / sampleRate,
                                                       benchmark::Counter::kIsRate);
}

void benchVarko (benchmark::State& state, Scenario s)
{
    const auto blockSize = (int) state.range (0);
    const auto source = sourceFor (s);
    auto varko = makeVarko (s, blockSize);
    runBlocks (state, *varko, source, blockSize);
}

void benchPeer (benchmark::State& state, Scenario s, int peerIndex)
{
    const auto blockSize = (int) state.range (0);
    auto peer = makePeer (peerIndex, blockSize);

    if (peer == nullptr)
    {
        // Ends the run without entering the loop. ReportRuns leaves out runs with an error, so the
        // summary shows 0.0 for this peer.
        state.SkipWithError ("the peer LV2 compressor could not be loaded");
        return;
    }

    runBlocks (state, *peer, sourceFor (s), blockSize);
}

// Collects per-sample costs to print the cost ratio after the run.
class RatioReporter : public benchmark::ConsoleReporter
{
public:
    void ReportRuns (const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns (runs);

        // The best of the repetitions: on a shared machine the fastest run is
        // the one least disturbed by other work.
        for (const auto& run : runs)
        {
            // Besides failed runs this drops aggregates such as mean and median, which would
            // otherwise compete with the real repetitions for the minimum.
            if (run.error_occurred || run.run_type != Run::RT_Iteration || run.counters.count ("ns_per_stereo_sample") == 0)
                continue;

            const auto ns = run.counters.at ("ns_per_stereo_sample").value * 1.0e9;
            // Inserts only when the name is new. Repetitions share one name, so later ones reach
            // the minimum below.
            auto [it, inserted] = nsPerSample.try_emplace (run.benchmark_name(), ns);

            if (! inserted)
                it->second = std::min (it->second, ns);
        }
    }

    void printSummary() const
    {
        std::printf ("\nBest of the repetitions, ns per stereo sample (x RT: times real time on one core).\n");

        for (int k = 0; k < numPeers; ++k)
            std::printf ("%s: %s\n", peers[k].label,
                         peerNames[k].isEmpty() ? "(not loaded)" : peerNames[k].toRawUTF8());

        std::printf ("%-14s %6s %10s %10s %10s %10s %10s %10s\n", "scenario", "block", "VARKO", "VARKO xRT", "LSP",
                     "Zam", "VARKO/LSP", "VARKO/Zam");

        for (auto s : { Scenario::defaults, Scenario::worstCase, Scenario::denormalTail })
            for (auto b : blockSizes)
            {
                const auto suffix = std::string (nameOf (s)) + "/" + std::to_string (b);
                const auto v = lookup ("VARKO/" + suffix);
                const auto lsp = lookup (std::string (peers[0].label) + "/" + suffix);
                const auto zam = lookup (std::string (peers[1].label) + "/" + suffix);
                // A cost of 10 ns gives 1e9 / (10 * 48000), about 2083 times real time. A missing
                // result (0) stays 0 instead of dividing by zero.
                const auto realTime = [] (double ns) { return ns > 0 ? 1.0e9 / (ns * sampleRate) : 0.0; };
                // Above 1 means VARKO costs more than the peer, and 0 means that one of the two
                // has no result.
                const auto ratio = [v] (double p) { return v > 0 && p > 0 ? v / p : 0.0; };
                std::printf ("%-14s %6d %10.1f %10.0f %10.1f %10.1f %10.2f %10.2f\n", nameOf (s), b, v, realTime (v),
                             lsp, zam, ratio (lsp), ratio (zam));
            }
    }

private:
    // Compares only the start of the name, as the library may append run options after the block
    // size. None of 32, 512 and 4096 begins with another, so a lookup cannot hit the wrong size;
    // keep that in mind when changing them.
    double lookup (const std::string& prefix) const
    {
        for (const auto& [name, ns] : nsPerSample)
            if (name.rfind (prefix, 0) == 0)
                return ns;

        return 0.0;
    }

    std::map<std::string, double> nsPerSample;
};
} // namespace

int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;

    for (auto s : { Scenario::defaults, Scenario::worstCase, Scenario::denormalTail })
    {
        for (auto b : blockSizes)
        {
            // The library appends the argument, so "VARKO/defaults" with 512 becomes
            // "VARKO/defaults/512", the form printSummary searches for.
            benchmark::RegisterBenchmark ((std::string ("VARKO/") + nameOf (s)).c_str(), benchVarko, s)->Arg (b);

            for (int k = 0; k < numPeers; ++k)
                benchmark::RegisterBenchmark ((std::string (peers[k].label) + "/" + nameOf (s)).c_str(), benchPeer, s, k)
                    ->Arg (b);
        }
    }

    benchmark::Initialize (&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks (&reporter);
    // Has to follow the run, which fills both the reporter's results and the peer names.
    reporter.printSummary();
    benchmark::Shutdown();
    return 0;
}
