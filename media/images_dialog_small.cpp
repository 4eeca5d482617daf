// The pictures' small dialogs: the image folders, a picture's description and the message
// about a linked file that cannot be found; and the installation of the pictures' dialogs.
#include "core/item_block.h"
#include "core/list.h"
#include "core/services/field_texts.h" // MARK_OPEN, MARK_CLOSE
#include "core/store.h"
#include "core/value_list.h"
#include "media/image_items.h"
#include "media/images_dialog.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "ui/dialog_shell.h"
#include "ui/dynalist.h"
#include "ui/file_dialogs.h"
#include "ui/services/dialog_logic.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr int16_t kFoldersItem = 21;
constexpr int16_t kFolderListKind = 5;
constexpr int16_t kFolderChooser = 5;
enum : int16_t { kFolderList = 200, kFolderRemove = 201, kFolderAdd = 202 };

// The logic function receives no state of its own, so the list is kept here between its calls. It
// is 0 while the dialog is closed, and only one such dialog can be open at a time.
MemHandle gFolderList = 0;

// The stored folders are copied into rows and their handle is freed at once. From then on the rows
// hold the working copy, and only FoldersSave writes it back, so Cancel drops every change.
void FoldersInit(WinHandle dialog) {
  gFolderList = DynaListCreate(dialog, kFolderList, kFolderListKind, 0);
  if (StoreIsOpen()) {
    MemHandle folders = ValueListLoad(kFoldersItem, REC_SETTING, VALUE_LIST_IN_TEXT);
    if (folders) {
      ValueListToRows(folders, gFolderList);
      MemFree(folders);
    }
  }
  if (DynaListGetCount(gFolderList) > 0) DynaListSetSel(gFolderList, 0);
  DynaListRefresh(gFolderList, -1);
}

void FoldersAdd(WinHandle dialog) {
  PathSpec spec;
  if (FileDlgOpenCustom(dialog, spec, kFolderChooser) != 1) return;
  char folder[PATH_FULL_MAX + 1] = {};
  PathGetFolder(folder, spec, 0); // the folder and its separator, as the chooser gives it
  if (!folder[0]) return;
  MemHandle row = ItemNew(0, 0);
  if (!row) return;
  int32_t value = 0;
  // A row made by hand needs both parts: the folder text with its terminator in part 0 and a
  // 32-bit value, here 0, in part 1.
  ItemSetPart(row, 0, static_cast<int16_t>(std::strlen(folder) + 1), folder);
  ItemSetPart(row, 1, sizeof value, &value);
  int16_t at = DynaListInsertRow(gFolderList, row, -1);
  if (at < 0) {
    MemFree(row);
    return;
  }
  DynaListSetSel(gFolderList, at);
  DynaListRefresh(gFolderList, -1);
}

// The answer is 1 on every path, so OK gives the dialog the same result when no store is open or
// the rows could not be gathered; in those cases nothing is stored.
int16_t FoldersSave() {
  if (!StoreIsOpen()) return 1;
  // Done before the rows are read, so that text still being typed in the list's editor is part of
  // what is saved.
  DynaListForceEndEdit(gFolderList);
  MemHandle folders = ValueListFromRows(gFolderList);
  if (!folders) return 1;
  ValueListStore(kFoldersItem, REC_SETTING, folders, VALUE_LIST_IN_TEXT);
  MemFree(folders);
  return 1;
}

// The display form of a path for a marked text: no byte of it may open or close a mark.
std::string Unmarked(const char* path) {
  std::string s = PathForDisplay(path);
  // Each mark byte is replaced by one '?', so the length stays the same. Only the shown text
  // changes, not the PathSpec.
  std::replace(s.begin(), s.end(), static_cast<char>(MARK_OPEN), '?');
  std::replace(s.begin(), s.end(), static_cast<char>(MARK_CLOSE), '?');
  return s;
}

} // namespace

int16_t ImageFoldersDlgLogic(WinHandle dialog, int16_t code) {
  switch (code) {
  case DLG_INIT: FoldersInit(dialog); return 0;
  case DLG_REFRESH:
    WinEnable(DlgGetItem(dialog, kFolderRemove), DynaListGetCount(gFolderList) > 0);
    return 0;
  case DLG_DESTROY:
    DynaListDestroy(gFolderList);
    gFolderList = 0;
    return 0;
  case kFolderAdd: FoldersAdd(dialog); return DLG_REFRESH;
  case kFolderRemove: {
    int16_t sel = DynaListGetSel(gFolderList);
    if (MemHandle row = DynaListRemoveRow(gFolderList, sel)) {
      MemFree(row);
      int16_t rows = DynaListGetCount(gFolderList);
      // The selection stays at the same index, or moves to the new last row. Removing row 2 of
      // three leaves two rows, and min(2, 1) selects row 1; removing row 0 selects the new row 0.
      if (rows > 0) DynaListSetSel(gFolderList, std::min<int16_t>(sel, rows - 1));
      DynaListRefresh(gFolderList, -1);
    }
    return DLG_REFRESH;
  }
  case IDOK: return FoldersSave();
  case IDCANCEL: return IDCANCEL;
  default: return 0;
  }
}

int16_t ImageDescriptionDlgLogic(WinHandle dialog, int16_t code, const char* fileName,
                                 char* caption) {
  switch (code) {
  case DLG_INIT:
    DlgSetItemText(dialog, 103, caption ? caption : "");
    // The typing limit matches the read at IDOK, which allows one more byte for the terminator.
    // The caller's buffer must hold that many, and it is written on OK only, so Cancel leaves the
    // caption as it was.
    DlgSendItemMessage(dialog, 103, EM_LIMITTEXT, IMAGE_CAPTION_EDIT_MAX, 0);
    DlgSetItemText(dialog, 104, fileName ? PathForDisplay(fileName) : std::string());
    return 0;
  case IDOK:
    if (caption) DlgGetItemText(dialog, 103, caption, IMAGE_CAPTION_EDIT_MAX + 1);
    return IDOK;
  case IDCANCEL: return IDCANCEL;
  default: return 0;
  }
}

int16_t ImageMissingDlgLogic(WinHandle dialog, int16_t code, PathSpec* spec) {
  switch (code) {
  case DLG_INIT: {
    if (WinIcon icon = WinLoadIcon(IDI_EXCLAMATION))
      DlgSendItemMessage(dialog, 105, STM_SETICON, static_cast<WParam>(icon), 0);
    std::string path = spec ? Unmarked(PathGetFullName(*spec)) : std::string();
    // The marks are built from the constants, one switching bold on and one switching it off. The
    // path between them must have passed through Unmarked, or a mark byte in a file name would be
    // read as formatting.
    const char bold[] = {static_cast<char>(MARK_OPEN), 'b', static_cast<char>(MARK_CLOSE), 0};
    const char plain[] = {static_cast<char>(MARK_OPEN), 'b', '0', static_cast<char>(MARK_CLOSE), 0};
    std::string text =
        std::string("Kinweave can't find the image file:\r") + bold + "\"" + path + "\"" + plain;
    DlgSetItemText(dialog, 104, text);
    return 0;
  }
  // The button's code is itself the answer. ImagesLocateFile opens the file chooser on 102, passes
  // 103 on so that its caller removes the row, and treats anything else as giving up.
  case 102:
  case 103:
  case IDCANCEL: return code;
  default: return 0;
  }
}

void ImagesInstallDialogs() {
  DlgLogicInstall(204, DlgLogicAdapt<ImagesDlgLogic>);
  DlgLogicInstall(177, DlgLogicAdapt<ImageFoldersDlgLogic>);
  DlgLogicInstall(77, DlgLogicAdapt<ImageDescriptionDlgLogic>);
  DlgLogicInstall(226, DlgLogicAdapt<ImageMissingDlgLogic>);
}
