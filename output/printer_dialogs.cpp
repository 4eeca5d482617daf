// The Print and Page Setup dialogs: the printer (the desktop's queues, or Print to File and
// the PDF file it writes), copies and page range; the paper, orientation and margins.
#include "output/print_engine.h"
#include "output/printer_setup.h"

#include "core/path.h"
#include "platform/dlg.h"
#include "platform/win.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Some values depend on each other: the radio groups run from ID_ALL to ID_PAGES and from
// ID_PORTRAIT to ID_LANDSCAPE, and the four margin fields are reached as ID_MARGIN_LEFT + 0 to 3.
enum : int32_t {
  ID_PRINTER = 101,
  ID_FILE = 102,
  ID_COPIES = 103,
  ID_COLLATE = 104,
  ID_ALL = 105,
  ID_PAGES = 106,
  ID_FROM = 107,
  ID_TO = 108,
  ID_RANGE = 109,
  ID_FILE_LABEL = 110,
  ID_SETUP_PRINTER = 200,
  ID_PAPER = 201,
  ID_PORTRAIT = 202,
  ID_LANDSCAPE = 203,
  ID_MARGIN_LEFT = 204 // then top, right, bottom
};

// Carries the dialog's values both ways: PrinterPrintDlg fills it before the box opens and reads
// it after OK. The field chosen is an index into queues, and path matters only for Print to File.
struct PrintDlgData {
  std::vector<std::string> queues; // the last is Print to File
  int32_t chosen = 0;
  std::string path;
  int32_t minPage = 1, maxPage = 1, first = 1, last = 1;
  int16_t copies = 1;
  bool collate = false;
};
PrintDlgData* gPrintDlg = nullptr; // the open Print dialog's data (one modal dialog at a time)

void ShowFileChoice(WinHandle dlg) {
  bool toFile = gPrintDlg->queues[static_cast<size_t>(gPrintDlg->chosen)] == PRINTER_TO_FILE;
  WinEnable(DlgGetItem(dlg, ID_FILE), toFile);
  WinEnable(DlgGetItem(dlg, ID_FILE_LABEL), toFile);
}

// Checks the fields and stores them in the shared data as it goes. After false some fields may
// already be changed, but PrinterPrintDlg uses them only when the box ends with 1.
bool ReadPrintChoice(WinHandle dlg) {
  PrintDlgData& d = *gPrintDlg;
  bool ok = true;
  int32_t copies = DlgGetItemInt(dlg, ID_COPIES, &ok, false);
  if (!ok || copies < 1 || copies > 999) {
    DlgMessageBox(dlg, "Enter a number of copies from 1 to 999.", "Print", MB_OK);
    return false;
  }
  d.copies = static_cast<int16_t>(copies);
  d.collate = DlgIsButtonChecked(dlg, ID_COLLATE) == BST_CHECKED;
  // The whole range stands unless Pages is selected.
  d.first = d.minPage;
  d.last = d.maxPage;
  if (DlgIsButtonChecked(dlg, ID_PAGES) == BST_CHECKED) {
    bool okFrom = true, okTo = true;
    int32_t from = DlgGetItemInt(dlg, ID_FROM, &okFrom, false);
    int32_t to = DlgGetItemInt(dlg, ID_TO, &okTo, false);
    // With pages 1 to 5, an entry of 0 to 3, 2 to 6 or 4 to 2 is refused.
    if (!okFrom || !okTo || from < d.minPage || to > d.maxPage || from > to) {
      char text[80];
      std::snprintf(text, sizeof text, "Enter pages from %d to %d.", d.minPage, d.maxPage);
      DlgMessageBox(dlg, text, "Print", MB_OK);
      return false;
    }
    d.first = from;
    d.last = to;
  }
  if (d.queues[static_cast<size_t>(d.chosen)] == PRINTER_TO_FILE) {
    d.path = DlgGetItemTextString(dlg, ID_FILE);
    if (d.path.empty()) {
      DlgMessageBox(dlg, "Enter the name of the PDF file to print to.", "Print", MB_OK);
      return false;
    }
  }
  return true;
}

intptr_t PrintDlgProc(WinHandle dlg, uint32_t msg, WParam wParam, LParam) {
  switch (msg) {
  case WM_INITDIALOG: {
    PrintDlgData& d = *gPrintDlg;
    // Names are added in the order of the vector, because the list's selected index is later used
    // directly as an index into queues.
    for (const std::string& q : d.queues)
      DlgSendItemMessage(dlg, ID_PRINTER, CB_ADDSTRING, 0, reinterpret_cast<LParam>(q.c_str()));
    DlgSendItemMessage(dlg, ID_PRINTER, CB_SETCURSEL, static_cast<WParam>(d.chosen), 0);
    DlgSetItemText(dlg, ID_FILE, d.path);
    DlgCheckRadioButton(dlg, ID_ALL, ID_PAGES, ID_ALL);
    DlgSetItemInt(dlg, ID_FROM, d.minPage, false);
    DlgSetItemInt(dlg, ID_TO, d.maxPage, false);
    DlgSetItemInt(dlg, ID_COPIES, d.copies, false);
    DlgCheckButton(dlg, ID_COLLATE, d.collate ? BST_CHECKED : BST_UNCHECKED);
    char range[60];
    std::snprintf(range, sizeof range, "Pages %d to %d", d.minPage, d.maxPage);
    DlgSetItemText(dlg, ID_RANGE, range);
    ShowFileChoice(dlg);
    return 1;
  }
  case WM_COMMAND: {
    int32_t id = WinLoWord(wParam), notify = WinHiWord(wParam);
    if (id == ID_PRINTER && notify == static_cast<int32_t>(CBN_SELCHANGE)) {
      int32_t i = static_cast<int32_t>(DlgSendItemMessage(dlg, ID_PRINTER, CB_GETCURSEL, 0, 0));
      if (i >= 0 && i < static_cast<int32_t>(gPrintDlg->queues.size())) gPrintDlg->chosen = i;
      ShowFileChoice(dlg);
    } else if ((id == ID_FROM || id == ID_TO) && notify == static_cast<int32_t>(EN_CHANGE) &&
               WinGetFocus() == DlgGetItem(dlg, id)) {
      // Typing a page number selects Pages by itself. The focus test limits this to the field
      // being edited, so filling in the fields at the start does not switch away from All.
      DlgCheckRadioButton(dlg, ID_ALL, ID_PAGES, ID_PAGES);
    } else if (id == IDOK) {
      // A refused entry leaves the box open for correction.
      if (ReadPrintChoice(dlg)) DlgEnd(dlg, 1);
    } else if (id == IDCANCEL) {
      DlgEnd(dlg, 0);
    }
    return 1;
  }
  default: return 0;
  }
}

// The papers Page Setup offers, by code.
struct PaperName {
  int16_t code;
  const char* name;
};
// The position here is also the position in the dialog's list, so a new row needs nothing else.
// The first row is what gets selected when the current code is not listed.
constexpr PaperName kPaperNames[] = {
    {9, "A4 (210 x 297 mm)"},          {1, "Letter (8.5 x 11 in)"}, {5, "Legal (8.5 x 14 in)"},
    {8, "A3 (297 x 420 mm)"},          {11, "A5 (148 x 210 mm)"},   {13, "B5 (182 x 257 mm)"},
    {7, "Executive (7.25 x 10.5 in)"}, {3, "Tabloid (11 x 17 in)"},
};

// Margins are in 1/72 inch, in the order left, top, right, bottom, matching the field ids.
struct SetupDlgData {
  std::string queue;
  int16_t paperCode = 9, orientation = 1;
  int16_t margins[4] = {};
};
// PageSetupDlgProc dereferences this before it looks at the message, so it has to be set for as
// long as the box exists.
SetupDlgData* gSetupDlg = nullptr;

void ShowMargin(WinHandle dlg, int32_t id, int16_t margin) {
  char text[24];
  // A margin of 18 becomes 250 thousandths and is shown as 0.250.
  std::snprintf(text, sizeof text, "%.3f", PrinterMarginToDialog(margin) / 1000.0);
  DlgSetItemText(dlg, id, text);
}

// A margin typed in inches; false when it is no number or more than 10 inches.
bool ReadMargin(WinHandle dlg, int32_t id, int16_t& out) {
  std::string text = DlgGetItemTextString(dlg, id);
  char* end = nullptr;
  double inches = std::strtod(text.c_str(), &end);
  // Spaces after the number are allowed; any other leftover text, as in "1in", makes the entry
  // invalid.
  while (end && *end == ' ')
    ++end;
  // The range test is negated as a whole so that NaN, which strtod accepts as input, is refused
  // too.
  if (text.empty() || !end || *end || !(inches >= 0 && inches <= 10)) return false;
  out = PrinterMarginFromDialog(static_cast<int32_t>(std::lround(inches * 1000)));
  return true;
}

intptr_t PageSetupDlgProc(WinHandle dlg, uint32_t msg, WParam wParam, LParam) {
  SetupDlgData& d = *gSetupDlg;
  switch (msg) {
  case WM_INITDIALOG: {
    DlgSetItemText(dlg, ID_SETUP_PRINTER, d.queue);
    int32_t selected = 0, i = 0;
    for (const PaperName& p : kPaperNames) {
      DlgSendItemMessage(dlg, ID_PAPER, CB_ADDSTRING, 0, reinterpret_cast<LParam>(p.name));
      if (p.code == d.paperCode) selected = i;
      ++i;
    }
    DlgSendItemMessage(dlg, ID_PAPER, CB_SETCURSEL, static_cast<WParam>(selected), 0);
    DlgCheckRadioButton(dlg, ID_PORTRAIT, ID_LANDSCAPE,
                        d.orientation == 2 ? ID_LANDSCAPE : ID_PORTRAIT);
    for (int m = 0; m < 4; ++m)
      ShowMargin(dlg, ID_MARGIN_LEFT + m, d.margins[m]);
    return 1;
  }
  case WM_COMMAND: {
    int32_t id = WinLoWord(wParam);
    if (id == IDOK) {
      // Collected separately first, so one bad field leaves the margins in d unchanged.
      int16_t margins[4];
      for (int m = 0; m < 4; ++m)
        if (!ReadMargin(dlg, ID_MARGIN_LEFT + m, margins[m])) {
          DlgMessageBox(dlg, "Enter each margin in inches, from 0 to 10.", "Page Setup", MB_OK);
          WinSetFocus(DlgGetItem(dlg, ID_MARGIN_LEFT + m));
          return 1;
        }
      // Without a valid selection the earlier paper code stays.
      int32_t i = static_cast<int32_t>(DlgSendItemMessage(dlg, ID_PAPER, CB_GETCURSEL, 0, 0));
      if (i >= 0 && i < static_cast<int32_t>(std::size(kPaperNames)))
        d.paperCode = kPaperNames[i].code;
      d.orientation = DlgIsButtonChecked(dlg, ID_LANDSCAPE) == BST_CHECKED ? 2 : 1;
      std::copy(margins, margins + 4, d.margins);
      DlgEnd(dlg, 1);
    } else if (id == IDCANCEL) {
      DlgEnd(dlg, 0);
    }
    return 1;
  }
  default: return 0;
  }
}

} // namespace

// Shows the box, applies the choice to the state and starts the job. Returns false on Cancel as
// well as when no printer can be set up or the document cannot be started.
bool PrinterPrintDlg(PrinterState& state, int32_t firstPage, int32_t pages, PrinterJob& job) {
  if (!state.devMode && !PrinterCheckSetup(state)) return false;
  PrintDlgData d;
  for (const PrinterQueue& q : PrinterGetBackend().List())
    d.queues.push_back(q.name);
  d.queues.push_back(PRINTER_TO_FILE);
  std::string current = PrinterQueueName(state);
  // If the current queue is not listed, chosen stays 0, the first entry. Print to File is always
  // added, so the list is never empty.
  for (size_t i = 0; i < d.queues.size(); ++i)
    if (d.queues[i] == current) d.chosen = static_cast<int32_t>(i);
  d.path = std::string(gProgramFolder[0] ? gProgramFolder : ".") + "/Report.pdf";
  d.minPage = d.first = firstPage;
  // A page count below 1 is treated as 1. Starting at page 3 with 5 pages, the last is 7.
  d.maxPage = d.last = firstPage + std::max(pages, 1) - 1;
  gPrintDlg = &d;
  intptr_t result = DlgBoxParam(PRINTER_PRINT_DIALOG, WinGetActive(), PrintDlgProc, 0);
  gPrintDlg = nullptr;
  if (result != 1) return false;
  const std::string& queue = d.queues[static_cast<size_t>(d.chosen)];
  // The choice is rebuilt only for a different queue, because code 0 brings in that queue's
  // default paper. Keeping the same queue therefore keeps the paper picked in Page Setup; the
  // orientation carries over in both cases.
  if (queue != current) {
    PrinterMakeChoice(state, queue, 0, PrinterGetOrientation(state));
    PrinterSaveSetup(state);
  }
  state.copies = d.copies;
  state.collate = d.collate ? 1 : 0;
  state.firstPage = static_cast<int16_t>(d.first);
  state.lastPage = static_cast<int16_t>(d.last);
  // Must follow the possible change of queue and precede PrinterStartDoc, whose page size uses the
  // scale and paper metrics in the state.
  PrinterComputeMetrics(state);
  job.copies = d.copies;
  job.collate = d.collate;
  // A null path makes PrinterStartDoc write to a temporary file, which PrinterEndDoc sends to the
  // queue.
  return PrinterStartDoc(state, job, queue == PRINTER_TO_FILE ? d.path.c_str() : nullptr);
}

int16_t PrinterPageSetupDlg(PrinterState& state) {
  if (!state.devMode && !PrinterCheckSetup(state)) return 0;
  SetupDlgData d;
  d.queue = PrinterQueueName(state);
  // Refreshes state.paperCode from the settings block before it is read below. A code of 0, for a
  // size outside the table, shows as A4.
  PrinterComputeMetrics(state);
  d.paperCode = state.paperCode > 0 ? state.paperCode : 9;
  d.orientation = PrinterGetOrientation(state);
  d.margins[0] = gPrintMargins.left;
  d.margins[1] = gPrintMargins.top;
  d.margins[2] = gPrintMargins.right;
  d.margins[3] = gPrintMargins.bottom;
  gSetupDlg = &d;
  intptr_t result = DlgBoxParam(PRINTER_SETUP_DIALOG, WinGetActive(), PageSetupDlgProc, 0);
  gSetupDlg = nullptr;
  if (result != 1) return 0;
  // The settings block keeps the margins of the queue's paper, while the ones typed by the user go
  // into gPrintMargins.
  PrinterMakeChoice(state, d.queue, d.paperCode, d.orientation);
  gPrintMargins = {d.margins[0], d.margins[1], d.margins[2], d.margins[3]};
  PrinterSaveSetup(state);
  // Brings the metrics in line with the new paper and orientation, so callers can lay out pages
  // right after a result of 1.
  PrinterComputeMetrics(state);
  return 1;
}
