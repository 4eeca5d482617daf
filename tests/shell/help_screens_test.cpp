// The pictures of the help pages: the family card on the sample file and every dialog template
// of the resources, drawn headless. Run by dev/help_screenshots.sh, which names the folder in
// KW_HELP_SHOTS; without it the test is skipped.
//
// Each dialog is drawn in a child process of its own, so a dialog that needs more than it is
// given here (and fails, hangs or ends at once) costs only its own picture. A dialog is first
// reached through the menu command that opens it, on the sample file, and the pages of its tabs
// are drawn in it one by one; the templates of the Open and Save boxes are drawn in those
// boxes; a template still without a picture is run by its logic with no values, and last drawn
// bare from its template.
#include "core/family_file.h"
#include "core/path.h"
#include "core/store.h"
#include "platform/dlg.h"
#include "platform/memory.h"
#include "platform/os_instance.h"
#include "platform/os_system.h"
#include "platform/res_dialog.h"
#include "platform/res_menu.h"
#include "platform/resource.h"
#include "platform/win.h"
#include "shell/card_elements.h"
#include "shell/dispatch.h"
#include "shell/ext_prog.h"
#include "shell/frame.h"
#include "shell/preferences.h"
#include "tests/test_util.h"
#include "ui/dialog_shell.h"
#include "ui/dynalist.h"
#include "ui/file_dialogs.h"
#include "ui/gattab.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iostream>
#include <set>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Templates no user ever sees: the tab page tests' own pages.
bool ShownToUsers(uint16_t id) {
  return id < 9400 || id > 9499;
}

std::vector<uint16_t> DialogTemplates() {
  std::vector<uint16_t> ids;
  for (uint32_t id = 1; id < 0x10000; ++id)
    if (!ResFindRaw(RT_DIALOG, static_cast<uint16_t>(id)).empty() && ShownToUsers(id))
      ids.push_back(static_cast<uint16_t>(id));
  return ids;
}

void MenuCommands(const std::vector<ResMenuItem>& items, std::vector<int16_t>& out) {
  for (const ResMenuItem& i : items) {
    if (i.flags & RES_MF_POPUP) MenuCommands(i.children, out);
    // 65535 is the place of a list the frame fills while it runs.
    else if (i.id && i.id != 0xFFFF && i.id < 1000)
      out.push_back(static_cast<int16_t>(i.id));
  }
}

bool NoLaunch(const char*, const char*) {
  return true;
}

struct Shots {
  std::string folder;  // where the pictures go
  std::string scratch; // the children's working folder and the log of what commands opened
  std::string files;   // where the Open and Save boxes begin: a folder with a family file
};

// The pages of a tabbed dialog are drawn in the dialog itself, chosen by a tab strip whose tab
// ids are the pages' templates: each tab is selected in turn, as a click on it does, and the
// dialog showing a page that has no picture yet is saved as that page's.
void SavePages(const Shots& s, WinHandle dlg) {
  std::vector<WinHandle> strips;
  WinEnumChildren(dlg, [&](WinHandle child) {
    if (WinGetClassName(child) == "GATTAB") strips.push_back(child);
    return true;
  });
  for (WinHandle strip : strips) {
    std::vector<int16_t> tabs;
    if (auto* t = static_cast<GatTabTable*>(MemLock(GatTabGetTable(strip)))) {
      for (int16_t i = 0; i < t->count && i < GATTAB_MAX_TABS; ++i)
        tabs.push_back(t->entries[i].id);
      MemUnlock(GatTabGetTable(strip));
    }
    for (size_t i = 0; i < tabs.size(); ++i) {
      uint16_t page = static_cast<uint16_t>(tabs[i]);
      std::string png = s.folder + "/dialog-" + std::to_string(page) + ".png";
      if (tabs[i] <= 0 || ResFindRaw(RT_DIALOG, page).empty() || fs::exists(png)) continue;
      GatTabSetSel(strip, tabs[i]);
      WinSendMessage(WinGetParent(strip), WM_COMMAND, WinGetId(strip), static_cast<LParam>(i));
      WinSaveScreenshot(dlg, png);
    }
  }
  // Some dialogs choose their pages in a list whose rows carry the pages' templates.
  std::vector<WinHandle> lists;
  WinEnumChildren(dlg, [&](WinHandle child) {
    if (WinGetClassName(child) == "DYNALIST" && WinGetParent(child) == dlg) lists.push_back(child);
    return true;
  });
  for (WinHandle l : lists) {
    auto ctl = static_cast<int16_t>(WinGetId(l));
    MemHandle list = DynaListGetHandle(dlg, ctl);
    for (uint16_t page = 400; list && page < 500; ++page) {
      std::string png = s.folder + "/dialog-" + std::to_string(page) + ".png";
      if (ResFindRaw(RT_DIALOG, page).empty() || fs::exists(png)) continue;
      int16_t row = DynaListFindById(list, page);
      if (row < 0) continue;
      DynaListSetSel(list, row);
      DynaListRefresh(list, -1);
      WinSendMessage(dlg, WM_COMMAND, static_cast<WParam>(ctl), 0);
      WinSaveScreenshot(dlg, png);
    }
  }
}

// In a child process: waits for a dialog to come up (checking between messages, a few
// hundred times) and saves it as dialog-<its template>.png when want is 0 or its template.
// A bare dialog is made from a copy of its template, so it has no template id of its own:
// the first window over the frame is taken for it. The child ends there: 0 saved, 1 no
// dialog came up.
void SaveWhenUp(const Shots& s, uint16_t want, int16_t command, int tries, bool bare = false) {
  WinTestCall([s, want, command, tries, bare] {
    WinHandle dlg = WinGetActive();
    uint16_t id = dlg && WinIsVisible(dlg) ? DlgGetTemplateId(dlg) : 0;
    if (bare && dlg && dlg != gFrameWnd && WinIsVisible(dlg) && id == 0) id = want;
    if (id && (!want || id == want) && ShownToUsers(id)) {
      std::string png = s.folder + "/dialog-" + std::to_string(id) + ".png";
      bool fresh = !fs::exists(png);
      if (fresh && WinSaveScreenshot(dlg, png) && command)
        std::ofstream(s.scratch + "/commands.txt", std::ios::app) << command << " " << id << "\n";
      if (!bare) SavePages(s, dlg);
      std::fflush(nullptr);
      _exit(0);
    }
    if (tries > 400) _exit(1);
    SaveWhenUp(s, want, command, tries + 1, bare);
  });
}

// Runs fn in a child process that has 20 seconds to draw; true when the child saved a picture.
bool InChild(const Shots& s, const std::function<void()>& fn) {
  std::fflush(nullptr);
  pid_t pid = fork();
  if (pid == 0) {
    alarm(20);
    if (chdir(s.scratch.c_str()) != 0) _exit(2);
    fn();
    // A modeless dialog is up only once the queue has run.
    WinMsg m;
    while (WinGetMessage(&m, 0, 0, 0)) {
      WinTranslateMessage(&m);
      WinDispatchMessage(&m);
    }
    _exit(1);
  }
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return false;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

intptr_t BareProc(WinHandle, uint32_t msg, WParam, LParam) {
  return msg == WM_INITDIALOG ? 1 : 0;
}

// A page of a tabbed dialog is a child template: it is drawn as a framed window of its own.
void RunBare(uint16_t id) {
  ResDlgTemplate t;
  if (!ResLoadDialog(id, t)) _exit(2);
  if (t.style & WS_CHILD) t.style = (t.style & ~(WS_CHILD | WS_VISIBLE)) | WS_POPUP | WS_BORDER;
  t.style |= WS_VISIBLE;
  DlgBoxIndirectParam(t, gFrameWnd, BareProc, 0);
}

// The templates that add their controls to the program's own Open and Save box are drawn in
// it, as the user meets them.
void RunFileBox(const Shots& s, uint16_t id) {
  std::snprintf(gStartFolder, sizeof gStartFolder, "%s", s.files.c_str());
  if (chdir(s.files.c_str()) != 0) return;
  PathSpec spec{};
  switch (id) {
  case 600: FileDlgSave(gFrameWnd, spec, "Sample", 2); break;
  case 601: FileDlgOpenCustom(gFrameWnd, spec, 2); break;
  case 602: FileDlgOpenCustom(gFrameWnd, spec, 10); break;
  case 603: FileDlgOpen(gFrameWnd, spec, 1); break;
  default: break;
  }
}

void DrawEverything(const Shots& s) {
  EXPECT_TRUE(WinSaveScreenshot(gFrameWnd, s.folder + "/card.png"));
  std::vector<ResMenuItem> menu;
  std::vector<int16_t> commands;
  if (ResLoadMenu(129, menu)) MenuCommands(menu, commands);
  commands.push_back(904); // About, from the Help menu
  // Edit Person first: the pages it shares with Edit Family show the husband's own events.
  std::stable_partition(commands.begin(), commands.end(), [](int16_t c) { return c == 231; });
  for (int16_t c : commands)
    InChild(s, [&] {
      SaveWhenUp(s, 0, c, 0);
      CmdDispatch(c, 0);
    });
  std::vector<std::string> missing;
  for (uint16_t id : DialogTemplates()) {
    std::string png = s.folder + "/dialog-" + std::to_string(id) + ".png";
    if (fs::exists(png)) continue;
    // The splash screen sizes itself to its picture.
    bool drawn = id == 50 && InChild(s, [&] {
                   SaveWhenUp(s, id, 0, 0);
                   AppShowAbout(1);
                 });
    if (!drawn)
      drawn = id >= 600 && id <= 603 && InChild(s, [&] {
                SaveWhenUp(s, id, 0, 0, true);
                RunFileBox(s, id);
              });
    if (!drawn)
      drawn = DlgShellFindRow(id) && InChild(s, [&] {
                SaveWhenUp(s, id, 0, 0);
                static const DlgLogicArgs none{};
                DlgShellRunModal(id, &none);
              });
    if (!drawn)
      drawn = InChild(s, [&] {
        SaveWhenUp(s, id, 0, 0, true);
        RunBare(id);
      });
    if (!drawn) missing.push_back(std::to_string(id));
  }
  std::string list;
  for (const std::string& m : missing)
    list += " " + m;
  EXPECT_TRUE(missing.empty()) << "no picture of the dialogs" << list;
  std::ifstream log(s.scratch + "/commands.txt");
  std::cout << "What the menu commands opened (command, dialog):\n" << log.rdbuf() << "\n";
}

} // namespace

TEST(HelpScreens, DrawsTheCardAndEveryDialog) {
  const char* target = std::getenv("KW_HELP_SHOTS");
  if (!target || !*target)
    GTEST_SKIP() << "set KW_HELP_SHOTS to a folder to draw the help pictures "
                    "(dev/help_screenshots.sh does)";
  Shots s;
  s.folder = fs::absolute(target).string();
  fs::create_directories(s.folder);
  std::string folder = TestFolder();
  s.scratch = folder + "/scratch";
  fs::create_directories(s.scratch);
  std::string path = folder + "/Sample.kfw";
  fs::copy_file(std::string(KW_BUILD_DIR) + "/sample/Sample.kfw", path);
  // A short folder name reads better at the top of the Open and Save boxes.
  std::string shortFolder = "/tmp/kwhelp-XXXXXX";
  ASSERT_TRUE(mkdtemp(shortFolder.data()));
  s.files = shortFolder + "/Family Files";
  fs::create_directories(s.files + "/Photos");
  fs::copy_file(path, s.files + "/Hartley Family.kfw");

  std::ofstream(OsWindowsFolder() + "/velmor.ini") << "[Kth7m]\nkthdir=" << folder << "\n";
  std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", folder.c_str());
  OsInstanceTestFolder(folder);
  WinTestUseManualClock(true);
  ExtProgTestSetLauncher(NoLaunch);
  gPrefs = Preferences{};
  gPrefs.version = PREFS_VERSION;
  gPrefs.showState = 1;
  gPrefs.width = 780, gPrefs.height = 560;
  ASSERT_EQ(PrefsSave(), 1);
  gPrefs = Preferences{};

  ASSERT_EQ(AppStart(path.c_str(), SW_SHOWNORMAL), 0);
  WinTestCall([&] {
    DrawEverything(s);
    WinPostMessage(gFrameWnd, WM_CLOSE, 0, 0);
  });
  AppRunMessageLoop();

  fs::remove_all(shortFolder);
  if (gFrameWnd) WinDestroy(gFrameWnd);
  gCardWnd = 0;
  AppFinish();
  ExtProgTestSetLauncher(nullptr);
  WinTestUseManualClock(false);
  WinTestReset();
  OsInstanceTestFolder("");
  fs::remove(OsWindowsFolder() + "/velmor.ini");
  gProgramFolder[0] = 0;
  gPrefs = Preferences{};
  while (StoreIsOpen())
    StoreCloseFile();
}
