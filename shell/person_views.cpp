#include "shell/person_views.h"

#include "core/value_list.h"
#include "reports/layout_names.h"

int32_t gFirstViewId = 0;

int32_t ViewGetIdAt(int16_t position) {
  MemHandle list = LayoutLoadNameList(REPORT_CARD_VIEW);
  if (!list) return 0;
  int32_t id = 0;
  if (position < 0 || ValueListGet(list, position, &id, nullptr, 0) == 0) id = 0;
  MemFree(list);
  return id;
}
