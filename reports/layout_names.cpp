// Stand-in until report layouts are built: the person views' list is read from text item 25
// of the layout list; the default views are made by the person views when they exist.
#include "reports/layout_names.h"

#include "core/call_trace.h"
#include "core/store.h"
#include "core/value_list.h"

namespace {
constexpr uint32_t LAYOUT_VIEW_LIST_ITEM = 25;
}

MemHandle LayoutLoadNameList(int16_t kind) {
  TraceCall("LayoutLoadNameList");
  if (kind == REPORT_CARD_VIEW)
    return ValueListLoad(LAYOUT_VIEW_LIST_ITEM, REC_LAYOUT, VALUE_LIST_IN_TEXT);
  return ValueListNew();
}
