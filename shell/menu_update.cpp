// The main menu kept in step with the family card. The card hands over a copy of each couple
// it builds and the file open flags the presets; both are applied only when a menu is about to
// open, so a run of card changes costs one refresh.
#include "shell/menu_update.h"

#include "core/call_trace.h"
#include "core/list.h"
#include "core/person_names.h"
#include "core/store.h"
#include "core/value_list.h"
#include "platform/memory.h"
#include "shell/app_menus.h"
#include "shell/nav_history.h"
#include "shell/preferences.h"
#include "tools/prev_lists.h"

#include <initializer_list>
#include <string>

namespace {

constexpr int32_t kPresetNamesItem = 3; // settings text item with the presets' (item, name) list
constexpr uint16_t kFirstPresetItem = 1000;
// The frame turns 1000..1049 into a preset run; from 1050 on its ids are the person views.
constexpr int16_t kPresetItemsMax = 50;
constexpr int32_t kPresetNameSize = 256;
constexpr uint16_t kMarkHusband = 319, kMarkWife = 320;
constexpr uint16_t kEditHusband = 231, kEditWife = 232;
constexpr int16_t kMarkBit = 1;

// Positions within their pop-ups of menu 129.
constexpr int16_t kOptionsDirectLines = 7, kOptionsSpeedNames = 13;
constexpr int16_t kFindPresets = 4, kFindBack = 8, kFindForward = 9;

CardCouple gMenuCouple{};
int16_t gMenuCoupleNew = 0;
bool gPresetsStale = false;

// A name shown as it is: an '&' in it is no access mark.
std::string MenuText(const char* name) {
  std::string text;
  for (const char* c = name; *c; ++c) {
    if (*c == '&') text += '&';
    text += *c;
  }
  return text;
}

void EnableItems(MenuSubmenuId which, std::initializer_list<int16_t> positions, bool on) {
  MenuHandle menu = MenuSubmenu(which);
  for (int16_t position : positions)
    MenuEnableItem(menu, position, on ? 1 : 0);
}

void RebuildPresets() {
  MenuHandle presets = MenuSubmenu(MENU_SUB_PRESETS);
  MenuClear(presets);
  MemHandle names = ValueListLoad(kPresetNamesItem, REC_SETTING, VALUE_LIST_IN_TEXT);
  int16_t count = names ? ValueListCount(names) : 0;
  if (count > kPresetItemsMax) count = kPresetItemsMax;
  for (int16_t i = 0; i < count; ++i) {
    char name[kPresetNameSize] = "";
    ValueListGet(names, i, nullptr, name, sizeof name);
    MenuAppendItem(presets, MenuText(name).c_str(), static_cast<uint16_t>(kFirstPresetItem + i));
  }
  if (names) MemFree(names);
  MenuEnableItem(MenuSubmenu(MENU_SUB_FIND), kFindPresets, count > 0 ? 1 : 0);
}

// One partner's items in Find > Mark (checked when marked) and Edit > Person.
void AddPartner(int32_t person, uint16_t markId, uint16_t editId) {
  if (person <= 0) return;
  char first[NAME_TEXT_SIZE] = "";
  PersonGetFirstName(person, first);
  std::string text = MenuText(first);
  MenuHandle mark = MenuSubmenu(MENU_SUB_MARK);
  int16_t at = MenuAppendItem(mark, text.c_str(), markId);
  if (at >= 0)
    MenuCheckItem(mark, static_cast<int16_t>(at + 1),
                  ListTestFlag(REC_PERSON, person, kMarkBit) != 0 ? 1 : 0);
  MenuAppendItem(MenuSubmenu(MENU_SUB_PERSON), text.c_str(), editId);
}

void ApplyCouple(const CardCouple& c) {
  MenuClear(MenuSubmenu(MENU_SUB_MARK));
  MenuClear(MenuSubmenu(MENU_SUB_PERSON));
  AddPartner(c.husband, kMarkHusband, kEditHusband);
  AddPartner(c.wife, kMarkWife, kEditWife);

  bool anyParents = c.husbandParents > 0 || c.wifeParents > 0;
  bool hasChildren = c.children[0] != 0;
  // The charts and reports that walk up need parents; those that walk down need children.
  EnableItems(MENU_SUB_CHARTS, {1, 3, 6}, anyParents);
  EnableItems(MENU_SUB_CHARTS, {2}, hasChildren);
  EnableItems(MENU_SUB_OPTIONS, {kOptionsDirectLines}, anyParents);
  EnableItems(MENU_SUB_REPORTS, {5, 6, 9}, hasChildren);
  EnableItems(MENU_SUB_REPORTS, {7, 8}, anyParents);
  EnableItems(MENU_SUB_INTERNET, {4, 5, 8}, hasChildren);
  EnableItems(MENU_SUB_INTERNET, {6, 7}, anyParents);
  EnableItems(MENU_SUB_FIND, {kFindBack}, NavFamilyCount(0) != 0);
  EnableItems(MENU_SUB_FIND, {kFindForward}, NavFamilyCount(1) != 0);
}

} // namespace

void MenuUpdateForCard(int16_t what) {
  TraceCall("MenuUpdateForCard");
  if (what == -1) {
    gPresetsStale = true;
    return;
  }
  if (what != 0) return;
  // Without the menus there is nothing to bring up to date; what is marked waits for them.
  if (!MenuSubmenu(MENU_SUB_OPTIONS)) return;

  MenuCheckItem(MenuSubmenu(MENU_SUB_OPTIONS), kOptionsSpeedNames, gPrefs.speedNames ? 1 : 0);
  MenuHandle prevLists = MenuSubmenu(MENU_SUB_PREV_LISTS);
  for (int16_t k = 1; k <= PREV_LIST_COUNT; ++k)
    MenuEnableItem(prevLists, k, PrevListExists(k));

  if (gPresetsStale) {
    RebuildPresets();
    gPresetsStale = false;
  }
  if (gMenuCoupleNew) {
    ApplyCouple(gMenuCouple);
    gMenuCoupleNew = 0;
  }
}

void MenuUpdateForCardCouple(const CardCouple* couple) {
  if (!couple) return;
  gMenuCouple = *couple;
  gMenuCoupleNew = 1;
}

const CardCouple& MenuCardCouple() {
  return gMenuCouple;
}

int16_t MenuCardCoupleIsNew() {
  return gMenuCoupleNew;
}
