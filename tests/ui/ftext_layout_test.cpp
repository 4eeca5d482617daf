// Formatted-text layout on a memory surface: wrapping (blanks at the wrap, long words, a final
// break), index conversions over marks, raised citations, hit-testing, the caret point,
// selection painting, relayout after edits against a fresh layout, sideways scrolling, font
// ownership, the one caret and its stack, and a note saved as a PNG for a person to look at.
#include "ui/caret.h"
#include "ui/ctl_basics.h"
#include "ui/ftext_layout.h"
#include "ui/marked_text.h"

#include "platform/gdi.h"
#include "platform/win.h"
#include "ui/sys_palette.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace {

// « and » written as [ and ].
std::string M(std::string s) {
  for (char& c : s) {
    if (c == '[') c = static_cast<char>(MARK_OPEN);
    if (c == ']') c = static_cast<char>(MARK_CLOSE);
  }
  return s;
}

constexpr int16_t kCiteColour = 28;

class FtextLayout : public testing::Test {
protected:
  void SetUp() override {
    SysCreatePalette();
    // Any memory DC will do: a colour bitmap the size of a dialog.
    GdiDC screen = GdiCreateScreenDC();
    dc_ = GdiCreateCompatibleDC(screen);
    bitmap_ = GdiCreateCompatibleBitmap(screen, 640, 480);
    GdiDeleteDC(screen);
    oldBitmap_ = GdiSelectObject(dc_, bitmap_);
    GdiSetTextAlign(dc_, TA_BASELINE | TA_UPDATECP);
    GdiSetBkMode(dc_, TRANSPARENT);
    GdiFillRect(dc_, WinRect{0, 0, 640, 480}, GdiGetStockObject(WHITE_BRUSH));
    previous_ = FtextSetDC(dc_);
  }
  void TearDown() override {
    for (auto& s : states_)
      Free(s);
    FtextReleaseFont();
    FtextSetDC(previous_);
    GdiSelectObject(dc_, oldBitmap_);
    GdiDeleteDC(dc_);
    GdiDeleteObject(bitmap_);
    SysDeletePalette();
  }

  static TextStyle BaseStyle(int16_t points = 10) {
    TextStyle s{};
    s.pointSize = points;
    s.colour = TEXT_COLOUR_BLACK;
    s.citationColour = kCiteColour;
    return s;
  }

  // A field of the given text rectangle, laid out.
  FtextEditState& Field(const std::string& text, WinRect rect, bool singleLine = false) {
    states_.push_back(std::make_unique<FtextEditState>());
    FtextEditState& s = *states_.back();
    s.fieldRect = s.textRect = rect;
    s.singleLine = singleLine ? 1 : 0;
    s.baseStyle = BaseStyle();
    SetText(s, text);
    s.linesPerPage = 100;
    FtextWrapLines(s, -1);
    return s;
  }
  static void SetText(FtextEditState& s, const std::string& text) {
    if (s.text) MemFree(s.text);
    s.text = 0;
    s.storedLength = static_cast<int32_t>(text.size());
    if (text.empty()) return;
    s.text = MemAlloc(static_cast<uint32_t>(text.size() + 1));
    MemLocked<char> p(s.text);
    std::memcpy(p.get(), text.c_str(), text.size() + 1);
  }
  static void Free(std::unique_ptr<FtextEditState>& s) {
    if (s->text) MemFree(s->text);
    if (s->lines) MemFree(s->lines);
    s->text = s->lines = 0;
  }
  static std::vector<FtextLine> LinesOf(const FtextEditState& s) {
    MemLocked<FtextLine> l(s.lines);
    return std::vector<FtextLine>(l.get(), l.get() + s.lineCount);
  }
  static std::string TextOf(const FtextEditState& s) {
    if (!s.text) return "";
    MemLocked<char> p(s.text);
    return p.get();
  }
  GdiColor Pixel(int32_t x, int32_t y) { return GdiGetPixel(dc_, x, y); }
  // Darkest pixels (non-white) inside a rectangle.
  int32_t InkCount(WinRect r) {
    int32_t n = 0;
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x)
        if (Pixel(x, y) != GdiRgb(255, 255, 255)) ++n;
    return n;
  }
  int32_t TopInkRow(WinRect r) {
    for (int32_t y = r.top; y < r.bottom; ++y)
      for (int32_t x = r.left; x < r.right; ++x)
        if (Pixel(x, y) != GdiRgb(255, 255, 255)) return y;
    return -1;
  }

  GdiBitmap bitmap_ = 0;
  GdiObject oldBitmap_ = 0;
  GdiDC dc_ = 0, previous_ = 0;
  std::vector<std::unique_ptr<FtextEditState>> states_;
};

} // namespace

TEST_F(FtextLayout, MeasuringAddsRunsAsTheDrawingLayerDoes) {
  TextStyle st = BaseStyle();
  FtextSelectStyle(st);
  EXPECT_GT(st.ascent, 0);
  EXPECT_GT(st.descent, 0);
  for (const char* s : {"Elizabeth Mary Hartley", "W. Yorks, 1843", "iiiiWWWW"})
    EXPECT_EQ(FtextMeasureText(s, -1, st), GdiGetTextExtent(dc_, s).cx) << s;
  // Marks measure nothing; bold text is wider; a count stops early.
  std::string bold = M("[b]Leeds[b0]");
  EXPECT_GT(FtextMeasureText(bold.c_str(), -1, st), FtextMeasureText("Leeds", -1, st));
  EXPECT_EQ(FtextMeasureText("Leeds", 2, st), FtextMeasureText("Le", -1, st));
  EXPECT_EQ(st.attributes, 0); // the style given is left as it came
}

TEST_F(FtextLayout, WrapsAtBlanksWhichStayOnNeitherLineButKeepTheirIndices) {
  std::string text = "Born in Leeds, christened at St Peter's and buried at Holbeck";
  FtextEditState& s = Field(text, {0, 0, 120, 400});
  auto lines = LinesOf(s);
  ASSERT_GT(lines.size(), 2u);
  EXPECT_EQ(s.visibleLength, static_cast<int32_t>(text.size()));
  TextStyle st = BaseStyle();
  for (size_t i = 0; i < lines.size(); ++i) {
    const FtextLine& l = lines[i];
    std::string shown = text.substr(static_cast<size_t>(l.start), static_cast<size_t>(l.count));
    EXPECT_LE(FtextMeasureText(shown.c_str(), -1, st), 120 - 6) << shown;
    EXPECT_NE(shown.back(), ' ') << shown;
    if (i + 1 < lines.size()) {
      const FtextLine& n = lines[i + 1];
      EXPECT_EQ(text[static_cast<size_t>(n.start) - 1], ' ');
      EXPECT_NE(text[static_cast<size_t>(n.start)], ' ');
      // The blank between has an index of its own that no line shows.
      EXPECT_EQ(n.visibleStart, n.start);
      EXPECT_GT(n.visibleStart, l.visibleStart + l.count);
    }
  }
}

TEST_F(FtextLayout, AWordWiderThanTheLineIsCutAndContinuedInside) {
  std::string text = "Pneumonoultramicroscopicsilicovolcanoconiosis";
  FtextEditState& s = Field(text, {0, 0, 60, 400});
  auto lines = LinesOf(s);
  ASSERT_GT(lines.size(), 2u);
  int32_t covered = 0;
  for (const FtextLine& l : lines) {
    EXPECT_EQ(l.start, covered); // nothing lost, nothing repeated
    EXPECT_GT(l.count, 0);
    covered += l.count;
  }
  EXPECT_EQ(covered, static_cast<int32_t>(text.size()));
}

TEST_F(FtextLayout, ATextEndingInABreakHasAnEmptyLastLineForTheCaret) {
  FtextEditState& s = Field("First line\rSecond\r", {0, 0, 300, 200});
  auto lines = LinesOf(s);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1].start, 11);
  EXPECT_EQ(lines[2].start, 18);
  EXPECT_EQ(lines[2].count, 0);
  EXPECT_EQ(s.visibleLength, 18);
  WinPoint end, before;
  FtextCaretPoint(s, 18, end);
  FtextCaretPoint(s, 17, before);
  EXPECT_EQ(end.x, -1);
  EXPECT_EQ(end.y - before.y, lines[1].height);
  // CR LF is one break: the LF counts no index.
  FtextEditState& crlf = Field("a\r\nb", {0, 0, 300, 200});
  EXPECT_EQ(crlf.lineCount, 2);
  EXPECT_EQ(crlf.visibleLength, 3);
  EXPECT_EQ(LinesOf(crlf)[1].start, 3);
  // A lone LF from outside breaks the line too, and loses no text.
  FtextEditState& lf = Field("a\nb", {0, 0, 300, 200});
  EXPECT_EQ(lf.lineCount, 2);
  EXPECT_EQ(lf.visibleLength, 3);
}

TEST_F(FtextLayout, IndexConversionsCountCitationsButNotStyleMarks) {
  std::string text = M("a[b]bc[s12 Parish register]d[b0]\re");
  FtextEditState& s = Field(text, {0, 0, 300, 200});
  EXPECT_EQ(s.visibleLength, 7); // a b c cite d CR e
  struct {
    int32_t visible, stored;
  } cases[] = {{0, 0}, {1, 1}, {2, 5}, {3, 6}, {4, 27}, {5, 28}, {6, 33}, {7, 34}, {50, 34}};
  for (auto c : cases)
    EXPECT_EQ(FtextVisibleToStored(s, c.visible), c.stored) << c.visible;
  struct {
    int32_t stored, visible;
  } back[] = {{0, 0}, {1, 1}, {4, 1}, {5, 2}, {6, 3}, {27, 4}, {28, 5}, {32, 5}, {33, 6}, {34, 7}};
  for (auto c : back)
    EXPECT_EQ(FtextStoredToVisible(s, c.stored), c.visible) << c.stored;
  // A citation numbered 0 shows nothing and takes no index.
  FtextEditState& zero = Field(M("x[s0]y"), {0, 0, 300, 200});
  EXPECT_EQ(zero.visibleLength, 2);
}

TEST_F(FtextLayout, CitationsAreRaisedByTwoOrFourPixelsInTheCitationColour) {
  struct {
    int16_t points;
    int32_t raise;
  } cases[] = {{10, 2}, {12, 4}};
  for (auto c : cases) {
    GdiFillRect(dc_, WinRect{0, 0, 640, 480}, GdiGetStockObject(WHITE_BRUSH));
    std::string cited = M("[s8]");
    TextStyle st = BaseStyle(c.points);
    FtextLine line{0, 0, 1, 0, 0, 0, st};
    GdiMoveTo(dc_, 10, 50);
    FtextDrawLine(cited.c_str(), line);
    int32_t raisedTop = TopInkRow({0, 0, 100, 100});
    // The same number plainly in the citation font at the same baseline.
    GdiFillRect(dc_, WinRect{0, 0, 640, 480}, GdiGetStockObject(WHITE_BRUSH));
    TextStyle cite = st;
    cite.fontNumber = gCiteFontNo;
    cite.pointSize = 9;
    FtextSelectStyle(cite);
    GdiMoveTo(dc_, 10, 50);
    GdiTextOut(dc_, 0, 0, "8");
    int32_t plainTop = TopInkRow({0, 0, 100, 100});
    EXPECT_EQ(plainTop - raisedTop, c.raise) << c.points;
  }
  // Drawn in the citation colour, not in the text's black: some pixel has a hue.
  GdiFillRect(dc_, WinRect{0, 0, 640, 480}, GdiGetStockObject(WHITE_BRUSH));
  std::string cited = M("[s8]");
  FtextLine line{0, 0, 1, 0, 0, 0, BaseStyle()};
  GdiMoveTo(dc_, 10, 50);
  FtextDrawLine(cited.c_str(), line);
  bool found = false;
  for (int32_t y = 30; y < 55 && !found; ++y)
    for (int32_t x = 8; x < 25; ++x) {
      GdiColor c = Pixel(x, y);
      if (GdiRed(c) != GdiGreen(c) || GdiGreen(c) != GdiBlue(c)) found = true;
    }
  EXPECT_TRUE(found);
}

TEST_F(FtextLayout, HitTestFindsTheLineAndTheCharacterBoundary) {
  FtextEditState& s = Field("Mary Ann\rThomas", {5, 10, 300, 200});
  auto lines = LinesOf(s);
  TextStyle st = BaseStyle();
  FtextSelectStyle(st);
  int32_t h = lines[0].height;
  int32_t wM = FtextMeasureText("M", -1, st), wMa = FtextMeasureText("Ma", -1, st);
  struct {
    WinPoint p;
    int32_t index;
  } cases[] = {
      {{0, 12}, 0},               // left of the text: the line's first index
      {{5 + wM - 4, 12}, 0},      // left part of the M
      {{5 + wM - 2, 12}, 1},      // within the slop of the boundary
      {{5 + wMa - 2, 12}, 2},     //
      {{299, 12}, 8},             // right of the line's end: before its break
      {{0, 10 + h + 1}, 9},       // second line
      {{299, 10 + h + 1}, 15},    // its end
      {{20, 10 + 2 * h + 5}, 15}, // below the last line: the visible length
  };
  for (auto c : cases)
    EXPECT_EQ(FtextHitTest(s, c.p), c.index) << c.p.x << "," << c.p.y;
  WinPoint p;
  EXPECT_EQ(FtextCaretPoint(s, 2, p), 1);
  EXPECT_EQ(p.x, 5 - 1 + wMa);
  EXPECT_EQ(p.y, 10 + st.ascent);
}

TEST_F(FtextLayout, PaintingDrawsTheLinesAndInvertsTheSelectionOverThem) {
  FtextEditState& s = Field("Selected text here\rand on the second line", {0, 0, 400, 100});
  s.selAnchor = s.selEnd = 0;
  FtextPaint(s, 1);
  EXPECT_GT(InkCount({0, 0, 200, 40}), 20);
  auto lines = LinesOf(s);
  for (const FtextLine& l : lines)
    EXPECT_EQ(l.dirty, 0);
  EXPECT_EQ(s.lastDrawnLine, 1);
  // One line: the highlight covers the selected characters only.
  s.selAnchor = 9, s.selEnd = 4;
  FtextInvertSelection(s);
  WinPoint a, b;
  FtextCaretPoint(s, 4, a);
  FtextCaretPoint(s, 9, b);
  int32_t blackish = 0;
  for (int32_t x = a.x + 2; x < b.x + 1; ++x)
    if (Pixel(x, a.y + 1) == GdiRgb(0, 0, 0)) ++blackish; // below the baseline: background
  EXPECT_EQ(blackish, b.x + 1 - (a.x + 2));
  EXPECT_EQ(Pixel(a.x - 5, a.y + 1), GdiRgb(255, 255, 255));
  EXPECT_EQ(Pixel(b.x + 5, a.y + 1), GdiRgb(255, 255, 255));
  FtextInvertSelection(s); // twice removes it
  EXPECT_EQ(Pixel(a.x + 3, a.y + 1), GdiRgb(255, 255, 255));
  // Over two lines: the first to the right edge, the last from the left edge.
  s.selAnchor = 5, s.selEnd = 22;
  FtextPaint(s, 1);
  WinPoint e;
  FtextCaretPoint(s, 22, e);
  EXPECT_EQ(Pixel(395, a.y + 1), GdiRgb(0, 0, 0));
  EXPECT_EQ(Pixel(1, e.y + 1), GdiRgb(0, 0, 0));
  EXPECT_EQ(Pixel(e.x + 5, e.y + 1), GdiRgb(255, 255, 255));
  // A paint with nothing dirty clears only below the lines.
  WinRect dirty;
  EXPECT_EQ(FtextDirtyRect(s, 0, dirty), 0);
  EXPECT_EQ(dirty.top, 2 + lines[0].height + lines[1].height);
}

TEST_F(FtextLayout, RelayoutAfterEditsMatchesAFreshLayout) {
  std::mt19937 rng(7);
  std::string text = M("The [b]quick[b0] brown fox[s3 Census 1851] jumps over the lazy dog.\r"
                       "Second paragraph with [i]several[i0] words that wrap.\r\r"
                       "And a last one ending here");
  FtextEditState& s = Field(text, {0, 0, 140, 600});
  const std::string inserts[] = {"x", " ", "word ", "\r", M("[s9]"), "longerinsertion"};
  for (int step = 0; step < 120; ++step) {
    std::string now = TextOf(s);
    // Edit at a visible index (never inside a mark).
    int32_t at = static_cast<int32_t>(rng() % static_cast<uint32_t>(s.visibleLength + 1));
    int32_t stored = FtextVisibleToStored(s, at);
    std::string next = now;
    if (rng() % 3 == 0 && at < s.visibleLength) {
      int32_t to = FtextVisibleToStored(s, at + 1);
      next.erase(static_cast<size_t>(stored), static_cast<size_t>(to - stored));
    } else {
      next.insert(static_cast<size_t>(stored), inserts[rng() % std::size(inserts)]);
    }
    // The fresh layout is the oracle.
    FtextEditState& fresh = Field(next, s.textRect);
    s.selAnchor = at;
    int16_t line = FtextLineOfIndex(s, at);
    SetText(s, next);
    s.storedLength = static_cast<int32_t>(now.size());
    FtextShiftLines(s, fresh.visibleLength, static_cast<int32_t>(next.size()));
    FtextWrapLines(s, line);
    ASSERT_EQ(s.lineCount, fresh.lineCount) << "step " << step;
    ASSERT_EQ(s.visibleLength, fresh.visibleLength) << "step " << step;
    auto a = LinesOf(s), b = LinesOf(fresh);
    for (size_t i = 0; i < a.size(); ++i) {
      ASSERT_EQ(a[i].start, b[i].start) << "step " << step << " line " << i;
      ASSERT_EQ(a[i].visibleStart, b[i].visibleStart) << "step " << step << " line " << i;
      ASSERT_EQ(a[i].count, b[i].count) << "step " << step << " line " << i;
    }
    Free(states_.back());
    states_.pop_back();
  }
}

TEST_F(FtextLayout, ASingleLineFieldScrollsToKeepTheCaretInside) {
  std::string text = "Hartley, Elizabeth Mary, of Holbeck in the parish of Leeds";
  FtextEditState& s = Field(text, {10, 0, 110, 20}, true);
  auto l0 = LinesOf(s)[0];
  EXPECT_EQ(l0.start, 0);
  EXPECT_LT(l0.count, static_cast<int32_t>(text.size()));
  EXPECT_EQ(s.visibleLength, static_cast<int32_t>(text.size()));
  // Past the right edge: the caret ends up 12 pixels inside it.
  FtextScrollToIndex(s, s.visibleLength);
  WinPoint p;
  FtextCaretPoint(s, s.visibleLength, p);
  EXPECT_NEAR(p.x, 110 - 12, 8); // the line starts at a whole character
  EXPECT_LE(p.x, 110 - 4);
  // Before the first shown character: the line starts at it.
  l0 = LinesOf(s)[0];
  ASSERT_GT(l0.visibleStart, 5);
  FtextScrollToIndex(s, 5);
  EXPECT_EQ(LinesOf(s)[0].visibleStart, 5);
  FtextCaretPoint(s, 5, p);
  EXPECT_EQ(p.x, 10 - 1);
}

TEST_F(FtextLayout, SelectingAStyleDeletesOnlyTheEnginesOwnFonts) {
  GdiFont mine = GdiCreateFont(-12, FW_NORMAL, false, false, "Arial");
  GdiSelectObject(dc_, mine);
  TextStyle st = BaseStyle();
  FtextSelectStyle(st);
  EXPECT_NE(GdiGetObjectType(mine), 0); // the caller's font is still there
  GdiFont engine = GdiGetCurrentObject(dc_, OBJ_FONT);
  EXPECT_NE(engine, mine);
  st.attributes = 1;
  FtextSelectStyle(st);
  EXPECT_EQ(GdiGetObjectType(engine), 0); // its own earlier font is gone
  GdiFont bold = GdiGetCurrentObject(dc_, OBJ_FONT);
  FtextReleaseFont();
  EXPECT_EQ(GdiGetObjectType(bold), 0);
  EXPECT_NE(GdiGetCurrentObject(dc_, OBJ_FONT), bold);
  GdiDeleteObject(mine);
}

TEST_F(FtextLayout, OneCaretBlinksAsFocusPassesAndAFullStackSkipsItsPops) {
  WinTestUseManualClock(true);
  CaretInit();
  CaretSetHeight(10, 3);
  auto barShown = [&](int32_t x) { return Pixel(x, 45) == GdiRgb(0, 0, 0); };
  // Field A gains the focus and shows its caret.
  CaretPushPop(1);
  CaretMoveTo(20, 50);
  CaretBlink();
  EXPECT_TRUE(barShown(21));
  // Field B gains the focus over it: A's caret is hidden, B's shows.
  CaretPushPop(1);
  EXPECT_FALSE(barShown(21));
  CaretMoveTo(60, 50);
  CaretBlink();
  EXPECT_TRUE(barShown(61));
  EXPECT_FALSE(barShown(21));
  // B loses it: A's state comes back and blinks after the interval.
  CaretHide();
  CaretPushPop(0);
  EXPECT_FALSE(barShown(61));
  CaretBlink();
  EXPECT_FALSE(barShown(21)); // not before the interval
  WinTestAdvanceClock(CaretGetState().blinkInterval);
  CaretBlink();
  EXPECT_TRUE(barShown(21));
  EXPECT_EQ(CaretGetState().x, 21);
  CaretHide();
  CaretPushPop(0);

  // Seven nested gains: the seventh finds the stack full; its loss must not take the sixth's
  // saved state, so the states come back in order.
  CaretInit();
  CaretSetHeight(10, 3);
  for (int i = 0; i < 7; ++i) {
    CaretPushPop(1);
    CaretMoveTo(100 + 10 * i, 50);
  }
  std::vector<int32_t> seen;
  for (int i = 0; i < 7; ++i) {
    seen.push_back(CaretGetState().x);
    CaretHide();
    CaretPushPop(0);
  }
  EXPECT_EQ(seen, (std::vector<int32_t>{161, 161, 141, 131, 121, 111, 101}));
  CaretFree();
  WinTestUseManualClock(false);
}

TEST_F(FtextLayout, ANoteIsDrawnForAPersonToLookAt) {
  std::string note =
      M("[b]Elizabeth Mary Hartley[b0] was born on 12 March 1843 in Holbeck, Leeds[s12 Parish "
        "register of St Matthew, p. 41], the second daughter of [i]Thomas Hartley[i0], a "
        "[u]flax dresser[u0], and his wife Ann.\r\rShe married [c28]John Wood[c117] at Leeds "
        "parish church in 1864[s7] and emigrated with him to Otago, New Zealand.");
  FtextEditState& s = Field(note, {10, 10, 330, 200});
  s.selAnchor = 60, s.selEnd = 90;
  GdiFillRect(dc_, WinRect{0, 0, 640, 480}, GdiGetStockObject(LTGRAY_BRUSH));
  FtextPaint(s, 1);
  EXPECT_GT(InkCount({10, 10, 330, 60}), 500);
  if (const char* a = std::getenv("KW_ARTIFACTS")) {
    std::filesystem::create_directories(a);
    GdiBitmap shot = GdiCreateCompatibleBitmap(dc_, 340, 210);
    GdiDC shotDC = GdiCreateCompatibleDC(dc_);
    GdiObject old = GdiSelectObject(shotDC, shot);
    GdiBitBlt(shotDC, 0, 0, 340, 210, dc_, 0, 0, SRCCOPY);
    GdiSelectObject(shotDC, old);
    GdiDeleteDC(shotDC);
    EXPECT_TRUE(GdiSaveBitmapPng(shot, std::string(a) + "/marked_text_note.png"));
    GdiDeleteObject(shot);
  }
}

namespace {

int32_t gThumbPosition = -1;
LResult FieldProc(WinHandle h, uint32_t m, WParam wp, LParam lp) {
  if (m == WM_VSCROLL && (wp & 0xFFFF) == SB_THUMBPOSITION)
    gThumbPosition = static_cast<int32_t>((wp >> 16) & 0xFFFF);
  return WinDefProc(h, m, wp, lp);
}

} // namespace

TEST_F(FtextLayout, AMultiLineFieldScrollsItsBarToKeepTheIndexOnThePage) {
  WinTestReset();
  CtlRegisterClasses(); // SCROLLBAR among them
  WinClass c{};
  c.proc = FieldProc;
  c.className = "FtextTestField";
  WinRegisterClass(c);
  WinHandle dlg = WinCreate(0, "FtextTestField", "", WS_POPUP, 50, 50, 300, 200, 0, 0, 0);
  WinHandle field =
      WinCreate(0, "FtextTestField", "", WS_CHILD | WS_VISIBLE, 10, 10, 200, 64, dlg, 7, 0);
  std::string text;
  for (int i = 0; i < 20; ++i)
    text += "Line " + std::to_string(i) + "\r";
  FtextEditState& s = Field(text, {0, 0, 200, 64});
  s.window = field;
  s.dialog = dlg;
  s.contentKind = FTEXT_KIND_MULTILINE;
  FtextCreateScrollBar(s);
  ASSERT_NE(s.scrollBar, 0u);
  EXPECT_EQ(s.fieldRect.right, 200 - 17);
  EXPECT_EQ(s.textRect.right, 200 - 17);
  WinRect bar;
  WinGetClientRect(s.scrollBar, &bar);
  EXPECT_EQ(bar.bottom, 64 - 4);
  FtextWrapLines(s, -1);
  ASSERT_EQ(s.lineCount, 21);
  s.linesPerPage = static_cast<int16_t>(64 / (s.baseStyle.ascent + s.baseStyle.descent));
  // Below the page: the line becomes the page's last.
  FtextScrollToIndex(s, FtextStoredToVisible(s, static_cast<int32_t>(text.find("Line 10"))));
  EXPECT_EQ(gThumbPosition, 10 - s.linesPerPage + 1);
  EXPECT_TRUE(WinIsEnabled(s.scrollBar));
  // Above it: the line becomes the first; on it: nothing moves.
  s.firstVisibleLine = 7;
  FtextScrollToIndex(s, 2);
  EXPECT_EQ(gThumbPosition, 0);
  s.firstVisibleLine = 0;
  gThumbPosition = -1;
  FtextScrollToIndex(s, 1);
  EXPECT_EQ(gThumbPosition, 0);
  // A text that fits puts the bar back at the top and disables it.
  FtextEditState& shortText = Field("Two\rlines", {0, 0, 200, 64});
  shortText.window = field;
  shortText.contentKind = FTEXT_KIND_MULTILINE;
  FtextCreateScrollBar(shortText);
  shortText.linesPerPage = 4;
  gThumbPosition = -1;
  FtextScrollToIndex(shortText, 5);
  EXPECT_EQ(gThumbPosition, 0);
  EXPECT_FALSE(WinIsEnabled(shortText.scrollBar));
  FtextDestroyScrollBar(shortText);
  FtextDestroyScrollBar(s);
  EXPECT_EQ(s.scrollBar, 0u);
  WinTestReset();
}
