// Keyboard navigation in dialogs: the tab order (z-order of the controls, descending into
// child dialogs that are part of their host), groups, and the keys the dialog manager takes:
// Tab, arrows, Enter, Esc and mnemonics.
#include "platform/dlg_internal.h"

#include <cctype>
#include <vector>

namespace {

// Decides where keyboard input goes in a dialog. DlgIsMessage is the entry point: it asks the
// focused control which keys it wants, then either moves the focus, presses a button, follows a
// mnemonic or dispatches the message normally. The moves work on a flat list of controls that is
// rebuilt from the window tree for each search, so no order is cached between keys. Tab searches
// that list for tab stops, arrows stay within one group, and both wrap around.
bool IsControlParent(WinHandle w) {
  if (WinGetExStyle(w) & WS_EX_CONTROLPARENT) return true;
  return DlgFindState(w) && (WinGetStyle(w) & WS_CHILD) && (WinGetStyle(w) & DS_CONTROL);
}

// Appends controls depth first in z-order. A host is replaced by its children, and a hidden or
// disabled host drops its whole subtree. At depth 8 descent stops and a host is listed like a
// plain control.
void Collect(WinHandle parent, std::vector<WinHandle>& out, int depth) {
  for (WinHandle c = WinGetWindow(parent, GW_CHILD); c; c = WinGetWindow(c, GW_HWNDNEXT)) {
    if (depth < 8 && IsControlParent(c)) {
      if ((WinGetStyle(c) & WS_VISIBLE) && WinIsEnabled(c)) Collect(c, out, depth + 1);
      continue;
    }
    out.push_back(c);
  }
}

// Hidden and disabled controls stay in the list, since they may still carry the WS_GROUP that
// bounds a group; callers filter with Usable.
std::vector<WinHandle> Controls(WinHandle hDlg) {
  std::vector<WinHandle> v;
  Collect(hDlg, v, 0);
  return v;
}

bool Usable(WinHandle w) {
  return (WinGetStyle(w) & WS_VISIBLE) && WinIsEnabled(w);
}

int IndexOf(const std::vector<WinHandle>& v, WinHandle w) {
  for (size_t i = 0; i < v.size(); ++i)
    if (v[i] == w) return static_cast<int>(i);
  return -1;
}

// With a message the control can answer for that very key; with null it describes itself in
// general. No window yields 0, meaning it wants nothing.
uint32_t DlgCode(WinHandle w, WinMsg* msg) {
  if (!w) return 0;
  WParam key = msg ? msg->wParam : 0;
  return static_cast<uint32_t>(
      WinSendMessage(w, WM_GETDLGCODE, key, reinterpret_cast<LParam>(msg)));
}

void FocusControl(WinHandle w) {
  WinSetFocus(w);
  if (DlgCode(w, nullptr) & DLGC_HASSETSEL) WinSendMessage(w, EM_SETSEL, 0, -1);
}

// Enter presses only an enabled default button; Esc always sends Cancel, even when the dialog
// hides or lacks its Cancel button.
void PressButton(WinHandle hDlg, int32_t id, bool always = false) {
  WinHandle b = WinGetItem(hDlg, static_cast<uint32_t>(id));
  // A missing button passes this test, so the command is still sent, with a zero handle.
  if (b && !always && !WinIsEnabled(b)) return;
  WinSendMessage(hDlg, WM_COMMAND, WinMakeWParam(static_cast<uint32_t>(id), BN_CLICKED),
                 static_cast<LParam>(b));
}

// The control whose text marks ch as its mnemonic ("&N" in "&Name"), after the focus.
WinHandle FindMnemonic(const std::vector<WinHandle>& v, WinHandle focus, unsigned char ch) {
  int start = IndexOf(v, focus);
  int n = static_cast<int>(v.size());
  // Starts after the focus and reaches the focused control last. A focus outside the list gives
  // start -1, so the search begins at index 0.
  for (int k = 1; k <= n; ++k) {
    WinHandle w = v[static_cast<size_t>((start + k + n) % n)];
    if (!Usable(w)) continue;
    // The low style bits mean different things in each window class, so SS_ICON counts only when
    // the control also reports itself as static.
    if ((WinGetStyle(w) & SS_TYPEMASK) == SS_ICON && (DlgCode(w, nullptr) & DLGC_STATIC)) continue;
    std::string t = WinGetTextString(w);
    for (size_t i = 0; i + 1 < t.size(); ++i) {
      if (t[i] != '&') continue;
      // A doubled ampersand is a literal one and is skipped as a pair: in "A && &Bc" the mnemonic
      // is B. Only the first real mnemonic of a text is compared.
      if (t[i + 1] == '&') {
        ++i;
        continue;
      }
      if (std::tolower(static_cast<unsigned char>(t[i + 1])) == std::tolower(ch)) return w;
      break;
    }
  }
  return 0;
}

bool HandleMnemonic(WinHandle hDlg, unsigned char ch) {
  std::vector<WinHandle> v = Controls(hDlg);
  WinHandle w = FindMnemonic(v, WinGetFocus(), ch);
  if (!w) return false;
  uint32_t code = DlgCode(w, nullptr);
  if (code & DLGC_STATIC) {
    // A label hands its mnemonic to the next control that takes the focus.
    int i = IndexOf(v, w);
    for (size_t k = static_cast<size_t>(i) + 1; k < v.size(); ++k)
      if (Usable(v[k]) && !(DlgCode(v[k], nullptr) & DLGC_STATIC)) {
        FocusControl(v[k]);
        return true;
      }
    // The key counts as handled even when no control after the label can take the focus.
    return true;
  }
  // Push buttons are clicked without this code moving the focus; other buttons, such as check
  // boxes, get the focus first.
  if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
    WinSendMessage(w, BM_CLICK, 0, 0);
  } else if (code & DLGC_BUTTON) {
    FocusControl(w);
    WinSendMessage(w, BM_CLICK, 0, 0);
  } else {
    FocusControl(w);
  }
  return true;
}

} // namespace

WinHandle DlgGetNextTabItem(WinHandle hDlg, WinHandle from, bool previous) {
  std::vector<WinHandle> v = Controls(hDlg);
  int n = static_cast<int>(v.size());
  if (n == 0) return 0;
  int start = IndexOf(v, from);
  // Chosen so that the first step lands on the last control going back, or on the first going
  // forward.
  if (start < 0) start = previous ? 0 : n - 1;
  for (int k = 1; k <= n; ++k) {
    // Adding n * 2 keeps the dividend from going negative, as % would then give a negative index:
    // with n 4, start 1, k 3, going back gives 6 % 4 = 2.
    int i = previous ? (start - k + n * 2) % n : (start + k) % n;
    WinHandle w = v[static_cast<size_t>(i)];
    if (Usable(w) && (WinGetStyle(w) & WS_TABSTOP)) return w;
  }
  return 0;
}

WinHandle DlgGetNextGroupItem(WinHandle hDlg, WinHandle from, bool previous) {
  std::vector<WinHandle> v = Controls(hDlg);
  int at = IndexOf(v, from);
  if (at < 0) return DlgGetNextTabItem(hDlg, 0, false);
  // A group runs from the nearest WS_GROUP control at or before this one up to the next such
  // control. With WS_GROUP at 1 and 4, index 3 belongs to 1..3, and the next item wraps to 1.
  int first = at;
  while (first > 0 && !(WinGetStyle(v[static_cast<size_t>(first)]) & WS_GROUP))
    --first;
  int last = at + 1;
  while (last < static_cast<int>(v.size()) &&
         !(WinGetStyle(v[static_cast<size_t>(last)]) & WS_GROUP))
    ++last;
  int n = last - first;
  for (int k = 1; k <= n; ++k) {
    int i = first + (previous ? (at - first - k + n * 2) % n : (at - first + k) % n);
    WinHandle w = v[static_cast<size_t>(i)];
    if (Usable(w)) return w;
  }
  return from;
}

// True means the message has been consumed or already dispatched, so the caller must not dispatch
// it again.
bool DlgIsMessage(WinHandle hDlg, WinMsg* msg) {
  if (!msg || !hDlg || !WinIsWindow(hDlg)) return false;
  if (msg->hwnd != hDlg && !WinIsChild(hDlg, msg->hwnd)) return false;
  WinHandle focus = WinGetFocus();
  if (focus && focus != hDlg && !WinIsChild(hDlg, focus)) focus = 0;

  if (msg->message == WM_KEYDOWN) {
    uint32_t code = DlgCode(focus, msg);
    int32_t vk = static_cast<int32_t>(msg->wParam);
    // Keys the control claims, here or by a break in the switch, fall through to the normal
    // translate and dispatch below.
    if (!(code & (DLGC_WANTALLKEYS | DLGC_WANTMESSAGE))) {
      switch (vk) {
      case VK_TAB:
        if (code & DLGC_WANTTAB) break;
        if (WinHandle next = DlgGetNextTabItem(hDlg, focus, WinGetKeyState(VK_SHIFT) < 0)) {
          FocusControl(next);
          if (DlgState* st = DlgFindState(hDlg)) st->lastFocus = next;
        }
        return true;
      case VK_LEFT:
      case VK_UP:
      case VK_RIGHT:
      case VK_DOWN:
        if (code & DLGC_WANTARROWS) break;
        if (focus) {
          WinHandle next = DlgGetNextGroupItem(hDlg, focus, vk == VK_LEFT || vk == VK_UP);
          if (next && next != focus) {
            FocusControl(next);
            uint32_t nextCode = DlgCode(next, nullptr);
            uint32_t type = WinGetStyle(next) & BS_TYPEMASK;
            // Arrow keys also select automatic radio buttons; other controls only receive the
            // focus.
            if ((nextCode & DLGC_RADIOBUTTON) && type == BS_AUTORADIOBUTTON)
              WinSendMessage(next, BM_CLICK, 0, 0);
          }
        }
        return true;
      case VK_RETURN: {
        // A focused push button takes Enter itself, ahead of the dialog's default button.
        if (code & (DLGC_DEFPUSHBUTTON | DLGC_UNDEFPUSHBUTTON)) {
          PressButton(hDlg, static_cast<int32_t>(WinGetId(focus)));
          return true;
        }
        LResult def = WinSendMessage(hDlg, DM_GETDEFID, 0, 0);
        int32_t id = WinHiWord(static_cast<uintptr_t>(def)) == DC_HASDEFID
                         ? WinLoWord(static_cast<uintptr_t>(def))
                         : IDOK;
        PressButton(hDlg, id);
        return true;
      }
      case VK_ESCAPE: PressButton(hDlg, IDCANCEL, true); return true;
      case VK_F1: WinSendMessage(hDlg, WM_HELP, 0, 0); return true;
      default: break;
      }
    }
    // Translation is what produces the WM_CHAR that comes back through the branch below.
    WinTranslateMessage(msg);
    WinDispatchMessage(msg);
    return true;
  }
  if (msg->message == WM_CHAR || msg->message == WM_SYSCHAR) {
    uint32_t code = DlgCode(focus, msg);
    bool controlWants = code & (DLGC_WANTCHARS | DLGC_WANTALLKEYS | DLGC_WANTMESSAGE);
    unsigned char ch = static_cast<unsigned char>(msg->wParam);
    // Alt combinations reach mnemonics even when the control wants characters. The test against
    // space keeps Enter, Tab and Esc characters out.
    if ((msg->message == WM_SYSCHAR || !controlWants) && ch > ' ' && HandleMnemonic(hDlg, ch))
      return true;
    WinDispatchMessage(msg);
    return true;
  }
  WinTranslateMessage(msg);
  WinDispatchMessage(msg);
  return true;
}
