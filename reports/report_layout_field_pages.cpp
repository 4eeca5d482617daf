// The field pages of the layout dialog: the fields of one section of the layout with their
// check marks, in the layout's own order for the reports that keep one, and a note on what
// the name setup or the field order decides.
#include "reports/report_layout_pages.h"

#include "core/list.h"
#include "core/person_links.h"
#include "core/person_queries.h"
#include "core/record_buffers.h"
#include "core/res_strings.h"
#include "core/store.h"
#include "output/report_job.h"
#include "platform/dlg.h"
#include "platform/memory.h"
#include "platform/win.h"
#include "reports/report_layout.h"
#include "ui/dialog_shell.h"
#include "ui/dynalist.h"
#include "ui/services/page_logic.h"

#include <string>

namespace {

// Each page call reaches a thin wrapper that fixes the section, then FieldPage, which builds the
// list at DLG_INIT, writes its check marks into the layout at DLG_SAVE and destroys it at
// DLG_DESTROY. The marks live in the list alone until the save, so the save has to come before the
// destroy. The pages share one list handle, and opening a page first destroys a list that is still
// there. The note beside the list is worked out from header values alone. The web tree's page
// follows the same cycle with a check box added, and FamilyInitReportChecks stands apart,
// presetting two boxes of a report dialog.
constexpr int16_t STR_NOT_IN_NAME_SETUP = 2953;
constexpr int16_t STR_NO_FIELDS = 2954;
constexpr int16_t STR_DATES_IN_NAME = 2955;
constexpr int16_t STR_ORDER_PERSON = 2956;
constexpr int16_t STR_ORDER_FAMILY = 2957;
constexpr int16_t LIST_CUSTOM_ORDER = 13;
constexpr int16_t LIST_FIXED_ORDER = 35;

// The page's list while it exists (one page at a time).
MemHandle gFieldList = 0;

// A true result selects list kind 13 instead of 35 and the ordered fill. Kinds 110 and 111 pass
// here, yet LayoutFieldPageNote still treats them as fixed while their order switch is 0.
bool CustomOrder(int16_t kind) {
  return kind == 110 || kind == 111 || kind == 116 || kind == 102 || kind == 103 || kind == 101;
}
// The CustomOrder kinds less 110 and 111; FieldPage hands the result to the list fill as a flag.
bool NoExtras(int16_t kind) {
  return kind == 101 || kind == 102 || kind == 103 || kind == 116;
}
bool In(int16_t v, std::initializer_list<int16_t> set) {
  for (int16_t s : set)
    if (v == s) return true;
  return false;
}

// Copies the header out under a short lock, so callers hold no locked pointer while the list
// functions work on the same handle. A null or short block gives an all-zero header, whose kind 0
// matches none of the kind tests.
ReportLayout Header(MemHandle layout) {
  ReportLayout h{};
  if (layout && MemSize(layout) >= sizeof h) {
    MemLocked<ReportLayout> l(layout);
    h = *l.get();
  }
  return h;
}

int16_t FieldPage(WinHandle page, int16_t code, intptr_t data, int16_t section) {
  auto layout = static_cast<MemHandle>(data);
  if (!layout || MemSize(layout) < sizeof(ReportLayout))
    return code == DLG_DESTROY ? DLG_DESTROY : 0;
  // A snapshot taken on each call; the save below tests its kind but changes nameSetup in the
  // layout itself.
  ReportLayout h = Header(layout);
  switch (code) {
  case DLG_INIT: {
    bool custom = CustomOrder(h.kind);
    if (gFieldList) DynaListDestroy(gFieldList);
    gFieldList = DynaListCreate(page, 100, custom ? LIST_CUSTOM_ORDER : LIST_FIXED_ORDER, 0);
    if (gFieldList) {
      LayoutFillFieldList(gFieldList, layout, section, NoExtras(h.kind) ? 1 : 0, custom ? 1 : 0,
                          h.kind);
      DynaListRefresh(gFieldList, -1);
    }
    // The note is set even when the list could not be created, and a note of 0 clears the static's
    // text.
    int16_t note = LayoutFieldPageNote(section, h.kind, h.nameSetup, h.orderSwitch);
    DlgSetItemText(page, 101, note ? ResString(note) : std::string());
    break;
  }
  case DLG_SAVE: {
    if (!gFieldList) break;
    int32_t checked = LayoutStoreFieldList(gFieldList, layout, section);
    // Checking a field leaves the name setups that permit none.
    if (checked > 0 && (h.kind == 102 || h.kind == 116) &&
        (section == LAYOUT_PERSON || section == LAYOUT_SPOUSE)) {
      MemLocked<ReportLayout> l(layout);
      // With fields checked, setup 1 becomes 2 and 5 becomes 6, after which the page no longer
      // reports STR_NO_FIELDS. The second test cannot catch the first one's result, since 2 is not
      // 5.
      if (l->nameSetup == 1) l->nameSetup = 2;
      if (l->nameSetup == 5) l->nameSetup = 6;
    }
    break;
  }
  case DLG_DESTROY:
    if (gFieldList) DynaListDestroy(gFieldList);
    // Clearing the handle makes LayoutFieldPageList answer 0 and keeps the next DLG_INIT from
    // destroying the same list twice.
    gFieldList = 0;
    return DLG_DESTROY;
  default: break;
  }
  return 0;
}

} // namespace

// A note about the name setup wins over one about the order, which is tried only while note is
// still 0. Kind 102 with setup 5 on the person page gives STR_NO_FIELDS; kind 110 with switch 0
// gives STR_ORDER_PERSON there and STR_ORDER_FAMILY on the family page.
int16_t LayoutFieldPageNote(int16_t section, int16_t kind, int16_t nameSetup, int16_t orderSwitch) {
  bool descend = kind == 102 || kind == 116;
  int16_t note = 0;
  switch (section) {
  case LAYOUT_PERSON:
    if (descend && In(nameSetup, {1, 5})) note = STR_NO_FIELDS;
    if (descend && In(nameSetup, {3, 4, 6, 7})) note = STR_DATES_IN_NAME;
    // Kinds 101 and 103 number their name setups differently: 1 and 2 lead here to the note that
    // 3, 4, 6 and 7 give for kinds 102 and 116.
    if ((kind == 101 || kind == 103) && In(nameSetup, {1, 2})) note = STR_DATES_IN_NAME;
    break;
  case LAYOUT_SPOUSE:
    if (descend && In(nameSetup, {1, 5})) note = STR_NO_FIELDS;
    if (descend && In(nameSetup, {6, 7})) note = STR_DATES_IN_NAME;
    if (descend && In(nameSetup, {0, 3, 4})) note = STR_NOT_IN_NAME_SETUP;
    if (kind == 103 && In(nameSetup, {1, 2})) note = STR_DATES_IN_NAME;
    break;
  case LAYOUT_FAMILY:
    if (descend && In(nameSetup, {0, 3, 4})) note = STR_NOT_IN_NAME_SETUP;
    break;
  default: return 0; // the children's page shows no note
  }
  // Kinds 101, 102, 103 and 116 never count as fixed, 110 and 111 do only with switch 0, and kinds
  // outside CustomOrder do whatever the switch says.
  bool fixedOrder = !CustomOrder(kind) || ((kind == 110 || kind == 111) && orderSwitch == 0);
  if (!note && fixedOrder) note = section == LAYOUT_FAMILY ? STR_ORDER_FAMILY : STR_ORDER_PERSON;
  return note;
}

int16_t WebPersonFieldsPageLogic(WinHandle page, int16_t code, intptr_t data) {
  auto layout = static_cast<MemHandle>(data);
  if (!layout || MemSize(layout) < sizeof(ReportLayout))
    return code == DLG_DESTROY ? DLG_DESTROY : 0;
  switch (code) {
  case DLG_INIT: {
    if (gFieldList) DynaListDestroy(gFieldList);
    gFieldList = DynaListCreate(page, 101, LIST_CUSTOM_ORDER, 0);
    if (gFieldList) {
      // Both flags are 1 whatever the layout's kind, unlike in FieldPage, where they follow from
      // it.
      LayoutFillFieldList(gFieldList, layout, LAYOUT_PERSON, 1, 1, Header(layout).kind);
      DynaListRefresh(gFieldList, -1);
    }
    DlgCheckButton(page, 102, Header(layout).includeAge ? BST_CHECKED : BST_UNCHECKED);
    break;
  }
  case DLG_SAVE: {
    // The list is stored before the layout is locked for the check box, and the check box is
    // stored even if there is no list.
    if (gFieldList) LayoutStoreFieldList(gFieldList, layout, LAYOUT_PERSON);
    MemLocked<ReportLayout> l(layout);
    l->includeAge = DlgIsButtonChecked(page, 102) == BST_CHECKED ? 1 : 0;
    break;
  }
  case DLG_DESTROY:
    if (gFieldList) DynaListDestroy(gFieldList);
    gFieldList = 0;
    return DLG_DESTROY;
  default: break;
  }
  return 0;
}

// A box that does not apply is unchecked as well as disabled, so a template that asks for the
// option cannot leave it set.
void FamilyInitReportChecks(WinHandle dialog, int32_t familyId, int16_t idDirectLines,
                            int16_t idMarkedOnly, const ReportJobTemplate& tmpl) {
  constexpr int WORD_DIRECT_ONLY = 14; // template offset 28
  constexpr int WORD_MARKED_ONLY = 15; // template offset 30
  if (idDirectLines) {
    MemOwned rec(MemAlloc(64));
    // The tests run in this order so that children are counted only in a record that was really
    // read; a failed allocation, an id of 0 or less, or a failed read leaves the box disabled.
    bool direct = rec.get() && familyId > 0 &&
                  ListReadRecord(REC_FAMILY, rec.get(), familyId) == 0 &&
                  FamilyRecCountChildren(rec.get(), -1) > 0;
    DlgCheckButton(dialog, idDirectLines,
                   direct && tmpl.words[WORD_DIRECT_ONLY] ? BST_CHECKED : BST_UNCHECKED);
    WinEnable(DlgGetItem(dialog, idDirectLines), direct);
  }
  if (idMarkedOnly) {
    bool marked = PersonCountMarked() > 1;
    DlgCheckButton(dialog, idMarkedOnly,
                   marked && tmpl.words[WORD_MARKED_ONLY] ? BST_CHECKED : BST_UNCHECKED);
    WinEnable(DlgGetItem(dialog, idMarkedOnly), marked);
  }
}

MemHandle LayoutFieldPageList() {
  return gFieldList;
}

int16_t PersonFieldsPageLogic(WinHandle page, int16_t code, intptr_t data) {
  return FieldPage(page, code, data, LAYOUT_PERSON);
}
int16_t SpouseFieldsPageLogic(WinHandle page, int16_t code, intptr_t data) {
  return FieldPage(page, code, data, LAYOUT_SPOUSE);
}
int16_t FamilyFieldsPageLogic(WinHandle page, int16_t code, intptr_t data) {
  return FieldPage(page, code, data, LAYOUT_FAMILY);
}
// For this section the save leaves nameSetup alone and the note is always empty.
int16_t ChildrenFieldsPageLogic(WinHandle page, int16_t code, intptr_t data) {
  return FieldPage(page, code, data, LAYOUT_CHILDREN);
}
