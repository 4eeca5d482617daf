// Other programs: the programs found on a test PATH and in test desktop entries, the Welcome
// dialog's two choosers, and the follow-ups that open a finished document. Programs started
// for real are small scripts of the test folder that write down the argument they got.
#include "shell/ext_prog.h"

#include "output/report_job.h"
#include "output/services/report_fields.h"
#include "shell/ext_prog_find.h"
#include "shell/preferences.h"
#include "tests/test_util.h"
#include "tests/tools/index_dlg_fixture.h"
#include "ui/dialog_shells.h"
#include "ui/msgbox.h"
#include "ui/services/pick_services.h"

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <thread>
#include <vector>

using namespace index_dlg_test;

namespace {

std::vector<std::pair<std::string, std::string>> gLaunched;
bool RecordLaunch(const char* program, const char* argument) {
  gLaunched.emplace_back(program, argument ? argument : "(none)");
  return true;
}

// The program buttons' texts as the dialog wrote them (the button keeps no text to read back).
std::map<WinHandle, std::pair<WinProc, std::string>> gButtons;
LResult WatchButton(WinHandle w, uint32_t msg, WParam wp, LParam lp) {
  auto& [proc, text] = gButtons[w];
  if (msg == WM_SETTEXT) text = reinterpret_cast<const char*>(lp);
  return WinCallProc(proc, w, msg, wp, lp);
}
// Watches both buttons and has the logic write them again, as it does at initialisation.
void WatchButtons(WinHandle dlg) {
  gButtons.clear();
  for (int32_t id : {100, 101}) {
    WinHandle b = DlgGetItem(dlg, id);
    gButtons[b].first = WinSetProc(b, WatchButton);
    WinSendMessage(dlg, WM_COMMAND, static_cast<WParam>(id), 0);
  }
}
std::string ButtonText(WinHandle dlg, int32_t id) {
  return gButtons[DlgGetItem(dlg, id)].second;
}

class ExtProgTest : public testing::Test {
protected:
  void SetUp() override {
    WinTestReset();
    CtlRegisterClasses();
    DlgLogicRemoveAll();
    ExtProgInstall();
    gLaunched.clear();
    root_ = TestFolder();
    for (const char* var : {"PATH", "XDG_DATA_HOME", "XDG_DATA_DIRS"}) {
      const char* v = std::getenv(var);
      saved_.emplace_back(var, v ? v : "");
    }
    bin_ = root_ + "/bin";
    std::filesystem::create_directories(bin_);
    std::filesystem::create_directories(root_ + "/home/applications");
    setenv("PATH", bin_.c_str(), 1);
    setenv("XDG_DATA_HOME", (root_ + "/home").c_str(), 1);
    setenv("XDG_DATA_DIRS", (root_ + "/share").c_str(), 1);
    for (const char* name : {"lowriter", "mywriter", "firefox"})
      Script(name, "");
    Script("xdg-open", root_ + "/xdg-open.got");
    Script("recorder", root_ + "/recorder.got");
    Entry("lowriter.desktop", "LibreOffice Writer", "lowriter %U", "Office;WordProcessor;");
    Entry("mywriter.desktop", "My Writer", "\"mywriter\" --new %F", "Office;WordProcessor;");
    Entry("helper.desktop", "Helper", "mywriter", "WordProcessor;", "NoDisplay=true\n");
    Entry("gone.desktop", "Gone Writer", "notthere %U", "WordProcessor;");
    Entry("firefox.desktop", "Firefox Web Browser", "firefox %u", "Network;WebBrowser;");
    prefs_ = gPrefs;
    gPrefs.wordProcessor[0] = gPrefs.webBrowser[0] = 0;
    std::memcpy(reportFolder_, gReportFolder, sizeof reportFolder_);
    std::memcpy(programFolder_, gProgramFolder, sizeof programFolder_);
    outDest_ = gOutDest;
  }
  void TearDown() override {
    ExtProgTestSetLauncher(nullptr);
    for (auto& [var, value] : saved_)
      setenv(var.c_str(), value.c_str(), 1);
    gPrefs = prefs_;
    std::memcpy(gReportFolder, reportFolder_, sizeof reportFolder_);
    std::memcpy(gProgramFolder, programFolder_, sizeof programFolder_);
    gOutDest = outDest_;
    DlgLogicRemoveAll();
    WinTestReset();
  }

  // An executable script; with a record file it writes its first argument there.
  void Script(const std::string& name, const std::string& record) {
    std::string path = bin_ + "/" + name;
    std::ofstream out(path);
    out << "#!/bin/sh\n";
    if (!record.empty())
      out << "printf '%s' \"$1\" > '" << record << ".new' && /bin/mv '" << record << ".new' '"
          << record << "'\n";
    out.close();
    chmod(path.c_str(), 0755);
  }
  void Entry(const std::string& file, const std::string& name, const std::string& exec,
             const std::string& categories, const std::string& more = "",
             const std::string& data = "share") {
    std::string folder = root_ + "/" + data + "/applications";
    std::filesystem::create_directories(folder);
    std::ofstream(folder + "/" + file)
        << "[Desktop Entry]\nType=Application\nName=" << name << "\nName[de]=Anders\nExec=" << exec
        << "\nCategories=" << categories << "\n"
        << more << "[Desktop Action New]\nName=Not this\n";
  }
  // What a started script wrote down; waits for the detached program to write it.
  static std::string Received(const std::string& record) {
    for (int i = 0; i < 1000 && !std::filesystem::exists(record); ++i)
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::ifstream in(record);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  std::string root_, bin_;
  std::vector<std::pair<std::string, std::string>> saved_;
  Preferences prefs_{};
  char reportFolder_[sizeof gReportFolder];
  char programFolder_[sizeof gProgramFolder];
  OutDestination outDest_ = 0;
};

} // namespace

TEST_F(ExtProgTest, ProgramsAreFoundOnThePathAndInTheDesktopEntries) {
  char out[PATH_FULL_MAX + 1];
  EXPECT_EQ(ExtProgFindAppPath("lowriter", out), 1);
  EXPECT_EQ(std::string(out), bin_ + "/lowriter");
  EXPECT_EQ(ExtProgFindAppPath("winword.exe", out), 0);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(ExtProgFindAppPath("../bin/lowriter", out), 0) << "a file name, not a path";

  // Shown applications whose program is there; an entry of the user's own folder hides the
  // system's entry of the same name.
  auto names = [](const char* category) {
    std::vector<std::string> n;
    for (const ExtProgDesktopEntry& e : ExtProgDesktopEntries(category))
      n.push_back(e.name + "=" + std::filesystem::path(e.path).filename().string());
    return n;
  };
  EXPECT_EQ(names("WordProcessor"),
            (std::vector<std::string>{"LibreOffice Writer=lowriter", "My Writer=mywriter"}));
  EXPECT_EQ(names("WebBrowser"), (std::vector<std::string>{"Firefox Web Browser=firefox"}));
  Entry("mywriter.desktop", "My Own Writer", "mywriter", "WordProcessor", "", "home");
  EXPECT_EQ(names("WordProcessor"),
            (std::vector<std::string>{"My Own Writer=mywriter", "LibreOffice Writer=lowriter"}));

  // Locating: the desktop and PATH first, then the program's own folder.
  PathSpec spec{};
  PathSplit(spec, "mywriter");
  EXPECT_EQ(ExtProgLocate(spec), 0);
  EXPECT_EQ(std::string(PathGetFullName(spec)), bin_ + "/mywriter");
  PathSplit(spec, (root_ + "/nowhere/kinweave-no-such-program").c_str());
  EXPECT_EQ(ExtProgLocate(spec), 1);
  EXPECT_EQ(ExtProgSearchDrives(spec, 0, 1), -1);
  PathSplit(spec, (bin_ + "/firefox").c_str());
  EXPECT_EQ(ExtProgSearchDrives(spec, 0, 1), 0);
}

TEST_F(ExtProgTest, TheChooserGreysMissingProgramsAndTicksTheCurrentOne) {
  struct Case {
    int16_t list;
    std::string path;
    std::vector<std::string> rows; // "+" enabled, "-" greyed, "*" ticked; "" a separator
  };
  const std::vector<std::string> writers = {"LibreOffice Writer", "LibreOffice Writer", "AbiWord",
                                            "Calligra Words", "My Writer"};
  auto rows = [](std::vector<std::string> marks) { return marks; };
  const Case cases[] = {
      // Nothing chosen yet: "Other..." is ticked.
      {14, "", rows({"-", "+", "-", "-", "+", "", "+*"})},
      {14, bin_ + "/lowriter", rows({"-", "+*", "-", "-", "+", "", "+"})},
      // File names compare without regard to case.
      {14, "/opt/LibreOffice/program/LOWRITER", rows({"-", "+*", "-", "-", "+", "", "+"})},
      {14, bin_ + "/mywriter", rows({"-", "+", "-", "-", "+*", "", "+"})},
      {14, "/usr/bin/winword.exe", rows({"-", "+", "-", "-", "+", "", "+*"})},
      {15, bin_ + "/firefox", rows({"+", "+*", "-", "", "+"})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    std::vector<std::string> paths;
    int16_t other = 0;
    ItemList list = ExtProgChooserList(c.list, c.path.c_str(), paths, other);
    ASSERT_EQ(ItemListGetCount(list), static_cast<int16_t>(c.rows.size()));
    EXPECT_EQ(other, ItemListGetCount(list));
    std::vector<std::string> got;
    for (int16_t n = 1; n <= ItemListGetCount(list); ++n) {
      std::string mark = ItemListIsSeparator(list, n) ? "" : ItemListIsEnabled(list, n) ? "+" : "-";
      if (ItemListIsChecked(list, n)) mark += "*";
      got.push_back(mark);
    }
    EXPECT_EQ(got, c.rows);
    if (c.list == 14) {
      char text[64];
      for (size_t i = 0; i < writers.size(); ++i) {
        ItemListGetText(list, static_cast<int16_t>(i + 1), text, sizeof text);
        EXPECT_EQ(text, writers[i]);
      }
      EXPECT_EQ(paths[1], bin_ + "/lowriter");
      EXPECT_EQ(paths[0], "");
    }
    ItemListFree(list);
  }
}

TEST_F(ExtProgTest, TheWelcomeDialogChoosesTheBrowserAndTheWordProcessor) {
  std::string before100, before101, after100, after101, afterDisabled;
  // Word processors: the four of string 1114 (only lowriter is installed), My Writer from the
  // desktop (LibreOffice's entry is listed already), a separator and "Other...".
  Steps({[&](WinHandle dlg) {
           WatchButtons(dlg);
           before100 = ButtonText(dlg, 100);
           before101 = ButtonText(dlg, 101);
         },
         Choose(100, 5, 7), [&](WinHandle dlg) { after100 = ButtonText(dlg, 100); },
         Choose(100, 1, 7), // the uninstalled LibreOffice (soffice) is greyed: no choice
         [&](WinHandle dlg) { afterDisabled = ButtonText(dlg, 100); },
         // Browsers: the desktop's default (xdg-open), Firefox, Chromium (not there), "Other...".
         Choose(101, 2, 5),
         [&](WinHandle dlg) {
           after101 = ButtonText(dlg, 101);
           WinUpdate(dlg);
           WinSaveScreenshot(dlg, Artifacts() + "/welcome_dialog.png");
         },
         Key(VK_ESCAPE)});
  EXPECT_EQ(ShowWelcomeDlg(), 1);
  EXPECT_EQ(before100, "Undefined");
  EXPECT_EQ(before101, "Undefined");
  EXPECT_EQ(after100, "My Writer");
  EXPECT_EQ(afterDisabled, "My Writer");
  EXPECT_EQ(std::string(gPrefs.wordProcessor), bin_ + "/mywriter");
  EXPECT_EQ(after101, "Firefox");
  EXPECT_EQ(std::string(gPrefs.webBrowser), bin_ + "/firefox");
  // The chosen programs are shown by name when the dialog comes again.
  Steps({[&](WinHandle dlg) {
           WatchButtons(dlg);
           before100 = ButtonText(dlg, 100);
           before101 = ButtonText(dlg, 101);
         },
         ClickOn(IDOK)});
  EXPECT_EQ(ShowWelcomeDlg(), 1);
  EXPECT_EQ(before100, "My Writer");
  EXPECT_EQ(before101, "Firefox");
  // "Other..." takes any program through the Open dialog; cancelling it changes nothing.
  std::string recorder = bin_ + "/recorder";
  Steps({WatchButtons, Choose(100, 7, 7), Await("Select a Program"), Type(recorder.c_str()),
         Key(VK_RETURN), [&](WinHandle dlg) { after100 = ButtonText(dlg, 100); }, Choose(101, 5, 5),
         Await("Select a Program"), Key(VK_ESCAPE),
         [&](WinHandle dlg) { after101 = ButtonText(dlg, 101); }, ClickOn(IDOK)});
  EXPECT_EQ(ShowWelcomeDlg(), 1);
  EXPECT_EQ(std::string(gPrefs.wordProcessor), recorder);
  EXPECT_EQ(after100, "Undefined") << "a program neither list nor the desktop knows";
  EXPECT_EQ(std::string(gPrefs.webBrowser), bin_ + "/firefox");
  EXPECT_EQ(after101, "Firefox");
  // The pick lists show the chosen programs' names.
  EXPECT_STREQ(PickListGetServices().wordProcessorPath(), gPrefs.wordProcessor);
  // The build and free calls of the pick-list protocol do nothing.
  EXPECT_EQ(ExtProgPickProgram(0, -1, 14, gPrefs.wordProcessor), nullptr);
  EXPECT_EQ(ExtProgPickProgram(0, -2, 14, gPrefs.wordProcessor), nullptr);
}

TEST_F(ExtProgTest, FollowUpsOpenTheDocumentInItsProgram) {
  // Started for real: the word processor gets the report's full path as its one argument.
  std::string reports = root_ + "/reports/", program = root_ + "/program";
  std::filesystem::create_directories(reports);
  std::filesystem::create_directories(program);
  std::snprintf(gReportFolder, sizeof gReportFolder, "%s", reports.c_str());
  std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", program.c_str());
  std::ofstream(reports + "RR01 it's.rtf") << "{\\rtf1}";
  std::ofstream(reports + "RR01 it's.doc") << "text";
  std::snprintf(gPrefs.wordProcessor, PREFS_PATH_SIZE, "%s", (bin_ + "/recorder").c_str());
  gOutDest = OUT_WORDPROC;
  EXPECT_EQ(ExtProgOpenResult(0, "RR01 it's", 55), 0);
  EXPECT_EQ(Received(root_ + "/recorder.got"), reports + "RR01 it's.rtf");
  // A word processor that is gone: the desktop's own choice (xdg-open) opens it instead.
  std::snprintf(gPrefs.wordProcessor, PREFS_PATH_SIZE, "%s", (bin_ + "/gone").c_str());
  gOutDest = OUT_WORDPROC_TEXT;
  ExtProgOpenResult(0, "RR01 it's", 55);
  EXPECT_EQ(Received(root_ + "/xdg-open.got"), reports + "RR01 it's.doc");

  ExtProgTestSetLauncher(RecordLaunch);
  std::string recorder = bin_ + "/recorder", firefox = bin_ + "/firefox";
  struct Case {
    const char* what;
    const char* wordProcessor;
    const char* browser;
    OutDestination dest;
    int16_t code;
    const char* name;
    std::vector<std::pair<std::string, std::string>> launched;
  };
  const std::string page = root_ + "/site/index.htm";
  const Case cases[] = {
      {"unset word processor",
       "",
       "",
       OUT_WORDPROC,
       55,
       "RR01 it's",
       {{"xdg-open", reports + "RR01 it's.rtf"}}},
      {"text only",
       recorder.c_str(),
       "",
       OUT_WORDPROC_TEXT,
       55,
       "RR01 it's",
       {{recorder, reports + "RR01 it's.doc"}}},
      {"no such report", recorder.c_str(), "", OUT_WORDPROC, 55, "RR99", {}},
      {"a page", "", firefox.c_str(), 0, 56, page.c_str(), {{firefox, page}}},
      {"a page, no browser", "", "", 0, 56, page.c_str(), {{"xdg-open", page}}},
      {"a relative page", "", "", 0, 56, "-index.htm", {}},
      // Nothing is started: a message names the file (checked below).
      {"chart data, no charting program", "", "", 0, 99, "~Chart.txt", {}},
      {"another code", recorder.c_str(), "", 0, 58, "RR01", {}},
  };
  MsgBoxTestReset(1);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    gLaunched.clear();
    std::snprintf(gPrefs.wordProcessor, PREFS_PATH_SIZE, "%s", c.wordProcessor);
    std::snprintf(gPrefs.webBrowser, PREFS_PATH_SIZE, "%s", c.browser);
    gOutDest = c.dest;
    EXPECT_EQ(ExtProgOpenResult(0, c.name, c.code), 0);
    EXPECT_EQ(gLaunched, c.launched);
  }
  EXPECT_EQ(MsgBoxShownCount(), 1);
  EXPECT_EQ(MsgBoxLastShown(), 2940) << "the chart data's place is shown";
  MsgBoxTestReset(1);
  // The charting program of the program folder gets the chart data; command 105 starts it.
  std::string chart = program + "/Plotr7m";
  std::ofstream(chart) << "#!/bin/sh\n";
  chmod(chart.c_str(), 0755);
  gLaunched.clear();
  ExtProgOpenResult(0, "~Chart.txt", 99);
  ExtProgRunChart();
  EXPECT_EQ(gLaunched, (std::vector<std::pair<std::string, std::string>>{
                           {chart, program + "/~Chart.txt"}, {chart, "(none)"}}));

  // A report folder that is gone: the program folder's Reports is made and used from then on.
  std::snprintf(gReportFolder, sizeof gReportFolder, "%s", (root_ + "/deleted").c_str());
  std::snprintf(gPrefs.wordProcessor, PREFS_PATH_SIZE, "%s", recorder.c_str());
  gOutDest = OUT_WORDPROC;
  gLaunched.clear();
  ExtProgOpenResult(0, "RR02", 55);
  EXPECT_TRUE(gLaunched.empty()) << "nothing there yet";
  EXPECT_TRUE(std::filesystem::is_directory(program + "/Reports"));
  EXPECT_EQ(std::string(gReportFolder), program + "/Reports/");
  std::ofstream(program + "/Reports/RR02.rtf") << "{\\rtf1}";
  ExtProgOpenResult(0, "RR02", 55);
  EXPECT_EQ(gLaunched, (std::vector<std::pair<std::string, std::string>>{
                           {recorder, program + "/Reports/RR02.rtf"}}));
}
