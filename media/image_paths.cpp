// Paths of image items: the relative form stored in part 6, the search of the image folders
// for a file that moved, and locating an item's file (asking the user when the caller wants).
//
// On Linux the root plays the drive's part: a full path "/home/u/kw/pic.jpg" splits into the
// components "", "home", "u", "kw", "pic.jpg". Names are compared with their case, since
// "/home/U" and "/home/u" are different folders here.
#include "core/file.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/store.h"
#include "core/value_list.h"
#include "media/image_items.h"
#include "platform/os_file.h"
#include "platform/os_system.h"
#include "ui/dialog_shells.h"
#include "ui/file_dialogs.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int kMaxUp = 20;            // backslashes of the relative form
constexpr int16_t kFoldersItem = 21;  // the image folders: a text item of the settings
constexpr int16_t kOpenImageKind = 5; // "Select an Image"
std::string gTestCurrentFolder;

std::string CurrentFolder() {
  // The whole current folder, however long: a cut folder would name another place.
  return gTestCurrentFolder.empty() ? OsCurrentFolder() : gTestCurrentFolder;
}

// The components of a full folder or path: "" for the root, then each name between the
// separators.
std::vector<std::string> Components(const std::string& path, char separator = '/') {
  std::vector<std::string> parts(1); // the root
  std::string name;
  for (size_t i = 1; i <= path.size(); ++i) {
    if (i == path.size() || path[i] == separator) {
      if (!name.empty()) parts.push_back(name);
      name.clear();
    } else {
      name += path[i];
    }
  }
  return parts;
}

void Store(char* path, const std::string& text) {
  if (text.size() > static_cast<size_t>(PATH_FULL_MAX)) return; // leave it as it was
  std::memcpy(path, text.c_str(), text.size() + 1);
}

int LeadingBackslashes(const char* path) {
  int k = 0;
  while (path[k] == '\\')
    ++k;
  return k;
}

} // namespace

void ImagesTestSetCurrentFolder(const char* folder) {
  gTestCurrentFolder = folder ? folder : "";
}

void ImagesMakeRelativePath(char* path) {
  if (path[0] != '/') return; // only full Linux paths; a Windows path is kept as it came
  std::vector<std::string> file = Components(path);
  std::vector<std::string> here = Components(CurrentFolder());
  // Separators of each: the components after the root.
  size_t fileSeps = file.size() - 1, hereSeps = here.size() - 1;
  size_t shared = std::min(fileSeps, hereSeps);
  size_t i = 0;
  while (i < shared && file[i] == here[i])
    ++i;
  // Sharing only the root is the other drive of Windows: the path stays absolute.
  if (i <= 1) return;
  size_t k = hereSeps - i + 1;
  // A name holding a backslash could not be told from the form's separators.
  for (size_t j = i; j < file.size(); ++j)
    if (file[j].find('\\') != std::string::npos) return;
  // Two backslashes read as a network name; past twenty the form has no room.
  if (k == 2 || k > static_cast<size_t>(kMaxUp)) return;
  std::string out(k, '\\');
  for (size_t j = i; j < file.size(); ++j) {
    if (j > i) out += '\\';
    out += file[j];
  }
  Store(path, out);
}

void ImagesExpandPath(char* path) {
  int k = LeadingBackslashes(path);
  if (k == 0 || k == 2 || k > kMaxUp) return; // "\\server\x" is a network name, not ours
  std::vector<std::string> here = Components(CurrentFolder());
  size_t hereSeps = here.size() - 1;
  if (static_cast<size_t>(k) > hereSeps) return; // would climb above the root
  std::string out;
  for (size_t j = 1; j + k <= hereSeps; ++j)
    out += "/" + here[j];
  std::vector<std::string> rest = Components(std::string("\\") + (path + k), '\\');
  for (size_t j = 1; j < rest.size(); ++j)
    out += "/" + rest[j];
  if (out.empty()) out = "/";
  Store(path, out);
}

int16_t ImagesSearchFolders(PathSpec& spec) {
  if (!StoreIsOpen()) return 0;
  std::string name = PathGetFileName(spec);
  if (name.empty()) return 0;
  MemHandle folders = ValueListLoad(kFoldersItem, REC_SETTING, VALUE_LIST_IN_TEXT);
  int16_t found = 0;
  for (int16_t i = 0; !found && i < ValueListCount(folders); ++i) {
    char folder[PATH_FULL_MAX + 1] = {};
    ValueListGet(folders, i, nullptr, folder, sizeof folder);
    if (!folder[0] || !OsIsFolder(folder)) continue;
    if (PathFindFileInFolder(folder, name.c_str())) found = PathSplit(spec, folder) == 0 ? 1 : 0;
  }
  MemFree(folders);
  return found;
}

namespace {

// A file that exists, can be read and is not a folder.
bool CanRead(PathSpec& spec) {
  const char* full = PathGetFullName(spec);
  return full[0] && !OsIsFolder(full) && FileCanOpen(spec);
}

void StorePath(MemHandle item, PathSpec& spec) {
  char path[PATH_FULL_MAX + 1];
  std::snprintf(path, sizeof path, "%s", PathGetFullName(spec));
  ImagesMakeRelativePath(path);
  path[IMAGE_PATH_MAX] = 0; // as much as the item keeps
  ItemSetPart(item, IMAGE_PART_PATH, static_cast<int16_t>(std::strlen(path) + 1), path);
}

} // namespace

int16_t ImagesLocateFile(WinHandle owner, MemHandle item, int16_t ask) {
  char path[PATH_FULL_MAX + 1];
  ImagesGetFullPath(item, path);
  PathSpec spec;
  int16_t result = 0;
  if (!path[0] || PathSplit(spec, path) != 0 || !CanRead(spec)) {
    if (ImagesSearchFolders(spec)) {
      StorePath(item, spec);
      result = 102;
    } else if (!ask) {
      return 1;
    } else {
      int16_t answer = ShowImageMissingDlg(reinterpret_cast<intptr_t>(&spec));
      if (answer == 103) return 103;
      if (answer != 102) return 1;
      PathSpec chosen;
      if (FileDlgOpen(owner, chosen, kOpenImageKind) != 1 || !CanRead(chosen)) return 1;
      spec = chosen;
      StorePath(item, spec);
      result = 102;
    }
  }
  int16_t kind = FileGetMediaBitmap(spec);
  ItemSetPart(item, IMAGE_PART_KIND, sizeof kind, &kind);
  return result;
}
