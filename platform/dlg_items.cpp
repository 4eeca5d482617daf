// Reading and setting the controls of a dialog by their ids.
#include "platform/dlg_internal.h"

#include <climits>
#include <cstring>

// Finds a control by its id and hands the request on to it as a text call or a message; the other
// functions here reach their control through this one. The id is cut to its low 16 bits, as
// CreateDialog does when it makes the controls, so -1 finds the control with id 65535. A control
// that is not found gives false, 0 or an empty string, except that DlgCheckRadioButton skips it.
WinHandle DlgGetItem(WinHandle hDlg, int32_t id) {
  return WinGetItem(hDlg, static_cast<uint32_t>(id) & 0xFFFF);
}

bool DlgSetItemText(WinHandle hDlg, int32_t id, std::string_view text) {
  WinHandle w = DlgGetItem(hDlg, id);
  return w && WinSetText(w, text);
}

int32_t DlgGetItemText(WinHandle hDlg, int32_t id, char* buffer, int32_t size) {
  if (!buffer || size <= 0) return 0;
  buffer[0] = '\0';
  WinHandle w = DlgGetItem(hDlg, id);
  return w ? WinGetText(w, buffer, size) : 0;
}

std::string DlgGetItemTextString(WinHandle hDlg, int32_t id) {
  WinHandle w = DlgGetItem(hDlg, id);
  return w ? WinGetTextString(w) : std::string();
}

bool DlgSetItemInt(WinHandle hDlg, int32_t id, int32_t value, bool isSigned) {
  // The unsigned form reads the same bits anew: -1 is written as "4294967295".
  std::string s = isSigned ? std::to_string(value) : std::to_string(static_cast<uint32_t>(value));
  return DlgSetItemText(hDlg, id, s);
}

int32_t DlgGetItemInt(WinHandle hDlg, int32_t id, bool* ok, bool isSigned) {
  if (ok) *ok = false;
  std::string s = DlgGetItemTextString(hDlg, id);
  size_t i = 0;
  while (i < s.size() && s[i] == ' ')
    ++i;
  bool negative = false;
  if (isSigned && i < s.size() && s[i] == '-') negative = true, ++i;
  if (i >= s.size() || s[i] < '0' || s[i] > '9') return 0;
  int64_t v = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
    v = v * 10 + (s[i] - '0');
    // Tested at each digit, so a long row of digits stops here before v can overflow.
    if (v > static_cast<int64_t>(UINT32_MAX)) return 0;
  }
  if (negative) v = -v;
  // Signed accepts "-2147483648"; unsigned accepts "4294967295", which comes back as -1 and must
  // be cast by the caller.
  if (isSigned ? (v < INT32_MIN || v > INT32_MAX) : v > UINT32_MAX) return 0;
  if (ok) *ok = true;
  return static_cast<int32_t>(v);
}

bool DlgCheckButton(WinHandle hDlg, int32_t id, uint32_t check) {
  WinHandle w = DlgGetItem(hDlg, id);
  if (!w) return false;
  WinSendMessage(w, BM_SETCHECK, check, 0);
  return true;
}

uint32_t DlgIsButtonChecked(WinHandle hDlg, int32_t id) {
  WinHandle w = DlgGetItem(hDlg, id);
  return w ? static_cast<uint32_t>(WinSendMessage(w, BM_GETCHECK, 0, 0)) : 0;
}

// Both ends of the range are included. A checkId outside it clears the whole group.
bool DlgCheckRadioButton(WinHandle hDlg, int32_t firstId, int32_t lastId, int32_t checkId) {
  for (int32_t id = firstId; id <= lastId; ++id)
    if (WinHandle w = DlgGetItem(hDlg, id))
      WinSendMessage(w, BM_SETCHECK, id == checkId ? BST_CHECKED : BST_UNCHECKED, 0);
  return true;
}

LResult DlgSendItemMessage(WinHandle hDlg, int32_t id, uint32_t msg, WParam wParam, LParam lParam) {
  WinHandle w = DlgGetItem(hDlg, id);
  return w ? WinSendMessage(w, msg, wParam, lParam) : 0;
}
