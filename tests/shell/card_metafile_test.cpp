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

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <vector>

namespace {

// The extent of a stored picture, from its header.
WinSize Extent(const std::vector<uint8_t>& bits) {
  auto at = [&](size_t i) {
    return static_cast<int32_t>(bits[i] | bits[i + 1] << 8 | bits[i + 2] << 16 | bits[i + 3] << 24);
  };
  return bits.size() >= 16 ? WinSize{at(8), at(12)} : WinSize{0, 0};
}

uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
         uint32_t(b[at + 3]) << 24;
}

// An EMF's header and record chain as a reader walks them: the signature, the length and the
// count the header gives, whole words, the end record last. Answers the bounds' right and
// bottom (inclusive).
WinSize CheckEmf(const std::vector<uint8_t>& emf) {
  EXPECT_GE(emf.size(), 108u);
  if (emf.size() < 108) return {};
  EXPECT_EQ(U32(emf, 0), 1u); // the header record
  EXPECT_EQ(U32(emf, 40), 0x464D4520u) << "signature \" EMF\"";
  EXPECT_EQ(U32(emf, 48), emf.size());
  size_t at = 0;
  uint32_t count = 0, last = 0;
  while (at + 8 <= emf.size()) {
    const uint32_t size = U32(emf, at + 4);
    EXPECT_EQ(size % 4, 0u) << "record at " << at;
    if (size < 8 || size > emf.size() - at) {
      ADD_FAILURE() << "record at " << at << " runs past the end";
      return {};
    }
    last = U32(emf, at);
    ++count;
    at += size;
  }
  EXPECT_EQ(at, emf.size());
  EXPECT_EQ(U32(emf, 52), count);
  EXPECT_EQ(last, 14u); // EMR_EOF
  EXPECT_EQ(U32(emf, 8), 0u);
  EXPECT_EQ(U32(emf, 12), 0u);
  return WinSize{static_cast<int32_t>(U32(emf, 16)), static_cast<int32_t>(U32(emf, 20))};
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
  // An EMF other programs read, which this one reads back as it was drawn.
  WinSize bounds = CheckEmf(bits);
  EXPECT_NEAR(bounds.cx, 529, 1);
  EXPECT_NEAR(bounds.cy, 357, 1);
  GdiMetafile pasted = GdiSetEnhMetaFileBits(bits);
  ASSERT_NE(pasted, 0u);
  EXPECT_NEAR(Extent(GdiGetEnhMetaFileBits(pasted)).cx, 530, 1);
  EXPECT_EQ(GdiGetEnhMetaFileDescription(pasted), std::string("Kinweave 6\0Test Picture\0", 25));
  GdiDeleteEnhMetaFile(pasted);
}

// LibreOffice reads the card's EMF. Only its Writer may be installed: the EMF goes in as an
// RTF picture on a page of its own size, the page comes out as PDF and is drawn at 96 dpi.
TEST_F(CardMetafileTest, LibreOfficeDrawsTheCardsEmf) {
  if (std::system("command -v soffice >/dev/null 2>&1 && command -v pdftoppm >/dev/null 2>&1"))
    GTEST_SKIP() << "needs LibreOffice (soffice) and poppler's pdftoppm";
  GdiMetafile mf = CardMakeMetafile(Family());
  ASSERT_NE(mf, 0u);
  std::vector<uint8_t> emf = GdiGetEnhMetaFileEmf(mf);
  GdiDeleteEnhMetaFile(mf);
  CheckEmf(emf);
  const std::string dir = spec_.folder;
  std::ofstream(dir + "/card.emf", std::ios::binary)
      .write(reinterpret_cast<const char*>(emf.data()), static_cast<std::streamsize>(emf.size()));
  {
    // 530 x 358 pixels at 96 dpi in twips: 7950 x 5370.
    std::ofstream rtf(dir + "/card.rtf", std::ios::binary);
    rtf << "{\\rtf1\\ansi\\paperw7950\\paperh5370\\margl0\\margr0\\margt0\\margb0"
           "{\\pict\\emfblip\\picw14023\\pich9472\\picwgoal7950\\pichgoal5370\n";
    static const char kHex[] = "0123456789abcdef";
    for (size_t i = 0; i < emf.size(); ++i)
      rtf << kHex[emf[i] >> 4] << kHex[emf[i] & 15] << ((i + 1) % 64 ? "" : "\n");
    rtf << "}}\n";
  }
  const std::string run = "cd '" + dir + "' && timeout 120 soffice -env:UserInstallation=file://" +
                          dir + "/lo --headless --convert-to pdf card.rtf >lo.log 2>&1 && " +
                          "pdftoppm -r 96 -png -singlefile card.pdf card >>lo.log 2>&1 && " +
                          "pdftoppm -r 96 -gray -singlefile card.pdf card >>lo.log 2>&1";
  ASSERT_EQ(std::system(run.c_str()), 0) << "see " << dir << "/lo.log";
  namespace fs = std::filesystem;
  fs::copy_file(dir + "/card.png", "card_metafile_libreoffice.png",
                fs::copy_options::overwrite_existing);
  fs::copy_file(dir + "/card.emf", "card_metafile.emf", fs::copy_options::overwrite_existing);
  // The grey page as pdftoppm writes it: "P5", width, height, 255, then a byte a pixel.
  std::ifstream pgm(dir + "/card.pgm", std::ios::binary);
  std::string magic;
  int w = 0, h = 0, depth = 0;
  pgm >> magic >> w >> h >> depth;
  pgm.get();
  ASSERT_EQ(magic, "P5");
  ASSERT_EQ(depth, 255);
  std::vector<uint8_t> data(static_cast<size_t>(w) * static_cast<size_t>(h));
  pgm.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
  ASSERT_TRUE(pgm) << "a whole grey page";
  EXPECT_NEAR(w, 530, 2);
  EXPECT_NEAR(h, 358, 2);
  // The darkest grey within a pixel of (x, y): drawn lines may fall between two pixels.
  auto darkest = [&](int x, int y) {
    int dark = 255;
    for (int yy = std::max(0, y - 1); yy <= std::min(h - 1, y + 1); ++yy)
      for (int xx = std::max(0, x - 1); xx <= std::min(w - 1, x + 1); ++xx)
        dark = std::min(dark, static_cast<int>(data[static_cast<size_t>(yy * w + xx)]));
    return dark;
  };
  EXPECT_LT(darkest(5, 73), 128);    // the husband's box
  EXPECT_LT(darkest(300, 73), 128);  // the empty box of the wife
  EXPECT_LT(darkest(260, 150), 128); // the line down to the children
  EXPECT_GT(darkest(100, 58), 230);  // the card between the boxes is white
  EXPECT_GT(darkest(150, 225), 230);
  EXPECT_GT(darkest(400, 225), 230);
}

} // namespace
