// A picture window's placement written back into its item: the dialog's row while the Images
// dialog shows the family (so that closing the dialog keeps it), else the stored item.
#include "core/item_block.h"
#include "core/list.h"
#include "core/record_items.h"
#include "core/store.h"
#include "media/image_items.h"
#include "media/images_dialog.h"
#include "ui/dynalist.h"

#include <cstring>

void ImagesWritePlacement(MemHandle item, const ImagePlacement& shown, const char* caption) {
  ImagePlacement p;
  ImagesGetPlacement(item, p);
  const int32_t familyId = p.familyId, tag = p.windowTag;
  p = shown;
  p.familyId = familyId, p.windowTag = tag;
  ImagesSetPlacement(item, p);
  if (caption)
    ItemSetPart(item, IMAGE_PART_CAPTION, static_cast<int16_t>(std::strlen(caption) + 1), caption);
}

int16_t ImagesStorePlacement(const ImagePlacement& shown, const char* caption) {
  if (shown.windowTag == 0) return 1;
  int32_t dlgFamily = 0;
  MemHandle rows = 0;
  if (ImagesGetDialogState(&dlgFamily, &rows) && dlgFamily == shown.familyId) {
    for (int16_t i = 0; i < DynaListGetCount(rows); ++i) {
      MemHandle row = DynaListGetRow(rows, i);
      if (ImagesGetWindowTag(row) != shown.windowTag) continue;
      ImagesWritePlacement(row, shown, caption);
      DynaListRefresh(rows, i);
      return 0;
    }
    return 1;
  }
  if (!StoreIsOpen() || shown.familyId < 1 || !ListRecordExists(REC_FAMILY, shown.familyId))
    return 1;
  MemHandle family = MemAlloc(1000);
  if (!family) return 1;
  int16_t result = 1;
  if (ListReadRecord(REC_FAMILY, family, shown.familyId) == 0) {
    for (int16_t i = 0; i < IMAGE_MAX_ITEMS && result; ++i) {
      int16_t tag = static_cast<int16_t>(IMAGE_FIRST_TAG + i);
      MemHandle item = RecGetItem(family, tag);
      if (!item) break;
      if (ImagesGetWindowTag(item) == shown.windowTag) {
        ImagesWritePlacement(item, shown, caption);
        if (RecPutItem(family, tag, item) == 0) {
          ListReadRecord(REC_FAMILY, 0, shown.familyId);
          result = ListWriteRecord(REC_FAMILY, family) == 0 ? 0 : 1;
        }
      }
      MemFree(item);
    }
  }
  MemFree(family);
  return result;
}
