// The Define HTML Style dialog: the named web styles in a grid, and for the selected one its
// text colour (the default or a colour of its own), its background (none, a colour or one of
// the program's background pictures), its dividing line and a preview. Every change goes into
// the selected row's record at once; nothing reaches the family file before Save.
#include "reports/web_dialogs.h"

#include "core/item_block.h"
#include "core/list.h"
#include "core/res_strings.h"
#include "core/services/progress.h"
#include "core/store.h"
#include "editing/definitions.h"
#include "output/html_writer.h"
#include "platform/dlg.h"
#include "platform/memory.h"
#include "platform/win.h"
#include "reports/report_layout.h"
#include "reports/web_graphics.h"
#include "ui/buttons.h"
#include "ui/color_pick.h"
#include "ui/decor_controls.h"
#include "ui/dialog_shell.h"
#include "ui/dynalist.h"
#include "ui/item_list.h"
#include "ui/pick_lists.h"
#include "ui/shared_numbers.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

enum : int16_t {
  kGrid = 100,
  kNew = 101,
  kDelete = 102,
  kDuplicate = 103,
  kTextChoice = 105,
  kTextColor = 106,
  kBackChoice = 107,
  kBackColor = 108,
  kRule = 109,
  kPreview = 113,
};
constexpr int16_t LIST_KIND_NAMES = 7;
constexpr uint16_t MENU_RULE_STYLES = 139;
constexpr int16_t DEFAULT_COLOR_SHIFT = 100; // a default text colour keeps its code minus 100
constexpr uint8_t BACK_COLOR = 1;
constexpr size_t BACK_NAME_MAX = sizeof(HtmlStyle::background) - 1;
// Room to spare: PickListBackground writes no more than PICK_BACKGROUND_NAME_SIZE bytes.
constexpr size_t PICK_NAME_ROOM = 260;

struct StyleDlg {
  MemHandle grid = 0;
  bool editNew = false; // a row just added gets its name opened for editing
  std::vector<int32_t> deleted;
};
StyleDlg gStyle;

MemHandle Selected() {
  int16_t row = gStyle.grid ? DynaListGetSel(gStyle.grid) : -1;
  if (row < 0) return 0;
  char name[256];
  return LayoutGetEntryRecord(gStyle.grid, row, name);
}

// Every record a row holds is at least the style's 206 bytes (read records carry 500 more,
// new ones are made larger).
HtmlStyle Read(MemHandle record) {
  HtmlStyle style{};
  if (record && MemSize(record) >= sizeof style) {
    MemLocked<uint8_t> p(record);
    std::memcpy(&style, p.get(), sizeof style);
  }
  return style;
}

void Write(MemHandle record, const HtmlStyle& style) {
  if (!record || MemSize(record) < sizeof style) return;
  MemLocked<uint8_t> p(record);
  std::memcpy(p.get(), &style, sizeof style);
}

bool IsCustomText(const HtmlStyle& s) {
  return s.textColor >= 0;
}

std::string ColorChoiceText(int16_t piece) {
  char text[RES_STRING_MAX + 1] = {};
  ResLoadField(text, STR_COLOR_CHOICE, 0, piece);
  return text;
}

std::string RuleText(int16_t rule) {
  char text[RES_STRING_MAX + 1] = {};
  if (ItemList items = ItemListLoadMenu(MENU_RULE_STYLES)) {
    ItemListGetText(items, static_cast<int16_t>(rule + 1), text, sizeof text);
    ItemListFree(items);
  }
  return text;
}

// The background button names the choice itself, so that a picture no longer in the folder
// still shows under its own name (and is kept) instead of reading as "Default".
void ShowBackground(WinHandle dialog, const HtmlStyle& s) {
  uint8_t first = static_cast<uint8_t>(s.background[0]);
  std::string text = first == 0 ? ColorChoiceText(0)
                     : first == BACK_COLOR
                         ? ColorChoiceText(1)
                         : std::string(s.background, strnlen(s.background, sizeof s.background));
  DlgSetItemText(dialog, kBackChoice, text);
}

void ShowItem(WinHandle dialog, int16_t id, bool shown) {
  WinShow(DlgGetItem(dialog, id), shown ? SW_SHOW : SW_HIDE);
}

// The buttons show the choices through the dialog's own texts: the pick lists would pop up
// here while the button that chose is still being let go.
void Refresh(WinHandle dialog) {
  MemHandle record = Selected();
  HtmlStyle s = Read(record);
  bool custom = IsCustomText(s);
  DlgSetItemText(dialog, kTextChoice, ColorChoiceText(custom ? 1 : 0));
  ShowItem(dialog, kTextColor, custom);
  if (custom) DlgSendItemMessage(dialog, kTextColor, PICTBTN_SETCOLOR, s.textColor, 0);
  ShowBackground(dialog, s);
  bool colour = static_cast<uint8_t>(s.background[0]) == BACK_COLOR && s.background[1] == 0;
  ShowItem(dialog, kBackColor, colour);
  if (colour) DlgSendItemMessage(dialog, kBackColor, PICTBTN_SETCOLOR, s.backColor, 0);
  DlgSetItemText(dialog, kRule, RuleText(s.ruleStyle));
  HtmlSampleSetStyle(dialog, kPreview, record);
  WinEnable(DlgGetItem(dialog, kDelete), DynaListGetCount(gStyle.grid) > 1);
  int16_t row = DynaListGetSel(gStyle.grid);
  if (gStyle.editNew && row >= 0) DynaListEditCell(gStyle.grid, row, 0);
  gStyle.editNew = false;
}

// Appends a row for a record not yet stored (value 0), selects it and has it named.
void Append(MemHandle record, const char* name) {
  MemHandle row = ItemNew(1, static_cast<int32_t>(record));
  int32_t value = 0;
  if (row) {
    ItemSetPart(row, 0, static_cast<int16_t>(std::strlen(name) + 1), name);
    ItemSetPart(row, 1, sizeof value, &value);
  }
  int16_t at = row ? DynaListInsertRow(gStyle.grid, row, -1) : -1;
  if (at < 0) {
    if (row) MemFree(row);
    MemFree(record);
    WinMessageBeep(0);
    return;
  }
  DynaListSetSel(gStyle.grid, at);
  DynaListRefresh(gStyle.grid, -1);
  gStyle.editNew = true;
}

void AddStyle(bool duplicate) {
  MemHandle from = Selected();
  char name[DEF_COPY_NAME_SIZE] = {};
  MemHandle record = 0;
  if (duplicate) {
    if (!from) return;
    record = MemAlloc(MemSize(from));
    if (record) {
      MemLocked<uint8_t> src(from), dst(record);
      std::memcpy(dst.get(), src.get(), MemSize(from));
    }
    char old[DEF_NAME_MAX + 1] = {};
    if (MemHandle row = DynaListGetSelRow(gStyle.grid)) ItemGetPart(row, 0, sizeof old - 1, old);
    DefMakeCopyName(name, old);
  } else {
    record = MemAlloc(LAYOUT_DEFAULT_BYTES);
    char noun[256] = {};
    if (record) {
      {
        MemLocked<uint8_t> p(record);
        std::memset(p.get(), 0, LAYOUT_DEFAULT_BYTES);
      }
      LayoutParseDefault(record, LAYOUT_STYLE_KIND, noun, 0);
      MemLocked<int16_t> kind(record);
      kind[0] = LAYOUT_STYLE_KIND;
    }
    std::snprintf(name, sizeof name, "New %s", noun);
  }
  if (!record) {
    WinMessageBeep(0);
    return;
  }
  Append(record, name);
}

void DeleteStyle() {
  if (DynaListGetCount(gStyle.grid) <= 1) return;
  int16_t at = DynaListGetSel(gStyle.grid);
  if (at < 0) return;
  if (MemHandle row = DynaListRemoveRow(gStyle.grid, at)) {
    int32_t value = 0;
    ItemGetPart(row, 1, sizeof value, &value);
    if (value > 0) gStyle.deleted.push_back(value);
    if (auto record = static_cast<MemHandle>(ItemGetId(row))) {
      if (record == gHtmlSampleStyle) gHtmlSampleStyle = 0;
      MemFree(record);
    }
    MemFree(row);
  }
  int16_t count = DynaListGetCount(gStyle.grid);
  DynaListSetSel(gStyle.grid, at < count ? at : static_cast<int16_t>(count - 1));
  DynaListRefresh(gStyle.grid, -1);
}

// The text colour's popup: "Default" keeps the custom code (minus 100) so that going back to
// "Custom Color" brings it again.
bool ChooseTextKind(WinHandle dialog, HtmlStyle& s) {
  bool custom = IsCustomText(s);
  int16_t chosen = PickListColorChoice(dialog, kTextChoice, custom ? 1 : 0);
  if (chosen < 0 || (chosen == 1) == custom) return false;
  if (chosen == 1) {
    s.textColor = static_cast<int16_t>(s.textColor + DEFAULT_COLOR_SHIFT);
  } else {
    int16_t kept = static_cast<int16_t>(s.textColor - DEFAULT_COLOR_SHIFT);
    s.textColor = kept < 0 ? kept : -1; // a code no picker gives still reads as the default
  }
  return true;
}

bool ChooseBackground(WinHandle dialog, HtmlStyle& s) {
  char name[PICK_NAME_ROOM] = {};
  std::memcpy(name, s.background, BACK_NAME_MAX);
  int16_t chosen = PickListBackground(dialog, kBackChoice, 1, name);
  ShowBackground(dialog, s);
  if (chosen <= 0) return false;
  // A picture whose name does not fit the style would name another file.
  if (std::strlen(name) > BACK_NAME_MAX || (name[0] > 1 && !WebIsPlainFileName(name))) {
    WinMessageBeep(0);
    return false;
  }
  std::memset(s.background, 0, sizeof s.background);
  std::memcpy(s.background, name, std::strlen(name));
  return true;
}

bool ChooseColor(WinHandle dialog, int16_t id, int16_t& code) {
  int16_t chosen = ColorPickChoose(dialog, id, code);
  if (chosen < 0) return false;
  code = chosen;
  return true;
}

// Runs one of the style's popups on the selected record.
int16_t EditStyle(WinHandle dialog, int16_t id) {
  MemHandle record = Selected();
  if (!record) return 0;
  HtmlStyle s = Read(record);
  bool changed = false;
  switch (id) {
  case kTextChoice: changed = ChooseTextKind(dialog, s); break;
  case kTextColor: changed = IsCustomText(s) && ChooseColor(dialog, id, s.textColor); break;
  case kBackChoice: changed = ChooseBackground(dialog, s); break;
  case kBackColor: changed = ChooseColor(dialog, id, s.backColor); break;
  case kRule: {
    int16_t rule = PickListRuleStyle(dialog, kRule, s.ruleStyle);
    changed = rule >= 0;
    if (changed) s.ruleStyle = rule;
    break;
  }
  default: break;
  }
  if (!changed) return 0;
  Write(record, s);
  return DLG_REFRESH;
}

void Teardown(WinHandle dialog) {
  HtmlSampleSetStyle(dialog, kPreview, 0);
  PickListBackground(dialog, kBackChoice, 2, nullptr);
  if (gStyle.grid) {
    LayoutFreeNameList(gStyle.grid);
    DynaListDestroy(gStyle.grid);
  }
  gStyle = StyleDlg{};
}

} // namespace

int16_t DefineHtmlStyleDlgLogic(WinHandle dialog, int16_t code, int16_t* number) {
  switch (code) {
  case DLG_INIT:
    Teardown(dialog);
    BusySetCursor(-1); // a file's first use of the styles writes the default one
    gStyle.grid = DynaListCreate(dialog, kGrid, LIST_KIND_NAMES, 0);
    if (!gStyle.grid) return IDCANCEL;
    LayoutFillNameList(gStyle.grid, number ? *number : 0, LAYOUT_STYLE_KIND);
    DynaListRefresh(gStyle.grid, -1);
    BusySetCursor(0);
    UiCenterWindow(dialog);
    return 0;
  case DLG_REFRESH:
    if (gStyle.grid) Refresh(dialog);
    return 0;
  case kGrid:
    if (!gStyle.grid || DynaListEndEdit(gStyle.grid) != 0) return 0;
    return DLG_REFRESH;
  case kNew:
  case kDuplicate:
    if (!gStyle.grid || DynaListEndEdit(gStyle.grid) != 0) return 0;
    AddStyle(code == kDuplicate);
    return DLG_REFRESH;
  case kDelete:
    if (!gStyle.grid || DynaListEndEdit(gStyle.grid) != 0) return 0;
    DeleteStyle();
    return DLG_REFRESH;
  case kTextChoice:
  case kTextColor:
  case kBackChoice:
  case kBackColor:
  case kRule: return gStyle.grid ? EditStyle(dialog, code) : 0;
  case IDOK: {
    if (!gStyle.grid || DynaListEndEdit(gStyle.grid) != 0) return 0;
    for (int32_t n : gStyle.deleted)
      ListWriteText(REC_LAYOUT, n, nullptr, 0);
    gStyle.deleted.clear();
    int32_t chosen = LayoutSaveNameList(gStyle.grid, DynaListGetSel(gStyle.grid));
    if (number) *number = static_cast<int16_t>(chosen);
    Teardown(dialog);
    return IDOK;
  }
  case IDCANCEL: Teardown(dialog); return IDCANCEL;
  case DLG_DESTROY: Teardown(dialog); return 0;
  default: return 0;
  }
}
