/*
 * Checks how a path is cut into the folder, name and extension of a PathSpec and how those parts
 * are put together again. The table tests run each row through PathSplit or PathFromParts and
 * compare the fields or the rebuilt full name with what is expected. The later tests cover the
 * program's subfolders, the bitmap chosen for a media file, and folder creation and file lookup on
 * the real disk. The program folder and the HOME variable are shared by the whole process, so a
 * test that depends on one of them sets it first.
 */
#include "core/path.h"

#include "platform/os_file.h"
#include "platform/os_system.h"
#include "tests/test_util.h"

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <pwd.h>
#include <string>
#include <unistd.h>

// Each row checks both directions: the fields after the split, then the full name rebuilt from
// them. A Linux path must come back exactly as given, so "/home/a/" keeps its last slash although
// the folder field holds "/home/a". Only the stored Windows forms change.
TEST(Path, SplitAndRebuildTable) {
  struct Case {
    const char* path;
    const char* folder;
    const char* name;
    const char* ext;
    const char* full; // PathGetFullName of the split spec
  } cases[] = {
      {"/home/a/b.kfw", "/home/a", "b", "kfw", "/home/a/b.kfw"},
      {"/b.kfw", "/", "b", "kfw", "/b.kfw"},
      {"b.kfw", "", "b", "kfw", "b.kfw"},
      {"Smith.html", "", "Smith", "html", "Smith.html"}, // four-letter extension kept whole
      {"photo.jpeg", "", "photo", "jpeg", "photo.jpeg"},
      {"/data/v1.2/Smith", "/data/v1.2", "Smith", "", "/data/v1.2/Smith"},
      {"/home/a/", "/home/a", "", "", "/home/a/"},
      {"rel/dir/Smith.KFW", "rel/dir", "Smith", "KFW", "rel/dir/Smith.KFW"}, // case kept
      {"a.b.c", "", "a.b", "c", "a.b.c"},
      {"/x/file.averyveryverylongext", "/x", "file.averyveryverylongext", "",
       "/x/file.averyveryverylongext"}, // an extension without room stays in the name
      {"/x/back\\slash.txt", "/x", "back\\slash", "txt", "/x/back\\slash.txt"},
      {"/x/file.", "/x", "file.", "", "/x/file."}, // a trailing dot names another file
      {"/x/y/..", "/x/y", "..", "", "/x/y/.."},
      {".", "", ".", "", "."},
      // Stored Windows paths: no drive on Linux, backslashes become the separator.
      {"C:\\Kth7m\\Smith.kfw", "Kth7m", "Smith", "kfw", "Kth7m/Smith.kfw"},
      {"\\A\\B\\b.kfw", "A/B", "b", "kfw", "A/B/b.kfw"},
      {"c:Smith.kfw", "", "Smith", "kfw", "Smith.kfw"},
      {"C:\\A\\b.", "A", "b", "", "A/b"}, // Windows drops a trailing dot itself
  };
  for (const Case& c : cases) {
    PathSpec spec;
    EXPECT_EQ(PathSplit(spec, c.path), 0) << c.path;
    EXPECT_EQ(spec.drive, 0) << c.path;
    EXPECT_STREQ(spec.folder, c.folder) << c.path;
    EXPECT_STREQ(spec.name, c.name) << c.path;
    EXPECT_STREQ(spec.ext, c.ext) << c.path;
    EXPECT_STREQ(PathGetFullName(spec), c.full) << c.path;
  }
}

// An empty path is no error. The split answers 0 and the spec goes on holding the path from the
// call before.
TEST(Path, SplitOfAnEmptyPathChangesNothingAndTheCallersTextStays) {
  PathSpec spec;
  PathSplit(spec, "/keep/me.txt");
  EXPECT_EQ(PathSplit(spec, ""), 0);
  EXPECT_STREQ(PathGetFullName(spec), "/keep/me.txt");
  // A writable array, because a split that turned the backslashes round in place would show here.
  // The conversion may only reach the spec.
  char text[] = "C:\\A\\b.kfw";
  PathSplit(spec, text);
  EXPECT_STREQ(text, "C:\\A\\b.kfw");
}

TEST(Path, SplitCutsAnOverlongPartWithinItsRoomAndSaysSo) {
  // The folder comes to 801 characters with its leading slash and the name to 300. Both are over
  // their limits, while the extension fits and must survive whole.
  std::string path = "/" + std::string(800, 'f') + "/" + std::string(300, 'n') + ".txt";
  PathSpec spec;
  EXPECT_EQ(PathSplit(spec, path.c_str()), 1);
  EXPECT_EQ(std::strlen(spec.folder), static_cast<size_t>(PATH_FOLDER_MAX));
  EXPECT_EQ(std::strlen(spec.name), static_cast<size_t>(PATH_PART_MAX));
  EXPECT_STREQ(spec.ext, "txt");
  // Two parts at their limits, with separator, dot and extension, must still fit a buffer sized
  // for a full name.
  EXPECT_LE(std::strlen(PathGetFullName(spec)), static_cast<size_t>(PATH_FULL_MAX));
}

// The separate extension is added only if the name has no dot among its last four characters.
// "Smith.kfw" has one there and ignores "rtf"; in "Smith.Family" the dot is seventh from the end,
// so ".kfw" is added. A null name leaves just the dot and the extension.
TEST(Path, FromPartsKeepsCaseAndSplitsAShortExtension) {
  struct Case {
    const char* folder;
    const char* nameWithExt;
    const char* ext;
    const char* full;
  } cases[] = {
      {"/home/Ann/Trees", "Smith Family.kfw", nullptr, "/home/Ann/Trees/Smith Family.kfw"},
      {"/home/Ann/", "Smith", "rtf", "/home/Ann/Smith.rtf"},
      {"/r", "Smith.kfw", "rtf", "/r/Smith.kfw"},           // the name's extension wins
      {"/r", "Smith.Family", "kfw", "/r/Smith.Family.kfw"}, // no dot in the last four
      {"/r", "photo.jpeg", nullptr, "/r/photo.jpeg"},       // still the same file
      {"C:\\Velmor\\Kth7m", "K7PREF.DAT", nullptr, "Velmor/Kth7m/K7PREF.DAT"},
      {"", "bare.txt", nullptr, "bare.txt"},
      {"/", "root.txt", nullptr, "/root.txt"},
      {"/r", nullptr, "kfw", "/r/.kfw"},
  };
  for (const Case& c : cases) {
    PathSpec spec;
    // A drive letter is passed for every row, and the spec must still end up with drive 0.
    PathFromParts('c', c.folder, c.nameWithExt, c.ext, spec);
    EXPECT_EQ(spec.drive, 0);
    EXPECT_STREQ(PathGetFullName(spec), c.full) << c.folder << " " << c.nameWithExt;
  }
  PathSpec spec;
  // The full name reads the same wherever the extension was cut off, so the two fields are checked
  // by themselves.
  PathFromParts(0, "/r", "Smith.KFW", nullptr, spec);
  EXPECT_STREQ(spec.name, "Smith");
  EXPECT_STREQ(spec.ext, "KFW");
}

TEST(Path, FileNameFolderAndExtension) {
  PathSpec spec;
  PathSplit(spec, "/home/a/Smith");
  EXPECT_STREQ(PathGetFileName(spec), "Smith");
  char out[PATH_FULL_MAX + 1];
  // With 1 the result also holds the name and extension, and the dot is written even when the
  // extension is empty. With 0 it is the folder alone, ending in a separator.
  PathGetFolder(out, spec, 1);
  EXPECT_STREQ(out, "/home/a/Smith.");
  PathGetFolder(out, spec, 0);
  EXPECT_STREQ(out, "/home/a/");
  PathSetExt(spec, "HTML");
  EXPECT_STREQ(PathGetFileName(spec), "Smith.HTML");
  PathGetExtLower(spec, out);
  EXPECT_STREQ(out, "html");
  // PathSetExt cuts an overlong extension to its room, whereas PathSplit leaves one in the name.
  PathSetExt(spec, "averyveryverylongextension");
  EXPECT_EQ(std::strlen(spec.ext), static_cast<size_t>(PATH_EXT_MAX));
  PathSplit(spec, "/b.kfw");
  // The root is already a separator, so no second one may follow.
  PathGetFolder(out, spec, 0);
  EXPECT_STREQ(out, "/");
  PathSplit(spec, "b.kfw");
  PathGetFolder(out, spec, 1);
  EXPECT_STREQ(out, "b.kfw");
}

TEST(Path, JoinAddsOneSeparator) {
  char out[64];
  EXPECT_STREQ(PathJoin(out, "/a", "b"), "/a/b");
  EXPECT_STREQ(PathJoin(out, "/a/", "b"), "/a/b");
  EXPECT_STREQ(PathJoin(out, "/", "b"), "/b");
  EXPECT_STREQ(PathJoin(out, "", "b"), "b");
  // The target is also the first argument, so PathJoin must not clear or overwrite it before
  // reading it.
  std::strcpy(out, "/a");
  EXPECT_STREQ(PathJoin(out, out, "b"), "/a/b"); // in place
}

// Kind 9 answers the program folder with a closing separator, kinds 1 and 8 the same folder
// without one.
TEST(Path, ProgramSubfoldersByKind) {
  std::strcpy(gProgramFolder, "/opt/Kin");
  struct Case {
    int16_t kind;
    const char* folder;
  } cases[] = {{2, "/opt/Kin/MMedia"},
               {3, "/opt/Kin/Reports"},
               {4, "/opt/Kin/Graphics"},
               {5, "/opt/Kin/Graphics/Backg"},
               {6, "/opt/Kin/Graphics/Icons"},
               {7, "/opt/Kin/Graphics/Lines"},
               {9, "/opt/Kin/"},
               {1, "/opt/Kin"},
               {8, "/opt/Kin"}};
  char out[PATH_FULL_MAX + 1];
  for (const Case& c : cases) {
    EXPECT_EQ(PathGetProgramSubfolder(out, c.kind), 0);
    EXPECT_STREQ(out, c.folder) << c.kind;
  }
  // With the program folder empty, the subfolder is built on the system's default folder instead.
  gProgramFolder[0] = 0;
  PathGetProgramSubfolder(out, 3);
  EXPECT_EQ(std::string(out), OsDefaultProgramFolder() + "/Reports");
}

TEST(Path, ProgramFolderWithoutHomeIsInTheAccountsHomeNotTmp) {
  const char* home = std::getenv("HOME");
  // The text is copied because the pointer from getenv may no longer be valid once the variable is
  // removed.
  std::string saved = home ? home : "";
  unsetenv("HOME");
  // The expected folder follows the same order of choice: the home in the account's entry, and
  // /tmp only when there is none.
  passwd* account = getpwuid(getuid());
  std::string expected =
      (account && account->pw_dir && *account->pw_dir ? account->pw_dir : "/tmp") +
      std::string("/.local/share/kinweave");
  gProgramFolder[0] = 0;
  char out[PATH_FULL_MAX + 1];
  PathGetProgramSubfolder(out, 1);
  setenv("HOME", saved.c_str(), 1);
  EXPECT_EQ(std::string(out), expected);
}

// Case is ignored, but the extension must match as a whole: "av", "g" and "jpeg" get 404, the same
// answer as no extension at all.
TEST(Path, MediaBitmapByExtension) {
  struct Case {
    const char* path;
    int16_t bitmap;
  } cases[] = {{"a.JPG", 1238}, {"a.png", 1238}, {"a.avi", 1240}, {"a.MoV", 1240}, {"a.wav", 1239},
               {"a.doc", 404},  {"a", 404},      {"a.av", 404},   {"a.g", 404},    {"a.jpeg", 404}};
  for (const Case& c : cases) {
    PathSpec spec;
    PathSplit(spec, c.path);
    EXPECT_EQ(FileGetMediaBitmap(spec), c.bitmap) << c.path;
  }
}

TEST(Path, CreateFolderAndSubfolder) {
  std::string base = TestFolder();
  PathSpec spec;
  PathSplit(spec, (base + "/new/file.txt").c_str());
  // PathCreateFolder works on the folder part and answers nonzero only when it made the folder. An
  // existing folder and a failure both give 0.
  EXPECT_NE(PathCreateFolder(spec), 0);
  EXPECT_TRUE(OsIsFolder(base + "/new"));
  EXPECT_EQ(PathCreateFolder(spec), 0); // already there
  PathSplit(spec, (base + "/new/Sub").c_str());
  // Here the name is part of the folder to make, and 0 means success, the reverse of
  // PathCreateFolder.
  EXPECT_EQ(PathCreateSubfolder(spec), 0);
  EXPECT_TRUE(OsIsFolder(base + "/new/Sub"));
  PathSplit(spec, (base + "/a/b/c.txt").c_str());
  EXPECT_EQ(PathCreateFolder(spec), 0); // one level only
}

// The folder buffer is input and output at once. A hit appends the name to it; a miss must leave
// the text as it was, since the caller still needs the folder.
TEST(Path, FindFileInFolderAnswersOnlyAnExistingFile) {
  std::string base = TestFolder();
  std::filesystem::create_directories(base + "/sub");
  std::FILE* f = std::fopen((base + "/a.jpg").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  // The name alone fills a full path buffer, so no room is left for the folder and separator
  // before it.
  const std::string longName(PATH_FULL_MAX, 'x');
  struct Case {
    std::string folder;
    const char* name;
    int16_t found;
    std::string after;
  } cases[] = {
      {base, "a.jpg", 1, base + "/a.jpg"},
      {base + "/", "a.jpg", 1, base + "/a.jpg"}, // one separator, not two
      {base, "sub", 0, base},                    // a folder is not a file
      {base, "b.jpg", 0, base},
      {base, longName.c_str(), 0, base}, // too long for the buffer
  };
  for (const Case& c : cases) {
    char folder[PATH_FULL_MAX + 1];
    std::strcpy(folder, c.folder.c_str());
    EXPECT_EQ(PathFindFileInFolder(folder, c.name), c.found) << c.folder << " " << c.name;
    EXPECT_EQ(std::string(folder), c.after);
  }
}
