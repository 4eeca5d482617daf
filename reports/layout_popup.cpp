// The layout popup every report dialog shows beside its layout choice.
#include "reports/report_layout.h"

#include "core/res_strings.h"
#include "core/value_list.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "ui/dialog_shells.h"
#include "ui/item_list.h"
#include "ui/popup_menu.h"
#include "ui/sys_messages.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int16_t STR_DEFINE_LAYOUTS = 1544;
constexpr int16_t STR_DEFINE_STYLES = 1545;
constexpr int16_t DIALOG_SAVED = 1;
constexpr int16_t MAX_ENTRIES = 2000;

struct Entry {
  int32_t number;
  std::string name;
};

std::vector<Entry> LoadEntries(int16_t kind) {
  std::vector<Entry> entries;
  MemHandle list = LayoutLoadNameList(kind);
  if (!list) return entries;
  int16_t count = std::min<int16_t>(ValueListCount(list), MAX_ENTRIES);
  for (int16_t i = 0; i < count; ++i) {
    int32_t number = 0;
    char name[256];
    ValueListGet(list, i, &number, name, sizeof name);
    entries.push_back({number, name});
  }
  MemFree(list);
  return entries;
}

int16_t Position(const std::vector<Entry>& entries, int32_t number) {
  for (size_t i = 0; i < entries.size(); ++i)
    if (entries[i].number == number) return static_cast<int16_t>(i);
  return 0;
}

bool ButtonsDown() {
  return WinGetKeyState(VK_LBUTTON) < 0 || WinGetKeyState(VK_RBUTTON) < 0;
}

// The define dialog for the current number; its chosen number, or -1 when cancelled.
int32_t Define(int16_t kind, int16_t number) {
  while (WinGetAsyncKeyState(VK_LBUTTON) < 0 || WinGetAsyncKeyState(VK_RBUTTON) < 0)
    SysPumpPaintMessage();
  int16_t chosen = number;
  int16_t result = kind == LAYOUT_STYLE_KIND
                       ? ShowDefineHtmlStyleDlg(reinterpret_cast<intptr_t>(&chosen))
                       : ShowLayoutDlg(kind, reinterpret_cast<intptr_t>(&chosen));
  return result == DIALOG_SAVED ? chosen : -1;
}

} // namespace

int16_t LayoutChoosePopup(WinHandle dialog, int16_t controlId, int16_t kind,
                          int16_t* layoutNumber) {
  int16_t current = layoutNumber ? *layoutNumber : 0;
  std::vector<Entry> entries = LoadEntries(kind);
  int16_t at = Position(entries, current);
  auto show = [&](int16_t position) {
    if (position >= 0 && position < static_cast<int16_t>(entries.size()))
      DlgSetItemText(dialog, controlId, entries[position].name);
  };
  if (!ButtonsDown()) {
    show(at);
    if (!entries.empty()) current = static_cast<int16_t>(entries[at].number);
    if (layoutNumber) *layoutNumber = current;
    return current;
  }
  int32_t chosen = -1;
  bool define = WinGetKeyState(VK_SHIFT) < 0;
  if (!define) {
    ItemList items = ItemListCreate();
    for (const Entry& e : entries)
      ItemListAddText(items, e.name.c_str());
    for (size_t i = 0; i < entries.size(); ++i)
      if (static_cast<int16_t>(i) == at)
        ItemListSetCheck(items, static_cast<int16_t>(i + 1), ITEM_CHECK_MARK);
    if (!entries.empty()) ItemListAddSeparator(items);
    char text[RES_STRING_MAX + 1];
    ResLoadString(text, kind == LAYOUT_STYLE_KIND ? STR_DEFINE_STYLES : STR_DEFINE_LAYOUTS, 0);
    int16_t defineItem = ItemListAddText(items, text);
    WinRect r{};
    WinGetWindowRect(DlgGetItem(dialog, controlId), &r);
    int16_t pick = PopupChoose(items, &r, 0);
    ItemListFree(items);
    if (pick == 0) return current; // dismissed: the old choice stays
    if (pick == defineItem)
      define = true;
    else if (pick >= 1 && pick <= static_cast<int16_t>(entries.size()))
      chosen = entries[pick - 1].number, at = static_cast<int16_t>(pick - 1);
  }
  if (define) {
    int32_t number = Define(kind, current);
    if (number < 0) return current;
    entries = LoadEntries(kind);
    at = Position(entries, number);
    chosen = entries.empty() ? 0 : entries[at].number;
  }
  if (chosen < 0) return current;
  current = static_cast<int16_t>(chosen);
  if (layoutNumber) *layoutNumber = current;
  show(at);
  return current;
}
