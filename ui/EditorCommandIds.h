#pragma once

// The commands that the shortcut keys hand straight to the editor's
// handleCommandMessage.
namespace EditorCommandIds
{
inline constexpr int toggleAdvancedPanel = 0xC0D1;
inline constexpr int switchSlot = 0xC0D2;
inline constexpr int toggleBypass = 0xC0D3;
inline constexpr int copySlotToOther = 0xC0D4;
inline constexpr int toggleVintage = 0xC0D5;
inline constexpr int showPresetMenu = 0xC0DA;
inline constexpr int nextPreset = 0xC0DB;
inline constexpr int previousPreset = 0xC0DC;
} // namespace EditorCommandIds
