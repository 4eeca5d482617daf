// The window system: classes, windows and their tree, the one message queue, painting,
// timers, focus, capture, activation, keyboard and mouse input, the message filter hook,
// and the test input queue. One thread; every call is made from it. Top-level windows own
// an image surface (platform/gdi_surface.h); the headless back end keeps them in memory, the X11
// back end shows each in an X window. KW_BACKEND=headless (or no DISPLAY) picks headless.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/win_types.h"

// ---- Classes
// Registers a class under its name (case-insensitive); false when the name is taken or the
// description is unusable.
bool WinRegisterClass(const WinClass& cls);
bool WinUnregisterClass(const char* className);
// Fills out with a registered class's data (for superclassing); false when unknown.
bool WinGetClassInfo(const char* className, WinClass* out);
std::string WinGetClassName(WinHandle hwnd);
uintptr_t WinGetClassLong(WinHandle hwnd, int32_t index); // GCL_* or an extra-byte offset
uintptr_t WinSetClassLong(WinHandle hwnd, int32_t index, uintptr_t value);

// ---- Windows
// parent: the parent of a WS_CHILD window, else the owner (0 none). id: a child's control id.
// The creation parameter reaches WM_NCCREATE and WM_CREATE in WinCreateStruct. Returns 0 when
// the class is unknown or the window refused creation.
WinHandle WinCreate(uint32_t exStyle, const char* className, const char* name, uint32_t style,
                    int32_t x, int32_t y, int32_t cx, int32_t cy, WinHandle parent, uint32_t id,
                    LParam createParam);
bool WinDestroy(WinHandle hwnd);
bool WinIsWindow(WinHandle hwnd);

LResult WinDefProc(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam);
LResult WinCallProc(WinProc proc, WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam);
WinProc WinSetProc(WinHandle hwnd, WinProc proc); // subclassing: answers the old procedure

intptr_t WinGetUserData(WinHandle hwnd);
intptr_t WinSetUserData(WinHandle hwnd, intptr_t value); // answers the old value
// GWL_* slots, or a 32-bit value at a byte offset of the window's extra bytes.
int32_t WinGetLong(WinHandle hwnd, int32_t index);
int32_t WinSetLong(WinHandle hwnd, int32_t index, int32_t value);
// A pointer-wide value at a byte offset of the extra bytes (or GWL_USERDATA).
intptr_t WinGetLongPtr(WinHandle hwnd, int32_t index);
intptr_t WinSetLongPtr(WinHandle hwnd, int32_t index, intptr_t value);
uint32_t WinGetStyle(WinHandle hwnd);
uint32_t WinGetExStyle(WinHandle hwnd);
uint32_t WinGetId(WinHandle hwnd);

bool WinSetText(WinHandle hwnd, std::string_view text);         // sends WM_SETTEXT
int32_t WinGetText(WinHandle hwnd, char* buffer, int32_t size); // sends WM_GETTEXT
std::string WinGetTextString(WinHandle hwnd);
// Answers WM_GETTEXT from text: at most wParam - 1 bytes and a NUL into the buffer lParam
// points to; the bytes copied (0 without a buffer or room).
LResult WinAnswerGetText(std::string_view text, WParam wParam, LParam lParam);

// Tree and z-order
WinHandle WinGetParent(WinHandle hwnd); // a child's parent, or a top-level's owner
WinHandle WinGetOwner(WinHandle hwnd);
WinHandle WinGetWindow(WinHandle hwnd, uint32_t rel); // GW_*
WinHandle WinGetTopWindow(WinHandle parent);          // topmost child (0: topmost top-level)
WinHandle WinGetItem(WinHandle parent, uint32_t id);  // the child with that id
bool WinIsChild(WinHandle parent, WinHandle hwnd);    // hwnd is a descendant of parent
WinHandle WinGetAncestorTop(WinHandle hwnd);          // the top-level window holding hwnd
WinHandle WinFindWindow(const char* className, const char* title); // top-levels; null: any
void WinEnumChildren(WinHandle parent, const std::function<bool(WinHandle)>& fn);

// Visibility and state
bool WinShow(WinHandle hwnd, int32_t cmd);   // SW_*; answers whether it was visible
bool WinIsVisible(WinHandle hwnd);           // it and all its ancestors are shown
bool WinEnable(WinHandle hwnd, bool enable); // answers whether it was disabled
bool WinIsEnabled(WinHandle hwnd);
bool WinIsIconic(WinHandle hwnd);
bool WinIsZoomed(WinHandle hwnd);

// Geometry: a child's position is in its parent's client coordinates, a top-level's on the
// screen. Top-level frames belong to the desktop; a child's WS_BORDER takes 1 pixel and
// WS_EX_CLIENTEDGE 2 from its client area. Overlapped and sizable (WS_THICKFRAME) top-levels
// are made and sized within the limits their WM_GETMINMAXINFO gives.
bool WinMove(WinHandle hwnd, int32_t x, int32_t y, int32_t cx, int32_t cy, bool repaint);
bool WinSetPos(WinHandle hwnd, WinHandle insertAfter, int32_t x, int32_t y, int32_t cx, int32_t cy,
               uint32_t flags);
bool WinGetWindowRect(WinHandle hwnd, WinRect* out); // screen coordinates
bool WinGetClientRect(WinHandle hwnd, WinRect* out); // {0, 0, width, height}
bool WinAdjustWindowRect(WinRect* rect, uint32_t style, uint32_t exStyle);
bool WinClientToScreen(WinHandle hwnd, WinPoint* pt);
bool WinScreenToClient(WinHandle hwnd, WinPoint* pt);
void WinMapPoints(WinHandle from, WinHandle to, WinPoint* pts, int32_t count); // 0: screen
WinHandle WinFromPoint(WinPoint screenPt); // the deepest visible, enabled window there

// Scroll bars of a window (SB_HORZ / SB_VERT) keep their SCROLLINFO here; SB_CTL forwards to
// a SCROLLBAR control with SBM_SETSCROLLINFO / SBM_GETSCROLLINFO.
int32_t WinSetScrollInfo(WinHandle hwnd, int32_t bar, const WinScrollInfo* info, bool redraw);
bool WinGetScrollInfo(WinHandle hwnd, int32_t bar, WinScrollInfo* info);

// ---- Messages
LResult WinSendMessage(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam);
bool WinPostMessage(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam); // 0: thread
void WinPostQuit(int32_t exitCode);
// hwnd 0: any window's messages and the thread's; else that window's only. min = max = 0: all
// messages. Order: posted and input messages, then WM_PAINT, then WM_TIMER.
bool WinPeekMessage(WinMsg* msg, WinHandle hwnd, uint32_t min, uint32_t max, uint32_t flags);
// Waits for a message; false on WM_QUIT. Headless: also false when nothing could ever arrive
// (no timer, no test input, nothing to paint), so a forgotten loop ends instead of hanging.
bool WinGetMessage(WinMsg* msg, WinHandle hwnd, uint32_t min, uint32_t max);
bool WinTranslateMessage(const WinMsg* msg); // WM_KEYDOWN -> WM_CHAR
LResult WinDispatchMessage(const WinMsg* msg);
uint32_t WinGetMessageTime(); // time of the message last retrieved

// ---- Painting
bool WinInvalidateRect(WinHandle hwnd, const WinRect* rect, bool erase); // null: whole client
bool WinValidateRect(WinHandle hwnd, const WinRect* rect);
bool WinGetUpdateRect(WinHandle hwnd, WinRect* out, bool erase);
bool WinRedraw(WinHandle hwnd, const WinRect* rect, uint32_t flags); // RDW_*
void WinUpdate(WinHandle hwnd); // paints hwnd and its children now, if invalid
GdiDC WinBeginPaint(WinHandle hwnd, WinPaintStruct* ps);
void WinEndPaint(WinHandle hwnd, const WinPaintStruct* ps);
GdiDC WinGetDC(WinHandle hwnd); // client area; 0: the screen (the active top-level's part)
int32_t WinReleaseDC(WinHandle hwnd, GdiDC dc);
// Saves a window as it is on screen (pending paints are done first) as a PNG file.
bool WinSaveScreenshot(WinHandle hwnd, const std::string& path);

// ---- Timers: WM_TIMER (wParam the id, lParam the callback) when the queue has nothing else.
uint32_t WinSetTimer(WinHandle hwnd, uint32_t id, uint32_t elapseMs, WinProc callback);
bool WinKillTimer(WinHandle hwnd, uint32_t id);

// ---- Focus, capture, activation
WinHandle WinSetFocus(WinHandle hwnd); // answers the window that had the focus
WinHandle WinGetFocus();
WinHandle WinSetCapture(WinHandle hwnd);
bool WinReleaseCapture();
WinHandle WinGetCapture();
WinHandle WinSetActive(WinHandle hwnd);
WinHandle WinGetActive();
bool WinSetForeground(WinHandle hwnd);
WinHandle WinGetForeground();

// ---- Keyboard and mouse state
// High bit (as a negative value) while the key is down; low bit toggles with each press.
int16_t WinGetKeyState(int32_t vk);
// High bit while down; low bit when pressed since the last query. In tests each call first
// delivers the next queued test input event, so polling loops advance.
int16_t WinGetAsyncKeyState(int32_t vk);
bool WinGetCursorPos(WinPoint* pt); // also delivers the next queued test input event
bool WinSetCursorPos(int32_t x, int32_t y);
WinCursor WinLoadCursor(uint32_t id); // IDC_*
WinIcon WinLoadIcon(uint32_t id);     // IDI_*
WinCursor WinSetCursor(WinCursor cursor);
WinCursor WinGetCursor();
uint32_t WinGetDoubleClickTime();
uint32_t WinGetCaretBlinkTime();
uint32_t WinGetTickCount();
void WinMessageBeep(uint32_t type);
int32_t WinGetSystemMetrics(int32_t index);
// The desktop's screen: bits per pixel, and pixels per inch across as the display reports it.
int32_t WinGetScreenDepth();
int32_t WinGetScreenDpi();
WinRect WinGetWorkArea();
bool WinBackendIsHeadless();

// ---- The running copy of the program: a mark on its main window that a second copy finds
// (under X11 a property of the X window, so another process sees it; headless, this process's
// own windows only).
bool WinMarkInstance(WinHandle top, const char* name);
// Finds the window marked name that is not one of this process's (headless: any), restores it
// when minimised, else brings it to the front; true when found.
bool WinRaiseInstance(const char* name);
// Called when the desktop's connection is lost (the X server went away); the program closes
// what it holds and ends, and the layer shows and reads nothing more. Null: end at once.
void WinSetDisplayLostHandler(void (*handler)());

// ---- Message filter hook
WinHook WinSetHook(int32_t kind, WinHookProc proc); // WH_MSGFILTER
bool WinUnhook(WinHook hook);
LResult WinCallNextHook(WinHook hook, int32_t code, WParam wParam, LParam lParam);
// Offers a message of a modal loop (code MSGF_*) to the hooks; true when one consumed it.
bool WinCallMsgFilter(WinMsg* msg, int32_t code);

// ---- Tests: input queued by a test is delivered when the message loop finds nothing else to
// do (and by WinGetAsyncKeyState / WinGetCursorPos), in order, as if the user typed and
// clicked. Client points are turned into screen points when the event is delivered.
void WinTestKey(int32_t vk, bool down);
void WinTestKeyPress(int32_t vk);        // down and up
void WinTestText(std::string_view text); // keys that type the text (Windows-1252)
void WinTestMouseMove(WinHandle hwnd, int32_t x, int32_t y);
void WinTestMouseButton(int32_t vkButton, bool down, WinHandle hwnd, int32_t x, int32_t y);
void WinTestClick(WinHandle hwnd, int32_t x, int32_t y); // left button down and up
void WinTestDrag(WinHandle hwnd, WinPoint from, WinPoint to, int32_t steps);
void WinTestCall(std::function<void()> fn); // runs when delivered (finds windows made later)
size_t WinTestPending();
void WinTestClearInput();
// A test clock: while set, the tick count only moves by WinTestAdvanceClock, and a loop
// waiting for a timer moves it to the timer's time at once.
void WinTestUseManualClock(bool manual);
void WinTestAdvanceClock(uint32_t ms);
// Destroys every window and forgets timers, hooks, queued messages and input, the focus,
// capture and key state; classes stay registered. For test fixtures.
void WinTestReset();
