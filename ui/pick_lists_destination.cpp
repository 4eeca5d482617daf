// The output destination chooser of the report dialogs: the destinations a report allows,
// programs that are not set shown disabled, and the OK button named for what it will do.
#include "ui/pick_lists.h"

#include "core/file.h"
#include "core/path.h"
#include "core/res_strings.h"
#include "core/str_fields.h"
#include "platform/dlg.h"
#include "ui/pick_lists_internal.h"
#include "ui/services/pick_services.h"

#include <cstdio>
#include <string>

namespace {

constexpr int16_t STR_DESTINATIONS = 1113;
constexpr int16_t STR_OK_TEXTS = 1111;
constexpr int32_t ID_OK = 1;

struct Destination {
  int16_t number;
  int16_t flag;
  int16_t piece; // of string 1113; -1: a program's display name
};
// In list order; 4 and 8 are the places of the separators.
constexpr Destination kDestinations[] = {
    {1, PICK_DEST_RTF, -1},  {2, PICK_DEST_WPTEXT, 1}, {3, PICK_DEST_WEB, -1}, {4, 0, 0},
    {5, PICK_DEST_RTF, 3},   {6, PICK_DEST_TEXT, 4},   {7, PICK_DEST_WEB, 5},  {8, 0, 0},
    {9, PICK_DEST_PRINT, 6}, {10, PICK_DEST_PRINT, 7},
};

// The display name of a program path; false when it names no executable program.
bool ProgramName(const char* (*path)(), char* out) {
  out[0] = 0;
  const char* p = path ? path() : nullptr;
  return p && *p && FileGetAppName(out, p) != 0 && out[0];
}

// The OK button's text for a destination: a piece of string 1111.
int16_t OkPiece(int16_t destination) {
  switch (destination) {
  case 1:
  case 2: return 6;
  case 3: return 5;
  case 5:
  case 6:
  case 7: return 2;
  case 9: return 3;
  case 10: return 4;
  default: return -1;
  }
}

void SetOkText(WinHandle hDlg, int16_t destination) {
  int16_t piece = OkPiece(destination);
  if (piece < 0) return;
  char text[STR_FIELD_MAX + 1];
  if (ResLoadField(text, STR_OK_TEXTS, 0, piece) > 0) DlgSetItemText(hDlg, ID_OK, text);
}

// Builds the list, each item's data its destination number.
ItemList Build(int16_t flags) {
  const PickListServices& services = PickListGetServices();
  char wordProcessor[PATH_PART_MAX + 1], browser[PATH_PART_MAX + 1];
  bool haveWp = ProgramName(services.wordProcessorPath, wordProcessor);
  bool haveBrowser = ProgramName(services.browserPath, browser);

  ItemList list = ItemListCreate();
  int16_t added = 0, sinceSeparator = 0;
  bool separatorAdded = false, separatorWanted = false;
  for (const Destination& d : kDestinations) {
    if (d.flag == 0) {
      int16_t enough = separatorAdded ? sinceSeparator : added;
      if (enough >= (separatorAdded ? 1 : 2)) separatorWanted = true;
      continue;
    }
    if (!(flags & d.flag) || (d.number == 2 && !haveWp)) continue;
    char text[STR_FIELD_MAX + PATH_PART_MAX + 1];
    bool enabled = true;
    if (d.number == 1 || d.number == 3) {
      bool have = d.number == 1 ? haveWp : haveBrowser;
      if (have)
        std::snprintf(text, sizeof text, "%s", d.number == 1 ? wordProcessor : browser);
      else
        ResLoadField(text, STR_DESTINATIONS, 0, d.number == 1 ? 0 : 2);
      enabled = have;
    } else if (d.number == 2) {
      char format[STR_FIELD_MAX + 1];
      ResLoadField(format, STR_DESTINATIONS, 0, d.piece);
      // The piece's one "%s" takes the program's name; the text is not a format of its own.
      std::string s = format;
      if (size_t at = s.find("%s"); at != std::string::npos) s.replace(at, 2, wordProcessor);
      std::snprintf(text, sizeof text, "%s", s.c_str());
    } else {
      ResLoadField(text, STR_DESTINATIONS, 0, d.piece);
    }
    if (separatorWanted) {
      ItemListAddSeparator(list);
      separatorWanted = false;
      separatorAdded = true;
      sinceSeparator = 0;
    }
    // The text comes straight from the name: no suffix is read from a program's name.
    int16_t item = ItemListAddText(list, "");
    ItemListSetText(list, item, text);
    ItemListSetData(list, item, d.number);
    ItemListEnable(list, item, enabled ? 1 : 0);
    ++added;
    ++sinceSeparator;
  }
  return list;
}

} // namespace

int16_t PickListDestination(WinHandle hDlg, int16_t ctlId, int16_t flags, int16_t current) {
  ItemList list = Build(flags);
  int16_t count = ItemListGetCount(list), item = 0;
  for (int16_t i = 1; i <= count; ++i) {
    if (ItemListIsSeparator(list, i) || !ItemListIsEnabled(list, i)) continue;
    if (!item) item = i;
    if (ItemListGetData(list, i) == current) {
      item = i;
      break;
    }
  }
  if (!item) {
    ItemListFree(list);
    return -1;
  }
  ItemListSetCheck(list, item, ITEM_CHECK_MARK);
  int16_t chosen = pick::Run(hDlg, ctlId, list, item);
  int16_t destination = chosen > 0 ? static_cast<int16_t>(ItemListGetData(list, chosen)) : 0;
  ItemListFree(list);
  if (destination) SetOkText(hDlg, destination);
  return destination;
}
