/*
 * Keeps the tab strip and the page on screen in step, so that a page is left only once its values
 * are stored. TabPageCurrent names the page now shown and the strip's selection the one wanted;
 * SwitchPage acts when they differ. StorePage has to succeed before ShowPage, which destroys the
 * old controls and whatever was typed in them. The new page then gets DLG_INIT and DLG_REFRESH
 * with the same data.
 */
#include "editing/record_dlg.h"

#include "core/res_strings.h"
#include "core/settings_block.h"
#include "core/str_fields.h"
#include "editing/edit_dialogs.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "ui/dialog_shell.h"
#include "ui/gattab.h"
#include "ui/services/page_logic.h"
#include "ui/tab_pages.h"

#include <cstdio>
#include <string>

namespace recdlg {

void SetCitationButton(WinHandle dlg) {
  char text[STR_FIELD_MAX + 1];
  ResLoadField(text, 2807, 0, SettingsGetShort(FS_OFF_SHOW_SOURCE_CITATIONS) ? 1 : 0);
  DlgSetItemText(dlg, kCitationButton, text);
}

void SetIdLine(WinHandle dlg, int32_t id) {
  std::string format = DlgGetItemTextString(dlg, kIdLine);
  size_t at = format.find("%d");
  // Without a %d one is appended and at points to its percent sign: "Person ID:" grows from 10 to
  // 13 characters, so at is 11.
  if (at == std::string::npos) format += " %d", at = format.size() - 2;
  format.replace(at, 2, std::to_string(id));
  DlgSetItemText(dlg, kIdLine, format);
}

void SetCaptionLine(WinHandle dlg, const char* text) {
  std::string line = text;
  // The literal is split because B is a hex digit too and would be read as part of the escape.
  line += "\xB0"
          "B";
  DlgSetItemText(dlg, kCaptionLine, line);
}

void EnableItem(WinHandle dlg, int16_t id, bool on) {
  if (WinHandle c = DlgGetItem(dlg, id)) WinEnable(c, on);
}

bool StorePage(WinHandle dlg, intptr_t data) {
  int16_t shown = TabPageCurrent();
  if (!shown || !PageLogicInstalled(shown)) return true;
  int16_t r = TabPageDispatch(dlg, DLG_SAVE, kStrip, data);
  if (r == EDIT_PAGE_STORED) return true;
  // By now the user's click has already moved the strip to the other tab, so the selection is put
  // back.
  if (WinHandle strip = DlgGetItem(dlg, kStrip)) GatTabSetSel(strip, shown);
  return false;
}

void ShowPage(WinHandle dlg, intptr_t data, int16_t page) {
  if (TabPageCurrent()) TabPageDispatch(dlg, DLG_DESTROY, kStrip, data);
  // A page without logic leaves its controls to the host.
  TabPageDestroyControls(dlg);
  if (page)
    if (WinHandle strip = DlgGetItem(dlg, kStrip)) GatTabSetSel(strip, page);
  TabPageDispatch(dlg, DLG_INIT, kStrip, data);
  TabPageDispatch(dlg, DLG_REFRESH, kStrip, data);
}

void SwitchPage(WinHandle dlg, intptr_t data) {
  WinHandle strip = DlgGetItem(dlg, kStrip);
  if (!strip || GatTabGetSel(strip) == TabPageCurrent()) return;
  if (!StorePage(dlg, data)) return;
  ShowPage(dlg, data);
}

void ToggleCitations(WinHandle dlg, intptr_t data) {
  if (!StorePage(dlg, data)) return;
  SettingsSetShort(FS_OFF_SHOW_SOURCE_CITATIONS,
                   SettingsGetShort(FS_OFF_SHOW_SOURCE_CITATIONS) ? 0 : 1);
  SetCitationButton(dlg);
  ShowPage(dlg, data);
}

} // namespace recdlg
