// The players' classes, the recorder launcher, closing every player, and what the players
// share: the item's file opened with a message that names it when it cannot be played.
#include "media/players.h"

#include "core/item_block.h"
#include "core/services/messages.h"
#include "media/image_items.h"
#include "media/movie_bar.h"
#include "media/picture_window.h"
#include "media/players_internal.h"
#include "platform/gdi.h"
#include "platform/os_file.h"
#include "platform/resource.h"
#include "platform/win.h"

#include <array>
#include <cstring>

namespace {

constexpr int16_t MSG_CANNOT_PLAY = 2860; // + the stream's error - 1
constexpr int16_t MSG_PLAY_STOPPED = 2866, MSG_NO_RECORDER = 2867;
constexpr uint16_t STR_RECORDERS = 3868;

struct ClassRow {
  const char* name;
  WinProc proc;
  bool background;
};

} // namespace

int32_t MediaRegisterClasses() {
  PictureRegisterClass();
  const std::array<ClassRow, 5> rows = {{{SOUND_CLASS, SoundPlayerProc, true},
                                         {AVI_CLASS, MoviePlayerProc, true},
                                         {MOVIE_CLASS, MoviePlayerProc, false},
                                         {MOVIE_BAR_CLASS, MovieBarProc, true},
                                         {SPEED_SLIDER_CLASS, SpeedSliderProc, true}}};
  for (const ClassRow& row : rows) {
    WinClass existing{};
    if (WinGetClassInfo(row.name, &existing)) continue;
    WinClass cls{};
    cls.style = CS_HREDRAW | CS_VREDRAW;
    cls.proc = row.proc;
    cls.windowExtra = 4;
    cls.cursor = WinLoadCursor(IDC_ARROW);
    cls.background = row.background ? static_cast<WinBrushRef>(GdiGetStockObject(LTGRAY_BRUSH)) : 0;
    cls.className = row.name;
    WinRegisterClass(cls);
  }
  return 1;
}

int16_t SoundStartRecorder() {
  const ImagesShellServices& shell = ImagesGetShellServices();
  std::string table;
  ResGetString(STR_RECORDERS, table);
  // Rows of "name,program", separated by '|': the first installed program is started.
  size_t from = 0;
  while (shell.findProgram && shell.startProgram && from < table.size()) {
    size_t end = table.find('|', from);
    if (end == std::string::npos) end = table.size();
    std::string row = table.substr(from, end - from);
    from = end + 1;
    size_t comma = row.find(',');
    if (comma == std::string::npos) continue;
    char path[PATH_FULL_MAX + 1] = {};
    if (shell.findProgram(row.substr(comma + 1).c_str(), path) == 1 && path[0] &&
        shell.startProgram(path))
      return 0;
  }
  MsgBoxShow(MSG_NO_RECORDER, 0);
  return 0;
}

void MediaCloseAll() {
  for (const char* cls : {SOUND_CLASS, AVI_CLASS, MOVIE_CLASS})
    while (WinHandle w = WinFindWindow(cls, nullptr))
      WinDestroy(w);
}

bool PlayerGetShown(WinHandle player, PlayerShown& out) {
  if (WinGetClassName(player) == SOUND_CLASS) return SoundPlayerGetShown(player, out);
  return MoviePlayerGetShown(player, out);
}

void PlayerTestTick(WinHandle player) {
  WinSendMessage(player, WM_TIMER, 1, 0);
}

std::string PlayerItemPath(MemHandle item) {
  char path[PATH_FULL_MAX + 1] = {};
  ItemGetPart(item, IMAGE_PART_PATH, PATH_FULL_MAX, path);
  ImagesExpandPath(path);
  return path;
}

MmStreamPtr PlayerOpenStream(const std::string& path, uint32_t flags) {
  int16_t error = MM_OK;
  MmStreamPtr stream = MmOpen(path.c_str(), flags, &error);
  if (!stream) {
    std::string shown = OsNameForDisplay(path);
    MsgBoxShowText(static_cast<int16_t>(MSG_CANNOT_PLAY + std::max<int16_t>(error, 1) - 1),
                   shown.c_str());
  }
  return stream;
}

void PlayerShowPlayError(const std::string& path) {
  std::string shown = OsNameForDisplay(path);
  MsgBoxShowText(MSG_PLAY_STOPPED, shown.c_str());
}

MemHandle PlayerCopyItem(MemHandle item) {
  uint32_t size = MemIsValid(item) ? MemSize(item) : 0;
  MemHandle copy = size ? MemAlloc(size) : 0;
  if (copy) {
    MemLocked<uint8_t> from(item), to(copy);
    std::memcpy(to.get(), from.get(), size);
  }
  return copy;
}
