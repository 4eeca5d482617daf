// Record item ranges to and from the rows of a grid list.
#include "core/services/grid_list.h"
#include "core/record_items.h"
#include "core/tagged_record.h"

#include <algorithm>

int16_t RecItemsToList(MemHandle list, MemHandle rec, int16_t firstTag, int16_t count) {
  DynaListClear(list);
  int16_t appended = 0;
  for (int16_t i = 0; i < count; ++i) {
    MemHandle item = RecGetItem(rec, static_cast<int16_t>(firstTag + i));
    if (!item) break;
    if (DynaListInsertRow(list, item, -1) < 0) { // the list could not take it
      MemFree(item);
      break;
    }
    ++appended;
  }
  DynaListRefresh(list, -1);
  return appended;
}

int16_t RecItemsFromList(MemHandle list, MemHandle rec, int16_t firstTag, int16_t count) {
  DynaListForceEndEdit(list);
  RecDeleteTags(rec, firstTag, static_cast<int16_t>(firstTag + count));
  // Rows beyond the range would land in the tags of the next range: they are not stored.
  int16_t rows = std::min(DynaListGetCount(list), count);
  int16_t stored = 0;
  for (int16_t i = 0; i < rows; ++i) {
    MemHandle row = DynaListGetRow(list, i);
    if (!row) continue;
    if (RecPutItem(rec, static_cast<int16_t>(firstTag + stored), row) != 0) break;
    ++stored;
  }
  return stored;
}
