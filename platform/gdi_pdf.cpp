// The print surface: a DC whose pages become the pages of a PDF file. Drawing goes to an image
// of the page at the document's resolution, so every drawing call and raster operation works
// on it as on the screen; at the end of each page the image is placed on a PDF page of the
// paper's size. The words drawn on the page are laid beneath the image as well, so the PDF
// can be searched and its text extracted.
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

struct PdfDocument {
  cairo_surface_t* pdf = nullptr;
  cairo_surface_t* page = nullptr; // the page being drawn
  int32_t dpi = 144;
  double widthPt = 0, heightPt = 0;
  bool inPage = false;
  bool failed = false;
  std::vector<PdfWord> words;
  ~PdfDocument() {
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
  ClearPage(doc->page);
  doc->words.clear();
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

bool FinishPage(PdfDocument* doc) {
  doc->inPage = false;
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
  cairo_surface_t* ink = GreyInk(doc->page);
  if (ink) {
    cairo_set_source_rgb(cr, 0, 0, 0); // on the white paper
    cairo_mask_surface(cr, ink, 0, 0);
    cairo_surface_destroy(ink);
  } else {
    cairo_set_source_surface(cr, doc->page, 0, 0);
    cairo_paint(cr);
  }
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
