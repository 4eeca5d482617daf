/*
 * Answers clock, folder and key-state queries from system calls and the environment. Folder
 * lookups are worked out afresh on each call, so a changed environment variable shows at once, and
 * those that need a fallback end at OsHomeFolder; the executable's folder comes back empty
 * instead. Nothing here creates a folder. The only state kept between calls is the key table and
 * the beep counter, both process-wide.
 */
#include "platform/os_system.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {
std::array<bool, 256> gOsKeys{};
uint32_t gOsBeeps = 0;

// HOME, else the account's own home folder: a folder under the shared /tmp could be made
// beforehand by another user, so it is only the last resort.
std::string OsHomeFolder() {
  const char* home = std::getenv("HOME");
  if (home && *home) return home;
  passwd entry{}, *found = nullptr;
  std::vector<char> buf(16384);
  // The entry's strings point into buf, so pw_dir must be copied into the returned string before
  // buf goes.
  if (getpwuid_r(getuid(), &entry, buf.data(), buf.size(), &found) == 0 && found && found->pw_dir &&
      *found->pw_dir)
    return found->pw_dir;
  return "/tmp";
}
} // namespace

int64_t OsUtcSeconds() {
  return static_cast<int64_t>(std::time(nullptr));
}

uint32_t OsTickCount() {
  timespec ts{};
  clock_gettime(CLOCK_MONOTONIC, &ts);
  // The cast keeps the low 32 bits, so the count wraps after about 49.7 days; unsigned subtraction
  // of two counts still gives the right interval across one wrap.
  return static_cast<uint32_t>(ts.tv_sec * 1000u + ts.tv_nsec / 1000000);
}

OsLocalTime OsToLocalTime(int64_t utcSeconds) {
  time_t t = static_cast<time_t>(utcSeconds);
  tm lt{};
  localtime_r(&t, &lt);
  // tm counts years from 1900 and months from 0: 126 and 0 become 2026 and 1.
  return OsLocalTime{static_cast<int16_t>(lt.tm_year + 1900), static_cast<int16_t>(lt.tm_mon + 1),
                     static_cast<int16_t>(lt.tm_mday),        static_cast<int16_t>(lt.tm_hour),
                     static_cast<int16_t>(lt.tm_min),         static_cast<int16_t>(lt.tm_sec),
                     static_cast<int16_t>(lt.tm_wday)};
}

std::string OsWindowsFolder() {
  const char* dir = std::getenv("KW_WINDIR");
  if (dir && *dir) return dir;
  return OsHomeFolder() + "/.config/kinweave";
}

std::string OsDefaultProgramFolder() {
  return OsHomeFolder() + "/.local/share/kinweave";
}

std::string OsExecutableFolder() {
  std::error_code ec;
  // The error_code overload reports a failed link read in ec instead of throwing.
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::string() : exe.parent_path().string();
}

std::string OsUserHomeFolder() {
  return OsHomeFolder();
}

std::string OsCurrentFolder() {
  std::vector<char> buf(4096);
  if (getcwd(buf.data(), buf.size())) return buf.data();
  return OsHomeFolder();
}

std::string OsDocumentsFolder() {
  std::string home = OsHomeFolder();
  const char* config = std::getenv("XDG_CONFIG_HOME");
  std::string dirs =
      (config && *config ? std::string(config) : home + "/.config") + "/user-dirs.dirs";
  if (FILE* f = std::fopen(dirs.c_str(), "r")) {
    char line[1024];
    std::string found;
    while (std::fgets(line, sizeof line, f)) {
      std::string l = line;
      const std::string key = "XDG_DOCUMENTS_DIR=\"";
      // The key must start the line, so a commented-out entry is skipped; when several lines
      // match, the last one wins.
      if (l.rfind(key, 0) != 0) continue;
      size_t end = l.find('"', key.size());
      if (end == std::string::npos) continue;
      found = l.substr(key.size(), end - key.size());
      // With home /home/u, "$HOME/Docs" becomes "/home/u/Docs"; 5 is the length of "$HOME".
      if (found.rfind("$HOME", 0) == 0) found = home + found.substr(5);
    }
    std::fclose(f);
    struct stat st {};
    if (!found.empty() && stat(found.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return found;
  }
  struct stat st {};
  std::string documents = home + "/Documents";
  if (stat(documents.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) return documents;
  return home;
}

bool OsKeyIsDown(int vk) {
  // Codes outside 0..255 read as not held, and the range test must come before the indexing.
  return vk >= 0 && vk < 256 && gOsKeys[vk];
}

void OsSetKeyDown(int vk, bool down) {
  if (vk >= 0 && vk < 256) gOsKeys[vk] = down;
}

// The desktop back end rings the display's bell itself; here the beep is only counted.
void OsBeep() {
  ++gOsBeeps;
}

uint32_t OsBeepCount() {
  return gOsBeeps;
}
