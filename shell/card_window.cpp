// The family card window (class RFCD): a child covering the frame's client area while a
// family file is open. It paints the card off-screen, turns presses into commands for the
// frame, shows hints in the status bar and hands typed characters to the typed-command line.
#include "shell/card_window.h"

#include "core/family_file.h"
#include "core/path.h"
#include "core/res_strings.h"
#include "core/services/messages.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "platform/gdi.h"
#include "platform/os_file.h"
#include "platform/os_system.h"
#include "platform/resource.h"
#include "platform/win.h"
#include "shell/app_menus.h"
#include "shell/card_couple.h"
#include "shell/card_draw.h"
#include "shell/card_layout.h"
#include "shell/card_mouse.h"
#include "shell/dispatch.h"
#include "shell/dispatch_internal.h"
#include "shell/frame.h"
#include "shell/typed_commands.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shell.h"
#include "ui/dynalist.h"
#include "ui/sys_palette.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr uint32_t CARD_CHILD_ID = 3001;
constexpr int16_t STR_FIRST_HINT = 3300;
constexpr int16_t CARD_HINT_MAX = 75;
constexpr int32_t CARD_HINT_BYTES = 512;
constexpr int16_t STR_TITLE_OPEN = 4537;
constexpr int16_t STR_TITLE = 4538;
constexpr int16_t CMD_WIFE_NEXT_FAMILY = 640;
constexpr int16_t CMD_HUSBAND_NEXT_FAMILY = 641;
constexpr int32_t MSG_ARG_PEOPLE_LIMIT = 16000000;
// Open failures that name the file and say why, and a file opened though cut short.
constexpr int16_t MSG_FILE_NOT_FOUND = 91;
constexpr int16_t MSG_FILE_NO_PERMISSION = 92;
constexpr int16_t MSG_NOT_A_FAMILY_FILE = 93;
constexpr int16_t MSG_FILE_DAMAGED = 94;
constexpr int16_t MSG_FILE_CUT_SHORT = 95;
constexpr int CHAR_ESCAPE = 27;
constexpr int CHAR_CTRL_BRACKET = 29;

// The window's own state: nothing is kept in it, it only lives with the window.
struct CardWindowState {
  uint8_t unused = 0;
};

std::vector<std::string> gCardHints; // strings 3300 + i, up to the first that does not exist
std::string gShownHint;              // status part 0 as the card last set it

// Element id to hint number.
constexpr std::array<std::pair<int16_t, int16_t>, 31> kHints{{
    {70, 1},  {71, 2},  {72, 3},  {73, 4},  {74, 5},  {75, 6},  {76, 7},  {77, 8},
    {78, 9},  {79, 10}, {80, 11}, {81, 12}, {82, 13}, {10, 14}, {30, 15}, {12, 16},
    {14, 17}, {32, 18}, {34, 19}, {17, 20}, {37, 21}, {19, 22}, {39, 23}, {18, 24},
    {38, 25}, {16, 26}, {36, 27}, {25, 28}, {26, 29}, {27, 30}, {48, 31},
}};

void CardLoadHints() {
  gCardHints.clear();
  for (int16_t i = 0; i < CARD_HINT_MAX; i++) {
    std::string text;
    if (!ResGetString(static_cast<uint16_t>(STR_FIRST_HINT + i), text)) break;
    if (text.size() >= CARD_HINT_BYTES) text.resize(CARD_HINT_BYTES - 1);
    gCardHints.push_back(text);
  }
}

void SetHint(const std::string& text) {
  if (text == gShownHint) return;
  gShownHint = text;
  FrameSetStatusHint(text.c_str());
}

void SetFrameTitle(const std::string& title) {
  if (gFrameWnd) WinSetText(gFrameWnd, title);
}

void CardOnCreate(WinHandle hwnd) {
  gDrawDC = WinGetDC(hwnd);
  CmdTypeKey(0);
  std::string title = ResString(STR_TITLE_OPEN);
  char text[RES_STRING_MAX + PATH_PART_MAX + 1];
  // The file name is the system's bytes; the title shows it as Windows-1252 can.
  std::string name = PathForDisplay(gFamilyFileName);
  std::snprintf(text, sizeof text, title.empty() ? "%s" : title.c_str(), name.c_str());
  SetFrameTitle(text);
}

void CardOnDestroy(WinHandle hwnd) {
  if (gFrameWnd) WinSendMessage(gFrameWnd, WM_COMMAND, CMD_CLOSE_PICTURES, 0);
  if (gImagesDlg) WinDestroy(gImagesDlg);
  gImagesDlg = 0;
  if (gTrashDlg) WinDestroy(gTrashDlg);
  gTrashDlg = 0;
  if (StoreIsOpen()) StoreCloseFamilyFile();
  SetFrameTitle(ResString(STR_TITLE));
  gCardWnd = 0;
  if (gDrawDC) WinReleaseDC(hwnd, gDrawDC);
  gDrawDC = 0;
  CardFreePaintBitmap();
  gShownHint.clear();
}

int32_t FrameHeight(WinHandle hwnd) {
  WinRect r{};
  WinHandle frame = WinGetParent(hwnd);
  if (!frame || !WinGetWindowRect(frame, &r)) WinGetWindowRect(hwnd, &r);
  return r.bottom - r.top;
}

void CardOnSize(WinHandle hwnd) {
  WinRect client{};
  WinGetClientRect(hwnd, &client);
  CardLayoutElements(WinRect{0, 0, client.right, client.bottom}, FrameHeight(hwnd));
  // The layout took the child buttons off; the couple's build puts them on the new grid.
  CardCouple rebuilt{};
  if (gCurrentCouple.familyId > 0) CardBuildCouple(&rebuilt, gCurrentCouple.familyId, 0);
  WinInvalidateRect(hwnd, nullptr, false);
}

void CardOnPaint(WinHandle hwnd) {
  FrameLayoutStatusBar();
  WinPaintStruct ps{};
  GdiDC dc = WinBeginPaint(hwnd, &ps);
  if (gPalette) {
    GdiSelectPalette(dc, gPalette, false);
    GdiRealizePalette(dc);
  }
  CardPaintOffscreen(hwnd, dc);
  gDrawDC = dc;
  WinEndPaint(hwnd, &ps);
}

void CardOnMouseMove(int32_t x, int32_t y) {
  int16_t hit = 0;
  CardHitTest(WinPoint{x, y}, &hit);
  if (hit == 0) {
    SetHint("");
    return;
  }
  int16_t id = static_cast<int16_t>(hit % 1000);
  if (id >= CARD_ID_FIRST_CHILD && id <= CARD_ID_LAST_CHILD) {
    CmdDispatch(CMD_CHILD_HINT, id);
    gShownHint.clear(); // the dispatcher wrote the status text itself
    return;
  }
  int16_t hint = 0;
  for (const auto& [element, n] : kHints)
    if (element == id) hint = n;
  SetHint(hint < static_cast<int16_t>(gCardHints.size()) ? gCardHints[hint] : "");
}

void CardOnButtonDown(int32_t x, int32_t y, int16_t right) {
  int16_t hit = 0;
  CardHitTest(WinPoint{x, y}, &hit);
  if (hit == 0) return;
  int32_t argument = 0;
  int16_t command = CardTrackMouse(hit, &argument, right);
  if (command != 0 && gFrameWnd)
    WinSendMessage(gFrameWnd, WM_COMMAND, static_cast<WParam>(command), argument);
}

void CardOnChar(int32_t ch) {
  if (ch == CHAR_ESCAPE) {
    if (gFrameWnd) WinPostMessage(gFrameWnd, WM_COMMAND, CMD_HUSBAND_NEXT_FAMILY, 0);
  } else if (ch == CHAR_CTRL_BRACKET) {
    if (gFrameWnd) WinPostMessage(gFrameWnd, WM_COMMAND, CMD_WIFE_NEXT_FAMILY, 0);
  } else {
    CmdTypeKey(static_cast<int16_t>(ch));
  }
}

} // namespace

bool CardRegisterClass() {
  WinClass cls{};
  cls.style = CS_OWNDC | CS_HREDRAW | CS_VREDRAW;
  cls.proc = CardWndProc;
  cls.cursor = WinLoadCursor(IDC_ARROW);
  cls.background = GdiGetStockObject(LTGRAY_BRUSH);
  cls.className = CARD_CLASS;
  return WinRegisterClass(cls);
}

void CardShowOpenFailure(int16_t code, PathSpec& spec) {
  int16_t message = 0;
  switch (StoreLastOpenCause()) {
  case STORE_CAUSE_NOT_FOUND: message = MSG_FILE_NOT_FOUND; break;
  case STORE_CAUSE_NO_PERMISSION: message = MSG_FILE_NO_PERMISSION; break;
  case STORE_CAUSE_NOT_FAMILY_FILE: message = MSG_NOT_A_FAMILY_FILE; break;
  case STORE_CAUSE_DAMAGED: message = MSG_FILE_DAMAGED; break;
  case STORE_CAUSE_NONE: break;
  }
  if (message == 0) {
    MsgBoxShow(code, MSG_ARG_PEOPLE_LIMIT);
    return;
  }
  std::string name = PathForDisplay(PathGetFullName(spec));
  MsgBoxShowText(message, name.c_str());
}

void CardShowNotAFamilyFile(PathSpec& spec) {
  std::string path = PathGetFullName(spec);
  std::string name = PathForDisplay(path.c_str());
  MsgBoxShowText(OsPathExists(path) ? MSG_NOT_A_FAMILY_FILE : MSG_FILE_NOT_FOUND, name.c_str());
}

WinHandle CardOpenWindow() {
  PathSpec spec = gFamilyFilePath;
  int16_t code = StoreOpenFamilyFile(spec);
  if (code != 0) {
    if (code > 0) CardShowOpenFailure(code, spec);
    return 0;
  }
  // The item lists' first column comes back as wide as this file's user left it.
  gItemListFirstColWidth = SettingsGetShort(FS_OFF_ITEM_LIST_FIRST_COL_WIDTH);
  WinRect client{};
  if (gFrameWnd) WinGetClientRect(gFrameWnd, &client);
  // The frame's menu bar keeps the top of its client area; the card takes the rest.
  int32_t top = gFrameWnd ? std::min<int32_t>(MenuBarHeight(), client.bottom) : 0;
  WinHandle card = WinCreate(0, CARD_CLASS, "", WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS, 0, top,
                             client.right, client.bottom - top, gFrameWnd, CARD_CHILD_ID, 0);
  // Without its window the file cannot be worked on: it is closed again at once.
  if (!card) {
    StoreCloseFamilyFile();
    return 0;
  }
  // Below its siblings, so the frame's status bar stays in sight over the card's bottom band.
  WinSetPos(card, HWND_BOTTOM, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
  // The people that could be read are shown, but the user must know that some are gone
  // before working on, or saving over a good copy with, what is left.
  if (int32_t lost = StoreLostRecords()) MsgBoxShow(MSG_FILE_CUT_SHORT, lost);
  return card;
}

LResult CardWndProc(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam) {
  switch (msg) {
  case WM_NCCREATE:
    WinSetUserData(hwnd, reinterpret_cast<intptr_t>(new CardWindowState{}));
    CardLoadHints();
    return WinDefProc(hwnd, msg, wParam, lParam);
  case WM_NCDESTROY: {
    std::unique_ptr<CardWindowState> state(
        reinterpret_cast<CardWindowState*>(WinSetUserData(hwnd, 0)));
    return WinDefProc(hwnd, msg, wParam, lParam);
  }
  case WM_CREATE: CardOnCreate(hwnd); return 0;
  case WM_DESTROY: CardOnDestroy(hwnd); return 0;
  case WM_SIZE: CardOnSize(hwnd); return 0;
  case WM_PAINT: CardOnPaint(hwnd); return 0;
  case WM_CLOSE: WinDestroy(hwnd); return 0;
  case WM_ERASEBKGND: return 1;
  case WM_CHAR: CardOnChar(static_cast<int32_t>(wParam)); return 0;
  case WM_COMMAND: CardOnCommand(hwnd, WinLoWord(wParam), lParam); return 0;
  case WM_MENUSELECT: return 0;
  case WM_MOUSEMOVE: CardOnMouseMove(WinGetXLParam(lParam), WinGetYLParam(lParam)); return 0;
  case WM_LBUTTONDOWN: CardOnButtonDown(WinGetXLParam(lParam), WinGetYLParam(lParam), 0); return 0;
  case WM_RBUTTONDOWN: CardOnButtonDown(WinGetXLParam(lParam), WinGetYLParam(lParam), 1); return 0;
  case WM_QUERYNEWPALETTE:
  case WM_PALETTECHANGED:
    if (msg == WM_PALETTECHANGED && static_cast<WinHandle>(wParam) == hwnd) return 0;
    if (gPalette && gDrawDC) {
      GdiSelectPalette(gDrawDC, gPalette, false);
      if (GdiRealizePalette(gDrawDC) > 0) WinInvalidateRect(hwnd, nullptr, false);
    }
    return msg == WM_QUERYNEWPALETTE ? 1 : 0;
  default: return WinDefProc(hwnd, msg, wParam, lParam);
  }
}

void CardOnCommand(WinHandle card, int id, LParam argument) {
  int16_t result = CmdDispatch(static_cast<int16_t>(id), static_cast<int32_t>(argument));
  switch (result) {
  case 0:
  case 1:
  case 2:
  case 99: break;
  case 55:
  case 56:
  case 58:
  case 59: FrameFollowUp(card, result); break;
  default:
    FrameSetStatusHint("Invalid Return Code");
    gShownHint.clear();
    OsBeep();
    break;
  }
}

const char* CardShownHint() {
  return gShownHint.c_str();
}
