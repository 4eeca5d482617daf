// The File menu's commands: making, opening and closing the family file (the card window
// exists exactly while one is open), importing and exporting, deleting people, printing and
// leaving the program.
#include "core/family_file.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/res_strings.h"
#include "core/settings_block.h"
#include "exchange/copy_file.h"
#include "exchange/ged_import.h"
#include "media/players.h"
#include "output/printer_setup.h"
#include "platform/gdi.h"
#include "platform/win.h"
#include "shell/app_menus.h"
#include "shell/card_elements.h"
#include "shell/card_layout.h"
#include "shell/card_window.h"
#include "shell/dispatch_internal.h"
#include "shell/ext_prog.h"
#include "shell/frame.h"
#include "shell/person_views.h"
#include "tools/name_index.h"
#include "ui/dialog_shells.h"
#include "ui/file_dialogs.h"
#include "ui/msgbox.h"
#include "ui/msgbox_text.h"

#include <string>
#include <vector>

namespace {

constexpr int16_t STR_NEW_FILE_NAME = 1801;
constexpr int16_t MSG_IMPORT_GEDCOM = 5;
constexpr int16_t MSG_GEDCOM_IMPORTED = 96;
constexpr int16_t STR_IMPORTED_RECORDS = 2513, STR_LINES_LEFT_OUT = 2514,
                  STR_CHARACTERS_REPLACED = 2515;
constexpr int16_t MSG_IMPORT_TEXT = 30;
constexpr int16_t OPEN_KIND_FAMILY = 1;
constexpr int16_t SAVE_KIND_FAMILY = 1;
constexpr int16_t SAVE_KIND_COPY = 2;

WinHandle (*gCardOpener)() = CardOpenWindow;

// The card window has just been made for the file in gFamilyFilePath: lay the card out for
// it, make sure the home family exists and show it.
void CardWindowOpened() {
  gCurrentViewId = SettingsGetShort(FS_OFF_CURRENT_VIEW); // the view the file was left with
  CmdLayOutCard();
  MenuBuildViews(MenuSubmenu(MENU_SUB_VIEW));
  MenuSetBar(129);
  int32_t home = SettingsHomeFamily();
  int32_t valid = FamilyValidateId(home);
  if (valid != home) SettingsSetHomeFamily(valid);
  CardPaint(gCardWnd);
  CmdShow(SettingsHomeFamily());
}

// Opens the card window over gFamilyFilePath; false when it could not be opened (the reason
// has been shown).
bool OpenCardWindow() {
  gCardWnd = gCardOpener();
  return gCardWnd != 0;
}

void NewFamilyFile() {
  PathSpec chosen;
  if (FileDlgSave(gFrameWnd, chosen, ResString(STR_NEW_FILE_NAME).c_str(), SAVE_KIND_FAMILY) != 1)
    return;
  CmdMakeFamilyFile(chosen);
}

void OpenFamilyFile(const PathSpec* path) {
  if (!path) return;
  PathSpec copy = *path; // the path may live in a buffer the close reuses
  CmdDispatch(103, 0);
  if (gCardWnd) return;
  gFamilyFilePath = copy;
  if (!OpenCardWindow()) return;
  CardWindowOpened();
}

void OpenDialog(int32_t argument) {
  if (argument == CMD_ARG_START_OTHER_FILE && gStartPath.name[0])
    CardShowNotAFamilyFile(gStartPath);
  PathSpec chosen;
  switch (FileDlgOpen(gFrameWnd, chosen, OPEN_KIND_FAMILY)) {
  case 8: WinPostMessage(gFrameWnd, WM_COMMAND, 101, 0); break;
  case 9: WinPostMessage(gFrameWnd, WM_COMMAND, 647, 0); break;
  case 1: OpenFamilyFile(&chosen); break;
  default: break;
  }
}

// Closes the family file with its card window. A close refused while an Image Description
// dialog is open answers 2, so a caller that must know (the frame at the end of a session)
// can tell it did not happen.
int16_t CloseFamilyFile() {
  if (gImageDescOpenCount != 0) {
    CmdBeep();
    return CMD_CANCELLED;
  }
  // Without the card the frame shows its own face again.
  if (gFrameWnd) WinSetClassLong(gFrameWnd, GCL_HBRBACKGROUND, COLOR_MENU + 1);
  MediaCloseAll(); // the players of the file's sounds and movies go with it
  if (gCardWnd) {
    WinHandle card = gCardWnd;
    WinDestroy(card); // its destruction closes the family file
    gCardWnd = 0;
    if (gStatusBar) WinSendMessage(gStatusBar, SB_SETTEXT, 2, reinterpret_cast<LParam>(""));
  }
  // A card window that went without closing its file leaves it to be closed here.
  if (gFamilyFileName[0]) StoreCloseFamilyFile();
  if (gCurrentView) MemFree(gCurrentView);
  gCurrentView = 0;
  gCurrentCouple = CardCouple{};
  gPersonWalk = 0;
  return CMD_DONE;
}

// An import into a file that already holds people asks first.
bool ConfirmImport(int16_t message) {
  int32_t used = 0;
  ListScan(REC_PERSON, nullptr, nullptr, &used, nullptr, nullptr, nullptr);
  return used <= 1 || MsgBoxShow(message, used) == 1;
}

// The end of a GEDCOM import: the card shows the first family the file brought (the name
// index, rebuilt first, reads families of its own), and the user learns what came in and
// what did not.
void FinishGedcomImport() {
  int32_t family = GedInFirstFamily();
  if (family <= 0) family = ListGetCurrent(REC_FAMILY);
  IndexRebuild();
  CmdShowQuietly(family);
  GedImportSummary done = GedInLastSummary();
  auto line = [](int16_t id, std::vector<std::string> numbers) {
    return MsgBoxFormat(ResString(id), numbers);
  };
  std::string text =
      line(STR_IMPORTED_RECORDS, {std::to_string(done.people), std::to_string(done.families),
                                  std::to_string(done.sources)});
  if (done.leftOut) text += "\r" + line(STR_LINES_LEFT_OUT, {std::to_string(done.leftOut)});
  if (done.replaced) text += "\r" + line(STR_CHARACTERS_REPLACED, {std::to_string(done.replaced)});
  MsgBoxShowText(MSG_GEDCOM_IMPORTED, text.c_str());
}

int16_t DeletePeople() {
  int32_t f = CmdFamily();
  int16_t end = ShowDeletePeopleDlg(f);
  CmdShow(FamilyValidateId(f));
  switch (end) {
  case 104: ShowTrashDlg(); return CMD_DONE;
  case 100:
  case 102:
  case 103: return CMD_DONE;
  default: return CmdEndCode(end);
  }
}

} // namespace

void CmdMakeFamilyFile(const PathSpec& chosen) {
  CmdDispatch(103, 0);
  if (gCardWnd) return; // the open file could not be closed
  gFamilyFilePath = chosen;
  if (StoreNewFamilyFile(gFamilyFilePath, 1) != 0) {
    CmdBeep();
    FrameSetStatusNotice("The new family file could not be made.");
    return;
  }
  if (!OpenCardWindow()) return;
  int32_t first = FamilyNew(0, 0);
  SettingsSetHomeFamily(first > 0 ? first : 1);
  CardWindowOpened();
  switch (ShowBeginDlg()) {
  case 102: CmdDispatch(401, 0); break;
  case 103: CmdDispatch(402, 0); break;
  case 104: CmdDispatch(131, 0); break;
  case 105: CmdDispatch(133, 0); break;
  default: break;
  }
}

void CmdTestSetCardOpener(WinHandle (*open)()) {
  gCardOpener = open ? open : CardOpenWindow;
}

int16_t CmdFileCommand(int16_t id, int32_t argument) {
  switch (id) {
  case 101:
  case 121: NewFamilyFile(); return CMD_DONE;
  case 102:
  case 122: OpenDialog(argument); return CMD_DONE;
  case CMD_OPEN_PATH: OpenFamilyFile(CmdPathArgument(argument)); return CMD_DONE;
  case 103:
  case 657: return CloseFamilyFile();
  case 104:
  case 88: return CmdEndCode(ShowInformationDlg());
  case 105: ExtProgRunChart(); return CMD_DONE;
  case 107: {
    PathSpec target;
    int16_t copyType = FileDlgSave(gFrameWnd, target, gFamilyFileName, SAVE_KIND_COPY);
    if (copyType == COPY_KIND_EXACT || copyType == COPY_KIND_COMPACT || copyType == COPY_KIND_CLONE)
      CopyFileSaveCopy(target, gFamilyFilePath, copyType);
    return CMD_DONE;
  }
  case 131:
    if (ConfirmImport(MSG_IMPORT_GEDCOM) && ShowGedcomImportDlg() == 1) FinishGedcomImport();
    return CMD_DONE;
  case 132:
    if (ConfirmImport(MSG_IMPORT_TEXT) && ShowImportTextFileDlg() == 1)
      CmdShowQuietly(ListGetCurrent(REC_FAMILY));
    return CMD_DONE;
  case 133:
    if (ShowImportFamilyFileDlg() == 1) CmdShowQuietly(ListGetCurrent(REC_FAMILY));
    return CMD_DONE;
  case 135: ShowGedcomExportDlg(); return CMD_DONE;
  case 136: ShowExportTextFileDlg(); return CMD_DONE;
  case 647: CmdConvertLegacyFamily(); return CMD_DONE;
  case 110: return DeletePeople();
  case 111:
    ShowDeleteMoveFieldsDlg();
    CmdRefresh();
    CardInvalidate();
    return CMD_DONE;
  case 113: PrinterPageSetupDlg(gPrinter); return CMD_DONE;
  case 114: return CmdEndCode(ShowPrintCardsDlg(CmdFamily()));
  case 116:
  case 124:
    if (gFrameWnd) WinSendMessage(gFrameWnd, WM_CLOSE, 0, 0);
    return CMD_DONE;
  default: return CMD_NO_ROW;
  }
}
