// The Report Options dialog: the report preferences of the family file and of the program,
// edited as one working copy on the pages the page list offers, and copied back at Save.
#include "reports/report_options_dlg.h"

#include "core/item_block.h"
#include "core/list.h"
#include "core/res_strings.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/str_fields.h"
#include "platform/dlg.h"
#include "platform/memory.h"
#include "platform/win.h"
#include "reports/report_layout_pages.h"
#include "reports/report_options.h"
#include "reports/services/report_prefs.h"
#include "ui/dialog_shell.h"
#include "ui/dynalist.h"
#include "ui/services/dialog_logic.h"
#include "ui/services/page_logic.h"
#include "ui/tab_pages.h"

#include <cstdlib>
#include <cstring>
#include <string>

// The pages edit the working copy by its own offsets; each must land where the settings block
// keeps the same field, since Save copies each group back whole.
static_assert(ROPT_RETURN_ON - ROPT_REPORT == RPT_OPT_RETURN_ADDRESS - FS_OFF_REPORT_OPTIONS);
// Only the distance from the start of the group is compared, because the groups themselves may lie
// at different places in the working copy and in the settings block.
static_assert(ROPT_SENSITIVE_ON - ROPT_REPORT == RPT_OPT_SENSITIVE_ON - FS_OFF_REPORT_OPTIONS);
static_assert(ROPT_SENSITIVE_DELIMS - ROPT_REPORT ==
              RPT_OPT_SENSITIVE_DELIMS - FS_OFF_REPORT_OPTIONS);
static_assert(ROPT_CITE_STYLE - ROPT_CITE == CITE_OPT_STYLE - FS_OFF_CITE_OPTIONS);
static_assert(ROPT_CITE_DETAIL - ROPT_CITE == CITE_OPT_DETAIL - FS_OFF_CITE_OPTIONS);
static_assert(ROPT_CITE_RENUMBER - ROPT_CITE == CITE_OPT_RENUMBER - FS_OFF_CITE_OPTIONS);
static_assert(ROPT_ENDNOTES - ROPT_CITE == CITE_OPT_ENDNOTES - FS_OFF_CITE_OPTIONS);
static_assert(ROPT_AT_BATCH_END - ROPT_CITE == CITE_OPT_AT_BATCH_END - FS_OFF_CITE_OPTIONS);
static_assert(ROPT_IBIDS - ROPT_CITE == CITE_OPT_IBIDS - FS_OFF_CITE_OPTIONS);
static_assert(ROPT_INDEX_OMIT - ROPT_INDEX == RIDX_OPT_OMIT - FS_OFF_REPORT_INDEX_OPTIONS);
static_assert(ROPT_INDEX_YEARS - ROPT_INDEX == RIDX_OPT_YEARS - FS_OFF_REPORT_INDEX_OPTIONS);
static_assert(ROPT_INDEX_PER_PAGE - ROPT_INDEX == RIDX_OPT_PER_PAGE - FS_OFF_REPORT_INDEX_OPTIONS);

namespace {

// This id names the page list control and is also passed with each page dispatch; when it arrives
// as a dialog code, the list's selection may have changed.
constexpr int16_t PAGE_LIST = 10;
constexpr int16_t LIST_KIND_PAGES = 20;
constexpr int16_t STR_OPTION_PAGES = 2935;

// Each member is tested before it is called, so the dialog also runs with no services installed;
// the program preferences are then neither read nor written.
ReportPrefsServices gServices;

// The open dialog's working copy and page list (the dialog is modal: one at a time).
MemHandle gCopy = 0;
MemHandle gPages = 0;

// Fills the copy from three sources: the settings block in memory, the program preferences through
// the service, and the return address from the settings list.
void Load(uint8_t* copy) {
  std::memcpy(copy + ROPT_REPORT, gFileSettings + FS_OFF_REPORT_OPTIONS, ROPT_REPORT_BYTES);
  std::memcpy(copy + ROPT_CITE, gFileSettings + FS_OFF_CITE_OPTIONS, ROPT_CITE_BYTES);
  std::memcpy(copy + ROPT_INDEX, gFileSettings + FS_OFF_REPORT_INDEX_OPTIONS, ROPT_INDEX_BYTES);
  if (gServices.read) gServices.read(copy + ROPT_PREFS);
  auto* address = reinterpret_cast<char*>(copy + ROPT_ADDRESS);
  int32_t n = ListReadText(REC_SETTING, SETTING_RETURN_ADDRESS, address, ROPT_ADDRESS_MAX);
  // A length of 0 or less, as for a missing address, leaves an empty string. A full-length address
  // puts the terminator at ROPT_ADDRESS_MAX, so the copy needs one byte beyond that length.
  address[n > 0 ? n : 0] = '\0';
}

// The reverse of Load, run only for IDOK. Each group is copied whole, so bytes that no page edits
// return as they were loaded.
void StoreBack(uint8_t* copy) {
  std::memcpy(gFileSettings + FS_OFF_REPORT_OPTIONS, copy + ROPT_REPORT, ROPT_REPORT_BYTES);
  std::memcpy(gFileSettings + FS_OFF_CITE_OPTIONS, copy + ROPT_CITE, ROPT_CITE_BYTES);
  std::memcpy(gFileSettings + FS_OFF_REPORT_INDEX_OPTIONS, copy + ROPT_INDEX, ROPT_INDEX_BYTES);
  auto* address = reinterpret_cast<char*>(copy + ROPT_ADDRESS);
  // Ends the text whatever a page left in the buffer, so neither the test below nor the write can
  // run past it.
  address[ROPT_ADDRESS_MAX] = '\0';
  if (address[0]) {
    ListWriteText(REC_SETTING, SETTING_RETURN_ADDRESS, address, 0);
  } else if (ListTextLength(REC_SETTING, SETTING_RETURN_ADDRESS) > 0) {
    // An emptied address is deleted; its slot stays reserved for it.
    ListWriteText(REC_SETTING, SETTING_RETURN_ADDRESS, nullptr, 0);
    ListReserveSlot(REC_SETTING, SETTING_RETURN_ADDRESS);
  }
  if (gServices.write) gServices.write(copy + ROPT_PREFS);
}

// The save has to come first: it moves the edits from the page's controls into the working copy,
// and the destroy then takes the page down.
void EndPage(WinHandle dialog) {
  TabPageDispatch(dialog, DLG_SAVE, PAGE_LIST, static_cast<intptr_t>(gCopy));
  TabPageDispatch(dialog, DLG_DESTROY, PAGE_LIST, static_cast<intptr_t>(gCopy));
}

} // namespace

// Pieces are numbered from 1 and read "name,icon,template". A piece "Sample,3,468" makes a row for
// template 468 with icon 3 in part 0 and the name in part 1. The count returned covers inserted
// rows only.
int16_t ReportFillPageSet(MemHandle list, int16_t stringId) {
  constexpr int16_t MAX_PAGES = 25;
  int16_t count = 0;
  for (int16_t i = 1; i <= MAX_PAGES; ++i) {
    char piece[STR_FIELD_MAX + 1];
    // An empty piece ends the set, whereas a malformed one further down is only skipped.
    if (ResLoadField(piece, stringId, 0, i) == 0) break;
    std::string text = piece;
    // A missing first comma makes b npos too, so the single test below covers both commas.
    size_t a = text.find(','), b = a == std::string::npos ? a : text.find(',', a + 1);
    if (b == std::string::npos) continue;
    std::string name = text.substr(0, a);
    // atoi stops at the next comma, so the number need not be cut out of the text first.
    auto icon = static_cast<int16_t>(std::atoi(text.c_str() + a + 1));
    int32_t templateId = std::atoi(text.c_str() + b + 1);
    if (templateId <= 0) continue;
    MemHandle row = ItemNew(1, templateId);
    if (!row) break;
    ItemSetPart(row, 0, sizeof icon, &icon);
    // The extra byte stores the terminating zero with the name.
    ItemSetPart(row, 1, static_cast<int16_t>(name.size() + 1), name.c_str());
    if (DynaListInsertRow(list, row, -1) < 0) {
      // The row is freed here only because the insert failed; after a successful insert it is left
      // to the list.
      MemFree(row);
      break;
    }
    ++count;
  }
  return count;
}

void ReportInstallPrefsServices(const ReportPrefsServices& services) {
  gServices = services;
}

const ReportPrefsServices& ReportGetPrefsServices() {
  return gServices;
}

// Pages edit only the working copy, and the settings change at IDOK alone. Codes the dialog does
// not handle itself go on to the current page.
int16_t ReportOptionsDlgLogic(WinHandle dialog, int16_t code) {
  // Read before the switch, so during DLG_INIT it still holds the old handle; that case passes
  // gCopy itself once the new block exists.
  auto data = static_cast<intptr_t>(gCopy);
  switch (code) {
  case DLG_INIT: {
    if (gCopy) MemFree(gCopy);
    gCopy = MemAlloc(ROPT_COPY_BYTES);
    // Without a working copy there is nothing to edit, so the dialog answers as if cancelled
    // before any page is opened.
    if (!gCopy) return IDCANCEL;
    {
      // The inner block ends the lock before the first page receives the handle.
      MemLocked<uint8_t> copy(gCopy);
      // Zeroed first because Load may leave parts unset, such as the preferences when no read
      // service is installed.
      std::memset(copy.get(), 0, ROPT_COPY_BYTES);
      Load(copy.get());
    }
    if (gPages) DynaListDestroy(gPages);
    gPages = DynaListCreate(dialog, PAGE_LIST, LIST_KIND_PAGES, 0);
    if (gPages) {
      ReportFillPageSet(gPages, STR_OPTION_PAGES);
      DynaListSort(gPages, 1);
      // Selected after the sort, so the first page opened is the first in sorted order, not the
      // first in the resource string.
      DynaListSetSel(gPages, 0);
      DynaListRefresh(gPages, -1);
    }
    if (gServices.pickProgram) gServices.pickProgram(dialog, -1, 0, nullptr);
    TabPageDispatch(dialog, PAGE_RESET_LIST, PAGE_LIST, 0);
    TabPageDispatch(dialog, DLG_INIT, PAGE_LIST, static_cast<intptr_t>(gCopy));
    UiCenterWindow(dialog);
    return 0;
  }
  case DLG_REFRESH: TabPageDispatch(dialog, DLG_REFRESH, PAGE_LIST, data); return 0;
  case PAGE_LIST: {
    int32_t selected = 0;
    if (!gPages || DynaListGetSelId(gPages, &selected) != 0) return 0;
    // Choosing the open page again would otherwise save, destroy and rebuild it for nothing.
    if (selected == TabPageCurrent()) return 0;
    // The page being left is saved into the copy before the next one loads from it, so edits
    // survive moving between pages.
    EndPage(dialog);
    TabPageDispatch(dialog, DLG_INIT, PAGE_LIST, data);
    return DLG_REFRESH;
  }
  case IDOK: {
    // Pages left earlier were saved as they closed; the one still open has to be saved now, before
    // the copy goes back.
    TabPageDispatch(dialog, DLG_SAVE, PAGE_LIST, data);
    if (gCopy) {
      MemLocked<uint8_t> copy(gCopy);
      StoreBack(copy.get());
    }
    return IDOK;
  }
  // StoreBack is not called, so the edits vanish with the working copy at DLG_DESTROY.
  case IDCANCEL: return IDCANCEL;
  case DLG_DESTROY:
    if (gServices.pickProgram) gServices.pickProgram(dialog, -2, 0, nullptr);
    // The page is destroyed while its data handle is still valid; the list and the copy are
    // released after it.
    TabPageDispatch(dialog, DLG_DESTROY, PAGE_LIST, data);
    if (gPages) DynaListDestroy(gPages);
    gPages = 0;
    if (gCopy) MemFree(gCopy);
    gCopy = 0;
    return 0;
  default: return TabPageDispatch(dialog, code, PAGE_LIST, data);
  }
}

// Registers three dialogs and the pages they use by template number. The layout pages come from
// ReportLayoutPagesInstall and the rest are added here.
void ReportOptionsInstall() {
  DlgLogicInstall(163, DlgLogicAdapt<ReportOptionsDlgLogic>);
  DlgLogicInstall(198, DlgLogicAdapt<NameSetupDlgLogic>);
  DlgLogicInstall(212, DlgLogicAdapt<LayoutDlgLogic>);
  ReportLayoutPagesInstall();
  PageLogicInstall(434, DescendNameSetupPageLogic);
  PageLogicInstall(443, AppendToNamesPageLogic);
  PageLogicInstall(460, WordProcessorPageLogic);
  PageLogicInstall(461, WebBrowserPageLogic);
  PageLogicInstall(462, ReportNumbersPageLogic);
  PageLogicInstall(463, ReportFolderPageLogic);
  PageLogicInstall(464, RtfPageLogic);
  PageLogicInstall(465, ReturnAddressPageLogic);
  PageLogicInstall(466, SignaturePageLogic);
  PageLogicInstall(467, DividingLinePageLogic);
  PageLogicInstall(468, IndexPageLogic);
  PageLogicInstall(469, SourceCitationsPageLogic);
  PageLogicInstall(470, EndnotesPageLogic);
  PageLogicInstall(473, SensitiveDataPageLogic);
}
