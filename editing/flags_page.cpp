// The Flags page: every flag definition in name order with a tick for the person's flags;
// Define Flags... opens the flag definitions and comes back to an updated list.
#include "core/item_block.h"
#include "core/record_tags.h"
#include "core/short_set.h"
#include "core/tagged_record.h"
#include "editing/definitions.h"
#include "editing/edit_dialogs.h"
#include "editing/record_dlg.h"
#include "editing/person_pages.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "ui/dialog_shell.h"
#include "ui/dialog_shells.h"
#include "ui/dynalist.h"

namespace {

constexpr int16_t kList = 101, kDefine = 103;
constexpr int16_t kFlagListKind = 17;
MemHandle gList;

void ShowHostItems(WinHandle page, bool show) {
  for (int16_t id : {recdlg::kCitationButton, recdlg::kTipLine})
    if (WinHandle c = DlgGetItem(page, id)) WinShow(c, show ? SW_SHOW : SW_HIDE);
}

void Fill(MemHandle rec) {
  DefFillKindList(gList, DEF_FLAG);
  MemOwned set(ShortSetLoad(rec, TAG_FLAGS));
  for (int16_t r = 0, n = DynaListGetCount(gList); r < n; ++r) {
    MemHandle row = DynaListGetRow(gList, r);
    int16_t ticked = set && ShortSetHas(set.get(), static_cast<int16_t>(ItemGetId(row))) ? 1 : 0;
    ItemSetPart(row, 1, 2, &ticked);
  }
  DynaListRefresh(gList, -1);
}

void Store(MemHandle rec) {
  DynaListForceEndEdit(gList);
  MemOwned set(ShortSetNew());
  if (!set) return;
  for (int16_t r = 0, n = DynaListGetCount(gList); r < n; ++r) {
    MemHandle row = DynaListGetRow(gList, r);
    int16_t ticked = 0;
    ItemGetPart(row, 1, 2, &ticked);
    if (ticked) ShortSetAdd(set.get(), static_cast<int16_t>(ItemGetId(row)));
  }
  ShortSetStore(rec, TAG_FLAGS, set.get()); // an empty set deletes the field
}

} // namespace

int16_t FlagsPageLogic(WinHandle page, int16_t code, intptr_t data) {
  MemHandle rec = static_cast<MemHandle>(data);
  switch (code) {
  case DLG_INIT:
    gList = DynaListCreate(page, kList, kFlagListKind, 0);
    ShowHostItems(page, false);
    return 0;
  case DLG_REFRESH:
    if (gList) Fill(rec);
    return 0;
  case DLG_SAVE:
    if (gList) Store(rec);
    return EDIT_PAGE_STORED;
  case DLG_DESTROY:
    if (gList) DynaListDestroy(gList);
    gList = 0;
    ShowHostItems(page, true);
    return DLG_DESTROY;
  case kDefine:
    if (!gList) return 0;
    Store(rec);
    ShowDefineFieldsDlg(DEF_FLAG);
    Fill(rec);
    return 0;
  default: return 0;
  }
}
