// The program's life: the single-instance rule, the order in which program-wide state is set
// up, the frame made at its stored place, the one message loop, and the release after it.
// Signals to end (SIGTERM, SIGINT, SIGHUP) and a lost X server end the program the same way a
// close does: the family file is closed and the preferences are written.
#include "shell/frame.h"

#include "core/call_trace.h"
#include "core/chars.h"
#include "core/date_format.h"
#include "editing/def_delete_move.h"
#include "editing/define_fields.h"
#include "editing/edit_dialogs.h"
#include "editing/pref_dialogs.h"
#include "editing/record_pages.h"
#include "editing/source_dialogs.h"
#include "editing/submitter.h"
#include "exchange/family_merge.h"
#include "exchange/ged_export.h"
#include "exchange/ged_import_dlg.h"
#include "exchange/text_export.h"
#include "exchange/text_import.h"
#include "media/image_items.h"
#include "media/picture_window.h"
#include "media/players.h"
#include "output/print_preview.h"
#include "output/services/report_fields.h"
#include "platform/dlg.h"
#include "platform/gdi.h"
#include "platform/os_instance.h"
#include "platform/os_signals.h"
#include "platform/win.h"
#include "reports/address_report.h"
#include "reports/ahnentafel.h"
#include "reports/descendant_report.h"
#include "reports/family_history.h"
#include "reports/hourglass_chart.h"
#include "reports/image_sheet.h"
#include "reports/info_dlg.h"
#include "reports/list_report.h"
#include "reports/logs.h"
#include "reports/pedigree.h"
#include "reports/print_cards.h"
#include "reports/register.h"
#include "reports/report_options_dlg.h"
#include "reports/services/report_prefs.h"
#include "reports/sheet_build.h"
#include "reports/timeline_chart.h"
#include "reports/tiny_tafel.h"
#include "reports/web_dialogs.h"
#include "reports/web_graphics.h"
#include "reports/web_site.h"
#include "shell/app_menus.h"
#include "shell/card_couple.h"
#include "shell/card_elements.h"
#include "shell/card_window.h"
#include "shell/define_views.h"
#include "shell/dispatch.h"
#include "shell/ext_prog.h"
#include "shell/help.h"
#include "shell/link_dialogs.h"
#include "shell/preferences.h"
#include "shell/trash.h"
#include "shell/typed_commands.h"
#include "tools/feasibility_dlg.h"
#include "tools/list_view.h"
#include "tools/services/tools_shell.h"
#include "tools/tools_dialogs.h"
#include "ui/color_pick.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shell.h"
#include "ui/file_dialogs.h"
#include "ui/font_list.h"
#include "ui/ftext_layout.h"
#include "ui/sys_palette.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <strings.h>
#include <thread>
#include <unistd.h>

PathSpec gStartPath;
int32_t gStartCommand = 102;
int16_t gScreenDpiX = 96;

namespace {

bool gLocked = false;

int32_t ShowCommandFor(int16_t state) {
  switch (state) {
  case -1: return SW_SHOWMINNOACTIVE;
  case 0:
  case 1: return SW_SHOWNORMAL;
  case 2: return SW_SHOWMAXIMIZED;
  default: return SW_SHOWNORMAL;
  }
}

void RegisterFrameClasses() {
  WinClass frame{};
  frame.style = CS_HREDRAW | CS_VREDRAW;
  frame.proc = FrameWndProc;
  frame.cursor = WinLoadCursor(IDC_ARROW);
  frame.background = COLOR_MENU + 1;
  frame.className = FRAME_CLASS;
  WinRegisterClass(frame);
  CardRegisterClass();
}

// The X server went away: nothing can be shown any more, but the family file is closed and
// the preferences written before the process ends.
void OnDisplayLost() {
  if (gFrameWnd && !FrameOnClose(gFrameWnd)) CmdDispatch(103, 0);
  AppFinish();
}

} // namespace

int AppCheckSingleInstance(const char* name, const char* handOver) {
  int lock = OsInstanceLock(name);
  if (lock != 0) {
    gLocked = lock == 1;
    return lock == 1 ? 0 : -1;
  }
  // The file goes first, so the running copy finds it when its window comes forward.
  bool handed = handOver && handOver[0] && OsInstancePostRequest(name, handOver);
  // The running copy may still be making its frame: it is looked for a little while.
  bool raised = false;
  for (int tries = 0; tries < 40 && !raised; ++tries) {
    raised = WinRaiseInstance(name);
    if (!raised) std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  // Whoever started this copy is told where the running one is: it may be on another display.
  long pid = 0;
  std::string display;
  std::string where = "already running";
  if (OsInstanceHolder(name, &pid, &display)) {
    where += " (process " + std::to_string(pid);
    if (!display.empty()) where += " on display " + display;
    where += ")";
  }
  if (raised)
    std::fprintf(stderr, "kinweave: Kinweave is %s; its window was brought forward%s.\n",
                 where.c_str(), handed ? " and opens the file" : "");
  else
    std::fprintf(stderr,
                 "kinweave: Kinweave is %s, and its window could not be brought forward here.\n"
                 "Use it there, or close it before starting Kinweave again.\n",
                 where.c_str());
  return raised ? 1 : 2;
}

int32_t AppParseCommandLine(const char* commandLine, PathSpec& out) {
  out = PathSpec{};
  std::string line = commandLine ? commandLine : "";
  if (!line.empty() && line[0] == '"') std::erase(line, '"');
  if (line.empty()) return 102;
  std::error_code ec;
  std::filesystem::path full = std::filesystem::absolute(line, ec);
  PathSplit(out, ec ? line.c_str() : full.c_str());
  if (strcasecmp(out.ext, "kfw") == 0) return 658;
  if (strcasecmp(out.ext, "glk") == 0) return 666;
  return 102;
}

// What the pictures need of the card: its family, moving it, its image button, commands.
static void InstallPictureServices() {
  ImagesInstallDialogs();
  ImagesShellServices pictures;
  pictures.cardFamily = [] { return gCardWnd ? gCurrentCouple.familyId : 0; };
  pictures.goFamily = [](int32_t familyId) {
    if (gCardWnd && familyId > 0) CardBuildCouple(&gCurrentCouple, familyId, 1);
  };
  pictures.imageButtonRect = [](WinRect* out) {
    WinRect r{};
    if (!gCardWnd || !CardGetElementRect(75, &r)) return false;
    WinPoint a{r.left, r.top}, b{r.right, r.bottom};
    WinClientToScreen(gCardWnd, &a);
    WinClientToScreen(gCardWnd, &b);
    *out = WinRect{a.x, a.y, b.x, b.y};
    return true;
  };
  pictures.cardCommand = [](int16_t command, int32_t argument) {
    if (gCardWnd) WinSendMessage(gCardWnd, WM_COMMAND, static_cast<WParam>(command), argument);
  };
  pictures.printInfo = ImagesPrintInfo;
  pictures.findProgram = ExtProgFindAppPath;
  pictures.startProgram = [](const char* program) { return ExtProgRunCommand(program, nullptr); };
  ImagesInstallShellServices(pictures);
}

// What the Report Options dialog edits of the preferences: their report block, copied through
// the record so the globals the output layer reads change with it.
static void InstallReportOptions() {
  static_assert(REPORT_PREFS_FIRST == offsetof(Preferences, reportCounter) &&
                REPORT_PREFS_FIRST + REPORT_PREFS_BYTES == offsetof(Preferences, showState));
  ReportOptionsInstall();
  ReportPrefsServices prefs;
  prefs.read = [](uint8_t block[REPORT_PREFS_BYTES]) {
    PrefsFromGlobals();
    std::memcpy(block, reinterpret_cast<const uint8_t*>(&gPrefs) + REPORT_PREFS_FIRST,
                REPORT_PREFS_BYTES);
  };
  prefs.write = [](const uint8_t block[REPORT_PREFS_BYTES]) {
    std::memcpy(reinterpret_cast<uint8_t*>(&gPrefs) + REPORT_PREFS_FIRST, block,
                REPORT_PREFS_BYTES);
    gPrefs.reportFolder[PREFS_PATH_SIZE - 1] = 0;
    gPrefs.wordProcessor[PREFS_PATH_SIZE - 1] = 0;
    gPrefs.webBrowser[PREFS_PATH_SIZE - 1] = 0;
    PrefsToGlobals();
    PrefsSave();
  };
  prefs.pickProgram = ExtProgPickProgram;
  ReportInstallPrefsServices(prefs);
}

int16_t AppInit() {
  TraceCall("AppInit");
  RegisterFrameClasses();
  CtlRegisterClasses(); // the toolkit's classes, the grid list, progress, popups, status bar
  ColorPickRegisterClass();
  IndexListRegisterClass();
  PreviewRegisterClasses();
  MediaRegisterClasses(); // the picture window's and the players' classes
  AppLoadMenus();
  SysCreatePalette();
  GdiDC screen = WinGetDC(0);
  gScreenDpiX = static_cast<int16_t>(GdiGetDeviceCaps(screen, LOGPIXELSX));
  WinReleaseDC(0, screen);
  DateLoadWeekdays();
  if (!getcwd(gStartFolder, sizeof gStartFolder)) gStartFolder[0] = 0;
  CmdRevealStrings();
  DlgShellServices services = DlgShellGetServices();
  services.statusText = FrameSetStatusNotice;
  services.showHelp = HelpShowTopic; // a dialog's own Help
  DlgShellInstallServices(services);
  DlgSetHelpHandler(HelpShowDialog); // F1 in any dialog
  InstallPictureServices();
  EditingInstallDialogLogic();
  FeasInstallDialogLogic();
  PrefDialogsInstall();
  PrefsInstallDialogServices();
  InfoInstallDialogLogic();
  ToolsInstallDialogLogic();
  ExchangeInstallImportDialog();
  ExchangeInstallTextImportDialog();
  ExchangeInstallMergeDialog();
  ToolsInstallShellServices(
      {[] { return gCardWnd; }, TrashFindPerson, [](int16_t index) { TrashRemoveAt(index); }});
  ListReportInstallDialogLogic();
  AddressReportInstallDialogLogic();
  EditingInstallRecordPages();
  EditingInstallSourceDialogs();
  EditingInstallDefinitionDialogs();
  EditingInstallDeleteMoveFields();
  ExtProgInstall();
  InstallReportOptions();
  PrintCardsInstallDialogLogic();
  SheetInstallDialogLogic(&gReportToWeb);
  TafelInstallDialogLogic(&gReportToWeb);
  DescendantInstallDialogLogic(&gReportToWeb);
  FamilyHistoryInstallDialogLogic(&gReportToWeb);
  TimelineInstallDialogLogic();
  HourglassInstallDialogLogic();
  AhnenInstallDialogLogic(&gReportToWeb);
  CascadeInstallDialogLogic();
  OverviewInstallDialogLogic();
  PedigreeInstallDialogLogic();
  RegisterInstallDialogLogic(&gReportToWeb);
  GedExportInstallDialogLogic();
  TextExportInstallDialogLogic();
  SubmitterInstallDialogLogic();
  LogsInstallDialogLogic();
  TrashInstallDialogs();
  LinkInstallDialogs();
  DefineViewsInstall();
  WebInstallDialogLogic();
  WebTreeInstall([] {
    int32_t family = 0;
    CmdDispatchWith(659, &family);
    return family;
  });
  return 1;
}

void AppFreeGraphics() {
  TraceCall("AppFreeGraphics");
  CtlFreeClasses();
  SysDeletePalette();
}

// A request to end that comes while a modal loop runs (the Open dialog of the start command, a
// message box, a menu) is taken there as well, so the program ends the normal way from any
// dialog and not only from its own loop.
namespace {
WinHook gTerminationHook = 0;
// A request that came before the frame exists (the Welcome dialog of a first start): the
// dialog is cancelled and the program ends once it is, without making the frame.
bool gEndBeforeFrame = false;
LResult TerminationFilter(int32_t code, WParam wParam, LParam lParam) {
  if (OsTakeTerminationRequest()) {
    if (gFrameWnd) {
      WinSendMessage(gFrameWnd, WM_QUERYENDSESSION, 0, 0);
    } else {
      gEndBeforeFrame = true;
      WinHandle active = WinGetActive();
      if (active && DlgIsModalRunning(active)) WinPostMessage(active, WM_COMMAND, IDCANCEL, 0);
    }
  }
  return WinCallNextHook(gTerminationHook, code, wParam, lParam);
}
} // namespace

int AppStart(const char* commandLine, int32_t showCommand) {
  OsCatchTermination();
  if (gTerminationHook) WinUnhook(gTerminationHook);
  gTerminationHook = WinSetHook(WH_MSGFILTER, TerminationFilter);
  // A family or link file named here is handed to a copy that already runs.
  PathSpec named;
  int32_t command = AppParseCommandLine(commandLine, named);
  std::string handOver = command == 658 || command == 666 ? PathGetFullName(named) : "";
  switch (AppCheckSingleInstance(APP_INSTANCE_NAME, handOver.c_str())) {
  case 1: return -1;
  case 2: return -2;
  default: break;
  }
  std::string folder;
  SysReadProgramFolder(folder);
  std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", folder.c_str());
  char path[PATH_FULL_MAX + 1];
  PathJoin(path, gProgramFolder, "Kth7m.hlp");
  gHelpFile = path;
  PathGetProgramSubfolder(path, PATH_SUB_REPORTS);
  // A folder longer than the preferences keep is not cut (that would name another folder).
  size_t length = std::strlen(path);
  if (length < sizeof gReportFolder) std::memcpy(gReportFolder, path, length + 1);
  WebInstallGraphics(); // the web sites' own pictures, where the program folder lacks them
  gStartCommand = AppParseCommandLine(commandLine, gStartPath);
  AppInit();

  CharsLoadTables();
  gDialogBoldFont = CtlCreateFont(102);
  FontListBuild();
  gCiteFontNo = FontListFindName("Arial");
  TraceCall("PrefsLoad");
  PrefsLoad();
  AppLoadAccelerators();
  if (gEndBeforeFrame) return 2;

  if (showCommand == SW_SHOWMINNOACTIVE) gPrefs.showState = -1;
  int16_t s = gPrefs.showState;
  if (s < -1 || s > 2) gPrefs.x = gPrefs.y = gPrefs.width = gPrefs.height = 0;
  WinSetDisplayLostHandler(OnDisplayLost);
  TraceCall("FrameCreate");
  WinHandle frame = WinCreate(0, FRAME_CLASS, "Kinweave", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                              gPrefs.x, gPrefs.y, gPrefs.width, gPrefs.height, 0, 0, 0);
  if (!frame) return 1;
  gFrameWnd = frame;
  WinShow(frame, ShowCommandFor(s));
  return 0;
}

int AppRunMessageLoop() {
  WinMsg msg{};
  while (WinGetMessage(&msg, 0, 0, 0)) {
    // A signal to end closes the frame as the end of a session would.
    if (OsTakeTerminationRequest() && gFrameWnd)
      WinSendMessage(gFrameWnd, WM_QUERYENDSESSION, 0, 0);
    if (gTrashDlg && DlgIsMessage(gTrashDlg, &msg)) continue;
    if (gImagesDlg && DlgIsMessage(gImagesDlg, &msg)) continue;
    // Keys typed into other windows (dialogs, lists, pictures) are never the frame's commands;
    // Alt combinations arrive as system keys and always are.
    bool key = msg.message == WM_KEYDOWN || msg.message == WM_KEYUP;
    WinHandle active = WinGetActive();
    bool ours = active == gFrameWnd || (gCardWnd && active == gCardWnd);
    if ((!key || ours) && AppTranslateAccelerator(gFrameWnd, msg)) continue;
    // Alt and a menu's access letter, typed in the frame or on the card, pulls the menu down.
    if (msg.message == WM_SYSCHAR && ours && MenuBarOpenByKey(static_cast<char>(msg.wParam)))
      continue;
    WinTranslateMessage(&msg);
    WinDispatchMessage(&msg);
  }
  return static_cast<int>(msg.wParam);
}

void AppFinish() {
  TraceCall("PrefsSave");
  PrefsSave();
  FontListFree();
  if (gDialogBoldFont) GdiDeleteObject(gDialogBoldFont);
  gDialogBoldFont = 0;
  CharsFreeTables();
  AppFreeGraphics();
  AppFreeAccelerators();
  if (gLocked) OsInstanceUnlock();
  gLocked = false;
  WinSetDisplayLostHandler(nullptr);
  TraceCall("InstanceUnlock");
}

int AppMain(const char* commandLine, int32_t showCommand) {
  int started = AppStart(commandLine, showCommand);
  if (started < 0) return started;
  int code = started == 0 ? AppRunMessageLoop() : started == 2 ? 0 : 1;
  AppFinish();
  return code;
}
