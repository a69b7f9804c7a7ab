// Preset loading: reads a preset file, brings older files up to the current
// form and makes the result the parameter state.
#include "core/ParameterLayout.h"
#include "core/StateTreeHelpers.h"
#include "core/Utf8Validation.h"
#include "core/XmlInputSafety.h"
#include "presets/BoundedFileRead.h"
#include "presets/PresetManager.h"
#include "presets/PresetTextEncoding.h"

#include <cmath>
#include <functional>

namespace
{
// Older versions had an on/off limiter switch "Clipper"; it maps onto the
// limiter mode (on -> Safe, off -> Off).
struct LegacyClipper
{
    bool found = false;
    bool on = false;
};

LegacyClipper findLegacyClipper (const juce::XmlElement& root)
{
    LegacyClipper result;

    std::function<void (const juce::XmlElement&)> visit = [&] (const juce::XmlElement& element)
    {
        if (element.hasTagName ("PARAM") && element.getStringAttribute ("id") == "Clipper")
        {
            const auto text = element.getStringAttribute ("value").trim();
            const auto value = text.getDoubleValue();
            result.found = true;
            result.on = text.isNotEmpty() && std::isfinite (value) && value >= 0.5;
        }

        for (auto* child : element.getChildIterator())
            visit (*child);
    };

    visit (root);
    return result;
}

std::unique_ptr<juce::XmlElement> parsePresetFile (const juce::File& file)
{
    juce::MemoryBlock bytes;

    if (! readFileBounded (file, maxPresetFileBytes, bytes) || bytes.isEmpty())
        return {};

    if (! convertPresetTextToUtf8 (bytes) || bytes.isEmpty())
        return {};

    // Preset files are UTF-8 documents of a few dozen elements; JUCE's XML
    // parser reads past a broken sequence and cannot survive some shapes of
    // document, so such a file is refused before it gets there.
    const auto* text = static_cast<const char*> (bytes.getData());

    if (! isWellFormedUtf8 (text, bytes.getSize()) || ! isSafeForJuceXmlParser (text, text + bytes.getSize()))
        return {};

    juce::XmlDocument document (bytes.toString());
    return document.getDocumentElement (false);
}
} // namespace

bool PresetManager::loadPresetFile (const juce::File& file)
{
    if (! file.existsAsFile())
        return false;

    const auto xml = parsePresetFile (file);

    if (xml == nullptr || ! validateStateTree (*xml, state, legacyAcceptedParameters()))
        return false;

    const auto clipper = findLegacyClipper (*xml);
    auto tree = juce::ValueTree::fromXml (*xml);

    if (! tree.isValid())
        return false;

    migrateScFilterValues (tree);
    tree.setProperty (StateTreeIds::scFilterVersion, 1, nullptr);
    tree.removeProperty (StateTreeIds::isStateA, nullptr);

    if (clipper.found)
        applyParamChild (tree, ParamIds::limiterMode, clipper.on ? 1.0 : 0.0);

    if (! applyParamChildren (tree, state, {}))
        return false;

    state.replaceState (tree);
    return true;
}
