// The movie player's control bar: four owner-drawn buttons (speed, play/pause, step back, step
// forward), a seek track with a thumb dragged by the mouse, and the speed slider that pops up
// from the speed button. Every change is told to the player, the bar's parent.
#include "media/movie_bar.h"

#include "media/players.h"
#include "media/window_state.h"
#include "platform/gdi.h"
#include "platform/win.h"

#include <algorithm>
#include <array>
#include <memory>

namespace {

constexpr int32_t kButton = 18;
// The order matters: s.buttons is filled in this order and then used by number, 0 for play, 1 for
// forward, 2 for back and 3 for speed. Changing it means changing Layout, SetPlaying,
// OnSpeedChanged and the WM_CREATE code too.
constexpr std::array<int32_t, 4> kButtons = {BAR_ID_PLAY, BAR_ID_FORWARD, BAR_ID_BACK,
                                             BAR_ID_SPEED};

// State of a "movcntrl" window. Invariants: minimum <= value <= maximum once set; thumb is
// BAR_THUMB_W x BAR_THUMB_H inside the track's height.
struct MovieBar {
  WinHandle window = 0, slider = 0;
  std::array<WinHandle, 4> buttons{};
  bool playing = false;
  WinRect track{}, thumb{};
  // False until the first Layout, which gives the thumb its first rectangle.
  bool laidOut = false;
  int32_t maximum = 1000, minimum = 0, value = 0;
  bool dragging = false;
  // 0 to 3, from MovieBarSpeedIcon; ButtonBitmap adds it to BAR_ID_SPEED to choose the picture.
  int16_t speedIcon = 0;
};

// State of a "volpop" window.
struct SpeedSlider {
  // The speed button is kept because the slider is placed beside it, and because its parent is the
  // bar that must hear of changes.
  WinHandle window = 0, button = 0;
  WinRect thumb{2, 6, 17, 15}, track{2, 6, 17, 83};
  // The value counts downwards from the top of the track, opposite to speed: speed is SLIDER_MAX -
  // value, so 0 at the top is the fastest.
  int32_t maximum = SLIDER_MAX, minimum = 0, value = SLIDER_START;
};

// The procedure the speed button had before WM_CREATE replaced it; SpeedButtonProc passes on to it
// whatever it does not handle.
WinProc gSpeedButtonProc = nullptr;

int32_t Width(const WinRect& r) {
  return r.right - r.left;
}
int32_t Height(const WinRect& r) {
  return r.bottom - r.top;
}

void Fill(GdiDC dc, const WinRect& r, GdiColor color) {
  GdiBrush b = GdiCreateSolidBrush(color);
  GdiFillRect(dc, r, b);
  GdiDeleteObject(b);
}

void Frame(GdiDC dc, const WinRect& r, GdiColor color) {
  GdiBrush b = GdiCreateSolidBrush(color);
  GdiFrameRect(dc, r, b);
  GdiDeleteObject(b);
}

// Raised or sunken one-pixel edges just inside r.
void Edges(GdiDC dc, const WinRect& r, GdiColor topLeft, GdiColor bottomRight) {
  Fill(dc, WinRect{r.left, r.top, r.right, r.top + 1}, topLeft);
  Fill(dc, WinRect{r.left, r.top, r.left + 1, r.bottom}, topLeft);
  // Drawn after the top and left edges, so the top-right and bottom-left corner pixels take the
  // bottomRight colour.
  Fill(dc, WinRect{r.left, r.bottom - 1, r.right, r.bottom}, bottomRight);
  Fill(dc, WinRect{r.right - 1, r.top, r.right, r.bottom}, bottomRight);
}

WinRect Inset(const WinRect& r, int32_t dx, int32_t dy) {
  return WinRect{r.left + dx, r.top + dy, r.right - dx, r.bottom - dy};
}

constexpr GdiColor kBlack = GdiRgb(0, 0, 0), kWhite = GdiRgb(255, 255, 255),
                   kLight = GdiRgb(192, 192, 192), kDark = GdiRgb(128, 128, 128);

// The message is sent, not posted: the player has handled it before this returns and may ask for
// BAR_GETPOS meanwhile. Callers therefore set the value first.
void NotifyPlayer(MovieBar& s, int32_t code) {
  WinSendMessage(WinGetParent(s.window), WM_COMMAND, WinMakeWParam(MOVIE_ID_BAR, code), 0);
}

// Recomputes the thumb from the value and marks both its old and new places for painting. It tells
// the player nothing, so the player can move the thumb with BAR_SETPOS without getting its own
// change back.
void PlaceThumb(MovieBar& s) {
  WinRect old = s.thumb;
  int32_t left = MovieBarThumbLeft(s.track.left, Width(s.track), s.value, s.minimum, s.maximum);
  s.thumb = WinRect{left, s.track.top, left + BAR_THUMB_W, s.track.top + BAR_THUMB_H};
  WinInvalidateRect(s.window, &old, false);
  WinInvalidateRect(s.window, &s.thumb, false);
  WinInvalidateRect(s.window, &s.track, false);
}

void SetValue(MovieBar& s, int32_t v) {
  // std::clamp requires that the lower bound is not above the upper one; the inner max guarantees
  // it.
  s.value = std::clamp(v, s.minimum, std::max(s.minimum, s.maximum));
  PlaceThumb(s);
}

void Layout(MovieBar& s) {
  WinRect c{};
  WinGetClientRect(s.window, &c);
  // Neighbouring buttons overlap by one pixel: speed covers 0 to 18 and play starts at 17. In a
  // bar 300 wide, step back starts at 265 and step forward at 282, which leaves the track 35 to
  // 265.
  WinMove(s.buttons[3], 0, 0, kButton, kButton, true);
  WinMove(s.buttons[0], 17, 0, kButton, kButton, true);
  WinMove(s.buttons[2], c.right - 35, 0, kButton, kButton, true);
  WinMove(s.buttons[1], c.right - 18, 0, kButton, kButton, true);
  // The track lies between the play button and the step-back button; a bar too narrow for it
  // leaves it empty.
  s.track = WinRect{17 + kButton, 0, std::max(17 + kButton, c.right - 35), kButton};
  if (!s.laidOut) {
    s.laidOut = true;
    s.thumb = WinRect{s.track.left, 0, s.track.left + BAR_THUMB_W, BAR_THUMB_H};
  }
  PlaceThumb(s);
  WinInvalidateRect(s.window, nullptr, false);
}

void PaintBar(MovieBar& s) {
  WinPaintStruct ps{};
  GdiDC dc = WinBeginPaint(s.window, &ps);
  const WinRect& t = s.track;
  // An empty track draws nothing, but the begin and end calls still run, since they are what marks
  // the window as painted.
  if (Width(t) > 0) {
    Fill(dc, t, kLight);
    Fill(dc, WinRect{t.left, t.top, t.right, t.top + 1}, kBlack);
    Fill(dc, WinRect{t.left, t.bottom - 1, t.right, t.bottom}, kBlack);
    Edges(dc, Inset(t, 0, 1), kWhite, kDark);
    WinRect slot = WinRect{t.left + 5, t.top + 4, t.right - 5, t.bottom - 4};
    if (Width(slot) > 0) {
      Fill(dc, slot, kDark);
      Frame(dc, slot, kBlack);
    }
    Frame(dc, s.thumb, kBlack);
    // The middle ring turns black while the thumb is held, which is why OnPress invalidates the
    // thumb when dragging starts and ends.
    Frame(dc, Inset(s.thumb, 1, 1), s.dragging ? kBlack : kWhite);
    Frame(dc, Inset(s.thumb, 2, 2), kBlack);
    Fill(dc, Inset(s.thumb, 3, 3), kLight);
  }
  WinEndPaint(s.window, &ps);
}

uint16_t ButtonBitmap(const MovieBar& s, int32_t id) {
  switch (id) {
  case BAR_ID_PLAY: return s.playing ? BAR_BITMAP_PAUSE : BAR_ID_PLAY;
  case BAR_ID_SPEED: return static_cast<uint16_t>(BAR_ID_SPEED + s.speedIcon);
  default: return static_cast<uint16_t>(id);
  }
}

// Each button's bitmap is a strip of four frames: frame 1 while pressed, else frame 0.
void DrawButton(MovieBar& s, const WinDrawItemStruct& di) {
  GdiBitmap bmp = GdiLoadBitmap(ButtonBitmap(s, static_cast<int32_t>(di.ctlId)));
  if (!bmp) return;
  WinSize size = GdiGetBitmapSize(bmp);
  // A strip 72 pixels wide has frames of 18, so a pressed button is copied from x = 18 and a
  // released one from x = 0.
  int32_t frame = size.cx / 4;
  GdiDC mem = GdiCreateCompatibleDC(di.hdc);
  GdiObject old = GdiSelectObject(mem, bmp);
  GdiBitBlt(di.hdc, di.rcItem.left, di.rcItem.top, frame, size.cy, mem,
            (di.itemState & ODS_SELECTED) ? frame : 0, 0, SRCCOPY);
  // A bitmap cannot be deleted while it is selected into a device context, so the old object goes
  // back first.
  GdiSelectObject(mem, old);
  GdiDeleteDC(mem);
  GdiDeleteObject(bmp);
}

// The drag loops hold the thread until the mouse button is released. Handling one waiting message
// per turn keeps windows painting and the movie's messages moving, while the cursor is still read
// between messages.
void PumpOne() {
  WinMsg m{};
  if (WinPeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
    WinTranslateMessage(&m);
    WinDispatchMessage(&m);
  }
}

// Where the cursor is in w's client area; false once the left button is up.
bool ButtonHeldAt(WinHandle w, WinPoint& at) {
  // The position is filled in even when the result is false; SliderTrack uses that last position
  // after its loop.
  WinGetCursorPos(&at); // also delivers the next queued test event
  WinScreenToClient(w, &at);
  return WinGetAsyncKeyState(VK_LBUTTON) < 0;
}

// A press on the thumb sends MOVIE_BAR_PRESS, a MOVIE_BAR_DRAG for each changed value, and
// MOVIE_BAR_RELEASE. A press elsewhere on the bar jumps there and sends MOVIE_BAR_PRESS only if
// the value changed. The call returns only after the button is released when the thumb was
// grabbed.
void OnPress(MovieBar& s, int32_t x, int32_t y) {
  if (Width(s.track) <= 0) return;
  WinSetCapture(s.window);
  if (x >= s.thumb.left && x < s.thumb.right && y >= s.thumb.top && y < s.thumb.bottom) {
    // Keeps the grabbed point under the cursor. With the thumb's left edge at 100 and a press at
    // 104 the offset is 4, so a cursor at 150 puts the left edge near 146 instead of making the
    // thumb jump.
    int32_t offset = x - s.thumb.left;
    s.dragging = true;
    WinInvalidateRect(s.window, &s.thumb, false);
    NotifyPlayer(s, MOVIE_BAR_PRESS);
    WinPoint at{};
    while (ButtonHeldAt(s.window, at) && WinIsWindow(s.window)) {
      int32_t v =
          MovieBarValueAt(at.x - offset, s.track.left, Width(s.track), s.minimum, s.maximum);
      if (v != s.value) {
        SetValue(s, v);
        NotifyPlayer(s, MOVIE_BAR_DRAG);
      }
      PumpOne();
    }
    s.dragging = false;
    WinInvalidateRect(s.window, &s.thumb, false);
  } else {
    // Half the thumb's width is taken off so that the thumb lands centred under the cursor.
    int32_t v =
        MovieBarValueAt(x - BAR_THUMB_W / 2, s.track.left, Width(s.track), s.minimum, s.maximum);
    if (v != s.value) {
      SetValue(s, v);
      NotifyPlayer(s, MOVIE_BAR_PRESS);
    }
  }
  // Messages handled during the drag may have given the capture to another window, which must keep
  // it.
  if (WinGetCapture() == s.window) WinReleaseCapture();
  // Sent even when the click changed nothing, so the player can receive a release with no press
  // before it.
  NotifyPlayer(s, MOVIE_BAR_RELEASE);
}

// Changes only the bar's flag and its button; the player is not told.
void SetPlaying(MovieBar& s, bool playing) {
  s.playing = playing;
  WinInvalidateRect(s.buttons[0], nullptr, false);
}

void OnCommand(MovieBar& s, WParam wp) {
  WinHandle player = WinGetParent(s.window);
  switch (WinLoWord(wp)) {
  case BAR_ID_PLAY:
    WinSendMessage(player, WM_COMMAND, MOVIE_CMD_PLAY, 0);
    // The bar flips its own flag and does not ask the player for its state. Stepping and IDCANCEL
    // set the flag to false directly.
    SetPlaying(s, !s.playing);
    return;
  case BAR_ID_FORWARD:
  case BAR_ID_BACK:
    WinSendMessage(player, WM_COMMAND,
                   WinLoWord(wp) == BAR_ID_FORWARD ? MOVIE_CMD_STEP_FORWARD : MOVIE_CMD_STEP_BACK,
                   0);
    SetPlaying(s, false);
    return;
  case IDCANCEL: SetPlaying(s, false); return;
  case BAR_ID_SPEED:
    if (WinHiWord(wp) == BAR_SPEED_PRESS && s.slider) {
      // Showing the slider also moves it, through WM_SHOWWINDOW and PlaceSlider, so the cursor can
      // be converted to its client area only afterwards.
      WinShow(s.slider, SW_SHOW);
      WinPoint at{};
      WinGetCursorPos(&at);
      WinScreenToClient(s.slider, &at);
      // This made-up press starts SliderTrack, so one press on the button already drags the
      // slider; the call returns when the mouse button is up. The coordinates may be negative:
      // each is packed into 16 bits, and the slider widens its y with the sign.
      WinSendMessage(s.slider, WM_LBUTTONDOWN, MK_LBUTTON,
                     static_cast<LParam>(WinMakeWParam(at.x & 0xFFFF, at.y & 0xFFFF)));
    }
    return;
  default: return;
  }
}

void OnSpeedChanged(MovieBar& s, LParam lp) {
  // Forwarded to the player with the same pointer. It refers to a local of SliderSet, so the
  // player must copy what it wants to keep.
  WinSendMessage(WinGetParent(s.window), BAR_SPEEDCHANGED, 0, lp);
  const auto* range = reinterpret_cast<const SpeedSliderRange*>(lp);
  if (!range) return;
  int16_t icon = MovieBarSpeedIcon(SLIDER_MAX - range->value);
  if (icon != s.speedIcon) {
    s.speedIcon = icon;
    WinInvalidateRect(s.buttons[3], nullptr, false);
  }
}

// The speed button: it never erases its background, and a press hands the mouse to the
// slider at once.
LResult SpeedButtonProc(WinHandle w, uint32_t msg, WParam wp, LParam lp) {
  switch (msg) {
  case WM_ERASEBKGND: return 1;
  case WM_LBUTTONDOWN:
  case WM_LBUTTONDBLCLK:
    // The slider takes the capture for its own drag, so any window holding it lets go first. The
    // button's usual press handling is skipped altogether.
    if (WinGetCapture()) WinReleaseCapture();
    WinSendMessage(WinGetParent(w), WM_COMMAND, WinMakeWParam(BAR_ID_SPEED, BAR_SPEED_PRESS), 0);
    return 0;
  default: return WinCallProc(gSpeedButtonProc, w, msg, wp, lp);
  }
}

LResult BarDispatch(MovieBar& s, WinHandle w, uint32_t msg, WParam wp, LParam lp) {
  switch (msg) {
  case WM_CREATE:
    s.window = w;
    for (size_t i = 0; i < kButtons.size(); ++i) {
      s.buttons[i] = WinCreate(0, "BUTTON", "", WS_CHILD | WS_VISIBLE | BS_OWNERDRAW, 0, 0, kButton,
                               kButton, w, static_cast<uint32_t>(kButtons[i]), 0);
      // Answering -1 to WM_CREATE makes the creation of the bar itself fail.
      if (!s.buttons[i]) return -1;
    }
    gSpeedButtonProc = WinSetProc(s.buttons[3], SpeedButtonProc);
    // The speed button is passed as the creation parameter, so it must exist by now. A slider that
    // could not be created leaves 0, which the code using it tests for.
    s.slider = WinCreate(0, SPEED_SLIDER_CLASS, "", WS_POPUP, 0, 0, SLIDER_W, SLIDER_H,
                         s.buttons[3], 0, static_cast<LParam>(s.buttons[3]));
    return 0;
  case WM_SIZE: Layout(s); return 0;
  case WM_PAINT: PaintBar(s); return 0;
  case WM_ERASEBKGND: return 1;
  case WM_DRAWITEM: DrawButton(s, *reinterpret_cast<const WinDrawItemStruct*>(lp)); return 1;
  case WM_LBUTTONDOWN:
    // The casts to int16_t keep the sign of coordinates left of or above the client area.
    OnPress(s, static_cast<int16_t>(WinLoWord(lp)), static_cast<int16_t>(WinHiWord(lp)));
    return 0;
  case WM_COMMAND: OnCommand(s, wp); return 0;
  case BAR_SETPOS: SetValue(s, static_cast<int32_t>(lp)); return 0;
  case BAR_GETPOS: return s.value;
  case BAR_SETMAX:
    // A maximum below the minimum is raised to it, and the value is fitted again: with 0 to 1000
    // and a value of 800, a new maximum of 500 moves the value to 500.
    s.maximum = std::max(static_cast<int32_t>(lp), s.minimum);
    SetValue(s, s.value);
    return 0;
  case BAR_SETMIN:
    // The minimum cannot pass the current maximum, so to move a range upwards the maximum comes
    // first. Going from 0..1000 to 2000..3000, setting the minimum first would stop it at 1000.
    s.minimum = std::min(static_cast<int32_t>(lp), s.maximum);
    SetValue(s, s.value);
    return 0;
  case BAR_SPEEDCHANGED: OnSpeedChanged(s, lp); return 0;
  case BAR_SETSPEED:
    // wp is a speed; the slider turns it into its own downward value and sends no change notice
    // for it.
    if (s.slider) WinSendMessage(s.slider, BAR_SETPOS, wp, 0);
    return 0;
  case WM_DESTROY:
    if (s.slider) WinDestroy(s.slider); // owned by a child: not destroyed with the bar
    s.slider = 0;
    return 0;
  default: return WinDefProc(w, msg, wp, lp);
  }
}

// ---- The speed slider

void PlaceSliderThumb(SpeedSlider& s) {
  WinRect old = s.thumb;
  int32_t top = SpeedSliderThumbTop(s.track.top, Height(s.track), s.value);
  s.thumb = WinRect{s.track.left, top, s.track.right, top + SLIDER_THUMB_H};
  WinInvalidateRect(s.window, &old, true);
  WinInvalidateRect(s.window, &s.thumb, true);
}

// Left of the speed button by 20 pixels, its thumb level with the button's top.
void PlaceSlider(SpeedSlider& s) {
  WinRect b{};
  if (!s.button || !WinGetWindowRect(s.button, &b)) return;
  // With the thumb's top at 6 and the button's top at 400, the window goes to 394. The size
  // arguments are ignored because of SWP_NOSIZE, and the slider does not take the activation from
  // the player.
  WinSetPos(s.window, 0, b.left - 20, b.top - s.thumb.top, 0, 0,
            SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void PaintSlider(SpeedSlider& s) {
  WinPaintStruct ps{};
  GdiDC dc = WinBeginPaint(s.window, &ps);
  WinRect c{};
  WinGetClientRect(s.window, &c);
  Fill(dc, c, kLight);
  Frame(dc, c, kBlack);
  Edges(dc, Inset(c, 5, 5), kWhite, kDark);
  int32_t mid = (s.track.left + s.track.right) / 2;
  // A groove three pixels wide: the track from 2 to 17 gives mid 9, and the right edge of a filled
  // rectangle is not painted, so columns 8, 9 and 10 are.
  Fill(dc, WinRect{mid - 1, s.track.top + 2, mid + 2, s.track.bottom - 2}, kDark);
  Fill(dc, s.thumb, kLight);
  Edges(dc, s.thumb, kWhite, kBlack);
  Edges(dc, Inset(s.thumb, 1, 1), kLight, kDark);
  WinEndPaint(s.window, &ps);
}

void SliderSet(SpeedSlider& s, int32_t value, bool tell) {
  value = std::clamp(value, s.minimum, s.maximum);
  // An unchanged value ends here, so holding the mouse still during a drag sends no repeated
  // notices.
  if (value == s.value) return;
  s.value = value;
  PlaceSliderThumb(s);
  if (tell && s.button) {
    // A local is enough, because WinSendMessage returns only after the bar, and through it the
    // player, has handled the change.
    SpeedSliderRange range{s.minimum, s.maximum, s.value};
    WinSendMessage(WinGetParent(s.button), BAR_SPEEDCHANGED, 0, reinterpret_cast<LParam>(&range));
  }
}

void SliderTrack(SpeedSlider& s, int32_t pressY) {
  // The press comes from the speed button and may miss the thumb. Clamping makes it count as a
  // grab at the thumb's nearest row.
  int32_t offset = std::clamp(pressY - s.thumb.top, 0, SLIDER_THUMB_H - 1);
  WinSetCapture(s.window);
  WinPoint at{};
  while (ButtonHeldAt(s.window, at) && WinIsWindow(s.window)) {
    SliderSet(s, SpeedSliderValueAt(at.y - offset, s.track.top, Height(s.track)), true);
    PumpOne();
  }
  if (WinGetCapture() == s.window) WinReleaseCapture();
  // The loop ends without using the position at which the button was found released, so that
  // position is applied here. The slider is then hidden: it shows only while the mouse button is
  // held.
  SliderSet(s, SpeedSliderValueAt(at.y - offset, s.track.top, Height(s.track)), true);
  WinShow(s.window, SW_HIDE);
}

LResult SliderDispatch(SpeedSlider& s, WinHandle w, uint32_t msg, WParam wp, LParam lp) {
  switch (msg) {
  case WM_CREATE:
    s.window = w;
    s.button = static_cast<WinHandle>(reinterpret_cast<const WinCreateStruct*>(lp)->createParam);
    return 0;
  case WM_SHOWWINDOW:
    if (wp) PlaceSlider(s);
    return WinDefProc(w, msg, wp, lp);
  case WM_PAINT: PaintSlider(s); return 0;
  case WM_LBUTTONDOWN: SliderTrack(s, static_cast<int16_t>(WinHiWord(lp))); return 0;
  case BAR_SETPOS: SliderSet(s, SLIDER_MAX - static_cast<int32_t>(wp), false); return 0;
  default: return WinDefProc(w, msg, wp, lp);
  }
}

} // namespace

// Maps the value to the thumb's left edge; the usable span is the track less the thumb's own
// width. With a span of 200 and a range of 0 to 1000, 250 gives trackLeft + 50. With no span or no
// range the thumb stays at the left end.
int32_t MovieBarThumbLeft(int32_t trackLeft, int32_t trackWidth, int32_t value, int32_t minimum,
                          int32_t maximum) {
  int32_t span = trackWidth - BAR_THUMB_W, range = maximum - minimum;
  if (span <= 0 || range <= 0) return trackLeft;
  float part =
      static_cast<float>(std::clamp(value, minimum, maximum) - minimum) / static_cast<float>(range);
  return trackLeft + static_cast<int32_t>(static_cast<float>(span) * part);
}

int32_t MovieBarValueAt(int32_t x, int32_t trackLeft, int32_t trackWidth, int32_t minimum,
                        int32_t maximum) {
  int32_t span = trackWidth - BAR_THUMB_W, range = maximum - minimum;
  if (span <= 0 || range <= 0) return minimum;
  // The product is taken in 64 bits: a range of 20,000,000 times 200 pixels is beyond 32. Both
  // directions cut fractions, so a trip through pixels can lose a little: with a span of 200, 999
  // of 1000 lies at pixel 199, which reads back as 995.
  int64_t v = minimum + static_cast<int64_t>(range) * (x - trackLeft) / span;
  return static_cast<int32_t>(std::clamp<int64_t>(v, minimum, maximum));
}

int32_t SpeedSliderThumbTop(int32_t trackTop, int32_t trackHeight, int32_t value) {
  int32_t span = trackHeight - SLIDER_THUMB_H;
  if (span <= 0) return trackTop;
  // Multiplying before dividing keeps the fraction; value / SLIDER_MAX alone would be 0 for
  // everything below the maximum.
  return trackTop + span * std::clamp(value, 0, SLIDER_MAX) / SLIDER_MAX;
}

int32_t SpeedSliderValueAt(int32_t y, int32_t trackTop, int32_t trackHeight) {
  int32_t span = trackHeight - SLIDER_THUMB_H;
  if (span <= 0) return 0;
  // The cursor can be above or below the track during a drag; the clamp turns that into the
  // nearest end.
  return std::clamp(SLIDER_MAX * (y - trackTop) / span, 0, SLIDER_MAX);
}

// Takes a speed, not a slider value. 661 and up gives 0, 331 to 660 gives 1, 1 to 330 gives 2, and
// 0 or less gives 3.
int16_t MovieBarSpeedIcon(int32_t speed) {
  if (speed > 660) return 0;
  if (speed > 330) return 1;
  if (speed > 0) return 2;
  return 3;
}

LResult MovieBarProc(WinHandle w, uint32_t msg, WParam wp, LParam lp) {
  return MediaStateProc<MovieBar, BarDispatch>(w, msg, wp, lp);
}

LResult SpeedSliderProc(WinHandle w, uint32_t msg, WParam wp, LParam lp) {
  return MediaStateProc<SpeedSlider, SliderDispatch>(w, msg, wp, lp);
}

bool MovieBarGetShown(WinHandle bar, MovieBarShown& out) {
  // The class is checked before the state is fetched, because another window's state would not be
  // a MovieBar. On false, out is left as it was.
  if (WinGetClassName(bar) != MOVIE_BAR_CLASS) return false;
  MovieBar* s = MediaStateOf<MovieBar>(bar);
  if (!s) return false;
  out = MovieBarShown{s->value,     s->minimum, s->maximum, s->playing, s->dragging,
                      s->speedIcon, s->track,   s->thumb,   s->slider};
  return true;
}
