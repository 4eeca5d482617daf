#include "ui/ctl_basics.h"

#include "core/path.h"
#include "platform/os_system.h"
#include "tests/test_util.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace {

struct OptionCase {
  const char* text;
  const char* shown;
  uint32_t font;
  int16_t alignment;
};

class BoldFontScope {
public:
  explicit BoldFontScope(uint32_t f) : saved_(gDialogBoldFont) { gDialogBoldFont = f; }
  ~BoldFontScope() { gDialogBoldFont = saved_; }

private:
  uint32_t saved_;
};

} // namespace

TEST(CtlParseOptions, SuffixLettersSetFontAndAlignmentAndAreCut) {
  BoldFontScope bold(77);
  const OptionCase cases[] = {
      {"Abbreviation:\xB0"
       "BR",
       "Abbreviation:", 77, 2},
      {"Date\xB0"
       "BC",
       "Date", 77, 1},
      {"Additional Children:\xB0"
       "R",
       "Additional Children:", 0, 2},
      {"Plain text", "Plain text", 0, 0},
      {"Only\xB0", "Only", 0, 0},
      {"Both\xB0"
       "CR",
       "Both", 0, 2},
      {"Macron\xAF"
       "C first\xB0"
       "R",
       "Macron", 0, 2}, // all letters behind the mark count
  };
  for (const auto& c : cases) {
    std::string text = c.text;
    CtlOptions o{};
    EXPECT_EQ(CtlParseOptions(text.data(), o), 0);
    EXPECT_STREQ(text.c_str(), c.shown) << c.text;
    EXPECT_EQ(o.font, c.font) << c.text;
    EXPECT_EQ(o.alignment, c.alignment) << c.text;
  }
}

TEST(CtlParseOptions, NumbersFlagsAndPrefilledValues) {
  std::string text = "Name\xB0L-12xP00042ZX";
  CtlOptions o{};
  o.alignment = 2; // letters a new suffix does not name keep their values
  o.numberP = 9;
  CtlParseOptions(text.data(), o);
  EXPECT_EQ(o.numberL, -12);
  EXPECT_EQ(o.numberP, 42);
  EXPECT_EQ(o.flagX, 1);
  EXPECT_EQ(o.flagZ, 1);
  EXPECT_EQ(o.alignment, 2);

  std::string wide = "x\xB0P123456";
  CtlParseOptions(wide.data(), o);
  EXPECT_EQ(o.numberP, 12345); // five digits at most

  CtlOptions untouched{};
  EXPECT_EQ(CtlParseOptions(nullptr, untouched), 0);
  BoldFontScope noBold(0);
  std::string b = "Bold\xB0"
                  "B";
  CtlParseOptions(b.data(), untouched);
  EXPECT_EQ(untouched.font, 0u); // no bold dialog font yet
}

TEST(CtlFontSpecFor, SettingsFixedFacesCapsAndResolution) {
  CtlSettingFont settings[9];
  settings[0] = {"Times New Roman", 14, 0};
  settings[1] = {"Arial", 12, 2};
  settings[2] = {"Arial", 12, 3};
  settings[3] = {"Arial", 11, 0};
  CtlFontSpec f = CtlFontSpecFor(10, 96, settings);
  EXPECT_EQ(f.face, "Times New Roman");
  EXPECT_EQ(f.points, 12);
  EXPECT_EQ(f.height, -16);
  EXPECT_EQ(CtlFontSpecFor(0, 96, settings).points, 14);
  f = CtlFontSpecFor(11, 96, settings);
  EXPECT_EQ(f.points, 10);
  EXPECT_EQ(f.weight, 400);
  EXPECT_TRUE(f.italic);
  f = CtlFontSpecFor(12, 96, settings);
  EXPECT_EQ(f.points, 10);
  EXPECT_EQ(f.weight, 700);
  EXPECT_TRUE(f.italic);
  settings[0].points = 11;
  EXPECT_EQ(CtlFontSpecFor(10, 96, settings).points, 11);

  EXPECT_EQ(CtlFontSpecFor(104, 120, settings).points, 7);
  EXPECT_EQ(CtlFontSpecFor(105, 96, settings).points, 9);
  EXPECT_EQ(CtlFontSpecFor(105, 96, settings).weight, 700);
  f = CtlFontSpecFor(102, 96, settings);
  EXPECT_EQ(f.face, "Helv");
  EXPECT_EQ(f.weight, 700);
  EXPECT_EQ(f.height, -12);
  for (int16_t other : {9, 13, 100, 103, 106, -1}) {
    f = CtlFontSpecFor(other, 96, settings);
    EXPECT_EQ(f.face, "Arial") << other;
    EXPECT_EQ(f.points, 9) << other;
    EXPECT_EQ(f.weight, 400) << other;
  }
}

TEST(SysReadProgramFolder, TheSettingsFileIsFoundInAFolderNamedOutsideWindows1252) {
  // The Windows folder comes from the environment in the system's bytes, as HOME does.
  std::string saved = OsWindowsFolder();
  std::string windows = TestFolder() + "/J\xC3\xBCrgen \xE5\xBC\xA0";
  std::filesystem::create_directories(windows);
  std::ofstream(windows + "/velmor.ini") << "[Kth7m]\nkthdir=/data/\xE5\xBC\xA0\n";
  setenv("KW_WINDIR", windows.c_str(), 1);
  std::string folder;
  SysReadProgramFolder(folder);
  setenv("KW_WINDIR", saved.c_str(), 1);
  EXPECT_EQ(folder, "/data/\xE5\xBC\xA0");
}

TEST(SysReadProgramFolder, EntryDefaultAndTrailingSeparator) {
  std::string ini = OsWindowsFolder() + "/velmor.ini";
  std::remove(ini.c_str());
  std::string folder;
  SysReadProgramFolder(folder);
  std::string def = OsDefaultProgramFolder();
  while (!def.empty() && def.back() == '/')
    def.pop_back();
  EXPECT_EQ(folder, def);

  std::ofstream(ini) << "[Other]\nkthdir=/wrong\n\n[kth7M]\r\n  KthDir = /data/kin/ \r\n";
  SysReadProgramFolder(folder);
  EXPECT_EQ(folder, "/data/kin");
  std::ofstream(ini) << "[Kth7m]\nkthdir=\n";
  SysReadProgramFolder(folder);
  EXPECT_EQ(folder, "");
  // A long folder is taken whole, never cut into another folder's name; one longer than the
  // program folder can hold is not used.
  std::string deep = "/data/" + std::string(150, 'k') + "/kinweave";
  std::ofstream(ini) << "[Kth7m]\nkthdir=" << deep << "/\n";
  SysReadProgramFolder(folder);
  EXPECT_EQ(folder, deep);
  std::ofstream(ini) << "[Kth7m]\nkthdir=/" << std::string(PATH_FOLDER_MAX + 1, 'k') << "\n";
  SysReadProgramFolder(folder);
  EXPECT_EQ(folder, def);
  // Written on Windows the folder is Windows-1252, written here UTF-8: both name one folder.
  std::ofstream(ini) << "[Kth7m]\nkthdir=/data/M\xFCller\n";
  SysReadProgramFolder(folder);
  EXPECT_EQ(folder, "/data/M\xC3\xBCller");
  std::ofstream(ini) << "[Kth7m]\nkthdir=/data/M\xC3\xBCller/\xE5\xBC\xA0\n";
  SysReadProgramFolder(folder);
  EXPECT_EQ(folder, "/data/M\xC3\xBCller/\xE5\xBC\xA0");
  std::remove(ini.c_str());
}
