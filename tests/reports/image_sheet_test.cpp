// The information sheet of a linked picture, written to the print file.
#include "reports/image_sheet.h"

#include "core/item_block.h"
#include "media/image_items.h"
#include "media/image_kit.h"
#include "output/print_file.h"
#include "output/report_job.h"
#include "platform/gdi.h"
#include "tests/core/family_file_fixture.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Makes a PNG in the test folder, links it to a family of two, prints its information sheet and
// reads the print file back, first record by record and then as raw bytes searched for the texts.
// SetUp creates the family the picture is linked to, and switches the quiet boxes on until
// TearDown. The picture must be saved before its item is made, so New takes the path that Png
// returns.
class ImageSheet : public FamilyFileTest {
protected:
  void SetUp() override {
    FamilyFileTest::SetUp();
    folder_ = TestFolder();
    ImageKitTestQuietBoxes(true);
    family_ = FamilyNew(Person(1, "John", "Smith"), Person(2, "Mary", "Jones"));
  }
  void TearDown() override {
    ImageKitTestQuietBoxes(false);
    FamilyFileTest::TearDown();
  }
  std::string Png(const std::string& name, int32_t w, int32_t h) {
    std::string p = folder_ + "/" + name;
    GdiBitmap bmp = GdiCreateBitmap(w, h, 1, 32);
    EXPECT_TRUE(GdiSaveBitmapPng(bmp, p));
    GdiDeleteObject(bmp);
    return p;
  }
  MemHandle New(const std::string& path, int32_t family) {
    PathSpec spec;
    PathSplit(spec, path.c_str());
    return ImagesNewItem(spec, family);
  }
  std::string folder_;
  int32_t family_ = 0;
};

} // namespace

TEST_F(ImageSheet, TheInformationSheetGoesToThePrintFileWithThePictureAndItsFields) {
  // The print file is looked for under gProgramFolder, which is shared by the whole program, so
  // the test points it at a folder of its own and puts the old text back at the end.
  std::string saved = gProgramFolder;
  std::string program = folder_ + "/Program";
  fs::create_directories(program);
  std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", program.c_str());
  gOutMinFree = 0;
  MemHandle item = New(Png("sheet.png", 20, 10), family_);
  // The lengths count the closing zero: "Wedding" has 7 characters and is stored as 8, "June
  // 1921." has 10 and is stored as 11.
  ItemSetPart(item, IMAGE_PART_CAPTION, 8, "Wedding");
  ItemSetPart(item, IMAGE_PART_MEMO, 11, "June 1921.");
  EXPECT_EQ(ImagesPrintInfo(item), OUT_AFTER_PRINT);
  std::ifstream in(program + "/~Print.fil", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<uint8_t> data(bytes.begin(), bytes.end());
  bool complete = false;
  bool picture = false;
  for (const PrintFileRecord& r : PrintFileReadRecords(data, &complete))
    if (r.code == 41) picture = true;
  EXPECT_TRUE(complete);
  EXPECT_TRUE(picture) << "the picture record";
  std::string family = "John Smith & Mary Jones";
  for (std::string text : {std::string("Wedding"), std::string("File Name:"), std::string("Memo:"),
                           std::string("June 1921."), std::string("Size:"),
                           std::string("Family Card:"), family, std::string("ID:")})
    EXPECT_NE(bytes.find(text), std::string::npos) << text;
  MemFree(item);
  std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", saved.c_str());
}
