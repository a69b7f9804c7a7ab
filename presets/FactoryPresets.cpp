/*
 * Lists the shipped presets and copies their embedded bytes to disk. The list drives both
 * installation and synchronisation. Installation derives a resource identifier from the file name,
 * while synchronisation goes through findEmbeddedFile. Both end in findEmbeddedResource, whose
 * result must pass isValid before its bytes are used.
 */
#include "presets/FactoryPresets.h"

#include "presets/AtomicFileWriter.h"

#include <BinaryData.h>

namespace
{
// "Default" must stay first, because PresetManager::installFactoryPresets overwrites only the
// first entry. Removing a name makes a later synchronisation delete its file if the manifest lists
// it.
constexpr const char* shippedFactoryPresetNames[] {
    "Default",         "Drum Parallel",     "Large Kick",        "Overhead Heaven",
    "Pump That Room",  "That Bass Juice",   "Vintage Bass Tone", "Vintage Overheads",
    "Vintage Snare",   "Vintage Vox",       "Vox Push"
};

bool isAsciiLetterOrDigit (juce::juce_wchar c) noexcept
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}
} // namespace

juce::Array<FactoryPresetEntry> getShippedFactoryPresets()
{
    juce::Array<FactoryPresetEntry> entries;

    for (const auto* name : shippedFactoryPresetNames)
    {
        const auto fileName = juce::String (name) + ".orv";
        entries.add ({ fileName, "Factory/" + fileName });
    }

    return entries;
}

juce::String resourceNameForFile (const juce::String& fileName)
{
    juce::String result;

    for (auto c : fileName)
        result += isAsciiLetterOrDigit (c) ? c : (juce::juce_wchar) '_';

    // A C++ identifier cannot start with a digit: "808.orv" becomes "808_orv", then "_808_orv".
    if (result.isNotEmpty() && juce::CharacterFunctions::isDigit (result[0]))
        result = "_" + result;

    return result;
}

EmbeddedFile findEmbeddedResource (const juce::String& resourceName)
{
    EmbeddedFile file;

    if (resourceName.isNotEmpty())
        file.data = BinaryData::getNamedResource (resourceName.toRawUTF8(), file.size);

    if (file.data == nullptr)
        file.size = 0;

    return file;
}

EmbeddedFile findEmbeddedFile (const juce::String& fileName)
{
    if (auto direct = findEmbeddedResource (fileName); direct.isValid())
        return direct;

    // Index i pairs both tables. "Default.orv" is found here, since its dot rules out an
    // identifier match.
    for (int i = 0; i < BinaryData::namedResourceListSize; ++i)
        if (fileName.equalsIgnoreCase (BinaryData::originalFilenames[i]))
            return findEmbeddedResource (BinaryData::namedResourceList[i]);

    return {};
}

bool installFactoryPreset (const juce::String& fileName, const juce::File& target, bool overwrite)
{
    // Content is not compared here; syncFactoryPresets rewrites a file that differs.
    if (! overwrite && target.existsAsFile())
        return true;

    const auto embedded = findEmbeddedResource (resourceNameForFile (fileName));

    if (! embedded.isValid())
        return false;

    AtomicWriteOptions options;
    options.bufferSize = 8192;

    return writeFileAtomically (target, embedded.data, (size_t) embedded.size, options) == AtomicWriteStatus::ok;
}
