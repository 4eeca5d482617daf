// Installing the program's own web pictures into the program folder.
#include "reports/web_graphics.h"

#include "core/path.h"
#include "platform/os_file.h"
#include "platform/resource.h"

#include <iterator>
#include <string>

namespace {

// Writes the pictures compiled into the program to disk where they are missing, and tests picture
// names for folder parts. Each table row gives the install loop a resource, a folder kind and a
// file name; a row that fails is remembered and the loop goes on.
constexpr WebGraphic kShipped[] = {
    {3001, PATH_SUB_ICONS, "Email.gif"},       {3002, PATH_SUB_ICONS, "Home.gif"},
    {3003, PATH_SUB_ICONS, "Addr.gif"},        {3004, PATH_SUB_ICONS, "Phone.gif"},
    {3005, PATH_SUB_ICONS, "Fax.gif"},         {3006, PATH_SUB_ICONS, "Photo.gif"},
    {3007, PATH_SUB_ICONS, "Parent.gif"},      {3011, PATH_SUB_BACKGROUNDS, "Parchmnt.gif"},
    {3012, PATH_SUB_BACKGROUNDS, "Paper.gif"}, {3013, PATH_SUB_BACKGROUNDS, "Linen.gif"},
    {3014, PATH_SUB_BACKGROUNDS, "Sky.gif"},   {3021, PATH_SUB_GRAPHICS, "FamTree.gif"},
};

// Every level of the folder, as mkdir -p would: the program folder itself may be new.
bool MakeFolders(const std::string& folder) {
  for (size_t at = 1; at <= folder.size(); ++at) {
    // For "a/b" the levels are "a" at 1 and "a/b" at 3; starting at 1 skips the empty level before
    // a leading slash.
    if (at < folder.size() && folder[at] != '/') continue;
    std::string level = folder.substr(0, at);
    // The second look accepts a folder that something else made in between.
    if (!OsIsFolder(level) && !OsMakeFolder(level) && !OsIsFolder(level)) return false;
  }
  return true;
}

bool WriteWhole(const std::string& path, std::span<const uint8_t> bytes) {
  OsFile f = OsFileOpen(path, OS_ACCESS_WRITE, OS_SHARE_NONE, OS_CREATE_ALWAYS);
  if (f == OS_FILE_INVALID) return false;
  // A short write and a failed flush both count as failure, and the caller then deletes the file.
  bool ok = OsFileWrite(f, bytes.data(), static_cast<int32_t>(bytes.size())) ==
                static_cast<int32_t>(bytes.size()) &&
            OsFileFlush(f);
  OsFileClose(f);
  return ok;
}

} // namespace

std::span<const WebGraphic> WebShippedGraphics() {
  return kShipped;
}

int16_t WebInstallGraphics() {
  int16_t written = 0;
  bool failed = false;
  for (const WebGraphic& g : kShipped) {
    char folder[PATH_FULL_MAX + 1];
    PathGetProgramSubfolder(folder, g.folderKind);
    std::string target = std::string(folder) + "/" + g.fileName;
    if (OsPathExists(target)) continue;
    std::span<const uint8_t> bytes = ResFindRaw(RT_RCDATA, g.resourceId);
    if (bytes.empty() || !MakeFolders(folder)) {
      failed = true;
      continue;
    }
    std::string passing = target + ".part";
    if (!WriteWhole(passing, bytes) || OsPathExists(target) || !OsFileRename(passing, target)) {
      OsFileDelete(passing);
      // A target that appeared since the first check is kept and is no failure; an earlier failure
      // stays set.
      failed = !OsPathExists(target) || failed;
      continue;
    }
    ++written;
  }
  return failed ? -1 : written;
}

bool WebIsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  // A zero is refused too, since a view can hold one and a C string would end there.
  for (char c : name)
    if (c == '/' || c == '\\' || c == 0) return false;
  return true;
}
