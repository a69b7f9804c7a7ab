/*
 * Checks, repairs and rewrites stored parameter trees, taking ids, ranges and defaults from the
 * state object passed in. Validation and repair share the strict tryParseNumber, so text that one
 * rejects fails in the other too, while the side-chain migration reads through the more lenient
 * parseValueText. Migration has to run while the old 0 and 1 are still in the tree, that is,
 * before the values are clamped and snapped. Edits pass a null undo manager, so none of them can
 * be undone.
 */
#include "core/StateTreeHelpers.h"

#include "core/ParameterLayout.h"

#include <cmath>

namespace
{
// Accepts ASCII digits only; digits of other scripts make a number invalid.
bool isDigit (juce::juce_wchar c) { return c >= '0' && c <= '9'; }

// Moves position past the digits and returns how many there were, so the caller can tell an empty
// run from a real one.
int countDigitsFrom (const juce::String& s, int& position)
{
    int count = 0;

    while (position < s.length() && isDigit (s[position]))
    {
        ++position;
        ++count;
    }

    return count;
}

// Only the id of an extra is compared. Its minimum, maximum and isBoolean play no part in this
// check.
bool isKnownId (const juce::String& id, const juce::AudioProcessorValueTreeState& state,
                const std::vector<ExtraAcceptedParameter>& extras)
{
    if (state.getParameter (id) != nullptr)
        return true;

    for (const auto& extra : extras)
        if (extra.id == id)
            return true;

    return false;
}

struct RecordedValue
{
    juce::String id;
    double value;
};

bool collectParamValues (const juce::XmlElement& parent, const juce::AudioProcessorValueTreeState& state,
                         const std::vector<ExtraAcceptedParameter>& extras, std::vector<RecordedValue>& recorded)
{
    for (auto* child : parent.getChildIterator())
    {
        // One foreign element rejects the whole state, unlike applyParamChildren, which keeps
        // children of other types.
        if (! child->hasTagName ("PARAM"))
            return false;

        if (child->getNumChildElements() != 0 || ! child->hasAttribute ("id") || ! child->hasAttribute ("value"))
            return false;

        const auto id = child->getStringAttribute ("id");

        if (id.isEmpty() || ! isKnownId (id, state, extras))
            return false;

        double value = 0.0;

        if (! tryParseNumber (child->getStringAttribute ("value"), value))
            return false;

        bool duplicate = false;

        for (const auto& r : recorded)
        {
            if (r.id == id)
            {
                // Duplicates are compared as numbers, not text: "0.5" and "0.50" for one id pass,
                // while 0.5 and 0.6 make the state ambiguous and fail.
                if (r.value != value)
                    return false;

                duplicate = true;
                break;
            }
        }

        if (! duplicate)
            recorded.push_back ({ id, value });
    }

    return true;
}

juce::RangedAudioParameter* rangedParameterFor (const juce::AudioProcessorValueTreeState& state, const juce::var& id)
{
    return state.getParameter (id.toString());
}
} // namespace

std::vector<ExtraAcceptedParameter> legacyAcceptedParameters()
{
    return { { "Clipper", 0.0, 1.0, true } };
}

// Surrounding spaces are trimmed first. So "-1.5e3" and ".5" pass, while ".", "1e" and "12 dB"
// fail. The scan checks the form before getDoubleValue, which would quietly read the leading
// number of "12 dB".
bool tryParseNumber (const juce::String& text, double& out)
{
    const auto s = text.trim();
    int p = (s.startsWithChar ('+') || s.startsWithChar ('-')) ? 1 : 0;

    auto digits = countDigitsFrom (s, p);

    if (p < s.length() && s[p] == '.')
    {
        ++p;
        digits += countDigitsFrom (s, p);
    }

    if (digits == 0)
        return false;

    if (p < s.length() && (s[p] == 'e' || s[p] == 'E'))
    {
        // The exponent is scanned with its own position, and p moves on only once at least one
        // exponent digit has been found.
        auto q = p + 1;

        if (q < s.length() && (s[q] == '+' || s[q] == '-'))
            ++q;

        if (countDigitsFrom (s, q) == 0)
            return false;

        p = q;
    }

    if (p != s.length())
        return false;

    // out is written before the finite test, so after "1e999" it holds infinity although the
    // result is false. Use it only on true.
    out = s.getDoubleValue();
    return std::isfinite (out);
}

// Despite its name this returns a plain value, not one in 0..1. The clamp is done in double, so a
// huge number is cut to the range before it is narrowed to float. In a range of 0 to 100, 150
// becomes 100.
float normaliseClamped (const juce::RangedAudioParameter& parameter, double value)
{
    const auto& range = parameter.getNormalisableRange();
    const auto start = (double) range.start;
    const auto clamped = value < start ? start : juce::jmin (value, (double) range.end);
    return range.snapToLegalValue ((float) clamped);
}

double defaultPlainValue (const juce::RangedAudioParameter& parameter)
{
    const auto& range = parameter.getNormalisableRange();
    // getDefaultValue is normalised, so it has to go through the range's conversion before it can
    // be stored as a plain value.
    const auto normalised = juce::jlimit (0.0f, 1.0f, parameter.getDefaultValue());
    return (double) range.snapToLegalValue (range.convertFrom0to1 (normalised));
}

bool validateStateTree (const juce::XmlElement& xml, const juce::AudioProcessorValueTreeState& state,
                        const std::vector<ExtraAcceptedParameter>& extras)
{
    if (! xml.hasTagName (state.state.getType().toString()))
        return false;

    // The collected values serve only to find conflicting duplicates and are dropped afterwards.
    std::vector<RecordedValue> recorded;
    return collectParamValues (xml, state, extras, recorded);
}

bool applyParamChildren (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& state,
                         const juce::StringArray& excludedIds)
{
    using namespace StateTreeIds;

    if (! tree.isValid() || tree.getType() != state.state.getType())
        return false;

    // All edits go to a deep copy, so a bad number found halfway leaves the caller's tree as it
    // was.
    auto copy = tree.createCopy();
    juce::StringArray seen;

    // The index advances only when a child stays. Removing one moves the next into its place: with
    // children A, A, B, the second A goes at index 1 and B is then examined at index 1.
    for (int i = 0; i < copy.getNumChildren();)
    {
        auto child = copy.getChild (i);

        if (! child.hasType (param))
        {
            ++i;
            continue;
        }

        const auto id = child[StateTreeIds::id].toString();
        auto* parameter = state.getParameter (id);

        // The first child of an id wins and later ones are dropped, even if their values differ or
        // aren't numeric, because this test comes before the parsing.
        if (parameter == nullptr || excludedIds.contains (id) || seen.contains (id))
        {
            copy.removeChild (i, nullptr);
            continue;
        }

        double number = 0.0;

        if (! tryParseNumber (child[value].toString(), number))
            return false;

        child.setProperty (value, (double) normaliseClamped (*parameter, number), nullptr);
        seen.add (id);
        ++i;
    }

    for (auto* p : state.processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (p);

        if (ranged == nullptr || excludedIds.contains (ranged->paramID) || seen.contains (ranged->paramID))
            continue;

        applyParamChild (copy, ranged->paramID, defaultPlainValue (*ranged));
    }

    // This points the caller's variable at the new tree. Other ValueTree handles to the old one
    // keep seeing the old values.
    tree = copy;
    return true;
}

void applyParamChild (juce::ValueTree& tree, const juce::String& id, double value)
{
    using namespace StateTreeIds;

    // The search goes by the id property alone, not by the child's type.
    auto child = tree.getChildWithProperty (StateTreeIds::id, id);

    if (! child.isValid())
    {
        child = juce::ValueTree (param);
        child.setProperty (StateTreeIds::id, id, nullptr);
        tree.appendChild (child, nullptr);
    }

    child.setProperty (StateTreeIds::value, value, nullptr);
}

void buildDefaultParameterTree (juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& state)
{
    // child is a handle to the shared node, not a copy of its data, so setting a property on it
    // changes the tree itself. A PARAM with an unknown id keeps its value.
    for (auto child : tree)
    {
        if (child.hasType (StateTreeIds::param))
            if (auto* parameter = rangedParameterFor (state, child[StateTreeIds::id]))
                child.setProperty (StateTreeIds::value, defaultPlainValue (*parameter), nullptr);

        buildDefaultParameterTree (child, state);
    }
}

void migrateScFilterValues (juce::ValueTree& tree)
{
    using namespace StateTreeIds;

    if (! tree.isValid())
        return;

    // The stamp decides whether the values are old. In a stamped tree an HPF_SC of 1 is a current
    // value and must not become 61.
    if (! tree.hasProperty (scFilterVersion))
    {
        for (auto child : tree)
        {
            if (! child.hasType (param))
                continue;

            const auto id = child[StateTreeIds::id].toString();
            const float x = parseValueText (child[value].toString());

            // Old HPF_SC 1 becomes 61, and 0 stays 0. Old LPF_SC 0 becomes 191 and 1 stays 1,
            // written back as an exact 1.0. The LPF_SC branches depend on their order, as the
            // second has no lower bound. Values above 1.5 are left alone.
            if (id == "HPF_SC" && x > 0.5f && x <= 1.5f)
                child.setProperty (value, 61.0, nullptr);
            else if (id == "LPF_SC" && x <= 0.5f)
                child.setProperty (value, 191.0, nullptr);
            else if (id == "LPF_SC" && x <= 1.5f)
                child.setProperty (value, 1.0, nullptr);
        }
    }

    tree.setProperty (scFilterVersion, 1, nullptr);
}

void stripSessionProperties (juce::ValueTree& tree)
{
    tree.removeProperty (StateTreeIds::isStateA, nullptr);
    removeParamChild (tree, "Bypass");
}

void removeParamChild (juce::ValueTree& tree, const juce::String& id)
{
    // Runs backwards so that a removal doesn't shift children still to be visited; duplicates of
    // the id all go.
    for (int i = tree.getNumChildren(); --i >= 0;)
    {
        const auto child = tree.getChild (i);

        if (child.hasType (StateTreeIds::param) && child[StateTreeIds::id].toString() == id)
            tree.removeChild (i, nullptr);
    }
}

bool copyParamChild (const juce::ValueTree& source, juce::ValueTree& target, const juce::String& id)
{
    // Removal comes first, so source and target must be different trees; with the same tree the
    // child would be gone before the search.
    removeParamChild (target, id);

    for (const auto& child : source)
    {
        if (child.hasType (StateTreeIds::param) && child[StateTreeIds::id].toString() == id)
        {
            // A node can have only one parent, so a copy is appended and source keeps its own
            // child.
            target.appendChild (child.createCopy(), nullptr);
            return true;
        }
    }

    return false;
}

bool writeTreeBlob (const juce::ValueTree& tree, juce::MemoryBlock& out)
{
    // Cleared up front, so a failed conversion can't leave an earlier blob in out.
    out.reset();
    const auto xml = tree.createXml();

    if (xml == nullptr)
        return false;

    juce::AudioProcessor::copyXmlToBinary (*xml, out);
    return ! out.isEmpty();
}
