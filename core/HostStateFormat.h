#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// Pieces of the saved host state ("VarkoState" in JUCE's binary XML wrapper)
// that read text straight from a host blob and so must not trust it.

// The per-slot working record while a saved state is read back.
struct SlotRestoreRecord
{
    juce::MemoryBlock stateBlob;
    juce::MemoryBlock baselineBlob;
    juce::ValueTree tree;
    juce::String presetKey;
    juce::uint32 dirtyMask = 0;
    bool hasState = false;
};

// Decodes JUCE's base64 form ("<byte count>.<characters>"). The count must be
// plain decimal digits and no more than the characters can carry, so a hostile
// count can neither throw nor allocate more than the text's own size. out is
// only written on success.
bool decodeBase64Block (const juce::String& text, juce::MemoryBlock& out);

// Reads a saved modified mask: the leading decimal number, as the C runtime's
// atoi would find it, without its undefined overflow. Only the 17 slot bits
// are kept; a non-zero text that leaves none of them (a negative number, an
// overflow, bits beyond the slot) still marks the slot modified.
juce::uint32 parseSavedDirtyMask (const juce::String& text);

// The saved attribute and child names.
namespace HostStateIds
{
inline constexpr const char* root = "VarkoState";
inline constexpr const char* scFilterVersion = "scFilterVersion";
inline constexpr const char* isStateA = "isStateA";
inline constexpr const char* globalBypassOn = "globalBypassOn";
inline constexpr const char* uiAdvPanelOpen = "uiAdvPanelOpen";
inline constexpr const char* uiShortcutsEnabled = "uiShortcutsEnabled";
} // namespace HostStateIds

// JUCE's getXmlFromBinary, refusing what its parser cannot handle safely and
// no state of ours contains: text that is not valid UTF-8 (read past its
// end), more than 256 elements (the parser recurses once per level, so a
// small blob of nested tags could exhaust the host thread's stack), and a
// processing instruction inside the root element (followed by text, it makes
// the parser loop for ever).
std::unique_ptr<juce::XmlElement> getStateXmlFromBinary (const void* data, int sizeInBytes);
