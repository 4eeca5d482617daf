// Facts about the program and the machine for the Information dialog; see core/sys_info.h.
#include "core/sys_info.h"

#include "core/family_file.h"
#include "core/path.h"
#include "core/res_strings.h"
#include "core/str_fields.h"
#include "platform/os_system.h"
#include "platform/win.h"
#include "platform/win_types.h"

#include <sys/utsname.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>

namespace {

// The pieces of these texts serve as printf formats, so their placeholders must match the
// arguments passed below in number, order and type.
constexpr int16_t STR_SYSTEM_FORMAT = 3901;  // "%s %s (%s)|, %s"
constexpr int16_t STR_DISPLAY_FORMAT = 3902; // "%dx%d, %s colors, %ddpi"
constexpr int16_t STR_PROCESSORS = 3903;     // "Pentium|PentiumPro or better|80%d86"

std::string ReadSmallFile(const char* path) {
  std::ifstream in(path, std::ios::binary);
  std::string text;
  if (!in) return text;
  // /proc files report no size: read until the end, but never without limit.
  char buf[4096];
  // A short last block fails the stream, but its gcount characters are still appended; the next
  // read then counts 0 and ends the loop.
  while (text.size() < (1u << 20) && in.read(buf, sizeof buf).gcount() > 0)
    text.append(buf, static_cast<size_t>(in.gcount()));
  return text;
}

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
    s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
    s.remove_suffix(1);
  return s;
}

// Each line of text in turn.
template <typename Fn> void ForEachLine(std::string_view text, Fn fn) {
  // fn answers false to stop the walk. A line feed at the very end opens no further empty line.
  while (!text.empty()) {
    size_t end = text.find('\n');
    std::string_view line = text.substr(0, end);
    if (!fn(line)) return;
    if (end == std::string_view::npos) return;
    text.remove_prefix(end + 1);
  }
}

// An os-release value: double or single quotes removed, backslash escapes taken.
std::string Unquote(std::string_view v) {
  v = Trim(v);
  // The size test keeps a lone quote from counting as both the opening and the closing one.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front())
    v = v.substr(1, v.size() - 2);
  std::string out;
  for (size_t i = 0; i < v.size(); ++i) {
    if (v[i] == '\\' && i + 1 < v.size()) ++i;
    out += v[i];
  }
  return out;
}

std::string Piece(int16_t id, int16_t n) {
  char out[STR_FIELD_MAX + 1];
  ResLoadField(out, id, 0, n);
  return out;
}

} // namespace

int16_t InfoGetCurrentFolder(std::string& out) {
  out = OsCurrentFolder();
  return 1;
}

int16_t InfoGetFamilyFilePath(std::string& out) {
  // Without a file name the answer is an empty path, and PathGetFullName is not called.
  out = gFamilyFilePath.name[0] ? PathGetFullName(gFamilyFilePath) : "";
  return 1;
}

int16_t InfoGetProgramVersion(std::string& out) {
  out = "7.0";
  return 1;
}

void InfoGetWindowsVersion(std::string& out) {
  utsname u{};
  // u starts zeroed, so after a failure the release and machine print as empty texts.
  if (uname(&u) != 0) std::strcpy(u.sysname, "Linux");
  char text[1024];
  std::snprintf(text, sizeof text, Piece(STR_SYSTEM_FORMAT, 0).c_str(), u.sysname, u.release,
                u.machine);
  out = text;
  std::string distribution = InfoOsReleaseName(ReadSmallFile("/etc/os-release"));
  if (distribution.empty()) distribution = InfoOsReleaseName(ReadSmallFile("/usr/lib/os-release"));
  if (!distribution.empty()) {
    std::snprintf(text, sizeof text, Piece(STR_SYSTEM_FORMAT, 1).c_str(), distribution.c_str());
    out += text;
  }
}

int16_t InfoGetProcessorName(std::string& out) {
  const std::string cpuinfo = ReadSmallFile("/proc/cpuinfo");
  // x86 names its model; other machines their processor or the board's hardware.
  for (const char* key : {"model name", "Processor", "cpu model", "Hardware"}) {
    // The first key with a value wins, so the order of the list is the order of preference.
    out = InfoCpuInfoField(cpuinfo, key);
    if (!out.empty()) return 1;
  }
  // Without a name, the family number selects one; a machine that lists no family gets 0 here and
  // falls back to the machine name from uname.
  int16_t type = InfoGetProcessorType();
  if (type > 0) {
    out = InfoProcessorNameForType(type);
  } else {
    utsname u{};
    out = uname(&u) == 0 ? u.machine : "";
  }
  return 1;
}

int16_t InfoGetProcessorType() {
  std::string family = InfoCpuInfoField(ReadSmallFile("/proc/cpuinfo"), "cpu family");
  long n = family.empty() ? 0 : std::strtol(family.c_str(), nullptr, 10);
  // A missing, non-numeric or too large family becomes 0, which InfoGetProcessorName takes as
  // unknown.
  return static_cast<int16_t>(n > 0 && n < 32767 ? n : 0);
}

int16_t InfoGetDisplayText(std::string& out) {
  int32_t size = InfoGetScreenSize();
  // The mask also removes the copies of the sign bit that the shift brings in when the height is
  // 32768 or more.
  out = InfoFormatDisplay(size & 0xFFFF, (size >> 16) & 0xFFFF, WinGetScreenDepth(),
                          WinGetScreenDpi());
  return 1;
}

int32_t InfoGetScreenSize() {
  auto width = static_cast<uint32_t>(WinGetSystemMetrics(SM_CXSCREEN)) & 0xFFFF;
  auto height = static_cast<uint32_t>(WinGetSystemMetrics(SM_CYSCREEN)) & 0xFFFF;
  // The height takes the upper half: 1920 by 1080 gives 1080 * 65536 + 1920 = 70780800.
  // InfoGetDisplayText takes the two apart again.
  return static_cast<int32_t>(height << 16 | width);
}

std::string InfoProcessorNameForType(int16_t type) {
  if (type == 5) return Piece(STR_PROCESSORS, 0);
  if (type == 6) return Piece(STR_PROCESSORS, 1);
  // Other types are put into the third piece: 4 gives "80486".
  char text[64];
  std::snprintf(text, sizeof text, Piece(STR_PROCESSORS, 2).c_str(), type);
  return text;
}

std::string InfoCpuInfoField(std::string_view cpuinfo, std::string_view key) {
  std::string value;
  ForEachLine(cpuinfo, [&](std::string_view line) {
    size_t colon = line.find(':');
    // The whole trimmed key must match, so a "model" line does not answer for "model name". The
    // first match ends the walk, and the entries of further processors are not read.
    if (colon == std::string_view::npos || Trim(line.substr(0, colon)) != key) return true;
    value = Trim(line.substr(colon + 1));
    return false;
  });
  return value;
}

std::string InfoOsReleaseName(std::string_view osRelease) {
  std::string pretty, name, version;
  ForEachLine(osRelease, [&](std::string_view line) {
    line = Trim(line);
    size_t eq = line.find('=');
    if (line.empty() || line.front() == '#' || eq == std::string_view::npos) return true;
    std::string_view key = line.substr(0, eq);
    if (key == "PRETTY_NAME") pretty = Unquote(line.substr(eq + 1));
    if (key == "NAME") name = Unquote(line.substr(eq + 1));
    if (key == "VERSION") version = Unquote(line.substr(eq + 1));
    return true;
  });
  // The pretty name wins wherever it stands in the text, because the choice waits until all lines
  // are read. A version without a name answers an empty text.
  if (!pretty.empty()) return pretty;
  if (!version.empty() && !name.empty()) return name + " " + version;
  return name;
}

std::string InfoFormatDisplay(int32_t width, int32_t height, int32_t bitsPerPixel, int32_t dpi) {
  // 32 bits give 4294967296 colours, one more than 32 bits hold.
  int32_t bits = bitsPerPixel < 0 ? 0 : bitsPerPixel > 63 ? 63 : bitsPerPixel;
  // Shifting by a negative count or by 64 and more is undefined, hence the bounds of 0 and 63. A
  // depth of 24 gives 16777216.
  const std::string colours = std::to_string(uint64_t{1} << bits);
  char text[128];
  std::snprintf(text, sizeof text, ResString(STR_DISPLAY_FORMAT).c_str(), width, height,
                colours.c_str(), dpi);
  return text;
}

// A non-null answer is text itself, with the rest moved to its front; a text of nothing but blanks
// becomes empty and answers null.
char* InfoStripLeadingBlanks(char* text) {
  if (!text) return nullptr;
  size_t skip = std::strspn(text, " ");
  std::memmove(text, text + skip, std::strlen(text + skip) + 1);
  return text[0] ? text : nullptr;
}
