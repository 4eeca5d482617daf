// The help pages as a whole: every dialog the program can show and every command of its menus
// has a page; no page links to a file or an anchor that is not there; and every page is clean
// HTML to tidy, where tidy is installed.
#include "platform/res_menu.h"
#include "platform/resource.h"
#include "shell/help.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

std::vector<fs::path> Pages(const std::string& folder) {
  std::vector<fs::path> pages;
  for (const auto& e : fs::directory_iterator(folder))
    if (e.path().extension() == ".html") pages.push_back(e.path());
  std::sort(pages.begin(), pages.end());
  return pages;
}

// The values of one attribute (href, src, id) in a page, in order.
std::vector<std::string> Attributes(const std::string& html, const char* name) {
  std::vector<std::string> out;
  std::regex re(std::string("\\s") + name + "=\"([^\"]*)\"");
  for (std::sregex_iterator it(html.begin(), html.end(), re), end; it != end; ++it)
    out.push_back((*it)[1]);
  return out;
}

void MenuCommands(const std::vector<ResMenuItem>& items, std::set<int>& out) {
  for (const ResMenuItem& i : items) {
    if (i.flags & RES_MF_POPUP) MenuCommands(i.children, out);
    // 65535 and 1000 on are places of lists the frame fills while it runs (the person views,
    // the saved Find presets): they have no page of their own.
    else if (i.id && i.id != 0xFFFF && i.id < 1000)
      out.insert(i.id);
  }
}

std::string Missing(const std::string& folder, const std::vector<std::string>& pages) {
  std::string list;
  for (const std::string& p : pages)
    if (!fs::exists(folder + "/" + p)) list += " " + p;
  return list;
}

// The template id of a dialog's page name (dialog-<id>.html), else 0.
uint32_t DialogOfPage(const std::string& file) {
  std::smatch m;
  static const std::regex re("dialog-([0-9]{1,5})\\.html");
  if (!std::regex_match(file, m, re)) return 0;
  return static_cast<uint32_t>(std::stoul(m[1]));
}

bool TemplateExists(uint32_t id) {
  return id > 0 && id < 0x10000 && !ResFindRaw(RT_DIALOG, static_cast<uint16_t>(id)).empty();
}

// Every link of every page (href and src), with the page it is on, anchors kept.
std::vector<std::pair<std::string, std::string>> Links(const std::string& folder) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const fs::path& p : Pages(folder)) {
    std::string html = Read(p);
    for (const char* attribute : {"href", "src"})
      for (const std::string& link : Attributes(html, attribute))
        if (link.rfind("http://", 0) != 0 && link.rfind("https://", 0) != 0 &&
            link.rfind("mailto:", 0) != 0)
          out.emplace_back(p.filename().string(), link);
  }
  return out;
}

class HelpPages : public testing::Test {
protected:
  void SetUp() override {
    folder_ = HelpFolder();
    ASSERT_FALSE(folder_.empty()) << "the build copies the help pages beside the tests";
  }
  std::string folder_;
};

TEST_F(HelpPages, EveryDialogTemplateHasAPage) {
  std::vector<std::string> pages;
  for (uint32_t id = 1; id < 0x10000; ++id) {
    // 9400 on: the tab page tests' own templates, which no user sees.
    if (id >= 9400 && id < 9500) continue;
    if (!ResFindRaw(RT_DIALOG, static_cast<uint16_t>(id)).empty())
      pages.push_back(HelpDialogPage(static_cast<uint16_t>(id)));
  }
  ASSERT_GT(pages.size(), 100u);
  EXPECT_EQ(Missing(folder_, pages), "") << "dialogs with no help page";
  // A link to a dialog's page that is not there names a dialog the program has.
  for (const auto& [page, link] : Links(folder_)) {
    std::string file = link.substr(0, link.find('#'));
    if (uint32_t id = DialogOfPage(file); id && !fs::exists(folder_ + "/" + file)) {
      EXPECT_TRUE(TemplateExists(id)) << page << " links to " << link << ", a dialog that is not";
    }
  }
}

TEST_F(HelpPages, EveryMenuCommandHasAPage) {
  std::set<int> ids;
  for (uint16_t menu : {128, 129}) {
    std::vector<ResMenuItem> items;
    ASSERT_TRUE(ResLoadMenu(menu, items)) << menu;
    MenuCommands(items, ids);
  }
  ASSERT_GT(ids.size(), 90u);
  std::vector<std::string> pages;
  for (int id : ids)
    pages.push_back(HelpCommandPage(id));
  EXPECT_EQ(Missing(folder_, pages), "") << "menu commands with no help page";
}

// A link names a page or picture of the help folder, and an anchor an id of the page it points
// into; ids are unique in their page.
TEST_F(HelpPages, LinksNameFilesAndAnchorsThatExist) {
  std::map<std::string, std::set<std::string>> ids;
  for (const fs::path& p : Pages(folder_)) {
    std::set<std::string>& mine = ids[p.filename().string()];
    for (const std::string& id : Attributes(Read(p), "id"))
      EXPECT_TRUE(mine.insert(id).second) << p.filename() << ": id \"" << id << "\" twice";
  }
  ASSERT_TRUE(ids.count("index.html"));
  for (const auto& [page, link] : Links(folder_)) {
    size_t hash = link.find('#');
    std::string file = link.substr(0, hash), anchor;
    if (hash != std::string::npos) anchor = link.substr(hash + 1);
    std::string target = file.empty() ? page : file;
    // A missing dialog page is the dialog check's to name.
    if (!DialogOfPage(target)) {
      EXPECT_TRUE(fs::exists(folder_ + "/" + target)) << page << " links to " << link;
    }
    if (!anchor.empty() && ids.count(target)) {
      EXPECT_TRUE(ids[target].count(anchor)) << page << " links to " << link;
    }
  }
}

// The pages open in whatever browser the user has, so they keep to plain, valid HTML.
TEST_F(HelpPages, TidyFindsNothingToMend) {
  if (std::system("command -v tidy >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "tidy is not installed: the pages' HTML was not checked";
  for (const fs::path& p : Pages(folder_)) {
    std::string command = "tidy -q -e '" + p.string() + "' 2>&1";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    std::string said;
    char buf[512];
    while (size_t n = std::fread(buf, 1, sizeof buf, pipe.get()))
      said.append(buf, n);
    EXPECT_EQ(said, "") << p.filename();
  }
}

} // namespace
