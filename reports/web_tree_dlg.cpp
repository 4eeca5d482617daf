// The Internet Family Tree dialog: which families, tree only or with person sheets, the
// layouts and web styles of both, sources, pictures, the title and the destination. Save
// fills the template the dialog keeps between uses and builds the site.
#include "reports/web_site.h"

#include "core/list.h"
#include "core/person_queries.h"
#include "output/report_job.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "reports/report_layout.h"
#include "ui/dialog_shell.h"
#include "ui/dialog_shells.h"
#include "ui/pick_lists.h"
#include "ui/services/dialog_logic.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// Edits one shared report template, the one WebTreeTemplate returns, through a dialog whose logic
// is a single switch on control codes. Opening copies the template into the controls. The layout,
// style and destination popups write back to it at once, while radios, check boxes and title wait
// for Finish, which runs only on IDOK. Finish must come before the export, because
// WebExportFamilyTree works from its own copy of the template taken at the start. IDCANCEL skips
// Finish, so popup choices already made stay in the template.
constexpr int16_t kMarked = 100, kAll = 101, kTreeOnly = 102, kWithSheets = 103, kTreeLayout = 104,
                  kTreeStyle = 106, kSheetLayout = 107, kSheetStyleLabel = 108, kSheetStyle = 109,
                  kSources = 110, kPictures = 111, kTitle = 112, kDest = 113,
                  kSheetLayoutLabel = 115, kCoverPage = 116;
// Must stay below OUT_TITLE_SIZE: Finish copies up to this many bytes and needs a zero after them.
constexpr int32_t kTitleMax = 50;
constexpr uint16_t kTemplate = 193;

int32_t FamilyCount() {
  int32_t used = 0;
  ListScan(REC_FAMILY, nullptr, nullptr, &used, nullptr, nullptr, nullptr);
  return used;
}

bool WebDest(int16_t dest) {
  return dest == OUT_BROWSER || dest == OUT_WEB_FOLDER;
}

// An answer that is not a web destination is dropped, and the template keeps its former one.
void PickDest(WinHandle dlg) {
  ReportJobTemplate& t = WebTreeTemplate();
  int16_t dest = PickListDestination(dlg, kDest, PICK_DEST_WEB, t.words[JOB_DEST]);
  if (WebDest(dest)) t.words[JOB_DEST] = dest;
}

void Init(WinHandle dlg) {
  ReportJobTemplate& t = WebTreeTemplate();
  // Has to precede PickDest, which passes this value to the popup and leaves it standing when the
  // answer is refused.
  if (!WebDest(t.words[JOB_DEST])) t.words[JOB_DEST] = OUT_BROWSER;
  // The family pages use the LAYOUT2 and STYLE2 words; LAYOUT and STYLE belong to the person
  // sheets.
  LayoutChoosePopup(dlg, kTreeLayout, REPORT_WEB_TREE, &t.words[JOB_LAYOUT2]);
  LayoutChoosePopup(dlg, kTreeStyle, REPORT_STYLE, &t.words[JOB_STYLE2]);
  LayoutChoosePopup(dlg, kSheetLayout, REPORT_PERSON_SHEET, &t.words[JOB_LAYOUT]);
  LayoutChoosePopup(dlg, kSheetStyle, REPORT_STYLE, &t.words[JOB_STYLE]);
  PickDest(dlg);
  WinEnable(DlgGetItem(dlg, kMarked), PersonCountMarked() > 0);
  char all[64];
  std::snprintf(all, sizeof all, "All Families (%ld)", static_cast<long>(FamilyCount()));
  DlgSetItemText(dlg, kAll, all);
  OutSetWhoRadios(dlg, REPORT_WEB_TREE, t.words[JOB_WHO]);
  DlgCheckRadioButton(dlg, kTreeOnly, kWithSheets,
                      t.words[JOB_FIXED_LAYOUT] ? kWithSheets : kTreeOnly);
  // Each of these flags spans two words and is on when either is nonzero, so the pair 0, 1 shows
  // as checked; Finish stores it again as 1, 0.
  DlgSetButtonOn(dlg, kSources, t.words[JOB_SOURCES] != 0 || t.words[JOB_SOURCES + 1] != 0);
  DlgSetButtonOn(dlg, kPictures, t.words[JOB_PICTURES] != 0 || t.words[JOB_PICTURES + 1] != 0);
  DlgSendItemMessage(dlg, kTitle, EM_LIMITTEXT, kTitleMax, 0);
  char title[OUT_TITLE_SIZE] = "";
  if (t.title[0])
    std::snprintf(title, sizeof title, "%s", t.title);
  else
    OutKindString(title, REPORT_WEB_TREE, 0);
  DlgSetItemText(dlg, kTitle, title);
}

// Hiding the sheet controls leaves their template words alone, so the choices return with the
// radio button.
void Refresh(WinHandle dlg) {
  const int show = DlgButtonIsOn(dlg, kWithSheets) ? SW_SHOW : SW_HIDE;
  for (int16_t id : {kSheetLayoutLabel, kSheetLayout, kSheetStyleLabel, kSheetStyle})
    WinShow(DlgGetItem(dlg, id), show);
}

// The template from the dialog's controls (the popups stored theirs as they were chosen).
void Finish(WinHandle dlg) {
  ReportJobTemplate& t = WebTreeTemplate();
  t.words[JOB_KIND] = REPORT_WEB_TREE;
  t.words[JOB_WHO] = OutGetWhoRadios(dlg, REPORT_WEB_TREE);
  t.words[JOB_FIXED_LAYOUT] = DlgButtonIsOn(dlg, kWithSheets) ? 1 : 0;
  t.words[JOB_SOURCES] = DlgButtonIsOn(dlg, kSources) ? 1 : 0;
  t.words[JOB_SOURCES + 1] = 0;
  t.words[JOB_PICTURES] = DlgButtonIsOn(dlg, kPictures) ? 1 : 0;
  t.words[JOB_PICTURES + 1] = 0;
  std::string title = DlgGetItemTextString(dlg, kTitle);
  // The edit control's limit is repeated here so that the copy below stays bounded whatever text
  // comes back.
  if (title.size() > static_cast<size_t>(kTitleMax)) title.resize(kTitleMax);
  // Clearing the whole field ends the copied title with a zero, since memcpy brings none, and
  // removes the rest of a longer earlier title.
  std::memset(t.title, 0, sizeof t.title);
  if (title.empty()) {
    OutKindString(t.title, REPORT_WEB_TREE, 0);
    t.title[OUT_TITLE_SIZE - 1] = 0;
  } else {
    std::memcpy(t.title, title.data(), title.size());
  }
}

} // namespace

// Init and the four radio buttons return DLG_REFRESH, the code whose case updates the sheet
// controls.
int16_t InternetFamilyTreeDlgLogic(WinHandle dlg, int16_t code) {
  ReportJobTemplate& t = WebTreeTemplate();
  switch (code) {
  case DLG_INIT: Init(dlg); return DLG_REFRESH;
  case DLG_REFRESH: Refresh(dlg); return 0;
  case kMarked:
  case kAll:
  case kTreeOnly:
  case kWithSheets: return DLG_REFRESH;
  case kTreeLayout:
    LayoutChoosePopup(dlg, kTreeLayout, REPORT_WEB_TREE, &t.words[JOB_LAYOUT2]);
    return 0;
  case kTreeStyle: LayoutChoosePopup(dlg, kTreeStyle, REPORT_STYLE, &t.words[JOB_STYLE2]); return 0;
  case kSheetLayout:
    LayoutChoosePopup(dlg, kSheetLayout, REPORT_PERSON_SHEET, &t.words[JOB_LAYOUT]);
    return 0;
  case kSheetStyle:
    LayoutChoosePopup(dlg, kSheetStyle, REPORT_STYLE, &t.words[JOB_STYLE]);
    return 0;
  case kDest: PickDest(dlg); return 0;
  case kCoverPage: ShowCoverPageDlg(); return 0;
  case IDOK: Finish(dlg); return WebExportFamilyTree(dlg);
  case IDCANCEL: return IDCANCEL;
  default: return 0;
  }
}

// A null currentFamily is accepted: the export then starts from family 0, and the home page falls
// to the settings' home family or the first one in the site.
void WebTreeInstall(int32_t (*currentFamily)()) {
  DlgLogicInstall(kTemplate, DlgLogicAdapt<InternetFamilyTreeDlgLogic>);
  WebTreeInstallCurrentFamily(currentFamily);
}
