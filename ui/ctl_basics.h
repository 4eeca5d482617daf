// What every control class of the toolkit shares: the option suffix of control texts, fonts
// by id, dialog-item helpers, the scroll-bar block of the lists, off-screen painting, the
// clipboard text helpers, and the program folder read at start-up.
#pragma once

#include "platform/memory.h"
#include "platform/win_types.h"
#include "ui/text_style.h"

#include <cstdint>
#include <string>

// ---- Option suffix
constexpr unsigned char CTL_MARK_DEGREE = 0xB0;
constexpr unsigned char CTL_MARK_MACRON = 0xAF;

struct CtlOptions {
  uint32_t font;     // B: the bold dialog font
  int16_t numberL;   // L<n>
  int16_t alignment; // 0 left, C 1 centre, R 2 right
  int32_t flagX;     // X: draw '&' literally
  int32_t flagZ;     // Z
  int16_t numberP;   // P<n>
};

// The bold dialog font (font 102), made at start-up; 0 until then, and option B then does
// nothing.
extern uint32_t gDialogBoldFont;

// Cuts the suffix off text in place (at the first macron, else the first degree sign) and
// applies its letters to options, which the caller pre-fills. A null text changes nothing.
int16_t CtlParseOptions(char* text, CtlOptions& options);

// ---- Fonts by id
struct CtlFontSpec {
  std::string face; // empty: the system's default face
  int16_t points = 0;
  int16_t weight = 0; // 0 default, 400 regular, 700 bold
  bool italic = false;
  int32_t height = 0; // the character height: minus points x dpi / 72, rounded
};
// One of the family file's nine font settings as the font table reads it.
struct CtlSettingFont {
  std::string face;
  int16_t points = 0;
  uint8_t style = 0; // bit 1 bold, bit 2 italic
};
// The face, size and weight of font id at dpiY pixels per inch; settings are the nine font
// settings (ids 0 to 8 and, capped, 10 to 12 read them).
CtlFontSpec CtlFontSpecFor(int16_t fontId, int32_t dpiY, const CtlSettingFont (&settings)[9]);

// ---- Dialog items (hDlg a dialog, ctlId a control id)
void CtlSetItemLong(WinHandle hDlg, int16_t ctlId, int32_t value); // "%ld"
bool CtlIsEnabled(WinHandle hDlg, int16_t ctlId);
bool CtlIsVisible(WinHandle hDlg, int16_t ctlId);
// The item's window, given the focus; 0 (and nothing changes) when there is no such item.
WinHandle CtlSetFocus(WinHandle hDlg, int16_t ctlId);
int16_t CtlGetFocusId(); // 0 when no window has the focus
void CtlGetItemClientRect(WinHandle hDlg, int16_t ctlId, GdiRect& out);
void CtlGetScreenRect(WinHandle hDlg, int16_t ctlId, GdiRect& out);
int16_t CtlRectToScreen(WinHandle hwnd, GdiRect& rect);
// Moves the item so its centre is on the horizontal centre of the dialog's client area.
void CtlCentreItem(WinHandle hDlg, int16_t ctlId);
// Moves the window, keeping its size, to the centre of the screen's work area.
void CtlCentreOnScreen(WinHandle hwnd);
uint32_t CtlGetItemFont(WinHandle hDlg, int16_t ctlId);
void CtlSetItemFont(WinHandle hDlg, int16_t ctlId, uint32_t font);
// The state block of a formatted-text field: 1 when the item answers FTM_GETSTATE with a
// block, else 0 with out set to 0.
constexpr uint32_t FTM_GETSTATE = 1025;
int16_t CtlGetDataHandle(WinHandle hDlg, int16_t ctlId, MemHandle& out);
// A positive id replaces the remembered field id, a negative one clears it, 0 reads it.
int16_t CtlCurrentFieldId(int16_t fieldId);
// 1 when a mouse button is down, the item has the focus and the cursor is over it; out is
// then the item's client rectangle on the screen (also filled when the cursor is outside).
int16_t CtlGetPressedRect(WinHandle hDlg, int16_t ctlId, GdiRect& out);

// ---- Drawing and mouse
uint32_t CtlRectRegion(const GdiRect& rect);
// A one-pixel frame of the region on the screen in an inverting mix: twice restores it.
void CtlXorFrameRgn(uint32_t region);
extern GdiDC gDrawDC;           // where the card and the toolkit's own controls draw
extern int16_t gScreenDCActive; // 1 while CtlPushScreenDC has put a screen DC there
void CtlPushScreenDC();
void CtlPopScreenDC();
void CtlMoveToRel(GdiDC dc, int32_t dx, int32_t dy);
void CtlGetCursorPos(WinPoint& out, WinHandle hwnd);
uint32_t CtlDoubleClickTime(); // the system's, at most 200 ms; read once
int16_t CtlWaitDoubleClick();  // 1 when a second left press follows in time
int16_t CtlTextWidth(GdiDC dc, const char* text, int16_t length);

// ---- Clipboard text (the caller opens, empties and closes the clipboard around the puts)
void ClipOpen();
void ClipClose();
void ClipEmpty();
// Puts length bytes of text and a terminating zero in the format; CF_OEMTEXT also gets a
// line feed after each carriage return not followed by one. Length 0 puts nothing.
int16_t ClipPutText(uint32_t format, const char* text, int32_t length);

// ---- Scroll bar of the lists: a block with the bar's window and its SCROLLINFO
struct ScrollBarBlock {
  WinHandle window;
  WinScrollInfo info;
};
MemHandle ScrollBarCreate(WinHandle parent, const GdiRect* rect);
void ScrollBarDestroy(MemHandle block);
void ScrollBarSetMax(MemHandle block, int32_t max);
int32_t ScrollBarGetMax(MemHandle block);
void ScrollBarSetPos(MemHandle block, int32_t pos);
void ScrollBarClearPage(MemHandle block);
int32_t ScrollBarMoveTo(MemHandle block, int32_t pos);
int32_t ScrollBarGetPos(MemHandle block);

// ---- Off-screen painting: one paint composed in a memory bitmap, copied back at the end
struct OffscreenDC {
  GdiDC memoryDC, targetDC;
  uint32_t bitmap, previousBitmap;
  GdiRect rect;
};
void OffscreenInit(OffscreenDC& o);
void OffscreenClear(OffscreenDC& o);
GdiDC OffscreenBegin(OffscreenDC& o, GdiDC target, const GdiRect& rect);
GdiDC OffscreenEnd(OffscreenDC& o);

// ---- Classes
// Registers the system controls, the toolkit's classes and the progress classes once.
void CtlRegisterClasses();
void CtlFreeClasses();
LResult RDlgWndProc(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam);
LResult MenuWndProc(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam);

// A font of the id table, owned by the caller (0 when it cannot be made).
uint32_t CtlCreateFont(int16_t fontId);

// Font setting styleNo (0 to 8) as a text style in black with the file's citation colour;
// words 4 to 6 stay as they were. Answers 1.
int16_t CtlGetTextStyle(int16_t styleNo, TextStyle& out);
// Fills the style's ascent and descent words from its font.
void FtextMeasureStyle(TextStyle& style);

// ---- Program folder and version
// The program folder from velmor.ini in the Windows folder ([Kth7m] kthdir), without a
// trailing separator; the default program folder when there is no entry.
void SysReadProgramFolder(std::string& out);
// The value of key in [section] of a settings file in the Windows form (names without regard
// to case, blanks around them ignored), or def when the file, section or key is missing.
std::string SysReadProfileString(const std::string& path, const char* section, const char* key,
                                 const std::string& def);
