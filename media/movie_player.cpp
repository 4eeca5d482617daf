// The movie player ("aviplay", and "movplay" for movies of other kinds): the movie's frames
// above the control bar, positions in frames. Frames are painted from the stream's bitmap as
// they arrive; the bar follows the position every quarter second. Ctrl+C, a right click's
// "Copy Picture" or system command 15 copy the frame shown to the clipboard.
#include "core/item_block.h"
#include "media/dib_helpers.h"
#include "media/image_items.h"
#include "media/movie_bar.h"
#include "media/players.h"
#include "media/players_internal.h"
#include "media/window_state.h"
#include "platform/clipboard.h"
#include "platform/gdi.h"
#include "platform/os_file.h"
#include "platform/resource.h"
#include "platform/win.h"
#include "ui/dialog_shell.h"
#include "ui/item_list.h"
#include "ui/popup_menu.h"

#include <algorithm>
#include <memory>
#include <string>

namespace {

constexpr uint32_t kTimer = 1, kTick = 250;
constexpr uint32_t kFrameTimer = 2, kFrameTick = 30; // new frames while playing
constexpr uint32_t kStyle = WS_POPUP | WS_CAPTION | WS_SYSMENU;
constexpr int32_t kStartSpeed = 750;
constexpr int32_t kMinWidth = 200; // room for the bar's buttons and some track
constexpr uint16_t STR_MENU = 3869;

// State of an "aviplay" or "movplay" window. Invariants once created: stream and bar exist;
// wasPlaying is only set between a press on the bar and its release.
struct AviPlayer {
  WinHandle window = 0, bar = 0;
  MmStreamPtr stream;
  bool playing = false;
  uint32_t timer = 0;
  int64_t length = 0, lastPosition = 0;
  bool wasPlaying = false;
  MemOwned item;
  std::string path;
  uint64_t frameSerial = 0;
};

AviPlayer* StateOf(WinHandle w) {
  return MediaStateOf<AviPlayer>(w);
}

bool IsPlayer(WinHandle w) {
  std::string cls = WinGetClassName(w);
  return cls == AVI_CLASS || cls == MOVIE_CLASS;
}

// The picture's place: the client area above the bar.
WinRect Destination(WinHandle w) {
  WinRect c{};
  WinGetClientRect(w, &c);
  c.bottom = std::max(c.top, c.bottom - MOVIE_BAR_HEIGHT);
  return c;
}

void ToBar(AviPlayer& s, uint32_t msg, int64_t value) {
  WinSendMessage(s.bar, msg, 0, static_cast<LParam>(std::clamp<int64_t>(value, 0, INT32_MAX)));
}

void Play(AviPlayer& s, bool play) {
  if (play)
    s.playing = MmPlay(s.stream.get());
  else {
    MmPause(s.stream.get());
    s.playing = false;
  }
  if (s.playing)
    WinSetTimer(s.window, kFrameTimer, kFrameTick, nullptr);
  else
    WinKillTimer(s.window, kFrameTimer);
}

void ShowNewFrame(AviPlayer& s) {
  uint64_t serial = 0;
  MmGetFrame(s.stream.get(), &serial);
  if (serial != s.frameSerial) {
    WinRect d = Destination(s.window);
    WinInvalidateRect(s.window, &d, false);
  }
}

void Layout(AviPlayer& s) {
  WinRect c{};
  WinGetClientRect(s.window, &c);
  if (s.bar)
    WinMove(s.bar, 0, std::max(0, c.bottom - MOVIE_BAR_HEIGHT), c.right, MOVIE_BAR_HEIGHT, true);
  WinInvalidateRect(s.window, nullptr, false);
}

bool OnCreate(AviPlayer& s, WinHandle w, MemHandle item) {
  s.window = w;
  s.item = MemOwned(PlayerCopyItem(item));
  if (!s.item.get()) return false;
  s.bar =
      WinCreate(0, MOVIE_BAR_CLASS, "", WS_CHILD | WS_VISIBLE, 0, 0, 10, 10, w, MOVIE_ID_BAR, 0);
  if (!s.bar) return false;
  WinSendMessage(s.bar, BAR_SETPOS, 0, 0);
  s.path = PlayerItemPath(s.item.get());
  s.stream = PlayerOpenStream(s.path, MM_OPEN_MOVIE);
  if (!s.stream) return false;
  s.timer = WinSetTimer(w, kTimer, kTick, nullptr);
  // Positions are frames; a movie file with only a sound in it has none, and keeps
  // milliseconds so that its bar still seeks.
  WinSize video = MmGetVideoSize(s.stream.get());
  if (video.cx > 0 && video.cy > 0) MmSetTimeFormat(s.stream.get(), MM_FORMAT_FRAMES);
  WinSetText(w, OsNameForDisplay(s.path));
  s.length = MmGetLength(s.stream.get());
  s.lastPosition = MmGetPosition(s.stream.get());
  ToBar(s, BAR_SETMAX, s.length);
  ToBar(s, BAR_SETPOS, s.lastPosition);
  // The window takes the movie's size and the bar's height; a movie without pictures keeps
  // room for the bar.
  WinRect r{0, 0, std::max(video.cx, kMinWidth), video.cy + MOVIE_BAR_HEIGHT};
  WinAdjustWindowRect(&r, kStyle, 0);
  WinSetPos(w, 0, 0, 0, r.right - r.left, r.bottom - r.top,
            SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  Layout(s);
  MmSetSpeed(s.stream.get(), kStartSpeed);
  return true;
}

// The frame keeps its proportions, centred, with black beside or above and below it.
WinRect Fitted(const WinRect& d, WinSize frame) {
  int64_t dw = d.right - d.left, dh = d.bottom - d.top;
  if (frame.cx <= 0 || frame.cy <= 0 || dw <= 0 || dh <= 0) return d;
  int64_t w = dw, h = dw * frame.cy / frame.cx;
  if (h > dh) h = dh, w = dh * frame.cx / frame.cy;
  int32_t left = d.left + static_cast<int32_t>((dw - w) / 2);
  int32_t top = d.top + static_cast<int32_t>((dh - h) / 2);
  return WinRect{left, top, left + static_cast<int32_t>(w), top + static_cast<int32_t>(h)};
}

void Paint(AviPlayer& s) {
  WinPaintStruct ps{};
  GdiDC dc = WinBeginPaint(s.window, &ps);
  WinRect d = Destination(s.window);
  GdiBrush black = static_cast<GdiBrush>(GdiGetStockObject(BLACK_BRUSH));
  GdiBitmap frame = MmGetFrame(s.stream.get(), &s.frameSerial);
  WinSize size = frame ? GdiGetBitmapSize(frame) : WinSize{0, 0};
  WinRect f = Fitted(d, size);
  if (frame && f.right > f.left && f.bottom > f.top) {
    GdiFillRect(dc, WinRect{d.left, d.top, f.left, d.bottom}, black);
    GdiFillRect(dc, WinRect{f.right, d.top, d.right, d.bottom}, black);
    GdiFillRect(dc, WinRect{f.left, d.top, f.right, f.top}, black);
    GdiFillRect(dc, WinRect{f.left, f.bottom, f.right, d.bottom}, black);
    GdiDC mem = GdiCreateCompatibleDC(dc);
    GdiObject old = GdiSelectObject(mem, frame);
    GdiStretchBlt(dc, f.left, f.top, f.right - f.left, f.bottom - f.top, mem, 0, 0, size.cx,
                  size.cy, SRCCOPY);
    GdiSelectObject(mem, old);
    GdiDeleteDC(mem);
  } else {
    GdiFillRect(dc, d, black);
  }
  WinEndPaint(s.window, &ps);
}

void Seek(AviPlayer& s, int64_t frame) {
  MmSeek(s.stream.get(), frame);
  s.lastPosition = MmGetPosition(s.stream.get());
  ShowNewFrame(s);
}

// The frame as the screen shows it, as a DIB (with its palette, when the screen has one).
void CopyPicture(AviPlayer& s) {
  WinUpdate(s.window);
  WinMsg m{};
  while (WinPeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
    WinTranslateMessage(&m);
    WinDispatchMessage(&m);
  }
  WinRect d = Destination(s.window);
  WinPoint a{d.left, d.top}, b{d.right, d.bottom};
  WinClientToScreen(s.window, &a);
  WinClientToScreen(s.window, &b);
  MemHandle dib = DibFromScreenRect(WinRect{a.x, a.y, b.x, b.y});
  if (!dib) return;
  // A screen with a palette would give the DIB a colour table; this true-colour screen gives
  // none, so no palette goes with it.
  if (GdiPalette palette = DibCreatePalette(dib)) GdiDeleteObject(palette);
  if (!ClipOpenClipboard(s.window)) {
    MemFree(dib);
    return;
  }
  ClipEmptyClipboard();
  if (!ClipSetData(CF_DIB, dib)) MemFree(dib);
  ClipCloseClipboard();
}

// A right click: the window's menu (the desktop's window frame has no menu of ours).
void ContextMenu(AviPlayer& s) {
  std::string texts;
  ResGetString(STR_MENU, texts);
  size_t bar = texts.find('|');
  ItemList list = ItemListCreate();
  if (!list) return;
  ItemListAddText(list, texts.substr(0, bar).c_str());
  ItemListAddText(list, bar == std::string::npos ? "" : texts.substr(bar + 1).c_str());
  WinPoint at{};
  WinGetCursorPos(&at);
  WinRect r{at.x, at.y, at.x, at.y};
  int16_t chosen = PopupChoose(list, &r, 0);
  ItemListFree(list);
  if (chosen == 1) WinPostMessage(s.window, WM_CLOSE, 0, 0);
  if (chosen == 2) WinPostMessage(s.window, WM_SYSCOMMAND, MOVIE_CMD_COPY, 0);
}

void OnBar(AviPlayer& s, int32_t code) {
  switch (code) {
  case MOVIE_BAR_PRESS:
    s.wasPlaying = s.playing;
    if (s.playing) Play(s, false);
    Seek(s, WinSendMessage(s.bar, BAR_GETPOS, 0, 0));
    return;
  case MOVIE_BAR_DRAG: Seek(s, WinSendMessage(s.bar, BAR_GETPOS, 0, 0)); return;
  case MOVIE_BAR_RELEASE:
    if (s.wasPlaying) Play(s, true);
    s.wasPlaying = false;
    return;
  default: return;
  }
}

void OnCommand(AviPlayer& s, WParam wp) {
  switch (WinLoWord(wp)) {
  case MOVIE_CMD_PLAY: Play(s, !s.playing); return;
  case MOVIE_CMD_STEP_FORWARD:
  case MOVIE_CMD_STEP_BACK: {
    if (s.playing) Play(s, false);
    int64_t at = MmGetPosition(s.stream.get());
    Seek(s, std::max<int64_t>(0, at + (WinLoWord(wp) == MOVIE_CMD_STEP_FORWARD ? 1 : -1)));
    ToBar(s, BAR_SETPOS, s.lastPosition);
    return;
  }
  case MOVIE_CMD_COPY: CopyPicture(s); return;
  case MOVIE_ID_BAR: OnBar(s, WinHiWord(wp)); return;
  default: return;
  }
}

void OnTimer(AviPlayer& s) {
  switch (MmPoll(s.stream.get())) {
  case MM_EVENT_END: WinSendMessage(s.window, MM_MCINOTIFY, MM_NOTIFY_SUCCESSFUL, 0); return;
  case MM_EVENT_ERROR:
    Play(s, false);
    WinSendMessage(s.bar, WM_COMMAND, IDCANCEL, 0);
    PlayerShowPlayError(s.path);
    return;
  default: break;
  }
  if (s.playing) {
    s.lastPosition = MmGetPosition(s.stream.get());
    ToBar(s, BAR_SETPOS, s.lastPosition);
  }
}

LResult Dispatch(AviPlayer& s, WinHandle w, uint32_t msg, WParam wp, LParam lp) {
  switch (msg) {
  case WM_CREATE:
    return OnCreate(
               s, w,
               static_cast<MemHandle>(reinterpret_cast<const WinCreateStruct*>(lp)->createParam))
               ? 0
               : -1;
  case WM_SIZE:
  case WM_MOVE: Layout(s); return 0;
  case WM_PAINT:
    if (!s.stream) return WinDefProc(w, msg, wp, lp);
    Paint(s);
    return 0;
  case WM_ERASEBKGND: return 1; // the frame and the bar cover the client area
  case WM_COMMAND: OnCommand(s, wp); return 0;
  case WM_TIMER:
    if (wp == kTimer) OnTimer(s);
    if (wp == kFrameTimer) ShowNewFrame(s);
    return 0;
  case MM_MCINOTIFY:
    if (wp == MM_NOTIFY_SUCCESSFUL) {
      Play(s, false);
      Seek(s, 0);
      ToBar(s, BAR_SETPOS, 0);
      WinSendMessage(s.bar, WM_COMMAND, IDCANCEL, 0);
    }
    return 0;
  case WM_SYSCOMMAND:
    if (wp == MOVIE_CMD_COPY) {
      CopyPicture(s);
      return 0;
    }
    return WinDefProc(w, msg, wp, lp);
  case WM_KEYDOWN:
    if (wp == 'C' && WinGetKeyState(VK_CONTROL) < 0) CopyPicture(s);
    if (wp == VK_SPACE) Play(s, !s.playing), WinSendMessage(s.bar, WM_COMMAND, IDCANCEL, 0);
    return 0;
  case WM_SYSKEYDOWN:
    if (wp == VK_F4) { // the menu's "Close  Alt+F4", whatever the desktop does with it
      WinPostMessage(w, WM_CLOSE, 0, 0);
      return 0;
    }
    return WinDefProc(w, msg, wp, lp);
  case WM_RBUTTONUP: ContextMenu(s); return 0;
  case BAR_SPEEDCHANGED:
    if (const auto* range = reinterpret_cast<const SpeedSliderRange*>(lp))
      MmSetSpeed(s.stream.get(), SLIDER_MAX - range->value);
    return 0;
  case WM_DESTROY:
    if (s.timer) WinKillTimer(w, kTimer);
    WinKillTimer(w, kFrameTimer);
    s.timer = 0;
    s.stream.reset();
    return 0;
  default: return WinDefProc(w, msg, wp, lp);
  }
}

bool EndsWithAvi(const std::string& path) {
  if (path.size() < 4) return false;
  std::string end = path.substr(path.size() - 4);
  for (char& c : end)
    c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
  return end == ".avi";
}

} // namespace

LResult MoviePlayerProc(WinHandle w, uint32_t msg, WParam wp, LParam lp) {
  return MediaStateProc<AviPlayer, Dispatch>(w, msg, wp, lp);
}

WinHandle MovieOpenPlayer(MemHandle item) {
  if (!item) return 0;
  MediaRegisterClasses();
  char stored[PATH_FULL_MAX + 1] = {};
  ItemGetPart(item, IMAGE_PART_PATH, PATH_FULL_MAX, stored);
  const char* cls = EndsWithAvi(stored) ? AVI_CLASS : MOVIE_CLASS;
  WinHandle w =
      WinCreate(0, cls, "", kStyle, 100, 50, 400, 300, gFrameWnd, 0, static_cast<LParam>(item));
  if (w) WinShow(w, SW_SHOW);
  return w;
}

bool MoviePlayerGetShown(WinHandle w, PlayerShown& out) {
  if (!IsPlayer(w)) return false;
  AviPlayer* s = StateOf(w);
  if (!s || !s->stream) return false;
  out = PlayerShown{};
  out.length = MmGetLength(s->stream.get());
  out.position = MmGetPosition(s->stream.get());
  out.playing = s->playing;
  out.speed = MmGetSpeed(s->stream.get());
  out.barValue = static_cast<int32_t>(WinSendMessage(s->bar, BAR_GETPOS, 0, 0));
  MovieBarShown bar;
  if (MovieBarGetShown(s->bar, bar)) out.barMax = bar.maximum;
  return true;
}
