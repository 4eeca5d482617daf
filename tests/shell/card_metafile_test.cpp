// The family card as a picture: its size and description, the shapes by sex, the marriage box,
// the first twenty children, and the copy on the clipboard.
#include "shell/card_metafile.h"

#include "core/family_file.h"
#include "core/person_links.h"
#include "shell/card_couple.h"
#include "shell/card_layout.h"
#include "tests/core/family_file_fixture.h"

#include "platform/clipboard.h"
#include "platform/win.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

// The extent of a stored picture, from its header.
WinSize Extent(const std::vector<uint8_t>& bits) {
  auto at = [&](size_t i) {
    return static_cast<int32_t>(bits[i] | bits[i + 1] << 8 | bits[i + 2] << 16 | bits[i + 3] << 24);
  };
  return bits.size() >= 16 ? WinSize{at(8), at(12)} : WinSize{0, 0};
}

// A white picture of the size to play into, read back pixel by pixel.
class Canvas {
public:
  Canvas(int32_t w, int32_t h) : bmp_(GdiCreateBitmap(w, h, 1, 32)), dc_(GdiCreateCompatibleDC(0)) {
    GdiSelectObject(dc_, bmp_);
    GdiFillRect(dc_, WinRect{0, 0, w, h}, GdiGetStockObject(WHITE_BRUSH));
  }
  ~Canvas() {
    GdiDeleteDC(dc_);
    GdiDeleteObject(bmp_);
  }
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  GdiDC dc() const { return dc_; }
  GdiColor At(int32_t x, int32_t y) const { return GdiGetPixel(dc_, x, y); }
  void Save(const std::string& path) const { GdiSaveBitmapPng(bmp_, path); }

private:
  GdiBitmap bmp_;
  GdiDC dc_;
};

class CardMetafileTest : public FamilyFileTest {
protected:
  void SetUp() override {
    PathSplit(spec_, (TestFolder() + "/card.kfw").c_str());
    ASSERT_EQ(StoreNewFamilyFile(spec_, 1), 0);
    ASSERT_EQ(StoreOpenFamilyFile(spec_), 0);
    CardLayoutElements(WinRect{0, 0, 640, 420}, 480);
    CardSetChildAreaFixed(WinRect{5, 243, 515, 335});
  }
  void TearDown() override {
    if (StoreIsOpen()) StoreCloseFamilyFile();
    gCurrentCouple = CardCouple{};
  }
  // A husband with his parents, no wife, and 25 children of every sex.
  int32_t Family() {
    int32_t adam = Person(1, "Adam", "Smith"), eve = Person(2, "Eve", "Brown");
    int32_t john = Person(1, "John", "Smith");
    FamilyAddChild(FamilyNew(adam, eve), john);
    int32_t family = FamilyNew(john, 0);
    for (int i = 0; i < 25; ++i)
      FamilyAddChild(family, Person(static_cast<int16_t>(i % 3),
                                    ("Child" + std::to_string(i)).c_str(), "Smith"));
    return family;
  }
  PathSpec spec_;
};

TEST_F(CardMetafileTest, TheCardIsAPictureOfFixedSizeWithBoxesShapedBySex) {
  GdiMetafile mf = CardMakeMetafile(Family());
  ASSERT_NE(mf, 0u);
  EXPECT_EQ(GdiGetEnhMetaFileDescription(mf), std::string("Kinweave 6\0Test Picture\0", 25));
  WinSize size = Extent(GdiGetEnhMetaFileBits(mf));
  EXPECT_NEAR(size.cx, 530, 1); // 530 x 358 screen pixels
  EXPECT_NEAR(size.cy, 358, 1);
  Canvas t(530, 358);
  ASSERT_TRUE(GdiPlayEnhMetaFile(t.dc(), mf, WinRect{0, 0, 530, 358}));
  t.Save("card_metafile.png");
  const GdiColor black = GdiRgb(0, 0, 0), white = GdiRgb(255, 255, 255);
  // Frames are drawn one pixel low: the husband's square corner, the missing wife's rounded one.
  auto at = [&](int x, int y) { return t.At(x, y); };
  EXPECT_EQ(at(5, 73), black);
  EXPECT_EQ(at(265, 73), white);
  EXPECT_EQ(at(300, 73), black);  // her box is there, empty
  EXPECT_EQ(at(260, 150), black); // the line from the marriage down to the children
  // The marriage without date or place still has a box 80 wide: 216 .. 304.
  EXPECT_EQ(at(216, 64), black);
  EXPECT_EQ(at(303, 64), black);
  GdiDeleteEnhMetaFile(mf);
}

TEST_F(CardMetafileTest, CopyPutsThePictureOnTheClipboard) {
  gCurrentCouple.familyId = Family();
  ASSERT_TRUE(ClipOpenClipboard(0));
  ClipEmptyClipboard();
  ClipCloseClipboard();
  EXPECT_EQ(CardCopyToClipboard(), 1);
  ASSERT_TRUE(ClipOpenClipboard(0));
  MemHandle block = ClipGetData(CF_ENHMETAFILE);
  ASSERT_NE(block, 0u);
  std::vector<uint8_t> bits(MemSize(block));
  {
    MemLocked<uint8_t> p(block);
    std::copy(p.get(), p.get() + bits.size(), bits.begin());
  }
  EXPECT_TRUE(ClipIsFormatAvailable(CF_DIB)); // for the desktop's other programs
  ClipEmptyClipboard();
  ClipCloseClipboard();
  GdiMetafile pasted = GdiSetEnhMetaFileBits(bits);
  ASSERT_NE(pasted, 0u);
  EXPECT_NEAR(Extent(bits).cx, 530, 1);
  GdiDeleteEnhMetaFile(pasted);
}

} // namespace
