// The pick lists over shared lists, built when their dialog or window starts and freed when it
// ends: the events, the flags, the web backgrounds, the Overview's family menu and the sorted
// fonts.
#include "ui/pick_lists.h"

#include "core/field_catalogue.h"
#include "core/list.h"
#include "core/record_buffers.h"
#include "core/record_tags.h"
#include "core/res_strings.h"
#include "core/shared_numbers.h"
#include "core/str_compare.h"
#include "core/tagged_record.h"
#include "platform/win.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shells.h"
#include "ui/font_list.h"
#include "ui/pick_lists_internal.h"
#include "ui/popup_menu.h"
#include "ui/progress.h"
#include "ui/services/pick_services.h"
#include "ui/shared_numbers.h"

#include <algorithm>
#include <cstring>
#include <vector>

// The event, flag and source pickers take one number that is either a command (build, free) or the
// value in force; they turn that value into an item, tick it, run the popup and turn the chosen
// item back into a value. The event and flag lists keep their values in gPickValues, ended by 0,
// so slots and items must stay in step. The source lists carry values as item data, and the
// Overview's menu has gOverviewIds. Event, flag, source and background lists are built on first
// use if no build command came before; PickListFont switches between built and freed.
int32_t gPickValues[PICK_VALUES_MAX];

namespace {

constexpr int16_t STR_NEW = 1542;
// The items of the flag list before the flags; item FLAG_FIRST_ITEM holds gPickValues[0].
constexpr int16_t FLAG_ITEM_NONE = 1, FLAG_ITEM_NEW = 2, FLAG_ITEM_MARKED = 4;
constexpr int16_t FLAG_FIRST_ITEM = 6;
// Listed by id, whatever their kind, as a group between the DEF_EVENT and the DEF_FAMILY_EVENT
// definitions.
constexpr int16_t COUPLE_EVENTS[] = {14, 19};
constexpr int16_t BUSY_ON = -1, BUSY_OFF = 0; // the hourglass, the arrow
constexpr int16_t BACKGROUND_FOLDER = 5;      // Graphics/Backg

// 0 stands for a list that is not built, which is what the pickers test before using one.
ItemList gEventList = 0, gFlagList = 0, gBackgroundList = 0, gOverviewList = 0, gFontItems = 0;
ItemList gSourceLists[2] = {0, 0}; // the fields, the types
// Item n's value is at n - 1. The service fills it as a plain array, so it gets its full size at
// build.
std::vector<int32_t> gOverviewIds;

// gPickValues serves one list at a time: building one drops the other.
void FreeValueLists() {
  gEventList = ItemListFree(gEventList);
  gFlagList = ItemListFree(gFlagList);
  gPickValues[0] = 0;
}

// Appends an item and its value, keeping the last slot of gPickValues for the end mark; false
// when the list is full. valueIndex is the slot the item's value takes.
bool AddValued(ItemList list, const char* text, int32_t value, int32_t valueIndex) {
  // Item and slot are refused together, so they cannot drift apart. Event items and slots are
  // equal in number; the flag list runs five items ahead, so there the item count stops first and
  // at most PICK_VALUES_MAX - 6 flags fit.
  if (ItemListGetCount(list) >= PICK_VALUES_MAX - 1 || valueIndex >= PICK_VALUES_MAX - 1)
    return false;
  // A negative value asks for a separator. It takes a slot too, which keeps later items in step,
  // and -1 does not end the searches, which stop at 0.
  int16_t item = value < 0 ? ItemListAddSeparator(list) : ItemListAddText(list, "");
  if (!item) return false;
  if (value >= 0) ItemListSetText(list, item, text);
  gPickValues[valueIndex] = value;
  gPickValues[valueIndex + 1] = 0;
  return true;
}

// With three DEF_EVENT definitions, slots 0 to 2 hold them, slot 3 holds -1 and slots 4 and 5 hold
// 14 and 19, so event 14 is item 5.
void BuildEvents() {
  FreeValueLists();
  BusySetCursor(BUSY_ON);
  gEventList = ItemListCreate();
  int32_t last = 0;
  // After a failed scan both loops find nothing and the list holds the couple events alone.
  if (ListScan(REC_DEFINITION, nullptr, &last, nullptr, nullptr, nullptr, nullptr) != 0) last = 0;
  char name[FIELD_NAME_MAX + 1];
  int32_t n = 0;
  bool full = false;
  // After one refusal full blocks the rest, so a list that is too long is cut at its end and has
  // no gaps.
  auto add = [&](const char* text, int32_t value) {
    if (!full && AddValued(gEventList, text, value, n))
      ++n;
    else
      full = true;
  };
  // Ids are passed on and returned as int16_t, hence the stop at INT16_MAX.
  for (int32_t id = 1; id <= last && id <= INT16_MAX && !full; ++id)
    if (ListTestFlag(REC_DEFINITION, id, 1) &&
        FieldGetKindAndName(static_cast<int16_t>(id), name) == DEF_EVENT)
      add(name, id);
  if (n > 0) add("", -1);
  for (int16_t id : COUPLE_EVENTS) {
    FieldGetKindAndName(id, name);
    add(name, id);
  }
  bool first = true;
  for (int32_t id = 1; id <= last && id <= INT16_MAX && !full; ++id)
    if (ListTestFlag(REC_DEFINITION, id, 1) &&
        FieldGetKindAndName(static_cast<int16_t>(id), name) == DEF_FAMILY_EVENT) {
      // The separator waits for the first family event, so a list without any does not end in a
      // line.
      if (first) add("", -1);
      first = false;
      add(name, id);
    }
  BusySetCursor(BUSY_OFF);
}

// The five fixed items must be added in the order the FLAG_ITEM constants count on; the flags
// follow by ascending id from item 6.
void BuildFlags() {
  FreeValueLists();
  BusySetCursor(BUSY_ON);
  gFlagList = ItemListCreate();
  pick::AddString(gFlagList, STR_NONE);
  pick::AddString(gFlagList, STR_NEW);
  ItemListAddSeparator(gFlagList);
  pick::AddString(gFlagList, STR_MARKED);
  ItemListAddSeparator(gFlagList);
  int32_t last = 0;
  if (ListScan(REC_DEFINITION, nullptr, &last, nullptr, nullptr, nullptr, nullptr) != 0) last = 0;
  int32_t n = 0;
  char name[FIELD_NAME_MAX + 1];
  // Each read overwrites gDefRec, which is not local to this function. Without that buffer the
  // list keeps its fixed items alone.
  for (int32_t id = 1; id <= last && id <= INT16_MAX && gDefRec; ++id) {
    if (!ListRecordExists(REC_DEFINITION, id) || ListReadRecord(REC_DEFINITION, gDefRec, id))
      continue;
    int16_t kind = 0;
    RecGetShort(gDefRec, DEF_TAG_KIND, &kind);
    if (kind != DEF_FLAG) continue;
    // Cleared for each record, so the previous flag's name cannot show up again if RecGetString
    // writes nothing.
    name[0] = 0;
    RecGetString(gDefRec, DEF_TAG_NAME, name, FIELD_NAME_MAX);
    if (!AddValued(gFlagList, name, id, n)) break;
    ++n;
  }
  BusySetCursor(BUSY_OFF);
}

// The reverse of FlagItem: with 40, 57, 0 in gPickValues, item 7 reads slot 1 and gives 57. New
// and the separators give 0, the same as none.
int32_t FlagValue(int16_t item) {
  if (item == FLAG_ITEM_NONE) return 0;
  if (item == FLAG_ITEM_MARKED) return 1;
  if (item >= FLAG_FIRST_ITEM && item - FLAG_FIRST_ITEM < PICK_VALUES_MAX)
    return gPickValues[item - FLAG_FIRST_ITEM];
  return 0;
}

// In the same example flag 57 sits in slot 1 and gives item 7. Flag 1 is the marked item and is
// not searched for. An unlisted flag gives 0, which ticks nothing.
int16_t FlagItem(int32_t flag) {
  if (flag <= 0) return FLAG_ITEM_NONE;
  if (flag == 1) return FLAG_ITEM_MARKED;
  for (int16_t i = 0; i < PICK_VALUES_MAX && gPickValues[i]; ++i)
    if (gPickValues[i] == flag) return static_cast<int16_t>(FLAG_FIRST_ITEM + i);
  return 0;
}

// "New...": a flag made and defined in its dialog, or nothing left behind when cancelled.
int16_t NewFlag(WinHandle hDlg, int16_t ctlId, int16_t current) {
  const PickListServices& services = PickListGetServices();
  int16_t id = services.createDefinition ? services.createDefinition(DEF_FLAG) : 0;
  if (id <= 0) return current;
  if (ShowFlagDefinitionDlg(id) != 1) {
    ListDeleteRecord(REC_DEFINITION, id);
    return current;
  }
  // The new flag gets its item by a rebuild. If the list was too full for it, FlagItem answers 0
  // and the id is still returned, but the control keeps its text.
  BuildFlags();
  if (int16_t item = FlagItem(id)) {
    pick::TickOnly(gFlagList, item);
    pick::Show(hDlg, ctlId, gFlagList, item);
  }
  return id;
}

// The source search's choices: built, freed, or chosen by their item data.
int16_t SourceChoices(WinHandle hDlg, int16_t ctlId, int16_t operation, int16_t types) {
  ItemList& list = gSourceLists[types];
  if (operation == PICK_FREE) {
    list = ItemListFree(list);
    return 0;
  }
  if (operation == PICK_BUILD || !list) {
    ItemListFree(list);
    list = ItemListCreate();
    const PickListServices& services = PickListGetServices();
    if (services.fillSourceChoices) services.fillSourceChoices(list, types);
  }
  if (operation == PICK_BUILD) return 0;
  // From here operation is the item data of the choice in force. Without a match item stays 0,
  // nothing is ticked, and Run answers 0 unless the popup yields a choice.
  int16_t count = ItemListGetCount(list), item = 0;
  for (int16_t i = 1; i <= count && !item; ++i)
    if (!ItemListIsSeparator(list, i) && ItemListGetData(list, i) == operation) item = i;
  pick::TickOnly(list, item);
  int16_t chosen = pick::Run(hDlg, ctlId, list, item);
  return chosen > 0 ? static_cast<int16_t>(ItemListGetData(list, chosen)) : 0;
}

} // namespace

int16_t PickListSourceField(WinHandle hDlg, int16_t ctlId, int16_t operation) {
  return SourceChoices(hDlg, ctlId, operation, 0);
}

int16_t PickListSourceType(WinHandle hDlg, int16_t ctlId, int16_t operation) {
  return SourceChoices(hDlg, ctlId, operation, 1);
}

int16_t PickListEvent(WinHandle hDlg, int16_t ctlId, int16_t operation) {
  if (operation == PICK_FREE) {
    gEventList = ItemListFree(gEventList);
    gPickValues[0] = 0;
    return 0;
  }
  if (operation == PICK_BUILD || !gEventList) BuildEvents();
  if (operation == PICK_BUILD) return 0;
  // 0 or less means no event yet and preselects item 1; an id that is not listed leaves item at 0.
  int16_t item = operation <= 0 ? 1 : 0;
  for (int16_t i = 0; !item && i < PICK_VALUES_MAX && gPickValues[i]; ++i)
    if (gPickValues[i] == operation) item = static_cast<int16_t>(i + 1);
  pick::TickOnly(gEventList, item);
  int16_t chosen = pick::Run(hDlg, ctlId, gEventList, item);
  // Run turns separators down, so a slot holding -1 does not come out as an event.
  return chosen > 0 ? static_cast<int16_t>(gPickValues[chosen - 1]) : 0;
}

int16_t PickListFlag(WinHandle hDlg, int16_t ctlId, int16_t operation) {
  if (operation == PICK_FREE) {
    gFlagList = ItemListFree(gFlagList);
    gPickValues[0] = 0;
    return 0;
  }
  if (operation == PICK_BUILD || !gFlagList) BuildFlags();
  if (operation == PICK_BUILD) return 0;
  int16_t item = FlagItem(operation);
  pick::TickOnly(gFlagList, item);
  GdiRect at{};
  bool pressed = CtlGetPressedRect(hDlg, ctlId, at) != 0;
  // Run would write the text of "New" into the control, so the popup is run directly and that item
  // is caught before Show.
  int16_t chosen = pressed ? PopupChoose(gFlagList, &at, item) : item;
  if (chosen == FLAG_ITEM_NEW) return NewFlag(hDlg, ctlId, operation);
  if (chosen < 1 || ItemListIsSeparator(gFlagList, chosen)) return 0;
  pick::Show(hDlg, ctlId, gFlagList, chosen);
  return static_cast<int16_t>(FlagValue(chosen));
}

int16_t PickListBackground(WinHandle hDlg, int16_t ctlId, int16_t operation, char* name) {
  if (operation == 2) {
    gBackgroundList = ItemListFree(gBackgroundList);
    return 0;
  }
  // Operation 1 does not return after building: it goes on to Run, which gives the control its
  // text in the same call.
  if (operation == 1 || !gBackgroundList) {
    ItemListFree(gBackgroundList);
    gBackgroundList = pick::FromPieces(STR_COLOR_CHOICE, 2);
    ItemListAddPictureFiles(gBackgroundList, 1, BACKGROUND_FOLDER);
  }
  // name is a fixed field: read no further than its room, even without a NUL.
  char current[PICK_BACKGROUND_NAME_SIZE + 1] = {};
  if (name) std::memcpy(current, name, strnlen(name, PICK_BACKGROUND_NAME_SIZE));
  int16_t count = ItemListGetCount(gBackgroundList), item = 0;
  char text[pick::TEXT_MAX];
  for (int16_t i = 4; i <= count && !item && name; ++i) {
    ItemListGetText(gBackgroundList, i, text, sizeof text);
    if (StrCompareNoCase(text, current) == 0) item = i;
  }
  // An empty name stands for item 1, the single byte 1 for item 2, and anything else for a picture
  // file. A name that matches no file also falls to item 1.
  if (!item) item = current[0] == 1 && current[1] == 0 ? 2 : 1;
  pick::TickOnly(gBackgroundList, item);
  int16_t chosen = pick::Run(hDlg, ctlId, gBackgroundList, item);
  if (chosen > 0 && name) {
    if (chosen == 1)
      name[0] = 0;
    else if (chosen == 2) {
      name[0] = 1;
      name[1] = 0;
    } else {
      ItemListGetText(gBackgroundList, chosen, text, sizeof text);
      const size_t length = std::strlen(text);
      // A cut name would name another file: a picture whose name does not fit is no choice.
      if (length >= static_cast<size_t>(PICK_BACKGROUND_NAME_SIZE)) {
        WinMessageBeep(0);
        // Run has already written the refused name into the control, so the earlier item's text is
        // put back; name itself is unchanged.
        pick::Show(hDlg, ctlId, gBackgroundList, item);
        return 0;
      }
      std::memcpy(name, text, length + 1);
    }
  }
  return chosen;
}

// Build first, then pass a positive operation to fill the menu, then another value such as 0 to
// pop it up and get the chosen item's id.
int32_t PickListOverview(int32_t operation) {
  if (operation == PICK_BUILD) {
    ItemListFree(gOverviewList);
    gOverviewList = ItemListCreate();
    gOverviewIds.assign(PICK_OVERVIEW_ITEMS_MAX, 0);
    return 0;
  }
  if (operation == PICK_FREE) {
    gOverviewList = ItemListFree(gOverviewList);
    gOverviewIds.clear();
    return 0;
  }
  if (!gOverviewList) return 0;
  if (operation > 0) {
    const PickListServices& services = PickListGetServices();
    std::fill(gOverviewIds.begin(), gOverviewIds.end(), 0);
    if (!services.overviewFillFamilyMenu) {
      // The ids were just zeroed, so the old items must go too.
      ItemListReset(gOverviewList);
      return 0;
    }
    return services.overviewFillFamilyMenu(gOverviewIds.data(), gOverviewList, operation);
  }
  int16_t chosen = pick::AtPointer(gOverviewList);
  if (chosen < 1 || chosen > static_cast<int32_t>(gOverviewIds.size())) return 0;
  return std::max<int32_t>(gOverviewIds[chosen - 1], 0);
}

// Calls come in pairs: the first builds the list, the next frees it. The answer is -1 both times.
int16_t PickListFont(WinHandle, int16_t) {
  if (gFontItems) {
    gFontItems = ItemListFree(gFontItems);
  } else {
    gFontItems = ItemListCreate();
    FontListFillItems(gFontItems);
  }
  return -1;
}

// The list stays owned here, and the handle is no longer valid after the PickListFont call that
// frees it.
ItemList PickListFontItems() {
  return gFontItems;
}
