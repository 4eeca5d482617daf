// The GEDCOM Export dialog: a General page (who, children, sources, destination, character set,
// line length, the submitter) and an Optional Fields page (each field's tag and whether it is
// written) under a tab strip; Export... asks for the file and writes it.
#include "exchange/ged_export.h"

#include "core/path.h"
#include "core/services/messages.h"
#include "output/out_emit.h"
#include "output/report_job.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "ui/decor_controls.h"
#include "ui/dialog_shell.h"
#include "ui/dialog_shells.h"
#include "ui/dynalist.h"
#include "ui/file_dialogs.h"
#include "ui/gattab.h"
#include "ui/pick_lists.h"
#include "ui/services/dialog_logic.h"
#include "ui/services/page_logic.h"
#include "ui/tab_pages.h"

#include <cstdio>
#include <string>

namespace {

constexpr int16_t kStrip = 20, kFrame = 21;
constexpr int16_t kTabSet = 21; // string 3021
constexpr int16_t kGeneralPage = 452, kFieldsPage = 453;
constexpr uint32_t kFrameEdges = 29, kSeparatorEdges = 258;
constexpr int16_t kFileKind = 3; // the save dialog's GEDCOM files
constexpr int64_t kMinimumFree = 50000;
constexpr int16_t kMessageNotCreated = 63;

// General page controls.
enum : int16_t {
  kAll = 100,
  kMarked = 101,
  kChildren = 102,
  kDest = 103,
  kCharset = 104,
  kLineLength = 105,
  kSubmitter = 106,
  kSources = 107,
};
// Optional Fields page controls.
enum : int16_t { kPersonList = 100, kFamilyList = 101, kSeparator = 102 };

constexpr uint16_t kDestMenu = 173, kCharsetMenu = 172, kLineLengthMenu = 167;

int16_t& Option(GedExportHeader* h, int16_t option) {
  return h->options[option];
}

// The template's text with "%ld" replaced by the number (the text is never used as a format).
void FillCount(WinHandle host, int16_t id, int32_t count) {
  std::string text = DlgGetItemTextString(host, id);
  size_t at = text.find("%ld");
  if (at == std::string::npos) return;
  text.replace(at, 3, std::to_string(count));
  DlgSetItemText(host, id, text);
}

void ChooseDest(WinHandle host) {
  MemLocked<GedExportHeader> h(gGedExportTable);
  int16_t v =
      PickListFromMenu(host, kDest, kDestMenu, 0, GED_DEST_55, Option(h.get(), GED_OPT_DEST));
  if (v >= 0) Option(h.get(), GED_OPT_DEST) = v;
}

void ChooseCharset(WinHandle host) {
  MemLocked<GedExportHeader> h(gGedExportTable);
  const int16_t now = Option(h.get(), GED_OPT_CHARSET);
  int16_t v = PickListFromMenu(host, kCharset, kCharsetMenu, 0, 0, now);
  // The menu is the import's too: the sets files are only read in are not written.
  if (v > 2) {
    WinMessageBeep(0);
    PickListFromMenu(host, kCharset, kCharsetMenu, 0, 0, now);
    return;
  }
  if (v >= 0) Option(h.get(), GED_OPT_CHARSET) = v;
}

void ChooseLineLength(WinHandle host) {
  MemLocked<GedExportHeader> h(gGedExportTable);
  int32_t v = PickListNumberedMenu(host, kLineLength, kLineLengthMenu,
                                   Option(h.get(), GED_OPT_LINE_LENGTH));
  Option(h.get(), GED_OPT_LINE_LENGTH) = GedOutValidLineLength(static_cast<int16_t>(v));
}

void GeneralInit(WinHandle host) {
  int32_t persons, marked;
  int16_t who, children, sources;
  {
    MemLocked<GedExportHeader> h(gGedExportTable);
    persons = h->persons, marked = h->marked;
    who = Option(h.get(), GED_OPT_WHO), children = Option(h.get(), GED_OPT_CHILDREN);
    sources = Option(h.get(), GED_OPT_SOURCES);
  }
  FillCount(host, kAll, persons);
  FillCount(host, kMarked, marked);
  DlgCheckRadioButton(host, kAll, kMarked, who == 1 ? kMarked : kAll);
  DlgCheckButton(host, kChildren, children ? BST_CHECKED : BST_UNCHECKED);
  DlgCheckButton(host, kSources, sources ? BST_CHECKED : BST_UNCHECKED);
  ChooseDest(host);
  ChooseCharset(host);
  ChooseLineLength(host);
}

void GeneralSave(WinHandle host) {
  MemLocked<GedExportHeader> h(gGedExportTable);
  Option(h.get(), GED_OPT_WHO) = DlgIsButtonChecked(host, kMarked) == BST_CHECKED ? 1 : 0;
  Option(h.get(), GED_OPT_CHILDREN) = DlgIsButtonChecked(host, kChildren) == BST_CHECKED ? 1 : 0;
  Option(h.get(), GED_OPT_SOURCES) = DlgIsButtonChecked(host, kSources) == BST_CHECKED ? 1 : 0;
}

// OK: the file asked for and written; 1 when done, 0 keeps the dialog open.
int16_t Export(WinHandle hDlg) {
  char proposed[PATH_FULL_MAX + 1] = {};
  OutProposedPath(proposed, 0, REPORT_GEDCOM);
  PathSpec spec;
  if (FileDlgSave(hDlg, spec, proposed, kFileKind) != 1) return 0;
  if (OutCheckDiskSpace(&spec, kMinimumFree) != 0) return 0;
  switch (GedOutExportFile(spec)) {
  case GED_OUT_DONE: return IDOK;
  case GED_OUT_NOT_CREATED:
    MsgBoxShowText(kMessageNotCreated, PathForDisplay(PathGetFullName(spec)).c_str());
    return 0;
  default: return 0; // cancelled or the disk full: the file is gone, the user may try again
  }
}

} // namespace

int16_t GedExportGeneralPageLogic(WinHandle host, int16_t code, intptr_t) {
  if (!gGedExportTable) return code == DLG_DESTROY ? DLG_DESTROY : 0;
  switch (code) {
  case DLG_INIT: GeneralInit(host); return 0;
  case DLG_SAVE: GeneralSave(host); return DLG_SAVE;
  case DLG_DESTROY: return DLG_DESTROY;
  case kDest: ChooseDest(host); return 0;
  case kCharset: ChooseCharset(host); return 0;
  case kLineLength: ChooseLineLength(host); return 0;
  case kSubmitter: ShowSubmitterDlg(5); return 0;
  default: return 0;
  }
}

int16_t GedExportFieldsPageLogic(WinHandle host, int16_t code, intptr_t) {
  switch (code) {
  case DLG_INIT: {
    if (WinHandle line = DlgGetItem(host, kSeparator))
      WinSendMessage(line, WM_COMMAND, CUSDRAW_SETEDGES, kSeparatorEdges);
    for (int16_t id : {kPersonList, kFamilyList}) {
      MemHandle list = DynaListCreate(host, id, 31, 0);
      GedOutFillTagList(list, id == kFamilyList);
      DynaListRefresh(list, -1);
    }
    return 0;
  }
  case DLG_SAVE:
    for (int16_t id : {kPersonList, kFamilyList}) {
      MemHandle list = DynaListGetHandle(host, id);
      if (list && DynaListEndEdit(list) != 0) return 0; // a refused edit keeps the page
      GedOutReadTagList(list);
    }
    return DLG_SAVE;
  case DLG_DESTROY:
    for (int16_t id : {kPersonList, kFamilyList})
      if (MemHandle list = DynaListGetHandle(host, id)) DynaListDestroy(list);
    return DLG_DESTROY;
  default: return 0;
  }
}

int16_t GedcomExportDlgLogic(WinHandle hDlg, int16_t code) {
  switch (code) {
  case DLG_INIT:
    if (GedOutBuildTable() != 0) return IDCANCEL;
    TabPageDispatch(hDlg, PAGE_RESET, kStrip, 0);
    GatTabLoadTabs(hDlg, kStrip, kTabSet, kGeneralPage);
    if (WinHandle frame = DlgGetItem(hDlg, kFrame))
      WinSendMessage(frame, WM_COMMAND, CUSDRAW_SETEDGES, kFrameEdges);
    TabPageDispatch(hDlg, DLG_INIT, kStrip, 0);
    UiCenterWindow(hDlg);
    return 0;
  case DLG_REFRESH: TabPageDispatch(hDlg, DLG_REFRESH, kStrip, 0); return 0;
  case DLG_DESTROY:
    TabPageDispatch(hDlg, DLG_DESTROY, kStrip, 0);
    GedOutFreeTable();
    return 0;
  case kStrip: {
    if (TabPageDispatch(hDlg, DLG_SAVE, kStrip, 0) != DLG_SAVE) {
      if (WinHandle tab = DlgGetItem(hDlg, kStrip)) GatTabSetSel(tab, TabPageCurrent());
      return 0;
    }
    TabPageDispatch(hDlg, DLG_DESTROY, kStrip, 0);
    TabPageDispatch(hDlg, DLG_INIT, kStrip, 0);
    return DLG_REFRESH;
  }
  case IDOK:
    if (TabPageDispatch(hDlg, DLG_SAVE, kStrip, 0) != DLG_SAVE) return 0;
    return Export(hDlg);
  case IDCANCEL: return IDCANCEL;
  default: return TabPageDispatch(hDlg, code, kStrip, 0);
  }
}

void GedExportInstallDialogLogic() {
  DlgLogicInstall(166, DlgLogicAdapt<GedcomExportDlgLogic>);
  PageLogicInstall(kGeneralPage, GedExportGeneralPageLogic);
  PageLogicInstall(kFieldsPage, GedExportFieldsPageLogic);
}
