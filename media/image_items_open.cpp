// Using image items: opening one (a picture in its own window, a sound or movie in its
// player), the preferred picture of a person for reports and the web export, and the
// part of a picture saved for a web page.
#include "core/item_block.h"
#include "core/list.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "media/image_items.h"
#include "media/image_kit.h"
#include "media/picture_window.h"
#include "media/players.h"
#include "ui/dialog_shell.h"

#include <cstring>
#include <string>

namespace {

ImagesViewerFn gTestViewer = nullptr;

// A record buffer of our own: callers keep theirs (gPersonRec, gFamilyRec) untouched.
struct RecBuffer {
  MemHandle h = MemAlloc(1000);
  ~RecBuffer() {
    if (h) MemFree(h);
  }
};

bool Read(int16_t type, MemHandle rec, int32_t id) {
  if (id < 1 || !ListRecordExists(type, id)) return false;
  return ListReadRecord(type, rec, id) == 0;
}

} // namespace

void ImagesTestSetViewer(ImagesViewerFn viewer) {
  gTestViewer = viewer;
}

int16_t ImagesOpenItem(MemHandle item) {
  if (ImagesGetWindowTag(item) == 0) ImagesNewWindowTag(item);
  WinHandle owner = gImagesDlg ? gImagesDlg : gFrameWnd;
  int16_t found = ImagesLocateFile(owner, item, 1);
  if (found == 1 || found == 103) return found;
  switch (ImagesGetKind(item)) {
  case IMAGE_KIND_PICTURE:
  case IMAGE_KIND_SOUND:
  case IMAGE_KIND_MOVIE:
  case IMAGE_KIND_MOVIE_2: {
    char path[PATH_FULL_MAX + 1];
    ImagesGetFullPath(item, path);
    bool picture = ImagesGetKind(item) == IMAGE_KIND_PICTURE;
    bool started = gTestViewer                               ? gTestViewer(path)
                   : picture                                 ? PictureOpenWindow(owner, item) != 0
                   : ImagesGetKind(item) == IMAGE_KIND_SOUND ? SoundOpenPlayer(item) != 0
                                                             : MovieOpenPlayer(item) != 0;
    return started ? 0 : 6;
  }
  default: return 0; // any other file is only linked
  }
}

MemHandle ImagesFindPersonPicture(int32_t personId) {
  if (!StoreIsOpen()) return 0;
  RecBuffer person, family;
  if (!person.h || !family.h) return 0;
  int32_t id = personId & 0x00FFFFFF;
  if (!Read(REC_PERSON, person.h, id)) return 0;
  for (int16_t s = 0; s < 50; ++s) {
    int32_t familyId = 0;
    if (RecGetLong(person.h, static_cast<int16_t>(TAG_SPOUSES + s), &familyId) || familyId == 0)
      break;
    familyId &= 0x00FFFFFF;
    if (!Read(REC_FAMILY, family.h, familyId)) continue;
    int32_t husband = 0;
    RecGetLong(family.h, TAG_HUSBAND, &husband);
    bool isHusband = (husband & 0x00FFFFFF) == id;
    for (int16_t i = 0; i < IMAGE_MAX_ITEMS; ++i) {
      int16_t tag = static_cast<int16_t>(IMAGE_FIRST_TAG + i);
      MemHandle item = RecGetItem(family.h, tag);
      if (!item) break;
      int16_t flag = 0;
      ItemGetPart(item, isHusband ? IMAGE_PART_HUSBAND : IMAGE_PART_WIFE, sizeof flag, &flag);
      if (!flag) {
        MemFree(item);
        continue;
      }
      // The first preferred item ends the search, whatever it turns out to be.
      int16_t found = ImagesLocateFile(0, item, 0);
      if (found == 102 && RecPutItem(family.h, tag, item) == 0) {
        ListReadRecord(REC_FAMILY, 0, familyId);
        ListWriteRecord(REC_FAMILY, family.h);
      }
      if (found == 1 || ImagesGetKind(item) != IMAGE_KIND_PICTURE) {
        MemFree(item);
        return 0;
      }
      return item;
    }
  }
  return 0;
}

int16_t ImagesSaveWebImage(MemHandle item, PathSpec& target) {
  char path[PATH_FULL_MAX + 1];
  ImagesGetFullPath(item, path);
  ImagePlacement p;
  ImagesGetPlacement(item, p);
  // The visible part: a picture no window has shown (zoom below 25) goes whole, so a zero
  // zoom never divides and a view narrower than its scroll-bar strip never makes a negative
  // width.
  return ImagesSaveVisiblePart(path, p.viewWidth, p.viewHeight, p.zoom, p.scrollX, p.scrollY,
                               target);
}
