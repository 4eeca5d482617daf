// The finishing of a web site once its pages are written: the person pictures saved as JPEG
// files into the numbered picture folders, the picture folder with the contact icons the
// pages used, the cover graphic and the background pictures of the site's styles. Every copy
// is checked: one that fails is reported (message 63) and the report does not count as
// written. Only file names go into the site: a name taken from the family file is cut to its
// last part, so nothing lands outside the site and nothing but the program's own pictures is
// read, apart from the cover graphic the user chose.
#include "reports/web_site.h"

#include "core/bitset.h"
#include "core/file.h"
#include "core/list.h"
#include "core/path.h"
#include "core/store.h"
#include "media/image_items.h"
#include "media/image_kit.h"
#include "output/html_writer.h"
#include "output/report_job.h"
#include "output/services/web_pages.h"
#include "output/shared_numbers.h"
#include "reports/web_cover.h"
#include "ui/msgbox.h"
#include "ui/progress.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int16_t PROGRESS_MAKING_IMAGES = 25; // string 1325

struct Icon {
  int32_t page;
  const char* file;
};
constexpr Icon kIcons[] = {{-15, "Email.gif"}, {-16, "Home.gif"}, {-17, "Addr.gif"},
                           {-18, "Phone.gif"}, {-19, "Fax.gif"},  {-14, "Photo.gif"},
                           {-20, "Parent.gif"}};

std::string SiteRoot() {
  char root[PATH_FULL_MAX + 1];
  PathGetFolder(root, gWebFolder, 0);
  return root;
}

// The last part of a name, never "." or "..".
std::string BareName(const std::string& name) {
  size_t cut = name.find_last_of("/\\");
  std::string bare = cut == std::string::npos ? name : name.substr(cut + 1);
  return bare == "." || bare == ".." ? "" : bare;
}

bool SpecOf(PathSpec& spec, const std::string& folder, const std::string& name) {
  char full[PATH_FULL_MAX + 1];
  PathJoin(full, folder.c_str(), name.c_str());
  spec = PathSpec{};
  return PathSplit(spec, full) == 0 && spec.name[0];
}

// The target of a page of the site (a picture or an icon), its folder made when it changes.
bool SiteTarget(PathSpec& target, int32_t page, int16_t kind, const char* fileName) {
  char folder[PATH_FULL_MAX + 1];
  char name[PATH_FULL_MAX + 1];
  int16_t folderNo = WebMakePageName(folder, name, page, kind, 0, fileName);
  if (!name[0]) return false;
  if (page > 0 && folderNo != gWebFolderNo) {
    PathSpec inside = gWebFolder;
    size_t n = strnlen(folder, sizeof inside.name - 1);
    std::memcpy(inside.name, folder, n);
    inside.name[n] = 0;
    inside.ext[0] = 0;
    PathCreateSubfolder(inside);
    gWebFolderNo = folderNo;
  }
  return SpecOf(target, SiteRoot(), name);
}

// Shows that the file could not be made and marks the report as not written.
int16_t Failed(PathSpec& target) {
  MsgBoxShowText(MSG_CANNOT_CREATE, PathForDisplay(PathGetFullName(target)).c_str());
  gOutWriteFailed = 1;
  return 1;
}

// 0 copied; 1 stopped (a full disk, or a copy that failed and was reported).
int16_t CopyInto(PathSpec& target, PathSpec& source) {
  if (OutCheckDiskSpace(&target, 0)) return 1;
  if (FileCopy(target, source) != 0) return Failed(target);
  return 0;
}

int16_t SavePictures() {
  if (!gReportJob->pictureSet) return 0;
  gWebFolderNo = -1;
  int32_t last = BitSetGetSize(gReportJob->pictureSet);
  for (int32_t id = 1; id <= last; ++id) {
    if (!BitSetTest(gReportJob->pictureSet, id)) continue;
    MemOwned item(ImagesFindPersonPicture(id));
    if (!item.get()) continue;
    PathSpec target;
    if (!SiteTarget(target, id, WEB_KIND_PERSON_PICTURES, nullptr)) continue;
    if (OutCheckDiskSpace(&target, 0)) return 1;
    // A picture that cannot be read has had its error shown by the kit; the site goes on.
    ImagesSaveWebImage(item.get(), target);
  }
  return 0;
}

int16_t CopyIcons(int16_t kind) {
  char icons[PATH_FULL_MAX + 1];
  PathGetProgramSubfolder(icons, PATH_SUB_ICONS);
  for (const Icon& icon : kIcons) {
    // Asking the name answers whether a page linked to the icon (and keeps it marked).
    char name[PATH_FULL_MAX + 1];
    if (WebMakePageName(nullptr, name, icon.page, kind, 0, nullptr) == 0) continue;
    PathSpec target, source;
    if (!SiteTarget(target, icon.page, kind, nullptr) || !SpecOf(source, icons, icon.file))
      continue;
    if (CopyInto(target, source)) return 1;
  }
  return 0;
}

int16_t CopyCoverGraphic(const WebCover& cover, int16_t kind) {
  if (!cover.graphicOn || cover.graphicPath.empty()) return 0;
  std::string name = WebCoverGraphicName(cover.graphicPath);
  PathSpec target, source;
  if (name.empty() || !SiteTarget(target, WEB_PAGE_PICTURE, kind, name.c_str())) return 0;
  // A bare name is a picture of the program's Graphics folder.
  if (cover.graphicPath.find_first_of("/\\") == std::string::npos) {
    char graphics[PATH_FULL_MAX + 1];
    PathGetProgramSubfolder(graphics, PATH_SUB_GRAPHICS);
    if (!SpecOf(source, graphics, cover.graphicPath)) return 0;
  } else if (PathSplitText(source, cover.graphicPath.c_str()) != 0 || !source.name[0]) {
    return Failed(target);
  }
  char extension[PATH_EXT_MAX + 1] = {};
  std::snprintf(extension, sizeof extension, "%s", source.ext);
  if (ImagesIsWebExtension(extension)) return CopyInto(target, source);
  if (OutCheckDiskSpace(&target, 0)) return 1;
  FileDeleteIfExists(target);
  ImagesConvertToJpeg(target, source);
  if (FileExists(target)) return 0;
  gOutWriteFailed = 1; // the imaging kit has shown why the picture could not be converted
  return 1;
}

int16_t CopyBackgrounds(const WebCover& cover, int16_t kind) {
  char backgrounds[PATH_FULL_MAX + 1];
  PathGetProgramSubfolder(backgrounds, PATH_SUB_BACKGROUNDS);
  const int16_t styles[] = {cover.styleId, gReportJob->tmpl.words[JOB_STYLE],
                            gReportJob->tmpl.words[JOB_STYLE2]};
  std::vector<std::string> copied;
  for (int16_t style : styles) {
    char picture[sizeof HtmlStyle{}.background + 1] = {};
    if (!HtmlStyleBackground(style, picture)) continue;
    std::string name = BareName(picture);
    if (name.empty() || std::find(copied.begin(), copied.end(), name) != copied.end()) continue;
    PathSpec target, source;
    if (!SiteTarget(target, WEB_PAGE_PICTURE, kind, name.c_str()) ||
        !SpecOf(source, backgrounds, name))
      continue;
    if (CopyInto(target, source)) return 1;
    copied.push_back(name);
  }
  return 0;
}

} // namespace

int16_t HtmlStyleBackground(int16_t styleId, char* out) {
  constexpr size_t FIELD = sizeof HtmlStyle{}.background;
  out[0] = 0;
  if (styleId <= 0 || ListTextLength(REC_LAYOUT, styleId) != HTML_STYLE_BYTES) return 0;
  HtmlStyle style{};
  if (ListReadText(REC_LAYOUT, styleId, reinterpret_cast<char*>(&style), HTML_STYLE_BYTES) !=
      HTML_STYLE_BYTES)
    return 0;
  unsigned char first = static_cast<unsigned char>(style.background[0]);
  if (first == 0 || first == 1) return 0;
  size_t n = strnlen(style.background, FIELD);
  std::memcpy(out, style.background, n);
  out[n] = 0;
  return 1;
}

int16_t WebFinishSite(int16_t cancelled) {
  if (cancelled || !OutIsWebDest(gOutDest) || !gReportJob) return cancelled;
  if (gOutWriteFailed) return 1;
  ProgressSetText(PROGRESS_MAKING_IMAGES);
  int16_t kind = gReportJob->tmpl.words[JOB_KIND];
  int32_t pictures = 0;
  std::memcpy(&pictures, &gReportJob->tmpl.words[JOB_PICTURES], sizeof pictures);
  if (pictures && SavePictures()) return 1;
  PathSpec folder = gWebFolder;
  std::snprintf(folder.name, sizeof folder.name, "IMG");
  folder.ext[0] = 0;
  PathCreateSubfolder(folder);
  WebCover cover;
  WebCoverLoad(cover);
  if (CopyIcons(kind) || CopyCoverGraphic(cover, kind) || CopyBackgrounds(cover, kind)) return 1;
  return 0;
}
