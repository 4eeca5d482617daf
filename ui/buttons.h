// The toolkit's push buttons and labels that dialog templates place instead of the system's:
// RWBUTT (the push button of every dialog, with a small icon, a drop-down form and a
// right-click command), NEWSTATIC (the label, bold or aligned by its suffix), BITMAPBTN (a
// button drawn from a bitmap of three frames: up, down, disabled) and PICTBTN (a colour
// swatch the dialog sets and reads). Every command they send is WM_COMMAND with the control
// id, notification 0 and lParam 0.
#pragma once

#include "platform/gdi.h"
#include "platform/win_types.h"

#include <cstdint>

// Styles (the low word of the window style)
constexpr uint32_t RWBS_POSTONPRESS = 0x0002; // the command is posted at the press
constexpr uint32_t RWBS_DROPDOWN = 0x0020;    // left text, an arrow at the right
constexpr uint32_t BMBS_SENDONPRESS = 0x0001; // sent at the press; the frame stays up
constexpr uint32_t BMBS_POSTONPRESS = 0x0002; // posted at the press; the frame stays up

// A right click on an RWBUTT posts WM_COMMAND with this wParam and lParam = control id |
// 0x10000.
constexpr uint16_t CMD_RIGHTCLICK = 675;

// The colour of a PICTBTN: a colour code, which is a palette index of gPalette.
constexpr uint32_t PICTBTN_SETCOLOR = 1034; // wParam: the code (low 16 bits)
constexpr uint32_t PICTBTN_GETCOLOR = 1035; // answers the code, 0 before the first set

// The icons before button and tab texts: bitmaps 12 pixels high, 12 wide (copied as they
// are) or 24 wide (the picture, then its mask: black shows the picture, white keeps what is
// under it).
constexpr int16_t BTN_ICON_SIZE = 12;
void RwButtDrawIcon(GdiDC dc, int32_t x, int32_t y, int16_t bitmapId);

// POPUPCTRL, the drop-down button of a value chosen from a list: a press sends WM_COMMAND
// with the control id to the dialog while the button is down (the pick list then finds it
// with CtlGetPressedRect); a new text (with an optional suffix: B bold, P<n> icon, Z raised
// look) is shown and, unless style bit 0 (POPS_FIXEDWIDTH) is set, sizes the button to the
// text width + 30, at most its template width unless raised.
constexpr uint32_t POPS_FIXEDWIDTH = 0x0001;
LResult PopupCtrlWndProc(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam);

// A sunken frame inside r: top and left edges in the shadow colour, right and bottom edges
// (one pixel inside r) in the highlight colour.
void CtlDrawSunkenFrame(GdiDC dc, const WinRect& r);

// Registers RWBUTT, BITMAPBTN, PICTBTN, POPUPCTRL and NEWSTATIC (the control basics call it once).
void ButtonsRegisterClasses();

LResult RwButtWndProc(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam);
LResult NewStaticWndProc(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam);
LResult BitmapBtnWndProc(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam);
LResult PictBtnWndProc(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam);
