// Finding the programs the user may choose: the desktop's application entries (the .desktop
// files under the XDG data folders) and the folders of PATH stand where a Windows program
// would read the registry and search the drives.
#include "shell/ext_prog_find.h"

#include "platform/os_file.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

std::vector<std::string> SplitColons(const char* text) {
  std::vector<std::string> out;
  if (!text) return out;
  std::string_view all(text);
  for (size_t start = 0; start <= all.size();) {
    size_t colon = all.find(':', start);
    if (colon == std::string_view::npos) colon = all.size();
    if (colon > start) out.emplace_back(all.substr(start, colon - start));
    start = colon + 1;
  }
  return out;
}

std::string Home() {
  const char* home = std::getenv("HOME");
  return home ? home : "";
}

// The data folders in the desktop's order: $XDG_DATA_HOME (else ~/.local/share), then
// $XDG_DATA_DIRS (else /usr/local/share and /usr/share).
std::vector<std::string> DataFolders() {
  std::vector<std::string> out;
  const char* dataHome = std::getenv("XDG_DATA_HOME");
  if (dataHome && dataHome[0] == '/')
    out.emplace_back(dataHome);
  else if (!Home().empty())
    out.push_back(Home() + "/.local/share");
  const char* dirs = std::getenv("XDG_DATA_DIRS");
  std::vector<std::string> more = dirs && dirs[0]
                                      ? SplitColons(dirs)
                                      : std::vector<std::string>{"/usr/local/share", "/usr/share"};
  for (std::string& d : more)
    if (!d.empty() && d[0] == '/') out.push_back(std::move(d));
  return out;
}

// The first word of an Exec line: the program, with the entry's quoting undone.
std::string ExecProgram(const std::string& exec) {
  std::string word;
  size_t i = 0;
  while (i < exec.size() && exec[i] == ' ')
    ++i;
  if (i < exec.size() && exec[i] == '"') {
    for (++i; i < exec.size() && exec[i] != '"'; ++i) {
      if (exec[i] == '\\' && i + 1 < exec.size()) ++i;
      word += exec[i];
    }
    return word;
  }
  for (; i < exec.size() && exec[i] != ' '; ++i)
    word += exec[i];
  return word;
}

bool HasCategory(const std::string& categories, const char* category) {
  size_t start = 0;
  while (start <= categories.size()) {
    size_t semi = categories.find(';', start);
    if (semi == std::string::npos) semi = categories.size();
    if (categories.compare(start, semi - start, category) == 0) return true;
    start = semi + 1;
  }
  return false;
}

// One entry's [Desktop Entry] group; false for an entry that is no shown application.
bool ReadEntry(const fs::path& file, ExtProgDesktopEntry& out, std::string& categories) {
  std::ifstream in(file);
  if (!in) return false;
  std::string line, exec, tryExec, type;
  bool inGroup = false, hidden = false;
  int lines = 0;
  while (std::getline(in, line) && ++lines < 2000) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    if (line[0] == '[') {
      inGroup = line == "[Desktop Entry]";
      continue;
    }
    if (!inGroup) continue;
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    while (!key.empty() && key.back() == ' ')
      key.pop_back();
    while (!value.empty() && value[0] == ' ')
      value.erase(0, 1);
    if (key == "Name")
      out.name = value;
    else if (key == "Exec")
      exec = value;
    else if (key == "TryExec")
      tryExec = value;
    else if (key == "Type")
      type = value;
    else if (key == "Categories")
      categories = value;
    else if ((key == "Hidden" || key == "NoDisplay") && value == "true")
      hidden = true;
  }
  if (hidden || type != "Application" || out.name.empty() || exec.empty()) return false;
  if (!tryExec.empty() && ExtProgFindOnPath(tryExec).empty()) return false;
  out.path = ExtProgFindOnPath(ExecProgram(exec));
  return !out.path.empty();
}

} // namespace

bool ExtProgIsExecutable(const std::string& path) {
  struct stat st {};
  return !path.empty() && stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
         access(path.c_str(), X_OK) == 0;
}

std::string ExtProgFindOnPath(const std::string& program) {
  if (program.empty()) return {};
  if (program.find('/') != std::string::npos)
    return program[0] == '/' && ExtProgIsExecutable(program) ? program : std::string();
  for (const std::string& dir : SplitColons(std::getenv("PATH"))) {
    if (dir[0] != '/') continue; // a relative folder of PATH would depend on where we stand
    std::string full = dir + "/" + program;
    if (ExtProgIsExecutable(full)) return full;
  }
  return {};
}

std::vector<ExtProgDesktopEntry> ExtProgDesktopEntries(const char* category) {
  std::vector<ExtProgDesktopEntry> out;
  std::vector<std::string> seenIds; // an entry of an earlier folder hides one of the same id
  for (const std::string& data : DataFolders()) {
    fs::path apps = fs::path(data) / "applications";
    std::error_code ec;
    if (!fs::is_directory(apps, ec)) continue;
    std::vector<fs::path> files;
    for (fs::recursive_directory_iterator
             it(apps, fs::directory_options::skip_permission_denied, ec),
         end;
         !ec && it != end; it.increment(ec)) {
      if (it.depth() > 2) it.disable_recursion_pending();
      if (it->path().extension() == ".desktop" && it->is_regular_file(ec))
        files.push_back(it->path());
      if (files.size() > 5000) break;
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
      std::string id = fs::relative(file, apps, ec).string();
      std::replace(id.begin(), id.end(), '/', '-');
      if (std::find(seenIds.begin(), seenIds.end(), id) != seenIds.end()) continue;
      seenIds.push_back(id);
      ExtProgDesktopEntry entry;
      std::string categories;
      if (!ReadEntry(file, entry, categories)) continue;
      if (category && !HasCategory(categories, category)) continue;
      out.push_back(std::move(entry));
    }
  }
  return out;
}

std::string ExtProgFindInstalled(const std::string& fileName) {
  return ExtProgFindInstalled(fileName, ExtProgDesktopEntries(nullptr));
}

std::string ExtProgFindInstalled(const std::string& fileName,
                                 const std::vector<ExtProgDesktopEntry>& entries) {
  if (fileName.empty() || fileName.find('/') != std::string::npos) return {};
  for (const ExtProgDesktopEntry& e : entries)
    if (strcasecmp(fs::path(e.path).filename().c_str(), fileName.c_str()) == 0) return e.path;
  return ExtProgFindOnPath(fileName);
}

std::string ExtProgSearchProgramFolders(const std::string& fileName) {
  if (fileName.empty() || fileName.find('/') != std::string::npos) return {};
  std::vector<std::string> folders = {"/usr/local/bin", "/usr/bin",
                                      "/bin",           "/usr/games",
                                      "/snap/bin",      "/var/lib/flatpak/exports/bin"};
  if (!Home().empty()) {
    folders.push_back(Home() + "/.local/bin");
    folders.push_back(Home() + "/.local/share/flatpak/exports/bin");
  }
  std::error_code ec;
  for (const fs::directory_entry& d : fs::directory_iterator("/opt", ec)) {
    folders.push_back(d.path().string() + "/bin");
    folders.push_back(d.path().string() + "/program");
  }
  for (const std::string& folder : folders) {
    std::string full = folder + "/" + fileName;
    if (ExtProgIsExecutable(full)) return full;
  }
  return {};
}
