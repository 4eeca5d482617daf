// File names outside Windows-1252: every file operation uses the name's own bytes (UTF-8), so
// a Greek, Chinese or Cyrillic name opens its own file and never one whose shown form matches;
// only what is shown turns such characters into '?'. Stored Windows-1252 paths still open.
// The names below are written in UTF-8, as the system gives them.
#include "core/family_file.h"
#include "core/file.h"
#include "core/path.h"
#include "core/store.h"
#include "platform/os_file.h"
#include "tests/test_util.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <set>
#include <string>

namespace {

std::string ReadAll(PathSpec& spec) {
  FileHandle f = FileOpen(spec, 1);
  if (f == FILE_INVALID) return "<cannot open>";
  std::string text(static_cast<size_t>(FileGetSize(f)), '\0');
  FileRead(f, text.data(), static_cast<int32_t>(text.size()));
  FileClose(f);
  return text;
}

void WriteAll(const std::string& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

PathSpec SpecOf(const std::string& path) {
  PathSpec spec;
  EXPECT_EQ(PathSplit(spec, path.c_str()), 0) << path;
  return spec;
}

std::set<std::string> Listed(const std::string& folder, const char* pattern) {
  std::set<std::string> names;
  OsFindEntry e;
  OsFind h = OsFindFirst(folder, pattern, e);
  if (!h) return names;
  do
    if (!e.isFolder) names.insert(e.name);
  while (OsFindNext(h, e));
  OsFindClose(h);
  return names;
}

struct NameCase {
  const char* name;  // as the system holds it
  const char* shown; // in Windows-1252, as the screen shows it
};
const NameCase kNames[] = {
    {"Αλέξανδρος.kfw", "??????????.kfw"},                    // Greek
    {"张伟 Zhang.kfw", "?? Zhang.kfw"},                      // Chinese
    {"Иванов Семья.kfw", "?????? ?????.kfw"},                // Cyrillic
    {"Müller Ångström.kfw", "M\xFCller \xC5ngstr\xF6m.kfw"}, // Latin-1 accents
    {"Œuvre – 5 €.kfw", "\x8Cuvre \x96 5 \x80.kfw"},         // Windows-1252's own
    {"混合 Ωmega ü.kfw", "?? ?mega \xFC.kfw"},               // mixed scripts
    {"\xF0\x9F\x8C\xB3 tree.kfw", "? tree.kfw"},             // four bytes
};

} // namespace

TEST(PathNames, EachNameIsCreatedOpenedListedCopiedRenamedAndDeletedUnderItsOwnBytes) {
  // The folder is made by the first create, one level, under its own name too.
  std::string folder = TestFolder() + "/Семья 家";
  // A file whose name is what the others show as: it must never be opened in their place.
  const std::string decoy = folder + "/?? Zhang.kfw";
  for (const NameCase& c : kNames) {
    SCOPED_TRACE(c.name);
    PathSpec spec = SpecOf(folder + "/" + c.name);
    EXPECT_EQ(std::string(PathGetFileName(spec)), c.name);
    EXPECT_EQ(PathForDisplay(PathGetFileName(spec)), c.shown);
    FileHandle f = FileCreate(spec);
    ASSERT_NE(f, FILE_INVALID);
    EXPECT_EQ(FileWriteText(f, c.name), static_cast<int32_t>(std::strlen(c.name)));
    FileClose(f);
    if (!OsPathExists(decoy)) WriteAll(decoy, "decoy");

    // On disk under exactly those bytes, as any other program sees it.
    EXPECT_TRUE(std::filesystem::is_regular_file(folder + "/" + c.name));
    EXPECT_EQ(FileExists(spec), 1);
    EXPECT_EQ(FileCanOpen(spec), 1);
    EXPECT_EQ(FileGetSizeByPath(spec), static_cast<int32_t>(std::strlen(c.name)));
    EXPECT_EQ(ReadAll(spec), c.name);
    char updated[FILE_UPDATE_TEXT_MAX + 1];
    FileLastUpdateText(spec, updated);
    EXPECT_EQ(std::strncmp(updated, "Last update: ", 13), 0) << updated;
    EXPECT_EQ(Listed(folder, "*.KFW").count(c.name), 1u);

    PathSpec copy = SpecOf(folder + "/copy " + c.name);
    EXPECT_EQ(FileCopy(copy, spec), 0);
    EXPECT_EQ(ReadAll(copy), c.name);
    std::string renamed = folder + "/renamed " + c.name;
    EXPECT_TRUE(OsFileRename(PathGetFullName(copy), renamed));
    EXPECT_EQ(FileExists(copy), 0);
    PathSpec renamedSpec = SpecOf(renamed);
    EXPECT_EQ(ReadAll(renamedSpec), c.name);
    EXPECT_EQ(FileDeleteIfExists(renamedSpec), 1);
    EXPECT_EQ(FileExists(renamedSpec), 0);
  }
  PathSpec decoySpec = SpecOf(decoy);
  EXPECT_EQ(ReadAll(decoySpec), "decoy");
  std::set<std::string> expected = {"?? Zhang.kfw"};
  for (const NameCase& c : kNames)
    expected.insert(c.name);
  EXPECT_EQ(Listed(folder, "*.*"), expected);

  // Folders by name: a subfolder in Greek, and a missing Chinese folder made by a create.
  PathSpec sub = SpecOf(folder + "/Φάκελος");
  PathCreateSubfolder(sub);
  EXPECT_TRUE(OsIsFolder(folder + "/Φάκελος"));
  PathSpec inNew = SpecOf(folder + "/报告/Report 001, 张 PersonSheet.rtf");
  FileHandle f = FileCreate(inNew);
  ASSERT_NE(f, FILE_INVALID);
  FileClose(f);
  EXPECT_TRUE(OsPathExists(folder + "/报告/Report 001, 张 PersonSheet.rtf"));
  EXPECT_EQ(FileCountEntries((folder + "/报告").c_str()), 3); // ".", ".." and the report
}

TEST(PathNames, AFamilyFileNamedInChineseOpensItselfAndShowsQuestionMarks) {
  struct CloseAtEnd {
    ~CloseAtEnd() {
      if (StoreIsOpen()) StoreCloseFamilyFile();
    }
  } closeAtEnd;
  std::string folder = TestFolder() + "/Ελληνικά";
  ASSERT_TRUE(OsMakeFolder(folder));
  WriteAll(folder + "/?? Zhang.kfw", "not a family file");
  PathSpec spec = SpecOf(folder + "/张伟 Zhang.kfw");
  ASSERT_EQ(StoreNewFamilyFile(spec, 0), 0);
  ASSERT_EQ(StoreOpenFamilyFile(spec), 0);
  EXPECT_STREQ(gFamilyFileName, "张伟 Zhang");
  EXPECT_STREQ(gFamilyFilePath.folder, folder.c_str());
  // How message 39 shows this name is the toolkit's (tests/ui/msgbox_names_test.cpp).
  StoreCloseFamilyFile();
  PathSpec decoy = SpecOf(folder + "/?? Zhang.kfw");
  EXPECT_EQ(ReadAll(decoy), "not a family file");
  EXPECT_NE(StoreOpenFamilyFile(decoy), 0); // and it is still no family file
}

TEST(PathNames, StoredWindows1252PathsStillOpenTheirFiles) {
  std::string base = TestFolder();
  ASSERT_TRUE(OsMakeFolder(base + "/Jörg"));
  WriteAll(base + "/Jörg/Müller.kfw", "found");
  struct Case {
    std::string stored;
    std::string name; // the system's bytes after reading the stored text
  } cases[] = {
      {base + "/J\xF6rg/M\xFCller.kfw", "Müller"}, // stored in Windows-1252
      {base + "/Jörg/Müller.kfw", "Müller"},       // stored by this program, in UTF-8
  };
  for (const Case& c : cases) {
    PathSpec spec;
    EXPECT_EQ(PathSplitText(spec, c.stored.c_str()), 0);
    EXPECT_STREQ(spec.name, c.name.c_str());
    EXPECT_EQ(ReadAll(spec), "found") << c.stored;
  }
  // A stored Windows path keeps splitting, into the system's bytes.
  PathSpec win;
  PathSplitText(win, "C:\\Kth7m\\Fam\xEDlia\\M\xFCller.kfw");
  EXPECT_STREQ(win.folder, "Kth7m/Família");
  EXPECT_STREQ(win.name, "Müller");
  EXPECT_STREQ(win.ext, "kfw");
}

TEST(PathNames, TheStoredFormIsWindows1252WhereItCanBeAndReadsBackToTheSameName) {
  struct Case {
    const char* name;
    const char* stored;
  } cases[] = {
      {"Smith", "Smith"},
      {"Müller €", "M\xFCller \x80"},
      {"张伟 Zhang", "张伟 Zhang"}, // no place in Windows-1252: kept as it is
      {"Ã©", "Ã©"},                 // its Windows-1252 form "\xC3\xA9" would read back as "é"
      {"\xC2\x80", "\xC2\x80"},     // U+0080 is no character of the code page (0x80 is the euro)
      {"\xC2\x81", "\x81"},         // an undefined code keeps its value
  };
  for (const Case& c : cases) {
    EXPECT_EQ(OsNameToText(c.name), c.stored) << c.name;
    EXPECT_EQ(OsNameFromText(OsNameToText(c.name)), c.name) << c.name;
  }
  // Bytes that are no UTF-8 are a Linux name of their own: stored as they are.
  EXPECT_EQ(OsNameToText("a\xFF"), "a\xFF");
}

TEST(PathNames, TheLowerCaseExtensionKeepsItsUtf8Characters) {
  PathSpec spec = SpecOf("/x/a.JPÉG");
  char ext[PATH_EXT_MAX + 1];
  PathGetExtLower(spec, ext);
  EXPECT_STREQ(ext, "jpÉg");
  EXPECT_EQ(FileGetMediaBitmap(spec), 404);
  spec = SpecOf("/x/Ωmega.JPG");
  EXPECT_EQ(FileGetMediaBitmap(spec), 1238);
}

TEST(PathNames, PartsAreCutBetweenCharactersNeverInsideOne) {
  struct Case {
    std::string text;
    size_t max;
    size_t cut;
  } cases[] = {
      {"abc", 5, 3},
      {"abcdef", 4, 4},
      {"ab张", 3, 2},
      {"ab张", 4, 2}, // inside the three bytes: before the character
      {"ab张", 5, 5},
      {"a\xF0\x9F\x8C\xB3", 4, 1},
      {"\xFF\xFF\xFF\xFF", 2, 2}, // broken bytes are no characters and are cut anywhere
      {"a\x80\x80\x80\x80", 3, 3},
  };
  for (const Case& c : cases)
    EXPECT_EQ(OsUtf8CutPoint(c.text, c.max), c.cut) << c.text << " " << c.max;

  std::string name;
  for (int i = 0; i < 100; ++i)
    name += "张";
  std::string folder;
  for (int i = 0; i < 300; ++i)
    folder += "家";
  PathSpec spec;
  EXPECT_EQ(PathSplit(spec, ("/" + folder + "/" + name + ".kfw").c_str()), 1);
  EXPECT_EQ(std::strlen(spec.name), 255u); // 85 whole characters
  EXPECT_TRUE(OsIsUtf8(spec.name));
  EXPECT_EQ(std::strlen(spec.folder), 763u); // "/" and the 254 whole characters that fit
  EXPECT_TRUE(OsIsUtf8(spec.folder));
  EXPECT_STREQ(spec.ext, "kfw");
  std::string fits = "/" + folder.substr(0, 254 * 3);
  EXPECT_EQ(PathSplit(spec, (fits + "/a.kfw").c_str()), 0);
  EXPECT_EQ(std::string(spec.folder), fits);
}
