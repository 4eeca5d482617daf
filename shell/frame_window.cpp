// The frame window RFRM: its status bar with the five parts and their clicks, the command
// road from every menu, accelerator, card press and other window to CmdDispatch and on to the
// follow-up of its result, its place and show state kept in the preferences, and its close.
#include "shell/frame.h"

#include "core/res_strings.h"
#include "output/html_writer.h"
#include "output/print_engine.h"
#include "output/print_preview.h"
#include "output/report_job.h"
#include "platform/dlg.h"
#include "platform/gdi.h"
#include "platform/os_instance.h"
#include "platform/win.h"
#include "shell/app_menus.h"
#include "shell/card_window.h"
#include "shell/dispatch.h"
#include "shell/ext_prog.h"
#include "shell/help.h"
#include "shell/menu_update.h"
#include "shell/preferences.h"
#include "ui/dialog_shell.h"
#include "ui/msgbox.h"
#include "ui/sys_palette.h"

#include <cstdio>
#include <cstring>

WinHandle gStatusBar = 0;

namespace {

GdiDC gStatusDC = 0; // taken at creation, kept for the frame's life

constexpr uintptr_t kBackItem = 1000, kForwardItem = 2000; // owner-drawn parts 1 and 3

// The rectangle the preferences keep: only a frame in its normal state has one to keep.
void StoreRect(WinHandle frame) {
  if (WinIsZoomed(frame) || WinIsIconic(frame)) return;
  WinRect r;
  if (!WinGetWindowRect(frame, &r)) return;
  gPrefs.x = static_cast<int16_t>(r.left);
  gPrefs.y = static_cast<int16_t>(r.top);
  gPrefs.width = static_cast<int16_t>(r.right - r.left);
  gPrefs.height = static_cast<int16_t>(r.bottom - r.top);
}

// The card covers the client area below the menu bar; the status bar stays above it.
WinRect CardArea(WinHandle frame) {
  WinRect rc;
  WinGetClientRect(frame, &rc);
  rc.top += MenuBarHeight();
  if (rc.bottom < rc.top) rc.bottom = rc.top;
  return rc;
}

LResult OnCreate(WinHandle frame) {
  gFrameWnd = frame;
  gStatusBar = WinCreate(0, STATUSCLASSNAME, "", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, frame,
                         FRAME_STATUS_ID, 0);
  if (!gStatusBar) return -1;
  gStatusDC = WinGetDC(gStatusBar);
  MenuSetBar(128);
  WinMarkInstance(frame, APP_INSTANCE_NAME);
  if (gStartCommand == 102) AppShowAbout(1);
  bool otherFile = gStartCommand == 102 && gStartPath.name[0];
  WinPostMessage(frame, WM_COMMAND, static_cast<WParam>(gStartCommand),
                 otherFile ? CMD_ARG_START_OTHER_FILE : 0);
  return 0;
}

void OnDestroy(WinHandle frame) {
  gPrefs.showState = WinIsZoomed(frame) ? 2 : WinIsIconic(frame) ? 0 : 1;
  if (gStatusDC) WinReleaseDC(gStatusBar, gStatusDC);
  gStatusDC = 0;
  gStatusBar = 0;
  MenuBarDestroy();
  AppHelpCommand(0); // help keeps nothing open: the pages are files in the browser
  if (gFrameWnd == frame) gFrameWnd = 0;
  WinPostQuit(0);
}

void OnSize(WinHandle frame, WParam type, LParam size) {
  if (WinLoWord(static_cast<uintptr_t>(size)) == 0 || WinHiWord(static_cast<uintptr_t>(size)) == 0)
    return;
  MenuBarLayout();
  if (gCardWnd) {
    FrameLayoutStatusBar();
    WinRect r = CardArea(frame);
    WinMove(gCardWnd, r.left, r.top, r.right - r.left, r.bottom - r.top, true);
    WinSetPos(gStatusBar, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  }
  if (type == SIZE_RESTORED) StoreRect(frame);
}

void OnPaint(WinHandle frame) {
  if (!gCardWnd) {
    FrameLayoutStatusBar();
    WinSendMessage(gStatusBar, SB_SETTEXT, 2 | SBT_POPOUT, reinterpret_cast<LParam>(""));
  }
  WinPaintStruct ps{};
  WinBeginPaint(frame, &ps);
  WinEndPaint(frame, &ps);
}

// The triangles of parts 1 and 3: a vertical line per column, one pixel longer each way per
// step, so the point faces the previous (part 1) or the next (part 3) marked person.
void OnDrawItem(const WinDrawItemStruct* di) {
  if (!di || di->hwndItem != gStatusBar) return;
  GdiPalette oldPal = gPalette ? GdiSelectPalette(di->hdc, gPalette, false) : 0;
  if (gPalette) GdiRealizePalette(di->hdc);
  GdiPen pen = GdiCreatePen(PS_SOLID, 1, GdiPaletteIndex(116));
  GdiPen oldPen = GdiSelectObject(di->hdc, pen);
  const WinRect& r = di->rcItem;
  int32_t w = r.right - r.left, h = r.bottom - r.top;
  int32_t n = w / 3 >= 2 * h ? h / 2 : w / 3;
  int32_t middle = r.top + h / 2;
  for (int32_t i = 0; i < n; ++i) {
    int32_t x = di->itemData == kBackItem ? r.left + w / 3 + i : r.right - w / 3 - i;
    GdiMoveTo(di->hdc, x, middle - i);
    GdiLineTo(di->hdc, x, middle + i);
  }
  GdiSelectObject(di->hdc, oldPen);
  GdiDeleteObject(pen);
  if (oldPal) GdiSelectPalette(di->hdc, oldPal, false);
}

LResult OnNotify(WinHandle frame, const WinNotifyHeader* hdr) {
  if (!gCardWnd || !hdr || hdr->hwndFrom != gStatusBar || hdr->code != NM_CLICK) return 0;
  WinPoint pt = reinterpret_cast<const DlgNotifyMouse*>(hdr)->pt;
  static constexpr int kCommands[3] = {85, 86, 87}; // previous marked, Find ID#, next marked
  for (int part = 1; part <= 3; ++part) {
    WinRect r{};
    FrameGetStatusPartRect(part, &r);
    if (pt.x >= r.left && pt.x < r.right && pt.y >= r.top && pt.y < r.bottom) {
      WinSendMessage(frame, WM_COMMAND, static_cast<WParam>(kCommands[part - 1]), 0);
      break;
    }
  }
  return 0;
}

LResult OnPalette(WinHandle frame) {
  if (!gPalette) return 0;
  GdiDC dc = WinGetDC(frame);
  GdiPalette old = GdiSelectPalette(dc, gPalette, false);
  uint32_t changed = GdiRealizePalette(dc);
  if (changed) WinInvalidateRect(frame, nullptr, true);
  GdiSelectPalette(dc, old, false);
  WinReleaseDC(frame, dc);
  return static_cast<LResult>(changed);
}

} // namespace

void FrameStatusPartEdges(int32_t clientWidth, int32_t out[FRAME_STATUS_PARTS]) {
  int32_t a = clientWidth / 2 - 90;
  out[0] = a;
  out[1] = a + 30;
  out[2] = a + 150;
  out[3] = a + 180;
  out[4] = clientWidth;
}

void FrameLayoutStatusBar() {
  if (!gFrameWnd || !gStatusBar) return;
  WinRect rc, sb;
  WinGetClientRect(gFrameWnd, &rc);
  WinGetWindowRect(gStatusBar, &sb);
  int32_t h = sb.bottom - sb.top;
  WinMove(gStatusBar, 0, rc.bottom - h, rc.right, h, true);
  int32_t edges[FRAME_STATUS_PARTS];
  FrameStatusPartEdges(rc.right, edges);
  WinSendMessage(gStatusBar, SB_SETPARTS, FRAME_STATUS_PARTS, reinterpret_cast<LParam>(edges));
  WinSendMessage(gStatusBar, SB_SETTEXT, 1 | SBT_OWNERDRAW | SBT_POPOUT,
                 static_cast<LParam>(kBackItem));
  WinSendMessage(gStatusBar, SB_SETTEXT, 3 | SBT_OWNERDRAW | SBT_POPOUT,
                 static_cast<LParam>(kForwardItem));
}

void FrameSetStatusHint(const char* text) {
  if (!gStatusBar) return;
  WinSendMessage(gStatusBar, SB_SETTEXT, 0, reinterpret_cast<LParam>(text ? text : ""));
}

namespace {
std::string gNotice; // the notice part 0 was given last; empty when none waits
} // namespace

void FrameSetStatusNotice(const char* text) {
  FrameSetStatusHint(text);
  gNotice = text ? text : "";
}

// A notice answers the command before: the next command takes it away, unless part 0 has
// moved on to another text already.
static void ClearNotice() {
  if (gNotice.empty()) return;
  char hint[FRAME_HINT_SIZE];
  FrameGetStatusHint(hint);
  if (gNotice == hint) FrameSetStatusHint("");
  gNotice.clear();
}

void FrameGetStatusHint(char* buffer) {
  if (!buffer) return;
  buffer[0] = 0;
  if (!gStatusBar) return;
  auto len = WinLoWord(static_cast<uintptr_t>(WinSendMessage(gStatusBar, SB_GETTEXTLENGTH, 0, 0)));
  std::string text(len + 1u, '\0');
  WinSendMessage(gStatusBar, SB_GETTEXT, 0, reinterpret_cast<LParam>(text.data()));
  std::snprintf(buffer, FRAME_HINT_SIZE, "%s", text.c_str());
}

void FrameSetStatusFamily(int32_t familyId) {
  if (!gStatusBar) return;
  char format[RES_STRING_MAX + 1];
  if (!ResLoadString(format, 2801, 0)) std::snprintf(format, sizeof format, "Family ID: %%ld");
  char text[RES_STRING_MAX + 32];
  // The format names one %ld; anything else in it is taken as plain text.
  const char* at = std::strstr(format, "%ld");
  if (at)
    std::snprintf(text, sizeof text, "%.*s%ld%s", static_cast<int>(at - format), format,
                  static_cast<long>(familyId), at + 3);
  else
    std::snprintf(text, sizeof text, "%s", format);
  WinSendMessage(gStatusBar, SB_SETTEXT, 2, reinterpret_cast<LParam>(text));
}

void FrameGetStatusPartRect(int part, WinRect* out) {
  if (!out) return;
  *out = WinRect{};
  if (gStatusBar)
    WinSendMessage(gStatusBar, SB_GETRECT, static_cast<WParam>(part),
                   reinterpret_cast<LParam>(out));
}

void FrameOnCommand(WinHandle frame, int id, LParam argument) {
  ClearNotice();
  if (id >= 1050 && id <= 1100) {
    argument = id - 1050;
    id = 660; // a person view of Window > View
  } else if (id >= 1000 && id <= 1050) {
    argument = id - 1000;
    id = 304; // a saved preset of Find > Presets
  }
  int16_t result = CmdDispatch(static_cast<int16_t>(id), static_cast<int32_t>(argument));
  FrameActOnResult(frame, id, result);
}

bool FrameFollowUp(WinHandle owner, int16_t result) {
  switch (result) {
  case 55: {
    char name[PATH_FULL_MAX + 1] = {};
    OutMakeFileName(name, 0, 0);
    ExtProgOpenResult(owner, name, 55);
    return true;
  }
  case 56: {
    PathSpec page{};
    WebKeepStartPage(page, 0);
    char name[PATH_FULL_MAX + 1];
    PathGetFolder(name, page, 1);
    ExtProgOpenResult(owner, name, 56);
    return true;
  }
  case 58:
  case 59: {
    char name[PATH_FULL_MAX + 1];
    PathGetProgramSubfolder(name, PATH_SUB_PROGRAM);
    std::strncat(name, "~Print.fil", sizeof name - std::strlen(name) - 1);
    int16_t failure = result == 58 ? PrintEnginePrintFile(name) : PreviewOpen(name);
    if (failure) AppShowErrorBox(failure);
    return true;
  }
  default: return false;
  }
}

bool FrameTakeOpenRequest(WinHandle frame) {
  // A modal dialog disables the frame: the file waits until it is closed.
  if (!frame || !WinIsEnabled(frame)) return false;
  std::string path;
  if (!OsInstanceTakeRequest(APP_INSTANCE_NAME, &path)) return false;
  int32_t command = AppParseCommandLine(path.c_str(), gStartPath);
  if (command != 658 && command != 666) return true;
  if (WinIsIconic(frame)) WinShow(frame, SW_RESTORE);
  WinPostMessage(frame, WM_COMMAND, static_cast<WParam>(command), 0);
  return true;
}

void FrameActOnResult(WinHandle frame, int id, int16_t result) {
  switch (result) {
  case 0:
    if (id >= 901 && id <= 903)
      AppHelpCommand(id);
    else if (id == 904)
      AppShowAbout(0);
    return;
  case 1:
  case 2: return;
  case 55:
  case 56:
  case 58:
  case 59: FrameFollowUp(frame, result); return;
  case 99: ExtProgOpenResult(frame, "~Chart.txt", 99); return;
  default:
    FrameSetStatusNotice("Invalid Return Code");
    WinMessageBeep(0);
    return;
  }
}

bool FrameOnClose(WinHandle frame) {
  if (gImageDescOpenCount) {
    WinMessageBeep(0);
    return false;
  }
  CmdDispatch(103, 0); // the family file is closed before the window goes
  AppFreeMenus();
  WinDestroy(frame);
  return true;
}

LResult FrameWndProc(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam) {
  switch (msg) {
  case WM_CREATE: return OnCreate(hwnd);
  case WM_DESTROY: OnDestroy(hwnd); return 0;
  case WM_MOVE: StoreRect(hwnd); return 0;
  case WM_SIZE: OnSize(hwnd, wParam, lParam); return 0;
  case WM_PAINT: OnPaint(hwnd); return 0;
  case WM_CLOSE: FrameOnClose(hwnd); return 0;
  case WM_QUERYENDSESSION:
    // The session may end only when the close went through (the family file is closed).
    return FrameOnClose(hwnd) ? 1 : 0;
  case WM_GETMINMAXINFO: {
    auto* mm = reinterpret_cast<WinMinMaxInfo*>(lParam);
    if (mm) mm->minTrackSize = WinPoint{FRAME_MIN_WIDTH, FRAME_MIN_HEIGHT};
    return 0;
  }
  case WM_DRAWITEM: OnDrawItem(reinterpret_cast<const WinDrawItemStruct*>(lParam)); return 1;
  case WM_COMPACTING: MsgBoxShow(84, 0); return 0;
  case WM_NOTIFY: return OnNotify(hwnd, reinterpret_cast<const WinNotifyHeader*>(lParam));
  case WM_CHAR:
    if (gCardWnd) WinPostMessage(gCardWnd, WM_CHAR, wParam, lParam);
    return 0;
  case WM_SYSCHAR:
    if (MenuBarOpenByKey(static_cast<char>(wParam))) return 0;
    return WinDefProc(hwnd, msg, wParam, lParam);
  case WM_COMMAND: FrameOnCommand(hwnd, WinLoWord(wParam), lParam); return 0;
  case WM_ACTIVATE:
    // A second start brings the frame forward after handing it a file; a file handed over
    // while a modal dialog was up is taken when the frame is active again.
    if (WinLoWord(wParam) != WA_INACTIVE) FrameTakeOpenRequest(hwnd);
    return WinDefProc(hwnd, msg, wParam, lParam);
  case WM_MENUSELECT:
    if (gCardWnd) MenuUpdateForCard(0);
    return 0;
  case WM_PARENTNOTIFY: return 0;
  case WM_POWERBROADCAST:
    if (wParam == PBT_APMBATTERYLOW) MsgBoxShow(83, 0);
    return 1;
  case WM_PALETTECHANGED:
    if (static_cast<WinHandle>(wParam) == hwnd) return 0;
    return OnPalette(hwnd);
  case WM_QUERYNEWPALETTE: return OnPalette(hwnd);
  default: return WinDefProc(hwnd, msg, wParam, lParam);
  }
}
