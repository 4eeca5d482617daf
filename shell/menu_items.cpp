// The frame menus' items as the shell changes them at run time: the cache of the pop-ups the
// card's refresh works on, checking, greying, appending and clearing items, Ctrl+digit
// shortcuts added to the accelerator table, and Window > View with the person views.
#include "shell/app_menus.h"

#include "core/services/layouts.h"
#include "core/value_list.h"
#include "platform/memory.h"
#include "shell/person_views.h"

#include <array>
#include <string>
#include <string_view>

namespace {

std::array<MenuHandle, MENU_SUB_COUNT> gSubmenus{};

constexpr int16_t kViewItemsMax = 9;
constexpr uint16_t kFirstViewItem = 1050;
constexpr int32_t kViewNameSize = 256;

// A menu text without its access marks and shortcut.
std::string Plain(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size() && text[i] != '\t'; ++i) {
    if (text[i] == '&' && i + 1 < text.size() && text[i + 1] != '&') continue;
    if (text[i] == '&') ++i;
    out += text[i];
  }
  return out;
}

MenuHandle PopupNamed(std::vector<ResMenuItem>& items, std::string_view title) {
  for (ResMenuItem& it : items)
    if ((it.flags & RES_MF_POPUP) && Plain(it.text) == title) return &it.children;
  return nullptr;
}

ResMenuItem* ItemAt(MenuHandle menu, int16_t position) {
  if (!menu || position < 1 || position > static_cast<int16_t>(menu->size())) return nullptr;
  return &(*menu)[static_cast<size_t>(position - 1)];
}

void SetFlag(MenuHandle menu, int16_t position, uint16_t flag, bool on) {
  if (ResMenuItem* it = ItemAt(menu, position))
    it->flags =
        on ? static_cast<uint16_t>(it->flags | flag) : static_cast<uint16_t>(it->flags & ~flag);
}

} // namespace

void MenuCacheSubmenus() {
  gSubmenus.fill(nullptr);
  MenuHandle edit = PopupNamed(gMenuMain, "Edit");
  MenuHandle find = PopupNamed(gMenuMain, "Find");
  MenuHandle window = PopupNamed(gMenuMain, "Window");
  if (edit) gSubmenus[MENU_SUB_PERSON] = PopupNamed(*edit, "Person");
  gSubmenus[MENU_SUB_FIND] = find;
  if (find) {
    gSubmenus[MENU_SUB_PRESETS] = PopupNamed(*find, "Presets");
    gSubmenus[MENU_SUB_MARK] = PopupNamed(*find, "Mark");
  }
  gSubmenus[MENU_SUB_LIST] = PopupNamed(gMenuMain, "List");
  gSubmenus[MENU_SUB_OPTIONS] = PopupNamed(gMenuMain, "Options");
  gSubmenus[MENU_SUB_REPORTS] = PopupNamed(gMenuMain, "Reports");
  gSubmenus[MENU_SUB_CHARTS] = PopupNamed(gMenuMain, "Charts");
  gSubmenus[MENU_SUB_INTERNET] = PopupNamed(gMenuMain, "Internet");
  if (window) {
    gSubmenus[MENU_SUB_VIEW] = PopupNamed(*window, "View");
    gSubmenus[MENU_SUB_PREV_LISTS] = PopupNamed(*window, "Previous Lists");
  }
}

MenuHandle MenuSubmenu(MenuSubmenuId which) {
  // Once the menus are gone, so are the pop-ups they held.
  if (gMenuMain.empty() || which < 0 || which >= MENU_SUB_COUNT) return nullptr;
  return gSubmenus[static_cast<size_t>(which)];
}

void MenuCheckItem(MenuHandle menu, int16_t position, int16_t on) {
  SetFlag(menu, position, RES_MF_CHECKED, on != 0);
}

void MenuEnableItem(MenuHandle menu, int16_t position, int16_t on) {
  SetFlag(menu, position, RES_MF_GRAYED | RES_MF_DISABLED, on == 0);
}

int16_t MenuAppendItem(MenuHandle menu, const char* text, uint16_t id) {
  if (!menu) return -1;
  ResMenuItem item;
  item.id = id;
  item.text = text ? text : "";
  menu->push_back(std::move(item));
  return static_cast<int16_t>(menu->size() - 1);
}

void MenuClear(MenuHandle menu) {
  if (menu) menu->clear();
}

int16_t MenuCheckOnlyItem(MenuHandle menu, int16_t position) {
  if (!menu) return 0;
  int16_t count = static_cast<int16_t>(menu->size());
  for (int16_t n = 1; n <= count; ++n)
    MenuCheckItem(menu, n, n == position ? 1 : 0);
  return count;
}

int16_t MenuCheckOnlyItem(ItemList list, int16_t position) {
  int16_t count = ItemListGetCount(list);
  for (int16_t n = 1; n <= count; ++n)
    ItemListSetCheck(list, n, n == position ? ITEM_CHECK_MARK : ITEM_CHECK_NONE);
  return count;
}

int16_t MenuAddCtrlKey(MenuHandle menu, int16_t position, char key) {
  if (ResMenuItem* it = ItemAt(menu, position)) {
    it->text += "\tCtrl+";
    it->text += key;
  }
  if (gAccel.empty()) return 0;
  auto code = static_cast<uint16_t>(static_cast<unsigned char>(key));
  for (const ResAccel& a : gAccel)
    if (a.key == code) return 1;
  gAccel.push_back(ResAccel{static_cast<uint16_t>(RES_ACCEL_VIRTKEY | RES_ACCEL_CONTROL), code,
                            static_cast<uint16_t>(code + 1001)});
  return 1;
}

int16_t MenuBuildViews(MenuHandle submenu) {
  if (!submenu) return 1;
  MenuClear(submenu);
  MemHandle names = LayoutLoadNameList(REPORT_CARD_VIEW);
  int16_t count = names ? ValueListCount(names) : 0;
  int16_t current = 0;
  for (int16_t i = 0; i < count; ++i) {
    int32_t viewId = 0;
    char name[kViewNameSize] = "";
    ValueListGet(names, i, &viewId, name, sizeof name);
    if (viewId == gCurrentViewId && !current) current = static_cast<int16_t>(i + 1);
    if (i >= kViewItemsMax) continue;
    // A name is shown as it is: an '&' in it is no access mark.
    std::string text;
    for (const char* c = name; *c; ++c)
      text += *c == '&' ? std::string("&&") : std::string(1, *c);
    int16_t at = MenuAppendItem(submenu, text.c_str(), static_cast<uint16_t>(kFirstViewItem + i));
    MenuAddCtrlKey(submenu, static_cast<int16_t>(at + 1), static_cast<char>('1' + i));
  }
  if (names) MemFree(names);
  if (current < 1 || current > kViewItemsMax) current = 1;
  MenuCheckOnlyItem(submenu, current);
  return current;
}
