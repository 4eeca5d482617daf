// The passes of the print engine over the records of a print file: pages, the text cursor
// with its wrapping and tab stops, the font state, and the simple record kinds.
#include "output/print_engine.h"

#include "core/services/fonts.h"
#include "core/services/printer.h"
#include "media/image_kit.h"
#include "output/print_engine_regions.h"
#include "ui/color_table.h"

#include <algorithm>
#include <filesystem>
#include <string>

PrintMargins gPrintMargins;

namespace {

constexpr int32_t kLineHeight = 12, kLineStep = 11;
constexpr int16_t kDefaultTabs[6] = {54, 108, 36, 36, 36, 36};

// The font wanted and the one last applied to the DCs; applied only when they differ.
class PrintFontState {
public:
  explicit PrintFontState(PrintContext& ctx) : ctx_(ctx) { Apply(); }
  ~PrintFontState() {
    for (GdiDC dc : {ctx_.drawDc, ctx_.measureDc})
      if (dc) GdiSelectObject(dc, GdiGetStockObject(SYSTEM_FONT));
    if (font_) GdiDeleteObject(font_);
  }
  PrintFontState(const PrintFontState&) = delete;
  PrintFontState& operator=(const PrintFontState&) = delete;
  void SetFace(std::string face) { want_.face = std::move(face); }
  void SetSize(int32_t size) { want_.size = size > 0 && size < 200 ? size : 9; }
  void SetBold(bool on) { want_.bold = on; }
  void SetItalic(bool on) { want_.italic = on; }
  void SetUnderline(bool on) { want_.underline = on; }
  void Plain() { want_.bold = want_.italic = want_.underline = false; }
  int32_t Size() const { return want_.size; }
  void Apply() {
    if (font_ && want_ == applied_) return;
    GdiFont font = GdiCreateFont(-want_.size, want_.bold ? FW_BOLD : FW_NORMAL, want_.italic,
                                 want_.underline, want_.face);
    for (GdiDC dc : {ctx_.drawDc, ctx_.measureDc})
      if (dc) GdiSelectObject(dc, font);
    if (font_) GdiDeleteObject(font_);
    font_ = font;
    applied_ = want_;
  }

private:
  struct Want {
    std::string face = "Arial";
    int32_t size = 9;
    bool bold = false, italic = false, underline = false;
    bool operator==(const Want&) const = default;
  };
  PrintContext& ctx_;
  Want want_, applied_;
  GdiFont font_ = 0;
};

class PrintPass {
public:
  PrintPass(std::span<const PrintFileRecord> records, PrintPageTable& table, PrintContext& ctx,
            bool draw)
      : recs_(records), table_(table), ctx_(ctx), draw_(draw), font_(ctx) {}

  int32_t Run();

private:
  std::span<const PrintFileRecord> recs_;
  PrintPageTable& table_;
  PrintContext& ctx_;
  bool draw_;
  PrintFontState font_;
  PrintRunState run_;
  PrintRegionList regions_;
  bool pageOpen_ = false, placed_ = false, stop_ = false, atLineStart_ = true;
  int32_t current_ = 0; // the record being read
  // Text cursor.
  int32_t lineLeft_ = 0, lineRight_ = 0, x_ = 0, baseline_ = 0;
  WinRect body_{};

  const PrintFileRecord& Rec(int32_t i) const { return recs_[static_cast<size_t>(i)]; }
  bool NewPage(int32_t record, size_t textPos, bool title);
  void OpenPage(const PrintPageEntry& entry);
  bool Take(int32_t height, bool fullWidth, WinRect& out);
  bool NewLine(size_t textPos);
  void ReadRecord(int32_t i, size_t textPos);
  void LayoutText(std::string_view text, size_t start, bool centred = false);
  bool TextBlock(std::string_view text);
  void ApplyState();
  void DrawPicture(const PrintFileRecord& r, const WinRect& box);
  int32_t Width(std::string_view s) { return GdiGetTextExtent(ctx_.measureDc, s).cx; }
  void Text(std::string_view s, int32_t x, int32_t y);
  void Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
  int16_t Tab(int n) const {
    if (run_.setupRecord < 0) return kDefaultTabs[n];
    int16_t v = static_cast<int16_t>(Rec(run_.setupRecord).Word(6 + 2 * static_cast<size_t>(n)));
    return v > 0 ? v : kDefaultTabs[n];
  }
};

// Printed text takes the colour of its colour records (black by default): a report printed on
// a colour printer shows what the user coloured, a black-and-white one prints it in grey.
void PrintPass::Text(std::string_view s, int32_t x, int32_t y) {
  if (!draw_ || s.empty()) return;
  ColorRgb rgb{0, 0, 0};
  if (run_.color != PRINT_COLOR_DEFAULT) ColorPickGetRgb(&rgb, run_.color);
  GdiSetTextColor(ctx_.drawDc,
                  GdiRgb(static_cast<uint8_t>(rgb.red), static_cast<uint8_t>(rgb.green),
                         static_cast<uint8_t>(rgb.blue)));
  GdiTextOut(ctx_.drawDc, x + ctx_.drawX, y + ctx_.drawY, s);
  GdiPdfNoteText(ctx_.drawDc, x + ctx_.drawX, y + ctx_.drawY, s, font_.Size());
}

void PrintPass::Line(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  if (!draw_) return;
  GdiMoveTo(ctx_.drawDc, x1 + ctx_.drawX, y1 + ctx_.drawY);
  GdiLineTo(ctx_.drawDc, x2 + ctx_.drawX, y2 + ctx_.drawY);
}

// The picture's visible part scaled into its box, framed; a picture that is gone leaves the
// frame and its description.
void PrintPass::DrawPicture(const PrintFileRecord& r, const WinRect& box) {
  WinRect dest{box.left + ctx_.drawX, box.top + ctx_.drawY, box.right + ctx_.drawX,
               box.bottom + ctx_.drawY};
  std::string path(r.Text(56));
  std::error_code ec;
  bool drawn = false;
  if (!path.empty() && std::filesystem::is_regular_file(path, ec)) {
    KitImage image;
    ImageKitInit(image);
    if (ImageKitLoad(image, path.c_str())) {
      WinRect source{r.Long(256), r.Long(260), r.Long(264), r.Long(268)};
      if (source.right <= source.left || source.bottom <= source.top)
        source = {0, 0, ImageKitGetWidth(image), ImageKitGetHeight(image)};
      ImageKitPrint(image, ctx_.drawDc, source, dest);
      drawn = true;
    }
    ImageKitDestroy(image);
  }
  if (!drawn) Text(r.Text(6), box.left + 3, box.top + 12);
  GdiSelectObject(ctx_.drawDc, GdiGetStockObject(NULL_BRUSH));
  GdiRectangle(ctx_.drawDc, dest.left, dest.top, dest.right, dest.bottom);
}

void PrintPass::ApplyState() {
  font_.SetFace("Arial");
  font_.SetSize(9);
  if (run_.fontRecord >= 0) {
    const char* face = FontListGetName(static_cast<int16_t>(Rec(run_.fontRecord).Word(4)));
    if (face) font_.SetFace(face);
    font_.SetSize(Rec(run_.fontRecord).Word(6));
  }
  font_.SetBold(run_.bold == 1);
  font_.SetItalic(run_.italic == 1);
  font_.SetUnderline(run_.underline == 1);
  font_.Apply();
}

// The page header and footer, the page body and the headings continued from the last page.
void PrintPass::OpenPage(const PrintPageEntry& entry) {
  pageOpen_ = true;
  placed_ = false;
  atLineStart_ = true;
  const int32_t left = ctx_.offsetX + gPrintMargins.left;
  const int32_t top = ctx_.offsetY + gPrintMargins.top;
  const int32_t right = ctx_.offsetX + ctx_.printableWidth - gPrintMargins.right;
  const int32_t bottom = ctx_.offsetY + ctx_.printableHeight - gPrintMargins.bottom - 20;
  body_ = {left, top, std::max(left + 72, right), std::max(top + 72, bottom)};
  regions_.Init(body_);
  if (draw_) {
    std::string_view title, modified;
    if (run_.titleRecord >= 0) {
      title = Rec(run_.titleRecord).Text(14);
      modified = Rec(run_.titleRecord).Text(66);
    }
    font_.Plain();
    font_.SetFace("Arial");
    font_.SetSize(10);
    font_.SetBold(true);
    font_.Apply();
    int32_t w = Width(title);
    Text(title, (body_.left + body_.right - w) / 2, body_.top - 14);
    Line(body_.left, body_.top - 8, body_.right, body_.top - 8);
    font_.SetSize(8);
    font_.SetBold(false);
    font_.Apply();
    Line(body_.left, body_.bottom + 4, body_.right, body_.bottom + 4);
    Text(modified, body_.left, body_.bottom + 14);
    std::string page =
        "Page " + std::to_string(entry.pageInBlock) + " of " + std::to_string(entry.blockPages);
    Text(page, body_.right - Width(page), body_.bottom + 14);
  }
  // Headings the page goes on under.
  const int32_t heads[3] = {run_.person[0], run_.person[1], run_.section};
  for (int32_t h : heads) {
    if (h < 0 || h == current_) continue;
    const PrintFileRecord& r = Rec(h);
    std::string text(r.code == PRINT_CODE_HEADING ? r.Text(6) : r.Text(10, 2));
    text += " (Continued)";
    WinRect line;
    regions_.Fit(line, r.code == PRINT_CODE_HEADING ? 15 : 12, true);
    font_.Plain();
    font_.SetFace("Arial");
    font_.SetSize(r.code == PRINT_CODE_HEADING ? 11 : 9);
    font_.SetBold(true);
    font_.Apply();
    Text(text, line.left + 3, line.bottom - 3);
    regions_.SetTop(line.bottom, 0);
  }
  ApplyState();
}

// Starts a page before record (a text run goes on at textPos there). A title always opens a
// page; anything else that does not fit on a page with nothing on it yet is placed anyway.
// The drawing pass stops at the end of the page it draws: false.
bool PrintPass::NewPage(int32_t record, size_t textPos, bool title) {
  if (pageOpen_ && !placed_ && !title) return true;
  if (draw_) {
    if (pageOpen_) {
      stop_ = true;
      return false;
    }
    OpenPage(table_.pages[static_cast<size_t>(table_.pageToDraw - 1)]);
    return true;
  }
  if (!table_.pages.empty() && table_.pages.back().endRecord < 0)
    table_.pages.back().endRecord = textPos > 0 ? record + 1 : record;
  PrintPageEntry entry;
  entry.number = table_.PageCount() + 1;
  if (title || table_.pages.empty()) {
    entry.blockFirst = entry.number;
    if (title) run_.person[0] = run_.person[1] = run_.section = -1;
  } else {
    const PrintPageEntry& last = table_.pages.back();
    entry.blockFirst = last.blockFirst;
    entry.pageInBlock = last.pageInBlock + 1;
    for (size_t i = static_cast<size_t>(entry.blockFirst - 1); i < table_.pages.size(); ++i)
      table_.pages[i].blockPages = entry.pageInBlock;
    entry.blockPages = entry.pageInBlock;
  }
  entry.state = run_;
  entry.firstRecord = record;
  entry.textPos = textPos;
  table_.pages.push_back(entry);
  OpenPage(entry);
  return true;
}

// Room for a row of that height at the top of the free area, on a new page when needed.
bool PrintPass::Take(int32_t height, bool fullWidth, WinRect& out) {
  if (!pageOpen_ && !NewPage(current_, 0, false)) return false;
  if (!regions_.Fit(out, height, fullWidth)) {
    if (!NewPage(current_, 0, false)) return false;
    regions_.Fit(out, height, fullWidth);
  }
  regions_.SetTop(out.bottom, 0);
  placed_ = true;
  atLineStart_ = true;
  return true;
}

bool PrintPass::NewLine(size_t textPos) {
  WinRect line;
  if (!pageOpen_ && !NewPage(current_, textPos, false)) return false;
  if (!regions_.Fit(line, kLineStep, false)) {
    if (!NewPage(current_, textPos, false)) return false;
    regions_.Fit(line, kLineStep, false);
  }
  regions_.SetTop(line.bottom, 0);
  lineLeft_ = line.left;
  x_ = line.left + 3;
  lineRight_ = line.right - 3;
  baseline_ = line.top + kLineHeight - 3;
  placed_ = true;
  atLineStart_ = false;
  return true;
}

// A text run, wrapped at blanks and hyphens, with tab stops and line ends.
void PrintPass::LayoutText(std::string_view text, size_t start, bool centred) {
  size_t pos = start;
  if (atLineStart_ && !NewLine(pos)) return;
  // A centred line (a report's title lines) that fits stands in the middle of its line.
  if (centred && start == 0 && x_ == lineLeft_ + 3 &&
      text.find_first_of("\t\r") == std::string_view::npos) {
    int32_t w = Width(text);
    if (x_ + w < lineRight_) {
      int32_t x = (lineLeft_ + lineRight_ - w) / 2;
      Text(text, x, baseline_);
      x_ = x + w;
      return;
    }
  }
  while (pos < text.size()) {
    const size_t runStart = pos;
    size_t brk = std::string_view::npos;
    int32_t width = 0;
    bool full = false;
    while (pos < text.size() && text[pos] != '\t' && text[pos] != '\r') {
      int32_t w = Width(text.substr(runStart, pos - runStart + 1));
      if (x_ + w >= lineRight_) {
        full = true;
        break;
      }
      if (text[pos] == ' ')
        brk = pos;
      else if (text[pos] == '-')
        brk = pos + 1;
      width = w;
      ++pos;
    }
    if (!full) {
      Text(text.substr(runStart, pos - runStart), x_, baseline_);
      x_ += width;
      if (pos >= text.size()) return;
      if (text[pos] == '\t') {
        ++pos;
        int32_t stop = lineLeft_;
        bool found = false;
        for (int i = 0; i < 6 && !found; ++i) {
          stop += Tab(i);
          found = stop > x_;
        }
        if (found)
          x_ = stop + 3;
        else if (!NewLine(pos))
          return;
      } else {
        ++pos;
        if (pos < text.size() && text[pos] == '\n') ++pos;
        if (!NewLine(pos)) return;
      }
      continue;
    }
    // The line is full: cut at the last break, else one character before the limit.
    size_t cut = brk != std::string_view::npos && brk > runStart
                     ? brk
                     : (pos > runStart + 1 ? pos - 1 : pos);
    if (cut <= runStart && x_ <= lineLeft_ + 3) cut = runStart + 1; // always move on
    Text(text.substr(runStart, cut - runStart), x_, baseline_);
    pos = cut;
    while (pos < text.size() && text[pos] == ' ')
      ++pos;
    if (!NewLine(pos)) return;
  }
}

// A text block stands at the bottom of the page body, its lines (parted by CR or TAB) cut to
// the width; what comes after it stays above it. On a page without room, a new page.
bool PrintPass::TextBlock(std::string_view text) {
  std::vector<std::string_view> lines;
  for (size_t at = 0; at <= text.size();) {
    size_t end = text.find_first_of("\r\t", at);
    if (end == std::string_view::npos) end = text.size();
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
    if (at < text.size() && text[at] == '\n') ++at;
  }
  const int32_t height = static_cast<int32_t>(lines.size()) * kLineStep + 4;
  if (!pageOpen_ && !NewPage(current_, 0, false)) return false;
  if (regions_.Free().bottom - height < regions_.Free().top) {
    if (!NewPage(current_, 0, false)) return false;
  }
  const WinRect free = regions_.Free();
  int32_t top = std::max(free.top, free.bottom - height);
  Line(free.left, top, free.right, top);
  int32_t baseline = top + 4 + kLineHeight - 3;
  for (std::string_view line : lines) {
    int32_t fit =
        line.empty() ? 0 : GdiGetTextFit(ctx_.measureDc, line, free.right - free.left - 6, nullptr);
    Text(line.substr(0, static_cast<size_t>(std::max(fit, 0))), free.left + 3, baseline);
    baseline += kLineStep;
  }
  regions_.SetTop(0, top);
  placed_ = true;
  atLineStart_ = true;
  return true;
}

void PrintPass::ReadRecord(int32_t i, size_t textPos) {
  const PrintFileRecord& r = Rec(i);
  WinRect row;
  switch (r.code) {
  case PRINT_CODE_HEADER: table_.firstPageNumber = std::max<int32_t>(1, r.Word(8)); break;
  case PRINT_CODE_TITLE:
    run_.titleRecord = i;
    run_.color = PRINT_COLOR_DEFAULT;
    if (!NewPage(i, 0, true)) return;
    break;
  case PRINT_CODE_SETUP: run_.setupRecord = i; break;
  case PRINT_CODE_FONT:
    run_.fontRecord = i;
    ApplyState();
    break;
  case 5:
  case 6:
    run_.bold = r.code == 5;
    ApplyState();
    break;
  case 7:
  case 8:
    run_.italic = r.code == 7;
    ApplyState();
    break;
  case 9:
  case 10:
    run_.underline = r.code == 9;
    ApplyState();
    break;
  case 11:
  case 12: run_.superscript = r.code == 11; break;
  case PRINT_CODE_PERSON_HEAD: {
    if (!Take(r.Word(4) ? 21 : 12, true, row)) return;
    if (run_.person[0] < 0)
      run_.person[0] = i;
    else
      run_.person[1] = i;
    if (r.Word(6)) Line(row.left, row.top, row.right, row.top);
    font_.SetBold(true);
    font_.Apply();
    std::string label(r.Text(10, 0));
    Text(label, row.left + 3, row.bottom - 3);
    Text(r.Text(10, 2), row.left + 3 + std::max(Width(label) + 6, 54), row.bottom - 3);
    ApplyState();
    break;
  }
  case PRINT_CODE_PERSON_END:
    run_.person[1] = -1;
    run_.section = -1;
    break;
  case PRINT_CODE_SECTION_END: run_.section = -1; break;
  case PRINT_CODE_HEADING:
    if (!Take(15, true, row)) return;
    run_.section = i;
    font_.SetBold(true);
    font_.SetSize(11);
    font_.Apply();
    Text(r.Text(6), row.left + 3, row.bottom - 3);
    ApplyState();
    break;
  case PRINT_CODE_FIELD_ROW: {
    if (!Take(run_.ruled == 1 ? 12 : 11, false, row)) return;
    Text(r.Text(12, 0), row.left + 3, row.bottom - 3);
    Text(r.Text(12, 1), row.left + 3 + Tab(0) + Tab(1), row.bottom - 3);
    if (r.Word(4) == 3) Text(r.Text(12, 2), row.right - 3 - Width(r.Text(12, 2)), row.bottom - 3);
    if (run_.ruled == 1) Line(row.left, row.bottom - 1, row.right, row.bottom - 1);
    break;
  }
  case PRINT_CODE_COLOR: run_.color = static_cast<int16_t>(r.Word(4)); break;
  case 30: run_.ruled = 1; break;
  case 31:
  case 32:
    run_.ruled = 0;
    atLineStart_ = true;
    break;
  case 33:
    if (!Take(9, true, row)) return;
    Line(row.left, row.top + 4, row.right, row.top + 4);
    break;
  case 34:
    if (pageOpen_) regions_.SetTop(regions_.Free().top - 8, 0);
    break;
  case 35:
    if (atLineStart_ && !NewLine(0)) return;
    atLineStart_ = true;
    break;
  case PRINT_CODE_TEXT: LayoutText(r.Text(8), textPos, r.Word(4) == 1); break;
  case PRINT_CODE_TEXT_BLOCK:
    if (!TextBlock(r.Text(8))) return;
    break;
  case PRINT_CODE_PICTURE: {
    int32_t w = std::clamp<int32_t>(static_cast<int16_t>(r.Word(280)), 1, body_.right - body_.left);
    int32_t h = std::clamp<int32_t>(static_cast<int16_t>(r.Word(282)), 1, body_.bottom - body_.top);
    if (!pageOpen_ && !NewPage(i, 0, false)) return;
    bool beside = r.Word(4) == 0 && regions_.Count() < PRINT_REGIONS_MAX;
    // A small picture stands at the right below the pictures already there, with the text
    // beside it; a large one (or one more than the list holds) takes the full width.
    WinRect at;
    if (!regions_.Fit(at, h, true)) {
      if (!NewPage(i, 0, false)) return;
      regions_.Fit(at, h, true);
    }
    int32_t left = r.Word(4) == 0 ? at.right - w : (at.left + at.right - w) / 2;
    WinRect box{left, at.top, left + w, at.top + h};
    if (beside)
      regions_.Add(box);
    else
      regions_.SetTop(box.bottom + 4, 0);
    placed_ = true;
    if (draw_) DrawPicture(r, box);
    break;
  }
  case PRINT_CODE_PAGE_BREAK:
    if (pageOpen_ && placed_) {
      if (draw_) {
        stop_ = true;
        return;
      }
      pageOpen_ = false; // the next page starts with the next record that needs room
      table_.pages.back().endRecord = i + 1;
    }
    break;
  default: break; // 13, 14 (centring) and the forms' records change nothing here
  }
}

int32_t PrintPass::Run() {
  int32_t from = 0;
  size_t textPos = 0;
  if (draw_) {
    if (table_.pageToDraw < 1 || table_.pageToDraw > table_.PageCount()) return 0;
    const PrintPageEntry& e = table_.pages[static_cast<size_t>(table_.pageToDraw - 1)];
    run_ = e.state;
    from = e.firstRecord;
    textPos = e.textPos;
    // The page opens on its first record as in the layout pass.
    if (textPos > 0 || Rec(from).code != PRINT_CODE_TITLE) OpenPage(e);
  } else {
    table_.pages.clear();
    table_.firstPageNumber = 1;
  }
  PrintEngineHook(0);
  const int32_t n = static_cast<int32_t>(recs_.size());
  for (int32_t i = from; i < n && !stop_; ++i) {
    current_ = i;
    ReadRecord(i, i == from ? textPos : 0);
    if (draw_) {
      const PrintPageEntry& e = table_.pages[static_cast<size_t>(table_.pageToDraw - 1)];
      if (e.endRecord >= 0 && i + 1 >= e.endRecord) break;
    }
  }
  PrintEngineHook(0);
  return draw_ ? table_.pageToDraw : table_.PageCount();
}

} // namespace

int32_t PrintEngineRun(std::span<const PrintFileRecord> records, PrintPageTable& table,
                       PrintContext& ctx, bool draw) {
  PrintPass pass(records, table, ctx, draw);
  return pass.Run();
}

int16_t PrintEngineHook(int16_t) {
  return 1;
}

void PrintContextInit(PrintContext& ctx, const PrinterState& printer) {
  ctx = {};
  ctx.paperWidth = printer.paperWidth;
  ctx.paperHeight = printer.paperHeight;
  ctx.printableWidth = printer.printableWidth;
  ctx.printableHeight = printer.printableHeight;
  ctx.offsetX = std::max(0, (ctx.paperWidth - ctx.printableWidth) / 2);
  ctx.offsetY = std::max(0, (ctx.paperHeight - ctx.printableHeight) / 2);
  ctx.scale = printer.scale;
}
