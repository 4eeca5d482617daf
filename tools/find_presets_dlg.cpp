// The presets dialog (175): the saved Find Anything presets or the marked sets by name, to
// rename or delete, with a new entry for the criteria or the marks being saved.
#include "core/bitset.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/res_strings.h"
#include "core/services/card.h"
#include "core/str_fields.h"
#include "platform/dlg.h"
#include "platform/memory.h"
#include "platform/win.h"
#include "tools/find_anything.h"
#include "tools/services/named_lists.h"
#include "ui/dialog_shell.h"
#include "ui/dynalist.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

enum : int16_t { ID_DELETE = 100, ID_LIST = 101, ID_TOTAL = 102, ID_HEADING = 103 };
constexpr int16_t LIST_KIND = 7;
constexpr int16_t STR_TEXTS = 2813;
// Settings items up to here are the program's own: a deleted entry never takes one of them.
constexpr int32_t kLastFixedItem = 29;

struct PresetsDialog {
  MemHandle list = 0;
  FindPresetsChoice* choice = nullptr;
  int16_t mode = 0;
  int16_t editRow = -1; // the new row, opened for its name at the first refresh
  std::vector<int32_t> deleted;
};
PresetsDialog gPresets;

std::string Text(int16_t field) {
  char out[STR_FIELD_MAX + 1] = {};
  ResLoadField(out, STR_TEXTS, 0, field);
  return out;
}

int32_t RowValue(MemHandle row) {
  int32_t value = 0;
  ItemGetPart(row, 1, sizeof value, &value);
  return value;
}

// The new entry: its name and the block it carries, which the row owns from here on.
void AppendNew(MemHandle block) {
  char name[STR_FIELD_MAX + 40];
  std::string pattern = Text(static_cast<int16_t>(gPresets.mode + 4));
  if (gPresets.mode == 1)
    std::snprintf(name, sizeof name, pattern.c_str(), static_cast<long>(BitSetCount(block)));
  else
    std::snprintf(name, sizeof name, "%s", pattern.c_str());
  MemHandle row = ItemNew(1, static_cast<int32_t>(block));
  if (!row) {
    MemFree(block);
    return;
  }
  int32_t value = 0;
  ItemSetPart(row, 0, static_cast<int16_t>(std::strlen(name) + 1), name);
  ItemSetPart(row, 1, sizeof value, &value);
  int16_t at = DynaListInsertRow(gPresets.list, row, -1);
  if (at < 0) {
    MemFree(block);
    MemFree(row);
    return;
  }
  DynaListSetSel(gPresets.list, at);
  gPresets.editRow = at;
}

void Init(WinHandle hDlg, FindPresetsChoice* choice, MemHandle block) {
  gPresets = PresetsDialog{};
  gPresets.choice = choice;
  gPresets.mode = choice && choice->mode == 1 ? 1 : 0;
  gPresets.list = DynaListCreate(hDlg, ID_LIST, LIST_KIND, 0);
  if (!gPresets.list) {
    if (block) MemFree(block);
    return;
  }
  LayoutFillNameList(gPresets.list, 0,
                     gPresets.mode == 1 ? FIND_NAMED_MARKED_SETS : FIND_NAMED_PRESETS);
  WinSetText(hDlg, Text(gPresets.mode));
  DlgSetItemText(hDlg, ID_HEADING, Text(static_cast<int16_t>(gPresets.mode + 2)));
  if (block) AppendNew(block);
  DynaListRefresh(gPresets.list, -1);
  UiCenterWindow(hDlg);
  WinSetFocus(DlgGetItem(hDlg, ID_LIST));
}

void Refresh(WinHandle hDlg) {
  char total[STR_FIELD_MAX + 20];
  std::snprintf(total, sizeof total, Text(static_cast<int16_t>(gPresets.mode + 6)).c_str(),
                DynaListGetCount(gPresets.list));
  DlgSetItemText(hDlg, ID_TOTAL, total);
  if (gPresets.editRow >= 0) {
    DynaListEditCell(gPresets.list, gPresets.editRow, 0);
    gPresets.editRow = -1;
  }
}

int16_t Delete() {
  DynaListForceEndEdit(gPresets.list);
  int16_t row = DynaListGetSel(gPresets.list);
  if (row < 0) return 0;
  MemHandle item = DynaListRemoveRow(gPresets.list, row);
  if (!item) return 0;
  if (int32_t value = RowValue(item); value > kLastFixedItem) gPresets.deleted.push_back(value);
  if (auto block = static_cast<MemHandle>(ItemGetId(item))) MemFree(block);
  MemFree(item);
  int16_t count = DynaListGetCount(gPresets.list);
  if (count > 0) DynaListSetSel(gPresets.list, row < count ? row : static_cast<int16_t>(count - 1));
  DynaListRefresh(gPresets.list, -1);
  return DLG_REFRESH;
}

int16_t Save() {
  DynaListForceEndEdit(gPresets.list);
  int16_t row = DynaListGetSel(gPresets.list);
  int32_t chosen = LayoutSaveNameList(gPresets.list, row < 0 ? 0 : row);
  // The deleted entries' own items go too, once no name points at them.
  for (int32_t value : gPresets.deleted)
    ListWriteText(REC_SETTING, value, nullptr, 0);
  gPresets.deleted.clear();
  LayoutFreeNameList(gPresets.list);
  if (gPresets.choice) gPresets.choice->result = row < 0 ? -1 : chosen;
  if (gPresets.mode == 0) MenuUpdateForCard(-1); // Find > Presets lists them as saved
  return IDOK;
}

} // namespace

int16_t FindPresetsDlgLogic(WinHandle hDlg, int16_t code, intptr_t a, intptr_t b) {
  switch (code) {
  case DLG_INIT:
    Init(hDlg, reinterpret_cast<FindPresetsChoice*>(a), static_cast<MemHandle>(b));
    return 0;
  case DLG_DESTROY:
    if (gPresets.list) {
      LayoutFreeNameList(gPresets.list);
      DynaListDestroy(gPresets.list);
    }
    gPresets = PresetsDialog{};
    return 0;
  default: break;
  }
  if (!gPresets.list) return code == IDCANCEL ? IDCANCEL : 0;
  switch (code) {
  case DLG_REFRESH: Refresh(hDlg); return 0;
  case ID_DELETE: return Delete();
  case IDOK: return Save();
  case IDCANCEL:
    DynaListForceEndEdit(gPresets.list);
    LayoutFreeNameList(gPresets.list);
    if (gPresets.choice) gPresets.choice->result = -1;
    return IDCANCEL;
  default: return 0;
  }
}
