// Path specs: splitting, building and the program's folders. A stored Windows path (one with
// a drive prefix, or with backslashes and no '/') is read with '\' as its separator; every
// other path is a Linux path, in which a backslash is an ordinary character.
#include "core/path.h"

#include "core/chars.h"
#include "platform/os_file.h"
#include "platform/os_system.h"

#include <cstring>
#include <string>
#include <string_view>

char gPathBuf[PATH_FULL_MAX + 1];
char gProgramFolder[PATH_FOLDER_MAX + 1];

namespace {

constexpr int16_t PATH_BITMAP_VIDEO = 1240;
constexpr int16_t PATH_BITMAP_PICTURE = 1238;
constexpr int16_t PATH_BITMAP_SOUND = 1239;
constexpr int16_t PATH_BITMAP_OTHER = 404;

bool PathHasDrivePrefix(std::string_view path) {
  return path.size() >= 2 && path[1] == ':';
}

bool PathIsWindowsForm(std::string_view path) {
  return PathHasDrivePrefix(path) ||
         (path.find('\\') != std::string_view::npos && path.find('/') == std::string_view::npos);
}

// Copies at most room - 1 bytes, never half a character, and ends the copy; true when all of
// text fitted.
bool PathCopyPart(char* out, size_t room, std::string_view text) {
  size_t n = OsUtf8CutPoint(text, room - 1);
  if (n) std::memcpy(out, text.data(), n);
  out[n] = 0;
  return n == text.size();
}

// A folder as this module keeps it: '/' separators, no trailing separator (the root stays
// "/"), and for a Windows folder no drive prefix and no leading backslash.
bool PathStoreFolder(char* out, std::string_view folder) {
  std::string buf(folder);
  if (PathIsWindowsForm(folder)) {
    if (PathHasDrivePrefix(buf)) buf.erase(0, 2);
    if (!buf.empty() && buf[0] == '\\') buf.erase(0, 1);
    for (char& c : buf)
      if (c == '\\') c = '/';
  }
  while (buf.size() > 1 && buf.back() == '/')
    buf.pop_back();
  return PathCopyPart(out, PATH_FOLDER_MAX + 1, buf);
}

void PathAppend(char* out, size_t room, std::string_view text) {
  size_t len = std::strlen(out);
  PathCopyPart(out + len, room - len, text);
}

// Appends the spec's folder and, after a non-empty one, a '/' unless it ends in one.
void PathAppendFolder(char* out, size_t room, const PathSpec& spec) {
  PathAppend(out, room, spec.folder);
  if (spec.folder[0] && out[std::strlen(out) - 1] != '/') PathAppend(out, room, "/");
}

// Appends the spec's name and, when it has one, '.' and its extension.
void PathAppendFileName(char* out, size_t room, const PathSpec& spec) {
  PathAppend(out, room, spec.name);
  if (spec.ext[0]) {
    PathAppend(out, room, ".");
    PathAppend(out, room, spec.ext);
  }
}

} // namespace

int16_t PathSplit(PathSpec& out, const char* path) {
  std::string_view p(path);
  if (p.empty()) return 0;
  bool windows = PathIsWindowsForm(p);
  if (windows) {
    if (PathHasDrivePrefix(p)) p.remove_prefix(2);
    if (!p.empty() && p[0] == '\\') p.remove_prefix(1);
  }
  size_t sep = windows ? p.find_last_of("\\/") : p.rfind('/');
  std::string_view folder = sep == std::string_view::npos ? std::string_view() : p.substr(0, sep);
  std::string_view file = sep == std::string_view::npos ? p : p.substr(sep + 1);
  if (!windows && folder.empty() && sep == 0) folder = "/";
  std::string_view name = file, ext;
  size_t dot = file.rfind('.');
  if (dot != std::string_view::npos) {
    name = file.substr(0, dot);
    ext = file.substr(dot + 1);
    // Kept whole rather than cut; and on Linux a trailing dot is part of the name ("a." and
    // ".." are not "a" and "."), so an empty extension keeps it too.
    if (ext.size() > PATH_EXT_MAX || (ext.empty() && !windows)) name = file, ext = {};
  }
  out.drive = 0;
  bool fits = PathStoreFolder(out.folder, folder);
  fits &= PathCopyPart(out.name, sizeof out.name, name);
  fits &= PathCopyPart(out.ext, sizeof out.ext, ext);
  return fits ? 0 : 1;
}

int16_t PathSplitText(PathSpec& out, const char* text) {
  return PathSplit(out, OsNameFromText(text).c_str());
}

std::string PathForDisplay(const char* path) {
  return OsNameForDisplay(path ? path : "");
}

int16_t PathFromParts(char drive, const char* folder, const char* nameWithExt, const char* ext,
                      PathSpec& out) {
  (void)drive; // no drive letters on Linux
  out.drive = 0;
  bool fits = PathStoreFolder(out.folder, folder ? folder : "");
  fits &= PathCopyPart(out.ext, sizeof out.ext, ext ? ext : "");
  std::string_view name = nameWithExt ? nameWithExt : "";
  size_t dot = name.rfind('.');
  if (dot != std::string_view::npos && name.size() - dot <= 4) {
    fits &= PathCopyPart(out.ext, sizeof out.ext, name.substr(dot + 1));
    name = name.substr(0, dot);
  }
  fits &= PathCopyPart(out.name, sizeof out.name, name);
  return fits ? 0 : 1;
}

char* PathJoin(char* out, const char* folder, const char* name) {
  size_t n = std::strlen(folder);
  if (out != folder) std::memmove(out, folder, n + 1);
  if (n > 0 && out[n - 1] != '/') out[n++] = '/', out[n] = 0;
  std::strcpy(out + n, name);
  return out;
}

const char* PathGetFullName(PathSpec& spec) {
  spec.drive = static_cast<char>(CharsToLower(static_cast<unsigned char>(spec.drive)));
  gPathBuf[0] = 0;
  PathAppendFolder(gPathBuf, sizeof gPathBuf, spec);
  PathAppendFileName(gPathBuf, sizeof gPathBuf, spec);
  return gPathBuf;
}

const char* PathGetFileName(const PathSpec& spec) {
  gPathBuf[0] = 0;
  PathAppendFileName(gPathBuf, sizeof gPathBuf, spec);
  return gPathBuf;
}

void PathGetFolder(char* out, const PathSpec& spec, int16_t withName) {
  constexpr size_t room = PATH_FULL_MAX + 1;
  out[0] = 0;
  PathAppendFolder(out, room, spec);
  if (withName) {
    PathAppend(out, room, spec.name);
    PathAppend(out, room, ".");
    PathAppend(out, room, spec.ext);
  }
}

// Only A-Z: the extension is the system's bytes, and the Windows-1252 table would change the
// bytes of a UTF-8 character.
int16_t PathGetExtLower(const PathSpec& spec, char* out) {
  std::strcpy(out, spec.ext);
  for (char* p = out; *p; ++p)
    if (*p >= 'A' && *p <= 'Z') *p = static_cast<char>(*p - 'A' + 'a');
  return 1;
}

void PathSetExt(PathSpec& spec, const char* ext) {
  PathCopyPart(spec.ext, sizeof spec.ext, ext);
}

int16_t PathCreateFolder(const PathSpec& spec) {
  if (!spec.folder[0]) return 0;
  return OsMakeFolder(spec.folder) ? 1 : 0;
}

int16_t PathCreateSubfolder(const PathSpec& spec) {
  char folder[PATH_FULL_MAX + 1];
  folder[0] = 0;
  PathAppend(folder, sizeof folder, spec.folder);
  if (spec.folder[0] && folder[std::strlen(folder) - 1] != '/')
    PathAppend(folder, sizeof folder, "/");
  PathAppend(folder, sizeof folder, spec.name);
  OsMakeFolder(folder);
  return 0;
}

int16_t PathGetProgramSubfolder(char* out, int16_t kind) {
  constexpr size_t room = PATH_FULL_MAX + 1;
  out[0] = 0;
  if (gProgramFolder[0])
    PathAppend(out, room, gProgramFolder);
  else
    PathAppend(out, room, OsDefaultProgramFolder());
  switch (kind) {
  case PATH_SUB_MEDIA: PathAppend(out, room, "/MMedia"); break;
  case PATH_SUB_REPORTS: PathAppend(out, room, "/Reports"); break;
  case PATH_SUB_GRAPHICS: PathAppend(out, room, "/Graphics"); break;
  case PATH_SUB_BACKGROUNDS: PathAppend(out, room, "/Graphics/Backg"); break;
  case PATH_SUB_ICONS: PathAppend(out, room, "/Graphics/Icons"); break;
  case PATH_SUB_LINES: PathAppend(out, room, "/Graphics/Lines"); break;
  case PATH_SUB_PROGRAM: PathAppend(out, room, "/"); break;
  default: break;
  }
  return 0;
}

int16_t FileGetMediaBitmap(const PathSpec& spec) {
  char ext[PATH_EXT_MAX + 1];
  PathGetExtLower(spec, ext);
  if (!ext[0]) return PATH_BITMAP_OTHER;
  // Whole entries only: a short extension such as "av" is no video.
  auto listed = [&](std::string_view list) {
    for (size_t start = 0; start <= list.size();) {
      size_t comma = list.find(',', start);
      if (comma == std::string_view::npos) comma = list.size();
      if (list.substr(start, comma - start) == ext) return true;
      start = comma + 1;
    }
    return false;
  };
  if (listed("avi,mov")) return PATH_BITMAP_VIDEO;
  if (listed("jpg,gif,bmp,pcd,fpx,psd,wmf,pcx,png,tga,cmp,wpg,pct,ras")) return PATH_BITMAP_PICTURE;
  if (listed("wav")) return PATH_BITMAP_SOUND;
  return PATH_BITMAP_OTHER;
}
