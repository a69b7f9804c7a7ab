// Writes the fuzzers' seed corpus: real saved states of the plug-in (current
// and older forms) and real baseline blobs, made by the processor itself.
//
//   varko-fuzz-seeds <corpus folder>
// writes <folder>/fuzz_host_state/* and <folder>/fuzz_baseline_blob/*.

#include "core/HostStateFormat.h"
#include "core/VarkoAudioProcessor.h"

#include <iostream>

namespace
{
// The id must name a parameter the processor has. The text goes through that parameter's own
// parser, so seeds are written in display units such as "70%" and stored normalised.
void setFromText (VarkoAudioProcessor& p, const char* id, const char* text)
{
    auto* prm = p.parameters.getParameter (id);
    prm->setValueNotifyingHost (prm->getValueForText (text));
}

juce::MemoryBlock save (VarkoAudioProcessor& p)
{
    juce::MemoryBlock b;
    p.getStateInformation (b);
    return b;
}

// Gives null when the block is not JUCE's binary XML. The callers here use the result directly, so
// they pass only blocks that came from the processor or from wrap.
std::unique_ptr<juce::XmlElement> unwrap (const juce::MemoryBlock& b)
{
    return juce::AudioProcessor::getXmlFromBinary (b.getData(), (int) b.getSize());
}

juce::MemoryBlock wrap (const juce::XmlElement& xml)
{
    juce::MemoryBlock b;
    juce::AudioProcessor::copyXmlToBinary (xml, b);
    return b;
}

void write (const juce::File& folder, const char* name, const juce::MemoryBlock& data)
{
    // Done on each write, so main can write seeds in any order without preparing the folders
    // first.
    folder.createDirectory();
    // An existing seed is replaced, so a rerun refreshes the corpus. A failure is reported and the
    // run carries on with the next seed.
    if (! folder.getChildFile (name).replaceWithData (data.getData(), data.getSize()))
        std::cerr << "cannot write " << name << "\n";
}

void writeText (const juce::File& folder, const char* name, const juce::String& text)
{
    // The byte count leaves out the terminating null, so the file holds the text alone.
    write (folder, name, juce::MemoryBlock (text.toRawUTF8(), text.getNumBytesAsUTF8()));
}

// Gives the processor many non-default values. The order matters: one group of edits comes before
// the switch to slot B and the other after it, and each slot gets its own preset path.
void makeRich (VarkoAudioProcessor& p)
{
    setFromText (p, "Attack", "1.5");
    setFromText (p, "RatioFloat", "12");
    setFromText (p, "HPF_SC", "80 Hz");
    setFromText (p, "Mix", "70%");
    p.setSlotPresetPath (0, "Factory/Vox Push");
    p.switchToSlotB();
    setFromText (p, "Drive", "90%");
    setFromText (p, "LPF_SC", "2 kHz");
    setFromText (p, "SafeLimiterMode", "Aggro");
    setFromText (p, "Bypass", "On");
    p.setSlotPresetPath (1, "User/Bass");
    p.setAdvPanelOpen (true);
}

// A project saved before the side-chain filters had index tables: no
// version marker anywhere and the filters as on/off switches.
juce::MemoryBlock olderFilterForm (const juce::MemoryBlock& current)
{
    // The version marker sits in two layers, on the outer element and inside each slot's encoded
    // tree, so it has to be removed from both.
    auto xml = unwrap (current);
    xml->removeAttribute ("scFilterVersion");

    for (auto* name : { "STATE_A", "STATE_B" })
    {
        auto* child = xml->getChildByName (name);
        juce::MemoryBlock blob;
        // A slot's text is base64 around another binary XML block, so it is decoded and unwrapped
        // here, then wrapped and encoded again below.
        decodeBase64Block (child->getAllSubText(), blob);
        auto tree = unwrap (blob);
        tree->removeAttribute ("scFilterVersion");
        // One filter is switched on and the other off, so the seed covers both values of the old
        // switch.
        tree->getChildByAttribute ("id", "HPF_SC")->setAttribute ("value", "1.0");
        tree->getChildByAttribute ("id", "LPF_SC")->setAttribute ("value", "0.0");
        // Without this the new text would be added after the old encoding instead of replacing it.
        child->deleteAllTextElements();
        child->addTextElement (wrap (*tree).toBase64Encoding());
    }

    return wrap (*xml);
}
} // namespace

int main (int argc, char** argv)
{
    if (argc != 2)
    {
        std::cerr << "usage: varko-fuzz-seeds <corpus folder>\n";
        return 2;
    }

    // Declared before the processors so that it is destroyed after them, which keeps JUCE's
    // message system alive for their whole life.
    juce::ScopedJuceInitialiser_GUI juceInitialiser;
    // getChildFile returns an absolute argument unchanged, so both relative and absolute folders
    // work.
    const juce::File root (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const auto states = root.getChildFile ("fuzz_host_state");
    const auto baselines = root.getChildFile ("fuzz_baseline_blob");

    VarkoAudioProcessor fresh;
    write (states, "default.state", save (fresh));

    VarkoAudioProcessor rich;
    makeRich (rich);
    const auto richState = save (rich);
    write (states, "two-slots.state", richState);
    // The same state as readable XML without the binary header, a form that unwrap would turn
    // down.
    writeText (states, "two-slots.xml", unwrap (richState)->toString());
    write (states, "older-filters.state", olderFilterForm (richState));

    // Older versions saved the bare parameter tree, with the slot flag and
    // a parameter that no longer exists.
    auto bare = rich.parameters.copyState();
    // copyState returns a separate copy, so these edits leave rich as it was for the baseline
    // blobs taken further down.
    bare.setProperty ("isStateA", true, nullptr);
    juce::ValueTree clipper ("PARAM");
    clipper.setProperty ("id", "Clipper", nullptr).setProperty ("value", 1.0, nullptr);
    bare.appendChild (clipper, nullptr);
    write (states, "bare-tree.state", wrap (*bare.createXml()));

    write (baselines, "default.orb", fresh.getBaselineBlob (0));
    write (baselines, "two-slots.orb", rich.getBaselineBlob (1));
    // Holds just two values, to give the corpus a blob much shorter than a full one.
    write (baselines, "partial.orb", writeBaselineValues (std::vector<float> { 0.2f, 0.4f }));
    writeText (baselines, "baseline.base64", rich.getBaselineBlob (0).toBase64Encoding());
    writeText (baselines, "mask.txt", "512");

    std::cout << "wrote seeds into " << root.getFullPathName() << "\n";
    return 0;
}
