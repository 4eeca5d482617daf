// The window system's vocabulary: handles, message parameters, the structures messages carry,
// and the message, style, key and command numbers the program's windows and controls use.
// Drawing constants (raster operations, text flags, mapping modes, system colours) live with
// the drawing layer.
#pragma once

#include <cstdint>

#include "platform/gdi_base.h"

using WinHandle = uint32_t; // a window; 0 is none
using WParam = uintptr_t;
using LParam = intptr_t;
using LResult = intptr_t;
using WinRect = GdiRect;

// Carries no mark of its coordinate space. WinClientToScreen converts one in place, so the same
// variable can hold client coordinates before a call and screen coordinates after it.
struct WinPoint {
  int32_t x, y;
};

struct WinSize {
  int32_t cx, cy;
};

// WinTimerDue fills this by position: window, message, timer id, callback, time, cursor point.
// Reordering the members would put values in the wrong places, in some cases without a compile
// error.
struct WinMsg {
  WinHandle hwnd;
  uint32_t message;
  WParam wParam;
  LParam lParam;
  uint32_t time;
  WinPoint pt;
};

using WinProc = LResult (*)(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam);
// A message filter hook: code is a MSGF_* value (or negative: pass on), lParam points to the
// WinMsg; a non-zero answer keeps the message from being processed further.
using WinHookProc = LResult (*)(int32_t code, WParam wParam, LParam lParam);
using WinHook = uint32_t;     // an installed hook; 0 is none
using WinCursor = uint32_t;   // a cursor; 0 is none
using WinIcon = uint32_t;     // an icon; 0 is none
using WinBrushRef = uint32_t; // a brush handle of the drawing layer, or COLOR_* + 1

// The template that windows of one kind share. The two extra sizes reserve bytes per class and per
// window, and the window's bytes are reached through non-negative slot offsets.
struct WinClass {
  uint32_t style; // CS_*
  WinProc proc;
  int32_t classExtra;  // bytes
  int32_t windowExtra; // bytes
  WinIcon icon;
  WinCursor cursor;
  // A system colour is stored as COLOR_* + 1 because the first colour number is 0, which would
  // otherwise read as no background.
  WinBrushRef background; // 0: the window erases its own background
  const char* menuName;
  const char* className;
};

// What WM_NCCREATE and WM_CREATE point to in lParam.
struct WinCreateStruct {
  // The value the creator handed over, passed through untouched; a window procedure typically
  // takes its own object pointer from here.
  LParam createParam;
  uint32_t menuOrId; // a child's control id
  WinHandle parent;  // the parent of a child, the owner of a top-level window
  // Height comes before width and y before x, the reverse of WinWindowPos. Positional initialisers
  // must follow this order, or width and height swap without a warning.
  int32_t cy, cx, y, x;
  uint32_t style;
  const char* name;
  const char* className;
  uint32_t exStyle;
};

// hdc and rcPaint serve one paint cycle. Drawing outside rcPaint is wasted work, and a true erase
// tells the painter to fill the background itself.
struct WinPaintStruct {
  GdiDC hdc;
  bool erase; // the background still needs erasing
  WinRect rcPaint;
};

// The flags decide which members mean anything: SWP_NOMOVE voids x and y, SWP_NOSIZE voids cx and
// cy, and SWP_NOZORDER voids insertAfter. Check them before trusting a value.
struct WinWindowPos {
  WinHandle hwnd;
  WinHandle insertAfter;
  int32_t x, y, cx, cy;
  uint32_t flags; // SWP_*
};

// Travels with WM_GETMINMAXINFO, already filled with defaults; a handler overwrites just the
// limits it cares about. The max members shape the maximised window, the track members bound
// sizing by the user.
struct WinMinMaxInfo {
  WinPoint reserved, maxSize, maxPosition, minTrackSize, maxTrackSize;
};

// The head of every WM_NOTIFY.
struct WinNotifyHeader {
  // A control with more to say puts this header first in a larger structure, so the receiver reads
  // code here and then casts the same pointer. The header must therefore stay at offset 0.
  WinHandle hwndFrom;
  uintptr_t idFrom;
  int32_t code; // NM_* or a control's own code
};

// mask picks the members that are read or filled, and the others are ignored. By the Win32 rule
// the range includes max, and page shortens the travel: min 0, max 99 and page 10 put the last
// position at 99 - 10 + 1 = 90.
struct WinScrollInfo {
  uint32_t size; // sizeof(WinScrollInfo)
  uint32_t mask; // SIF_*
  int32_t min, max;
  uint32_t page;
  int32_t pos;
  int32_t trackPos;
};

// itemAction tells why drawing is asked for, itemState how the item should look afterwards. The DC
// is the control's, so an owner that selects pens, brushes or fonts into it has to put the old
// ones back.
struct WinDrawItemStruct {
  uint32_t ctlType; // ODT_*
  uint32_t ctlId;
  uint32_t itemId;
  uint32_t itemAction; // ODA_*
  uint32_t itemState;  // ODS_*
  WinHandle hwndItem;
  GdiDC hdc;
  WinRect rcItem;
  uintptr_t itemData;
};

// Works in both directions: the control fills the identifying members, and the owner writes
// itemWidth and itemHeight before returning. There is no window handle here, so ctlId has to
// identify the control.
struct WinMeasureItemStruct {
  uint32_t ctlType;
  uint32_t ctlId;
  uint32_t itemId;
  uint32_t itemWidth;
  uint32_t itemHeight;
  uintptr_t itemData;
};

// Packing of two 16-bit halves into message parameters.
constexpr uint16_t WinLoWord(uintptr_t v) {
  // 0x12345678 gives 0x5678. The result is unsigned, so a negative 16-bit value needs a cast to
  // int16_t or WinGetXLParam.
  return static_cast<uint16_t>(v & 0xFFFF);
}
// 0x12345678 gives 0x1234. Bits above the low 32 are dropped, so a sign-extended LParam still
// yields the half that was packed.
constexpr uint16_t WinHiWord(uintptr_t v) {
  return static_cast<uint16_t>((v >> 16) & 0xFFFF);
}
// The int32_t step extends the sign on 64-bit builds: lo 5 and hi 0xFFFF make 0xFFFF0005, which
// becomes -65531, the same number a 32-bit LParam would hold.
constexpr LParam WinMakeLParam(uint32_t lo, uint32_t hi) {
  return static_cast<LParam>(static_cast<int32_t>((lo & 0xFFFF) | ((hi & 0xFFFF) << 16)));
}
// Stays unsigned: the same halves, 5 and 0xFFFF, give 4294901765 here where WinMakeLParam gives
// -65531. Inputs wider than 16 bits lose their upper part without notice.
constexpr WParam WinMakeWParam(uint32_t lo, uint32_t hi) {
  return static_cast<WParam>((lo & 0xFFFF) | ((hi & 0xFFFF) << 16));
}
// Signed coordinates of mouse messages.
constexpr int32_t WinGetXLParam(LParam lp) {
  // The int16_t cast restores the sign: a low half of 0xFFFB reads as -5, where WinLoWord would
  // say 65531. Points left of the client area do occur while the mouse is captured.
  return static_cast<int16_t>(lp & 0xFFFF);
}
// Same treatment for the high half: lParam 0xFFF60014 holds x 20 and y -10.
constexpr int32_t WinGetYLParam(LParam lp) {
  return static_cast<int16_t>((lp >> 16) & 0xFFFF);
}

// ---- Window messages
constexpr uint32_t WM_NULL = 0x0000;
// Its lParam points to a WinCreateStruct, as does that of WM_NCCREATE, which arrives earlier. An
// answer of -1 here abandons the window, whereas WM_NCCREATE refuses with 0.
constexpr uint32_t WM_CREATE = 0x0001;
constexpr uint32_t WM_DESTROY = 0x0002;
constexpr uint32_t WM_MOVE = 0x0003;
// wParam is one of the SIZE_* values; lParam packs the client width in the low half and the height
// in the high half, not the outer size.
constexpr uint32_t WM_SIZE = 0x0005;
// The low word of wParam is a WA_* value and the high word tells whether the window is minimised,
// so comparing the whole wParam with WA_INACTIVE can miss a deactivation.
constexpr uint32_t WM_ACTIVATE = 0x0006;
constexpr uint32_t WM_SETFOCUS = 0x0007;
constexpr uint32_t WM_KILLFOCUS = 0x0008;
// WinEnable sends this after the style bit has changed and after focus and capture have been taken
// from a window being disabled. It is not sent when the state stays the same.
constexpr uint32_t WM_ENABLE = 0x000A;
constexpr uint32_t WM_SETREDRAW = 0x000B;
constexpr uint32_t WM_SETTEXT = 0x000C;
constexpr uint32_t WM_GETTEXT = 0x000D;
constexpr uint32_t WM_GETTEXTLENGTH = 0x000E;
constexpr uint32_t WM_PAINT = 0x000F;
constexpr uint32_t WM_CLOSE = 0x0010;
constexpr uint32_t WM_QUERYENDSESSION = 0x0011;
// Meant for the message loop rather than a window: fetching it ends the loop, and wParam carries
// the exit code.
constexpr uint32_t WM_QUIT = 0x0012;
// wParam is the DC to erase in. A non-zero answer says the background is done; zero leaves
// WinPaintStruct's erase set for the painter.
constexpr uint32_t WM_ERASEBKGND = 0x0014;
constexpr uint32_t WM_SYSCOLORCHANGE = 0x0015;
constexpr uint32_t WM_ENDSESSION = 0x0016;
// WinShow sends this just when visibility really changes, with wParam 1 or 0, and before it
// touches WS_VISIBLE. A handler that asks WinIsVisible gets the old state.
constexpr uint32_t WM_SHOWWINDOW = 0x0018;
constexpr uint32_t WM_ACTIVATEAPP = 0x001C;
constexpr uint32_t WM_CANCELMODE = 0x001F;
constexpr uint32_t WM_SETCURSOR = 0x0020;
constexpr uint32_t WM_MOUSEACTIVATE = 0x0021;
constexpr uint32_t WM_CHILDACTIVATE = 0x0022;
constexpr uint32_t WM_GETMINMAXINFO = 0x0024;
constexpr uint32_t WM_NEXTDLGCTL = 0x0028;
// Owner-drawing messages go to the control's parent, not to the control. lParam points to a
// WinDrawItemStruct here and to a WinMeasureItemStruct for WM_MEASUREITEM.
constexpr uint32_t WM_DRAWITEM = 0x002B;
constexpr uint32_t WM_MEASUREITEM = 0x002C;
constexpr uint32_t WM_DELETEITEM = 0x002D;
constexpr uint32_t WM_VKEYTOITEM = 0x002E;
constexpr uint32_t WM_CHARTOITEM = 0x002F;
constexpr uint32_t WM_SETFONT = 0x0030;
constexpr uint32_t WM_GETFONT = 0x0031;
constexpr uint32_t WM_COMPAREITEM = 0x0039;
constexpr uint32_t WM_COMPACTING = 0x0041;
// lParam points to a WinWindowPos that the handler may still edit; by WM_WINDOWPOSCHANGED the move
// has happened and edits have no effect.
constexpr uint32_t WM_WINDOWPOSCHANGING = 0x0046;
constexpr uint32_t WM_WINDOWPOSCHANGED = 0x0047;
constexpr uint32_t WM_NOTIFY = 0x004E;
constexpr uint32_t WM_HELP = 0x0053;
constexpr uint32_t WM_CONTEXTMENU = 0x007B;
constexpr uint32_t WM_STYLECHANGED = 0x007D;
constexpr uint32_t WM_GETICON = 0x007F;
constexpr uint32_t WM_SETICON = 0x0080;
constexpr uint32_t WM_NCCREATE = 0x0081;
// The last message a window receives, after WM_DESTROY and after its children are gone, which
// makes it the place to free data tied to the window.
constexpr uint32_t WM_NCDESTROY = 0x0082;
constexpr uint32_t WM_NCCALCSIZE = 0x0083;
// lParam holds screen coordinates, unlike the client coordinates of the button messages, and the
// answer is one of the HT* values.
constexpr uint32_t WM_NCHITTEST = 0x0084;
constexpr uint32_t WM_NCPAINT = 0x0085;
constexpr uint32_t WM_NCACTIVATE = 0x0086;
constexpr uint32_t WM_GETDLGCODE = 0x0087;
constexpr uint32_t WM_NCMOUSEMOVE = 0x00A0;
constexpr uint32_t WM_NCLBUTTONDOWN = 0x00A1;
// KEYFIRST and KEYLAST bound a range for filtering, so WM_KEYFIRST and WM_KEYDOWN are one value
// and cannot both be cases of a switch.
constexpr uint32_t WM_KEYFIRST = 0x0100;
constexpr uint32_t WM_KEYDOWN = 0x0100;
constexpr uint32_t WM_KEYUP = 0x0101;
// wParam is a character here and a key code in WM_KEYDOWN: typing a small a gives key 0x41 first,
// then character 0x61.
constexpr uint32_t WM_CHAR = 0x0102;
constexpr uint32_t WM_DEADCHAR = 0x0103;
// The SYS forms replace the plain ones while Alt is held. A handler that swallows them also stops
// default handling such as menu access keys.
constexpr uint32_t WM_SYSKEYDOWN = 0x0104;
constexpr uint32_t WM_SYSKEYUP = 0x0105;
constexpr uint32_t WM_SYSCHAR = 0x0106;
constexpr uint32_t WM_KEYLAST = 0x0108;
constexpr uint32_t WM_INITDIALOG = 0x0110;
// For control notifications wParam has the id in the low word and the code in the high word:
// EN_CHANGE from control 5 is 0x03000005. lParam is the control's window.
constexpr uint32_t WM_COMMAND = 0x0111;
constexpr uint32_t WM_SYSCOMMAND = 0x0112;
// WinTimerDue puts the timer id in wParam and the callback in lParam. One message stands for
// however many periods have passed, since the next due time counts from when it was taken.
constexpr uint32_t WM_TIMER = 0x0113;
// The low word of wParam is an SB_* code. For the two thumb codes the high word is the position,
// cut to 16 bits; longer ranges need trackPos from WinScrollInfo.
constexpr uint32_t WM_HSCROLL = 0x0114;
constexpr uint32_t WM_VSCROLL = 0x0115;
constexpr uint32_t WM_INITMENU = 0x0116;
constexpr uint32_t WM_INITMENUPOPUP = 0x0117;
constexpr uint32_t WM_MENUSELECT = 0x011F;
constexpr uint32_t WM_MENUCHAR = 0x0120;
constexpr uint32_t WM_ENTERIDLE = 0x0121;
// The seven CTLCOLOR numbers run without a gap up to WM_CTLCOLORSTATIC, so a range test covers
// them. wParam is the control's DC and the answer is a background brush.
constexpr uint32_t WM_CTLCOLORMSGBOX = 0x0132;
constexpr uint32_t WM_CTLCOLOREDIT = 0x0133;
constexpr uint32_t WM_CTLCOLORLISTBOX = 0x0134;
constexpr uint32_t WM_CTLCOLORBTN = 0x0135;
constexpr uint32_t WM_CTLCOLORDLG = 0x0136;
constexpr uint32_t WM_CTLCOLORSCROLLBAR = 0x0137;
constexpr uint32_t WM_CTLCOLORSTATIC = 0x0138;
// Equal to WM_MOUSEMOVE, with WM_MOUSELAST equal to WM_MOUSEWHEEL: the pair bounds a filter range
// and adds no messages of its own.
constexpr uint32_t WM_MOUSEFIRST = 0x0200;
constexpr uint32_t WM_MOUSEMOVE = 0x0200;
constexpr uint32_t WM_LBUTTONDOWN = 0x0201;
constexpr uint32_t WM_LBUTTONUP = 0x0202;
// Reaches only windows whose class has CS_DBLCLKS, and takes the place of the second button-down.
// Code that counts presses must handle both.
constexpr uint32_t WM_LBUTTONDBLCLK = 0x0203;
// Each button has down, up and double-click in a row, so the right button's numbers are the left's
// plus 3: 0x0201 becomes 0x0204.
constexpr uint32_t WM_RBUTTONDOWN = 0x0204;
constexpr uint32_t WM_RBUTTONUP = 0x0205;
constexpr uint32_t WM_RBUTTONDBLCLK = 0x0206;
constexpr uint32_t WM_MBUTTONDOWN = 0x0207;
constexpr uint32_t WM_MBUTTONUP = 0x0208;
constexpr uint32_t WM_MBUTTONDBLCLK = 0x0209;
// The high word of wParam is a signed distance, 120 per notch, and lParam holds screen
// coordinates, unlike the other client-area mouse messages.
constexpr uint32_t WM_MOUSEWHEEL = 0x020A;
constexpr uint32_t WM_MOUSELAST = 0x020A;
constexpr uint32_t WM_PARENTNOTIFY = 0x0210;
constexpr uint32_t WM_ENTERMENULOOP = 0x0211;
constexpr uint32_t WM_EXITMENULOOP = 0x0212;
constexpr uint32_t WM_CAPTURECHANGED = 0x0215;
constexpr uint32_t WM_POWERBROADCAST = 0x0218;
// Not a message: a wParam value of WM_POWERBROADCAST, kept beside it.
constexpr uint32_t PBT_APMBATTERYLOW = 9;
constexpr uint32_t WM_DROPFILES = 0x0233;
constexpr uint32_t WM_CUT = 0x0300;
constexpr uint32_t WM_COPY = 0x0301;
constexpr uint32_t WM_PASTE = 0x0302;
constexpr uint32_t WM_CLEAR = 0x0303;
constexpr uint32_t WM_UNDO = 0x0304;
constexpr uint32_t WM_RENDERFORMAT = 0x0305;
constexpr uint32_t WM_RENDERALLFORMATS = 0x0306;
constexpr uint32_t WM_DESTROYCLIPBOARD = 0x0307;
constexpr uint32_t WM_QUERYNEWPALETTE = 0x030F;
constexpr uint32_t WM_PALETTECHANGED = 0x0311;
constexpr uint32_t WM_PRINT = 0x0317;
constexpr uint32_t WM_PRINTCLIENT = 0x0318;
// From here up, numbers belong to the window class that receives them. DM_SETDEFID and SB_SETTEXT
// are both 0x0401, so sending one to the wrong kind of window asks for something else entirely.
constexpr uint32_t WM_USER = 0x0400;
constexpr uint32_t WM_APP = 0x8000;

// ---- Window styles
constexpr uint32_t WS_OVERLAPPED = 0x00000000;
constexpr uint32_t WS_POPUP = 0x80000000;
// The bit the tree code branches on: with it a window sits in its parent's list and uses parent;
// without it the window is top-level and uses owner. Flipping it on a live window changes which
// list WinUnlink searches.
constexpr uint32_t WS_CHILD = 0x40000000;
// WinIsIconic and WinIsZoomed answer from the window's iconic and zoomed flags, and WinShow
// updates those rather than WS_MINIMIZE and WS_MAXIMIZE. Ask the functions, not the style.
constexpr uint32_t WS_MINIMIZE = 0x20000000;
// Says the window itself is shown, not that it can be seen: WinReallyVisible also asks each
// parent.
constexpr uint32_t WS_VISIBLE = 0x10000000;
constexpr uint32_t WS_DISABLED = 0x08000000;
constexpr uint32_t WS_CLIPSIBLINGS = 0x04000000;
constexpr uint32_t WS_CLIPCHILDREN = 0x02000000;
constexpr uint32_t WS_MAXIMIZE = 0x01000000;
// Two bits, WS_BORDER and WS_DLGFRAME: 0x00800000 | 0x00400000. Test with (style & WS_CAPTION) ==
// WS_CAPTION, as a plain non-zero test also accepts a window with just a border.
constexpr uint32_t WS_CAPTION = 0x00C00000;
constexpr uint32_t WS_BORDER = 0x00800000;
constexpr uint32_t WS_DLGFRAME = 0x00400000;
constexpr uint32_t WS_VSCROLL = 0x00200000;
constexpr uint32_t WS_HSCROLL = 0x00100000;
constexpr uint32_t WS_SYSMENU = 0x00080000;
constexpr uint32_t WS_THICKFRAME = 0x00040000;
// Shares 0x00020000 with WS_MINIMIZEBOX, as WS_TABSTOP shares 0x00010000 with WS_MAXIMIZEBOX. The
// group and tab meanings apply to controls, the box meanings to windows with a caption.
constexpr uint32_t WS_GROUP = 0x00020000;
constexpr uint32_t WS_TABSTOP = 0x00010000;
constexpr uint32_t WS_MINIMIZEBOX = 0x00020000;
constexpr uint32_t WS_MAXIMIZEBOX = 0x00010000;
// Comes to 0x00CF0000. WS_OVERLAPPED adds nothing, being 0, so no bit test can detect it.
constexpr uint32_t WS_OVERLAPPEDWINDOW =
    WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX;
constexpr uint32_t WS_POPUPWINDOW = WS_POPUP | WS_BORDER | WS_SYSMENU;

// Extended styles live in a word of their own and reuse numbers: WS_EX_CONTROLPARENT equals
// WS_TABSTOP. Or-ing one into the ordinary style sets an unrelated bit.
constexpr uint32_t WS_EX_DLGMODALFRAME = 0x00000001;
constexpr uint32_t WS_EX_NOPARENTNOTIFY = 0x00000004;
constexpr uint32_t WS_EX_TOPMOST = 0x00000008;
constexpr uint32_t WS_EX_ACCEPTFILES = 0x00000010;
constexpr uint32_t WS_EX_TRANSPARENT = 0x00000020;
constexpr uint32_t WS_EX_TOOLWINDOW = 0x00000080;
constexpr uint32_t WS_EX_WINDOWEDGE = 0x00000100;
constexpr uint32_t WS_EX_CLIENTEDGE = 0x00000200;
constexpr uint32_t WS_EX_CONTEXTHELP = 0x00000400;
constexpr uint32_t WS_EX_CONTROLPARENT = 0x00010000;
constexpr uint32_t WS_EX_STATICEDGE = 0x00020000;
constexpr uint32_t WS_EX_APPWINDOW = 0x00040000;

// ---- Class styles
constexpr uint32_t CS_VREDRAW = 0x0001;
constexpr uint32_t CS_HREDRAW = 0x0002;
constexpr uint32_t CS_DBLCLKS = 0x0008;
// Windows of such a class keep one DC for life, with its settings, instead of borrowing one for
// each use.
constexpr uint32_t CS_OWNDC = 0x0020;
constexpr uint32_t CS_CLASSDC = 0x0040;
constexpr uint32_t CS_PARENTDC = 0x0080;
constexpr uint32_t CS_NOCLOSE = 0x0200;
constexpr uint32_t CS_SAVEBITS = 0x0800;
constexpr uint32_t CS_GLOBALCLASS = 0x4000;

// ---- Window and class slots (WinGetLong / WinSetLong, WinGetClassLong)
constexpr int32_t GWL_WNDPROC = -4;
// Fixed slots are negative so that offsets from 0 up can address the window's extra bytes, as the
// DWL_* slots do.
constexpr int32_t GWL_HINSTANCE = -6;
constexpr int32_t GWL_HWNDPARENT = -8;
constexpr int32_t GWL_ID = -12;
constexpr int32_t GWL_STYLE = -16;
constexpr int32_t GWL_EXSTYLE = -20;
constexpr int32_t GWL_USERDATA = -21;
// Class slots reuse window slot numbers: -8 is also GWL_HWNDPARENT, -12 is GWL_ID and -20 is
// GWL_EXSTYLE. The function called decides the meaning, so a GCL_* value must not reach
// WinGetLong.
constexpr int32_t GCL_MENUNAME = -8;
constexpr int32_t GCL_HBRBACKGROUND = -10;
constexpr int32_t GCL_HCURSOR = -12;
constexpr int32_t GCL_HICON = -14;
constexpr int32_t GCL_CBWNDEXTRA = -18;
constexpr int32_t GCL_CBCLSEXTRA = -20;
constexpr int32_t GCL_WNDPROC = -24;
constexpr int32_t GCL_STYLE = -26;
// A dialog's slots in its window extra bytes, each wide enough for a pointer
// (WinGetLongPtr / WinSetLongPtr).
constexpr int32_t DWL_MSGRESULT = 0;
// The slots are 8 bytes apart to hold 64-bit pointers. With a pointer at DWL_USER, a dialog class
// needs at least 16 + 8 = 24 bytes of window extra.
constexpr int32_t DWL_DLGPROC = 8;
constexpr int32_t DWL_USER = 16;

// Position or size left to the window system (WinCreate)
constexpr int32_t CW_USEDEFAULT = INT32_MIN;

// ---- Window relations (WinGetWindow)
constexpr uint32_t GW_HWNDFIRST = 0;
constexpr uint32_t GW_HWNDLAST = 1;
constexpr uint32_t GW_HWNDNEXT = 2;
constexpr uint32_t GW_HWNDPREV = 3;
// GW_OWNER and GW_CHILD leave the sibling list: WinGetWindow answers them from the window itself,
// and GW_OWNER gives 0 for a child.
constexpr uint32_t GW_OWNER = 4;
constexpr uint32_t GW_CHILD = 5;

// ---- Show, position, size, activation
constexpr int32_t SW_HIDE = 0;
constexpr int32_t SW_SHOWNORMAL = 1;
constexpr int32_t SW_NORMAL = 1;
// WinShow treats this, SW_MINIMIZE and SW_SHOWMINNOACTIVE alike: each marks a top-level window
// iconic, and an iconic window is not activated.
constexpr int32_t SW_SHOWMINIMIZED = 2;
constexpr int32_t SW_SHOWMAXIMIZED = 3;
constexpr int32_t SW_MAXIMIZE = 3;
// With SW_SHOWNA, one of the two commands that show a window unminimised without WinShow making it
// active.
constexpr int32_t SW_SHOWNOACTIVATE = 4;
constexpr int32_t SW_SHOW = 5;
constexpr int32_t SW_MINIMIZE = 6;
constexpr int32_t SW_SHOWMINNOACTIVE = 7;
constexpr int32_t SW_SHOWNA = 8;
constexpr int32_t SW_RESTORE = 9;
// WinShow has no case of its own for this, so it acts like SW_SHOW: visible, active, and still
// maximised if it was.
constexpr int32_t SW_SHOWDEFAULT = 10;

// Most flags here switch something off, so passing 0 moves, sizes, reorders and activates at once.
// WinShow passes SWP_NOZORDER | SWP_NOACTIVATE, 0x0014, to change just the rectangle.
constexpr uint32_t SWP_NOSIZE = 0x0001;
constexpr uint32_t SWP_NOMOVE = 0x0002;
constexpr uint32_t SWP_NOZORDER = 0x0004;
constexpr uint32_t SWP_NOREDRAW = 0x0008;
constexpr uint32_t SWP_NOACTIVATE = 0x0010;
constexpr uint32_t SWP_FRAMECHANGED = 0x0020;
constexpr uint32_t SWP_SHOWWINDOW = 0x0040;
constexpr uint32_t SWP_HIDEWINDOW = 0x0080;
constexpr uint32_t SWP_NOCOPYBITS = 0x0100;
constexpr uint32_t SWP_NOOWNERZORDER = 0x0200;

// Z-order places for WinSetPos; never valid window handles.
constexpr WinHandle HWND_TOP = 0;
constexpr WinHandle HWND_BOTTOM = 1;
// -1 written as an unsigned 32-bit handle, with HWND_NOTOPMOST as -2. The timer functions take the
// same bit pattern as a filter for window-less timers, which has nothing to do with z-order.
constexpr WinHandle HWND_TOPMOST = 0xFFFFFFFF;
constexpr WinHandle HWND_NOTOPMOST = 0xFFFFFFFE;

constexpr uint32_t SIZE_RESTORED = 0;
constexpr uint32_t SIZE_MINIMIZED = 1;
constexpr uint32_t SIZE_MAXIMIZED = 2;

constexpr uint32_t WA_INACTIVE = 0;
constexpr uint32_t WA_ACTIVE = 1;
constexpr uint32_t WA_CLICKACTIVE = 2;
constexpr uint32_t MA_ACTIVATE = 1;
// The EAT answers discard the click that caused the question; MA_ACTIVATE and MA_NOACTIVATE let it
// go on to the window.
constexpr uint32_t MA_ACTIVATEANDEAT = 2;
constexpr uint32_t MA_NOACTIVATE = 3;
constexpr uint32_t MA_NOACTIVATEANDEAT = 4;

// Hit-test answers of WM_NCHITTEST (and the low word of WM_SETCURSOR's lParam)
constexpr int32_t HTERROR = -2;
// Sends the search on to a window underneath. Since this and HTERROR are negative, the low word of
// WM_SETCURSOR's lParam needs its sign back: 0xFFFE is -2, not 65534.
constexpr int32_t HTTRANSPARENT = -1;
constexpr int32_t HTNOWHERE = 0;
constexpr int32_t HTCLIENT = 1;
constexpr int32_t HTCAPTION = 2;
constexpr int32_t HTSYSMENU = 3;
constexpr int32_t HTMENU = 5;
constexpr int32_t HTHSCROLL = 6;
constexpr int32_t HTVSCROLL = 7;
constexpr int32_t HTBORDER = 18;

// The system uses the low four bits of WM_SYSCOMMAND's wParam for itself, so mask before
// comparing: 0xF012 & 0xFFF0 is 0xF010, SC_MOVE.
constexpr uint32_t SC_SIZE = 0xF000;
constexpr uint32_t SC_MOVE = 0xF010;
constexpr uint32_t SC_MINIMIZE = 0xF020;
constexpr uint32_t SC_MAXIMIZE = 0xF030;
constexpr uint32_t SC_CLOSE = 0xF060;
constexpr uint32_t SC_KEYMENU = 0xF100;
constexpr uint32_t SC_RESTORE = 0xF120;

// ---- Redraw, peek
constexpr uint32_t RDW_INVALIDATE = 0x0001;
// The RDW flags include opposites: INVALIDATE and VALIDATE, INTERNALPAINT and NOINTERNALPAINT,
// ERASE and NOERASE, FRAME and NOFRAME. A call should carry at most one of each pair.
constexpr uint32_t RDW_INTERNALPAINT = 0x0002;
constexpr uint32_t RDW_ERASE = 0x0004;
constexpr uint32_t RDW_VALIDATE = 0x0008;
constexpr uint32_t RDW_NOINTERNALPAINT = 0x0010;
constexpr uint32_t RDW_NOERASE = 0x0020;
constexpr uint32_t RDW_NOCHILDREN = 0x0040;
constexpr uint32_t RDW_ALLCHILDREN = 0x0080;
constexpr uint32_t RDW_UPDATENOW = 0x0100;
constexpr uint32_t RDW_ERASENOW = 0x0200;
constexpr uint32_t RDW_FRAME = 0x0400;
constexpr uint32_t RDW_NOFRAME = 0x0800;

// Zero, so it can't be tested with &; a peek leaves the message queued when PM_REMOVE is absent.
constexpr uint32_t PM_NOREMOVE = 0x0000;
constexpr uint32_t PM_REMOVE = 0x0001;
constexpr uint32_t PM_NOYIELD = 0x0002;

// ---- Hooks
constexpr int32_t WH_MSGFILTER = -1;
constexpr int32_t WH_KEYBOARD = 2;
constexpr int32_t WH_GETMESSAGE = 3;
constexpr int32_t WH_CALLWNDPROC = 4;
constexpr int32_t WH_MOUSE = 7;
// HC_ACTION and MSGF_DIALOGBOX are both 0: what a hook's code means depends on the kind of hook it
// was installed as.
constexpr int32_t HC_ACTION = 0;
constexpr int32_t MSGF_DIALOGBOX = 0;
constexpr int32_t MSGF_MESSAGEBOX = 1;
constexpr int32_t MSGF_MENU = 2;
constexpr int32_t MSGF_SCROLLBAR = 5;
constexpr int32_t MSGF_NEXTWINDOW = 6;
constexpr int32_t MSGF_USER = 4096;

// ---- Keys
constexpr int32_t VK_LBUTTON = 0x01;
// Mouse buttons have key codes too, so WinTestMouseButton takes VK_LBUTTON and its like in the vk
// field that key events use.
constexpr int32_t VK_RBUTTON = 0x02;
constexpr int32_t VK_CANCEL = 0x03;
constexpr int32_t VK_MBUTTON = 0x04;
constexpr int32_t VK_BACK = 0x08;
// Tab, like Backspace, Return, Escape and Space, has the value of its character, which is why
// those keys seem interchangeable with text. The next codes are not: VK_DELETE is 0x2E, the
// character '.'.
constexpr int32_t VK_TAB = 0x09;
constexpr int32_t VK_CLEAR = 0x0C;
constexpr int32_t VK_RETURN = 0x0D;
constexpr int32_t VK_SHIFT = 0x10;
constexpr int32_t VK_CONTROL = 0x11;
// The Alt key. Its messages are normally the WM_SYSKEYDOWN kind.
constexpr int32_t VK_MENU = 0x12;
constexpr int32_t VK_PAUSE = 0x13;
constexpr int32_t VK_CAPITAL = 0x14;
constexpr int32_t VK_ESCAPE = 0x1B;
constexpr int32_t VK_SPACE = 0x20;
constexpr int32_t VK_PRIOR = 0x21;
constexpr int32_t VK_NEXT = 0x22;
constexpr int32_t VK_END = 0x23;
constexpr int32_t VK_HOME = 0x24;
constexpr int32_t VK_LEFT = 0x25;
constexpr int32_t VK_UP = 0x26;
constexpr int32_t VK_RIGHT = 0x27;
constexpr int32_t VK_DOWN = 0x28;
constexpr int32_t VK_SELECT = 0x29;
constexpr int32_t VK_PRINT = 0x2A;
constexpr int32_t VK_EXECUTE = 0x2B;
constexpr int32_t VK_SNAPSHOT = 0x2C;
constexpr int32_t VK_INSERT = 0x2D;
constexpr int32_t VK_DELETE = 0x2E;
constexpr int32_t VK_HELP = 0x2F;
// '0'..'9' and 'A'..'Z' are their own character codes.
constexpr int32_t VK_LWIN = 0x5B;
constexpr int32_t VK_RWIN = 0x5C;
constexpr int32_t VK_APPS = 0x5D;
// The digit is vk - VK_NUMPAD0. This range overlaps the small letters, 0x61 being both VK_NUMPAD1
// and 'a', so text has to be turned into capitals before it is used as key codes, as WinTestText
// does.
constexpr int32_t VK_NUMPAD0 = 0x60;
constexpr int32_t VK_NUMPAD1 = 0x61;
constexpr int32_t VK_NUMPAD2 = 0x62;
constexpr int32_t VK_NUMPAD3 = 0x63;
constexpr int32_t VK_NUMPAD4 = 0x64;
constexpr int32_t VK_NUMPAD5 = 0x65;
constexpr int32_t VK_NUMPAD6 = 0x66;
constexpr int32_t VK_NUMPAD7 = 0x67;
constexpr int32_t VK_NUMPAD8 = 0x68;
constexpr int32_t VK_NUMPAD9 = 0x69;
constexpr int32_t VK_MULTIPLY = 0x6A;
constexpr int32_t VK_ADD = 0x6B;
constexpr int32_t VK_SEPARATOR = 0x6C;
constexpr int32_t VK_SUBTRACT = 0x6D;
constexpr int32_t VK_DECIMAL = 0x6E;
constexpr int32_t VK_DIVIDE = 0x6F;
// The function keys are consecutive, so key n is VK_F1 + n - 1: F5 is 0x70 + 4 = 0x74.
constexpr int32_t VK_F1 = 0x70;
constexpr int32_t VK_F2 = 0x71;
constexpr int32_t VK_F3 = 0x72;
constexpr int32_t VK_F4 = 0x73;
constexpr int32_t VK_F5 = 0x74;
constexpr int32_t VK_F6 = 0x75;
constexpr int32_t VK_F7 = 0x76;
constexpr int32_t VK_F8 = 0x77;
constexpr int32_t VK_F9 = 0x78;
constexpr int32_t VK_F10 = 0x79;
constexpr int32_t VK_F11 = 0x7A;
constexpr int32_t VK_F12 = 0x7B;
constexpr int32_t VK_NUMLOCK = 0x90;
constexpr int32_t VK_SCROLL = 0x91;
// In Windows, key messages carry the plain VK_SHIFT, VK_CONTROL or VK_MENU; these sided codes
// serve for asking which of the two keys is down.
constexpr int32_t VK_LSHIFT = 0xA0;
constexpr int32_t VK_RSHIFT = 0xA1;
constexpr int32_t VK_LCONTROL = 0xA2;
constexpr int32_t VK_RCONTROL = 0xA3;
constexpr int32_t VK_LMENU = 0xA4;
constexpr int32_t VK_RMENU = 0xA5;
// The characters beside these keys are those of a US keyboard. Another layout may print something
// else on the same code, so take text from WM_CHAR.
constexpr int32_t VK_OEM_1 = 0xBA;      // ;:
constexpr int32_t VK_OEM_PLUS = 0xBB;   // =+
constexpr int32_t VK_OEM_COMMA = 0xBC;  // ,<
constexpr int32_t VK_OEM_MINUS = 0xBD;  // -_
constexpr int32_t VK_OEM_PERIOD = 0xBE; // .>
constexpr int32_t VK_OEM_2 = 0xBF;      // /?
constexpr int32_t VK_OEM_3 = 0xC0;      // `~
constexpr int32_t VK_OEM_4 = 0xDB;      // [{
constexpr int32_t VK_OEM_5 = 0xDC;      // \|
constexpr int32_t VK_OEM_6 = 0xDD;      // ]}
constexpr int32_t VK_OEM_7 = 0xDE;      // '"

// Mouse message wParam flags
constexpr uint32_t MK_LBUTTON = 0x0001;
// MK_* are bits and VK_* are codes, and they agree just for the left and right buttons: VK_MBUTTON
// is 4, which as a flag is MK_SHIFT.
constexpr uint32_t MK_RBUTTON = 0x0002;
constexpr uint32_t MK_SHIFT = 0x0004;
constexpr uint32_t MK_CONTROL = 0x0008;
constexpr uint32_t MK_MBUTTON = 0x0010;

// ---- Dialog answers and message boxes
constexpr int32_t IDOK = 1;
// Doubles as a control id: a dialog turns Escape into a WM_COMMAND with this id, and Enter into
// IDOK when no other default button is set, so buttons should not reuse these numbers for other
// purposes.
constexpr int32_t IDCANCEL = 2;
constexpr int32_t IDABORT = 3;
constexpr int32_t IDRETRY = 4;
constexpr int32_t IDIGNORE = 5;
constexpr int32_t IDYES = 6;
constexpr int32_t IDNO = 7;
constexpr int32_t IDCLOSE = 8;
constexpr int32_t IDHELP = 9;

// A message box style packs several fields into one number: 0x0123 is MB_YESNOCANCEL, plus
// MB_ICONQUESTION, plus MB_DEFBUTTON2.
constexpr uint32_t MB_OK = 0x0000;
constexpr uint32_t MB_OKCANCEL = 0x0001;
constexpr uint32_t MB_ABORTRETRYIGNORE = 0x0002;
constexpr uint32_t MB_YESNOCANCEL = 0x0003;
constexpr uint32_t MB_YESNO = 0x0004;
constexpr uint32_t MB_RETRYCANCEL = 0x0005;
// The low digit is a number, not a set of flags: MB_YESNOCANCEL is 3, which contains the bits of 1
// and 2. Mask first, then compare.
constexpr uint32_t MB_TYPEMASK = 0x000F;
constexpr uint32_t MB_ICONHAND = 0x0010;
constexpr uint32_t MB_ICONERROR = 0x0010;
constexpr uint32_t MB_ICONSTOP = 0x0010;
constexpr uint32_t MB_ICONQUESTION = 0x0020;
constexpr uint32_t MB_ICONEXCLAMATION = 0x0030;
constexpr uint32_t MB_ICONWARNING = 0x0030;
constexpr uint32_t MB_ICONASTERISK = 0x0040;
constexpr uint32_t MB_ICONINFORMATION = 0x0040;
// Icons are also values within their field: MB_ICONWARNING, 0x30, includes the bits of the
// question and error icons. Several names share a value, so a switch can list only one of each.
constexpr uint32_t MB_ICONMASK = 0x00F0;
constexpr uint32_t MB_DEFBUTTON1 = 0x0000;
constexpr uint32_t MB_DEFBUTTON2 = 0x0100;
constexpr uint32_t MB_DEFBUTTON3 = 0x0200;
constexpr uint32_t MB_APPLMODAL = 0x0000;
constexpr uint32_t MB_SYSTEMMODAL = 0x1000;
constexpr uint32_t MB_TASKMODAL = 0x2000;

// ---- Dialogs
constexpr uint32_t DS_ABSALIGN = 0x0001;
// DS_* share the low half of the style word with the control styles, so the same bit reads
// differently by class: 0x0080 is DS_MODALFRAME on a dialog and ES_AUTOHSCROLL on an edit.
constexpr uint32_t DS_SYSMODAL = 0x0002;
constexpr uint32_t DS_3DLOOK = 0x0004;
constexpr uint32_t DS_FIXEDSYS = 0x0008;
constexpr uint32_t DS_NOFAILCREATE = 0x0010;
constexpr uint32_t DS_LOCALEDIT = 0x0020;
// Also changes the layout of a dialog template: font data follows the title only when this bit is
// set.
constexpr uint32_t DS_SETFONT = 0x0040;
constexpr uint32_t DS_MODALFRAME = 0x0080;
constexpr uint32_t DS_NOIDLEMSG = 0x0100;
constexpr uint32_t DS_SETFOREGROUND = 0x0200;
constexpr uint32_t DS_CONTROL = 0x0400;
constexpr uint32_t DS_CENTER = 0x0800;
constexpr uint32_t DS_CENTERMOUSE = 0x1000;
constexpr uint32_t DS_CONTEXTHELP = 0x2000;

constexpr uint32_t DM_GETDEFID = WM_USER + 0;
constexpr uint32_t DM_SETDEFID = WM_USER + 1;
constexpr uint32_t DM_REPOSITION = WM_USER + 2;
// Found in the high word of the answer to DM_GETDEFID, with the id in the low word: 0x534B0001
// means button 1. An answer of 0 means no default button.
constexpr uint32_t DC_HASDEFID = 0x534B;

// WM_GETDLGCODE answers are or-ed together; they tell the dialog which keys to leave to the
// control instead of using them to move between controls.
constexpr uint32_t DLGC_WANTARROWS = 0x0001;
constexpr uint32_t DLGC_WANTTAB = 0x0002;
constexpr uint32_t DLGC_WANTALLKEYS = 0x0004;
// The same bit as DLGC_WANTALLKEYS under a second name.
constexpr uint32_t DLGC_WANTMESSAGE = 0x0004;
constexpr uint32_t DLGC_HASSETSEL = 0x0008;
constexpr uint32_t DLGC_DEFPUSHBUTTON = 0x0010;
constexpr uint32_t DLGC_UNDEFPUSHBUTTON = 0x0020;
constexpr uint32_t DLGC_RADIOBUTTON = 0x0040;
constexpr uint32_t DLGC_WANTCHARS = 0x0080;
constexpr uint32_t DLGC_STATIC = 0x0100;
constexpr uint32_t DLGC_BUTTON = 0x2000;

// ---- EDIT
constexpr uint32_t ES_LEFT = 0x0000;
// Alignment is a value in the low two bits, and ES_LEFT is 0, so left is recognised by the absence
// of ES_CENTER and ES_RIGHT.
constexpr uint32_t ES_CENTER = 0x0001;
constexpr uint32_t ES_RIGHT = 0x0002;
constexpr uint32_t ES_MULTILINE = 0x0004;
constexpr uint32_t ES_UPPERCASE = 0x0008;
constexpr uint32_t ES_LOWERCASE = 0x0010;
constexpr uint32_t ES_PASSWORD = 0x0020;
constexpr uint32_t ES_AUTOVSCROLL = 0x0040;
constexpr uint32_t ES_AUTOHSCROLL = 0x0080;
constexpr uint32_t ES_NOHIDESEL = 0x0100;
constexpr uint32_t ES_OEMCONVERT = 0x0400;
constexpr uint32_t ES_READONLY = 0x0800;
constexpr uint32_t ES_WANTRETURN = 0x1000;
constexpr uint32_t ES_NUMBER = 0x2000;

constexpr uint32_t EM_GETSEL = 0x00B0;
// Start 0 with end -1 selects everything, and start -1 drops the selection. The end is the
// position after the last selected character.
constexpr uint32_t EM_SETSEL = 0x00B1;
constexpr uint32_t EM_GETRECT = 0x00B2;
constexpr uint32_t EM_SETRECT = 0x00B3;
constexpr uint32_t EM_SETRECTNP = 0x00B4;
constexpr uint32_t EM_SCROLL = 0x00B5;
constexpr uint32_t EM_LINESCROLL = 0x00B6;
constexpr uint32_t EM_SCROLLCARET = 0x00B7;
constexpr uint32_t EM_GETMODIFY = 0x00B8;
constexpr uint32_t EM_SETMODIFY = 0x00B9;
constexpr uint32_t EM_GETLINECOUNT = 0x00BA;
constexpr uint32_t EM_LINEINDEX = 0x00BB;
constexpr uint32_t EM_GETTHUMB = 0x00BE;
// Takes a character index, not a line number. For line n, first ask EM_LINEINDEX for its start and
// pass that on.
constexpr uint32_t EM_LINELENGTH = 0x00C1;
constexpr uint32_t EM_REPLACESEL = 0x00C2;
// The caller stores the buffer's size in its first 16-bit word before sending, and the copied line
// has no terminating zero; the answer is the length.
constexpr uint32_t EM_GETLINE = 0x00C4;
constexpr uint32_t EM_LIMITTEXT = 0x00C5;
constexpr uint32_t EM_SETLIMITTEXT = 0x00C5;
constexpr uint32_t EM_CANUNDO = 0x00C6;
constexpr uint32_t EM_UNDO = 0x00C7;
constexpr uint32_t EM_LINEFROMCHAR = 0x00C9;
constexpr uint32_t EM_SETTABSTOPS = 0x00CB;
constexpr uint32_t EM_SETPASSWORDCHAR = 0x00CC;
constexpr uint32_t EM_EMPTYUNDOBUFFER = 0x00CD;
constexpr uint32_t EM_GETFIRSTVISIBLELINE = 0x00CE;
constexpr uint32_t EM_SETREADONLY = 0x00CF;
constexpr uint32_t EM_GETPASSWORDCHAR = 0x00D2;
constexpr uint32_t EM_SETMARGINS = 0x00D3;
constexpr uint32_t EM_GETMARGINS = 0x00D4;
constexpr uint32_t EM_GETLIMITTEXT = 0x00D5;
constexpr uint32_t EM_POSFROMCHAR = 0x00D6;
constexpr uint32_t EM_CHARFROMPOS = 0x00D7;

constexpr uint32_t EN_SETFOCUS = 0x0100;
constexpr uint32_t EN_KILLFOCUS = 0x0200;
constexpr uint32_t EN_CHANGE = 0x0300;
// Comes before the changed text is drawn, while EN_CHANGE comes after. Both can be set off by a
// handler that alters the text itself, so guard against recursion.
constexpr uint32_t EN_UPDATE = 0x0400;
constexpr uint32_t EN_ERRSPACE = 0x0500;
constexpr uint32_t EN_MAXTEXT = 0x0501;
constexpr uint32_t EN_HSCROLL = 0x0601;
constexpr uint32_t EN_VSCROLL = 0x0602;

// ---- BUTTON
constexpr uint32_t BS_PUSHBUTTON = 0x0000;
constexpr uint32_t BS_DEFPUSHBUTTON = 0x0001;
constexpr uint32_t BS_CHECKBOX = 0x0002;
// The AUTO kinds change their own check state on a click; the others just report it and rely on
// the parent to send BM_SETCHECK.
constexpr uint32_t BS_AUTOCHECKBOX = 0x0003;
constexpr uint32_t BS_RADIOBUTTON = 0x0004;
constexpr uint32_t BS_3STATE = 0x0005;
constexpr uint32_t BS_AUTO3STATE = 0x0006;
constexpr uint32_t BS_GROUPBOX = 0x0007;
constexpr uint32_t BS_USERBUTTON = 0x0008;
constexpr uint32_t BS_AUTORADIOBUTTON = 0x0009;
constexpr uint32_t BS_OWNERDRAW = 0x000B;
// The kinds are numbers in the low four bits: BS_AUTOCHECKBOX, 3, contains the bits of 1 and 2.
// Compare style & BS_TYPEMASK with a kind instead of testing bits.
constexpr uint32_t BS_TYPEMASK = 0x000F;
constexpr uint32_t BS_LEFTTEXT = 0x0020;
constexpr uint32_t BS_TEXT = 0x0000;
constexpr uint32_t BS_ICON = 0x0040;
constexpr uint32_t BS_BITMAP = 0x0080;
constexpr uint32_t BS_LEFT = 0x0100;
constexpr uint32_t BS_RIGHT = 0x0200;
// Both side bits together, 0x0100 | 0x0200, mean centred, and BS_VCENTER likewise joins BS_TOP and
// BS_BOTTOM. Testing for BS_LEFT alone therefore also matches a centred button.
constexpr uint32_t BS_CENTER = 0x0300;
constexpr uint32_t BS_TOP = 0x0400;
constexpr uint32_t BS_BOTTOM = 0x0800;
constexpr uint32_t BS_VCENTER = 0x0C00;
constexpr uint32_t BS_PUSHLIKE = 0x1000;
constexpr uint32_t BS_MULTILINE = 0x2000;
// Without this bit a button keeps its focus notifications to itself; BN_CLICKED is sent either
// way.
constexpr uint32_t BS_NOTIFY = 0x4000;
constexpr uint32_t BS_FLAT = 0x8000;

constexpr uint32_t BM_GETCHECK = 0x00F0;
constexpr uint32_t BM_SETCHECK = 0x00F1;
constexpr uint32_t BM_GETSTATE = 0x00F2;
constexpr uint32_t BM_SETSTATE = 0x00F3;
constexpr uint32_t BM_SETSTYLE = 0x00F4;
constexpr uint32_t BM_CLICK = 0x00F5;
constexpr uint32_t BM_GETIMAGE = 0x00F6;
constexpr uint32_t BM_SETIMAGE = 0x00F7;
constexpr uint32_t BST_UNCHECKED = 0x0000;
constexpr uint32_t BST_CHECKED = 0x0001;
constexpr uint32_t BST_INDETERMINATE = 0x0002;
// BM_GETSTATE adds this to the check state: 0x0005 is checked and pressed. Mask with 3 to get the
// check state alone.
constexpr uint32_t BST_PUSHED = 0x0004;
constexpr uint32_t BST_FOCUS = 0x0008;

// Zero, so the WM_COMMAND of a click has a wParam equal to the button's id, the same shape as a
// menu choice; lParam, 0 for a menu, tells them apart.
constexpr uint32_t BN_CLICKED = 0;
constexpr uint32_t BN_PAINT = 1;
constexpr uint32_t BN_HILITE = 2;
constexpr uint32_t BN_UNHILITE = 3;
constexpr uint32_t BN_DISABLE = 4;
constexpr uint32_t BN_DOUBLECLICKED = 5;
constexpr uint32_t BN_SETFOCUS = 6;
constexpr uint32_t BN_KILLFOCUS = 7;

// ---- STATIC
constexpr uint32_t SS_LEFT = 0x0000;
constexpr uint32_t SS_CENTER = 0x0001;
constexpr uint32_t SS_RIGHT = 0x0002;
constexpr uint32_t SS_ICON = 0x0003;
constexpr uint32_t SS_BLACKRECT = 0x0004;
constexpr uint32_t SS_GRAYRECT = 0x0005;
constexpr uint32_t SS_WHITERECT = 0x0006;
constexpr uint32_t SS_BLACKFRAME = 0x0007;
constexpr uint32_t SS_GRAYFRAME = 0x0008;
constexpr uint32_t SS_WHITEFRAME = 0x0009;
constexpr uint32_t SS_USERITEM = 0x000A;
constexpr uint32_t SS_SIMPLE = 0x000B;
constexpr uint32_t SS_LEFTNOWORDWRAP = 0x000C;
constexpr uint32_t SS_OWNERDRAW = 0x000D;
constexpr uint32_t SS_BITMAP = 0x000E;
constexpr uint32_t SS_ENHMETAFILE = 0x000F;
constexpr uint32_t SS_ETCHEDHORZ = 0x0010;
constexpr uint32_t SS_ETCHEDVERT = 0x0011;
constexpr uint32_t SS_ETCHEDFRAME = 0x0012;
// Five bits here, against four for buttons, because the kinds run past 0x000F: SS_ETCHEDFRAME is
// 0x0012.
constexpr uint32_t SS_TYPEMASK = 0x001F;
// Without it, '&' in the text is taken as an access-key mark and not shown, which matters for
// labels that show file names or user data.
constexpr uint32_t SS_NOPREFIX = 0x0080;
// A static control stays silent, sending no STN_* codes, unless this is set.
constexpr uint32_t SS_NOTIFY = 0x0100;
constexpr uint32_t SS_CENTERIMAGE = 0x0200;
constexpr uint32_t SS_RIGHTJUST = 0x0400;
constexpr uint32_t SS_REALSIZEIMAGE = 0x0800;
constexpr uint32_t SS_SUNKEN = 0x1000;

constexpr uint32_t STM_SETICON = 0x0170;
constexpr uint32_t STM_GETICON = 0x0171;
constexpr uint32_t STM_SETIMAGE = 0x0172;
constexpr uint32_t STM_GETIMAGE = 0x0173;
constexpr uint32_t STN_CLICKED = 0;
constexpr uint32_t STN_DBLCLK = 1;
constexpr uint32_t STN_ENABLE = 2;
constexpr uint32_t STN_DISABLE = 3;

// Image kinds of BM_SETIMAGE / STM_SETIMAGE
constexpr uint32_t IMAGE_BITMAP = 0;
constexpr uint32_t IMAGE_ICON = 1;
constexpr uint32_t IMAGE_CURSOR = 2;
constexpr uint32_t IMAGE_ENHMETAFILE = 3;

// ---- LISTBOX
constexpr uint32_t LBS_NOTIFY = 0x0001;
constexpr uint32_t LBS_SORT = 0x0002;
constexpr uint32_t LBS_NOREDRAW = 0x0004;
constexpr uint32_t LBS_MULTIPLESEL = 0x0008;
constexpr uint32_t LBS_OWNERDRAWFIXED = 0x0010;
constexpr uint32_t LBS_OWNERDRAWVARIABLE = 0x0020;
// Matters for owner-drawn lists: with it the list keeps the strings, without it the string
// argument is merely stored as the item's data, so the pointer's target must outlive the item.
constexpr uint32_t LBS_HASSTRINGS = 0x0040;
constexpr uint32_t LBS_USETABSTOPS = 0x0080;
constexpr uint32_t LBS_NOINTEGRALHEIGHT = 0x0100;
constexpr uint32_t LBS_MULTICOLUMN = 0x0200;
constexpr uint32_t LBS_WANTKEYBOARDINPUT = 0x0400;
constexpr uint32_t LBS_EXTENDEDSEL = 0x0800;
constexpr uint32_t LBS_DISABLENOSCROLL = 0x1000;
constexpr uint32_t LBS_NODATA = 0x2000;
constexpr uint32_t LBS_NOSEL = 0x4000;
// Mixes list box bits with general window bits, giving 0x00A00003. It is for whole style words,
// not for testing the low half.
constexpr uint32_t LBS_STANDARD = LBS_NOTIFY | LBS_SORT | WS_VSCROLL | WS_BORDER;

constexpr uint32_t LB_ADDSTRING = 0x0180;
// Puts the item exactly where asked even in a sorted list, while LB_ADDSTRING follows the sort
// order. An index of -1 appends.
constexpr uint32_t LB_INSERTSTRING = 0x0181;
constexpr uint32_t LB_DELETESTRING = 0x0182;
constexpr uint32_t LB_SELITEMRANGEEX = 0x0183;
constexpr uint32_t LB_RESETCONTENT = 0x0184;
constexpr uint32_t LB_SETSEL = 0x0185;
// For single-selection lists; lists with multiple selection use LB_SETSEL, whose arguments are the
// other way round: the on or off state in wParam and the index in lParam.
constexpr uint32_t LB_SETCURSEL = 0x0186;
constexpr uint32_t LB_GETSEL = 0x0187;
constexpr uint32_t LB_GETCURSEL = 0x0188;
constexpr uint32_t LB_GETTEXT = 0x0189;
// The length leaves out the terminating zero, so a buffer for LB_GETTEXT needs one more byte: 1 +
// 11 for an 11-character item.
constexpr uint32_t LB_GETTEXTLEN = 0x018A;
constexpr uint32_t LB_GETCOUNT = 0x018B;
constexpr uint32_t LB_SELECTSTRING = 0x018C;
constexpr uint32_t LB_DIR = 0x018D;
constexpr uint32_t LB_GETTOPINDEX = 0x018E;
// Matches by prefix, regardless of case, starting after the given index and wrapping round; start
// at -1 to search from the top. LB_FINDSTRINGEXACT wants the whole string.
constexpr uint32_t LB_FINDSTRING = 0x018F;
constexpr uint32_t LB_GETSELCOUNT = 0x0190;
constexpr uint32_t LB_GETSELITEMS = 0x0191;
constexpr uint32_t LB_SETTABSTOPS = 0x0192;
constexpr uint32_t LB_GETHORIZONTALEXTENT = 0x0193;
constexpr uint32_t LB_SETHORIZONTALEXTENT = 0x0194;
constexpr uint32_t LB_SETCOLUMNWIDTH = 0x0195;
constexpr uint32_t LB_SETTOPINDEX = 0x0197;
constexpr uint32_t LB_GETITEMRECT = 0x0198;
constexpr uint32_t LB_GETITEMDATA = 0x0199;
constexpr uint32_t LB_SETITEMDATA = 0x019A;
constexpr uint32_t LB_SELITEMRANGE = 0x019B;
constexpr uint32_t LB_SETANCHORINDEX = 0x019C;
constexpr uint32_t LB_GETANCHORINDEX = 0x019D;
constexpr uint32_t LB_SETCARETINDEX = 0x019E;
constexpr uint32_t LB_GETCARETINDEX = 0x019F;
constexpr uint32_t LB_SETITEMHEIGHT = 0x01A0;
constexpr uint32_t LB_GETITEMHEIGHT = 0x01A1;
constexpr uint32_t LB_FINDSTRINGEXACT = 0x01A2;
constexpr uint32_t LB_SETCOUNT = 0x01A7;
constexpr uint32_t LB_INITSTORAGE = 0x01A8;
constexpr uint32_t LB_ITEMFROMPOINT = 0x01A9;
constexpr int32_t LB_OKAY = 0;
// Also what LB_GETCURSEL answers when nothing is selected. Keep answers signed: stored in an
// unsigned index, -1 passes for a huge position.
constexpr int32_t LB_ERR = -1;
constexpr int32_t LB_ERRSPACE = -2;

// Negative, yet delivered in the 16-bit high word of WM_COMMAND, where it reads 0xFFFE. Cast that
// word to int16_t before comparing.
constexpr int32_t LBN_ERRSPACE = -2;
constexpr uint32_t LBN_SELCHANGE = 1;
constexpr uint32_t LBN_DBLCLK = 2;
constexpr uint32_t LBN_SELCANCEL = 3;
constexpr uint32_t LBN_SETFOCUS = 4;
constexpr uint32_t LBN_KILLFOCUS = 5;

// ---- COMBOBOX
constexpr uint32_t CBS_SIMPLE = 0x0001;
constexpr uint32_t CBS_DROPDOWN = 0x0002;
// Three is the value for a list without an edit field, not CBS_SIMPLE with CBS_DROPDOWN. Mask the
// low two bits and compare.
constexpr uint32_t CBS_DROPDOWNLIST = 0x0003;
constexpr uint32_t CBS_OWNERDRAWFIXED = 0x0010;
constexpr uint32_t CBS_OWNERDRAWVARIABLE = 0x0020;
constexpr uint32_t CBS_AUTOHSCROLL = 0x0040;
constexpr uint32_t CBS_OEMCONVERT = 0x0080;
constexpr uint32_t CBS_SORT = 0x0100;
constexpr uint32_t CBS_HASSTRINGS = 0x0200;
constexpr uint32_t CBS_NOINTEGRALHEIGHT = 0x0400;
constexpr uint32_t CBS_DISABLENOSCROLL = 0x0800;
constexpr uint32_t CBS_UPPERCASE = 0x2000;
constexpr uint32_t CBS_LOWERCASE = 0x4000;

constexpr uint32_t CB_GETEDITSEL = 0x0140;
constexpr uint32_t CB_LIMITTEXT = 0x0141;
constexpr uint32_t CB_SETEDITSEL = 0x0142;
constexpr uint32_t CB_ADDSTRING = 0x0143;
constexpr uint32_t CB_DELETESTRING = 0x0144;
constexpr uint32_t CB_DIR = 0x0145;
constexpr uint32_t CB_GETCOUNT = 0x0146;
constexpr uint32_t CB_GETCURSEL = 0x0147;
constexpr uint32_t CB_GETLBTEXT = 0x0148;
constexpr uint32_t CB_GETLBTEXTLEN = 0x0149;
constexpr uint32_t CB_INSERTSTRING = 0x014A;
constexpr uint32_t CB_RESETCONTENT = 0x014B;
constexpr uint32_t CB_FINDSTRING = 0x014C;
constexpr uint32_t CB_SELECTSTRING = 0x014D;
constexpr uint32_t CB_SETCURSEL = 0x014E;
constexpr uint32_t CB_SHOWDROPDOWN = 0x014F;
constexpr uint32_t CB_GETITEMDATA = 0x0150;
constexpr uint32_t CB_SETITEMDATA = 0x0151;
constexpr uint32_t CB_GETDROPPEDCONTROLRECT = 0x0152;
// wParam -1 addresses the selection field rather than a list item, so the closed box can have a
// height of its own.
constexpr uint32_t CB_SETITEMHEIGHT = 0x0153;
constexpr uint32_t CB_GETITEMHEIGHT = 0x0154;
constexpr uint32_t CB_SETEXTENDEDUI = 0x0155;
constexpr uint32_t CB_GETEXTENDEDUI = 0x0156;
constexpr uint32_t CB_GETDROPPEDSTATE = 0x0157;
constexpr uint32_t CB_FINDSTRINGEXACT = 0x0158;
constexpr uint32_t CB_GETTOPINDEX = 0x015B;
constexpr uint32_t CB_SETTOPINDEX = 0x015C;
constexpr uint32_t CB_GETDROPPEDWIDTH = 0x015F;
constexpr uint32_t CB_SETDROPPEDWIDTH = 0x0160;
constexpr uint32_t CB_INITSTORAGE = 0x0161;
constexpr int32_t CB_OKAY = 0;
constexpr int32_t CB_ERR = -1;
constexpr int32_t CB_ERRSPACE = -2;

// -1 here, while the list box's LBN_ERRSPACE is -2, so the two can't share a test.
constexpr int32_t CBN_ERRSPACE = -1;
constexpr uint32_t CBN_SELCHANGE = 1;
constexpr uint32_t CBN_DBLCLK = 2;
constexpr uint32_t CBN_SETFOCUS = 3;
constexpr uint32_t CBN_KILLFOCUS = 4;
constexpr uint32_t CBN_EDITCHANGE = 5;
constexpr uint32_t CBN_EDITUPDATE = 6;
constexpr uint32_t CBN_DROPDOWN = 7;
constexpr uint32_t CBN_CLOSEUP = 8;
// Tells that the choice was accepted, where CBN_SELENDCANCEL tells that it was abandoned.
// CBN_SELCHANGE alone doesn't show which way an open list will end.
constexpr uint32_t CBN_SELENDOK = 9;
constexpr uint32_t CBN_SELENDCANCEL = 10;

// ---- SCROLLBAR
constexpr uint32_t SBS_HORZ = 0x0000;
constexpr uint32_t SBS_VERT = 0x0001;
// Shares its bit with SBS_LEFTALIGN, as the bottom and right forms share theirs; the bar's
// direction, SBS_HORZ or SBS_VERT, settles which is meant.
constexpr uint32_t SBS_TOPALIGN = 0x0002;
constexpr uint32_t SBS_LEFTALIGN = 0x0002;
constexpr uint32_t SBS_BOTTOMALIGN = 0x0004;
constexpr uint32_t SBS_RIGHTALIGN = 0x0004;
constexpr uint32_t SBS_SIZEBOX = 0x0008;
constexpr uint32_t SBS_SIZEGRIP = 0x0010;

// Which bar (WinSetScrollInfo) and the scroll codes of WM_HSCROLL / WM_VSCROLL
constexpr int32_t SB_HORZ = 0;
// SB_HORZ to SB_BOTH name a bar, while the codes from SB_LINEUP on name an action. Both sets start
// at 0, so a mixed-up argument still compiles.
constexpr int32_t SB_VERT = 1;
constexpr int32_t SB_CTL = 2;
constexpr int32_t SB_BOTH = 3;
constexpr uint32_t SB_LINEUP = 0;
constexpr uint32_t SB_LINELEFT = 0;
constexpr uint32_t SB_LINEDOWN = 1;
constexpr uint32_t SB_LINERIGHT = 1;
constexpr uint32_t SB_PAGEUP = 2;
constexpr uint32_t SB_PAGELEFT = 2;
constexpr uint32_t SB_PAGEDOWN = 3;
constexpr uint32_t SB_PAGERIGHT = 3;
// Sent once when the thumb is let go, whereas SB_THUMBTRACK comes repeatedly during the drag.
// Costly views can wait for this one.
constexpr uint32_t SB_THUMBPOSITION = 4;
constexpr uint32_t SB_THUMBTRACK = 5;
constexpr uint32_t SB_TOP = 6;
constexpr uint32_t SB_LEFT = 6;
constexpr uint32_t SB_BOTTOM = 7;
constexpr uint32_t SB_RIGHT = 7;
// Closes a scroll action without asking for movement; a handler that treats unknown codes as a
// move must leave this out.
constexpr uint32_t SB_ENDSCROLL = 8;

constexpr uint32_t SBM_SETPOS = 0x00E0;
constexpr uint32_t SBM_GETPOS = 0x00E1;
constexpr uint32_t SBM_SETRANGE = 0x00E2;
constexpr uint32_t SBM_GETRANGE = 0x00E3;
constexpr uint32_t SBM_ENABLE_ARROWS = 0x00E4;
constexpr uint32_t SBM_SETRANGEREDRAW = 0x00E6;
constexpr uint32_t SBM_SETSCROLLINFO = 0x00E9;
constexpr uint32_t SBM_GETSCROLLINFO = 0x00EA;

constexpr uint32_t SIF_RANGE = 0x0001;
constexpr uint32_t SIF_PAGE = 0x0002;
constexpr uint32_t SIF_POS = 0x0004;
constexpr uint32_t SIF_DISABLENOSCROLL = 0x0008;
constexpr uint32_t SIF_TRACKPOS = 0x0010;
// Comes to 0x0017. SIF_DISABLENOSCROLL stays out because it is an instruction, to grey the bar
// instead of hiding it, and not a member to copy.
constexpr uint32_t SIF_ALL = SIF_RANGE | SIF_PAGE | SIF_POS | SIF_TRACKPOS;
constexpr uint32_t ESB_ENABLE_BOTH = 0x0000;
constexpr uint32_t ESB_DISABLE_BOTH = 0x0003;

// ---- Status bar
constexpr uint32_t SB_SETTEXT = WM_USER + 1;
// Status bar messages share the SB_ prefix with the scroll codes but are full message numbers from
// WM_USER up, to be sent and not compared with a scroll code.
constexpr uint32_t SB_GETTEXT = WM_USER + 2;
constexpr uint32_t SB_GETTEXTLENGTH = WM_USER + 3;
// wParam is the number of parts and lParam points to their right edges, not their widths: parts
// 100 and 50 wide need 100 and 150. An edge of -1 runs to the end of the bar.
constexpr uint32_t SB_SETPARTS = WM_USER + 4;
constexpr uint32_t SB_GETPARTS = WM_USER + 6;
constexpr uint32_t SB_GETBORDERS = WM_USER + 7;
constexpr uint32_t SB_SETMINHEIGHT = WM_USER + 8;
constexpr uint32_t SB_SIMPLE = WM_USER + 9;
constexpr uint32_t SB_GETRECT = WM_USER + 10;
// The SBT_* bits are or-ed with the part number in SB_SETTEXT's wParam: part 2 drawn raised is
// 0x0202. The part number has the low byte.
constexpr uint32_t SBT_NOBORDERS = 0x0100;
constexpr uint32_t SBT_POPOUT = 0x0200;
constexpr uint32_t SBT_OWNERDRAW = 0x1000;
constexpr uint32_t SBARS_SIZEGRIP = 0x0100;

// Common notification codes of WM_NOTIFY
constexpr int32_t NM_FIRST = 0;
// Shared codes count down from 0, which keeps them clear of WM_COMMAND style codes;
// WinNotifyHeader holds code as a signed number so that they compare directly.
constexpr int32_t NM_OUTOFMEMORY = -1;
constexpr int32_t NM_CLICK = -2;
constexpr int32_t NM_DBLCLK = -3;
constexpr int32_t NM_RETURN = -4;
constexpr int32_t NM_RCLICK = -5;
constexpr int32_t NM_RDBLCLK = -6;
constexpr int32_t NM_SETFOCUS = -7;
constexpr int32_t NM_KILLFOCUS = -8;

// ---- Owner drawing
constexpr uint32_t ODT_MENU = 1;
constexpr uint32_t ODT_LISTBOX = 2;
constexpr uint32_t ODT_COMBOBOX = 3;
constexpr uint32_t ODT_BUTTON = 4;
constexpr uint32_t ODT_STATIC = 5;
// The action bits and the ODS_* state bits overlap: 0x0001 is a full redraw in itemAction but a
// selected item in itemState, so test each set against its own member.
constexpr uint32_t ODA_DRAWENTIRE = 0x0001;
constexpr uint32_t ODA_SELECT = 0x0002;
constexpr uint32_t ODA_FOCUS = 0x0004;
constexpr uint32_t ODS_SELECTED = 0x0001;
constexpr uint32_t ODS_GRAYED = 0x0002;
constexpr uint32_t ODS_DISABLED = 0x0004;
constexpr uint32_t ODS_CHECKED = 0x0008;
constexpr uint32_t ODS_FOCUS = 0x0010;
constexpr uint32_t ODS_DEFAULT = 0x0020;
// Marks drawing in the combo box's selection field rather than in its list, where item height and
// indent may differ.
constexpr uint32_t ODS_COMBOBOXEDIT = 0x1000;

// ---- Clipboard formats
constexpr uint32_t CF_TEXT = 1;
constexpr uint32_t CF_BITMAP = 2;
constexpr uint32_t CF_METAFILEPICT = 3;
constexpr uint32_t CF_SYLK = 4;
constexpr uint32_t CF_DIF = 5;
constexpr uint32_t CF_TIFF = 6;
constexpr uint32_t CF_OEMTEXT = 7;
constexpr uint32_t CF_DIB = 8;
constexpr uint32_t CF_PALETTE = 9;
// Two bytes per character and a two-byte terminator, against single bytes in CF_TEXT, so a size
// worked out for one format is wrong for the other.
constexpr uint32_t CF_UNICODETEXT = 13;
constexpr uint32_t CF_ENHMETAFILE = 14;
constexpr uint32_t CF_DSPTEXT = 0x0081;
// Data in the private range is not freed by the system with the clipboard's contents; the owner
// does so on WM_DESTROYCLIPBOARD.
constexpr uint32_t CF_PRIVATEFIRST = 0x0200;

// ---- Standard cursors and icons (WinLoadCursor / WinLoadIcon with no module)
constexpr uint32_t IDC_ARROW = 32512;
constexpr uint32_t IDC_IBEAM = 32513;
constexpr uint32_t IDC_WAIT = 32514;
constexpr uint32_t IDC_CROSS = 32515;
constexpr uint32_t IDC_UPARROW = 32516;
constexpr uint32_t IDC_SIZENWSE = 32642;
constexpr uint32_t IDC_SIZENESW = 32643;
constexpr uint32_t IDC_SIZEWE = 32644;
constexpr uint32_t IDC_SIZENS = 32645;
constexpr uint32_t IDC_SIZEALL = 32646;
constexpr uint32_t IDC_NO = 32648;
constexpr uint32_t IDC_HAND = 32649;
constexpr uint32_t IDC_APPSTARTING = 32650;
// The same number as IDC_ARROW. Cursors and icons are looked up separately, so the loading
// function, not the number, decides what comes back.
constexpr uint32_t IDI_APPLICATION = 32512;
constexpr uint32_t IDI_HAND = 32513;
constexpr uint32_t IDI_QUESTION = 32514;
constexpr uint32_t IDI_EXCLAMATION = 32515;
constexpr uint32_t IDI_ASTERISK = 32516;

// ---- System metrics (WinGetSystemMetrics)
constexpr int32_t SM_CXSCREEN = 0;
constexpr int32_t SM_CYSCREEN = 1;
constexpr int32_t SM_CXVSCROLL = 2;
constexpr int32_t SM_CYHSCROLL = 3;
constexpr int32_t SM_CYCAPTION = 4;
constexpr int32_t SM_CXBORDER = 5;
constexpr int32_t SM_CYBORDER = 6;
constexpr int32_t SM_CXDLGFRAME = 7;
constexpr int32_t SM_CYDLGFRAME = 8;
constexpr int32_t SM_CYVTHUMB = 9;
constexpr int32_t SM_CXHTHUMB = 10;
constexpr int32_t SM_CXICON = 11;
constexpr int32_t SM_CYICON = 12;
constexpr int32_t SM_CXCURSOR = 13;
constexpr int32_t SM_CYCURSOR = 14;
constexpr int32_t SM_CYMENU = 15;
// The size left for a maximised window's client area, under its caption, and so smaller than
// SM_CXSCREEN by SM_CYSCREEN in height.
constexpr int32_t SM_CXFULLSCREEN = 16;
constexpr int32_t SM_CYFULLSCREEN = 17;
constexpr int32_t SM_CYVSCROLL = 20;
constexpr int32_t SM_CXHSCROLL = 21;
constexpr int32_t SM_CXMIN = 28;
constexpr int32_t SM_CYMIN = 29;
constexpr int32_t SM_CXSIZE = 30;
constexpr int32_t SM_CYSIZE = 31;
constexpr int32_t SM_CXFRAME = 32;
constexpr int32_t SM_CYFRAME = 33;
// The box within which a second click must fall to count as a double-click; WinTestClick twice at
// one point stays inside it.
constexpr int32_t SM_CXDOUBLECLK = 36;
constexpr int32_t SM_CYDOUBLECLK = 37;
constexpr int32_t SM_CXEDGE = 45;
constexpr int32_t SM_CYEDGE = 46;
constexpr int32_t SM_CXSMICON = 49;
constexpr int32_t SM_CYSMICON = 50;
constexpr int32_t SM_CXMAXIMIZED = 61;
constexpr int32_t SM_CYMAXIMIZED = 62;
// How far the mouse may wander with the button down before it counts as a drag, so that an
// unsteady click does not start one.
constexpr int32_t SM_CXDRAG = 68;
constexpr int32_t SM_CYDRAG = 69;
constexpr int32_t SM_MOUSEWHEELPRESENT = 75;
