// The sound player ("sndplay"): five buttons over a sunken frame, playing one sound item. It
// reads the position every quarter second, which is also when it learns that the sound ended
// (it then goes back to the start) or that the rest of the file cannot be decoded.
#include "core/item_block.h"
#include "media/image_items.h"
#include "media/players.h"
#include "media/players_internal.h"
#include "media/window_state.h"
#include "platform/gdi.h"
#include "platform/os_file.h"
#include "platform/win.h"
#include "ui/buttons.h"
#include "ui/dialog_shell.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

namespace {

constexpr uint32_t kTimer = 1, kTick = 250;

// State of a "sndplay" window, from its creation to its last message. stream is null only
// while the window is being made (a file that cannot be played makes no window).
struct SoundPlayer {
  WinHandle window = 0;
  std::array<WinHandle, 5> buttons{};
  MmStreamPtr stream;
  bool playing = false;
  uint32_t timer = 0;
  MemOwned item;
  std::string path;
};

struct ButtonPlace {
  int32_t x, id;
};
constexpr std::array<ButtonPlace, 5> kButtons = {{{55, SOUND_ID_STOP},
                                                  {82, SOUND_ID_PAUSE},
                                                  {109, SOUND_ID_BACK},
                                                  {136, SOUND_ID_PLAY},
                                                  {163, SOUND_ID_FORWARD}}};

SoundPlayer* StateOf(WinHandle w) {
  return MediaStateOf<SoundPlayer>(w);
}

void RepaintButtons(SoundPlayer& s) {
  for (WinHandle b : s.buttons)
    if (b) WinInvalidateRect(b, nullptr, false);
}

bool OnCreate(SoundPlayer& s, WinHandle w, MemHandle item) {
  s.window = w;
  s.item = MemOwned(PlayerCopyItem(item));
  if (!s.item.get()) return false;
  for (size_t i = 0; i < kButtons.size(); ++i) {
    std::string text = "\xB0" + std::to_string(kButtons[i].id);
    s.buttons[i] = WinCreate(0, "BITMAPBTN", text.c_str(), WS_CHILD | WS_VISIBLE, kButtons[i].x, 20,
                             23, 23, w, static_cast<uint32_t>(kButtons[i].id), 0);
  }
  s.path = PlayerItemPath(s.item.get());
  s.stream = PlayerOpenStream(s.path, MM_OPEN_SOUND);
  if (!s.stream) return false;
  s.timer = WinSetTimer(w, kTimer, kTick, nullptr);
  WinSetText(w, OsNameForDisplay(s.path));
  return true;
}

void Paint(SoundPlayer& s) {
  WinPaintStruct ps{};
  GdiDC dc = WinBeginPaint(s.window, &ps);
  WinRect c{};
  WinGetClientRect(s.window, &c);
  CtlDrawSunkenFrame(dc, WinRect{c.left + 10, c.top + 10, c.right - 10, c.bottom - 10});
  WinEndPaint(s.window, &ps);
}

// Back and forward move a tenth of the length, within the sound.
void Step(SoundPlayer& s, bool forward) {
  bool was = s.playing;
  if (was) {
    MmPause(s.stream.get());
    s.playing = false;
  }
  int64_t length = MmGetLength(s.stream.get());
  int64_t step = length / 10;
  int64_t at = MmGetPosition(s.stream.get());
  int64_t target = std::clamp<int64_t>(forward ? at + step : at - step, 0, length);
  MmSeek(s.stream.get(), target);
  if (was) s.playing = MmPlay(s.stream.get());
}

void OnCommand(SoundPlayer& s, int32_t id) {
  MmStream* m = s.stream.get();
  switch (id) {
  case SOUND_ID_PLAY:
    if (!s.playing) s.playing = MmPlay(m);
    RepaintButtons(s);
    return;
  case SOUND_ID_PAUSE:
    if (s.playing) MmPause(m);
    s.playing = false;
    RepaintButtons(s);
    return;
  case SOUND_ID_STOP:
    // Stop goes back to the start, where pause stays.
    MmPause(m);
    MmSeek(m, 0);
    s.playing = false;
    RepaintButtons(s);
    return;
  case SOUND_ID_BACK: Step(s, false); return;
  case SOUND_ID_FORWARD: Step(s, true); return;
  default: return;
  }
}

void OnTimer(SoundPlayer& s) {
  switch (MmPoll(s.stream.get())) {
  case MM_EVENT_END: WinSendMessage(s.window, MM_MCINOTIFY, MM_NOTIFY_SUCCESSFUL, 0); return;
  case MM_EVENT_ERROR:
    MmPause(s.stream.get());
    s.playing = false;
    RepaintButtons(s);
    PlayerShowPlayError(s.path);
    return;
  default: return;
  }
}

LResult Dispatch(SoundPlayer& s, WinHandle w, uint32_t msg, WParam wp, LParam lp) {
  switch (msg) {
  case WM_CREATE:
    return OnCreate(
               s, w,
               static_cast<MemHandle>(reinterpret_cast<const WinCreateStruct*>(lp)->createParam))
               ? 0
               : -1;
  case WM_PAINT: Paint(s); return 0;
  case WM_COMMAND: OnCommand(s, WinLoWord(wp)); return 0;
  case WM_TIMER:
    if (wp == kTimer) OnTimer(s);
    return 0;
  case WM_SYSKEYDOWN:
    if (wp == VK_F4) { // closes as the movie player's menu says it does
      WinPostMessage(w, WM_CLOSE, 0, 0);
      return 0;
    }
    return WinDefProc(w, msg, wp, lp);
  case MM_MCINOTIFY:
    if (wp == MM_NOTIFY_SUCCESSFUL) {
      s.playing = false;
      MmPause(s.stream.get());
      MmSeek(s.stream.get(), 0);
      RepaintButtons(s);
    }
    return 0;
  case WM_DESTROY:
    if (s.timer) WinKillTimer(w, kTimer);
    s.timer = 0;
    s.stream.reset();
    return 0;
  default: return WinDefProc(w, msg, wp, lp);
  }
}

} // namespace

LResult SoundPlayerProc(WinHandle w, uint32_t msg, WParam wp, LParam lp) {
  return MediaStateProc<SoundPlayer, Dispatch>(w, msg, wp, lp);
}

WinHandle SoundOpenPlayer(MemHandle item) {
  if (!item) return 0;
  MediaRegisterClasses();
  WinHandle w = WinCreate(0, SOUND_CLASS, "", WS_POPUP | WS_CAPTION | WS_SYSMENU, 100, 50, 250, 130,
                          gFrameWnd, 0, static_cast<LParam>(item));
  if (!w) return 0;
  UiCenterWindow(w);
  WinShow(w, SW_SHOW);
  return w;
}

bool SoundPlayerGetShown(WinHandle w, PlayerShown& out) {
  SoundPlayer* s = StateOf(w);
  if (!s || !s->stream) return false;
  out = PlayerShown{};
  out.length = MmGetLength(s->stream.get());
  out.position = MmGetPosition(s->stream.get());
  out.playing = s->playing;
  out.speed = MmGetSpeed(s->stream.get());
  return true;
}
