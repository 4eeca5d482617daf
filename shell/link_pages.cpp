// Edit Parents and Edit Spouses: one page per partner of the card's couple, each a grid list
// of that partner's parents' or spouse families. Nothing is written before Save or Go; then
// both partners' lists are rewritten from the rows before any removed link is undone, so an
// unlink that gives the other partner a family of its own is never overwritten by a page
// written after it.
#include "core/date_value.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/person_names.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/res_strings.h"
#include "core/tagged_record.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "shell/link_dialogs.h"
#include "ui/decor_controls.h"
#include "ui/dialog_shell.h"
#include "ui/dynalist.h"
#include "ui/gattab.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Runs both link dialogs through one handler, with a LinkKind supplying the control numbers and
// texts that differ. Init turns the card's family into one or two partner pages and fills their
// lists from the person records; a tab change then shows one list and hides the other. Sorting and
// removal touch only the rows and each page's list of removed families. Save and Go turn the rows
// back into link tags and undo the removed links. The shared state gLinks is valid from DLG_INIT
// to DLG_DESTROY.
constexpr int16_t ID_TABS = 100;
constexpr int16_t PART_NAME = 0, PART_DATE = 1, PART_PLACE = 2, PART_PREFERRED = 3;
constexpr uint32_t EDGES_BOX_WITHOUT_TOP = 0x001D;

// What sets the two dialogs apart.
struct LinkKind {
  int16_t tabSet, listKind, captionId, captionString, frameId, removeId, goId;
  bool spouses;
};
constexpr LinkKind kParents{15, 22, 105, 1555, 106, 103, 104, false};
constexpr LinkKind kSpouses{16, 23, 103, 1554, 107, 104, 106, true};

// The open dialog's state, from DLG_INIT to DLG_DESTROY.
struct LinkDialog {
  WinHandle window = 0;
  LinkPage pages[2];
  // Starts at -1 so that the first DLG_REFRESH finds no page shown and sets up the selected one.
  int16_t current = -1; // the page shown
};
LinkDialog gLinks;

std::string FirstName(int32_t person) {
  std::vector<char> name(NAME_TEXT_SIZE);
  PersonGetFirstName(person, name.data());
  return name.data();
}

std::string FullName(int32_t person) {
  std::vector<char> name(NAME_TEXT_SIZE);
  if (person > 0) PersonGetFullName(person, name.data(), 0, 1);
  // The buffer starts zeroed, so a missing partner (person 0) also ends up as UNNAMED.
  return name[0] ? name.data() : "UNNAMED";
}

std::string CoupleNames(int32_t family) {
  std::vector<char> names(COUPLE_TEXT_SIZE);
  FamilyCoupleNames(family, names.data(), 1, 1);
  return names.data();
}

// A person's ids of count tags from first, up to the first empty one.
std::vector<int32_t> LinkIds(int32_t person, int16_t first, int16_t count, int16_t prefTag,
                             int16_t* preferred) {
  // The list ends at the first gap: tags holding 12, 40, 0, 77 give 12 and 40. A person that can't
  // be read gives an empty list with preferred 0.
  std::vector<int32_t> ids;
  *preferred = 0;
  // The record is read into a buffer of its own, so gPersonRec keeps what it holds.
  MemOwned rec(MemAlloc(5000));
  if (!rec.get() || person < 1 || ListReadRecord(REC_PERSON, rec.get(), person) != 0) return ids;
  RecGetShort(rec.get(), prefTag, preferred);
  for (int16_t i = 0; i < count; ++i) {
    int32_t id = 0;
    RecGetLong(rec.get(), static_cast<int16_t>(first + i), &id);
    if (id == 0) break;
    ids.push_back(id);
  }
  return ids;
}

// Builds a row whose id is the family and hands it to the caller, who must insert or free it. The
// family is read into the shared gFamilyRec, which loses its former content; if that fails, the
// date and place stay empty.
MemHandle FamilyRow(int32_t family, const std::string& text, bool preferred) {
  MemHandle row = ItemNew(1, family);
  if (!row) return 0;
  ItemSetPart(row, PART_NAME, static_cast<int16_t>(text.size() + 1), text.c_str());
  DateEntry date{};
  char place[ITEM_TEXT_MAX + 1] = {};
  if (ListReadRecord(REC_FAMILY, gFamilyRec, family) == 0)
    FamilyRecGetCoupleEvent(gFamilyRec, 0, &date, place, nullptr, nullptr);
  ItemSetDate(row, PART_DATE, &date);
  ItemSetPart(row, PART_PLACE, static_cast<int16_t>(std::strlen(place) + 1), place);
  // Only the preferred row gets this part; RowIds takes a row without it as not preferred.
  if (preferred) {
    int16_t one = 1;
    ItemSetPart(row, PART_PREFERRED, 2, &one);
  }
  return row;
}

int16_t Finish(MemHandle list, int16_t preferred) {
  int16_t n = DynaListGetCount(list);
  DynaListRefresh(list, -1);
  // A preferred index beyond the rows falls back to the first: 3 with two rows selects row 0.
  if (n > 0) DynaListSetSel(list, preferred >= 0 && preferred < n ? preferred : 0);
  return n;
}

// The rows' family ids in order, at most max, and the index of the preferred row (0 none).
std::vector<int32_t> RowIds(MemHandle list, int16_t max, int16_t* preferred) {
  std::vector<int32_t> ids;
  *preferred = 0;
  int16_t n = std::min<int16_t>(DynaListGetCount(list), max);
  for (int16_t r = 0; r < n; ++r) {
    MemHandle row = DynaListGetRow(list, r);
    ids.push_back(ItemGetId(row));
    int16_t mark = 0;
    // The index is taken from where the marked row stands now, so the mark survives sorting and
    // removal: with 31, 45 and 52 and 45 marked, removing 31 leaves 45 and 52 and preferred 0. If
    // the marked row itself was removed, the first row becomes the preferred one.
    if (ItemGetPart(row, PART_PREFERRED, 2, &mark) > 0 && mark > 0) *preferred = r;
  }
  return ids;
}

void WriteLinks(int32_t person, const std::vector<int32_t>& ids, int16_t first, int16_t last,
                int16_t prefTag, int16_t preferred) {
  // The record is read afresh and only its link tags change, so the person's other data is kept.
  // If the read fails, nothing is written.
  if (person < 1 || ListReadRecord(REC_PERSON, gPersonRec, person) != 0) return;
  // The old tags go first, or a list cut from three links to two would keep its third.
  RecDeleteTags(gPersonRec, first, last);
  for (size_t r = 0; r < ids.size(); ++r)
    RecSetLong(gPersonRec, static_cast<int16_t>(first + r), ids[r]);
  RecSetShort(gPersonRec, prefTag, preferred);
  ListWriteRecord(REC_PERSON, gPersonRec);
}

void WriteParents(const LinkPage& page) {
  if (page.person < 1) return;
  int16_t preferred = 0;
  std::vector<int32_t> ids = RowIds(page.list, LINK_MAX_PARENTS, &preferred);
  WriteLinks(page.person, ids, TAG_PARENTS, TAG_PARENTS + LINK_MAX_PARENTS, TAG_PREF_PARENTS,
             preferred);
}

// Takes the person out of each removed family's children; WriteParents has by then dropped the
// link on the person's side.
void UnlinkParents(const LinkPage& page) {
  if (page.person < 1) return;
  for (int16_t i = 0; i < page.removedCount; ++i)
    FamilyRemoveChild(page.removed[i], page.person);
}

void WriteSpouses(const LinkPage& page) {
  if (page.person < 1) return;
  int16_t preferred = 0;
  std::vector<int32_t> ids = RowIds(page.list, LINK_MAX_SPOUSES, &preferred);
  WriteLinks(page.person, ids, TAG_SPOUSES, TAG_SPOUSES + LINK_MAX_SPOUSES, TAG_PREF_SPOUSE,
             preferred);
}

void UnlinkSpouses(const LinkPage& page) {
  if (page.person < 1) return;
  for (int16_t i = 0; i < page.removedCount; ++i)
    FamilyUnlinkSpouse(page.person, page.removed[i]);
}

WinHandle Tabs() {
  return DlgGetItem(gLinks.window, ID_TABS);
}

int16_t FillPage(const LinkKind& k, LinkPage& page) {
  return k.spouses ? EditSpousesFillList(page.list, page.person, 1) : EditParentsFillList(page);
}

int16_t Init(const LinkKind& k, WinHandle dialog, int32_t* family) {
  gLinks = LinkDialog{};
  gLinks.window = dialog;
  GatTabLoadTabs(dialog, ID_TABS, k.tabSet, 0);
  for (int16_t p = 0; p < 2; ++p) {
    gLinks.pages[p].listId = static_cast<int16_t>(101 + p);
    gLinks.pages[p].list = DynaListCreate(dialog, gLinks.pages[p].listId, k.listKind, k.goId);
  }
  int32_t husband = 0, wife = 0;
  if (family && *family > 0) FamilyGetPartners(*family, &husband, &wife);
  // A lone partner always gets page 0: a family with only a wife shows her there, and page 1 stays
  // without a person.
  gLinks.pages[0].person = husband ? husband : wife;
  gLinks.pages[1].person = husband ? wife : 0;
  int16_t tabs = gLinks.pages[1].person ? 2 : 1;
  GatTabSetCount(Tabs(), tabs);
  for (int16_t p = 0; p < tabs; ++p)
    GatTabSetCaption(Tabs(), p, FirstName(gLinks.pages[p].person).c_str());
  WinSendMessage(DlgGetItem(dialog, k.frameId), WM_COMMAND, CUSDRAW_SETEDGES,
                 EDGES_BOX_WITHOUT_TOP);
  // Both lists are filled even if page 1 has no person; it then has no rows and can't win the
  // comparison below.
  int16_t rows0 = FillPage(k, gLinks.pages[0]);
  int16_t rows1 = FillPage(k, gLinks.pages[1]);
  // Opens on the partner with more families: one row against three selects page 1, while a tie
  // stays on page 0.
  GatTabSetSel(Tabs(), rows1 > rows0 ? 1 : 0);
  // Cleared only after the partners were read from it; from here on it holds the result, and 0
  // means that no family was chosen.
  if (family) *family = 0;
  UiCenterWindow(dialog);
  return 0;
}

void ShowPage(const LinkKind& k) {
  int16_t sel = GatTabGetSel(Tabs());
  // A refresh that does not change the tab stops here, so the caption and lists are left alone.
  if (sel < 0 || sel > 1 || sel == gLinks.current) return;
  const LinkPage& page = gLinks.pages[sel];
  std::string caption = ResString(k.captionString);
  if (size_t at = caption.find("%s"); at != std::string::npos)
    caption.replace(at, 2, FirstName(page.person));
  DlgSetItemText(gLinks.window, k.captionId, caption);
  DynaListShow(gLinks.window, page.listId, SW_SHOW);
  DynaListShow(gLinks.window, gLinks.pages[1 - sel].listId, SW_HIDE);
  gLinks.current = sel;
}

LinkPage* Current() {
  // Null until the first page has been shown, so the callers check for it.
  return gLinks.current >= 0 ? &gLinks.pages[gLinks.current] : nullptr;
}

void Remember(LinkPage& page, int32_t family) {
  if (page.removedCount < LINK_REMOVED_MAX) page.removed[page.removedCount++] = family;
}

int16_t RemoveParentLink() {
  LinkPage* page = Current();
  if (!page) return 0;
  int16_t sel = DynaListGetSel(page->list);
  if (sel < 0) return 0;
  // The removed row now belongs to this method, so its id must be read before it is freed.
  MemHandle row = DynaListRemoveRow(page->list, sel);
  if (!row) return 0;
  Remember(*page, ItemGetId(row));
  MemFree(row);
  DynaListRefresh(page->list, -1);
  return 0;
}

int16_t RemoveSpouseLink() {
  LinkPage* page = Current();
  int32_t family = 0;
  if (!page || DynaListGetSelId(page->list, &family) != 0) return 0;
  Remember(*page, family);
  // A couple's shared family stands on both pages. It is deleted from both lists, or saving the
  // other page would write the link back, but it is remembered only for the person whose page is
  // shown.
  for (LinkPage& p : gLinks.pages)
    DynaListDeleteRowsById(p.list, family);
  DynaListRefresh(page->list, -1);
  return 0;
}

void SaveBoth(const LinkKind& k) {
  if (k.spouses) {
    WriteSpouses(gLinks.pages[0]);
    WriteSpouses(gLinks.pages[1]);
    UnlinkSpouses(gLinks.pages[0]);
    UnlinkSpouses(gLinks.pages[1]);
  } else {
    WriteParents(gLinks.pages[0]);
    WriteParents(gLinks.pages[1]);
    UnlinkParents(gLinks.pages[0]);
    UnlinkParents(gLinks.pages[1]);
  }
}

void Destroy() {
  for (LinkPage& p : gLinks.pages)
    if (p.list) DynaListDestroy(p.list);
  // Clearing the window also makes LinkLogic ignore codes that come in after this.
  gLinks = LinkDialog{};
}

int16_t LinkLogic(const LinkKind& k, WinHandle dialog, int16_t code, int32_t* family) {
  if (code == DLG_INIT) return Init(k, dialog, family);
  if (code == DLG_DESTROY) {
    Destroy();
    return 0;
  }
  if (!gLinks.window) return 0;
  if (code == DLG_REFRESH) {
    ShowPage(k);
    return 0;
  }
  // A click on the tabs changes nothing yet; the page is switched by the DLG_REFRESH branch above.
  if (code == ID_TABS) return DLG_REFRESH;
  if (code == k.removeId) return k.spouses ? RemoveSpouseLink() : RemoveParentLink();
  // 105 is a command only in Edit Spouses; in Edit Parents it is the caption. The sorted order is
  // the one that Save writes.
  if (k.spouses && code == 105) {
    if (LinkPage* page = Current()) DynaListSort(page->list, PART_DATE);
    return 0;
  }
  if (code == k.goId) {
    LinkPage* page = Current();
    int32_t chosen = 0;
    // Go without a selected row saves nothing and leaves the dialog open.
    if (!page || DynaListGetSelId(page->list, &chosen) != 0) return 0;
    if (family) *family = chosen;
    // Go continues as Save, with the chosen family already set as the result.
    code = IDOK;
  }
  if (code == IDOK) {
    SaveBoth(k);
    // A plain Save arrives with 0, and a chosen family may be gone once the links are undone.
    // Either way the first partner's preferred family takes its place, if its record exists, and
    // otherwise 0.
    if (k.spouses && family && !ListRecordExists(REC_FAMILY, *family)) {
      *family = PersonGetPreferredFamily(gLinks.pages[0].person);
      if (*family > 0 && !ListRecordExists(REC_FAMILY, *family)) *family = 0;
    }
    return IDOK;
  }
  if (code == IDCANCEL) {
    if (k.spouses && family) *family = 0;
    return IDCANCEL;
  }
  return 0;
}

} // namespace

int16_t EditParentsFillList(LinkPage& page) {
  DynaListClear(page.list);
  int16_t preferred = 0;
  std::vector<int32_t> ids =
      LinkIds(page.person, TAG_PARENTS, LINK_MAX_PARENTS, TAG_PREF_PARENTS, &preferred);
  for (size_t i = 0; i < ids.size(); ++i) {
    MemHandle row = FamilyRow(ids[i], CoupleNames(ids[i]), static_cast<int16_t>(i) == preferred);
    // The list owns a row only once it is inserted; a refused row is freed here.
    if (row && DynaListInsertRow(page.list, row, -1) < 0) MemFree(row);
  }
  return Finish(page.list, preferred);
}

int16_t EditSpousesFillList(MemHandle list, int32_t person, int16_t markPreferred) {
  DynaListClear(list);
  if (person <= 0) return Finish(list, 0);
  int16_t preferred = 0;
  std::vector<int32_t> ids =
      LinkIds(person, TAG_SPOUSES, LINK_MAX_SPOUSES, TAG_PREF_SPOUSE, &preferred);
  for (size_t i = 0; i < ids.size(); ++i) {
    int32_t husband = 0, wife = 0;
    FamilyGetPartners(ids[i], &husband, &wife);
    // The row names the partner, not the person: for person 12 in a family of 12 and 30 it shows
    // 30. Only the id bits are compared.
    int32_t other = (wife & LINK_ID_MASK) == (person & LINK_ID_MASK) ? husband : wife;
    // Select Spouse passes 0 and gets no marks, yet Finish still selects the preferred row.
    bool mark = markPreferred && static_cast<int16_t>(i) == preferred;
    MemHandle row = FamilyRow(ids[i], FullName(other & LINK_ID_MASK), mark);
    if (row && DynaListInsertRow(list, row, -1) < 0) MemFree(row);
  }
  return Finish(list, preferred);
}

int16_t EditParentsDlgLogic(WinHandle dialog, int16_t code, int32_t* family) {
  return LinkLogic(kParents, dialog, code, family);
}

int16_t EditSpousesDlgLogic(WinHandle dialog, int16_t code, int32_t* family) {
  return LinkLogic(kSpouses, dialog, code, family);
}
