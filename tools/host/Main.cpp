// varko-host: a small console host that loads a VST3 bundle the way a DAW does.
//
//   varko-host info [--plugin BUNDLE]
//   varko-host render IN.wav OUT.wav [--plugin BUNDLE] [--block N] [--set ID=TEXT ...]

#include "host/PluginHost.h"

#include <juce_audio_formats/juce_audio_formats.h>

#include <iostream>

namespace
{
// The parsed command line. Defaults hold for whatever is not given, except the bundle, which
// parseOptions fills in first.
struct Options
{
    // Entry 0 is the command itself; for render, entries 1 and 2 are the input and output files.
    juce::StringArray positional;
    juce::File bundle;
    int blockSize = 512;
    juce::StringPairArray settings;
    // Parameter IDs in the order given, so render can apply them in that order. An ID given twice
    // appears twice here, while settings holds only its last text, so both passes apply that text.
    juce::StringArray settingOrder;
};

juce::File defaultBundle()
{
   #ifdef VARKO_DEFAULT_BUNDLE
    // A bundle path set at build time wins, but only if it exists on this machine; otherwise the
    // VST3 folder in the user's home is used.
    juce::File built (VARKO_DEFAULT_BUNDLE);
    if (built.exists())
        return built;
   #endif
    return juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile (".vst3/VARKO.vst3");
}

bool parseOptions (const juce::StringArray& args, Options& options, juce::String& error)
{
    options.bundle = defaultBundle();

    for (int i = 0; i < args.size(); ++i)
    {
        const auto& a = args[i];
        // An option that needs a value but comes last fails its own test and falls through to the
        // unknown option error.
        const bool hasValue = i + 1 < args.size();

        if (a == "--plugin" && hasValue)
            options.bundle = juce::File::getCurrentWorkingDirectory().getChildFile (args[++i]);
        else if (a == "--block" && hasValue)
            options.blockSize = juce::jlimit (1, 65536, args[++i].getIntValue());
        else if (a == "--set" && hasValue)
        {
            const auto setting = args[++i];
            // Only the first equals sign separates ID from text, so "a=b=c" sets a to "b=c". An
            // empty text after the sign is accepted.
            if (! setting.contains ("="))
            {
                error = "--set takes ID=TEXT, got " + setting;
                return false;
            }
            options.settingOrder.add (setting.upToFirstOccurrenceOf ("=", false, false));
            options.settings.set (options.settingOrder.strings.getLast(), setting.fromFirstOccurrenceOf ("=", false, false));
        }
        else if (a.startsWith ("--"))
        {
            error = "unknown option " + a;
            return false;
        }
        else
            options.positional.add (a);
    }

    return true;
}

int printInfo (const Options& options)
{
    juce::String error;
    // Info has no audio file to take a rate from, so it loads at a fixed 48 kHz and 512 samples;
    // --block has no effect here.
    auto loaded = varkohost::loadBundle (options.bundle, 48000.0, 512, error);

    if (loaded.instance == nullptr)
    {
        std::cerr << "cannot load: " << error << "\n";
        return 1;
    }

    const auto& d = loaded.description;
    auto& p = *loaded.instance;
    std::cout << "name: " << d.name << "\nvendor: " << d.manufacturerName << "\nversion: " << d.version
              << "\ncategory: " << d.category << "\nformat: " << d.pluginFormatName
              << "\ninputs: " << p.getTotalNumInputChannels() << "\noutputs: " << p.getTotalNumOutputChannels()
              << "\nlatency: " << p.getLatencySamples() << "\ntail: " << p.getTailLengthSeconds()
              << "\nprograms: " << p.getNumPrograms() << "\nparameters: " << p.getParameters().size() << "\n";

    for (auto* param : p.getParameters())
    {
        // Stays empty for a parameter that is not a hosted one, which leaves its column blank and
        // keeps the tab-separated layout intact.
        juce::String id;
        if (auto* hosted = dynamic_cast<juce::HostedAudioProcessorParameter*> (param))
            id = hosted->getParameterID();

        std::cout << "  " << param->getParameterIndex() << "\t" << id << "\t" << param->getName (100) << "\t"
                  << param->getCurrentValueAsText() << "\t" << param->getLabel() << "\n";
    }

    return 0;
}

int render (const Options& options)
{
    if (options.positional.size() != 3)
    {
        std::cerr << "usage: varko-host render IN.wav OUT.wav [--plugin BUNDLE] [--block N] [--set ID=TEXT ...]\n";
        return 2;
    }

    const auto cwd = juce::File::getCurrentWorkingDirectory();
    const auto inFile = cwd.getChildFile (options.positional[1]);
    const auto outFile = cwd.getChildFile (options.positional[2]);

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (inFile));

    if (reader == nullptr)
    {
        std::cerr << "cannot read " << inFile.getFullPathName() << "\n";
        return 1;
    }

    // Files with more than two channels are cut down to the first two; a six-channel file is
    // rendered as stereo.
    const auto channels = (int) juce::jlimit (1u, 2u, reader->numChannels);
    const auto length = (int) reader->lengthInSamples;
    juce::AudioBuffer<float> audio (channels, length);
    reader->read (&audio, 0, length, 0, true, channels > 1);

    juce::String error;
    auto loaded = varkohost::loadBundle (options.bundle, reader->sampleRate, options.blockSize, error);

    if (loaded.instance == nullptr)
    {
        std::cerr << "cannot load: " << error << "\n";
        return 1;
    }

    auto& plugin = *loaded.instance;
    // Input and output both follow the file's channel count, so that the plug-in works on the same
    // channels as the buffer. The layout is settled before prepareToPlay, since a processor must
    // not change its buses while it is prepared.
    const auto set = channels == 1 ? juce::AudioChannelSet::mono() : juce::AudioChannelSet::stereo();
    juce::AudioProcessor::BusesLayout layout;
    layout.inputBuses.add (set);
    layout.outputBuses.add (set);

    if (! plugin.setBusesLayout (layout))
    {
        std::cerr << "the plug-in refuses a " << channels << "-channel layout\n";
        return 1;
    }

    // Applied before preparation and the first block, so no audio is processed ahead of the
    // settings. One unknown ID ends the render before the output file is touched.
    for (const auto& id : options.settingOrder)
    {
        if (! varkohost::setParameterFromText (plugin, id, options.settings[id]))
        {
            std::cerr << "no parameter " << id << "\n";
            return 1;
        }
    }

    plugin.prepareToPlay (reader->sampleRate, options.blockSize);
    varkohost::processInBlocks (plugin, audio, options.blockSize);
    plugin.releaseResources();

    // A JUCE file stream opens an existing file at its end, so without this the new WAV data would
    // be appended to the old file.
    outFile.deleteFile();
    std::unique_ptr<juce::OutputStream> stream (outFile.createOutputStream());
    juce::WavAudioFormat wav;
    std::unique_ptr<juce::AudioFormatWriter> writer;

    if (stream != nullptr)
        writer.reset (wav.createWriterFor (stream.get(), reader->sampleRate, (unsigned int) channels, 24, {}, 0));

    // Covers both a stream that did not open and a format the writer refused. In the second case
    // the stream still belongs to the unique_ptr, which is why it is released only after this
    // check.
    if (writer == nullptr)
    {
        std::cerr << "cannot write " << outFile.getFullPathName() << "\n";
        return 1;
    }

    stream.release(); // the writer owns it now
    writer->writeFromAudioSampleBuffer (audio, 0, audio.getNumSamples());
    std::cout << "rendered " << length << " samples to " << outFile.getFullPathName() << "\n";
    return 0;
}
} // namespace

int main (int argc, char** argv)
{
    // Sets up JUCE's message manager, and is declared first so that it outlives the plug-in
    // instances created further down.
    juce::ScopedJuceInitialiser_GUI juce;
    juce::StringArray args;
    for (int i = 1; i < argc; ++i)
        args.add (juce::String::fromUTF8 (argv[i]));

    Options options;
    juce::String error;

    // An empty command line leaves the error empty, so only the usage line is printed; a parse
    // failure prints its reason first. Both return 2, while failures during the work itself return
    // 1.
    if (args.isEmpty() || ! parseOptions (args, options, error))
    {
        if (error.isNotEmpty())
            std::cerr << error << "\n";
        std::cerr << "usage: varko-host info|render ... (see the README)\n";
        return 2;
    }

    // If only options were given there is no entry 0. StringArray then returns an empty string,
    // which ends in the unknown command branch.
    const auto command = options.positional[0];

    if (command == "info")
        return printInfo (options);

    if (command == "render")
        return render (options);

    std::cerr << "unknown command " << command << "\n";
    return 2;
}
