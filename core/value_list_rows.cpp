// Value lists to and from the rows of a grid list: one item per entry, part 0 the text with
// its NUL and part 1 the value.
#include "core/item_block.h"
#include "core/services/grid_list.h"
#include "core/value_list.h"

#include <algorithm>
#include <cstring>
#include <vector>

int16_t ValueListToRows(MemHandle list, MemHandle grid) {
  int16_t count = ValueListCount(list);
  int16_t appended = 0;
  std::vector<char> text(ITEM_MAX_SIZE - 100); // as long a text as a row part can hold
  for (int16_t i = 0; i < count; ++i) {
    int32_t value = 0;
    if (!ValueListGet(list, i, &value, text.data(), static_cast<int32_t>(text.size()))) break;
    MemHandle row = ItemNew(1, 0);
    if (!row) break;
    ItemSetPart(row, 0, static_cast<int16_t>(std::strlen(text.data()) + 1), text.data());
    ItemSetPart(row, 1, 4, &value);
    if (DynaListInsertRow(grid, row, -1) < 0) { // the list could not take it
      MemFree(row);
      break;
    }
    ++appended;
  }
  return appended;
}

MemHandle ValueListFromRows(MemHandle grid) {
  MemHandle list = ValueListNew();
  if (!list) return 0;
  int16_t rows = DynaListGetCount(grid);
  for (int16_t i = 0; i < rows; ++i) {
    MemHandle row = DynaListGetRow(grid, i);
    if (!row) continue;
    char text[ITEM_TEXT_MAX];
    int16_t got = ItemGetPart(row, 0, ITEM_TEXT_MAX, text);
    text[std::min<int16_t>(got, ITEM_TEXT_MAX - 1)] = '\0';
    int32_t value = 0;
    ItemGetPart(row, 1, 4, &value);
    ValueListInsert(list, -1, value, text);
  }
  return list;
}
