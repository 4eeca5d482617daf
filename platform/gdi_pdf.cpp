// The print surface: a DC whose pages become the pages of a PDF file. Drawing goes to an image
// of the page at the document's resolution, so every drawing call and raster operation works
// on it as on the screen; at the end of each page the image is placed on a PDF page of the
// paper's size, and only when something was drawn into it. Text and straight lines drawn
// with the print surface's own calls go into the PDF as text and shapes instead, at the very
// pixels the image would have inked, over the image: a text report needs no picture at all.
// The words noted for a page drawn as an image are laid beneath it, so the PDF can be
// searched and its text extracted.
#include "platform/gdi.h"
#include "platform/gdi_internal.h"
#include "platform/os_file.h"

#include <algorithm>
#include <cairo-pdf.h>
#include <cairo.h>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <string>

namespace {

struct PdfWord {
  double x, y, size; // points on the page, baseline
  std::string utf8;
};

// What goes over the page's image as vectors, in device pixels: a run of glyphs with its text,
// or a filled box.
struct PdfShape {
  uint32_t rgb = 0;                    // 0x00RRGGBB
  cairo_scaled_font_t* font = nullptr; // referenced; null for a box
  std::vector<cairo_glyph_t> glyphs;
  std::vector<cairo_text_cluster_t> clusters;
  std::string utf8;
  double x = 0, y = 0, w = 0, h = 0; // the box
};

struct PdfDocument {
  cairo_surface_t* pdf = nullptr;
  cairo_surface_t* page = nullptr; // the page being drawn
  int32_t dpi = 144;
  double widthPt = 0, heightPt = 0;
  bool inPage = false;
  bool failed = false;
  std::vector<PdfWord> words;
  std::vector<PdfShape> shapes;
  uint64_t writesAtStart = 0; // the image is blank while no drawing changed a surface
  bool pageWhite = true;      // the image holds white paper only
  void DropShapes() {
    for (PdfShape& sh : shapes)
      if (sh.font) cairo_scaled_font_destroy(sh.font);
    shapes.clear();
  }
  ~PdfDocument() {
    DropShapes();
    if (page) cairo_surface_destroy(page);
    if (pdf) cairo_surface_destroy(pdf);
  }
};

std::map<GdiDC, std::unique_ptr<PdfDocument>>& Documents() {
  static auto* docs = new std::map<GdiDC, std::unique_ptr<PdfDocument>>; // lives to exit
  return *docs;
}

PdfDocument* DocumentOf(GdiDC dc) {
  auto it = Documents().find(dc);
  return it == Documents().end() ? nullptr : it->second.get();
}

void ClearPage(cairo_surface_t* page) {
  cairo_t* cr = cairo_create(page);
  cairo_set_source_rgb(cr, 1, 1, 1);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  cairo_destroy(cr);
  cairo_surface_mark_dirty(page);
}

} // namespace

GdiDC GdiCreatePdfDC(const char* path, double widthPt, double heightPt, int32_t dpi) {
  if (!path || !*path || widthPt < 1 || heightPt < 1 || widthPt > 14400 || heightPt > 14400 ||
      dpi < 36 || dpi > 600)
    return 0;
  auto doc = std::make_unique<PdfDocument>();
  doc->pdf = cairo_pdf_surface_create(path, widthPt, heightPt);
  if (cairo_surface_status(doc->pdf) != CAIRO_STATUS_SUCCESS) return 0;
  doc->dpi = dpi;
  doc->widthPt = widthPt;
  doc->heightPt = heightPt;
  int32_t w = static_cast<int32_t>(widthPt * dpi / 72 + 0.5);
  int32_t h = static_cast<int32_t>(heightPt * dpi / 72 + 0.5);
  doc->page = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
  if (cairo_surface_status(doc->page) != CAIRO_STATUS_SUCCESS) return 0;
  ClearPage(doc->page);
  GdiDC dc = GdiCreateDCForSurface(doc->page, 0, 0, {});
  if (!dc) return 0;
  Documents()[dc] = std::move(doc);
  return dc;
}

int32_t GdiPdfResolution(GdiDC dc) {
  PdfDocument* doc = DocumentOf(dc);
  return doc ? doc->dpi : 0;
}

bool GdiPdfStartPage(GdiDC dc) {
  PdfDocument* doc = DocumentOf(dc);
  if (!doc || doc->inPage) return false;
  if (!doc->pageWhite) ClearPage(doc->page);
  doc->pageWhite = true;
  doc->words.clear();
  doc->DropShapes();
  doc->writesAtStart = GdiSurfaceWriteCount();
  doc->inPage = true;
  return true;
}

void GdiPdfNoteText(GdiDC dc, int32_t x, int32_t y, std::string_view text, int32_t height) {
  PdfDocument* doc = DocumentOf(dc);
  if (!doc || !doc->inPage || text.empty() || height <= 0) return;
  WinPoint pts[2] = {{x, y}, {x, y + height}};
  GdiLPtoDP(dc, pts);
  double scale = 72.0 / doc->dpi;
  double size = std::abs(pts[1].y - pts[0].y) * scale;
  doc->words.push_back({pts[0].x * scale, pts[0].y * scale, size > 0 ? size : 1, OsToUtf8(text)});
}

namespace {

// The DC of a print surface's open page, plain enough that its text and lines can go to the
// PDF as vectors: nothing clipped, no mix mode, no current position followed.
gdi::DC* VectorDc(GdiDC h, PdfDocument*& doc) {
  doc = DocumentOf(h);
  gdi::DC* dc = doc && doc->inPage ? gdi::FindDC(h) : nullptr;
  if (!dc || dc->meta || dc->mono || dc->baseClip || dc->s.clip || dc->s.rop2 != R2_COPYPEN ||
      (dc->s.align & TA_UPDATECP))
    return nullptr;
  return dc;
}

void AddBox(PdfDocument& doc, uint32_t rgb, int32_t l, int32_t t, int32_t r, int32_t b) {
  if (l >= r || t >= b) return;
  PdfShape sh;
  sh.rgb = rgb;
  sh.x = l, sh.y = t, sh.w = r - l, sh.h = b - t;
  doc.shapes.push_back(std::move(sh));
}

} // namespace

// Lays the glyphs out as the image's text does: whole-pixel advances from the aligned start,
// on the aligned baseline; control codes draw nothing there, so they are left out.
bool GdiPdfTextOut(GdiDC h, int32_t x, int32_t y, std::string_view text) {
  PdfDocument* doc = nullptr;
  gdi::DC* dc = VectorDc(h, doc);
  if (!dc || dc->s.bkMode != TRANSPARENT) return false;
  const GdiLogFont& lf = gdi::LogFontOf(dc->s.font);
  if (lf.underline || lf.strikeOut) return false;
  const gdi::SizedFont* f = gdi::SizedFontFor(*dc);
  if (!f || !f->font) return false;
  if (text.empty()) return true;
  WinPoint p = gdi::ToSurface(*dc, x, y);
  int32_t width = 0;
  for (char ch : text)
    width += f->advance[static_cast<unsigned char>(ch)];
  int32_t left = p.x;
  switch (dc->s.align & TA_CENTER) {
  case TA_RIGHT: left = p.x - width; break;
  case TA_CENTER: left = p.x - width / 2; break;
  default: break;
  }
  int32_t baseline = p.y + f->ascent;
  if ((dc->s.align & TA_BASELINE) == TA_BASELINE)
    baseline = p.y;
  else if (dc->s.align & TA_BOTTOM)
    baseline = p.y - f->descent;
  PdfShape sh;
  sh.rgb = gdi::ResolveRgb(*dc, dc->s.textColor);
  int32_t at = left;
  for (char ch : text) {
    auto c = static_cast<unsigned char>(ch);
    if (c >= 32) {
      std::string u = OsToUtf8(std::string_view(&ch, 1));
      sh.glyphs.push_back({f->glyph[c], static_cast<double>(at), static_cast<double>(baseline)});
      sh.clusters.push_back({static_cast<int>(u.size()), 1});
      sh.utf8 += u;
    }
    at += f->advance[c];
  }
  if (sh.glyphs.empty()) return true;
  sh.font = cairo_scaled_font_reference(f->font);
  doc->shapes.push_back(std::move(sh));
  return true;
}

// A solid pen's level or upright line: the pixels the image's pen would lay, as boxes. A thin
// pen inks from the start up to the end, the end left out; a wide one stamps a disc of its
// width at every pixel of the line, both ends included.
bool GdiPdfLineTo(GdiDC h, int32_t x, int32_t y) {
  PdfDocument* doc = nullptr;
  gdi::DC* dc = VectorDc(h, doc);
  if (!dc) return false;
  const gdi::PenObj& pen = gdi::PenOf(dc->s.pen);
  if (pen.style != PS_SOLID && pen.style != PS_INSIDEFRAME) return false;
  WinPoint a = gdi::ToSurface(*dc, dc->s.cp.x, dc->s.cp.y), b = gdi::ToSurface(*dc, x, y);
  if (a.x != b.x && a.y != b.y) return false;
  gdi::Paint ink;
  if (!gdi::PaintFromPen(*dc, ink) || ink.pattern) return false;
  dc->s.cp = {x, y};
  const int32_t width = std::clamp<int32_t>(gdi::LengthToDevice(*dc, pen.width, false), 1, 256);
  const bool level = a.y == b.y;
  if (width <= 1) {
    if (a.x == b.x && a.y == b.y) return true; // the end is left out: nothing
    if (level)
      AddBox(*doc, ink.color, a.x < b.x ? a.x : b.x + 1, a.y, a.x < b.x ? b.x : a.x + 1, a.y + 1);
    else
      AddBox(*doc, ink.color, a.x, a.y < b.y ? a.y : b.y + 1, a.x + 1, a.y < b.y ? b.y : a.y + 1);
    return true;
  }
  const int32_t lo = level ? std::min(a.x, b.x) : std::min(a.y, b.y);
  const int32_t hi = level ? std::max(a.x, b.x) : std::max(a.y, b.y);
  const double r = width / 2.0;
  const int32_t ri = static_cast<int32_t>(std::ceil(r));
  // Row dy of the disc spans [c0, c1) about the pixel; consecutive equal rows make one box.
  auto span = [r](int32_t dy, int32_t& c0, int32_t& c1) {
    if (std::abs(static_cast<double>(dy)) > r) return false;
    double half = std::sqrt(r * r - static_cast<double>(dy) * dy);
    c0 = static_cast<int32_t>(std::ceil(-half + 0.5 - 1e-9));
    c1 = static_cast<int32_t>(std::floor(half + 0.5 + 1e-9));
    return c0 < c1;
  };
  if (level) {
    for (int32_t dy = -ri; dy <= ri;) {
      int32_t c0, c1;
      if (!span(dy, c0, c1)) {
        ++dy;
        continue;
      }
      int32_t top = dy, d0, d1;
      while (++dy <= ri && span(dy, d0, d1) && d0 == c0 && d1 == c1) {
      }
      AddBox(*doc, ink.color, lo + c0, a.y + top, hi + c1, a.y + dy);
    }
  } else {
    for (int32_t dy = -ri; dy <= ri; ++dy) {
      int32_t c0, c1;
      if (span(dy, c0, c1)) AddBox(*doc, ink.color, a.x + c0, lo + dy, a.x + c1, hi + dy + 1);
    }
  }
  return true;
}

// A rectangle with a solid pen and a solid or no brush: the pen's width inside the edge, the
// rest filled, as the image's rectangle is.
bool GdiPdfRectangle(GdiDC h, int32_t l, int32_t t, int32_t r, int32_t b) {
  PdfDocument* doc = nullptr;
  gdi::DC* dc = VectorDc(h, doc);
  if (!dc) return false;
  const gdi::PenObj& pen = gdi::PenOf(dc->s.pen);
  if (pen.style != PS_SOLID && pen.style != PS_INSIDEFRAME) return false;
  gdi::Paint ink, fill;
  if (!gdi::PaintFromPen(*dc, ink) || ink.pattern) return false;
  const bool filled = gdi::PaintFromBrush(*dc, dc->s.brush, fill);
  if (filled && fill.pattern) return false;
  WinRect s = gdi::RectToSurface(*dc, l, t, r, b);
  const int32_t w = std::clamp<int32_t>(gdi::LengthToDevice(*dc, pen.width, false), 1, 256);
  if (s.right - s.left <= 2 * w || s.bottom - s.top <= 2 * w) {
    AddBox(*doc, ink.color, s.left, s.top, s.right, s.bottom); // all edge
    return true;
  }
  if (filled) AddBox(*doc, fill.color, s.left + w, s.top + w, s.right - w, s.bottom - w);
  AddBox(*doc, ink.color, s.left, s.top, s.right, s.top + w);
  AddBox(*doc, ink.color, s.left, s.bottom - w, s.right, s.bottom);
  AddBox(*doc, ink.color, s.left, s.top + w, s.left + w, s.bottom - w);
  AddBox(*doc, ink.color, s.right - w, s.top + w, s.right, s.bottom - w);
  return true;
}

namespace {
// The page's ink as one bit a pixel (greys darker than 160 print black) when every pixel is a
// grey; null when any has a colour.
cairo_surface_t* GreyInk(cairo_surface_t* page) {
  const int w = cairo_image_surface_get_width(page), h = cairo_image_surface_get_height(page);
  const int stride = cairo_image_surface_get_stride(page);
  const unsigned char* px = cairo_image_surface_get_data(page);
  cairo_surface_t* ink = cairo_image_surface_create(CAIRO_FORMAT_A1, w, h);
  if (cairo_surface_status(ink) != CAIRO_STATUS_SUCCESS) {
    cairo_surface_destroy(ink);
    return nullptr;
  }
  cairo_surface_flush(ink);
  unsigned char* out = cairo_image_surface_get_data(ink);
  const int outStride = cairo_image_surface_get_stride(ink);
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = reinterpret_cast<const uint32_t*>(px + static_cast<size_t>(y) * stride);
    unsigned char* o = out + static_cast<size_t>(y) * outStride;
    std::memset(o, 0, static_cast<size_t>(outStride));
    for (int x0 = 0; x0 < w; x0 += 8) {
      if (x0 + 8 <= w) { // eight white pixels at once: most of any page
        uint64_t q[4];
        std::memcpy(q, row + x0, sizeof q);
        if ((q[0] & q[1] & q[2] & q[3]) == ~uint64_t{0}) continue;
      }
      unsigned bits = 0;
      for (int x = x0, end = std::min(w, x0 + 8); x < end; ++x) {
        uint32_t p = row[x];
        if (p == 0xFFFFFFFFu) continue; // white paper, the most of any page
        uint8_t b = p & 0xFF, g = (p >> 8) & 0xFF, r = (p >> 16) & 0xFF;
        if (r != g || g != b) {
          cairo_surface_destroy(ink);
          return nullptr;
        }
        if (r < 160) bits |= 1u << (x - x0);
      }
      o[x0 >> 3] = static_cast<unsigned char>(bits);
    }
  }
  cairo_surface_mark_dirty(ink);
  return ink;
}

void DrawShapes(cairo_t* cr, const std::vector<PdfShape>& shapes) {
  for (const PdfShape& sh : shapes) {
    cairo_set_source_rgb(cr, ((sh.rgb >> 16) & 0xFF) / 255.0, ((sh.rgb >> 8) & 0xFF) / 255.0,
                         (sh.rgb & 0xFF) / 255.0);
    if (!sh.font) {
      cairo_rectangle(cr, sh.x, sh.y, sh.w, sh.h);
      cairo_fill(cr);
      continue;
    }
    cairo_matrix_t m;
    cairo_scaled_font_get_font_matrix(sh.font, &m);
    cairo_set_font_face(cr, cairo_scaled_font_get_font_face(sh.font));
    cairo_set_font_matrix(cr, &m);
    cairo_show_text_glyphs(cr, sh.utf8.data(), static_cast<int>(sh.utf8.size()), sh.glyphs.data(),
                           static_cast<int>(sh.glyphs.size()), sh.clusters.data(),
                           static_cast<int>(sh.clusters.size()), cairo_text_cluster_flags_t{});
  }
}

bool FinishPage(PdfDocument* doc) {
  doc->inPage = false;
  // Only drawing counts the surface writes, so an unchanged count is a page still white.
  const bool blank = doc->pageWhite && GdiSurfaceWriteCount() == doc->writesAtStart;
  if (!blank) doc->pageWhite = false;
  cairo_surface_flush(doc->page);
  cairo_t* cr = cairo_create(doc->pdf);
  // The words first, then the page's picture over them: what is seen is the picture.
  cairo_select_font_face(cr, "Liberation Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
  cairo_set_source_rgb(cr, 1, 1, 1);
  for (const PdfWord& w : doc->words) {
    cairo_set_font_size(cr, w.size);
    cairo_move_to(cr, w.x, w.y);
    cairo_show_text(cr, w.utf8.c_str());
  }
  double scale = 72.0 / doc->dpi;
  cairo_scale(cr, scale, scale);
  // A page of greys only (most reports) goes in as a one-bit image of its ink, a 32nd of the
  // data: the file is written four times faster and is far smaller.
  cairo_surface_t* ink = blank ? nullptr : GreyInk(doc->page);
  if (blank) {
    // nothing but the shapes
  } else if (ink) {
    cairo_set_source_rgb(cr, 0, 0, 0); // on the white paper
    cairo_mask_surface(cr, ink, 0, 0);
    cairo_surface_destroy(ink);
  } else {
    cairo_set_source_surface(cr, doc->page, 0, 0);
    cairo_paint(cr);
  }
  DrawShapes(cr, doc->shapes);
  doc->DropShapes();
  cairo_show_page(cr);
  if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) doc->failed = true;
  cairo_destroy(cr);
  return !doc->failed;
}
} // namespace

bool GdiPdfEndPage(GdiDC dc) {
  PdfDocument* doc = DocumentOf(dc);
  return doc && doc->inPage && FinishPage(doc);
}

bool GdiDeletePdfDC(GdiDC dc) {
  auto it = Documents().find(dc);
  if (it == Documents().end()) return false;
  std::unique_ptr<PdfDocument> doc = std::move(it->second);
  Documents().erase(it);
  if (doc->inPage) FinishPage(doc.get());
  GdiDeleteDC(dc);
  cairo_surface_finish(doc->pdf);
  return !doc->failed && cairo_surface_status(doc->pdf) == CAIRO_STATUS_SUCCESS;
}
