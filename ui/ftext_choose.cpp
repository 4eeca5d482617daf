// The Color and Text Style buttons that sit beside a formatted-text field: each starts from
// the selection's style and applies what the user chose to the selection.
#include "ui/ftext_ops.h"

#include "ui/color_pick.h"
#include "ui/pick_lists.h"

void FtextChooseColor(WinHandle hDlg, int16_t ctlId, int16_t buttonId) {
  FtextStyleSpec now{};
  FtextGetStyle(hDlg, ctlId, now);
  int16_t code = ColorPickChoose(hDlg, static_cast<uint32_t>(buttonId), now.colour);
  if (code < 0) return;
  FtextApplyStyle(hDlg, ctlId, FtextStyleSpec{-1, -1, -1, code});
}

void FtextChooseStyleToggles(WinHandle hDlg, int16_t ctlId, int16_t buttonId) {
  FtextStyleSpec now{};
  FtextGetStyle(hDlg, ctlId, now);
  int16_t style[3] = {now.bold, now.italic, now.underline};
  if (PickListStyleToggles(hDlg, buttonId, style) != 0) return;
  FtextApplyStyle(hDlg, ctlId, FtextStyleSpec{style[0], style[1], style[2], -1});
}
