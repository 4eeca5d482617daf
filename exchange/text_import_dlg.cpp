// The Import Text File dialog: the file is chosen and read before the dialog shows; the list
// has a row per column of the file with the current record's text and the import field the
// user picks for it; the number control steps through the records, each of which can be left
// out (Ctrl: all of them at once). Import stores every record kept as a new person.
#include "exchange/text_import.h"

#include "core/item_block.h"
#include "core/list.h"
#include "core/res_strings.h"
#include "core/services/messages.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "ui/dialog_shell.h"
#include "ui/dialog_shells.h"
#include "ui/dynalist.h"
#include "ui/file_dialogs.h"
#include "ui/numcontrol.h"
#include "ui/pick_lists.h"
#include "ui/services/dialog_logic.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace {

enum : int16_t {
  kColumns = 100,
  kRecord = 101,
  kRecordCount = 102,
  kImportThis = 103,
  kFieldCount = 104,
  kMarkNew = 105,
  kDefineFields = 106,
  kNotice = 107,
};
constexpr int16_t kListKind = 32;
constexpr int16_t kOpenTextKind = 8;
constexpr int16_t kFieldColumn = 1;
constexpr int16_t kShownChars = 100;
constexpr int16_t kDefineKind = 2; // the person definitions
constexpr int16_t kMsgNothingAssigned = 2603;
// The notice's pieces (strings 3604 to 3607).
constexpr int16_t kLongerString = 3604, kShorterString = 3605, kCappedString = 3606,
                  kUnmappedString = 3607;
constexpr uint16_t kSeparatorMenu = 158;

MemHandle gList = 0;

int16_t Prepare() {
  PathSpec spec;
  if (FileDlgOpen(gFrameWnd, spec, kOpenTextKind) != 1) return -1;
  int16_t rc = TextInReadFile(spec, gTextImport);
  if (rc) MsgBoxShow(rc, 0);
  gTextImportCurrentRecord = -1;
  return rc;
}

// The template's text with its "%ld" or "%d" replaced by the number (the text is never used
// as a format).
void FillCount(WinHandle hDlg, int16_t id, long value) {
  std::string text = DlgGetItemTextString(hDlg, id);
  for (std::string_view token : {"%ld", "%d"})
    if (size_t at = text.find(token); at != std::string::npos) {
      text.replace(at, token.size(), std::to_string(value));
      break;
    }
  DlgSetItemText(hDlg, id, text);
}

std::string Piece(int16_t stringId, long value) {
  std::string format = ResString(stringId);
  if (format.empty()) return {};
  char text[RES_STRING_MAX + 32];
  std::snprintf(text, sizeof text, format.c_str(), value);
  return text;
}

// What the reading found that the user should know before importing.
std::string Notice(const TextImportFile& f) {
  std::string out;
  auto add = [&out](const std::string& piece) {
    if (piece.empty()) return;
    if (!out.empty()) out += "  ";
    out += piece;
  };
  if (f.longerRecords) add(Piece(kLongerString, f.longerRecords));
  if (f.shorterRecords) add(Piece(kShorterString, f.shorterRecords));
  if (f.largestFieldCount == TEXTIN_MAX_FIELDS) add(Piece(kCappedString, TEXTIN_MAX_FIELDS));
  if (f.unmapped) add(Piece(kUnmappedString, f.unmapped));
  return out;
}

void FillRows() {
  for (int16_t c = 0; c < gTextImport.largestFieldCount; ++c) {
    MemHandle row = ItemNew(1, c);
    if (!row) return;
    int16_t choice = 0;
    ItemSetPart(row, 0, 1, "");
    ItemSetPart(row, kFieldColumn, 2, &choice);
    if (DynaListInsertRow(gList, row, -1) < 0) {
      MemFree(row);
      return;
    }
  }
}

void Init(WinHandle hDlg) {
  gList = DynaListCreate(hDlg, kColumns, kListKind, 0);
  if (gList) {
    DynaListSetColData(gList, kFieldColumn, TextInBuildFieldMenu());
    FillRows();
  }
  NumCtlSetRange(hDlg, kRecord, 1, gTextImport.recordCount);
  NumCtlSetValue(hDlg, kRecord, 1);
  gTextImportCurrentRecord = -1;
  DlgSetButtonOn(hDlg, kMarkNew, true);
  FillCount(hDlg, kRecordCount, gTextImport.recordCount);
  FillCount(hDlg, kFieldCount, gTextImport.largestFieldCount);
  DlgSetItemText(hDlg, kNotice, Notice(gTextImport));
  UiCenterWindow(hDlg);
}

void Refresh(WinHandle hDlg) {
  int32_t value = NumCtlGetValue(hDlg, kRecord);
  if (value < 1 || value > gTextImport.recordCount) return; // typed out of range: wait
  gTextImportCurrentRecord = value - 1;
  DlgSetButtonOn(hDlg, kImportThis, !TextInIsSkipped(gTextImport, gTextImportCurrentRecord));
  if (!gList) return;
  char text[kShownChars + 1];
  for (int16_t r = 0; r < DynaListGetCount(gList); ++r) {
    TextInGetField(gTextImport, gTextImportCurrentRecord, r, text, kShownChars);
    ItemSetPart(DynaListGetRow(gList, r), 0, static_cast<int16_t>(std::strlen(text) + 1), text);
  }
  DynaListRefresh(gList, -1);
}

void ToggleRecord(WinHandle hDlg) {
  if (gTextImportCurrentRecord < 0) return;
  bool skip = !DlgButtonIsOn(hDlg, kImportThis);
  if (WinGetKeyState(VK_CONTROL) < 0) {
    for (int32_t r = 0; r < gTextImport.recordCount; ++r)
      TextInSetSkipped(gTextImport, r, skip);
  } else {
    TextInSetSkipped(gTextImport, gTextImportCurrentRecord, skip);
  }
}

int16_t RowCode(int16_t row) {
  int16_t choice = 0;
  ItemGetPart(DynaListGetRow(gList, row), kFieldColumn, 2, &choice);
  return TextInFieldCode(static_cast<int16_t>(choice + 1));
}

// New definitions change the list of import fields; each column keeps the field it had.
void DefineFields() {
  if (ShowDefineFieldsDlg(kDefineKind) != 1 || !gList) return;
  std::vector<int16_t> codes;
  for (int16_t r = 0; r < DynaListGetCount(gList); ++r)
    codes.push_back(RowCode(r));
  MemHandle old = DynaListSetColData(gList, kFieldColumn, TextInBuildFieldMenu());
  if (old) ItemListFree(old);
  for (int16_t r = 0; r < DynaListGetCount(gList); ++r) {
    int16_t choice = static_cast<int16_t>(TextInFieldItem(codes[static_cast<size_t>(r)]) - 1);
    ItemSetPart(DynaListGetRow(gList, r), kFieldColumn, 2, &choice);
  }
}

int16_t RunImport(WinHandle hDlg) {
  if (!gList) return 2;
  DynaListForceEndEdit(gList);
  std::vector<int16_t> codes;
  bool any = false;
  for (int16_t r = 0; r < DynaListGetCount(gList); ++r) {
    codes.push_back(RowCode(r));
    any = any || codes.back() != 0;
  }
  // Without a single field every person would come in empty.
  if (!any) {
    MsgBoxShow(kMsgNothingAssigned, 0);
    return 0;
  }
  int32_t firstFamily = 0;
  TextInImportRecords(gTextImport, codes.data(), static_cast<int16_t>(codes.size()),
                      DlgButtonIsOn(hDlg, kMarkNew), &firstFamily);
  return 1;
}

} // namespace

int16_t TextInPickSeparator(WinHandle hDlg, int16_t ctlId, int16_t current) {
  ItemList menu = ItemListLoadMenu(kSeparatorMenu);
  std::vector<int16_t> codes;
  int16_t item = 1;
  char text[64];
  for (int16_t n = 1; n <= ItemListGetCount(menu); ++n) {
    ItemListGetText(menu, n, text, sizeof text);
    const char* digits = std::strstr(text, "ASCII ");
    codes.push_back(static_cast<int16_t>(digits ? std::atoi(digits + 6) : 0));
    if (codes.back() == current && item == 1) item = n;
  }
  ItemListFree(menu);
  if (codes.empty()) return current;
  int16_t chosen = PickListFromMenu(hDlg, ctlId, kSeparatorMenu, 1, item, item);
  if (chosen < 1 || chosen > static_cast<int16_t>(codes.size())) chosen = item;
  return codes[static_cast<size_t>(chosen - 1)];
}

int16_t ImportTextFileDlgLogic(WinHandle hDlg, int16_t code) {
  switch (code) {
  case DLG_PREPARE: return Prepare();
  case DLG_INIT: Init(hDlg); return 0;
  case DLG_REFRESH: Refresh(hDlg); return 0;
  case kRecord:
  case kRecordCount: return DLG_REFRESH;
  case kImportThis: ToggleRecord(hDlg); return DLG_REFRESH;
  case kDefineFields: DefineFields(); return DLG_REFRESH;
  case IDOK: return RunImport(hDlg);
  case IDCANCEL: return 2;
  case DLG_DESTROY:
    if (gList) DynaListDestroy(gList); // with the chooser
    gList = 0;
    return 0;
  case DLG_FINISH: TextInFree(gTextImport); return 0;
  default: return 0;
  }
}

void ExchangeInstallTextImportDialog() {
  DlgLogicInstall(201, DlgLogicAdapt<ImportTextFileDlgLogic>);
}
