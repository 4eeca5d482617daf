// The Images dialog: the files linked to one family, as rows of a grid list (copies of the
// family's image items). Every change is made to the rows and stored when the dialog closes.
#include "media/images_dialog.h"
#include "media/players.h"

#include "core/file.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/person_names.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/res_strings.h"
#include "core/store.h"
#include "core/str_numbers.h"
#include "core/tagged_record.h"
#include "media/image_items.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "ui/ctl_basics.h"
#include "ui/decor_controls.h"
#include "ui/dialog_shell.h"
#include "ui/dynalist.h"
#include "ui/file_dialogs.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int16_t kListKind = 3;
constexpr int16_t kOpenImageKind = 5;
constexpr int16_t kRecorderChoice = 8;
constexpr int16_t kUnknownSize = 1529;
constexpr int16_t kPersonNameMax = 300;
constexpr int16_t kGoFamily = 700;      // the frame's command: show that family
constexpr int16_t kPrintFollowUp = 672; // the frame's command: act on a follow-up code

// The dialog's state; it lives only while the dialog is open. Invariant: window != 0 exactly
// while list != 0.
struct ImagesDlg {
  // Set at the start of OnInit and cleared at the end of OnDestroy. The functions reachable from
  // outside test it to learn whether the dialog is open.
  WinHandle window = 0;
  int32_t familyId = 0;
  MemHandle list = 0;
  int16_t currentRow = -1; // the row whose details are shown
  // Borrowed from the list, which owns its rows. OnMemo writes through this handle, so code that
  // removes or replaces rows must call Forget before the next memo notice.
  MemHandle current = 0;
  int16_t currentKind = 0; // 1 picture, 2 sound, 3 movie, 4 other
  int16_t pictures = 0;    // counted from the rows
};
ImagesDlg gDlg;

// The classes are coarser than the kinds: IMAGE_KIND_MOVIE_2 shares class 2 with sounds, and an
// unknown kind falls into 4. OnRefresh enables Print for class 1 only.
int16_t KindClass(int16_t kind) {
  switch (kind) {
  case IMAGE_KIND_PICTURE: return 1;
  case IMAGE_KIND_SOUND:
  case IMAGE_KIND_MOVIE_2: return 2;
  case IMAGE_KIND_MOVIE: return 3;
  default: return 4;
  }
}

int32_t CardFamily() {
  if (auto f = ImagesGetShellServices().cardFamily) return f();
  return 0;
}

void Enable(int16_t id, bool on) {
  WinEnable(DlgGetItem(gDlg.window, id), on);
}

// Both limits must hold, and the picture limit blocks other files too: once the pictures reach
// IMAGE_ADD_LIMIT, a sound is refused as well. A family of 0, which CardFamily gives when no
// service is installed, also refuses.
bool CanAdd() {
  return gDlg.familyId > 0 && gDlg.pictures < IMAGE_ADD_LIMIT &&
         DynaListGetCount(gDlg.list) < IMAGE_MAX_ITEMS;
}

void Recount() {
  gDlg.pictures = ImagesDialogCountPictures(gDlg.list);
}

void Forget() {
  // -1 equals no selected index, so the next OnRefresh that finds a selection fills the details
  // again, even when the selection sits at the same index as before.
  gDlg.currentRow = -1;
  gDlg.current = 0;
}

void PartnerLabel(MemHandle family, int16_t tag, int16_t labelId) {
  int32_t person = 0;
  RecGetLong(family, tag, &person);
  if (!person) {
    WinShow(DlgGetItem(gDlg.window, labelId), SW_HIDE);
    return;
  }
  char format[200] = {};
  // The label's own text is the format, with "%s" where the name goes. The result overwrites it,
  // so this works once for each opening of the dialog.
  DlgGetItemText(gDlg.window, labelId, format, sizeof format);
  char first[kPersonNameMax + 1] = {};
  // The stored link carries bits beyond the person's id; the mask leaves the id alone.
  PersonGetFirstName(person & static_cast<int32_t>(LINK_ID_MASK), first);
  std::string text = format;
  if (size_t at = text.find("%s"); at != std::string::npos) text.replace(at, 2, first);
  DlgSetItemText(gDlg.window, labelId, text);
}

int16_t OnInit(WinHandle dialog) {
  gDlg = ImagesDlg{};
  // PartnerLabel and Enable find their controls through gDlg.window, so it is set before they are
  // called.
  gDlg.window = dialog;
  gDlg.list = DynaListCreate(dialog, IMAGES_ID_LIST, kListKind, IMAGES_ID_OPEN);
  DynaListSetEditCmd(gDlg.list, IMAGES_ID_EDITED);
  WinSendMessage(DlgGetItem(dialog, 102), WM_COMMAND, CUSDRAW_SETEDGES, 0x102);
  WinSendMessage(DlgGetItem(dialog, 123), WM_COMMAND, CUSDRAW_SETEDGES, 0x108);
  gDlg.familyId = CardFamily();
  char names[1000] = {};
  if (gDlg.familyId > 0) FamilyCoupleNames(gDlg.familyId, names, 1, 1); // a label without prefix
  DlgSetItemText(dialog, IMAGES_ID_COUPLE, names);
  if (gDialogBoldFont) CtlSetItemFont(dialog, IMAGES_ID_COUPLE, gDialogBoldFont);
  MemHandle family = MemAlloc(1000);
  if (family) RecClear(family);
  bool read = family && gDlg.familyId > 0 && StoreIsOpen() &&
              ListRecordExists(REC_FAMILY, gDlg.familyId) &&
              ListReadRecord(REC_FAMILY, family, gDlg.familyId) == 0;
  // A failed read may have left something in the buffer. Clearing it again keeps PartnerLabel from
  // showing a partner that was not properly read.
  if (!read && family) RecClear(family);
  PartnerLabel(family, TAG_HUSBAND, IMAGES_ID_HUSBAND);
  PartnerLabel(family, TAG_WIFE, IMAGES_ID_WIFE);
  if (read) RecItemsToList(gDlg.list, family, IMAGE_FIRST_TAG, IMAGE_MAX_ITEMS);
  if (family) MemFree(family);
  // The details are not filled here. With currentRow at -1, the first OnRefresh sees the selected
  // row 0 as new and shows it.
  Forget();
  if (DynaListGetCount(gDlg.list) > 0) DynaListSetSel(gDlg.list, 0);
  // CanAdd reads the cached picture count, so the rows are counted after they are loaded and
  // before the Add button is set.
  Recount();
  Enable(IMAGES_ID_ADD, CanAdd());
  UiCenterWindow(dialog);
  return 0;
}

void ShowDetails(MemHandle row) {
  if (!row) {
    DlgSetItemText(gDlg.window, IMAGES_ID_FILE, "");
    DlgSetItemText(gDlg.window, IMAGES_ID_SIZE, "");
    DlgSetItemText(gDlg.window, IMAGES_ID_MEMO, "");
    return;
  }
  char stored[IMAGE_PATH_MAX + 1] = {};
  ItemGetPart(row, IMAGE_PART_PATH, IMAGE_PATH_MAX + 1, stored);
  stored[IMAGE_PATH_MAX] = 0;
  // The path is shown as the item stores it, possibly in its relative form; the size below is
  // looked up through the expanded path.
  DlgSetItemText(gDlg.window, IMAGES_ID_FILE, PathForDisplay(stored));
  char full[PATH_FULL_MAX + 1];
  ImagesGetFullPath(row, full);
  PathSpec spec;
  // An empty path, or one that does not split, gives 0. A size of 0 or less shows the kUnknownSize
  // text, so an empty file reads the same as one of unknown size.
  int32_t size = full[0] && PathSplit(spec, full) == 0 ? FileGetSizeByPath(spec) : 0;
  char sizeText[64] = {};
  if (size > 0)
    StrFormatSize(size, sizeText);
  else
    std::snprintf(sizeText, sizeof sizeText, "%s", ResString(kUnknownSize).c_str());
  DlgSetItemText(gDlg.window, IMAGES_ID_SIZE, sizeText);
  std::string memo(ITEM_DLG_TEXT_MAX + 1, '\0');
  ItemGetPart(row, IMAGE_PART_MEMO, ITEM_DLG_TEXT_MAX, memo.data());
  DlgSetItemText(gDlg.window, IMAGES_ID_MEMO, memo.c_str());
}

int16_t OnRefresh() {
  int16_t sel = DynaListGetSelIdle(gDlg.list);
  if (sel < 0 && DynaListIsEditing(gDlg.list)) return 0; // a caption is being typed
  int16_t rows = DynaListGetCount(gDlg.list);
  // Index and handle are both compared because either can change alone. When row 0 of A, B is
  // removed, B is selected at index 0 again: same index, other row.
  if (sel != gDlg.currentRow || DynaListGetRow(gDlg.list, sel) != gDlg.current) {
    MemHandle row = sel >= 0 ? DynaListGetRow(gDlg.list, sel) : 0;
    // Made current before the memo is filled: the memo's change notice stores into this row.
    gDlg.currentRow = row ? sel : -1;
    gDlg.current = row;
    gDlg.currentKind = row ? KindClass(ImagesGetKind(row)) : 0;
    ShowDetails(row);
  }
  Enable(IMAGES_ID_OPEN, rows > 0);
  Enable(IMAGES_ID_OPEN_ALL, rows > 0);
  Enable(IMAGES_ID_REMOVE, rows > 0);
  Enable(IMAGES_ID_PRINT, gDlg.current && gDlg.currentKind == 1);
  Enable(IMAGES_ID_ADD, CanAdd());
  return 0;
}

// DynaListRemoveRow hands the row back to the caller, so it is freed here. Forget must follow,
// since the freed row may be the one gDlg.current names.
void RemoveRow(int16_t index) {
  MemHandle row = DynaListRemoveRow(gDlg.list, index);
  if (row) MemFree(row);
  Recount();
  Forget();
}

void OnAdd() {
  if (!CanAdd()) return; // no family takes a 301st item
  PathSpec spec;
  int16_t r = FileDlgOpen(gDlg.window, spec, kOpenImageKind);
  if (r == kRecorderChoice) { // the desktop's sound recorder; nothing is added
    SoundStartRecorder();
    return;
  }
  if (r != 1) return;
  MemHandle item = ImagesNewItem(spec, gDlg.familyId);
  if (!item) return;
  int16_t at = DynaListInsertRow(gDlg.list, item, -1);
  // The list owns the item only once it has given it an index; until then it must be freed here.
  if (at < 0) {
    MemFree(item);
    return;
  }
  DynaListSetSel(gDlg.list, at);
  DynaListRefresh(gDlg.list, -1);
  Recount();
  Forget();
}

void OnOpen() {
  int16_t sel = DynaListGetSel(gDlg.list);
  MemHandle row = DynaListGetRow(gDlg.list, sel);
  if (!row) return;
  if (ImagesOpenItem(row) == 103) RemoveRow(sel);
}

void OnOpenAll() {
  // The index moves on only when the row stays. If row 1 of A, B, C is removed, C becomes row 1
  // and is opened next; a plain ++i would skip it. The count is read anew on each turn for the
  // same reason, and a result of 1 ends the whole run.
  for (int16_t i = 0; i < DynaListGetCount(gDlg.list);) {
    int16_t r = ImagesOpenItem(DynaListGetRow(gDlg.list, i));
    if (r == 1) break;
    if (r == 103)
      RemoveRow(i);
    else
      ++i;
  }
  DynaListRefresh(gDlg.list, -1);
}

void OnPrint() {
  int16_t sel = DynaListGetSel(gDlg.list);
  MemHandle row = DynaListGetRow(gDlg.list, sel);
  if (!row) return;
  // The last argument lets the user be asked for a missing file. 1 means no file was settled on,
  // and 103 that the row is to go. 0 and 102 both go on to print, 102 after a new path was stored
  // in the row.
  int16_t r = ImagesLocateFile(gDlg.window, row, 1);
  if (r == 1) return;
  if (r == 103) {
    RemoveRow(sel);
    return;
  }
  auto print = ImagesGetShellServices().printInfo;
  if (!print) return;
  if (int16_t followUp = print(row)) {
    // The card's command that prints or previews the print file by the follow-up code.
    if (auto card = ImagesGetShellServices().cardCommand)
      card(kPrintFollowUp, followUp);
    else if (gFrameWnd)
      WinSendMessage(gFrameWnd, WM_COMMAND, kPrintFollowUp, followUp);
  }
}

void OnMemo() {
  // ShowDetails also triggers this notice when it fills the memo field. With no current row there
  // is nothing to store into.
  if (!gDlg.current) return;
  DynaListForceEndEdit(gDlg.list);
  std::string memo = DlgGetItemTextString(gDlg.window, IMAGES_ID_MEMO);
  if (memo.size() > static_cast<size_t>(ITEM_DLG_TEXT_MAX)) memo.resize(ITEM_DLG_TEXT_MAX);
  ItemSetPart(gDlg.current, IMAGE_PART_MEMO, static_cast<int16_t>(memo.size() + 1), memo.c_str());
}

void OnDestroy() {
  if (!gDlg.list) return;
  // Written only while the family file is still open and the family still there.
  if (StoreIsOpen() && gDlg.familyId > 0 && ListRecordExists(REC_FAMILY, gDlg.familyId)) {
    MemHandle family = MemAlloc(1000);
    // The record is read again instead of being kept since OnInit. The dialog is modeless, so the
    // family's other fields may have changed meanwhile, and writing an old copy would undo that.
    if (family && ListReadRecord(REC_FAMILY, family, gDlg.familyId) == 0) {
      RecItemsFromList(gDlg.list, family, IMAGE_FIRST_TAG, IMAGE_MAX_ITEMS);
      ListReadRecord(REC_FAMILY, 0, gDlg.familyId);
      ListWriteRecord(REC_FAMILY, family);
      // The card is rebuilt only if it still shows this family; otherwise closing the dialog would
      // pull the user back to it.
      if (CardFamily() == gDlg.familyId) {
        if (auto go = ImagesGetShellServices().goFamily)
          go(gDlg.familyId);
        else if (gFrameWnd) // the frame's command that rebuilds the card
          WinSendMessage(gFrameWnd, WM_COMMAND, kGoFamily, gDlg.familyId);
      }
    }
    if (family) MemFree(family);
  }
  // The rows go whether or not they could be written. Resetting the state afterwards makes later
  // commands and outside calls find the dialog closed.
  DynaListDestroy(gDlg.list);
  gDlg = ImagesDlg{};
}

} // namespace

int16_t ImagesDialogCountPictures(MemHandle list) {
  int16_t count = 0;
  for (int16_t i = 0; i < DynaListGetCount(list); ++i)
    if (ImagesGetKind(DynaListGetRow(list, i)) == IMAGE_KIND_PICTURE) ++count;
  return count;
}

WinHandle ImagesGetDialogState(int32_t* familyId, MemHandle* list) {
  // Either pointer may be null. The list handed out still belongs to the dialog and is gone once
  // it closes.
  if (familyId) *familyId = gDlg.window ? gDlg.familyId : 0;
  if (list) *list = gDlg.window ? gDlg.list : 0;
  return gDlg.window;
}

void ImagesDialogRowsChanged() {
  if (!gDlg.window) return;
  Recount();
  // The outside code may have freed the row that gDlg.current names, so it is dropped before
  // OnRefresh looks at the list.
  Forget();
  DynaListRefresh(gDlg.list, -1);
  OnRefresh();
}

int16_t ImagesDlgLogic(WinHandle dialog, int16_t code) {
  switch (code) {
  case DLG_INIT: return OnInit(dialog);
  case DLG_REFRESH: return gDlg.window ? OnRefresh() : 0;
  // No window test is needed here: OnDestroy returns at once when there is no list, so a second
  // call does nothing.
  case DLG_DESTROY: OnDestroy(); return 0;
  default: break;
  }
  if (!gDlg.window) return 0;
  switch (code) {
  case IMAGES_ID_ADD: OnAdd(); break;
  case IMAGES_ID_REMOVE: {
    int16_t sel = DynaListGetSel(gDlg.list);
    if (sel >= 0) RemoveRow(sel); // the file itself is never touched
    break;
  }
  case IMAGES_ID_OPEN: OnOpen(); break;
  case IMAGES_ID_OPEN_ALL: OnOpenAll(); break;
  case IMAGES_ID_PRINT: OnPrint(); break;
  case IMAGES_ID_MEMO: OnMemo(); break;
  case IMAGES_ID_EDITED: break; // the picture window keeps its own caption
  case IDCANCEL: return 0;      // the shell closes the dialog
  default: break;               // the list's notices too: every command refreshes
  }
  return DLG_REFRESH;
}
