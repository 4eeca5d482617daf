// The preferences file: the record written and read back byte for byte, the checksum, and
// every kind of file that is not taken (missing, short, one byte changed, another version,
// Shift held), which leaves the defaults and nothing of the rejected file.
#include "shell/preferences.h"

#include "core/date_format.h"
#include "core/path.h"
#include "output/services/report_fields.h"
#include "platform/os_system.h"
#include "tests/test_util.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <vector>

namespace {

void SetReportFolder(const std::string& folder) {
  std::snprintf(gReportFolder, sizeof gReportFolder, "%s", folder.c_str());
}

class PrefsTest : public testing::Test {
protected:
  void SetUp() override {
    std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", TestFolder().c_str());
    gPrefs = Preferences{};
    SetReportFolder(std::string(gProgramFolder) + "/Reports");
  }
  void TearDown() override {
    OsSetKeyDown(0x10, false);
    gProgramFolder[0] = 0;
    gPrefs = Preferences{};
    gReportFolder[0] = 0;
    gDateStyle = 17;
    gDateCentury = 0;
  }
  static std::string Path() {
    char p[PATH_FULL_MAX + 1];
    PrefsGetPath(p);
    return p;
  }
  static std::vector<uint8_t> FileBytes() {
    std::ifstream f(Path(), std::ios::binary);
    return {std::istreambuf_iterator<char>(f), {}};
  }
  static void WriteFile(const std::vector<uint8_t>& bytes) {
    std::ofstream f(Path(), std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  }
  // A record the user has made their own: every field away from its default.
  static void FillRecord() {
    gPrefs.version = PREFS_VERSION;
    gDateStyle = 0x23;
    gDateCentury = 1800;
    gPrefs.value8 = 7;
    for (int i = 0; i < 8; ++i)
      gPrefs.reserved10[i] = static_cast<uint8_t>(0xF0 + i);
    gPrefs.speedNames = 1;
    gReportCounter = 42;
    for (int i = 0; i < 40; ++i)
      gPrefs.report22[i] = static_cast<uint8_t>(i * 7);
    gRtfFont = 5;
    gRtfColors = 1;
    std::snprintf(gReportFolder, sizeof gReportFolder, "/home/ann/Family reports");
    std::snprintf(gPrefs.wordProcessor, PREFS_PATH_SIZE, "/usr/bin/lowriter");
    std::snprintf(gPrefs.webBrowser, PREFS_PATH_SIZE, "/usr/bin/firefox");
    gPrefs.showState = 1;
    gPrefs.x = 40, gPrefs.y = 30, gPrefs.width = 800, gPrefs.height = 600;
  }
};

TEST_F(PrefsTest, TheChecksumAddsTheSignedBytesAfterTheChecksumToVersionAndSize) {
  gPrefs.version = PREFS_VERSION;
  EXPECT_EQ(PrefsChecksum(), 1964); // 1280 + 684, all bytes zero
  gPrefs.dateStyle = 0x00FF;        // bytes FF 00: -1
  EXPECT_EQ(PrefsChecksum(), 1963);
  gPrefs.checksum = 1234; // not part of the sum
  EXPECT_EQ(PrefsChecksum(), 1963);
  gPrefs.rtfColors = 0x7F7F7F7F; // four times 127, and the sum wraps at 16 bits
  std::memset(gPrefs.wordProcessor, 0x7F, sizeof gPrefs.wordProcessor);
  EXPECT_EQ(static_cast<uint16_t>(PrefsChecksum()), static_cast<uint16_t>(1963 + 204 * 127));
}

TEST_F(PrefsTest, ASavedRecordIsTheFileByteForByteAndReadsBackTheSame) {
  FillRecord();
  ASSERT_EQ(PrefsSave(), 1);
  std::vector<uint8_t> bytes = FileBytes();
  ASSERT_EQ(bytes.size(), 684u);
  EXPECT_EQ(std::memcmp(bytes.data(), &gPrefs, 684), 0);
  // Fields at their offsets, little-endian.
  auto i16 = [&](size_t at) { return static_cast<int16_t>(bytes[at] | bytes[at + 1] << 8); };
  EXPECT_EQ(i16(0), 1280);
  EXPECT_EQ(i16(2), PrefsChecksum());
  EXPECT_EQ(i16(4), 0x23);
  EXPECT_EQ(i16(6), 1800);
  EXPECT_EQ(i16(20), 42);
  EXPECT_EQ(i16(62), 5);
  EXPECT_EQ(bytes[68], 1);
  EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[72]), "/home/ann/Family reports");
  EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[272]), "/usr/bin/lowriter");
  EXPECT_STREQ(reinterpret_cast<const char*>(&bytes[472]), "/usr/bin/firefox");
  EXPECT_EQ(i16(672), 1);
  EXPECT_EQ(i16(674), 40);
  EXPECT_EQ(i16(680), 600);

  Preferences saved = gPrefs;
  gPrefs = Preferences{};
  gDateStyle = 17, gReportCounter = 0;
  PrefsLoad();
  EXPECT_EQ(std::memcmp(&gPrefs, &saved, sizeof saved), 0);
  EXPECT_EQ(gDateStyle, 0x23);
  EXPECT_EQ(gDateCentury, 1800);
  EXPECT_EQ(gReportCounter, 42);
  EXPECT_STREQ(gReportFolder, "/home/ann/Family reports");
  ASSERT_EQ(PrefsSave(), 1);
  EXPECT_EQ(FileBytes(), bytes); // and a second save is the same file
}

// Every file the reader must not take gives the defaults, keeps nothing the defaults do not
// set, and leaves the start-up report folder.
TEST_F(PrefsTest, AMissingShortDamagedOrOtherVersionFileGivesTheDefaults) {
  FillRecord();
  ASSERT_EQ(PrefsSave(), 1);
  const std::vector<uint8_t> good = FileBytes();
  struct Case {
    const char* what;
    std::vector<uint8_t> bytes;
    bool present;
  };
  std::vector<Case> cases;
  cases.push_back({"missing", {}, false});
  cases.push_back({"empty", {}, true});
  cases.push_back({"short", std::vector<uint8_t>(good.begin(), good.begin() + 300), true});
  for (size_t at : {4u, 6u, 100u, 683u}) {
    std::vector<uint8_t> b = good;
    b[at] ^= 0x01;
    cases.push_back({"one byte changed", b, true});
  }
  std::vector<uint8_t> other = good;
  other[0] = 0x01; // version 1281 with a checksum made for it
  uint16_t sum = static_cast<uint16_t>(1281 + 684);
  for (size_t i = 4; i < 684; ++i)
    sum = static_cast<uint16_t>(sum + static_cast<int8_t>(other[i]));
  other[2] = static_cast<uint8_t>(sum), other[3] = static_cast<uint8_t>(sum >> 8);
  cases.push_back({"other version", other, true});
  std::vector<uint8_t> longer = good;
  longer.resize(2000, 0xEE); // bytes past the record are not read
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::filesystem::remove(Path());
    if (c.present) WriteFile(c.bytes);
    gPrefs = Preferences{};
    SetReportFolder(std::string(gProgramFolder) + "/Reports");
    gDateCentury = 1900;
    PrefsLoad();
    EXPECT_EQ(gPrefs.version, 1280);
    EXPECT_EQ(gDateStyle, 17);
    EXPECT_EQ(gPrefs.value8, 681);
    EXPECT_EQ(gReportCounter, 0);
    EXPECT_EQ(gPrefs.showState, 2);
    EXPECT_EQ(gPrefs.width, 0);
    EXPECT_STREQ(gPrefs.wordProcessor, "");
    EXPECT_STREQ(gPrefs.webBrowser, "");
    EXPECT_EQ(gDateCentury, 0); // nothing of a rejected file is kept
    EXPECT_EQ(gRtfFont, 0);
    EXPECT_EQ(gPrefs.speedNames, 0);
    EXPECT_EQ(std::string(gReportFolder), std::string(gProgramFolder) + "/Reports");
  }
  WriteFile(longer);
  PrefsLoad();
  EXPECT_EQ(gReportCounter, 42);
}

TEST_F(PrefsTest, ShiftHeldResetsTheDefaultsButKeepsFolderAndRtfOptions) {
  FillRecord();
  ASSERT_EQ(PrefsSave(), 1);
  gPrefs = Preferences{};
  OsSetKeyDown(0x10, true);
  PrefsLoad();
  EXPECT_EQ(gDateStyle, 17);
  EXPECT_EQ(gReportCounter, 0);
  EXPECT_EQ(gPrefs.showState, 2);
  EXPECT_STREQ(gPrefs.wordProcessor, "");
  EXPECT_STREQ(gPrefs.webBrowser, "");
  EXPECT_STREQ(gReportFolder, "/home/ann/Family reports");
  EXPECT_EQ(gRtfFont, 5);
  EXPECT_EQ(gRtfColors, 1);
  EXPECT_EQ(gDateCentury, 1800);
}

TEST_F(PrefsTest, PathsWithoutTheirEndAreEndedAndAFolderThatCannotBeWrittenIsSkipped) {
  FillRecord();
  std::memset(gPrefs.webBrowser, 'b', sizeof gPrefs.webBrowser); // no NUL at all
  ASSERT_EQ(PrefsSave(), 1);
  // The saved record's paths are ended; the damaged bytes of a file are ended on reading too.
  std::vector<uint8_t> bytes = FileBytes();
  EXPECT_EQ(bytes[471], 0);
  EXPECT_EQ(bytes[671], 0);
  PrefsLoad();
  EXPECT_EQ(std::strlen(gPrefs.webBrowser), 199u);

  std::snprintf(gProgramFolder, sizeof gProgramFolder, "/proc/no-such-folder");
  EXPECT_EQ(PrefsSave(), 0);
}

} // namespace
