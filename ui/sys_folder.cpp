// The program folder from the shared settings file, and the version text.
#include "ui/ctl_basics.h"

#include "core/path.h"
#include "platform/os_file.h"
#include "platform/os_system.h"

#include <strings.h>

namespace {

// Linux folders are often longer than the 99 characters the shared file once allowed; a
// value is taken whole up to what the program folder holds, since a cut one names some other
// folder. A longer one is not used at all.
constexpr size_t kValueMax = PATH_FOLDER_MAX;

std::string Trim(std::string s) {
  size_t b = s.find_first_not_of(" \t\r");
  size_t e = s.find_last_not_of(" \t\r");
  return b == std::string::npos ? std::string() : s.substr(b, e - b + 1);
}

// A private-profile string: the value of key in [section], or def when either is missing.
std::string ReadProfileString(const std::string& path, const char* section, const char* key,
                              const std::string& def) {
  OsFile f = OsFileOpen(path, OS_ACCESS_READ, OS_SHARE_ALL, OS_OPEN_EXISTING);
  if (f == OS_FILE_INVALID) return def;
  std::string text;
  char buf[4096];
  int32_t n;
  // A settings file is small; a huge one is read no further than its first megabyte.
  while ((n = OsFileRead(f, buf, sizeof buf)) > 0 && text.size() < (1u << 20))
    text.append(buf, static_cast<size_t>(n));
  OsFileClose(f);
  bool inSection = false;
  size_t pos = 0;
  while (pos < text.size()) {
    size_t end = text.find('\n', pos);
    if (end == std::string::npos) end = text.size();
    std::string line = Trim(text.substr(pos, end - pos));
    pos = end + 1;
    if (!line.empty() && line[0] == '[') {
      size_t close = line.find(']');
      inSection =
          close != std::string::npos && strcasecmp(line.substr(1, close - 1).c_str(), section) == 0;
      continue;
    }
    size_t eq = line.find('=');
    if (!inSection || eq == std::string::npos) continue;
    if (strcasecmp(Trim(line.substr(0, eq)).c_str(), key) == 0) return Trim(line.substr(eq + 1));
  }
  return def;
}

} // namespace

std::string SysReadProfileString(const std::string& path, const char* section, const char* key,
                                 const std::string& def) {
  return ReadProfileString(path, section, key, def);
}

void SysReadProgramFolder(std::string& out) {
  std::string def = OsDefaultProgramFolder();
  if (def.empty() || (def.back() != '/' && def.back() != '\\')) def += '/';
  // The file may come from Windows (Windows-1252) or be written here (UTF-8); the folder is
  // kept in the system's bytes either way.
  std::string value =
      OsNameFromText(ReadProfileString(OsWindowsFolder() + "/velmor.ini", "Kth7m", "kthdir", def));
  if (value.size() > kValueMax) value = def;
  if (!value.empty() && (value.back() == '\\' || value.back() == '/')) value.pop_back();
  out = value;
}
