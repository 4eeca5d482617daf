// A plain message box: a dialog built in memory from the text, the caption, the icon and the
// buttons the MB_* type asks for.
#include "platform/dlg_internal.h"

#include <algorithm>

namespace {

// Builds a message box as an in-memory dialog template, runs it and returns the id that ended it.
// DlgMessageBox turns the type bits into a button set and an optional icon, estimates the wrapped
// text size to lay everything out, and hands its local BoxParam to BoxProc as the creation
// parameter. BoxProc applies icon, default button and focus at WM_INITDIALOG, then ends the box on
// a command.
constexpr int32_t kTextId = 0xFFFF;
constexpr int32_t kIconId = 20;

struct Buttons {
  // Parallel to labels, in left-to-right order; entries from count on are zero or null and must
  // not be used.
  int32_t ids[3];
  const char* labels[3];
  int count;
};

Buttons ButtonsFor(uint32_t type) {
  switch (type & MB_TYPEMASK) {
  case MB_OKCANCEL: return {{IDOK, IDCANCEL}, {"OK", "Cancel"}, 2};
  case MB_ABORTRETRYIGNORE:
    return {{IDABORT, IDRETRY, IDIGNORE}, {"&Abort", "&Retry", "&Ignore"}, 3};
  case MB_YESNOCANCEL: return {{IDYES, IDNO, IDCANCEL}, {"&Yes", "&No", "Cancel"}, 3};
  case MB_YESNO: return {{IDYES, IDNO}, {"&Yes", "&No"}, 2};
  case MB_RETRYCANCEL: return {{IDRETRY, IDCANCEL}, {"&Retry", "Cancel"}, 2};
  default: return {{IDOK}, {"OK"}, 1};
  }
}

uint32_t IconFor(uint32_t type) {
  switch (type & MB_ICONMASK) {
  case MB_ICONHAND: return IDI_HAND;
  case MB_ICONQUESTION: return IDI_QUESTION;
  case MB_ICONEXCLAMATION: return IDI_EXCLAMATION;
  case MB_ICONASTERISK: return IDI_ASTERISK;
  default: return 0;
  }
}

struct BoxParam {
  uint32_t type;
  Buttons buttons;
};

intptr_t BoxProc(WinHandle hDlg, uint32_t msg, WParam wp, LParam lp) {
  switch (msg) {
  case WM_INITDIALOG: {
    auto* p = reinterpret_cast<const BoxParam*>(lp);
    if (uint32_t icon = IconFor(p->type))
      WinSendMessage(DlgGetItem(hDlg, kIconId), STM_SETICON, WinLoadIcon(icon), 0);
    // Bits 8 and 9 hold the zero-based default button, so 0x100 picks the second. An index at or
    // past count is ignored, which keeps the read inside ids.
    int def = static_cast<int>((p->type >> 8) & 3);
    if (def < p->buttons.count) {
      WinSendMessage(hDlg, DM_SETDEFID, static_cast<WParam>(p->buttons.ids[def]), 0);
      WinSetFocus(DlgGetItem(hDlg, p->buttons.ids[def]));
    }
    WinMessageBeep(p->type & MB_ICONMASK);
    return 0;
  }
  case WM_COMMAND: {
    int32_t id = WinLoWord(wp);
    // DlgIsMessage sends IDCANCEL for Esc whether or not the button exists, so a Yes/No box has to
    // swallow it here and stay open.
    if (id == IDCANCEL && !DlgGetItem(hDlg, IDCANCEL)) {
      // Esc and the close box answer Cancel only where a Cancel button exists, else OK for a
      // box with only an OK button.
      if (DlgGetItem(hDlg, IDOK) && !DlgGetItem(hDlg, IDNO)) DlgEnd(hDlg, IDOK);
      return 1;
    }
    // An id without a control, such as the IDOK that Enter falls back to, must not become the
    // answer.
    if (DlgGetItem(hDlg, id)) DlgEnd(hDlg, id);
    return 1;
  }
  default: return 0;
  }
}

} // namespace

int32_t DlgMessageBox(WinHandle owner, std::string_view text, std::string_view caption,
                      uint32_t type) {
  DlgRegisterClasses();
  BoxParam param{type, ButtonsFor(type)};
  // Lay the text out in dialog units: about 4 units per character, wrapped at 200 units.
  int32_t longest = 0, lines = 0;
  size_t start = 0;
  // The <= gives empty text one pass, and a trailing newline one more blank line.
  while (start <= text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    int32_t len = static_cast<int32_t>(end - start);
    int32_t width = len * 4;
    longest = std::max(longest, std::min(width, 200));
    // Rounds up to whole lines: 120 characters are 480 units, and (480 + 199) / 200 gives 3. An
    // empty line still counts as one.
    lines += std::max(1, (width + 199) / 200);
    start = end + 1;
  }
  bool icon = IconFor(type) != 0;
  int32_t textX = icon ? 38 : 10;
  int32_t textW = std::max(longest + 8, 60);
  int32_t textH = std::max(lines * 9, icon ? 20 : 8);
  int32_t buttonsW = param.buttons.count * 50 + (param.buttons.count - 1) * 6;
  // The wider of text and button row wins. Three buttons need 3 * 50 + 2 * 6 = 162, so with a
  // short text the box is 182 wide and the row starts at 10.
  int32_t width = std::max(textX + textW + 10, buttonsW + 20);
  int32_t buttonsY = 10 + textH + 10;

  ResDlgTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
  t.cx = static_cast<int16_t>(width);
  t.cy = static_cast<int16_t>(buttonsY + 14 + 8);
  t.title.assign(caption.empty() ? "Error" : caption);
  t.hasFont = true;
  t.pointSize = 8;
  t.faceName = "MS Sans Serif";
  auto add = [&](const char* klass, uint32_t style, int32_t id, int32_t x, int32_t y, int32_t cx,
                 int32_t cy, std::string_view s) {
    ResDlgItem item;
    item.klass = klass;
    item.style = WS_CHILD | WS_VISIBLE | style;
    item.id = id;
    item.x = static_cast<int16_t>(x), item.y = static_cast<int16_t>(y);
    item.cx = static_cast<int16_t>(cx), item.cy = static_cast<int16_t>(cy);
    item.text.text.assign(s);
    t.items.push_back(std::move(item));
  };
  if (icon) add("STATIC", SS_ICON, kIconId, 8, 8, 20, 20, "");
  add("STATIC", SS_LEFT | SS_NOPREFIX, kTextId, textX, 10, textW, textH, text);
  int32_t x = (width - buttonsW) / 2;
  // The step of 56 is the 50-unit button plus the 6-unit gap counted in buttonsW; change them
  // together.
  for (int i = 0; i < param.buttons.count; ++i, x += 56)
    add("BUTTON",
        (i == 0 ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON) | WS_TABSTOP | (i == 0 ? WS_GROUP : 0),
        param.buttons.ids[i], x, buttonsY, 50, 14, param.buttons.labels[i]);
  intptr_t r = DlgBoxIndirectParam(t, owner, BoxProc, reinterpret_cast<LParam>(&param));
  return static_cast<int32_t>(r);
}
