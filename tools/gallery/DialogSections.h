#pragma once

#include "gallery/GallerySection.h"

namespace gallery
{
// The dialog layer: confirm and preset-name dialogs on their darkened stages,
// the A/B state menu and a preset browser with sample rows.
SectionList makeDialogSections();

// Where a dialog is shown: a stand-in for the editor's overlay host.
inline constexpr const char* confirmStageId = "dialog.confirm";
inline constexpr const char* noticeStageId = "dialog.notice";
inline constexpr const char* presetNameStageId = "dialog.presetName";
inline constexpr const char* stateMenuId = "stateMenu";
inline constexpr const char* presetBrowserId = "presetBrowser";
} // namespace gallery
