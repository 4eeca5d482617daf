// The Overview: the centre person and four generations of ancestors as thirty-one name boxes.
// A click re-centres on an ancestor, a double click goes to the ancestor's family card, Shift
// with a click offers the ancestor's brothers and sisters; "<<" and ">>" walk the dialog's own
// history; the family button lists the centre's spouses and children; "Print..." prints the
// five generations as one pedigree page.
#include "reports/pedigree.h"

#include "core/person_links.h"
#include "core/person_names.h"
#include "core/res_strings.h"
#include "core/services/history.h"
#include "core/services/messages.h"
#include "platform/dlg.h"
#include "platform/os_system.h"
#include "platform/win.h"
#include "ui/ctl_basics.h"
#include "ui/decor_controls.h"
#include "ui/dialog_shell.h"
#include "ui/pick_lists.h"
#include "ui/services/dialog_logic.h"
#include "ui/services/pick_services.h"

#include <algorithm>
#include <cstring>
#include <string>

// Draw refills it for a new centre and a click on a name box reads it, so it has to match what is
// on the screen.
int32_t OverviewAncestors[OVERVIEW_SLOTS] = {};

namespace {

// Name boxes 7 to 36 are slots 1 to 30 (id = slot + 6, the centre being 6), and brackets 38 to 43
// belong to slots 1 to 6. The arithmetic below relies on these runs having no gaps.
constexpr int16_t kPrint = 3, kBack = 4, kForward = 5, kCentre = 6, kFirstName = 7, kLastName = 36,
                  kFamily = 37, kFirstBracket = 38;
constexpr int16_t MSG_PRINT_OVERVIEW = 59;
constexpr int16_t STR_NONE = 1531;
constexpr int32_t kMaxLinks = 50;

// gCentre is the person wanted, gDrawn the one on the screen; 0 in gDrawn forces a first drawing.
int32_t gCentre = 0, gDrawn = 0;

std::string FullName(int32_t personId) {
  char name[NAME_TEXT_SIZE] = {};
  PersonGetFullName(personId, name, 0, 1);
  return name;
}

void Show(WinHandle dlg, int16_t id, bool shown) {
  if (WinHandle item = DlgGetItem(dlg, id)) WinShow(item, shown ? SW_SHOW : SW_HIDE);
}

// The handlers only change gCentre and answer DLG_REFRESH; the boxes, brackets, history and
// buttons are brought up to date here.
void Draw(WinHandle dlg) {
  // Skipping an unchanged centre also keeps repeated refreshes from pushing the same person into
  // the history again.
  if (gCentre <= 0 || gCentre == gDrawn) return;
  OverviewFillAncestors(gCentre);
  DlgSetItemText(dlg, kCentre, FullName(gCentre).c_str());
  Show(dlg, kCentre, true);
  Show(dlg, kFamily, PickListOverview(gCentre) > 0);
  for (int i = 1; i < OVERVIEW_SLOTS; ++i) {
    const auto id = static_cast<int16_t>(kFirstName + i - 1);
    const int32_t person = OverviewAncestors[i];
    DlgSetItemText(dlg, id, person > 0 ? FullName(person).c_str() : "");
    Show(dlg, id, person > 0);
  }
  // A bracket joins a person to the parents' boxes; it shows when either parent is known.
  for (int i = 1; i <= 6; ++i) {
    // Slots 1 to 6 are the parents and grandparents. Slot 6, for example, has bracket 43 and looks
    // at slots 13 and 14.
    const bool parents = OverviewAncestors[2 * i + 1] > 0 || OverviewAncestors[2 * i + 2] > 0;
    const auto id = static_cast<int16_t>(kFirstBracket + i - 1);
    WinSendMessage(DlgGetItem(dlg, id), WM_COMMAND, CUSDRAW_SETEDGES,
                   CDE_LEFT | CDE_TOP | CDE_BOTTOM);
    Show(dlg, id, OverviewAncestors[i] > 0 && parents);
  }
  gDrawn = gCentre;
  NavPushOverview(gCentre);
  // The counts are read after the push, so both buttons reflect the history with the new centre in
  // it.
  WinEnable(DlgGetItem(dlg, kBack), NavOverviewCount(0) > 0);
  WinEnable(DlgGetItem(dlg, kForward), NavOverviewCount(1) > 0);
}

// Answers 1 with the preferred family in *result, or 0 with *result untouched when there is no
// person or no such family.
int16_t EndWithFamilyOf(int32_t personId, int32_t* result) {
  const int32_t family = personId > 0 ? PersonGetPreferredFamily(personId) : 0;
  if (family <= 0) return 0;
  if (result) *result = family;
  return 1;
}

// A pick that gives no person (0 or less) keeps the present centre.
void Recentre(int32_t personId) {
  if (personId > 0) gCentre = personId;
}

int16_t NameBox(int32_t personId, int32_t* result) {
  if (OsKeyIsDown(VK_SHIFT)) {
    Recentre(PickListSibling(personId, 0));
    return DLG_REFRESH;
  }
  if (personId <= 0) return 0;
  // A double click on somebody without a preferred family falls through and re-centres like a
  // single click.
  if (CtlWaitDoubleClick() && EndWithFamilyOf(personId, result)) return 1;
  Recentre(personId);
  return DLG_REFRESH;
}

int16_t FillFamilyMenu(int32_t* values, ItemList list, int32_t personId) {
  return OverviewFillFamilyMenu(values, list, personId);
}

} // namespace

void OverviewFillAncestors(int32_t personId) {
  std::fill(std::begin(OverviewAncestors), std::end(OverviewAncestors), 0);
  OverviewAncestors[0] = personId > 0 ? personId : 0;
  // Slots 0 to 14 are the ones whose parents still fit: slot 14 puts its mother in slot 30. Going
  // upwards fills each slot before its own parents are looked up, and an empty slot passes zeros
  // on to its whole branch. An ancestor reached through two lines takes two slots.
  for (int i = 0; i < 15; ++i) {
    int32_t father = 0, mother = 0;
    if (OverviewAncestors[i] > 0) PersonGetParents(OverviewAncestors[i], &father, &mother);
    OverviewAncestors[2 * i + 1] = std::max(father, 0);
    OverviewAncestors[2 * i + 2] = std::max(mother, 0);
  }
}

// values needs room for every item: up to 50 families, each with a spouse line and up to 50
// children, plus the person, make 1 + 50 * 51 = 2551 entries.
int16_t OverviewFillFamilyMenu(int32_t* values, ItemList list, int32_t personId) {
  ItemListReset(list);
  if (personId <= 0 || !values) return 0;
  int32_t item = ItemListAddText(list, FullName(personId).c_str());
  // Items count from 1 and values from 0; each added line must store a value to keep the two in
  // step.
  values[item - 1] = personId;
  ItemListSetCheck(list, static_cast<int16_t>(item), ITEM_CHECK_MARK);
  int16_t listed = 0;
  for (int16_t n = 0; n < kMaxLinks; ++n) {
    const int32_t family = PersonGetSpouseFamily(personId, n);
    if (family <= 0) break;
    const int32_t spouse = FamilyGetSpouseOf(personId, family);
    if (spouse > 0) {
      item = ItemListAddText(list, FullName(spouse).c_str());
      values[item - 1] = spouse;
    } else {
      char none[RES_STRING_MAX + 1] = {};
      ResLoadString(none, STR_NONE, 0);
      item = ItemListAddText(list, none);
      // The disabled line takes a value as well, and -1 is no person to centre on. The children of
      // the family are still listed below it.
      values[item - 1] = -1;
      ItemListEnable(list, static_cast<int16_t>(item), false);
    }
    ++listed;
    for (int16_t c = 0; c < kMaxLinks; ++c) {
      // The link holds more than the id, so the other bits are masked off before the test and the
      // name lookup.
      const auto child =
          static_cast<int32_t>(FamilyGetChild(family, c, nullptr, nullptr) & LINK_ID_MASK);
      if (child <= 0) break;
      char first[NAME_PART_MAX + 1] = {};
      PersonGetFirstName(child, first);
      item = ItemListAddText(list, (std::string(8, ' ') + first).c_str());
      values[item - 1] = child;
      ++listed;
    }
  }
  // A "None" line counts, the person's own line does not: one spouse with three children and one
  // childless family without a spouse give 5.
  return listed;
}

int16_t OverviewDlgLogic(WinHandle hDlg, int16_t code, int32_t* result) {
  switch (code) {
  case DLG_INIT:
    // The history is emptied before the first Draw pushes the starting person.
    NavClearOverviewHistory();
    gCentre = result && *result > 0 ? *result : 0;
    gDrawn = 0;
    // Built before the first Draw, which asks it about the family button, and released at
    // DLG_DESTROY.
    PickListOverview(PICK_BUILD);
    // The name boxes stay hidden until Draw has a person for them; without a valid starting person
    // it returns at once.
    for (int16_t id = kFirstName; id <= kLastName; ++id)
      Show(hDlg, id, false);
    UiCenterWindow(hDlg);
    return DLG_REFRESH;
  case DLG_REFRESH: Draw(hDlg); return 0;
  case kBack:
  case kForward: {
    const int32_t person = code == kBack ? NavOverviewBack() : NavOverviewForward();
    if (person <= 0) return 0;
    gCentre = person;
    return DLG_REFRESH;
  }
  // The centre needs no wait for a double click, since re-centring on it would change nothing: one
  // click goes to the family.
  case kCentre:
    if (OsKeyIsDown(VK_SHIFT)) {
      Recentre(PickListSibling(gCentre, 0));
      return DLG_REFRESH;
    }
    return EndWithFamilyOf(gCentre, result);
  case IDOK: return EndWithFamilyOf(gCentre, result);
  case kFamily: Recentre(PickListOverview(0)); return DLG_REFRESH;
  case kPrint: {
    if (MsgBoxShow(MSG_PRINT_OVERVIEW, 0) != 1) return 0;
    const int32_t family = PersonGetPreferredFamily(gCentre);
    const int16_t done =
        CascadeBuildChart(hDlg, gCentre, family > 0 ? -family : CASCADE_OVERVIEW_NO_FAMILY);
    // After a print there is no family to go to. When nothing was printed, *result stays as it was
    // and the answer is 0.
    if (done && result) *result = 0;
    return done;
  }
  case IDCANCEL:
    if (result) *result = 0;
    return IDCANCEL;
  case DLG_DESTROY: PickListOverview(PICK_FREE); return DLG_DESTROY;
  default:
    if (code >= kFirstName && code <= kLastName)
      return NameBox(OverviewAncestors[code - 6], result);
    return 0;
  }
}

void OverviewInstallDialogLogic() {
  DlgLogicInstall(141, DlgLogicAdapt<OverviewDlgLogic>);
  // The current set is read, changed in one member and installed again, so that services installed
  // by others are kept.
  PickListServices services = PickListGetServices();
  services.overviewFillFamilyMenu = FillFamilyMenu;
  PickListInstallServices(services);
}
