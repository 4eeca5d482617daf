// The print surface: pages drawn with the ordinary drawing calls become the pages of a PDF
// file of the paper's size, with their words extractable.
#include "platform/gdi.h"
#include "tests/test_util.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

namespace {

std::string Slurp(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::string Shell(const std::string& command) {
  std::string out;
  if (FILE* p = popen(command.c_str(), "r")) {
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
      out.append(buf, n);
    pclose(p);
  }
  return out;
}

TEST(GdiPdf, PagesDrawnWithTheOrdinaryCallsBecomePdfPages) {
  std::string path = TestFolder() + "/surface.pdf";
  GdiDC dc = GdiCreatePdfDC(path.c_str(), 612, 792, 144);
  ASSERT_NE(dc, 0u);
  EXPECT_EQ(GdiPdfResolution(dc), 144);
  EXPECT_FALSE(GdiPdfEndPage(dc)); // no page begun
  for (int page = 1; page <= 3; ++page) {
    ASSERT_TRUE(GdiPdfStartPage(dc));
    EXPECT_FALSE(GdiPdfStartPage(dc)); // one page at a time
    GdiSetMapMode(dc, MM_ANISOTROPIC);
    GdiSetWindowExt(dc, 72, 72);
    GdiSetViewportExt(dc, 144, 144);
    GdiRectangle(dc, 72, 72, 540, 720);
    GdiSetTextAlign(dc, TA_BASELINE);
    std::string text = "Page number " + std::to_string(page);
    GdiTextOut(dc, 100, 100, text);
    GdiPdfNoteText(dc, 100, 100, text, 12);
    EXPECT_EQ(GdiGetPixel(dc, 72, 72), GdiRgb(0, 0, 0));
    EXPECT_TRUE(GdiPdfEndPage(dc));
  }
  EXPECT_TRUE(GdiDeletePdfDC(dc));
  EXPECT_FALSE(GdiIsDC(dc));
  EXPECT_EQ(Slurp(path).rfind("%PDF-", 0), 0u);
  if (std::system("command -v pdfinfo >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "poppler-utils are not installed";
  std::string info = Shell("pdfinfo '" + path + "'");
  EXPECT_NE(info.find("612 x 792 pts (letter)"), std::string::npos) << info;
  EXPECT_EQ(std::atoi(info.c_str() + info.find("Pages:") + 6), 3);
  std::string text = Shell("pdftotext '" + path + "' -");
  EXPECT_NE(text.find("Page number 3"), std::string::npos) << text;
  // What is seen: the frame and the words in black on white, where they were drawn.
  std::string ppm = Shell("pdftoppm -r 72 -f 1 -l 1 '" + path + "'");
  ASSERT_EQ(ppm.rfind("P6\n612 792\n255\n", 0), 0u);
  auto px = [&](int x, int y) {
    return static_cast<uint8_t>(ppm[15 + (static_cast<size_t>(y) * 612 + x) * 3]);
  };
  EXPECT_LT(px(300, 72), 200);  // the frame's top edge (half a point wide)
  EXPECT_GT(px(300, 300), 200); // inside it, paper
  int ink = 0;
  for (int y = 88; y < 102; ++y)
    for (int x = 100; x < 180; ++x)
      ink += px(x, y) < 128;
  EXPECT_GT(ink, 40); // the words
}

// One page of text, rules and a frame drawn as pixels, the next the same as vectors: rendered
// at the surface's resolution both ink the same pixels, and the vector page holds no image.
TEST(GdiPdf, TextAndRulesGoInAsVectorsInkingWhatThePicturesInk) {
  std::string path = TestFolder() + "/vectors.pdf";
  GdiDC dc = GdiCreatePdfDC(path.c_str(), 300, 200, 144);
  ASSERT_NE(dc, 0u);
  GdiSetTextAlign(dc, TA_BASELINE);
  GdiSetBkMode(dc, TRANSPARENT);
  GdiFont font = GdiCreateFont(-28, FW_BOLD, false, false, "Arial");
  GdiSelectObject(dc, font);
  GdiPen wide = GdiCreatePen(PS_SOLID, 5, GdiRgb(0, 0, 0));
  for (bool vectors : {false, true}) {
    ASSERT_TRUE(GdiPdfStartPage(dc));
    auto text = [&](int32_t x, int32_t y, std::string_view s) {
      if (!vectors) return GdiTextOut(dc, x, y, s);
      return GdiPdfTextOut(dc, x, y, s);
    };
    auto line = [&](int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
      GdiMoveTo(dc, x1, y1);
      return vectors ? GdiPdfLineTo(dc, x2, y2) : GdiLineTo(dc, x2, y2);
    };
    EXPECT_TRUE(text(20, 60, "Born 12 Mar 1850"));
    GdiSetTextAlign(dc, TA_TOP | TA_RIGHT);
    EXPECT_TRUE(text(580, 100, "Boston"));
    GdiSetTextAlign(dc, TA_BASELINE);
    GdiSelectObject(dc, GdiGetStockObject(BLACK_PEN));
    EXPECT_TRUE(line(20, 200, 560, 200));
    EXPECT_TRUE(line(500, 380, 500, 220));
    GdiSelectObject(dc, wide);
    EXPECT_TRUE(line(40, 250, 400, 250));
    EXPECT_TRUE(line(450, 230, 450, 370));
    GdiSelectObject(dc, GdiGetStockObject(BLACK_PEN));
    GdiSelectObject(dc, GdiGetStockObject(NULL_BRUSH));
    if (vectors)
      EXPECT_TRUE(GdiPdfRectangle(dc, 10, 10, 590, 390));
    else
      GdiRectangle(dc, 10, 10, 590, 390);
    EXPECT_TRUE(GdiPdfEndPage(dc));
  }
  GdiSelectObject(dc, GdiGetStockObject(BLACK_PEN));
  EXPECT_TRUE(GdiDeletePdfDC(dc));
  GdiDeleteObject(wide);
  GdiDeleteObject(font);
  if (std::system("command -v pdftoppm >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "poppler-utils are not installed";
  EXPECT_EQ(Shell("pdfimages -list -f 2 -l 2 '" + path + "' | tail -n +3"), "");
  EXPECT_NE(Shell("pdftotext -f 2 -l 2 '" + path + "' -").find("Born 12 Mar 1850"),
            std::string::npos);
  auto render = [&](int page) {
    std::string n = std::to_string(page);
    return Shell("pdftoppm -gray -r 144 -f " + n + " -l " + n + " '" + path + "'");
  };
  std::string a = render(1), b = render(2);
  const std::string head = "P5\n600 400\n255\n";
  ASSERT_EQ(a.rfind(head, 0), 0u);
  ASSERT_EQ(b.size(), a.size());
  auto dark = [&](const std::string& img, int x, int y) {
    return static_cast<uint8_t>(img[head.size() + static_cast<size_t>(y) * 600 + x]) < 128;
  };
  int rulesDiffer = 0, textInk = 0, textDiffer = 0;
  for (int y = 0; y < 400; ++y)
    for (int x = 0; x < 600; ++x) {
      const bool inText = y >= 20 && y < 150 && x >= 15 && x < 585;
      const bool da = dark(a, x, y), db = dark(b, x, y);
      if (!inText) {
        rulesDiffer += da != db;
        continue;
      }
      textInk += da;
      textDiffer += da != db;
    }
  EXPECT_EQ(rulesDiffer, 0); // rules and the frame: pixel for pixel
  EXPECT_GT(textInk, 1000);
  EXPECT_LT(textDiffer * 10, textInk); // type: the same glyphs, only their edges shaded apart
}

// Where vectors could not ink the same pixels the calls refuse, and the caller draws as usual.
TEST(GdiPdf, WhatVectorsCannotMatchIsLeftToThePicture) {
  std::string path = TestFolder() + "/refusals.pdf";
  GdiDC dc = GdiCreatePdfDC(path.c_str(), 300, 200, 144);
  ASSERT_NE(dc, 0u);
  GdiSetBkMode(dc, TRANSPARENT);
  EXPECT_FALSE(GdiPdfTextOut(dc, 10, 10, "x")); // no page begun
  ASSERT_TRUE(GdiPdfStartPage(dc));
  GdiSetBkMode(dc, OPAQUE);
  EXPECT_FALSE(GdiPdfTextOut(dc, 10, 10, "x"));
  GdiSetBkMode(dc, TRANSPARENT);
  EXPECT_TRUE(GdiPdfTextOut(dc, 10, 10, "x"));
  GdiMoveTo(dc, 0, 0);
  EXPECT_FALSE(GdiPdfLineTo(dc, 50, 40)); // slanted
  GdiSetROP2(dc, R2_XORPEN);
  EXPECT_FALSE(GdiPdfLineTo(dc, 50, 0));
  GdiSetROP2(dc, R2_COPYPEN);
  GdiIntersectClipRect(dc, 0, 0, 20, 20);
  EXPECT_FALSE(GdiPdfLineTo(dc, 50, 0));
  EXPECT_FALSE(GdiPdfTextOut(dc, 10, 10, "x"));
  GdiSelectClipRgn(dc, 0);
  GdiPen dots = GdiCreatePen(PS_DOT, 0, GdiRgb(0, 0, 0));
  GdiSelectObject(dc, dots);
  EXPECT_FALSE(GdiPdfLineTo(dc, 50, 0));
  EXPECT_FALSE(GdiPdfRectangle(dc, 0, 0, 50, 50));
  GdiSelectObject(dc, GdiGetStockObject(BLACK_PEN));
  GdiDeleteObject(dots);
  EXPECT_TRUE(GdiPdfLineTo(dc, 50, 0));
  EXPECT_TRUE(GdiDeletePdfDC(dc));
}

TEST(GdiPdf, RefusesWhatCannotBeAPrintSurface) {
  EXPECT_EQ(GdiCreatePdfDC("", 612, 792, 144), 0u);
  EXPECT_EQ(GdiCreatePdfDC("/no/such/folder/x.pdf", 612, 792, 144), 0u);
  std::string path = TestFolder() + "/bad.pdf";
  EXPECT_EQ(GdiCreatePdfDC(path.c_str(), 0, 792, 144), 0u);
  EXPECT_EQ(GdiCreatePdfDC(path.c_str(), 612, 792, 5000), 0u);
  GdiDC memory = GdiCreateCompatibleDC(0);
  EXPECT_FALSE(GdiPdfStartPage(memory)); // not a print surface
  EXPECT_FALSE(GdiPdfTextOut(memory, 0, 0, "x"));
  EXPECT_FALSE(GdiPdfLineTo(memory, 5, 0));
  EXPECT_FALSE(GdiPdfRectangle(memory, 0, 0, 5, 5));
  EXPECT_EQ(GdiPdfResolution(memory), 0);
  EXPECT_FALSE(GdiDeletePdfDC(memory));
  GdiPdfNoteText(memory, 0, 0, "x", 10); // nothing to note on
  GdiDeleteDC(memory);
}

} // namespace
