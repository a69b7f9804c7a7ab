// The host project state of VarkoAudioProcessor: "VarkoState" in JUCE's
// binary XML wrapper, holding both slots with their blobs, preset keys,
// baselines and modified masks, the active slot, Bypass and the editor flags.
// Older projects saved the bare parameter tree; both forms are read back.

#include "core/HostStateFormat.h"
#include "core/StateTreeHelpers.h"
#include "core/VarkoAudioProcessor.h"

namespace
{
// Upper limit in milliseconds for the hold-off during a restore; restoreHostState normally closes
// the window sooner.
constexpr int restoreHoldOffMs = 300;

const char* slotSuffix (int slot) { return slot == 0 ? "A" : "B"; }
juce::String slotName (const char* prefix, int slot) { return juce::String (prefix) + slotSuffix (slot); }
const char* flagText (bool on) { return on ? "1" : "0"; }

// Projects saved before the side-chain filters had index tables stored them
// as switches (1 on, 0 off).
void migrateSavedFilterSwitches (juce::ValueTree& tree)
{
    using namespace StateTreeIds;

    // The marker keeps the migration from running twice. Index 1 is a legal table position, so a
    // second pass would turn a saved high-pass index of 1 into 61.
    if (tree.hasProperty (scFilterVersion))
        return;

    for (const auto* parameterId : { "HPF_SC", "LPF_SC" })
    {
        auto child = tree.getChildWithProperty (id, parameterId);
        double v = 0.0;

        // A missing child or a value that is not a number is left as it is.
        if (! child.isValid() || ! tryParseNumber (child[value].toString(), v))
            continue;

        if (std::strcmp (parameterId, "HPF_SC") == 0)
        {
            // On becomes index 61, the one ParamParse::highPass gives for 70 Hz (70 - 9). Off
            // needs no change because 0 is off in both forms, and values above 1.5 cannot be
            // switches.
            if (v > 0.5 && v <= 1.5)
                child.setProperty (value, 61.0, nullptr);
        }
        else if (v <= 1.5)
        {
            // Off has to move from 0 to 191, the top of the range, because index 0 is now the
            // lowest cutoff: ParamParse::lowPass gives it for 1 kHz. On becomes index 1.
            child.setProperty (value, v <= 0.5 ? 191.0 : 1.0, nullptr);
        }
    }

    tree.setProperty (scFilterVersion, 1, nullptr);
}

// Builds the values a slot would have as its own baseline, in the order of slotParameterIdList. An
// ID without a parameter keeps its initial entry, so the positions of the others do not shift.
BaselineValues normalisedSlotValues (const juce::ValueTree& tree, const juce::AudioProcessorValueTreeState& state)
{
    BaselineValues values {};

    for (size_t i = 0; i < slotParameterIdList.size(); ++i)
    {
        auto* parameter = state.getParameter (slotParameterIdList[i]);

        if (parameter == nullptr)
            continue;

        const auto child = tree.getChildWithProperty (StateTreeIds::id, juce::String (slotParameterIdList[i]));
        // A parameter missing from the tree counts as plain 0, which the snap below brings into
        // range: where the range starts at 3, it becomes 3, normalised 0.
        const auto plain = child.isValid() ? (float) static_cast<double> (child[StateTreeIds::value]) : 0.0f;
        const auto& range = parameter->getNormalisableRange();
        values[i] = range.convertTo0to1 (range.snapToLegalValue (plain));
    }

    return values;
}

// Decided once in restoreHostState from the root element and passed to both slot reads, so both
// slots are interpreted the same way.
struct SavedStateForm
{
    bool current = false; // "VarkoState"; otherwise the bare parameter tree
    bool migrateBaselines = false;
};

// Reads one slot of a saved state into its record; a record without state
// means the slot could not be read.
SlotRestoreRecord readSlotRecord (const juce::XmlElement& root, SavedStateForm form, int slot,
                                  const juce::AudioProcessorValueTreeState& state, bool& bypassOn)
{
    SlotRestoreRecord record;
    std::unique_ptr<juce::XmlElement> element;

    if (form.current)
    {
        auto* child = root.getChildByName (slotName ("STATE_", slot));

        // An empty record leaves hasState false, which lets restoreHostState fill this slot from
        // the other one.
        if (child == nullptr || ! decodeBase64Block (child->getAllSubText(), record.stateBlob))
            return {};

        element = getStateXmlFromBinary (record.stateBlob.getData(), (int) record.stateBlob.getSize());
    }
    else
    {
        // The bare tree has no slots, so the whole root is copied and both slots end up with the
        // same parameters.
        element = std::make_unique<juce::XmlElement> (root);
    }

    // Validation comes before the ValueTree is built, so the steps below work only on a tree that
    // passed it.
    if (element == nullptr || ! validateStateTree (*element, state, legacyAcceptedParameters()))
        return {};

    record.tree = juce::ValueTree::fromXml (*element);

    if (! form.current)
    {
        // In the bare form Bypass is an ordinary parameter child, so it is picked out here. If it
        // is absent or unreadable, bypassOn keeps the caller's value.
        const auto bypassChild = record.tree.getChildWithProperty (StateTreeIds::id, ParamIds::bypass);
        double v = 0.0;

        if (bypassChild.isValid() && tryParseNumber (bypassChild[StateTreeIds::value].toString(), v))
            if (auto* bypass = state.getParameter (ParamIds::bypass))
                bypassOn = normaliseClamped (*bypass, v) > 0.5f;
    }

    // Must precede both the blob and the baseline values below, or they would carry switch values
    // where indices are expected.
    migrateSavedFilterSwitches (record.tree);

    if (! applyParamChildren (record.tree, state, { ParamIds::bypass }))
        return {};

    stripSessionProperties (record.tree);

    // Replaces the bytes decoded above, since the tree may have changed since then.
    if (! writeTreeBlob (record.tree, record.stateBlob))
        return {};

    // Set only once the blob is written; a failure from here on costs the baseline or mask, not
    // the slot.
    record.hasState = true;

    if (form.current)
    {
        // For slot A these are "presetAPath" and "presetKeyA". writeHostState stores the same key
        // under both, and the path name wins if both exist.
        const auto pathAttribute = slotName ("preset", slot) + "Path";
        const auto keyAttribute = slotName ("presetKey", slot);

        if (root.hasAttribute (pathAttribute))
            record.presetKey = root.getStringAttribute (pathAttribute);
        else if (root.hasAttribute (keyAttribute))
            record.presetKey = root.getStringAttribute (keyAttribute);
    }

    // Taken from the migrated tree, so a slot that falls back to its own values compares as
    // unmodified.
    const auto ownValues = normalisedSlotValues (record.tree, state);
    auto baseline = ownValues;
    bool baselineOk = false;

    if (form.current)
    {
        juce::MemoryBlock savedBaseline;

        if (auto* child = root.getChildByName (slotName ("BASELINE_", slot)))
            if (decodeBase64Block (child->getAllSubText(), savedBaseline))
                baselineOk = readBaselineWithMigration (savedBaseline, form.migrateBaselines, baseline);
    }

    // A slot without a readable baseline takes its own state as baseline,
    // and so is not modified.
    record.baselineBlob = writeBaselineValues (baselineOk ? baseline : ownValues);

    // A mask describes differences from its saved baseline, so without that baseline it is dropped
    // and stays 0. A state with only the older yes/no flag gets bit 0, enough to mark the slot
    // modified.
    if (baselineOk)
    {
        const auto maskAttribute = slotName ("dirtyMask", slot);

        if (root.hasAttribute (maskAttribute))
            record.dirtyMask = parseSavedDirtyMask (root.getStringAttribute (maskAttribute));
        else
            record.dirtyMask = root.getBoolAttribute (slotName ("dirty", slot), false) ? 1u : 0u;
    }

    return record;
}
} // namespace

//==============================================================================
void VarkoAudioProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // Nothing may escape into the host; a failed save hands back no data.
    try
    {
        writeHostState (destData);
    }
    catch (...)
    {
        destData.reset();
    }
}

void VarkoAudioProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    try
    {
        restoreHostState (data, sizeInBytes);
    }
    catch (...)
    {
    }
}

void VarkoAudioProcessor::writeHostState (juce::MemoryBlock& destData)
{
    // Held for the whole save, as in restoreHostState, so a save and a restore cannot interleave.
    // The spin locks further down cover only the copies, keeping XML building and base64 encoding
    // out of them.
    const juce::ScopedLock sl (processorLock);
    juce::XmlElement root (HostStateIds::root);

    // Its absence is what makes restoreHostState ask for baseline migration.
    root.setAttribute (HostStateIds::scFilterVersion, "1");
    root.setAttribute (HostStateIds::isStateA, flagText (isStateA.load()));
    root.setAttribute (HostStateIds::globalBypassOn, flagText (rawValue (RawParam::bypass)->load() > 0.5f));
    root.setAttribute (HostStateIds::uiAdvPanelOpen, flagText (uiAdvPanelOpen.load()));
    root.setAttribute (HostStateIds::uiShortcutsEnabled, flagText (uiShortcutsEnabled.load()));

    std::array<juce::String, 2> keys;
    {
        const juce::SpinLock::ScopedLockType psl (presetStateLock);
        keys = slotPresetPaths;
    }

    root.setAttribute ("presetAPath", keys[0]);
    root.setAttribute ("presetBPath", keys[1]);
    root.setAttribute ("presetKeyA", keys[0]);
    root.setAttribute ("presetKeyB", keys[1]);
    root.setAttribute ("dirtyA", flagText (dirtyFlags[0].load()));
    root.setAttribute ("dirtyB", flagText (dirtyFlags[1].load()));
    root.setAttribute ("dirtyMaskA", juce::String (dirtyMasks[0].load()));
    root.setAttribute ("dirtyMaskB", juce::String (dirtyMasks[1].load()));

    std::array<juce::MemoryBlock, 2> states;
    {
        const juce::SpinLock::ScopedLockType ssl (slotStateLock);
        // The capture comes before the copy and under the same lock, so the saved pair includes
        // what was just captured for the active slot.
        captureSlot (getActiveSlot());
        states = slotStates;
    }

    std::array<juce::MemoryBlock, 2> baselines;
    {
        // Taken only after slotStateLock has been released; the two spin locks are not nested
        // here.
        const juce::SpinLock::ScopedLockType psl (presetStateLock);
        baselines = slotBaselines;
    }

    for (int slot = 0; slot < 2; ++slot)
        root.createNewChildElement (slotName ("STATE_", slot))->addTextElement (states[(size_t) slot].toBase64Encoding());

    for (int slot = 0; slot < 2; ++slot)
        root.createNewChildElement (slotName ("BASELINE_", slot))->addTextElement (baselines[(size_t) slot].toBase64Encoding());

    copyXmlToBinary (root, destData);
}

void VarkoAudioProcessor::restoreHostState (const void* data, int sizeInBytes)
{
    const juce::ScopedLock sl (processorLock);
    const auto xml = getStateXmlFromBinary (data, sizeInBytes);

    if (xml == nullptr)
        return;

    SavedStateForm form;
    form.current = xml->hasTagName (HostStateIds::root);

    // Any other root tag is foreign data and leaves the processor as it was.
    if (! form.current && ! xml->hasTagName (parameters.state.getType().toString()))
        return;

    form.migrateBaselines = form.current && ! xml->hasAttribute (HostStateIds::scFilterVersion);

    // Starts from the live value, which survives if the saved state says nothing about Bypass. The
    // braced list evaluates slot A before slot B.
    bool bypassOn = rawValue (RawParam::bypass)->load() > 0.5f;
    std::array<SlotRestoreRecord, 2> records { readSlotRecord (*xml, form, 0, parameters, bypassOn),
                                               readSlotRecord (*xml, form, 1, parameters, bypassOn) };

    if (! records[0].hasState && ! records[1].hasState)
        return;

    // A missing attribute, or the bare form, selects slot A.
    int active = form.current && ! xml->getBoolAttribute (HostStateIds::isStateA, true) ? 1 : 0;

    // An unreadable active slot hands its role to the other, which is known to be readable after
    // the check above.
    if (! records[(size_t) active].hasState)
        active = 1 - active;

    // The copy takes the whole record, so the preset key, baseline and mask stay consistent with
    // the state they belong to.
    for (int slot = 0; slot < 2; ++slot)
        if (! records[(size_t) slot].hasState)
            records[(size_t) slot] = records[(size_t) (1 - slot)];

    if (form.current)
        bypassOn = xml->getBoolAttribute (HostStateIds::globalBypassOn, bypassOn);

    // The first change this function makes to the processor: everything above works on local
    // records, so an early return or a throw while reading leaves these members as they were.
    hostStateRestored = true;
    const ScopedHoldOff holdOff (holdOffUntil, restoreHoldOffMs);

    {
        const juce::SpinLock::ScopedLockType ssl (slotStateLock);
        slotStates[0] = records[0].stateBlob;
        slotStates[1] = records[1].stateBlob;
    }

    isStateA.exchange (active == 0);

    if (form.current)
    {
        // Missing attributes mean panel closed and shortcuts enabled. The bare form never held
        // these flags, so they keep their current values.
        uiAdvPanelOpen.store (xml->getBoolAttribute (HostStateIds::uiAdvPanelOpen, false));
        uiShortcutsEnabled.store (xml->getBoolAttribute (HostStateIds::uiShortcutsEnabled, true));
    }

    applyStateBlob (records[(size_t) active].stateBlob);

    // Bypass is shared by both slots, so it is set on its own after the active slot's blob.
    if (auto* bypass = parameters.getParameter (ParamIds::bypass))
        bypass->setValueNotifyingHost (bypassOn ? 1.0f : 0.0f);

    // Done after the parameters have moved, so the saved masks replace whatever those changes left
    // behind.
    for (int slot = 0; slot < 2; ++slot)
    {
        const auto& record = records[(size_t) slot];
        setSlotPresetPath (slot, record.presetKey);
        restoreBaseline (slot, record.baselineBlob);
        setDirtyMask (slot, record.dirtyMask);
    }

    slotsInitialised = true;
    // Closed by hand because holdOff would do so only on return, after the notification below;
    // listeners would then still find the window active. The second clear on return changes
    // nothing.
    holdOffUntil.clear();
    notifyStateChanged();
}
