// Shared state of the window system's files (not a public interface): the window and class
// tables, the queue, and the small helpers the files call on each other.
#pragma once

#include <cairo.h>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/win.h"

struct WinClassData {
  std::string name;
  std::string menuName;
  WinClass cls{};
  std::vector<uint8_t> extra; // class extra bytes
};

struct WinData {
  WinHandle handle = 0;
  WinClassData* cls = nullptr;
  WinProc proc = nullptr;
  uint32_t style = 0;
  uint32_t exStyle = 0;
  uint32_t id = 0;
  WinHandle parent = 0;            // children only
  WinHandle owner = 0;             // top-levels only
  std::vector<WinHandle> children; // z-order, topmost first
  WinRect rect{};                  // parent's client coordinates (top-level: screen)
  std::string text;
  intptr_t userData = 0;
  std::vector<uint8_t> extra;
  WinScrollInfo scroll[2]{};
  bool dead = false; // destroyed; kept until no message to it is on the stack
  bool destroying = false;
  bool iconic = false;
  bool zoomed = false;
  WinRect restoreRect{};   // where a maximised window goes back to
  WinPoint minTrack{0, 0}; // sizable top-levels: the smallest size asked at creation
  // Painting: the invalid part of the client area, and whether it still needs erasing.
  std::vector<WinRect> invalid;
  bool needErase = false;
  bool needNcPaint = false;
  // Top-levels: the backing store, the part of it drawn since it was last shown.
  cairo_surface_t* surface = nullptr;
  WinRect dirty{};
  bool hasDirty = false;
  // Windows of a CS_OWNDC class: their one DC, made at the first request and kept, with what
  // is selected into it, until the window is destroyed; while it paints, the update region
  // limits it.
  GdiDC ownDC = 0;
  bool ownDCPainting = false;
  std::vector<WinRect> ownDCLimit; // surface coordinates
};

// Tables
WinClassData* WinFindClass(const char* name);
WinData* WinFind(WinHandle hwnd);       // live windows only
std::vector<WinHandle>& WinTopLevels(); // z-order, topmost first
std::unordered_map<WinHandle, std::unique_ptr<WinData>>& WinTable();
void WinPurgeDead(); // frees destroyed windows once no send is in progress
std::vector<WinHandle>& WinSiblings(WinData* w); // the z-order list holding w
void WinUnlink(WinData* w);                      // takes w out of that list

// Geometry helpers (win_window.cpp)
WinPoint WinClientOrigin(const WinData* w);    // client origin in screen coordinates
WinRect WinClientRectIn(const WinData* w);     // client area in the window's own coordinates
WinPoint WinOriginOnSurface(const WinData* w); // window's top-left on its top-level surface
bool WinReallyVisible(const WinData* w);

// Rectangle lists
bool WinRectEmpty(const WinRect& r);
bool WinRectContains(const WinRect& r, WinPoint p); // right and bottom edges outside
WinRect WinRectIntersect(const WinRect& a, const WinRect& b);
WinRect WinRectUnion(const WinRect& a, const WinRect& b);
WinRect WinRectOffset(const WinRect& r, int32_t dx, int32_t dy);
void WinRectSubtract(std::vector<WinRect>& list, const WinRect& cut);
void WinRectAdd(std::vector<WinRect>& list, const WinRect& r);

// A window's own scroll bar: arrow boxes at both ends, the thumb on the track between.
struct WinScrollGeometry {
  int32_t arrow;   // length of each arrow box
  int32_t track;   // length between the arrows
  int32_t thumbAt; // the thumb's start from the track's start
  int32_t thumbLen;
  int64_t range; // positions the thumb can take, less one (a full 32-bit range needs 33 bits)
};
WinScrollGeometry WinScrollMeasure(const WinScrollInfo& si, int32_t length);

// Size limits of a top-level window that is sizable or overlapped, as its WM_GETMINMAXINFO
// gives them (by default at least SM_CXMIN x SM_CYMIN, at most the screen); false for other
// windows, which have none.
bool WinGetTrackLimits(WinHandle hwnd, WinMinMaxInfo* out);
void WinKeepToTrackLimits(const WinMinMaxInfo& limits, int32_t* cx, int32_t* cy);

// Painting (win_paint.cpp)
// children: the descendants under the rectangle are invalidated too.
void WinInvalidateInternal(WinData* w, const WinRect& clientRect, bool erase, bool children);
void WinInvalidateParentArea(WinData* w); // the area the window covers, in its parent
bool WinFindPaintWindow(WinHandle filter, WinHandle* out);
void WinSurfaceEnsure(WinData* top); // (re)creates the backing surface to the window's size
void WinSurfaceRelease(WinData* top);
void WinMarkDirty(WinData* w, const WinRect& surfaceRect);
void WinPresentDirty(); // shows what was drawn since the last time
bool WinEraseWithClassBrush(WinHandle hwnd, GdiDC dc);
void WinPaintNonClient(WinHandle hwnd);
// Own DCs follow their windows: called after anything that moves, sizes, shows, hides,
// restacks or reparents a window, or replaces a backing surface.
void WinOwnDCsRefit();
void WinOwnDCRelease(WinData* w); // at the window's destruction

// Queue (win_queue.cpp)
void WinQueuePostInput(const WinMsg& msg);
void WinQueueRemoveWindow(WinHandle hwnd);
void WinQueueReset();
int32_t WinSendDepth();

// Timers (win_timer.cpp)
bool WinTimerAny(); // any timer set at all
bool WinTimerDue(WinHandle filter, uint32_t now, WinMsg* out, bool remove);
// The wait until the next timer the filter (a window, -1 the window-less, 0 any) takes; false:
// no such timer.
bool WinTimerNext(WinHandle filter, uint32_t now, uint32_t* waitMs);
void WinTimerRemoveWindow(WinHandle hwnd);
void WinTimerReset();

// Input (win_input.cpp)
enum class WinInputKind { MouseMove, ButtonDown, ButtonUp, Wheel, KeyDown, KeyUp };
// Delivers one user input event: updates the key state and cursor, and queues the messages.
// ch: the character the key types (Windows-1252), 0 to derive it from the key.
void WinInputMouse(WinInputKind kind, int32_t vkButton, WinPoint screenPt, int32_t wheel);
void WinInputKey(WinInputKind kind, int32_t vk, uint8_t ch);
// Focus, capture and activation leave a destroyed window (activation goes to its owner).
void WinInputWindowGone(WinHandle hwnd, WinHandle owner);
bool WinTestDeliverNext(); // false when no test input is queued
void WinInputReset();
void WinInputForgetWindow(WinHandle hwnd); // a destroyed window starts no double click
void WinFocusReset();
void WinTestInputReset();
void WinClockReset();
uint8_t WinKeyToChar(int32_t vk);        // with the keys held now; 0 when it types none
void WinGetCursorPosQuiet(WinPoint* pt); // without delivering test input
uint32_t WinClockNow();
bool WinClockIsManual();
void WinClockAdvanceTo(uint32_t t);
void WinHookReset();

// Another program took the desktop's clipboard: what the program put there is dropped
// (clipboard.cpp).
void ClipDesktopTookOver();

// Back end (backend_*.cpp): the desktop beneath the top-level windows.
class WinBackend {
public:
  virtual ~WinBackend() = default;
  virtual bool IsHeadless() const = 0;
  virtual void TopCreated(WinData* top) = 0;
  virtual void TopDestroyed(WinData* top) = 0;
  virtual void TopShown(WinData* top, bool shown) = 0;
  virtual void TopMoved(WinData* top) = 0;
  virtual void TopTitle(WinData* top) = 0;
  virtual void TopActivate(WinData* top) = 0;
  virtual void Present(WinData* top, const WinRect& surfaceRect) = 0;
  // Reads waiting desktop events into the layer; true when any came.
  virtual bool Poll() = 0;
  // Waits up to timeoutMs (negative: without limit) for a desktop event; false when none can
  // come (headless).
  virtual bool Wait(int32_t timeoutMs) = 0;
  virtual WinRect Screen() = 0;
  virtual WinRect WorkArea() = 0;
  // The screen's colour depth in bits per pixel and its pixels per inch across.
  virtual int32_t ScreenDepth() = 0;
  virtual int32_t ScreenDpi() = 0;
  virtual void SetCursorShape(uint32_t idc) = 0;
  virtual void WarpPointer(WinPoint screenPt) = 0;
  virtual void Beep() = 0;
  // The desktop's clipboard: offer the program's text (UTF-8) and picture (PNG); fetch another
  // program's.
  // The running copy's mark (WinMarkInstance) and the search for another copy's window:
  // 1 found and raised, 0 not found, -1 this back end cannot look beyond its own windows.
  virtual void TopMarkInstance(WinData*, const std::string&) {}
  virtual int RaiseInstance(const std::string&) { return -1; }
  // Text (UTF-8), picture (PNG) and drawing (EMF) for the desktop; any may be empty.
  virtual void ClipShare(std::string, std::vector<uint8_t>, std::vector<uint8_t>) {}
  virtual bool ClipFetch(bool, std::vector<uint8_t>&) { return false; }
};
WinBackend& WinGetBackend();
// The desktop connection is gone: runs the program's handler, then ends the process.
[[noreturn]] void WinOnDisplayLost();
std::unique_ptr<WinBackend> WinMakeHeadlessBackend();
std::unique_ptr<WinBackend> WinMakeX11Backend(); // null when no display opens
