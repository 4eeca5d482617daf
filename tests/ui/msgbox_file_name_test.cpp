// A family file named outside Windows-1252 opens itself, never a file whose shown form matches,
// and the messages that name it show '?' for what Windows-1252 cannot show.
#include "core/family_file.h"
#include "core/file.h"
#include "core/path.h"
#include "core/store.h"
#include "platform/os_file.h"
#include "tests/test_util.h"
#include "ui/msgbox_args.h"

#include <fstream>
#include <gtest/gtest.h>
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

} // namespace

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
  MsgArg arg;
  std::vector<std::string> texts = MsgBoxArgTexts(39, arg);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1], "?? Zhang"); // the message shows the name as it can
  StoreCloseFamilyFile();
  PathSpec decoy = SpecOf(folder + "/?? Zhang.kfw");
  EXPECT_EQ(ReadAll(decoy), "not a family file");
  EXPECT_NE(StoreOpenFamilyFile(decoy), 0); // and it is still no family file
}
