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

TEST(GdiPdf, RefusesWhatCannotBeAPrintSurface) {
  EXPECT_EQ(GdiCreatePdfDC("", 612, 792, 144), 0u);
  EXPECT_EQ(GdiCreatePdfDC("/no/such/folder/x.pdf", 612, 792, 144), 0u);
  std::string path = TestFolder() + "/bad.pdf";
  EXPECT_EQ(GdiCreatePdfDC(path.c_str(), 0, 792, 144), 0u);
  EXPECT_EQ(GdiCreatePdfDC(path.c_str(), 612, 792, 5000), 0u);
  GdiDC memory = GdiCreateCompatibleDC(0);
  EXPECT_FALSE(GdiPdfStartPage(memory)); // not a print surface
  EXPECT_EQ(GdiPdfResolution(memory), 0);
  EXPECT_FALSE(GdiDeletePdfDC(memory));
  GdiPdfNoteText(memory, 0, 0, "x", 10); // nothing to note on
  GdiDeleteDC(memory);
}

} // namespace
