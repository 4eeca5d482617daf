// The field chooser of the list columns (titles with a parallel table of field codes, built
// for people, families or addresses) and the Mark popup of the list dialogs.
#include "tools/tools_dialogs.h"

#include "core/field_catalogue.h"
#include "core/field_codes.h"
#include "core/list.h"
#include "core/record_tags.h"
#include "core/res_strings.h"
#include "core/shared_numbers.h"
#include "core/store.h"
#include "core/str_fields.h"
#include "platform/dlg.h"
#include "platform/os_system.h"
#include "tools/list_view.h"
#include "ui/ctl_basics.h"
#include "ui/item_list.h"
#include "ui/popup_menu.h"

#include <cstdio>
#include <cstring>
#include <vector>

namespace {

constexpr int16_t STR_DATE = 1524, STR_PLACE = 1525, STR_COUNTS = 2413;
constexpr int16_t STR_PEOPLE_A = 2405, STR_PEOPLE_B = 2406, STR_ADDRESSES = 2407;
constexpr int16_t STR_FAMILIES_A = 2408, STR_FAMILIES_B = 2409;
constexpr uint16_t MENU_MARK_ACTIONS = 183;
constexpr size_t kItemsMax = 300;
constexpr FieldCode kNone = 0x1001;

// The chooser's titles and their codes (separators hold 0). Invariant: codes has one entry per
// item of items.
ItemList gItems = 0;
std::vector<int32_t> gCodes;

FieldCode Code(char kind, int n) {
  char spec[16];
  std::snprintf(spec, sizeof spec, "x,%c%d", kind, n);
  return FieldCodeParseSpec(spec);
}

void Add(const char* title, int32_t code) {
  if (gCodes.size() >= kItemsMax) return;
  ItemListAddText(gItems, title);
  gCodes.push_back(code);
}
void AddSeparator() {
  if (gCodes.size() >= kItemsMax) return;
  ItemListAddSeparator(gItems);
  gCodes.push_back(0);
}
void AddFormatted(int16_t stringId, int16_t field, const char* name, int32_t code) {
  char fmt[STR_FIELD_MAX + 1], text[STR_FIELD_MAX + FIELD_NAME_MAX + 2];
  ResLoadField(fmt, stringId, 0, field);
  std::snprintf(text, sizeof text, fmt, name);
  Add(text, code);
}

bool Active(int16_t fieldId) {
  return ListTestFlag(REC_DEFINITION, fieldId, 0) == 1;
}

// Every active definition of a kind, in name order.
template <typename Fn> void EachActive(int16_t kind, Fn fn) {
  char name[FIELD_NAME_MAX + 1];
  for (int16_t n = 0; n < FieldCatalogueCount(); ++n) {
    int16_t id = 0;
    if (FieldGetNth(n, &id, name) != kind || id < 3 || !Active(id)) continue;
    fn(id, name);
  }
}

void AddEvents(int16_t eventKind, bool notes) {
  EachActive(eventKind, [](int16_t id, const char* name) {
    AddFormatted(STR_DATE, 0, name, 0x3000 | id);
    AddFormatted(STR_PLACE, 0, name, 0x4000 | id);
  });
  if (eventKind == DEF_EVENT)
    EachActive(DEF_FACT, [](int16_t id, const char* name) { Add(name, 0x2000 | id); });
  if (notes) EachActive(DEF_NOTE, [](int16_t id, const char* name) { Add(name, 0x6000 | id); });
}

// Mode -1 to -5: the field entries of the strings with the mode's expansions and leave-outs.
void AddSpecs(int16_t stringId, int32_t mode) {
  bool people = mode == -1 || mode == -2;
  bool families = mode == -3 || mode == -4;
  for (int16_t i = 0;; ++i) {
    char spec[STR_FIELD_MAX + 1];
    if (ResLoadField(spec, stringId, 0, i) <= 0) break;
    if (std::strcmp(spec, "-") == 0) {
      AddSeparator();
    } else if (std::strcmp(spec, "F") == 0) {
      AddEvents(people ? DEF_EVENT : DEF_FAMILY_EVENT, people);
    } else if (std::strcmp(spec, "C") == 0 && families) {
      char name[FIELD_NAME_MAX + 1];
      for (int16_t n = 1; n <= 14; ++n) {
        FieldGetKindAndName(static_cast<int16_t>(119 + n), name);
        AddFormatted(STR_COUNTS, 0, name, 0xD000 | n);
      }
    } else if (std::strcmp(spec, "L") == 0) {
      if (mode == -2)
        EachActive(DEF_FLAG, [](int16_t id, const char* name) {
          AddFormatted(STR_COUNTS, 1, name, 0xA000 | id);
        });
    } else if (FieldCode code = FieldCodeParseSpec(spec)) {
      int kind = code >> 12;
      if (people && (kind == 9 || code == Code('P', 18))) continue;
      if (mode == -2 && (code == Code('P', 6) || code == Code('P', 13) || code == Code('P', 17)))
        continue;
      if (mode == -3 && (kind == 12 || code == Code('F', 16))) continue;
      if (mode == -4 && code == Code('F', 13)) continue;
      Add(spec, code);
    }
  }
}

void Build(int32_t mode) {
  if (gItems) {
    OsBeep();
    ItemListFree(gItems);
  }
  gItems = ItemListCreate();
  gCodes.clear();
  if (!gItems) return;
  char none[RES_STRING_MAX + 1];
  if (mode == -1 || mode == -3) {
    ResLoadString(none, STR_NONE, 0);
    Add(none, kNone);
  }
  switch (mode) {
  case -1:
  case -2:
    AddSpecs(STR_PEOPLE_A, mode);
    AddSpecs(STR_PEOPLE_B, mode);
    break;
  case -3:
  case -4:
    AddSpecs(STR_FAMILIES_A, mode);
    AddSpecs(STR_FAMILIES_B, mode);
    break;
  default: AddSpecs(STR_ADDRESSES, mode); break;
  }
}

// Checks the item of the code (else the first) and pops the list up at the rectangle's
// bottom-left; the chosen code, -1 when nothing.
int32_t PopUnder(int32_t current, const GdiRect& rect, bool under) {
  int16_t count = ItemListGetCount(gItems);
  int16_t checked = 1;
  for (int16_t i = 1; i <= count; ++i)
    if (gCodes[static_cast<size_t>(i - 1)] == current) checked = i;
  for (int16_t i = 1; i <= count; ++i)
    ItemListSetCheck(gItems, i, i == checked ? ITEM_CHECK_MARK : ITEM_CHECK_NONE);
  WinRect at{rect.left, under ? rect.bottom : rect.top, rect.right, rect.bottom};
  int16_t chosen = PopupChoose(gItems, &at, checked);
  if (chosen < 1 || chosen > count) return -1;
  int32_t code = gCodes[static_cast<size_t>(chosen - 1)];
  return code ? code : -1;
}

} // namespace

int32_t ListViewChooseField(WinHandle dialog, int16_t control, int32_t mode) {
  if (mode == -6) {
    if (gItems) ItemListFree(gItems);
    gItems = 0;
    gCodes.clear();
    return -1;
  }
  if (mode < 0) {
    Build(mode);
    return -1;
  }
  if (!gItems) return -1;
  GdiRect at{};
  if (!dialog || !CtlGetPressedRect(dialog, control, at)) return mode;
  int32_t code = PopUnder(mode, at, false);
  if (code > 0) {
    int16_t count = ItemListGetCount(gItems);
    for (int16_t i = 1; i <= count; ++i)
      if (gCodes[static_cast<size_t>(i - 1)] == code) {
        char text[STR_FIELD_MAX + 1];
        ItemListGetText(gItems, i, text, sizeof text);
        DlgSetItemText(dialog, control, text);
        break;
      }
  }
  return code;
}

int32_t ListViewChooseColumnField(MemHandle model, int16_t n) {
  if (!gItems) return -1;
  GdiRect rect{};
  FieldCode current = ListViewGetColumnRect(model, n, &rect);
  return PopUnder(current, rect, true);
}

int16_t ListViewChooserCount() {
  return static_cast<int16_t>(gCodes.size());
}
int32_t ListViewChooserCode(int16_t n) {
  return n >= 1 && static_cast<size_t>(n) <= gCodes.size() ? gCodes[static_cast<size_t>(n - 1)] : 0;
}

void ListViewChooserTitle(int16_t n, char* out, int32_t size) {
  if (size <= 0) return;
  out[0] = 0;
  if (gItems && n >= 1 && n <= ItemListGetCount(gItems)) ItemListGetText(gItems, n, out, size);
}

int16_t ListChooseMarkAction(WinHandle dialog, int16_t control, int16_t familyFileItemsOff) {
  ItemList list = ItemListLoadMenu(MENU_MARK_ACTIONS);
  if (!list) return 0;
  if (familyFileItemsOff) {
    ItemListEnable(list, 4, 0);
    ItemListEnable(list, 5, 0);
  }
  GdiRect at{};
  int16_t chosen = 0;
  if (CtlGetPressedRect(dialog, control, at)) chosen = PopupChoose(list, &at, 0);
  if (chosen > 0 && (ItemListIsSeparator(list, chosen) || !ItemListIsEnabled(list, chosen)))
    chosen = 0;
  ItemListFree(list);
  return chosen;
}
