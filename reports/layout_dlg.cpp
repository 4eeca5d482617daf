// The "%s Layout" dialog: the layouts of one report kind, added, duplicated, renamed and
// deleted in a list, and edited page by page on the kind's option pages. One layout record is
// current (the selected row's); the pages work on it and store into it before every change
// of layout or page. Nothing reaches the family file before Save.
#include "reports/report_options_dlg.h"

#include "core/item_block.h"
#include "core/list.h"
#include "core/res_strings.h"
#include "core/services/progress.h"
#include "core/store.h"
#include "core/str_fields.h"
#include "editing/definitions.h"
#include "platform/dlg.h"
#include "platform/memory.h"
#include "platform/win.h"
#include "reports/report_layout.h"
#include "ui/dialog_shell.h"
#include "ui/dynalist.h"
#include "ui/tab_pages.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int16_t LAYOUT_LIST = 20;
constexpr int16_t ADD_LAYOUT = 21;
constexpr int16_t DELETE_LAYOUT = 22;
constexpr int16_t DUPLICATE_LAYOUT = 23;
constexpr int16_t PAGE_LIST = 25;
constexpr int16_t PAGE_TITLE = 26;
constexpr int16_t LIST_KIND_NAMES = 7;
constexpr int16_t LIST_KIND_PAGES = 20;
constexpr int16_t STR_PAGE_SETS = 2900; // + kind - 100
constexpr int16_t TITLE_LAYOUT = 102;   // "New Layout"

// The open dialog's state (it is modal: one at a time).
struct LayoutDlgState {
  int16_t kind = 0;
  MemHandle layouts = 0; // DYNALIST 20: one row per layout, its record as the row's id
  MemHandle pages = 0;   // DYNALIST 25: the kind's pages
  MemHandle current = 0; // the record the pages work on; 0 while none
  bool editNew = false;  // a row just added gets its name opened for editing
  std::vector<int32_t> deleted;
};
LayoutDlgState gDlg;

intptr_t Current() {
  return static_cast<intptr_t>(gDlg.current);
}

void ShowPageTitle(WinHandle dialog) {
  char name[STR_FIELD_MAX + 1] = {};
  if (MemHandle row = gDlg.pages ? DynaListGetSelRow(gDlg.pages) : 0)
    ItemGetPart(row, 1, STR_FIELD_MAX, name);
  DlgSetItemText(dialog, PAGE_TITLE, name);
}

// The page stores into the current record and goes.
void ClosePage(WinHandle dialog, bool store) {
  if (gDlg.current && store) TabPageDispatch(dialog, DLG_SAVE, PAGE_LIST, Current());
  TabPageDispatch(dialog, DLG_DESTROY, PAGE_LIST, Current());
}

void OpenPage(WinHandle dialog) {
  if (!gDlg.current) return;
  TabPageDispatch(dialog, DLG_INIT, PAGE_LIST, Current());
  ShowPageTitle(dialog);
}

// Appends a row for a new record (not yet stored: value 0), selects it and has it named.
void AppendLayout(MemHandle record, const char* name) {
  MemHandle row = ItemNew(1, static_cast<int32_t>(record));
  int32_t value = 0;
  if (row) {
    ItemSetPart(row, 0, static_cast<int16_t>(std::strlen(name) + 1), name);
    ItemSetPart(row, 1, sizeof value, &value);
  }
  int16_t at = row ? DynaListInsertRow(gDlg.layouts, row, -1) : -1;
  if (at < 0) {
    if (row) MemFree(row);
    MemFree(record);
    WinMessageBeep(0);
    return;
  }
  DynaListSetSel(gDlg.layouts, at);
  DynaListRefresh(gDlg.layouts, -1);
  gDlg.editNew = true;
}

void Teardown(WinHandle dialog) {
  TabPageDispatch(dialog, DLG_DESTROY, PAGE_LIST, Current());
  gDlg.current = 0;
  if (gDlg.layouts) {
    LayoutFreeNameList(gDlg.layouts);
    DynaListDestroy(gDlg.layouts);
  }
  if (gDlg.pages) DynaListDestroy(gDlg.pages);
  gDlg = LayoutDlgState{};
}

} // namespace

int16_t LayoutFillPageList(MemHandle list, int16_t kind) {
  DynaListClear(list);
  return ReportFillPageSet(list, static_cast<int16_t>(STR_PAGE_SETS + kind - 100));
}

int16_t LayoutDlgLogic(WinHandle dialog, int16_t code, int16_t kind, int16_t* number) {
  switch (code) {
  case DLG_INIT: {
    Teardown(dialog);
    BusySetCursor(-1); // the first use of a kind writes its default layouts
    gDlg.kind = kind;
    char report[STR_FIELD_MAX + 1] = {};
    ResLoadField(report, static_cast<int16_t>(STR_PAGE_SETS + kind - 100), 0, 0);
    std::string caption = WinGetTextString(dialog);
    if (size_t at = caption.find("%s"); at != std::string::npos) caption.replace(at, 2, report);
    WinSetText(dialog, caption);
    gDlg.pages = DynaListCreate(dialog, PAGE_LIST, LIST_KIND_PAGES, 0);
    gDlg.layouts = DynaListCreate(dialog, LAYOUT_LIST, LIST_KIND_NAMES, 0);
    if (!gDlg.pages || !gDlg.layouts) return IDCANCEL;
    LayoutFillPageList(gDlg.pages, kind);
    DynaListSetSel(gDlg.pages, 0);
    DynaListRefresh(gDlg.pages, -1);
    LayoutFillNameList(gDlg.layouts, number ? *number : 0, kind);
    DynaListRefresh(gDlg.layouts, -1);
    BusySetCursor(0);
    TabPageDispatch(dialog, PAGE_RESET_LIST, PAGE_LIST, 0);
    UiCenterWindow(dialog);
    return 0;
  }
  case DLG_REFRESH: {
    if (!gDlg.layouts) return 0;
    int16_t row = DynaListGetSel(gDlg.layouts);
    if (!gDlg.current && row >= 0) {
      char name[256];
      gDlg.current = LayoutGetEntryRecord(gDlg.layouts, row, name);
      OpenPage(dialog);
    }
    TabPageDispatch(dialog, DLG_REFRESH, PAGE_LIST, Current());
    if (gDlg.editNew && row >= 0) DynaListEditCell(gDlg.layouts, row, 0);
    gDlg.editNew = false;
    WinEnable(DlgGetItem(dialog, DELETE_LAYOUT), DynaListGetCount(gDlg.layouts) > 1);
    return 0;
  }
  case LAYOUT_LIST: {
    if (!gDlg.layouts || DynaListEndEdit(gDlg.layouts) != 0) return 0;
    MemHandle row = DynaListGetSelRow(gDlg.layouts);
    if (!row || static_cast<MemHandle>(ItemGetId(row)) == gDlg.current) return 0;
    ClosePage(dialog, true);
    gDlg.current = 0;
    return DLG_REFRESH;
  }
  case ADD_LAYOUT:
  case DUPLICATE_LAYOUT: {
    if (!gDlg.layouts || DynaListEndEdit(gDlg.layouts) != 0) return 0;
    MemHandle from = gDlg.current;
    ClosePage(dialog, true);
    gDlg.current = 0;
    char name[DEF_COPY_NAME_SIZE] = {};
    MemHandle record = 0;
    if (code == DUPLICATE_LAYOUT && from) {
      record = MemAlloc(MemSize(from));
      if (record) {
        MemLocked<uint8_t> src(from), dst(record);
        std::memcpy(dst.get(), src.get(), MemSize(from));
      }
      char old[DEF_NAME_MAX + 1] = {};
      if (MemHandle row = DynaListGetSelRow(gDlg.layouts)) ItemGetPart(row, 0, sizeof old - 1, old);
      DefMakeCopyName(name, old);
    } else {
      record = MemAlloc(LAYOUT_DEFAULT_BYTES);
      char ignored[256];
      if (record) {
        LayoutParseDefault(record, gDlg.kind, ignored, 0); // a kind without one starts empty
        LayoutSetKind(record, gDlg.kind);
      }
      DefNewItemTitle(name, TITLE_LAYOUT);
    }
    if (!record) {
      WinMessageBeep(0);
      return DLG_REFRESH;
    }
    AppendLayout(record, name);
    return DLG_REFRESH;
  }
  case DELETE_LAYOUT: {
    if (!gDlg.layouts || DynaListGetCount(gDlg.layouts) <= 1) return 0;
    int16_t at = DynaListGetSel(gDlg.layouts);
    if (at < 0) return 0;
    ClosePage(dialog, false);
    gDlg.current = 0;
    if (MemHandle row = DynaListRemoveRow(gDlg.layouts, at)) {
      int32_t value = 0;
      ItemGetPart(row, 1, sizeof value, &value);
      if (value > 0) gDlg.deleted.push_back(value);
      if (auto record = static_cast<MemHandle>(ItemGetId(row))) MemFree(record);
      MemFree(row);
    }
    int16_t count = DynaListGetCount(gDlg.layouts);
    DynaListSetSel(gDlg.layouts, at < count ? at : static_cast<int16_t>(count - 1));
    DynaListRefresh(gDlg.layouts, -1);
    return DLG_REFRESH;
  }
  case PAGE_LIST: {
    int32_t page = 0;
    if (!gDlg.pages || DynaListGetSelId(gDlg.pages, &page) != 0) return 0;
    if (page == TabPageCurrent()) return 0;
    ClosePage(dialog, true);
    OpenPage(dialog);
    return DLG_REFRESH;
  }
  case IDOK: {
    if (!gDlg.layouts || DynaListEndEdit(gDlg.layouts) != 0) return 0;
    if (gDlg.current) TabPageDispatch(dialog, DLG_SAVE, PAGE_LIST, Current());
    for (int32_t n : gDlg.deleted)
      ListWriteText(REC_LAYOUT, n, nullptr, 0);
    gDlg.deleted.clear();
    int32_t chosen = LayoutSaveNameList(gDlg.layouts, DynaListGetSel(gDlg.layouts));
    if (number) *number = static_cast<int16_t>(chosen);
    Teardown(dialog);
    return IDOK;
  }
  case IDCANCEL: Teardown(dialog); return IDCANCEL;
  case DLG_DESTROY: Teardown(dialog); return 0;
  default: return gDlg.current ? TabPageDispatch(dialog, code, PAGE_LIST, Current()) : 0;
  }
}
