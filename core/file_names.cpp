// File-based texts: a file's last-update line and the display names of programs.
#include "core/date_names.h"
#include "core/file.h"
#include "core/res_strings.h"
#include "core/str_fields.h"
#include "core/str_names.h"
#include "platform/os_system.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <strings.h>

namespace {

constexpr int16_t FILE_WORD_PROCESSORS = 1114;
constexpr int16_t FILE_WEB_BROWSERS = 1115;
constexpr const char* FILE_OTHER_PROGRAM = "xxxx"; // the "Other..." entry ends a list

// A regular file that someone may execute.
bool FileIsExecutable(const std::string& utf8Path) {
  namespace fs = std::filesystem;
  std::error_code ec;
  fs::file_status st = fs::status(utf8Path, ec);
  if (ec || !fs::is_regular_file(st)) return false;
  auto exec = fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec;
  return (st.permissions() & exec) != fs::perms::none;
}

// Stands in for the "exe" test: a path names a program when it is an executable file; a bare
// name is looked for in the folders of PATH, as a shell would. The path is the system's bytes.
bool FileIsProgramPath(const std::string& utf8, const PathSpec& spec) {
  if (spec.folder[0]) return FileIsExecutable(utf8);
  const char* path = std::getenv("PATH");
  if (!path) return false;
  std::string_view dirs(path);
  for (size_t start = 0; start <= dirs.size();) {
    size_t colon = dirs.find(':', start);
    if (colon == std::string_view::npos) colon = dirs.size();
    std::string dir(dirs.substr(start, colon - start));
    if (!dir.empty() && FileIsExecutable(dir + "/" + utf8)) return true;
    start = colon + 1;
  }
  return false;
}

// The display name of the entry of list whose program file equals fileName, ignoring case.
bool FileFindKnownProgram(int16_t list, int16_t maxEntries, const char* fileName, char* out) {
  for (int16_t i = 0; i < maxEntries; ++i) {
    char entry[STR_FIELD_MAX + 1];
    if (ResLoadField(entry, list, 0, i) == 0) return false;
    char* comma = std::strchr(entry, ',');
    if (!comma) continue;
    *comma = 0;
    const char* program = comma + 1;
    if (std::strcmp(program, FILE_OTHER_PROGRAM) == 0) return false;
    if (strcasecmp(program, fileName) == 0) {
      size_t n = strnlen(entry, PATH_PART_MAX);
      std::memcpy(out, entry, n);
      out[n] = 0;
      return true;
    }
  }
  return false;
}

} // namespace

void FileLastUpdateText(PathSpec& spec, char* out) {
  out[0] = 0;
  FileHandle f = FileOpen(spec, 1);
  if (f == FILE_INVALID) return;
  int64_t written = OsFileLastWriteTime(f);
  FileClose(f);
  if (written < 0) return;
  OsLocalTime t = OsToLocalTime(written);
  char month[DATE_MONTH_NAME_MAX + 1];
  DateMonthName(month, t.month, 0);
  // The date text is "%s %d, %d"; the hour runs 12, 1 ... 11 with A before noon.
  int hour = t.hour % 12 == 0 ? 12 : t.hour % 12;
  std::snprintf(out, FILE_UPDATE_TEXT_MAX + 1, "Last update: %s %d, %d %d:%02d %cM", month, t.day,
                t.year, hour, t.minute, t.hour < 12 ? 'A' : 'P');
}

int16_t FileGetAppName(char* out, const char* programPath) {
  out[0] = 0;
  // A program path is stored text (Windows-1252 from Windows, or UTF-8).
  std::string path = OsNameFromText(programPath);
  PathSpec spec;
  PathSplit(spec, path.c_str());
  if (!spec.name[0] || !FileIsProgramPath(path, spec)) return 0;
  char fileName[PATH_FULL_MAX + 1];
  std::strcpy(fileName, PathGetFileName(spec));
  if (FileFindKnownProgram(FILE_WORD_PROCESSORS, 30, fileName, out) ||
      FileFindKnownProgram(FILE_WEB_BROWSERS, 30, fileName, out))
    return 1;
  std::snprintf(out, PATH_PART_MAX + 1, "%s", PathForDisplay(spec.name).c_str());
  StrInitialCaps(out);
  return 1;
}

int16_t FileGetAppNameOrUndefined(const char* programPath, char* out) {
  PathSpec spec;
  if (programPath[0]) {
    std::string path = OsNameFromText(programPath);
    PathSplit(spec, path.c_str());
    if (spec.name[0] && FileIsProgramPath(path, spec)) {
      char fileName[PATH_FULL_MAX + 1];
      std::strcpy(fileName, PathGetFileName(spec));
      if (FileFindKnownProgram(FILE_WEB_BROWSERS, 29, fileName, out) ||
          FileFindKnownProgram(FILE_WORD_PROCESSORS, 29, fileName, out))
        return 0;
    }
  }
  std::strcpy(out, "Undefined");
  return 1;
}
