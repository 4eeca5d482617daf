// The preferences file: the 684-byte record, its checksum, the defaults, and the reading and
// writing of k7pref.dat. The program folder may not exist yet on a first start; it is made
// when the record is first written.
#include "shell/preferences.h"

#include "core/date_format.h"
#include "core/path.h"
#include "editing/pref_dialogs.h"
#include "output/services/report_fields.h"
#include "platform/os_file.h"
#include "platform/os_system.h"
#include "platform/win_types.h"
#include "ui/dialog_shells.h"

#include <cstring>
#include <filesystem>

Preferences gPrefs{};

// The report block's fields the output layer reads (output/services/report_fields.h).
int16_t gReportCounter = 0;
int16_t gRtfFont = 0;
int32_t gRtfColors = 0;
char gReportFolder[200] = {};

namespace {

void EndPaths(Preferences& p) {
  p.reportFolder[PREFS_PATH_SIZE - 1] = 0;
  p.wordProcessor[PREFS_PATH_SIZE - 1] = 0;
  p.webBrowser[PREFS_PATH_SIZE - 1] = 0;
}

int16_t ChecksumOf(const Preferences& p) {
  const auto* bytes = reinterpret_cast<const int8_t*>(&p);
  uint16_t s = static_cast<uint16_t>(p.version + PREFS_SIZE);
  for (int i = 4; i < PREFS_SIZE; ++i)
    s = static_cast<uint16_t>(s + bytes[i]);
  return static_cast<int16_t>(s);
}

} // namespace

void PrefsGetPath(char* out) {
  char folder[PATH_FULL_MAX + 1];
  PathGetProgramSubfolder(folder, 0);
  PathJoin(out, folder, PREFS_FILE_NAME);
}

int16_t PrefsChecksum() {
  return ChecksumOf(gPrefs);
}

void PrefsToGlobals() {
  EndPaths(gPrefs);
  gDateStyle = gPrefs.dateStyle;
  gDateCentury = gPrefs.dateCentury;
  gReportCounter = gPrefs.reportCounter;
  gRtfFont = gPrefs.rtfFont;
  gRtfColors = gPrefs.rtfColors;
  std::memcpy(gReportFolder, gPrefs.reportFolder, sizeof gReportFolder);
}

void PrefsFromGlobals() {
  gPrefs.dateStyle = gDateStyle;
  gPrefs.dateCentury = gDateCentury;
  gPrefs.reportCounter = gReportCounter;
  gPrefs.rtfFont = gRtfFont;
  gPrefs.rtfColors = gRtfColors;
  std::memcpy(gPrefs.reportFolder, gReportFolder, sizeof gPrefs.reportFolder);
  EndPaths(gPrefs);
}

void PrefsSetDefaults() {
  gPrefs.version = PREFS_VERSION;
  gPrefs.dateStyle = 17;
  gPrefs.value8 = 681;
  gPrefs.reportCounter = 0;
  gPrefs.wordProcessor[0] = 0;
  gPrefs.webBrowser[0] = 0;
  gPrefs.showState = 2;
  gPrefs.x = gPrefs.y = gPrefs.width = gPrefs.height = 0;
  gPrefs.value682 = 0;
  PrefsToGlobals();
  ShowWelcomeDlg();
  PrefsToGlobals();
}

void PrefsLoad() {
  PrefsFromGlobals(); // the start-up report folder is what the defaults keep
  char path[PATH_FULL_MAX + 1];
  PrefsGetPath(path);
  Preferences read = gPrefs;
  bool bad = true;
  OsFile f = OsFileOpen(path, OS_ACCESS_READ, OS_SHARE_ALL, OS_OPEN_EXISTING);
  if (f != OS_FILE_INVALID) {
    // The bytes read replace the record's first bytes; a short file leaves the rest, and its
    // checksum then decides.
    auto* bytes = reinterpret_cast<uint8_t*>(&read);
    int32_t got = 0;
    while (got < PREFS_SIZE) {
      int32_t n = OsFileRead(f, bytes + got, PREFS_SIZE - got);
      if (n <= 0) break;
      got += n;
    }
    OsFileClose(f);
    if (got > 0 && read.checksum == ChecksumOf(read)) bad = false;
  }
  if (read.version != PREFS_VERSION) bad = true;
  if (bad) {
    // Nothing of a rejected file is kept: the fields the defaults leave alone start from zero,
    // the report folder from its start-up value.
    char startFolder[PREFS_PATH_SIZE];
    std::memcpy(startFolder, gPrefs.reportFolder, sizeof startFolder);
    gPrefs = Preferences{};
    std::memcpy(gPrefs.reportFolder, startFolder, sizeof startFolder);
  } else {
    gPrefs = read;
  }
  EndPaths(gPrefs);
  PrefsToGlobals();
  if (bad || OsKeyIsDown(VK_SHIFT)) PrefsSetDefaults();
}

int16_t PrefsSave() {
  PrefsFromGlobals();
  gPrefs.checksum = PrefsChecksum();
  char path[PATH_FULL_MAX + 1];
  PrefsGetPath(path);
  std::error_code ec;
  std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
  // Written beside the old file and then put in its place, so a crash while writing leaves
  // the previous preferences, never a cut record.
  std::string temp = std::string(path) + ".new";
  OsFile f = OsFileOpen(temp, OS_ACCESS_WRITE, OS_SHARE_NONE, OS_CREATE_ALWAYS);
  if (f == OS_FILE_INVALID) return 0;
  bool ok = OsFileWrite(f, &gPrefs, PREFS_SIZE) == PREFS_SIZE && OsFileFlush(f);
  OsFileClose(f);
  if (!ok || !OsFileRename(temp, path)) {
    OsFileDelete(temp);
    return 0;
  }
  return 1;
}

void PrefsInstallDialogServices() {
  PrefDialogsInstallServices({[] { PrefsSave(); }});
}
