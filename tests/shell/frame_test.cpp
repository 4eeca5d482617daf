// The frame and the program's life under the headless back end: start-up and shut-down in
// their order, the frame's smallest size and stored place, the status bar's parts and their
// clicks, the accelerators, the single-instance lock, and a signal to end.
#include "shell/frame.h"

#include "core/call_trace.h"
#include "core/path.h"
#include "platform/os_instance.h"
#include "platform/os_signals.h"
#include "platform/os_system.h"
#include "platform/win.h"
#include "platform/win_menu.h"
#include "shell/app_menus.h"
#include "shell/card_elements.h"
#include "shell/help.h"
#include "shell/preferences.h"
#include "tests/platform/win_test_util.h"
#include "tests/test_util.h"
#include "ui/dialog_shell.h"
#include "ui/msgbox.h"
#include "ui/popup_menu.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

std::vector<int> gCommands; // the commands the frame received
WinProc gFrameProc = nullptr;

LResult SpyProc(WinHandle h, uint32_t m, WParam wp, LParam lp) {
  if (m == WM_COMMAND) gCommands.push_back(WinLoWord(wp));
  return WinCallProc(gFrameProc, h, m, wp, lp);
}

class FrameTest : public testing::Test {
protected:
  void SetUp() override {
    folder_ = TestFolder();
    // The program folder comes from the shared settings file, as at a real start.
    std::ofstream(OsWindowsFolder() + "/velmor.ini") << "[Kth7m]\nkthdir=" << folder_ << "\n";
    std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", folder_.c_str());
    OsInstanceTestFolder(folder_);
    WinTestUseManualClock(true); // the splash's timer runs out at once
    gCommands.clear();
    gPrefs = Preferences{};
  }
  void TearDown() override {
    if (gFrameWnd) WinDestroy(gFrameWnd);
    gCardWnd = 0;
    AppFinish();
    TraceEnable(false);
    WinTestUseManualClock(false);
    WinTestReset();
    OsInstanceTestFolder("");
    std::filesystem::remove(OsWindowsFolder() + "/velmor.ini");
    gProgramFolder[0] = 0;
    gPrefs = Preferences{};
  }
  // Starts the program with a stored preferences record (none when null).
  void Start(const Preferences* stored, const char* commandLine = "") {
    if (stored) {
      gPrefs = *stored;
      ASSERT_EQ(PrefsSave(), 1);
      gPrefs = Preferences{};
    }
    ASSERT_EQ(AppStart(commandLine, SW_SHOWNORMAL), 0);
    ASSERT_NE(gFrameWnd, 0u);
    gFrameProc = WinSetProc(gFrameWnd, SpyProc);
  }
  // The start command (the Open dialog) waits in the queue; a test of the boxes the frame
  // shows itself takes it out, so no modal loop of theirs opens the dialog.
  static void DropStartCommand() {
    WinMsg m{};
    while (WinPeekMessage(&m, gFrameWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE)) {
    }
  }
  static Preferences Stored(int16_t state, int16_t x, int16_t y, int16_t w, int16_t h) {
    Preferences p{};
    p.version = PREFS_VERSION;
    p.dateStyle = 17;
    p.showState = state;
    p.x = x, p.y = y, p.width = w, p.height = h;
    return p;
  }
  static WinRect Rect(WinHandle w) {
    WinRect r{};
    WinGetWindowRect(w, &r);
    return r;
  }
  // Runs the loop until the frame is gone (a close is posted first).
  static int CloseAndRun() {
    WinPostMessage(gFrameWnd, WM_CLOSE, 0, 0);
    return AppRunMessageLoop();
  }
  std::string folder_;
};

TEST_F(FrameTest, StartUpAndShutDownRunInTheirOrderAndWriteThePreferences) {
  TraceEnable(true);
  Start(nullptr);
  EXPECT_EQ(WinGetClassName(gFrameWnd), "RFRM");
  EXPECT_EQ(WinGetTextString(gFrameWnd), "Kinweave");
  EXPECT_TRUE(WinIsZoomed(gFrameWnd)); // the first start opens maximised
  EXPECT_NE(gStatusBar, 0u);
  EXPECT_EQ(WinGetId(gStatusBar), 3000u);
  EXPECT_EQ(MenuBarCurrent(), 128);
  EXPECT_FALSE(gMenuMain.empty());
  EXPECT_EQ(gAccel.size(), 36u);
  EXPECT_EQ(DlgShellGetServices().statusText, &FrameSetStatusNotice);
  EXPECT_EQ(DlgShellGetServices().showHelp, &HelpShowTopic); // Find Person's Help
  // Every dialog of the program has its template and its logic once the program has started.
  size_t rows = 0;
  const DlgShellRow* row = DlgShellRows(&rows);
  EXPECT_GT(rows, 80u);
  for (size_t i = 0; i < rows; ++i)
    EXPECT_TRUE(DlgShellAvailable(row[i].templateId)) << row[i].templateId;
  EXPECT_EQ(CloseAndRun(), 0);
  EXPECT_EQ(gFrameWnd, 0u);
  AppFinish();
  std::vector<std::string> calls = TraceCalls();
  std::vector<std::string> want = {"AppInit",   "PrefsLoad",       "FrameCreate",
                                   "PrefsSave", "AppFreeGraphics", "InstanceUnlock"};
  std::vector<std::string> seen;
  for (const std::string& c : calls)
    if (std::find(want.begin(), want.end(), c) != want.end()) seen.push_back(c);
  EXPECT_EQ(seen, want);
  char path[PATH_FULL_MAX + 1];
  PrefsGetPath(path);
  EXPECT_EQ(std::filesystem::file_size(path), 684u);
  EXPECT_EQ(gPrefs.showState, 2); // stored by the destruction
}

TEST_F(FrameTest, TheFrameKeepsItsMinimumAndItsStoredPlace) {
  Preferences p = Stored(1, 50, 60, 700, 500);
  Start(&p);
  EXPECT_FALSE(WinIsZoomed(gFrameWnd));
  WinRect r = Rect(gFrameWnd);
  EXPECT_EQ(r.left, 50);
  EXPECT_EQ(r.top, 60);
  EXPECT_EQ(r.right - r.left, 700);
  EXPECT_EQ(r.bottom - r.top, 500);
  WinMove(gFrameWnd, 80, 90, 200, 100, true);
  r = Rect(gFrameWnd);
  EXPECT_EQ(r.right - r.left, 450);
  EXPECT_EQ(r.bottom - r.top, 450);
  WinMove(gFrameWnd, 120, 130, 640, 480, true);
  EXPECT_EQ(gPrefs.x, 120);
  EXPECT_EQ(gPrefs.y, 130);
  EXPECT_EQ(gPrefs.width, 640);
  EXPECT_EQ(gPrefs.height, 480);
  WinShow(gFrameWnd, SW_SHOWMAXIMIZED); // a maximised frame keeps the normal place
  EXPECT_EQ(gPrefs.width, 640);
  WinShow(gFrameWnd, SW_RESTORE);
  EXPECT_EQ(CloseAndRun(), 0);
  EXPECT_EQ(gPrefs.showState, 1);
}

TEST_F(FrameTest, AStoredShowStateOutOfRangeOpensNormalAtTheOriginAtTheMinimum) {
  Preferences p = Stored(5, 300, 300, 900, 700);
  Start(&p);
  EXPECT_FALSE(WinIsZoomed(gFrameWnd));
  EXPECT_FALSE(WinIsIconic(gFrameWnd));
  WinRect r = Rect(gFrameWnd);
  EXPECT_EQ(r.left, 0);
  EXPECT_EQ(r.top, 0);
  EXPECT_EQ(r.right - r.left, 450);
  EXPECT_EQ(r.bottom - r.top, 450);
}

TEST_F(FrameTest, StatusBarPartsFollowTheWidth) {
  struct {
    int32_t width;
    int32_t edges[5];
  } cases[] = {{450, {135, 165, 285, 315, 450}},
               {1000, {410, 440, 560, 590, 1000}},
               {451, {135, 165, 285, 315, 451}}};
  for (const auto& c : cases) {
    int32_t got[5];
    FrameStatusPartEdges(c.width, got);
    EXPECT_TRUE(std::equal(got, got + 5, c.edges)) << c.width;
  }
  Preferences p = Stored(1, 0, 0, 800, 600);
  Start(&p);
  WinUpdate(gFrameWnd);
  int32_t parts[8] = {};
  ASSERT_EQ(WinSendMessage(gStatusBar, SB_GETPARTS, 8, reinterpret_cast<LParam>(parts)), 5);
  EXPECT_EQ(parts[0], 310);
  EXPECT_EQ(parts[3], 490);
  EXPECT_EQ(parts[4], 800);
  WinRect bar = Rect(gStatusBar), frame = Rect(gFrameWnd);
  EXPECT_EQ(bar.bottom, frame.bottom);
  EXPECT_EQ(bar.right - bar.left, 800);
  FrameSetStatusHint("Click a name");
  char hint[FRAME_HINT_SIZE];
  FrameGetStatusHint(hint);
  EXPECT_STREQ(hint, "Click a name");
  FrameSetStatusFamily(27);
  char family[64] = {};
  WinSendMessage(gStatusBar, SB_GETTEXT, 2, reinterpret_cast<LParam>(family));
  EXPECT_STREQ(family, "Family ID: 27");
  std::string png = folder_ + "/frame_status.png";
  EXPECT_TRUE(WinSaveScreenshot(gFrameWnd, png));
  if (const char* art = std::getenv("KW_ARTIFACTS"))
    std::filesystem::copy_file(png, std::string(art) + "/frame_status.png",
                               std::filesystem::copy_options::overwrite_existing);
}

TEST_F(FrameTest, StatusClicksSendPreviousFindAndNextOnlyWhileACardExists) {
  Preferences p = Stored(1, 0, 0, 800, 600);
  Start(&p);
  WinUpdate(gFrameWnd);
  auto clickPart = [](int part) {
    WinRect r{};
    FrameGetStatusPartRect(part, &r);
    WinTestClick(gStatusBar, (r.left + r.right) / 2, (r.top + r.bottom) / 2);
    WinMsg m;
    while (WinTestPending() || WinPeekMessage(&m, 0, 0, 0, PM_NOREMOVE)) {
      if (!WinPeekMessage(&m, 0, 0, 0, PM_REMOVE)) continue;
      WinDispatchMessage(&m);
    }
  };
  WinMsg m;
  while (WinPeekMessage(&m, 0, 0, 0, PM_REMOVE)) // the start command
    WinDispatchMessage(&m);
  gCommands.clear();
  clickPart(1);
  EXPECT_TRUE(gCommands.empty()); // no family file open: no card
  gCardWnd = WinCreate(0, "STATIC", "", WS_CHILD, 0, 0, 10, 10, gFrameWnd, 1, 0);
  for (int part = 0; part < 5; ++part)
    clickPart(part);
  EXPECT_EQ(gCommands, (std::vector<int>{85, 86, 87}));
}

TEST_F(FrameTest, AcceleratorsTurnKeysIntoCommandsOnlyForTheFrame) {
  Start(nullptr);
  auto press = [](int vk, bool ctrl = false, bool shift = false, bool alt = false) {
    WinMsg m{gFrameWnd, alt ? WM_SYSKEYDOWN : WM_KEYDOWN, static_cast<WParam>(vk), 0, 0, {}};
    OsSetKeyDown(VK_CONTROL, ctrl);
    OsSetKeyDown(VK_SHIFT, shift);
    OsSetKeyDown(VK_MENU, alt);
    int32_t c = AppFindAccelerator(m);
    OsSetKeyDown(VK_CONTROL, false);
    OsSetKeyDown(VK_SHIFT, false);
    OsSetKeyDown(VK_MENU, false);
    return c;
  };
  EXPECT_EQ(press('O', true), 102);
  EXPECT_EQ(press('O'), 0);
  EXPECT_EQ(press('Q', true), 116);
  EXPECT_EQ(press(VK_HOME), 652);
  EXPECT_EQ(press(VK_HOME, false, true), 648);
  EXPECT_EQ(press(VK_TAB, false, true), 637);
  EXPECT_EQ(press(VK_UP), 0); // no key for the Up arrow
  EXPECT_EQ(press(VK_SPACE), 639);
  EXPECT_EQ(press(VK_F1), 901);
  EXPECT_EQ(press(VK_OEM_4, false, false, true), 308);
  EXPECT_EQ(press(VK_OEM_6, false, false, true), 309);
}

TEST_F(FrameTest, ASecondCopyFindsTheLockTakenAndTheFrameMarked) {
  Preferences p = Stored(1, 0, 0, 600, 500);
  Start(&p);
  // Another process cannot take the lock while this one holds it.
  pid_t child = fork();
  if (child == 0) {
    OsInstanceUnlock(); // the parent's lock stays: it holds the file too
    _exit(OsInstanceLock(APP_INSTANCE_NAME) == 0 ? 0 : 1);
  }
  int status = -1;
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  // The running frame is found by its mark and restored when minimised.
  WinShow(gFrameWnd, SW_MINIMIZE);
  EXPECT_TRUE(WinRaiseInstance(APP_INSTANCE_NAME));
  EXPECT_FALSE(WinIsIconic(gFrameWnd));
  EXPECT_FALSE(WinRaiseInstance("Someone else"));
  // After the end the lock is free again.
  EXPECT_EQ(CloseAndRun(), 0);
  AppFinish();
  child = fork();
  if (child == 0) _exit(OsInstanceLock(APP_INSTANCE_NAME) == 1 ? 0 : 1);
  waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A second start tells where the running copy is; one whose window cannot be brought forward
// (it runs on another display) is a failure, one brought forward is not.
TEST_F(FrameTest, ASecondStartSaysWhereTheProgramRunsAndFailsWhenItCannotRaiseIt) {
  int ready[2], done[2];
  ASSERT_EQ(pipe(ready), 0);
  ASSERT_EQ(pipe(done), 0);
  pid_t holder = fork();
  if (holder == 0) { // a copy on another display, with no window this process can see
    setenv("DISPLAY", ":77", 1);
    char ok = OsInstanceLock(APP_INSTANCE_NAME) == 1 ? 'y' : 'n';
    (void)!write(ready[1], &ok, 1);
    (void)!read(done[0], &ok, 1);
    _exit(0);
  }
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  ASSERT_EQ(ok, 'y');
  testing::internal::CaptureStderr();
  int answer = AppCheckSingleInstance(APP_INSTANCE_NAME);
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_EQ(answer, 2);
  EXPECT_NE(said.find("Kinweave is already running (process " + std::to_string(holder) +
                      " on display :77)"),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("could not be brought forward"), std::string::npos) << said;
  (void)!write(done[1], &ok, 1);
  int status = -1;
  waitpid(holder, &status, 0);
  for (int fd : {ready[0], ready[1], done[0], done[1]})
    close(fd);

  // With the frame marked here, the second start brings it forward and ends well.
  Preferences p = Stored(1, 0, 0, 600, 500);
  Start(&p);
  pid_t second = fork();
  if (second == 0) {
    OsInstanceUnlock(); // the parent's lock stays: it holds the file too
    int code = AppCheckSingleInstance(APP_INSTANCE_NAME);
    _exit(code == 1 ? 0 : 1);
  }
  waitpid(second, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A second start that names a family file hands it to the running copy, which opens it as
// its own start would, once no modal dialog is up; a request is taken once.
TEST_F(FrameTest, ASecondStartHandsItsFileToTheRunningCopy) {
  Preferences p = Stored(1, 0, 0, 600, 500);
  Start(&p);
  DropStartCommand();
  std::string file = folder_ + "/Handed Over.kfw";
  pid_t second = fork();
  if (second == 0) {
    OsInstanceUnlock(); // the parent's lock stays: it holds the file too
    int code = AppCheckSingleInstance(APP_INSTANCE_NAME, file.c_str());
    _exit(code == 1 ? 0 : 1);
  }
  int status = -1;
  waitpid(second, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  WinEnable(gFrameWnd, false); // as under a modal dialog: the request waits
  EXPECT_FALSE(FrameTakeOpenRequest(gFrameWnd));
  WinEnable(gFrameWnd, true);
  gCommands.clear();
  EXPECT_TRUE(FrameTakeOpenRequest(gFrameWnd));
  EXPECT_FALSE(FrameTakeOpenRequest(gFrameWnd));
  EXPECT_EQ(std::string(PathGetFullName(gStartPath)), file);
  WinMsg msg{};
  ASSERT_TRUE(WinPeekMessage(&msg, gFrameWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE));
  EXPECT_EQ(WinLoWord(msg.wParam), 658u);
  // Only a family or a link file is ever handed over, whatever a request file says.
  ASSERT_TRUE(OsInstancePostRequest(APP_INSTANCE_NAME, folder_ + "/notes.txt"));
  EXPECT_TRUE(FrameTakeOpenRequest(gFrameWnd));
  EXPECT_FALSE(WinPeekMessage(&msg, gFrameWnd, WM_COMMAND, WM_COMMAND, PM_REMOVE));
}

TEST_F(FrameTest, ASignalToEndClosesTheFrameTheNormalWay) {
  Preferences p = Stored(1, 0, 0, 600, 500);
  Start(&p);
  OsTestRequestTermination();
  EXPECT_EQ(AppRunMessageLoop(), 0);
  EXPECT_EQ(gFrameWnd, 0u);
}

// The start command's Open dialog is up when the request comes: it is taken in the dialog's
// own loop, and the program still ends the normal way.
TEST_F(FrameTest, ASignalToEndWhileADialogRunsClosesTheFrameTheNormalWay) {
  Preferences p = Stored(1, 0, 0, 600, 500);
  Start(&p);
  std::string active;
  WinTestCall([&] {
    active = WinGetTextString(WinGetActive());
    OsTestRequestTermination();
  });
  EXPECT_EQ(AppRunMessageLoop(), 0);
  EXPECT_EQ(active, "Open Family File");
  EXPECT_EQ(gFrameWnd, 0u);
}

TEST_F(FrameTest, TheEndOfSessionIsAgreedOnlyWhenTheCloseWentThrough) {
  Preferences p = Stored(1, 0, 0, 600, 500);
  Start(&p);
  gImageDescOpenCount = 1; // an Image Description dialog is open: the close only beeps
  uint32_t beeps = OsBeepCount();
  EXPECT_EQ(WinSendMessage(gFrameWnd, WM_QUERYENDSESSION, 0, 0), 0);
  EXPECT_TRUE(WinIsWindow(gFrameWnd));
  EXPECT_GT(OsBeepCount(), beeps);
  gImageDescOpenCount = 0;
  EXPECT_EQ(WinSendMessage(gFrameWnd, WM_QUERYENDSESSION, 0, 0), 1);
  EXPECT_EQ(gFrameWnd, 0u);
}

// Started with a file that is not a family file (dev/run README.md), the program says so
// before its Open dialog asks for one.
TEST_F(FrameTest, AStartWithAnotherKindOfFileSaysSoBeforeTheOpenDialog) {
  Preferences p = Stored(1, 0, 0, 600, 500);
  std::string readme = folder_ + "/README.md";
  std::ofstream(readme) << "# Read me\n";
  MsgBoxTestReset(1);
  Start(&p, readme.c_str());
  std::string active;
  int16_t shown = 0;
  int tries = 0;
  std::function<void()> look = [&] {
    active = WinGetTextString(WinGetActive());
    shown = MsgBoxLastShown();
    if (active != "Open Family File" && ++tries < 20) {
      WinTestCall(look);
      return;
    }
    OsTestRequestTermination();
  };
  WinTestCall(look);
  EXPECT_EQ(AppRunMessageLoop(), 0);
  EXPECT_EQ(active, "Open Family File");
  EXPECT_EQ(shown, 93);
  EXPECT_EQ(MsgBoxShownCount(), 1);
}

TEST_F(FrameTest, AStartWithANameNoFileHasSaysItIsNotFoundBeforeTheOpenDialog) {
  Preferences p = Stored(1, 0, 0, 600, 500);
  std::string typo = folder_ + "/Smith.kwf";
  MsgBoxTestReset(1);
  Start(&p, typo.c_str());
  int16_t shown = 0;
  int tries = 0;
  std::function<void()> look = [&] {
    shown = MsgBoxLastShown();
    if (WinGetTextString(WinGetActive()) != "Open Family File" && ++tries < 20) {
      WinTestCall(look);
      return;
    }
    OsTestRequestTermination();
  };
  WinTestCall(look);
  EXPECT_EQ(AppRunMessageLoop(), 0);
  EXPECT_EQ(shown, 91);
}

TEST_F(FrameTest, TheCommandLineChoosesTheStartCommand) {
  struct {
    const char* line;
    int32_t command;
    const char* name;
  } cases[] = {{"", 102, ""},
               {"/home/ann/Smith.kfw", 658, "Smith"},
               {"\"/home/ann/My Family.KFW\"", 658, "My Family"},
               {"/tmp/chart.GLK", 666, "chart"},
               {"/tmp/notes.txt", 102, "notes"}};
  for (const auto& c : cases) {
    PathSpec spec;
    EXPECT_EQ(AppParseCommandLine(c.line, spec), c.command) << c.line;
    EXPECT_STREQ(spec.name, c.name) << c.line;
  }
}

} // namespace

namespace {

// Saves the active window (a dialog in its modal loop) as a PNG among the run's artifacts.
void SaveActive(const std::string& folder, const char* name, WinSize* size) {
  WinHandle dlg = WinGetActive();
  WinRect r{};
  WinGetWindowRect(dlg, &r);
  *size = WinSize{r.right - r.left, r.bottom - r.top};
  std::string png = folder + "/" + name;
  EXPECT_TRUE(WinSaveScreenshot(dlg, png));
  if (const char* art = std::getenv("KW_ARTIFACTS"))
    std::filesystem::copy_file(png, std::string(art) + "/" + name,
                               std::filesystem::copy_options::overwrite_existing);
}

TEST_F(FrameTest, TheSplashShowsItsPictureUntilItsTimerAndAboutEndsWithOk) {
  Preferences p = Stored(1, 0, 0, 800, 600);
  Start(&p);
  DropStartCommand();
  WinSize splash{}, about{};
  WinTestCall([&] { SaveActive(folder_, "splash.png", &splash); });
  AppShowAbout(1); // ends by its own timer
  EXPECT_EQ(splash.cx, 400);
  EXPECT_EQ(splash.cy, 240);
  WinTestCall([&] {
    SaveActive(folder_, "about.png", &about);
    WinPostMessage(WinGetActive(), WM_COMMAND, IDOK, 0);
  });
  AppShowAbout(0);
  EXPECT_GT(about.cx, 200);
  EXPECT_EQ(WinGetActive(), gFrameWnd);
}

} // namespace

namespace {

// Runs fn once the popup of a pull-down is open.
void WhenPopupOpen(std::function<void(WinHandle)> fn) {
  WinTestCall([fn] {
    if (WinHandle p = WinMenuWindow(0))
      fn(p);
    else
      WhenPopupOpen(fn);
  });
}

TEST_F(FrameTest, TheMenuBarPullsDownItsPopUpsAndSendsTheChosenCommand) {
  Preferences p = Stored(1, 0, 0, 800, 600);
  Start(&p);
  WinUpdate(gFrameWnd);
  WinMsg m;
  while (WinPeekMessage(&m, 0, 0, 0, PM_REMOVE))
    WinDispatchMessage(&m);
  gCommands.clear();
  ASSERT_EQ(gMenuNoFile.size(), 2u);
  ASSERT_EQ(gMenuMain.size(), 10u);
  ASSERT_EQ(gMenuMain[2].children.size(), 15u);
  EXPECT_EQ(gMenuMain[2].children[10].text, "ID#");
  ASSERT_EQ(gMenuMain[2].children[10].children.size(), 2u);
  EXPECT_EQ(gMenuMain[2].children[10].children[0].id, 331); // Person...\tCtrl+G
  // Down and Enter choose the first item, New..., which the frame is sent.
  // A click on the first row chooses New..., which the frame is sent.
  WhenPopupOpen([](WinHandle popup) {
    WinTestMouseMove(popup, 20, 8);
    WinTestClick(popup, 20, 8);
  });
  EXPECT_EQ(MenuBarOpen(0), 101);
  while (WinPeekMessage(&m, 0, 0, 0, PM_REMOVE))
    WinDispatchMessage(&m);
  EXPECT_EQ(gCommands, std::vector<int>{101});
  // With a file open the bar shows menu 129; Alt and a letter pull a pop-up down, Esc leaves.
  MenuSetBar(129);
  EXPECT_EQ(MenuBarCurrent(), 129);
  WinSize size{};
  WhenPopupOpen([&](WinHandle popup) {
    WinRect r{};
    WinGetWindowRect(popup, &r);
    size = WinSize{r.right - r.left, r.bottom - r.top};
    std::string png = folder_ + "/menu_file.png";
    EXPECT_TRUE(WinSaveScreenshot(popup, png));
    if (const char* art = std::getenv("KW_ARTIFACTS"))
      std::filesystem::copy_file(png, std::string(art) + "/menu_file.png",
                                 std::filesystem::copy_options::overwrite_existing);
    WinTestKeyPress(VK_ESCAPE);
  });
  EXPECT_TRUE(MenuBarOpenByKey('f'));
  EXPECT_GT(size.cy, 200); // the File pop-up with its items
  EXPECT_FALSE(MenuBarOpenByKey('z'));
  WinUpdate(gFrameWnd);
  std::string png = folder_ + "/frame_menu129.png";
  EXPECT_TRUE(WinSaveScreenshot(gFrameWnd, png));
  if (const char* art = std::getenv("KW_ARTIFACTS"))
    std::filesystem::copy_file(png, std::string(art) + "/frame_menu129.png",
                               std::filesystem::copy_options::overwrite_existing);
}

// A notice that something is not there yet goes with the next command; a hint that has
// replaced it meanwhile stays.
TEST_F(FrameTest, ANoticeInTheStatusBarGoesWithTheNextCommand) {
  Preferences p = Stored(1, 0, 0, 800, 600);
  Start(&p);
  DropStartCommand();
  char hint[FRAME_HINT_SIZE];
  FrameSetStatusNotice("The new family file could not be made.");
  FrameGetStatusHint(hint);
  EXPECT_STREQ(hint, "The new family file could not be made.");
  WinSendMessage(gFrameWnd, WM_COMMAND, 555, 0); // a command that says nothing
  FrameGetStatusHint(hint);
  EXPECT_STREQ(hint, "");
  FrameSetStatusNotice("The new family file could not be made.");
  FrameSetStatusHint("Husband");
  WinSendMessage(gFrameWnd, WM_COMMAND, 555, 0);
  FrameGetStatusHint(hint);
  EXPECT_STREQ(hint, "Husband");
}

// Where a top-level window stands on the screen.
WinRect ScreenRect(WinHandle w) {
  WinRect r{};
  WinGetWindowRect(w, &r);
  return r;
}

TEST_F(FrameTest, MenusCascadeAndFollowTheArrowKeysBetweenItemsAndMenus) {
  Preferences p = Stored(1, 0, 0, 800, 600);
  Start(&p);
  DropStartCommand();
  MenuSetBar(129);
  WinUpdate(gFrameWnd);
  gCommands.clear();
  const std::vector<ResMenuItem>& find = gMenuMain[2].children;
  ASSERT_TRUE(find[10].flags & RES_MF_POPUP); // ID#
  int downs = 0;                              // from the first item to ID#
  for (int i = 1; i <= 10; ++i)
    if (!find[static_cast<size_t>(i)].IsSeparator()) ++downs;
  auto titleLeft = [](int index) {
    WinPoint at{MenuBarItemRect(index).left, 0};
    WinClientToScreen(MenuBarWindow(), &at);
    return at.x;
  };
  struct Seen {
    int levels, lit0, lit1;
    int32_t left0;
  };
  std::vector<Seen> seen;
  auto look = [&] {
    WinTestCall([&] {
      seen.push_back({WinMenuLevels(), WinMenuLitItem(0), WinMenuLitItem(1),
                      ScreenRect(WinMenuWindow(0)).left});
    });
  };
  look();                    // File, its first item lit
  WinTestKeyPress(VK_RIGHT); // on to Edit
  look();
  WinTestKeyPress(VK_RIGHT); // on to Find
  for (int i = 0; i < downs; ++i)
    WinTestKeyPress(VK_DOWN); // down to ID#, over the separators
  WinTestKeyPress(VK_RIGHT);  // into its submenu, beside it
  look();
  WinTestCall([&] {
    WinTestSaveScreenPng({gFrameWnd, WinMenuWindow(0), WinMenuWindow(1)},
                         folder_ + "/menu_cascade.png");
    if (const char* art = std::getenv("KW_ARTIFACTS"))
      std::filesystem::copy_file(folder_ + "/menu_cascade.png",
                                 std::string(art) + "/menu_cascade.png",
                                 std::filesystem::copy_options::overwrite_existing);
    WinRect row = WinMenuItemRect(0, 10), sub = ScreenRect(WinMenuWindow(1));
    WinRect menu = ScreenRect(WinMenuWindow(0));
    EXPECT_GE(sub.left, menu.right - 6);         // to the right of its item
    EXPECT_NEAR(sub.top, menu.top + row.top, 6); // level with it
  });
  WinTestKeyPress(VK_ESCAPE); // Esc leaves the submenu only
  look();
  WinTestKeyPress(VK_RIGHT); // in again
  WinTestKeyPress(VK_LEFT);  // and out with Left
  look();
  WinTestKeyPress(VK_LEFT); // Left on the pull-down: back to Edit
  look();
  WinTestKeyPress(VK_RIGHT); // Find once more, at its first item
  WinTestKeyPress(VK_UP);    // Up from the first item wraps to the last
  look();
  WinTestKeyPress(VK_HOME);
  for (int i = 0; i < downs; ++i)
    WinTestKeyPress(VK_DOWN);
  WinTestKeyPress(VK_RETURN); // Enter on ID# opens it
  WinTestKeyPress(VK_RETURN); // and on its first item chooses Person...
  EXPECT_TRUE(MenuBarOpenByKey('f'));
  WinMsg m;
  while (WinPeekMessage(&m, 0, 0, 0, PM_REMOVE))
    WinDispatchMessage(&m);
  EXPECT_EQ(gCommands, std::vector<int>{331});
  EXPECT_EQ(WinMenuLevels(), 0);
  int last = static_cast<int>(find.size()) - 1;
  ASSERT_EQ(seen.size(), 7u);
  EXPECT_EQ(seen[0].levels, 1);
  EXPECT_EQ(seen[0].lit0, 0);
  EXPECT_EQ(seen[0].left0, titleLeft(0));
  EXPECT_EQ(seen[1].left0, titleLeft(1));
  EXPECT_EQ(seen[1].lit0, 0);
  EXPECT_EQ(seen[2].levels, 2);
  EXPECT_EQ(seen[2].left0, titleLeft(2));
  EXPECT_EQ(seen[2].lit0, 10);
  EXPECT_EQ(seen[2].lit1, 0);
  EXPECT_EQ(seen[3].levels, 1);
  EXPECT_EQ(seen[3].lit0, 10);
  EXPECT_EQ(seen[4].levels, 1);
  EXPECT_EQ(seen[4].lit0, 10);
  EXPECT_EQ(seen[5].left0, titleLeft(1));
  EXPECT_EQ(seen[6].left0, titleLeft(2));
  EXPECT_EQ(seen[6].lit0, last);
}

// A request to end that comes while a menu is down ends the program the normal way.
TEST_F(FrameTest, ASignalToEndWhileAMenuIsDownClosesTheFrame) {
  Preferences p = Stored(1, 0, 0, 600, 500);
  Start(&p);
  DropStartCommand();
  WinTestCall([] {
    OsTestRequestTermination();
    WinPostMessage(gFrameWnd, WM_NULL, 0, 0);
  });
  EXPECT_EQ(MenuBarOpen(0), 0);
  EXPECT_EQ(WinMenuLevels(), 0);
  EXPECT_EQ(gFrameWnd, 0u);
}

TEST_F(FrameTest, ThePointerOpensSubmenusAndMovesBetweenTheBarsMenus) {
  Preferences p = Stored(1, 0, 0, 800, 600);
  Start(&p);
  DropStartCommand();
  MenuSetBar(129);
  WinUpdate(gFrameWnd);
  gCommands.clear();
  int levels = 0, lit = -1;
  int32_t left = 0;
  WinTestCall([&] {
    // Over ID# its submenu opens; over the next title that menu comes down instead.
    WinRect row = WinMenuItemRect(0, 10);
    WinTestMouseMove(WinMenuWindow(0), row.left + 20, (row.top + row.bottom) / 2);
    WinTestCall([&] {
      levels = WinMenuLevels();
      WinRect title = MenuBarItemRect(3);
      WinTestMouseMove(MenuBarWindow(), title.left + 5, title.top + 5);
      WinTestCall([&] {
        left = ScreenRect(WinMenuWindow(0)).left;
        lit = WinMenuLitItem(0);
        WinTestClick(MenuBarWindow(), 400, 5); // a press away from the menus closes them
      });
    });
  });
  EXPECT_EQ(MenuBarOpen(2), 0);
  EXPECT_EQ(levels, 2);
  WinPoint at{MenuBarItemRect(3).left, 0};
  WinClientToScreen(MenuBarWindow(), &at);
  EXPECT_EQ(left, at.x);
  EXPECT_EQ(lit, -1); // opened by the pointer: nothing lit yet
  EXPECT_EQ(WinMenuLevels(), 0);
  EXPECT_TRUE(gCommands.empty());
}

} // namespace

namespace {

TEST_F(FrameTest, TheFrameActsOnlyOnTheResultsItKnows) {
  Preferences p = Stored(1, 0, 0, 800, 600);
  Start(&p);
  DropStartCommand();
  char hint[FRAME_HINT_SIZE];
  struct {
    int id;
    int16_t result;
    const char* hint; // "" leaves the status bar as it was
    bool beeps;
  } cases[] = {{201, 1, "", false},
               {201, 2, "", false},
               {201, 3, "Invalid Return Code", true},
               {201, -1, "Invalid Return Code", true},
               {114, 58, "", true}, // printing: no print file to read, a message says so
               {114, 59, "", true}, // the preview likewise: a message, and no empty window
               {555, 0, "", false}};
  for (const auto& c : cases) {
    FrameSetStatusHint("");
    uint32_t beeps = OsBeepCount();
    FrameActOnResult(gFrameWnd, c.id, c.result);
    FrameGetStatusHint(hint);
    EXPECT_STREQ(hint, c.hint) << c.id << " " << c.result;
    EXPECT_EQ(OsBeepCount() > beeps, c.beeps) << c.id << " " << c.result;
  }
  // Help > About is the frame's own when the dispatcher leaves it.
  bool shown = false;
  WinTestCall([&] {
    WinHandle box = WinGetActive();
    shown = box != gFrameWnd && WinGetTextString(box) == "About Kinweave";
    WinPostMessage(box, WM_COMMAND, IDOK, 0);
  });
  FrameActOnResult(gFrameWnd, 904, 0);
  EXPECT_TRUE(shown);
}

} // namespace
