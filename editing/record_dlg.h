// What Edit Person and Edit Family share: the tab strip over their pages, the citation
// button, the id line, and the page switch that first stores the page being left.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

namespace recdlg {

constexpr int16_t kCaptionLine = 20;
constexpr int16_t kIdLine = 21;
constexpr int16_t kStrip = 23;
constexpr int16_t kCitationButton = 25;
constexpr int16_t kTipLine = 30;

// "Show Source Citations" or "Hide Source Citations" on button 25, by the setting.
void SetCitationButton(WinHandle dlg);
// The id line's template text ("Person ID: %d") filled with id.
void SetIdLine(WinHandle dlg, int32_t id);
// The caption line: text in the bold option.
void SetCaptionLine(WinHandle dlg, const char* text);

// Enables or disables a control of the dialog (nothing when it is not there).
void EnableItem(WinHandle dlg, int16_t id, bool on);

// Asks the shown page to store itself: true when it did (or has no logic to refuse with);
// when it refuses its tab is selected again.
bool StorePage(WinHandle dlg, intptr_t data);
// Replaces the shown page by the one the strip selects (page: select that tab first).
void ShowPage(WinHandle dlg, intptr_t data, int16_t page = 0);
// The strip's tab change: the old page is stored (or keeps the dialog), then replaced.
void SwitchPage(WinHandle dlg, intptr_t data);
// The citation button: the page is stored, the setting toggled and the page made anew.
void ToggleCitations(WinHandle dlg, intptr_t data);

} // namespace recdlg
