// The operations on the A/B slots of VarkoAudioProcessor: turning the live
// parameters into slot blobs and back, switching, copying, resetting, and each
// slot's preset key and baseline. Every operation runs under processorLock.

#include "core/HostStateFormat.h"
#include "core/StateTreeHelpers.h"
#include "core/VarkoAudioProcessor.h"

namespace
{
// While a hold-off is active, parameterChanged skips its mask update and leaves the work to the
// recompare.
constexpr int baselineHoldOffMs = 150;
constexpr int applyHoldOffMs = 300;

// Gives null for an empty blob, which callers treat like one that can't be decoded.
std::unique_ptr<juce::XmlElement> decodeBlob (const juce::MemoryBlock& blob)
{
    if (blob.isEmpty())
        return {};

    return getStateXmlFromBinary (blob.getData(), (int) blob.getSize());
}
} // namespace

//==============================================================================
void VarkoAudioProcessor::serialiseLiveState (juce::MemoryBlock& out)
{
    // The version stamp matters when the blob is read back: without it, migrateScFilterValues
    // would take a current HPF_SC value of 1 for the old "on" and turn it into 61.
    auto tree = parameters.copyState();
    // The live values are already in the current side-chain filter encoding.
    tree.setProperty (StateTreeIds::scFilterVersion, 1, nullptr);
    stripSessionProperties (tree);
    writeTreeBlob (tree, out);
}

// The live state is replaced only after the blob has decoded and its root type matches, so a false
// result leaves the parameters as they were.
bool VarkoAudioProcessor::applyBlobToLiveParameters (const juce::MemoryBlock& blob)
{
    const ScopedHoldOff holdOff (holdOffUntil, applyHoldOffMs);
    // Taken before the replacement, because it supplies the live Bypass child that is put back
    // below. Applying a slot therefore doesn't change bypass, whatever the blob says.
    const auto live = parameters.copyState();
    const auto xml = decodeBlob (blob);

    if (xml == nullptr)
        return false;

    auto tree = juce::ValueTree::fromXml (*xml);

    if (! tree.isValid() || tree.getType() != parameters.state.getType())
        return false;

    // Migration must come before replaceState, or the old on/off numbers would reach the live
    // filters as if they were current values.
    migrateScFilterValues (tree);
    stripSessionProperties (tree);
    copyParamChild (live, tree, ParamIds::bypass);
    parameters.replaceState (tree);
    return true;
}

//==============================================================================
void VarkoAudioProcessor::captureSlot (int slot)
{
    const juce::ScopedLock sl (processorLock);
    serialiseLiveState (slotStates[(size_t) clampSlot (slot)]);
}

void VarkoAudioProcessor::captureEmptySlots()
{
    const juce::ScopedLock sl (processorLock);

    if (! slotsInitialised)
    {
        captureSlot (0);
        captureSlot (1);
        slotsInitialised = true;
        return;
    }

    // After the first set-up only empty slots are filled, so a slot that already holds a state is
    // never overwritten here.
    for (int slot = 0; slot < 2; ++slot)
        if (slotStates[(size_t) slot].isEmpty())
            captureSlot (slot);
}

bool VarkoAudioProcessor::getSlotState (int slot, juce::MemoryBlock& out)
{
    const juce::ScopedLock sl (processorLock);
    slot = clampSlot (slot);

    // The active slot's stored blob goes stale as soon as a parameter moves, so its state is read
    // from the live parameters instead.
    if (slot == getActiveSlot())
    {
        serialiseLiveState (out);
        return isValidStateBlob (out);
    }

    {
        // The spin lock covers only the copy. The XML parsing in the check below happens after its
        // release, so nobody spins through it.
        const juce::SpinLock::ScopedLockType ssl (slotStateLock);
        out = slotStates[(size_t) slot];
    }

    return isValidStateBlob (out);
}

bool VarkoAudioProcessor::isValidStateBlob (const juce::MemoryBlock& blob)
{
    const juce::ScopedLock sl (processorLock);
    const auto xml = decodeBlob (blob);

    if (xml == nullptr)
        return false;

    const auto tree = juce::ValueTree::fromXml (*xml);
    return tree.isValid() && tree.getType() == parameters.state.getType();
}

// What gets stored is a rewritten blob, migrated, stamped and without Bypass, rather than the
// caller's bytes. Both failure returns come before the store, so a rejected blob leaves the slot
// untouched.
bool VarkoAudioProcessor::setSlotState (int slot, const juce::MemoryBlock& blob)
{
    const juce::ScopedLock sl (processorLock);
    slot = clampSlot (slot);

    if (! isValidStateBlob (blob))
        return false;

    // The decoded XML can be dereferenced without a null test because isValidStateBlob has just
    // decoded the same blob.
    auto tree = juce::ValueTree::fromXml (*decodeBlob (blob));
    migrateScFilterValues (tree);
    stripSessionProperties (tree);

    juce::MemoryBlock normalised;

    if (! writeTreeBlob (tree, normalised))
        return false;

    {
        const juce::SpinLock::ScopedLockType ssl (slotStateLock);
        slotStates[(size_t) slot] = normalised;
    }

    // For the active slot the stored blob alone would have no effect, since the live parameters
    // are its real state.
    if (slot == getActiveSlot())
        applyBlobToLiveParameters (normalised);

    return true;
}

bool VarkoAudioProcessor::applyStateBlob (const juce::MemoryBlock& blob)
{
    const juce::ScopedLock sl (processorLock);

    if (blob.isEmpty())
        return false;

    return applyBlobToLiveParameters (blob);
}

//==============================================================================
void VarkoAudioProcessor::switchToSlotA() { switchToSlot (0); }
void VarkoAudioProcessor::switchToSlotB() { switchToSlot (1); }

void VarkoAudioProcessor::switchToSlot (int target)
{
    const juce::ScopedLock sl (processorLock);
    // With two slots, 1 - target is the slot being left: going to B (1) parks A (0).
    const auto parked = 1 - target;

    // This return is needed: if target were already active, the capture below would overwrite the
    // other slot with the live values.
    if (getActiveSlot() == target)
        return;

    {
        const juce::SpinLock::ScopedLockType ssl (slotStateLock);
        // The outgoing slot is saved before anything is applied, because applying the incoming
        // blob replaces the live values that hold its latest edits.
        captureSlot (parked);

        // A slot never used starts as a copy of the other.
        if (slotStates[(size_t) target].isEmpty())
            captureSlot (target);
    }

    juce::MemoryBlock incoming;

    {
        const juce::SpinLock::ScopedLockType ssl (slotStateLock);
        incoming = slotStates[(size_t) target];
    }

    // The active slot flips before the blob is applied, so that the parameter changes this causes
    // are counted against the incoming slot's baseline, not the parked one's.
    isStateA.exchange (target == 0);

    if (! incoming.isEmpty())
        applyBlobToLiveParameters (incoming);

    slotsInitialised = true;
    notifyStateChanged();

    // The incoming slot's mask was computed against other live values; when
    // the applied values equal the old ones no parameter change asks for this.
    recompareRequested.store (true);
    messagePoller.raise();
}

// Copies the state together with the preset key, the baseline and the modified flag, so the target
// shows the same preset and the same modified status. Copying a slot onto itself succeeds without
// doing anything.
bool VarkoAudioProcessor::copySlot (int from, int to)
{
    const juce::ScopedLock sl (processorLock);
    from = clampSlot (from);
    to = clampSlot (to);

    if (from == to)
        return true;

    juce::MemoryBlock state;

    if (! getSlotState (from, state))
        return false;

    std::vector<float> baseline;
    // Read even when the source has no baseline; setSlotPresetOrigin then ignores the values
    // because hasBaseline is false.
    getSlotBaselineValues (from, baseline);

    if (! setSlotState (to, state))
        return false;

    setSlotPresetOrigin (to, getSlotPresetPath (from), dirtyFlags[(size_t) from].load(), slotHasBaseline (from), baseline);
    return true;
}

bool VarkoAudioProcessor::resetSlotToDefaults (int slot)
{
    const juce::ScopedLock sl (processorLock);
    slot = clampSlot (slot);

    auto tree = parameters.copyState();
    buildDefaultParameterTree (tree, parameters);
    // setSlotState runs the migration on this blob, and the stamp keeps it from reading a default
    // as an old on/off value.
    tree.setProperty (StateTreeIds::scFilterVersion, 1, nullptr);
    stripSessionProperties (tree);

    juce::MemoryBlock defaults;

    if (! writeTreeBlob (tree, defaults))
        return false;

    if (! setSlotState (slot, defaults))
        return false;

    // The active slot now has the defaults live, so its baseline can be captured from the
    // parameters. For the other slot the live values belong to someone else, so its baseline is
    // emptied and slotHasBaseline returns false.
    if (slot == getActiveSlot())
        captureBaseline (slot);
    else
        restoreBaseline (slot, {});

    setSlotPresetPath (slot, "Factory/Default");
    // Needed for the inactive slot, because restoreBaseline changes the reference values but not
    // the mask.
    setDirtyMask (slot, 0);
    notifyStateChanged();
    return true;
}

//==============================================================================
void VarkoAudioProcessor::captureBaseline (int slot)
{
    const juce::ScopedLock sl (processorLock);
    const ScopedHoldOff holdOff (holdOffUntil, baselineHoldOffMs);
    slot = clampSlot (slot);

    // The snapshot is built outside presetStateLock, so the spin lock is held only for the move.
    auto blob = writeSlotSnapshot (parameters);

    {
        const juce::SpinLock::ScopedLockType psl (presetStateLock);
        slotBaselines[(size_t) slot] = std::move (blob);
    }

    // Starts at zero, so a parameter that can't be found has the reference 0, the same value
    // parameterChanged assumes for it.
    BaselineValues values {};

    for (size_t i = 0; i < slotParameterIds.size(); ++i)
        if (auto* p = parameters.getParameter (slotParameterIds[i]))
            values[i] = p->getValue();

    storeReferenceValues (slot, values);
    setDirtyMask (slot, 0);
    notifyStateChanged();
}

// Leaves the modified mask as it was, so a caller follows up with setDirtyMask.
void VarkoAudioProcessor::restoreBaseline (int slot, const juce::MemoryBlock& blob)
{
    const juce::ScopedLock sl (processorLock);
    slot = clampSlot (slot);

    {
        const juce::SpinLock::ScopedLockType psl (presetStateLock);
        slotBaselines[(size_t) slot] = blob;
    }

    readSlotSnapshot (slot, blob);
    notifyStateChanged();
}

// The reference values are replaced even when the records can't be read. restoreBaseline ignores
// the result; a caller that cares has to check it.
bool VarkoAudioProcessor::readSlotSnapshot (int slot, const juce::MemoryBlock& blob)
{
    const juce::ScopedLock sl (processorLock);
    BaselineValues values {};
    const auto ok = readBaselineRecords (blob, values);
    storeReferenceValues (slot, values);
    return ok;
}

juce::MemoryBlock VarkoAudioProcessor::getBaselineBlob (int slot)
{
    const juce::ScopedLock sl (processorLock);
    const juce::SpinLock::ScopedLockType psl (presetStateLock);
    return slotBaselines[(size_t) clampSlot (slot)];
}

bool VarkoAudioProcessor::slotHasBaseline (int slot)
{
    const juce::ScopedLock sl (processorLock);
    const juce::SpinLock::ScopedLockType psl (presetStateLock);
    return ! slotBaselines[(size_t) clampSlot (slot)].isEmpty();
}

void VarkoAudioProcessor::getSlotBaselineValues (int slot, std::vector<float>& out)
{
    const juce::ScopedLock sl (processorLock);
    const auto& reference = slotReferenceValues[(size_t) clampSlot (slot)];
    // Existing contents of out are overwritten, and its length becomes the number of reference
    // values, in slot parameter order.
    out.resize (reference.size(), 0.0f);

    for (size_t i = 0; i < reference.size(); ++i)
        out[i] = reference[i].load (std::memory_order_relaxed);
}

//==============================================================================
void VarkoAudioProcessor::setSlotPresetPath (int slot, const juce::String& key)
{
    const juce::ScopedLock sl (processorLock);
    bool changed = false;

    {
        const juce::SpinLock::ScopedLockType psl (presetStateLock);
        auto& stored = slotPresetPaths[(size_t) clampSlot (slot)];
        changed = stored != key;
        stored = key;
    }

    // Notifies after the spin lock is released, and only when the key really differs, so repeating
    // a key causes no notification.
    if (changed)
        notifyStateChanged();
}

juce::String VarkoAudioProcessor::getSlotPresetPath (int slot)
{
    const juce::ScopedLock sl (processorLock);
    const juce::SpinLock::ScopedLockType psl (presetStateLock);
    return slotPresetPaths[(size_t) clampSlot (slot)];
}

void VarkoAudioProcessor::setSlotPresetOrigin (int slot, const juce::String& key, bool modified, bool hasBaseline,
                                               const std::vector<float>& values)
{
    const juce::ScopedLock sl (processorLock);
    slot = clampSlot (slot);

    auto origin = normalisePresetKey (key);

    // An empty key or one without a file falls back to the factory default, or to the plain
    // "Default" key when that file isn't there either.
    if (origin.isEmpty() || ! presetKeyNamesExistingFile (origin))
        origin = presetKeyNamesExistingFile ("Factory/Default") ? "Factory/Default" : "Default";

    setSlotPresetPath (slot, origin);

    // Only the slot's modified state travels, not its individual bits: a
    // modified slot is marked with bit 0.
    juce::uint32 mask = 0;

    if (hasBaseline)
    {
        restoreBaseline (slot, writeBaselineValues (values));
        // A source mask of 9 arrives here as 1: enough to show the slot as modified. The next
        // recompare while the slot is active replaces it with the exact bits. Without a baseline
        // there is nothing to differ from, so the mask stays 0 even if modified is true.
        mask = modified ? 1u : 0u;
    }
    else
    {
        restoreBaseline (slot, {});
    }

    setDirtyMask (slot, mask);
    notifyStateChanged();
}

bool VarkoAudioProcessor::presetKeyNamesExistingFile (const juce::String& key) const
{
    // Without a preset manager no key counts as existing, so setSlotPresetOrigin ends up with
    // "Default".
    return presetManager != nullptr && presetManager->getPresetFile (key).existsAsFile();
}
