// The help commands and F1 in a dialog open the page at hand in the browser; a page that is
// missing opens the contents.
#include "core/path.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "shell/ext_prog.h"
#include "shell/help.h"
#include "tests/test_util.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::vector<std::string> gOpened;
bool RecordLaunch(const char*, const char* argument) {
  gOpened.emplace_back(argument ? argument : "");
  return true;
}

std::vector<uint16_t> gAsked;
void RecordHelp(uint16_t templateId) {
  gAsked.push_back(templateId);
}

class HelpTest : public testing::Test {
protected:
  void SetUp() override {
    gOpened.clear();
    std::snprintf(savedFolder_, sizeof savedFolder_, "%s", gProgramFolder);
    ExtProgTestSetLauncher(RecordLaunch);
  }
  void TearDown() override {
    ExtProgTestSetLauncher(nullptr);
    std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", savedFolder_);
  }
  static std::string Name(const std::string& path) {
    return std::filesystem::path(path).filename().string();
  }
  char savedFolder_[sizeof gProgramFolder] = {};
};

TEST_F(HelpTest, TheHelpCommandsOpenTheirPagesAndAMissingPageTheContents) {
  ASSERT_FALSE(HelpFolder().empty()) << "the build copies the help pages beside the tests";
  struct {
    int id;
    const char* page;
  } cases[] = {
      {901, "index.html"}, {902, "finder.html"}, {903, "using-help.html"}, {5555, "index.html"}};
  for (const auto& c : cases) {
    gOpened.clear();
    AppHelpCommand(c.id);
    ASSERT_EQ(gOpened.size(), 1u) << c.id;
    EXPECT_EQ(Name(gOpened[0]), c.page) << c.id;
    EXPECT_TRUE(std::filesystem::exists(gOpened[0])) << gOpened[0];
  }
  gOpened.clear();
  AppHelpCommand(0); // the frame's last word: nothing opens
  EXPECT_TRUE(gOpened.empty());
}

// The program folder's own pages come first; a dialog's page is found by its template.
TEST_F(HelpTest, ADialogsPageComesFromTheProgramFoldersHelp) {
  std::string folder = TestFolder() + "/help_program";
  std::filesystem::create_directories(folder + "/help");
  for (const char* page : {"index.html", "dialog-5000.html"})
    std::ofstream(folder + "/help/" + page) << "<!DOCTYPE html><title>t</title>\n";
  std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", folder.c_str());
  HelpShowDialog(5000);
  HelpShowDialog(158);
  HelpShowDialog(0);
  ASSERT_EQ(gOpened.size(), 3u);
  EXPECT_EQ(gOpened[0], folder + "/help/dialog-5000.html");
  EXPECT_EQ(gOpened[1], folder + "/help/index.html");
  EXPECT_EQ(gOpened[2], folder + "/help/index.html");
  EXPECT_EQ(HelpPagePath("../secret.html"), folder + "/help/index.html");
}

// F1 in a dialog made from a template asks for help with that template's id.
TEST_F(HelpTest, FOneInADialogAsksForItsTemplatesPage) {
  gAsked.clear();
  DlgHelpHandler before = DlgSetHelpHandler(RecordHelp);
  uint16_t seen = 0;
  WinTestCall([&] {
    WinHandle dlg = WinGetActive();
    seen = DlgGetTemplateId(dlg);
    WinPostMessage(dlg, WM_KEYDOWN, VK_F1, 0);
    WinTestCall([dlg] { DlgEnd(dlg, IDCANCEL); });
  });
  auto proc = [](WinHandle, uint32_t msg, WParam, LParam) -> intptr_t {
    return msg == WM_INITDIALOG ? 1 : 0;
  };
  EXPECT_EQ(DlgBoxParam(5000, 0, proc, 0), IDCANCEL);
  DlgSetHelpHandler(before);
  EXPECT_EQ(seen, 5000);
  EXPECT_EQ(gAsked, std::vector<uint16_t>{5000});
}

} // namespace
