#include "core/file.h"

#include "platform/os_file.h"
#include "tests/test_util.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <sys/stat.h>
#include <utime.h>

namespace {

PathSpec SpecOf(const std::string& path) {
  PathSpec spec;
  PathSplit(spec, path.c_str());
  return spec;
}

void WriteFile(const std::string& path, const std::string& text, bool executable = false) {
  std::ofstream(path, std::ios::binary) << text;
  if (executable) chmod(path.c_str(), 0755);
}

} // namespace

TEST(File, CreateMakesAMissingFolderOneLevel) {
  std::string base = TestFolder();
  PathSpec spec = SpecOf(base + "/Reports/out.rtf");
  FileHandle f = FileCreate(spec);
  ASSERT_NE(f, FILE_INVALID);
  EXPECT_EQ(FileWriteText(f, "abc"), 3);
  FileClose(f);
  EXPECT_EQ(FileGetSizeByPath(spec), 3);
  PathSpec deep = SpecOf(base + "/x/y/out.rtf");
  EXPECT_EQ(FileCreate(deep), FILE_INVALID);
}

TEST(File, WriteTextCrlfCompletesLoneCarriageReturns) {
  std::string base = TestFolder();
  PathSpec spec = SpecOf(base + "/t.txt");
  FileHandle f = FileCreate(spec);
  ASSERT_NE(f, FILE_INVALID);
  EXPECT_EQ(FileWriteTextCrlf(f, "a\rb\r\nc\r"), 9);
  EXPECT_EQ(FileWriteText(FILE_INVALID, "x"), 0);
  FileClose(f);
  f = FileOpen(spec, 1);
  char buf[16] = {};
  EXPECT_EQ(FileRead(f, buf, sizeof buf), 9);
  EXPECT_EQ(std::string(buf), "a\r\nb\r\nc\r\n");
  EXPECT_EQ(FileGetSize(f), 9);
  FileClose(f);
}

TEST(File, ExistsCopyDeleteAndCount) {
  std::string base = TestFolder();
  PathSpec a = SpecOf(base + "/a.txt"), b = SpecOf(base + "/b.txt");
  EXPECT_EQ(FileExists(a), 0);
  EXPECT_EQ(FileCanOpen(a), 0);
  WriteFile(base + "/a.txt", "hello");
  EXPECT_EQ(FileExists(a), 1);
  EXPECT_EQ(FileCanOpen(a), 1);
  FileHandle held = FileOpen(a, 1);
  EXPECT_EQ(FileCanOpen(a), 0); // someone has it open
  FileClose(held);
  EXPECT_EQ(FileCopy(b, a), 0);
  EXPECT_EQ(FileGetSizeByPath(b), 5);
  PathSpec missing = SpecOf(base + "/none.txt");
  EXPECT_EQ(FileCopy(b, missing), 1);
  EXPECT_EQ(FileCountEntries(base.c_str()), 4); // ".", "..", a.txt, b.txt
  EXPECT_NE(FileDeleteIfExists(b), 0);
  EXPECT_EQ(FileDeleteIfExists(b), 0);
  EXPECT_EQ(FileGetSizeByPath(b), 0);
  EXPECT_EQ(FileCountEntries((base + "/nowhere").c_str()), 0);
}

TEST(File, LastUpdateTextUsesATwelveHourClock) {
  std::string base = TestFolder();
  std::string path = base + "/dated.kfw";
  WriteFile(path, "x");
  struct Case {
    int hour, minute;
    const char* text;
  } cases[] = {
      {0, 30, "Last update: March 7, 2021 12:30 AM"},
      {11, 5, "Last update: March 7, 2021 11:05 AM"},
      {12, 0, "Last update: March 7, 2021 12:00 PM"},
      {23, 59, "Last update: March 7, 2021 11:59 PM"},
  };
  for (const Case& c : cases) {
    std::tm local{};
    local.tm_year = 2021 - 1900, local.tm_mon = 2, local.tm_mday = 7;
    local.tm_hour = c.hour, local.tm_min = c.minute, local.tm_isdst = -1;
    utimbuf times{std::mktime(&local), std::mktime(&local)};
    ASSERT_EQ(utime(path.c_str(), &times), 0);
    PathSpec spec = SpecOf(path);
    char out[FILE_UPDATE_TEXT_MAX + 1];
    FileLastUpdateText(spec, out);
    EXPECT_STREQ(out, c.text);
  }
  PathSpec missing = SpecOf(base + "/none.kfw");
  char out[FILE_UPDATE_TEXT_MAX + 1] = "junk";
  FileLastUpdateText(missing, out);
  EXPECT_STREQ(out, "");
}

TEST(File, AppNameOfKnownAndOtherPrograms) {
  std::string base = TestFolder();
  WriteFile(base + "/abiword", "#!/bin/sh\n", true);
  WriteFile(base + "/FIREFOX", "#!/bin/sh\n", true);
  WriteFile(base + "/gedit", "#!/bin/sh\n", true);
  WriteFile(base + "/notes.txt", "plain");
  std::filesystem::create_directory(base + "/folder");
  char out[PATH_PART_MAX + 1];
  EXPECT_EQ(FileGetAppName(out, (base + "/abiword").c_str()), 1);
  EXPECT_STREQ(out, "AbiWord");
  EXPECT_EQ(FileGetAppName(out, (base + "/FIREFOX").c_str()), 1); // ignoring case
  EXPECT_STREQ(out, "Firefox");
  EXPECT_EQ(FileGetAppName(out, (base + "/gedit").c_str()), 1);
  EXPECT_STREQ(out, "Gedit");
  EXPECT_EQ(FileGetAppName(out, (base + "/notes.txt").c_str()), 0); // not executable
  EXPECT_EQ(FileGetAppName(out, (base + "/folder").c_str()), 0);
  EXPECT_EQ(FileGetAppName(out, (base + "/").c_str()), 0); // no name
  EXPECT_EQ(FileGetAppName(out, (base + "/missing").c_str()), 0);
}

TEST(File, AppNameOrUndefinedKnowsOnlyListedPrograms) {
  std::string base = TestFolder();
  WriteFile(base + "/firefox", "#!/bin/sh\n", true);
  WriteFile(base + "/SOFFICE", "#!/bin/sh\n", true);
  WriteFile(base + "/gedit", "#!/bin/sh\n", true);
  WriteFile(base + "/xxxx", "#!/bin/sh\n", true);
  char out[PATH_PART_MAX + 1];
  std::string path = base + "/SOFFICE";
  EXPECT_EQ(FileGetAppNameOrUndefined(path.c_str(), out), 0);
  EXPECT_STREQ(out, "LibreOffice Writer");
  EXPECT_EQ(path, base + "/SOFFICE"); // the caller's path keeps its case
  EXPECT_EQ(FileGetAppNameOrUndefined((base + "/firefox").c_str(), out), 0);
  EXPECT_STREQ(out, "Firefox");
  for (std::string other : {base + "/gedit", base + "/xxxx", base + "/none", std::string()}) {
    EXPECT_EQ(FileGetAppNameOrUndefined(other.c_str(), out), 1) << other;
    EXPECT_STREQ(out, "Undefined");
  }
}

TEST(File, AppNameOfABareNameLooksInThePath) {
  std::string base = TestFolder();
  WriteFile(base + "/chromium", "#!/bin/sh\n", true);
  std::string saved = std::getenv("PATH") ? std::getenv("PATH") : "";
  setenv("PATH", ("/nonexistent:" + base).c_str(), 1);
  char out[PATH_PART_MAX + 1];
  EXPECT_EQ(FileGetAppNameOrUndefined("chromium", out), 0);
  EXPECT_STREQ(out, "Chromium");
  EXPECT_EQ(FileGetAppName(out, "no-such-program"), 0);
  setenv("PATH", saved.c_str(), 1);
}

TEST(File, AppNameOfAProgramNamedOutsideAscii) {
  std::string base = TestFolder();
  WriteFile(base + "/b\xC3\xBCro", "#!/bin/sh\n", true);
  WriteFile(base + "/\xE7\xBC\x96\xE8\xBE\x91", "#!/bin/sh\n", true);
  char out[PATH_PART_MAX + 1];
  // Stored in Windows-1252 (from Windows) or in UTF-8, the path finds the program; its name
  // is shown in Windows-1252.
  EXPECT_EQ(FileGetAppName(out, (base + "/b\xFCro").c_str()), 1);
  EXPECT_STREQ(out, "B\xFCro");
  EXPECT_EQ(FileGetAppName(out, (base + "/b\xC3\xBCro").c_str()), 1);
  EXPECT_STREQ(out, "B\xFCro");
  EXPECT_EQ(FileGetAppName(out, (base + "/\xE7\xBC\x96\xE8\xBE\x91").c_str()), 1);
  EXPECT_STREQ(out, "??");
}

TEST(File, DiskFreeAnswersZeroForAFullFileSystem) {
  std::string base = TestFolder();
  // Other tests write files meanwhile, so the free space is only known to be there.
  EXPECT_GT(FileGetDiskFree(base.c_str()), 0);
  // /proc has no room at all, as a full disk.
  if (OsIsFolder("/proc") && OsDiskFree("/proc") == 0) {
    EXPECT_EQ(FileGetDiskFree("/proc"), 0);
  }
  EXPECT_EQ(FileGetDiskFree((base + "/missing").c_str()), 99999000);
}

TEST(File, NamesFromDiskNeverDecodeToASeparatorOrNul) {
  // Linux names are bytes; forms that are not UTF-8 characters become '?' one byte at a time.
  struct Case {
    const char* utf8;
    std::string text;
  } cases[] = {
      {"a\xC0\xAF"
       "b",
       "a??b"},                     // overlong '/'
      {"\xE0\x80\xAF", "???"},      // overlong '/' in three bytes
      {"\xC0\x80", "??"},           // overlong NUL
      {"\xED\xA0\x80", "???"},      // a lone surrogate
      {"\xF4\x90\x80\x80", "????"}, // past U+10FFFF
      {"x\xE2"
       "a",
       "x?a"},                            // cut short before a plain letter, which stays
      {"\xC3\xA9t\xC3\xA9", "\xE9t\xE9"}, // real characters still decode
  };
  for (const Case& c : cases)
    EXPECT_EQ(OsFromUtf8(c.utf8), c.text) << c.utf8;

  std::string base = TestFolder();
  WriteFile(base + "/a\xC0\xAF"
                   "b",
            "x");
  OsFindEntry e;
  OsFind h = OsFindFirst(base, "*", e);
  ASSERT_NE(h, 0);
  std::string listed;
  do
    if (!e.isFolder) listed = e.name;
  while (OsFindNext(h, e));
  OsFindClose(h);
  // The listed name is the file's own bytes, which open that file again; only what is shown
  // turns the broken bytes into '?'.
  EXPECT_EQ(listed, "a\xC0\xAF"
                    "b");
  EXPECT_TRUE(OsPathExists(base + "/" + listed));
  EXPECT_EQ(OsNameForDisplay(listed), "a??b");
}

// Bytes just read are read again from memory, and every way this program can change the file
// shows in the next read: a write through the same handle or by the system layer on it, a
// write or a truncation through another handle.
TEST(File, AReadAgainCostsNoCallAndEveryChangeShowsAtOnce) {
  const std::string path = TestFolder() + "/kept.bin";
  WriteFile(path, std::string(8192, 'a'));
  OsFile r = OsFileOpen(path, OS_ACCESS_RW, OS_SHARE_ALL, OS_OPEN_EXISTING);
  ASSERT_GE(r, 0);
  char bytes[16] = {};
  ASSERT_EQ(FileReadAt(r, 100, bytes, 16), 16);
  int64_t reads = OsFileGetCallCounts().reads;
  ASSERT_EQ(FileReadAt(r, 104, bytes, 8), 8); // inside what was read
  EXPECT_EQ(OsFileGetCallCounts().reads, reads);
  EXPECT_EQ(std::string(bytes, 8), std::string(8, 'a'));

  auto overwrite = [](OsFile f, char c) {
    std::string text(16, c);
    ASSERT_TRUE(OsFileSeek(f, 100));
    ASSERT_EQ(OsFileWrite(f, text.data(), 16), 16);
  };
  struct {
    const char* how;
    char now;
    std::function<void()> change;
  } cases[] = {
      {"a write through the same handle", 'b',
       [&] { ASSERT_TRUE(FileSeek(r, 100) && FileWrite(r, std::string(16, 'b').data(), 16)); }},
      {"a positioned write through the same handle", 'e',
       [&] { ASSERT_EQ(FileWriteAt(r, 100, std::string(16, 'e').data(), 16), 16); }},
      {"a write by the system layer", 'c', [&] { overwrite(r, 'c'); }},
      {"a write through another handle", 'd',
       [&] {
         OsFile w = OsFileOpen(path, OS_ACCESS_RW, OS_SHARE_ALL, OS_OPEN_EXISTING);
         overwrite(w, 'd');
         OsFileClose(w);
       }},
  };
  for (auto& c : cases) {
    ASSERT_EQ(FileReadAt(r, 100, bytes, 16), 16) << c.how;
    c.change();
    ASSERT_EQ(FileReadAt(r, 100, bytes, 16), 16) << c.how;
    EXPECT_EQ(std::string(bytes, 16), std::string(16, c.now)) << c.how;
  }
  ASSERT_EQ(FileReadAt(r, 100, bytes, 16), 16);
  OsFile w = OsFileOpen(path, OS_ACCESS_RW, OS_SHARE_ALL, OS_OPEN_EXISTING);
  ASSERT_TRUE(OsFileTruncate(w, 50));
  OsFileClose(w);
  EXPECT_EQ(FileReadAt(r, 100, bytes, 16), 0);
  FileClose(r);
}

// A list walked in file order is read ahead in a window; records written at their places
// meanwhile (in it, across its end, past it) are what the walk reads after, and the window
// stays: the walk goes on without a call per record.
TEST(File, PositionedWritesDuringAWalkShowInTheWindowAheadAndKeepIt) {
  const std::string path = TestFolder() + "/walk.bin";
  WriteFile(path, std::string(1 << 20, 'a'));
  OsFile f = OsFileOpen(path, OS_ACCESS_RW, OS_SHARE_ALL, OS_OPEN_EXISTING);
  ASSERT_GE(f, 0);
  char bytes[64] = {};
  for (uint32_t at = 0; at < 4 * 64; at += 64)
    ASSERT_EQ(FileReadAt(f, at, bytes, 64), 64);
  int64_t reads = OsFileGetCallCounts().reads;
  std::string b(64, 'b'), c(64, 'c'), d(64, 'd');
  ASSERT_EQ(FileWriteAt(f, 4 * 64, b.data(), 64), 64);          // the next record
  ASSERT_EQ(FileWriteAt(f, 256 * 1024 - 32, c.data(), 64), 64); // across the window's end
  ASSERT_EQ(FileWriteAt(f, 512 * 1024, d.data(), 64), 64);      // far past it
  for (uint32_t at = 4 * 64; at < 4096; at += 64) {
    ASSERT_EQ(FileReadAt(f, at, bytes, 64), 64);
    EXPECT_EQ(std::string(bytes, 64), std::string(64, at == 4 * 64 ? 'b' : 'a')) << at;
  }
  EXPECT_LE(OsFileGetCallCounts().reads - reads, 1);
  ASSERT_EQ(FileReadAt(f, 256 * 1024 - 64, bytes, 64), 64);
  EXPECT_EQ(std::string(bytes, 64), std::string(32, 'a') + std::string(32, 'c'));
  ASSERT_EQ(FileReadAt(f, 256 * 1024, bytes, 64), 64);
  EXPECT_EQ(std::string(bytes, 64), std::string(32, 'c') + std::string(32, 'a'));
  ASSERT_EQ(FileReadAt(f, 512 * 1024, bytes, 64), 64);
  EXPECT_EQ(std::string(bytes, 64), d);
  FileClose(f);
}

// Telling the size of a file being written leaves its position where the writes go on.
TEST(File, SizeLeavesTheWritePositionAlone) {
  PathSpec spec = SpecOf(TestFolder() + "/grow.txt");
  FileHandle f = FileCreate(spec);
  ASSERT_NE(f, FILE_INVALID);
  EXPECT_EQ(FileWriteText(f, "abc"), 3);
  ASSERT_TRUE(FileSeek(f, 1));
  EXPECT_EQ(FileGetSize(f), 3);
  EXPECT_EQ(FileWriteText(f, "XYZ"), 3);
  EXPECT_EQ(FileGetSize(f), 4);
  EXPECT_EQ(FileWriteText(f, "!"), 1);
  FileClose(f);
  f = FileOpen(spec, 1);
  char buf[16] = {};
  EXPECT_EQ(FileRead(f, buf, sizeof buf), 5);
  EXPECT_EQ(std::string(buf), "aXYZ!");
  FileClose(f);
}
