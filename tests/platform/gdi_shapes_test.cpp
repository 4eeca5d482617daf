// Pens, brushes and shapes on small surfaces: exact pixel placement, mix modes on the pixels,
// palette colours, clipping and mapping.
#include "platform/gdi.h"
#include "platform/gdi_surface.h"
#include "tests/platform/gdi_pixels.h"

#include <functional>
#include <gtest/gtest.h>

using Pic = std::vector<std::string>;

TEST(GdiShapes, FillRectLeavesRightAndBottomEdgesOut) {
  // The surface starts out white, which is why untouched pixels show as '.' in this and the later
  // pictures.
  TestSurface t(6, 4);
  GdiFillRect(t.dc(), WinRect{1, 1, 4, 3}, GdiGetStockObject(BLACK_BRUSH));
  EXPECT_EQ(t.Picture(kBW), (Pic{"......", ".###..", ".###..", "......"}));
  // An empty or inverted rectangle draws nothing.
  GdiFillRect(t.dc(), WinRect{5, 3, 2, 1}, GdiGetStockObject(BLACK_BRUSH));
  // Sorted into order, {5, 3, 2, 1} would span columns 2 to 4 and rows 1 to 2 and so blacken (4,
  // 2). The first fill stops at column 3, so this pixel tells a skipped rectangle from a reordered
  // one.
  EXPECT_EQ(t.At(4, 2), kWhite);
}

TEST(GdiShapes, RectangleOutlinesWithPenAndFillsInside) {
  TestSurface t(7, 6);
  GdiBrush grey = GdiCreateSolidBrush(GdiRgb(128, 128, 128));
  GdiSelectObject(t.dc(), grey);
  // The box has exclusive right and bottom edges, so it covers columns 1 to 5 and rows 1 to 4. The
  // default black hairline takes the outermost of these pixels and leaves 3 by 2 for the grey
  // brush.
  GdiRectangle(t.dc(), 1, 1, 6, 5);
  std::map<GdiColor, char> legend = {{kWhite, '.'}, {kBlack, '#'}, {GdiRgb(128, 128, 128), 'g'}};
  EXPECT_EQ(t.Picture(legend),
            (Pic{".......", ".#####.", ".#ggg#.", ".#ggg#.", ".#####.", "......."}));
  // Without a pen the fill alone is one pixel smaller than the box.
  TestSurface u(7, 6);
  GdiSelectObject(u.dc(), grey);
  // With the null pen the fill reaches columns 1 to 4 and rows 1 to 3: the last column and row,
  // which the outline would have taken, stay white instead of going to the brush.
  GdiSelectObject(u.dc(), GdiGetStockObject(NULL_PEN));
  GdiRectangle(u.dc(), 1, 1, 6, 5);
  EXPECT_EQ(u.Picture(legend),
            (Pic{".......", ".gggg..", ".gggg..", ".gggg..", ".......", "......."}));
  // Both surfaces share the brush, so both must let go of it before it is deleted.
  GdiSelectObject(u.dc(), GdiGetStockObject(WHITE_BRUSH));
  GdiSelectObject(t.dc(), GdiGetStockObject(WHITE_BRUSH));
  GdiDeleteObject(grey);
}

TEST(GdiShapes, HairlinesAreCrispAndLeaveTheirEndPointOut) {
  TestSurface t(8, 5);
  GdiMoveTo(t.dc(), 0, 0);
  GdiLineTo(t.dc(), 5, 0);
  GdiMoveTo(t.dc(), 0, 1);
  // Six steps across and three down give two pixels a row: columns 0 and 1 on row 1, 2 and 3 on
  // row 2, 4 and 5 on row 3. A point halfway between rows, such as y = 1.5 at x = 1, goes to the
  // upper one. The end point (6, 4) stays white.
  GdiLineTo(t.dc(), 6, 4);
  EXPECT_EQ(t.Picture(kBW), (Pic{"#####...", "##......", "..##....", "....##..", "........"}));
  // The position moves to the end point although that pixel was not painted, so a following line
  // starts there and paints the joint once.
  EXPECT_EQ(GdiGetCurrentPosition(t.dc()).x, 6);
}

TEST(GdiShapes, PolylineDrawsEachJointOnceUnderXor) {
  TestSurface t(5, 5);
  GdiSetROP2(t.dc(), R2_XORPEN);
  GdiSelectObject(t.dc(), GdiGetStockObject(WHITE_PEN));
  // The last point repeats the first to close the square. Because a segment leaves out its end
  // point, (0, 0) is painted by the first segment and not again by the last; a second XOR would
  // turn it white.
  WinPoint pts[] = {{0, 0}, {4, 0}, {4, 4}, {0, 4}, {0, 0}};
  GdiPolyline(t.dc(), pts);
  // white XOR white is black everywhere the line passes, corners included.
  EXPECT_EQ(t.Picture(kBW), (Pic{"#####", "#...#", "#...#", "#...#", "#####"}));
}

TEST(GdiShapes, DottedPenAlternatesAndFillsGapsWhenOpaque) {
  TestSurface t(12, 1);
  // The dots run three pixels on and three off, so the 12-pixel surface holds exactly two periods.
  GdiPen dot = GdiCreatePen(PS_DOT, 0, kBlack);
  GdiSelectObject(t.dc(), dot);
  // The red is set while the mode is still to become transparent, so the first picture also shows
  // that the background colour has no effect in that mode.
  GdiSetBkColor(t.dc(), GdiRgb(255, 0, 0));
  GdiSetBkMode(t.dc(), TRANSPARENT);
  GdiMoveTo(t.dc(), 0, 0);
  GdiLineTo(t.dc(), 12, 0);
  EXPECT_EQ(t.Picture(kBW), (Pic{"###...###..."}));
  GdiSetBkMode(t.dc(), OPAQUE);
  // The line is drawn again over the first from the same start. The pattern begins afresh, so the
  // black runs land on the same columns and red fills the gaps between them.
  GdiMoveTo(t.dc(), 0, 0);
  GdiLineTo(t.dc(), 12, 0);
  EXPECT_EQ(t.Picture({{kBlack, '#'}, {GdiRgb(255, 0, 0), 'r'}}), (Pic{"###rrr###rrr"}));
  GdiSelectObject(t.dc(), GdiGetStockObject(BLACK_PEN));
  GdiDeleteObject(dot);
}

TEST(GdiShapes, EllipseIsSymmetricInsideItsBox) {
  TestSurface t(9, 7);
  GdiSelectObject(t.dc(), GdiGetStockObject(BLACK_BRUSH));
  // The box spans columns 1 to 7 and rows 1 to 5, and the ellipse touches all four sides. Pen and
  // brush are both black here, so the picture shows the full silhouette, short of just the four
  // corner pixels.
  GdiEllipse(t.dc(), 1, 1, 8, 6);
  Pic p = t.Picture(kBW);
  EXPECT_EQ(p, (Pic{".........", "..#####..", ".#######.", ".#######.", ".#######.", "..#####..",
                    "........."}));
  // A hairline outline around a white inside is one pixel wide and closed.
  TestSurface u(9, 7);
  // The default white brush separates inside from outline: the ring must follow the same
  // silhouette as the filled ellipse above.
  GdiEllipse(u.dc(), 1, 1, 8, 6);
  EXPECT_EQ(u.Picture(kBW), (Pic{".........", "..#####..", ".#.....#.", ".#.....#.", ".#.....#.",
                                 "..#####..", "........."}));
}

TEST(GdiShapes, RoundRectCutsItsCorners) {
  TestSurface t(8, 6);
  GdiSelectObject(t.dc(), GdiGetStockObject(BLACK_BRUSH));
  // The last two arguments are the width and height of the corner ellipse, so the radius is 2 and
  // the curve takes one pixel off each corner.
  GdiRoundRect(t.dc(), 0, 0, 8, 6, 4, 4);
  EXPECT_EQ(t.Picture(kBW),
            (Pic{".######.", "########", "########", "########", "########", ".######."}));
}

TEST(GdiShapes, PolygonFillsByPixelCentresAndOutlinesItsEdges) {
  TestSurface t(6, 6);
  GdiSelectObject(t.dc(), GdiGetStockObject(GRAY_BRUSH));
  GdiSelectObject(t.dc(), GdiGetStockObject(NULL_PEN));
  // A pixel is filled when its centre lies inside the polygon. Column 1 has its centre at 1.5 and
  // is in, column 5 has it at 5.5 and is out, so the fill covers 1 to 4 in both directions.
  WinPoint square[] = {{1, 1}, {5, 1}, {5, 5}, {1, 5}};
  GdiPolygon(t.dc(), square);
  std::map<GdiColor, char> legend = {{kWhite, '.'}, {kBlack, '#'}, {GdiRgb(128, 128, 128), 'g'}};
  EXPECT_EQ(t.Picture(legend), (Pic{"......", ".gggg.", ".gggg.", ".gggg.", ".gggg.", "......"}));
  GdiSelectObject(t.dc(), GdiGetStockObject(BLACK_PEN));
  // The pen runs through the pixels of the vertices themselves, so the outline reaches column 5
  // and row 5, one beyond the fill, and also covers the first filled row and column.
  GdiPolygon(t.dc(), square);
  EXPECT_EQ(t.Picture(legend), (Pic{"......", ".#####", ".#ggg#", ".#ggg#", ".#ggg#", ".#####"}));
  EXPECT_EQ(t.At(1, 1), kBlack);
  EXPECT_EQ(t.At(5, 5), kBlack);
  EXPECT_EQ(t.At(2, 2), GdiRgb(128, 128, 128));
}

TEST(GdiShapes, MixModesCombineThePenWithTheDestination) {
  // One pixel's worth of input: the mode, the pen colour, the colour already there and the colour
  // expected afterwards.
  struct Case {
    int rop2;
    GdiColor pen, dst, want;
  };
  // The modes work bit by bit on each channel. XOR gives F0 ^ FF = 0F in red; MASKPENNOT keeps pen
  // bits where the destination has none, so FF & ~0F = F0; MERGEPEN is an OR, F0 | 0F = FF. NOT,
  // NOP and BLACK ignore the pen, so their pen colours are there to show that they leave no trace.
  const Case cases[] = {
      {R2_COPYPEN, GdiRgb(10, 20, 30), GdiRgb(200, 100, 50), GdiRgb(10, 20, 30)},
      {R2_XORPEN, GdiRgb(0xF0, 0x0F, 0xFF), GdiRgb(0xFF, 0xFF, 0x00), GdiRgb(0x0F, 0xF0, 0xFF)},
      {R2_NOT, GdiRgb(1, 2, 3), GdiRgb(0x0F, 0xF0, 0x55), GdiRgb(0xF0, 0x0F, 0xAA)},
      {R2_MASKPENNOT, GdiRgb(0xFF, 0xF0, 0x0F), GdiRgb(0x0F, 0xFF, 0x00), GdiRgb(0xF0, 0x00, 0x0F)},
      {R2_MERGEPEN, GdiRgb(0xF0, 0, 0), GdiRgb(0x0F, 0, 1), GdiRgb(0xFF, 0, 1)},
      {R2_NOP, GdiRgb(0, 0, 0), GdiRgb(7, 8, 9), GdiRgb(7, 8, 9)},
      {R2_BLACK, GdiRgb(9, 9, 9), GdiRgb(7, 8, 9), kBlack},
  };
  for (const Case& c : cases) {
    TestSurface t(1, 1, c.dst);
    GdiPen pen = GdiCreatePen(PS_SOLID, 0, c.pen);
    GdiSelectObject(t.dc(), pen);
    GdiSetROP2(t.dc(), c.rop2);
    GdiMoveTo(t.dc(), 0, 0);
    // The end point is left out, so a line from 0 to 1 paints exactly the one pixel and the mode
    // is applied once.
    GdiLineTo(t.dc(), 1, 0);
    EXPECT_EQ(t.At(0, 0), c.want) << "mode " << c.rop2;
    GdiSelectObject(t.dc(), GdiGetStockObject(BLACK_PEN));
    GdiDeleteObject(pen);
  }
}

TEST(GdiShapes, InvertingOperationsDrawnTwiceRestoreThePixels) {
  // The region and the wide pen are made once and captured by handle in the operations below, so
  // they must outlive the loop and are freed after it.
  GdiRgn diamond = [] {
    WinPoint pts[] = {{10, 2}, {18, 10}, {10, 18}, {2, 10}};
    return GdiCreatePolygonRgn(pts, ALTERNATE);
  }();
  GdiPen widePen = GdiCreatePen(PS_SOLID, 3, GdiRgb(0x12, 0x34, 0x56));
  // Each operation runs twice on the same DC, so it has to select its own mode and objects and
  // draw the same pixels both times. The undo is exact only with whole-pixel bitwise results; an
  // edge pixel blended by partial coverage would not come back.
  const std::pair<const char*, std::function<void(GdiDC)>> ops[] = {
      {"xor line",
       [](GdiDC dc) {
         GdiSetROP2(dc, R2_XORPEN);
         GdiSelectObject(dc, GdiGetStockObject(WHITE_PEN));
         GdiMoveTo(dc, 1, 3);
         GdiLineTo(dc, 17, 12);
       }},
      {"wide xor polyline",
       [widePen](GdiDC dc) {
         GdiSetROP2(dc, R2_XORPEN);
         GdiSelectObject(dc, widePen);
         WinPoint pts[] = {{2, 2}, {15, 4}, {6, 16}, {18, 18}};
         GdiPolyline(dc, pts);
       }},
      {"not ellipse",
       [](GdiDC dc) {
         GdiSetROP2(dc, R2_NOT);
         GdiEllipse(dc, 2, 3, 17, 15);
       }},
      {"xor rectangle with hatch",
       [](GdiDC dc) {
         GdiSetROP2(dc, R2_XORPEN);
         // The brush is made anew on each run, so the undo also depends on both hatches starting
         // from the same origin and hitting the same pixels.
         GdiBrush h = GdiCreateHatchBrush(HS_DIAGCROSS, GdiRgb(255, 0, 0));
         GdiSelectObject(dc, h);
         GdiRectangle(dc, 1, 1, 19, 13);
         GdiSelectObject(dc, GdiGetStockObject(WHITE_BRUSH));
         GdiDeleteObject(h);
       }},
      {"xor polygon",
       [](GdiDC dc) {
         GdiSetROP2(dc, R2_XORPEN);
         GdiSelectObject(dc, GdiGetStockObject(GRAY_BRUSH));
         WinPoint pts[] = {{1, 1}, {18, 5}, {4, 18}};
         GdiPolygon(dc, pts);
       }},
      {"xor frame of a region",
       [diamond](GdiDC dc) {
         GdiSetROP2(dc, R2_XORPEN);
         GdiFrameRgn(dc, diamond, GdiGetStockObject(DKGRAY_BRUSH), 1, 1);
       }},
      {"invert region", [diamond](GdiDC dc) { GdiInvertRgn(dc, diamond); }},
      {"focus rectangle",
       [](GdiDC dc) {
         // No mode is set here: the focus rectangle is an XOR drawing by its own definition, which
         // is how a second call erases it.
         GdiDrawFocusRect(dc, WinRect{2, 2, 17, 11});
       }},
      {"invert rectangle",
       [](GdiDC dc) {
         GdiInvertRect(dc, WinRect{0, 5, 20, 9});
       }},
      {"pattern invert",
       [](GdiDC dc) {
         GdiBrush b = GdiCreateSolidBrush(GdiRgb(0x55, 0xAA, 0x0F));
         GdiSelectObject(dc, b);
         // PATINVERT carries its own raster operation, destination XOR brush, so the DC's pen mode
         // needs no setting.
         GdiPatBlt(dc, 3, 3, 10, 10, PATINVERT);
         GdiSelectObject(dc, GdiGetStockObject(WHITE_BRUSH));
         GdiDeleteObject(b);
       }},
      {"destination invert", [](GdiDC dc) { GdiPatBlt(dc, 0, 0, 20, 20, DSTINVERT); }},
  };
  for (const auto& [name, op] : ops) {
    TestSurface t(20, 20);
    t.Scramble();
    // The copy is taken before the first run, and both comparisons are made against it.
    std::vector<GdiColor> before = t.Pixels();
    op(t.dc());
    // Without this check an operation that draws nothing would pass the restore test below.
    EXPECT_NE(t.Pixels(), before) << name << " drew nothing";
    op(t.dc());
    EXPECT_EQ(t.Pixels(), before) << name;
    // Some operations leave their pen selected. Putting the stock pen back keeps the shared wide
    // pen free for its deletion after the loop.
    GdiSelectObject(t.dc(), GdiGetStockObject(BLACK_PEN));
  }
  GdiDeleteObject(widePen);
  GdiDeleteObject(diamond);
}

TEST(GdiShapes, PaletteIndexesResolveThroughTheSelectedPalette) {
  // The unset entries are black, so a lookup that lands on a wrong slot would not give the colours
  // expected below.
  std::vector<GdiPaletteEntry> entries(256, GdiPaletteEntry{0, 0, 0, 0});
  entries[117] = {0, 0, 0, PC_NOCOLLAPSE};
  entries[101] = {192, 192, 192, PC_NOCOLLAPSE};
  entries[200] = {10, 20, 30, PC_NOCOLLAPSE};
  GdiPalette pal = GdiCreatePalette(entries);
  TestSurface t(3, 1);
  // The brush holds a palette index, not a colour. The same brush therefore paints black before
  // the palette is selected and (10, 20, 30) after it.
  GdiBrush b = GdiCreateSolidBrush(GdiPaletteIndex(200));
  // Before the palette is selected the index falls back within the default palette.
  GdiFillRect(t.dc(), WinRect{0, 0, 1, 1}, b);
  EXPECT_EQ(t.At(0, 0), kBlack);
  GdiPalette old = GdiSelectPalette(t.dc(), pal, false);
  // A DC has a palette from the start, so even the first selection returns a handle that can be
  // put back.
  EXPECT_NE(old, 0u);
  GdiRealizePalette(t.dc());
  GdiFillRect(t.dc(), WinRect{1, 0, 2, 1}, b);
  EXPECT_EQ(t.At(1, 0), GdiRgb(10, 20, 30));
  GdiSetPixel(t.dc(), 2, 0, GdiPaletteIndex(101));
  EXPECT_EQ(t.At(2, 0), GdiRgb(192, 192, 192));
  EXPECT_EQ(GdiResolveColor(t.dc(), GdiPaletteIndex(200)), GdiRgb(10, 20, 30));
  // The previous palette goes back in before the new one is deleted.
  GdiSelectPalette(t.dc(), old, false);
  GdiDeleteObject(b);
  GdiDeleteObject(pal);
}

TEST(GdiShapes, DrawEdgeUsesTheThreeDimensionalColours) {
  TestSurface t(4, 4);
  WinRect rc{0, 0, 4, 4};
  // Two sunken rings of one pixel each use up the 4 by 4 square. BF_ADJUST then shrinks rc by 2 on
  // every side, from 0 to 2 and from 4 to 2, so it ends empty and no face colour shows in the
  // picture.
  GdiDrawEdge(t.dc(), rc, EDGE_SUNKEN, BF_RECT | BF_MIDDLE | BF_ADJUST);
  // The map is keyed by colour, so the picture can tell the parts apart only while these system
  // colours differ.
  std::map<GdiColor, char> legend = {{GdiGetSysColor(COLOR_BTNSHADOW), 's'},
                                     {GdiGetSysColor(COLOR_BTNHIGHLIGHT), 'h'},
                                     {GdiGetSysColor(COLOR_3DDKSHADOW), 'd'},
                                     {GdiGetSysColor(COLOR_3DLIGHT), 'l'},
                                     {GdiGetSysColor(COLOR_BTNFACE), 'f'}};
  // The bottom and right sides own the shared corners: (3, 0) and (0, 3) are highlight, not
  // shadow, and the inner ring follows the same rule.
  EXPECT_EQ(t.Picture(legend), (Pic{"sssh", "sdlh", "sllh", "hhhh"}));
  EXPECT_EQ(rc.left, 2);
  EXPECT_EQ(rc.bottom, 2);
}

TEST(GdiShapes, FloodFillStopsAtTheBorderColour) {
  TestSurface t(7, 5);
  GdiRectangle(t.dc(), 1, 0, 6, 5);
  // Grey is selected after the rectangle is drawn, so the box starts with a white inside and any
  // grey comes from the flood fill.
  GdiSelectObject(t.dc(), GdiGetStockObject(GRAY_BRUSH));
  // The fill spreads from (3, 2) over anything that is not black. The closed outline keeps it from
  // columns 0 and 6.
  EXPECT_TRUE(GdiFloodFill(t.dc(), 3, 2, kBlack));
  std::map<GdiColor, char> legend = {{kWhite, '.'}, {kBlack, '#'}, {GdiRgb(128, 128, 128), 'g'}};
  EXPECT_EQ(t.Picture(legend), (Pic{".#####.", ".#ggg#.", ".#ggg#.", ".#ggg#.", ".#####."}));
  // Starting on the border itself fills nothing.
  EXPECT_FALSE(GdiFloodFill(t.dc(), 1, 1, kBlack));
  GdiSelectObject(t.dc(), GdiGetStockObject(WHITE_BRUSH));
}

TEST(GdiShapes, OriginAndClipOfTheSurfaceLimitDrawing) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 6, 4);
  {
    // A new cairo image surface is zeroed, which in RGB24 is black, so it is painted white first
    // through a DC without a clip; otherwise the black fills could not be seen.
    GdiDC all = GdiCreateDCForSurface(s, 0, 0, {});
    GdiFillRect(all, WinRect{0, 0, 6, 4}, GdiGetStockObject(WHITE_BRUSH));
    GdiDeleteDC(all);
  }
  WinRect clip[] = {{2, 1, 4, 3}};
  // The clip is given in surface coordinates while the DC's origin sits at surface (1, 1). The
  // clip's left 2 and right 4 therefore read as 1 and 3 in the clip box.
  GdiDC dc = GdiCreateDCForSurface(s, 1, 1, clip);
  GdiFillRect(dc, WinRect{0, 0, 10, 10}, GdiGetStockObject(BLACK_BRUSH));
  WinRect box;
  EXPECT_EQ(GdiGetClipBox(dc, box), SIMPLEREGION);
  EXPECT_EQ(box.left, 1);
  EXPECT_EQ(box.right, 3);
  EXPECT_EQ(GdiGetPixel(dc, 1, 0), kBlack);          // surface (2, 1)
  EXPECT_EQ(GdiGetPixel(dc, 0, 0), GDI_CLR_INVALID); // outside the clip
  // The DC's own clip narrows further; excluding a rectangle makes a hole.
  GdiFillRect(dc, WinRect{0, 0, 10, 10}, GdiGetStockObject(WHITE_BRUSH));
  // The excluded rectangle is the single pixel (1, 0), which the white fill has just painted and
  // the black fill must now skip.
  GdiExcludeClipRect(dc, 1, 0, 2, 1);
  GdiFillRect(dc, WinRect{0, 0, 10, 10}, GdiGetStockObject(BLACK_BRUSH));
  EXPECT_EQ(GdiGetPixel(dc, 1, 0), GDI_CLR_INVALID);
  EXPECT_EQ(GdiGetPixel(dc, 2, 0), kBlack);
  // Region 0 drops the DC's own clip but not the one it was created with. Pixel (1, 0) can be read
  // again and is still white, proof that the hole held.
  GdiSelectClipRgn(dc, 0);
  EXPECT_EQ(GdiGetPixel(dc, 1, 0), kWhite);
  GdiSelectClipRgn(dc, 0);
  GdiDeleteDC(dc);
  cairo_surface_destroy(s);
}

TEST(GdiShapes, AnisotropicMappingScalesShapes) {
  TestSurface t(10, 10);
  // The mode comes first because GDI's fixed mapping modes do not take custom extents.
  GdiSetMapMode(t.dc(), MM_ANISOTROPIC);
  GdiSetWindowExt(t.dc(), 100, 100);
  GdiSetViewportExt(t.dc(), 10, 5);
  GdiSetViewportOrg(t.dc(), 2, 2);
  // A device pixel is 100 / 10 = 10 units wide and 100 / 5 = 20 high. The 40-unit square becomes 4
  // by 2 pixels, starting at the viewport origin (2, 2).
  GdiFillRect(t.dc(), WinRect{0, 0, 40, 40}, GdiGetStockObject(BLACK_BRUSH));
  EXPECT_EQ(t.Picture(kBW)[2], "..####....");
  EXPECT_EQ(t.Picture(kBW)[3], "..####....");
  EXPECT_EQ(t.Picture(kBW)[4], "..........");
  // The origin comes off before scaling: (5 - 2) * 10 = 30 and (3 - 2) * 20 = 20. Both divide
  // evenly, so the way back is exact.
  WinPoint p[] = {{5, 3}};
  GdiDPtoLP(t.dc(), p);
  EXPECT_EQ(p[0].x, 30);
  EXPECT_EQ(p[0].y, 20);
  GdiLPtoDP(t.dc(), p);
  EXPECT_EQ(p[0].x, 5);
  EXPECT_EQ(p[0].y, 3);
}

TEST(GdiShapes, SaveAndRestoreBringBackTheAttributes) {
  TestSurface t(2, 2);
  int level = GdiSaveDC(t.dc());
  GdiSetROP2(t.dc(), R2_XORPEN);
  GdiSetTextColor(t.dc(), GdiRgb(1, 2, 3));
  GdiIntersectClipRect(t.dc(), 0, 0, 1, 1);
  EXPECT_TRUE(GdiRestoreDC(t.dc(), level));
  EXPECT_EQ(GdiGetROP2(t.dc()), R2_COPYPEN);
  EXPECT_EQ(GdiGetTextColor(t.dc()), kBlack);
  WinRect box;
  GdiGetClipBox(t.dc(), box);
  // The full width shows that the clip was restored too; the intersected clip would give 1.
  EXPECT_EQ(box.right, 2);
  // The restore above took the one saved state off the stack, so there is nothing left for a
  // relative restore.
  EXPECT_FALSE(GdiRestoreDC(t.dc(), -1));
}

TEST(GdiShapes, DeletingASelectedObjectFallsBackToTheDefault) {
  TestSurface t(2, 1);
  GdiBrush b = GdiCreateSolidBrush(GdiRgb(1, 2, 3));
  GdiSelectObject(t.dc(), b);
  EXPECT_TRUE(GdiDeleteObject(b));
  EXPECT_EQ(GdiGetObjectType(b), 0);
  // The DC must not keep the dead handle, so the default white brush takes its place.
  EXPECT_EQ(GdiGetCurrentObject(t.dc(), OBJ_BRUSH), GdiGetStockObject(WHITE_BRUSH));
  EXPECT_TRUE(GdiDeleteObject(GdiGetStockObject(BLACK_PEN))); // stock objects stay
  EXPECT_EQ(GdiGetObjectType(GdiGetStockObject(BLACK_PEN)), OBJ_PEN);
  // A system colour index + 1 serves as a brush.
  GdiFillRect(t.dc(), WinRect{0, 0, 1, 1}, COLOR_BTNSHADOW + 1);
  // The offset of 1 keeps colour index 0 distinct from a null brush handle.
  EXPECT_EQ(t.At(0, 0), GdiGetSysColor(COLOR_BTNSHADOW));
}

TEST(GdiShapes, DeviceCapsDescribeATrueColourDisplay) {
  TestSurface t(1, 1);
  EXPECT_EQ(GdiGetDeviceCaps(t.dc(), LOGPIXELSX), 96);
  EXPECT_EQ(GdiGetDeviceCaps(t.dc(), RASTERCAPS) & RC_PALETTE, 0);
  EXPECT_EQ(GdiGetDeviceCaps(t.dc(), BITSPIXEL), 32);
  EXPECT_EQ(GdiGetDeviceCaps(t.dc(), HORZRES), 1280);
  // The setting takes no DC and shows at once in one that already exists, so it is shared state.
  // It goes back to 96 below, or later tests would run at the wrong resolution.
  GdiSetScreenLogPixels(120);
  EXPECT_EQ(GdiGetDeviceCaps(t.dc(), LOGPIXELSY), 120);
  GdiSetScreenLogPixels(96);
}

TEST(GdiShapes, HugeShapesCostOnlyWhatTheyShow) {
  TestSurface t(8, 4);
  GdiSelectObject(t.dc(), GdiGetStockObject(BLACK_BRUSH));
  // The box is 4,000,000,000 wide, more than a signed 32-bit integer holds, so sizes and midpoints
  // need wider arithmetic. The surface lies near the centre and must come out solid black.
  GdiEllipse(t.dc(), -2000000000, -2000000000, 2000000000, 2000000000);
  EXPECT_EQ(t.Picture(kBW), (Pic{"########", "########", "########", "########"}));
  TestSurface u(8, 4);
  GdiMoveTo(u.dc(), -2100000000, 1);
  GdiLineTo(u.dc(), 2100000000, 1);
  EXPECT_EQ(u.Picture(kBW)[1], "########");
  GdiPen wide = GdiCreatePen(PS_SOLID, 2000000000, kBlack);
  GdiSelectObject(u.dc(), wide);
  WinPoint pts[] = {{-2000000000, 3}, {2000000000, 3}, {0, -2000000000}};
  // This call and the next two have no expected picture; they have to return with extreme
  // coordinates and pen width.
  GdiPolygon(u.dc(), pts);
  GdiPolyline(u.dc(), pts);
  GdiRoundRect(u.dc(), -2000000000, -5, 2000000000, 2000000000, 2000000000, 7);
  GdiSelectObject(u.dc(), GdiGetStockObject(BLACK_PEN));
  GdiDeleteObject(wide);
  GdiRgn r = GdiCreateEllipticRgn(-2000000000, -2000000000, 2000000000, 2000000000);
  EXPECT_TRUE(GdiPtInRegion(r, 0, 0));
  GdiDeleteObject(r);
  GdiSelectObject(t.dc(), GdiGetStockObject(WHITE_BRUSH));
}

TEST(GdiShapes, HatchAndPatternBrushesRepeatFromTheBrushOrigin) {
  TestSurface t(8, 8);
  GdiBrush cross = GdiCreateHatchBrush(HS_CROSS, kBlack);
  GdiSetBkMode(t.dc(), TRANSPARENT);
  GdiFillRect(t.dc(), WinRect{0, 0, 8, 8}, cross);
  Pic p = t.Picture(kBW);
  // The hatch repeats every 8 pixels with its lines in the last column and last row of the cell.
  EXPECT_EQ(p[0], ".......#");
  EXPECT_EQ(p[7], "########");
  // Opaque background mode fills the gaps with the background colour.
  GdiSetBkMode(t.dc(), OPAQUE);
  GdiSetBkColor(t.dc(), GdiRgb(255, 0, 0));
  // Moving the origin right by one shifts the line from column 7 to 8, which is column 0 of the
  // next cell.
  GdiSetBrushOrg(t.dc(), 1, 0);
  GdiFillRect(t.dc(), WinRect{0, 0, 8, 1}, cross);
  EXPECT_EQ(t.Picture({{kBlack, '#'}, {GdiRgb(255, 0, 0), 'r'}})[0], "#rrrrrrr");
  GdiDeleteObject(cross);

  // A monochrome pattern draws its black in the text colour and its white in the background.
  const uint8_t bits[] = {0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0, 0xAA, 0, 0x55, 0};
  // GDI pads bitmap rows to 16 bits, so each row of 8 pixels takes two bytes.
  GdiBitmap checker = GdiCreateBitmap(8, 8, 1, 1, bits);
  GdiBrush pattern = GdiCreatePatternBrush(checker);
  GdiDeleteObject(checker); // the brush keeps its own copy
  // The origin of 1 from above would still apply and swap the two colours in the rows below.
  GdiSetBrushOrg(t.dc(), 0, 0);
  // The brush already exists at this point, so its two colours must be taken from the DC when it
  // paints.
  GdiSetTextColor(t.dc(), GdiRgb(0, 0, 255));
  GdiSetBkColor(t.dc(), kWhite);
  GdiFillRect(t.dc(), WinRect{0, 0, 8, 2}, pattern);
  std::map<GdiColor, char> legend = {{kWhite, 'w'}, {GdiRgb(0, 0, 255), 'b'}};
  EXPECT_EQ(t.Picture(legend)[0], "wbwbwbwb");
  EXPECT_EQ(t.Picture(legend)[1], "bwbwbwbw");
  GdiDeleteObject(pattern);
}

TEST(GdiShapes, FrameAndInvertKeepToTheRectangle) {
  TestSurface t(6, 5);
  GdiFrameRect(t.dc(), WinRect{1, 1, 5, 4}, GdiGetStockObject(BLACK_BRUSH));
  EXPECT_EQ(t.Picture(kBW), (Pic{"......", ".####.", ".#..#.", ".####.", "......"}));
  // The rectangle covers columns 0 to 2 of rows 0 and 1. On row 1 the white pixel at 0 turns black
  // and the frame's pixels at 1 and 2 turn white.
  GdiInvertRect(t.dc(), WinRect{0, 0, 3, 2});
  EXPECT_EQ(t.Picture(kBW), (Pic{"###...", "#..##.", ".#..#.", ".####.", "......"}));
}

TEST(GdiShapes, RegionFramesOfAnyWidthStayInsideTheRegion) {
  GdiRgn r = GdiCreateRectRgn(1, 1, 7, 5);
  // The width applies to the left and right sides; top and bottom stay one pixel high. A width
  // beyond the region's own fills it whole, and INT32_MAX must not overflow when added to an edge.
  const std::pair<int32_t, Pic> cases[] = {
      {1, {"........", ".######.", ".#....#.", ".#....#.", ".######.", "........"}},
      {2, {"........", ".######.", ".##..##.", ".##..##.", ".######.", "........"}},
      {INT32_MAX, {"........", ".######.", ".######.", ".######.", ".######.", "........"}},
  };
  for (const auto& [width, want] : cases) {
    TestSurface t(8, 6);
    GdiFrameRgn(t.dc(), r, GdiGetStockObject(BLACK_BRUSH), width, 1);
    EXPECT_EQ(t.Picture(kBW), want) << width;
  }
  GdiDeleteObject(r);
}
