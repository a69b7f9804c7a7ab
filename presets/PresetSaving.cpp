// User preset saving: PresetManager's save operations.
#include "presets/AtomicFileWriter.h"
#include "presets/PresetManager.h"
#include "presets/PresetNames.h"

namespace
{
PresetSaveResult fail (PresetSaveError error, const char* message)
{
    return PresetSaveResult::failure (error, message);
}

// Translates the file writer's status into the code and message of a preset save. The
// replaceFailed case leaves the switch for the final return, so a status outside the listed cases
// would also be reported as a failure, not as success.
PresetSaveResult resultForWriteStatus (AtomicWriteStatus status)
{
    switch (status)
    {
        case AtomicWriteStatus::ok: return PresetSaveResult::success();
        case AtomicWriteStatus::noData: return fail (PresetSaveError::serialiseFailed, "Could not serialise preset state.");
        case AtomicWriteStatus::createFolderFailed:
            return fail (PresetSaveError::createFolderFailed, "Failed to create preset parent directory.");
        case AtomicWriteStatus::writeAccessDenied:
            return fail (PresetSaveError::writeAccessDenied, "Write access denied for preset target.");
        case AtomicWriteStatus::openFailed:
            return fail (PresetSaveError::openTempFileFailed, "Failed to open temporary preset file.");
        case AtomicWriteStatus::writeFailed:
            return fail (PresetSaveError::writeTempFileFailed, "Failed while writing temporary preset file.");
        case AtomicWriteStatus::replaceFailed:
            break;
    }

    return fail (PresetSaveError::replaceFailed, "Failed to replace preset target with temporary file.");
}

// The name part of a "User/..." key: what would become the file name.
bool hasUsableFileName (const juce::String& key)
{
    // For "User/" this is empty, and the file would consist of the extension alone.
    const auto name = key.fromLastOccurrenceOf ("/", false, false);
    return name.isNotEmpty() && name != ".";
}
} // namespace

PresetSaveResult ensurePresetParentFolder (const juce::File& target)
{
    return resultForWriteStatus (prepareTargetFolder (target));
}

PresetSaveResult PresetManager::saveUserPreset (const juce::String& name, juce::String& outKey)
{
    return saveUserPreset (name, state.copyState(), outKey);
}

PresetSaveResult PresetManager::saveUserPreset (const juce::String& name, const juce::ValueTree& stateToSave,
                                                juce::String& outKey)
{
    // Cleared before anything can fail, so the caller never sees a key left over from an earlier
    // save.
    outKey.clear();
    juce::String error;
    const auto safe = sanitisePresetName (name, error);

    if (safe.isEmpty())
        return PresetSaveResult::failure (PresetSaveError::invalidName,
                                          error.isNotEmpty() ? error : juce::String ("Preset name is invalid."));

    // Sanitising has turned slashes into spaces, so the preset lands directly in the user folder
    // and not in a sub-folder.
    const auto key = "User/" + safe;
    auto result = saveUserPresetAtKey (key, stateToSave);

    if (result.wasOk())
        outKey = key;

    return result;
}

PresetSaveResult PresetManager::saveUserPresetAtKey (const juce::String& key)
{
    return saveUserPresetAtKey (key, state.copyState());
}

// Checks the key as text first and as a resolved path afterwards, then writes the file. Each
// refusal returns before the disk is written to.
PresetSaveResult PresetManager::saveUserPresetAtKey (const juce::String& key, const juce::ValueTree& stateToSave)
{
    auto k = normalisePresetKey (key);

    // A bare name is taken as a user preset: "Warm Bus" becomes "User/Warm Bus".
    if (! k.containsChar ('/'))
        k = "User/" + k;

    // A key with another first folder, such as "Factory/Default", is refused here, so this route
    // cannot overwrite a factory preset.
    if (! k.startsWithIgnoreCase ("User/"))
        return fail (PresetSaveError::invalidName, "Preset must live under User/.");

    // The search for two dots covers the whole text, so a name like "Mix..1" is refused along with
    // real parent-folder steps.
    if (k.startsWithChar ('/') || k.contains ("..") || k.containsChar (':'))
        return fail (PresetSaveError::invalidName, "Preset path contains invalid characters.");

    if (! hasUsableFileName (k))
        return fail (PresetSaveError::invalidName, "Preset name is invalid.");

    // Without a per-user data folder the file stays empty and fails the next test, instead of
    // being resolved below an empty path.
    const auto file = presetsFolder.getFullPathName().isEmpty() ? juce::File()
                                                                 : presetsFolder.getChildFile (k + presetFileExtension);

    if (file.getFullPathName().isEmpty() || ! liesInsideFolder (file, userFolder))
        return fail (PresetSaveError::invalidName, "Resolved user preset path is invalid.");

    if (auto result = writePresetFileAtomically (file, stateToSave); ! result.wasOk())
        return result;

    // Success is reported only once the file can be seen at its final place.
    if (! file.existsAsFile())
        return fail (PresetSaveError::replaceFailed, "We couldn't save your preset. Please try again.");

    return PresetSaveResult::success();
}

PresetSaveResult PresetManager::writePresetFileAtomically (const juce::File& target)
{
    return writePresetFileAtomically (target, state.copyState());
}

PresetSaveResult PresetManager::writePresetFileAtomically (const juce::File& target, const juce::ValueTree& stateToSave)
{
    // The folder is prepared before the state is serialised, so a folder problem is the error
    // reported when both would fail.
    if (auto result = ensurePresetParentFolder (target); ! result.wasOk())
        return result;

    // ValueTree objects share their data when copied by assignment. The deep copy keeps the two
    // property changes below out of the caller's tree, which may be needed for another save.
    auto copy = stateToSave.createCopy();
    copy.setProperty ("scFilterVersion", 1, nullptr);
    copy.removeProperty ("isStateA", nullptr);

    const auto xml = copy.createXml();

    // An invalid tree yields no XML; stopping here leaves the target file untouched.
    if (xml == nullptr)
        return fail (PresetSaveError::serialiseFailed, "Could not serialise preset state.");

    // The size passed on counts UTF-8 bytes, not characters, and leaves out the terminating zero.
    const auto text = xml->toString().toStdString();
    return resultForWriteStatus (writeFileAtomically (target, text.data(), text.size()));
}
