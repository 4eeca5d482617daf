// The file dialogs driven as a user would in a small folder tree: folders entered by typing,
// Enter, double clicks and Backspace, files filtered by type, hidden files on request, the
// refusals (a missing file, a replace declined), the kinds' own buttons and answers (New and
// Upgrade, the copy type, a web folder, the folder chooser) and the earlier edition's list.
#include "core/file.h"
#include "core/path.h"
#include "platform/dlg.h"
#include "platform/os_system.h"
#include "platform/win.h"
#include "tests/test_util.h"
#include "ui/ctl_basics.h"
#include "ui/file_box.h"
#include "ui/file_dialogs.h"
#include "ui/file_dialogs_internal.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;

namespace {

class FileDialogs : public testing::Test {
protected:
  void SetUp() override {
    WinTestReset();
    CtlRegisterClasses();
    root_ = TestFolder() + "/tree";
    for (const char* f : {"a.kfw", "b.kfw", "notes.txt", ".hidden.kfw", "sub/c.kfw", "Docs/d.ged"})
      Touch(f);
    std::snprintf(gStartFolder, sizeof gStartFolder, "%s", root_.c_str());
  }
  void TearDown() override {
    gStartFolder[0] = '\0';
    WinTestReset();
  }
  void Touch(const std::string& relative, const std::string& bytes = "x") {
    fs::path p = fs::path(root_) / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << bytes;
  }
  static std::vector<std::string> Lines(int32_t id) {
    std::vector<std::string> out;
    WinHandle box = WinGetActive();
    int32_t n = static_cast<int32_t>(DlgSendItemMessage(box, id, LB_GETCOUNT, 0, 0));
    for (int32_t i = 0; i < n; ++i) {
      char text[600] = {};
      DlgSendItemMessage(box, id, LB_GETTEXT, static_cast<WParam>(i),
                         reinterpret_cast<LParam>(text));
      out.push_back(text);
    }
    return out;
  }
  static void Then(std::function<void(WinHandle)> fn) {
    WinTestCall([fn] { fn(WinGetActive()); });
  }
  static void Type(const std::string& text) {
    Then([](WinHandle box) { WinSetFocus(DlgGetItem(box, FILEBOX_NAME)); });
    Then([](WinHandle box) { DlgSendItemMessage(box, FILEBOX_NAME, EM_SETSEL, 0, -1); });
    WinTestText(text);
  }
  static void Press(int32_t id) {
    Then([id](WinHandle box) { DlgSendItemMessage(box, id, BM_CLICK, 0, 0); });
  }
  static std::string Full(PathSpec s) { return PathGetFullName(s); }

  std::string root_;
};

TEST_F(FileDialogs, OpenListsByTypeMovesThroughFoldersAndAnswersTheFile) {
  std::vector<std::string> folders, files, inSub, hidden;
  std::string title;
  Then([&](WinHandle box) {
    title = WinGetTextString(box);
    folders = Lines(FILEBOX_FOLDERS);
    files = Lines(FILEBOX_FILES);
  });
  Type("sub");
  WinTestKeyPress(VK_RETURN); // a folder's name enters it
  Then([&](WinHandle) { inSub = Lines(FILEBOX_FILES); });
  Then([](WinHandle box) { WinSetFocus(DlgGetItem(box, FILEBOX_FOLDERS)); });
  WinTestKeyPress(VK_BACK); // and Backspace goes up again
  Press(FILEBOX_HIDDEN);
  Then([&](WinHandle) { hidden = Lines(FILEBOX_FILES); });
  Type("b");
  WinTestKeyPress(VK_RETURN);
  PathSpec out;
  ASSERT_EQ(FileDlgOpen(0, out, 3), 1);
  EXPECT_EQ(title, "Open Family File");
  EXPECT_EQ(folders, (std::vector<std::string>{"[..]", "[Docs]", "[sub]"}));
  EXPECT_EQ(files, (std::vector<std::string>{"a.kfw", "b.kfw"})) << "only the type's files";
  EXPECT_EQ(inSub, (std::vector<std::string>{"c.kfw"}));
  EXPECT_EQ(hidden, (std::vector<std::string>{".hidden.kfw", "a.kfw", "b.kfw"}));
  EXPECT_EQ(Full(out), root_ + "/b.kfw") << "the default extension is added";
}

TEST_F(FileDialogs, AMissingFileIsRefusedAndCancelLeavesTheSpec) {
  std::string said;
  Type("nothing-here");
  WinTestKeyPress(VK_RETURN);
  Then([&](WinHandle message) {
    said = DlgGetItemTextString(message, 0xFFFF);
    DlgSendItemMessage(message, IDOK, BM_CLICK, 0, 0);
  });
  Then([](WinHandle box) { EXPECT_EQ(box, FileBoxCurrent()) << "still open"; });
  Press(IDCANCEL);
  PathSpec out;
  std::snprintf(out.name, sizeof out.name, "kept");
  EXPECT_EQ(FileDlgOpen(0, out, 4), 2);
  EXPECT_STREQ(out.name, "kept");
  EXPECT_NE(said.find("File not found."), std::string::npos) << said;
}

TEST_F(FileDialogs, OpenFamilyFileOffersNewAndUpgradeWhereHelpWas) {
  bool newShown = false, upgradeShown = false, helpShown = true;
  int32_t newTop = 0, upgradeTop = 0;
  Then([&](WinHandle box) {
    newShown = WinIsVisible(DlgGetItem(box, 8));
    upgradeShown = WinIsVisible(DlgGetItem(box, 9));
    helpShown = WinIsVisible(DlgGetItem(box, FILEBOX_HELP));
    WinRect a{}, b{};
    WinGetWindowRect(DlgGetItem(box, 8), &a);
    WinGetWindowRect(DlgGetItem(box, 9), &b);
    newTop = a.top, upgradeTop = b.top;
    std::string folder = std::getenv("KW_ARTIFACTS") ? std::getenv("KW_ARTIFACTS") : ".";
    fs::create_directories(folder);
    std::string shot = folder + "/file_dialog_open.png";
    EXPECT_TRUE(WinSaveScreenshot(box, shot));
  });
  Press(9);
  PathSpec out;
  EXPECT_EQ(FileDlgOpen(0, out, 1), 9);
  EXPECT_EQ(out.name[0], '\0') << "Upgrade fills nothing";
  EXPECT_TRUE(newShown && upgradeShown);
  EXPECT_FALSE(helpShown);
  EXPECT_GT(upgradeTop, newTop);
  Press(8);
  EXPECT_EQ(FileDlgOpen(0, out, 1), 8);
  Press(IDCANCEL);
  EXPECT_EQ(FileDlgOpen(0, out, 1), 2);
  EXPECT_EQ(FileDlgOpen(0, out, 2), 0) << "kind 2 only as a custom kind";
  EXPECT_EQ(FileDlgOpen(0, out, 10), 0);
}

TEST_F(FileDialogs, SaveAsksBeforeReplacingAndAddsTheFamilyFileExtension) {
  int asked = 0;
  Type("a");
  WinTestKeyPress(VK_RETURN);
  Then([&](WinHandle message) {
    ++asked;
    DlgSendItemMessage(message, IDNO, BM_CLICK, 0, 0);
  });
  Type("a");
  WinTestKeyPress(VK_RETURN);
  Then([&](WinHandle message) {
    ++asked;
    DlgSendItemMessage(message, IDYES, BM_CLICK, 0, 0);
  });
  PathSpec spec;
  ASSERT_EQ(FileDlgSave(0, spec, "", 1), 1);
  EXPECT_EQ(asked, 2);
  EXPECT_EQ(Full(spec), root_ + "/a.kfw");

  Type("fresh");
  WinTestKeyPress(VK_RETURN);
  ASSERT_EQ(FileDlgSave(0, spec, "", 1), 1);
  EXPECT_STREQ(spec.ext, "kfw");
  EXPECT_EQ(FileDlgSave(0, spec, "", 11), 0);
}

TEST_F(FileDialogs, SaveACopyFollowsTheTypeUntilTheNameIsEdited) {
  std::string first, clone;
  Then([&](WinHandle box) { first = FileBoxGetName(box); });
  Then([](WinHandle box) {
    DlgSendItemMessage(box, 100, CB_SETCURSEL, 2, 0);
    WinSendMessage(box, WM_COMMAND, WinMakeWParam(100, CBN_SELCHANGE), 0);
  });
  Then([&](WinHandle box) { clone = FileBoxGetName(box); });
  WinTestKeyPress(VK_RETURN);
  PathSpec spec;
  std::string initial = root_ + "/Smiths.kfw";
  EXPECT_EQ(FileDlgSave(0, spec, initial.c_str(), 2), 12);
  EXPECT_EQ(first, "Smiths Copy");
  EXPECT_EQ(clone, "Smiths Clone");
  EXPECT_EQ(Full(spec), root_ + "/Smiths Clone.kfw");

  // A name the user typed stays whatever type is chosen.
  std::string kept;
  Type("Mine");
  Then([](WinHandle box) {
    DlgSendItemMessage(box, 100, CB_SETCURSEL, 1, 0);
    WinSendMessage(box, WM_COMMAND, WinMakeWParam(100, CBN_SELCHANGE), 0);
  });
  Then([&](WinHandle box) { kept = FileBoxGetName(box); });
  WinTestKeyPress(VK_RETURN);
  EXPECT_EQ(FileDlgSave(0, spec, initial.c_str(), 2), 11);
  EXPECT_EQ(kept, "Mine");
}

TEST_F(FileDialogs, AWebFolderAndTheFolderChooserAnswerFolders) {
  std::string label;
  Then([&](WinHandle box) { label = DlgGetItemTextString(box, FILEBOX_NAME_LABEL); });
  WinTestKeyPress(VK_RETURN);
  PathSpec spec;
  std::string initial = root_ + "/Smith";
  ASSERT_EQ(FileDlgSave(0, spec, initial.c_str(), 9), 1);
  EXPECT_EQ(label, "Name the Web Folder:");
  EXPECT_EQ(std::string(spec.folder), root_ + "/Smith");
  EXPECT_EQ(spec.name[0], '\0');

  std::string shown;
  Type("sub");
  Then([](WinHandle box) { WinShow(DlgGetItem(box, FILEBOX_NAME), SW_SHOW); });
  Then([](WinHandle box) {
    // Into "sub" by a double click on its line.
    DlgSendItemMessage(box, FILEBOX_FOLDERS, LB_SETCURSEL, 2, 0);
    WinSendMessage(box, WM_COMMAND, WinMakeWParam(FILEBOX_FOLDERS, LBN_DBLCLK), 0);
  });
  Then([&](WinHandle box) { shown = DlgGetItemTextString(box, 101); });
  Press(100);
  PathSpec folder;
  ASSERT_EQ(FileDlgOpenCustom(0, folder, 10), 1);
  EXPECT_EQ(shown, root_ + "/sub");
  EXPECT_EQ(std::string(folder.folder), root_ + "/sub");
  EXPECT_EQ(folder.name[0], '\0');
  EXPECT_EQ(FileDlgOpenCustom(0, folder, 4), 0);
}

TEST_F(FileDialogs, TheEarlierEditionsListCountsItsFolderAndOneLevelBelow) {
  std::string head(37, '\0');
  std::memcpy(head.data(), "Smith Family", 12);
  int16_t version = 1280;
  int32_t people = 42, families = 9;
  std::memcpy(head.data() + 25, &version, 2);
  std::memcpy(head.data() + 29, &people, 4);
  std::memcpy(head.data() + 33, &families, 4);
  Touch("old/smith.rcx", head);
  Touch("old/one/jones.RCX", std::string(37, '\0'));
  Touch("old/two/brown.rcx", head);
  Touch("old/two/deeper/lost.rcx", head);
  std::snprintf(gStartFolder, sizeof gStartFolder, "%s/old", root_.c_str());
  std::string count;
  std::vector<std::string> lines;
  Then([&](WinHandle box) {
    count = DlgGetItemTextString(box, 103);
    lines = Lines(101);
  });
  Press(IDOK);
  PathSpec out;
  ASSERT_EQ(FileDlgOpenCustom(0, out, 2), 1);
  EXPECT_EQ(count, "3 family files located.");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "Smith Family\t" + root_ + "/old/smith.rcx\tIndividuals: 42\nFamilies: 9\n" +
                          lines[0].substr(lines[0].find("9\n") + 2));
  EXPECT_EQ(lines[1].substr(0, 2), "-\t") << "an empty title shows a dash";
  EXPECT_NE(lines[1].find("Kinweave 4.2 format"), std::string::npos);
  EXPECT_EQ(Full(out), root_ + "/old/smith.rcx");
}

// The boxes whose height follows their own buttons still show "Show hidden files" whole:
// Save a Copy, the folder chooser, and Open Family File with New and Upgrade.
TEST_F(FileDialogs, EveryKindShowsTheHiddenFilesBoxWhole) {
  struct Case {
    const char* kind;
    std::function<int16_t()> run;
  };
  PathSpec spec;
  std::vector<Case> cases = {
      {"Save a Copy", [&] { return FileDlgSave(0, spec, "Sample", 2); }},
      {"folder chooser", [&] { return FileDlgOpenCustom(0, spec, 10); }},
      {"Open Family File", [&] { return FileDlgOpen(0, spec, 1); }},
  };
  for (const Case& c : cases) {
    bool inside = false, shown = false;
    Then([&](WinHandle box) {
      WinHandle hidden = DlgGetItem(box, FILEBOX_HIDDEN);
      shown = WinIsVisible(hidden);
      WinRect client{}, r{};
      WinGetClientRect(box, &client);
      WinGetWindowRect(hidden, &r);
      WinPoint bottom{r.right, r.bottom};
      WinScreenToClient(box, &bottom);
      inside = bottom.y <= client.bottom && bottom.x <= client.right;
    });
    Press(IDCANCEL);
    EXPECT_EQ(c.run(), 2) << c.kind;
    EXPECT_TRUE(shown && inside) << c.kind;
  }
}

// The earlier edition's list has a Help button of its own: it asks for the dialog's page.
std::vector<uint16_t> gHelpAsked;
TEST_F(FileDialogs, TheEarlierEditionsHelpButtonAsksForItsPage) {
  gHelpAsked.clear();
  DlgHelpHandler before = DlgSetHelpHandler([](uint16_t id) { gHelpAsked.push_back(id); });
  bool stillOpen = false;
  Press(1038);
  Then([&](WinHandle box) { stillOpen = WinIsVisible(box); });
  Press(IDCANCEL);
  PathSpec out;
  EXPECT_EQ(FileDlgOpenCustom(0, out, 2), 2);
  DlgSetHelpHandler(before);
  EXPECT_EQ(gHelpAsked, std::vector<uint16_t>{601});
  EXPECT_TRUE(stillOpen) << "Help leaves the list open";
}

} // namespace
