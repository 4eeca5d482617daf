// Fonts: face names resolved through our aliases and fontconfig (pinned to the Liberation
// faces under the headless back end, so measurements agree on every machine), the face's
// metrics read from its tables, and per-size glyph advances rounded to whole pixels so that
// text extents are sums of integers.
#include "platform/gdi_internal.h"

#include "platform/os_file.h"

#include <algorithm>
#include <cairo-ft.h>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <map>
#include <tuple>

namespace gdi {

// A requested face name becomes a family in MapAlias, a fontconfig match in MatchPattern and then
// a FontFace, whose measures ReadTables stores in font units. FontFaceFor caches these faces and
// font objects share them. When text is to be drawn or measured, SizedFontFor works out the pixel
// size from the log font and the DC's mapping and takes a SizedFont from the face's own cache, or
// has MakeSized build it. GlyphMaskOf renders the glyph pictures later still, on first use.
struct FontFace {
  cairo_font_face_t* face = nullptr;
  std::string family; // as matched, UTF-8
  // These values stand in when the tables can't be read. The divisors among them are not zero, so
  // the size calculations still work.
  double upem = 2048, winAscent = 1854, winDescent = 434, lineGap = 67, hheaAscent = 1854,
         hheaDescent = 434, avgWidth = 904, bboxWidth = 2500, underlinePos = -217,
         underlineThickness = 150, strikePos = 530;
  bool fixedPitch = false;
  std::map<std::tuple<int64_t, int64_t, bool>, std::unique_ptr<SizedFont>> sizes;
  ~FontFace() {
    // The scaled fonts made from the face are released before the face itself.
    sizes.clear();
    if (face) cairo_font_face_destroy(face);
  }
};

SizedFont::~SizedFont() {
  if (font) cairo_scaled_font_destroy(font);
}

namespace {

// KW_BACKEND decides when it is "headless" or "x11"; with other values or none, a missing or empty
// DISPLAY means headless.
bool Headless() {
  const char* b = std::getenv("KW_BACKEND");
  if (b && std::strcmp(b, "headless") == 0) return true;
  if (b && std::strcmp(b, "x11") == 0) return false;
  const char* d = std::getenv("DISPLAY");
  return !d || !*d;
}

// Only A to Z are changed, whatever the locale, so bytes above 127 in a face name pass through
// untouched.
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

// Faces the program's texts name, mapped to metric-compatible ones that are installed.
std::string MapAlias(std::string_view face, uint8_t pitchAndFamily) {
  std::string f = Lower(face);
  static const std::pair<const char*, const char*> kAliases[] = {
      {"arial", "Liberation Sans"},
      {"helv", "Liberation Sans"},
      {"helvetica", "Liberation Sans"},
      {"ms sans serif", "Liberation Sans"},
      {"ms shell dlg", "Liberation Sans"},
      {"ms shell dlg 2", "Liberation Sans"},
      {"system", "Liberation Sans"},
      {"arial narrow", "Liberation Sans Narrow"},
      {"times new roman", "Liberation Serif"},
      {"times", "Liberation Serif"},
      {"tms rmn", "Liberation Serif"},
      {"ms serif", "Liberation Serif"},
      {"courier new", "Liberation Mono"},
      {"courier", "Liberation Mono"},
  };
  for (const auto& [from, to] : kAliases)
    if (f == from) return to;
  bool pinned = Headless();
  // A name without an alias is kept for fontconfig, except under the headless back end, where only
  // names starting with "liberation" are. An empty or rejected name falls through to the choice by
  // family and pitch below.
  if (!f.empty() && !(pinned && f.rfind("liberation", 0) != 0)) return std::string(face);
  if ((pitchAndFamily & 0xF0) == FF_ROMAN) return "Liberation Serif";
  if ((pitchAndFamily & 0xF0) == FF_MODERN || (pitchAndFamily & 3) == FIXED_PITCH)
    return "Liberation Mono";
  return "Liberation Sans";
}

// Asks fontconfig for the nearest scalable font, which may be of another family than the one
// named. The caller owns the returned pattern and must be ready for null.
FcPattern* MatchPattern(const std::string& familyUtf8, int32_t weight, bool italic) {
  static bool init = FcInit();
  (void)init;
  FcPattern* pat = FcPatternCreate();
  FcPatternAddString(pat, FC_FAMILY, reinterpret_cast<const FcChar8*>(familyUtf8.c_str()));
  int w = weight <= 0 ? 400 : std::clamp(weight, 1, 1000);
  FcPatternAddInteger(pat, FC_WEIGHT, FcWeightFromOpenType(w));
  FcPatternAddInteger(pat, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  // Both substitutions have to come before FcFontMatch: they apply the configured rules and fill
  // in the properties that the pattern leaves open.
  FcConfigSubstitute(nullptr, pat, FcMatchPattern);
  FcDefaultSubstitute(pat);
  FcResult res;
  FcPattern* match = FcFontMatch(nullptr, pat, &res);
  FcPatternDestroy(pat);
  return match;
}

cairo_font_options_t* Options(bool antialias) {
  cairo_font_options_t* o = cairo_font_options_create();
  cairo_font_options_set_antialias(o, antialias ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
  cairo_font_options_set_subpixel_order(o, CAIRO_SUBPIXEL_ORDER_DEFAULT);
  cairo_font_options_set_hint_style(o,
                                    Headless() ? CAIRO_HINT_STYLE_NONE : CAIRO_HINT_STYLE_SLIGHT);
  // With metric hinting off, cairo reports fractional advances and the rounding to whole pixels is
  // left to MakeSized. The caller destroys the options.
  cairo_font_options_set_hint_metrics(o, CAIRO_HINT_METRICS_OFF);
  return o;
}

// The average character width as the older font tables defined it: the advances of the
// lower-case letters and the blank weighted by their frequency in English text. Newer fonts
// store a plain mean over all glyphs, which runs a fifth wider and would widen everything
// laid out in average character widths. 0 when a letter is missing.
double WeightedAverageWidth(FT_Face ft) {
  static constexpr int kWeights[27] = {64, 14, 27, 35, 100, 20, 14, 42, 63, 3, 6,  35, 20, 56,
                                       56, 17, 4,  49, 56,  71, 31, 10, 18, 3, 18, 2,  166};
  double sum = 0;
  for (int i = 0; i < 27; ++i) {
    FT_ULong ch = i < 26 ? 'a' + i : ' ';
    FT_UInt gi = FT_Get_Char_Index(ft, ch);
    // FT_LOAD_NO_SCALE gives advances in font units, so the result does not depend on the size the
    // face is set to.
    if (!gi || FT_Load_Glyph(ft, gi, FT_LOAD_NO_SCALE) != 0) return 0;
    sum += static_cast<double>(ft->glyph->advance.x) * kWeights[i];
  }
  // The 27 weights add up to 1000, so a font whose letters and blank all advance 1229 units has an
  // average of exactly 1229.
  return sum / 1000.0;
}

// Fills the measures from the most general source to the most specific, so later assignments win:
// FreeType's face values, then the OS/2 table, the weighted average width and the hhea table. If
// the face can't be opened, the defaults stay.
void ReadTables(FontFace& f) {
  cairo_matrix_t m, id;
  // The size of 64 is only needed to get a scaled font and through it the FreeType face; what is
  // read below is in font units.
  cairo_matrix_init_scale(&m, 64, 64);
  cairo_matrix_init_identity(&id);
  cairo_font_options_t* o = Options(true);
  cairo_scaled_font_t* sf = cairo_scaled_font_create(f.face, &m, &id, o);
  cairo_font_options_destroy(o);
  if (cairo_scaled_font_status(sf) == CAIRO_STATUS_SUCCESS) {
    if (FT_Face ft = cairo_ft_scaled_font_lock_face(sf)) {
      f.upem = ft->units_per_EM ? ft->units_per_EM : 2048;
      f.hheaAscent = ft->ascender;
      // FreeType gives the descender as negative below the baseline, while the descents here are
      // stored as positive distances.
      f.hheaDescent = -ft->descender;
      f.lineGap = std::max(0, ft->height - (ft->ascender - ft->descender));
      f.winAscent = f.hheaAscent;
      f.winDescent = f.hheaDescent;
      f.bboxWidth = static_cast<double>(ft->bbox.xMax - ft->bbox.xMin);
      f.underlinePos = ft->underline_position;
      f.underlineThickness = ft->underline_thickness;
      f.fixedPitch = FT_IS_FIXED_WIDTH(ft);
      f.avgWidth = f.upem / 2;
      f.strikePos = f.hheaAscent / 3;
      auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(ft, FT_SFNT_OS2));
      // FreeType marks an OS/2 table that the font lacks with version 0xFFFF.
      if (os2 && os2->version != 0xFFFF) {
        if (os2->usWinAscent + os2->usWinDescent > 0) {
          f.winAscent = os2->usWinAscent;
          f.winDescent = os2->usWinDescent;
        }
        if (os2->xAvgCharWidth > 0) f.avgWidth = os2->xAvgCharWidth;
        if (os2->yStrikeoutPosition > 0) f.strikePos = os2->yStrikeoutPosition;
      }
      if (double avg = WeightedAverageWidth(ft); avg > 0) f.avgWidth = avg;
      auto* hhea = static_cast<TT_HoriHeader*>(FT_Get_Sfnt_Table(ft, FT_SFNT_HHEA));
      if (hhea) {
        f.hheaAscent = hhea->Ascender;
        f.hheaDescent = -hhea->Descender;
        f.lineGap = hhea->Line_Gap;
      }
      // The lock must be given back before cairo uses or destroys the font, and the FreeType face
      // is not to be touched after this.
      cairo_ft_scaled_font_unlock_face(sf);
    }
  }
  cairo_scaled_font_destroy(sf);
}

using FaceKey = std::tuple<std::string, int32_t, bool, uint8_t>;

std::map<FaceKey, std::shared_ptr<FontFace>>& FaceCache() {
  static auto* m = new std::map<FaceKey, std::shared_ptr<FontFace>>;
  return *m;
}

// Builds the whole-pixel metrics and the advances of one size. With the default measures and ppem
// 16 a font unit is 1/128 pixel: ascent 1854 gives 14, descent 434 gives 3, so the height is 17
// and the internal leading 1. Vertical measures ignore xScale, which only stretches widths.
std::unique_ptr<SizedFont> MakeSized(FontFace& f, double ppem, double xScale, bool aa) {
  auto out = std::make_unique<SizedFont>();
  cairo_matrix_t m, id;
  cairo_matrix_init_scale(&m, ppem * xScale, ppem);
  cairo_matrix_init_identity(&id);
  cairo_font_options_t* o = Options(aa);
  out->font = cairo_scaled_font_create(f.face, &m, &id, o);
  cairo_font_options_destroy(o);
  double scale = ppem / f.upem;
  out->ascent = static_cast<int32_t>(std::lround(f.winAscent * scale));
  out->descent = static_cast<int32_t>(std::lround(f.winDescent * scale));
  // The height is the sum of the rounded parts, not a rounding of the sum, so ascent and descent
  // always fill it exactly.
  out->height = out->ascent + out->descent;
  out->internalLeading =
      std::max<int32_t>(0, out->height - static_cast<int32_t>(std::lround(ppem)));
  out->externalLeading = std::max<int32_t>(
      0, static_cast<int32_t>(std::lround(
             (f.hheaAscent + f.hheaDescent + f.lineGap - f.winAscent - f.winDescent) * scale)));
  out->aveCharWidth =
      std::max<int32_t>(1, static_cast<int32_t>(std::lround(f.avgWidth * scale * xScale)));
  out->maxCharWidth = static_cast<int32_t>(std::lround(f.bboxWidth * scale * xScale));
  out->underlineOffset =
      std::max<int32_t>(1, static_cast<int32_t>(std::lround(-f.underlinePos * scale)));
  out->underlineThickness =
      std::max<int32_t>(1, static_cast<int32_t>(std::lround(f.underlineThickness * scale)));
  out->strikeOffset = std::max<int32_t>(1, static_cast<int32_t>(std::lround(f.strikePos * scale)));
  out->fixedPitch = f.fixedPitch;
  if (cairo_scaled_font_status(out->font) != CAIRO_STATUS_SUCCESS) return out;
  // Each byte is converted from the system's encoding on its own, so this serves single-byte text.
  // Bytes that don't come out as exactly one glyph keep the values SizedFont started with.
  for (int c = 1; c < 256; ++c) {
    char b = static_cast<char>(c);
    std::string utf8 = OsToUtf8(std::string_view(&b, 1));
    cairo_glyph_t* glyphs = nullptr;
    int n = 0;
    if (cairo_scaled_font_text_to_glyphs(out->font, 0, 0, utf8.c_str(),
                                         static_cast<int>(utf8.size()), &glyphs, &n, nullptr,
                                         nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
        n == 1) {
      cairo_text_extents_t ext;
      cairo_scaled_font_glyph_extents(out->font, glyphs, 1, &ext);
      out->glyph[c] = glyphs[0].index;
      out->advance[c] = static_cast<int32_t>(std::lround(ext.x_advance));
    }
    cairo_glyph_free(glyphs);
  }
  return out;
}

} // namespace

std::shared_ptr<FontFace> FontFaceFor(const GdiLogFont& lf) {
  // The length is bounded by the array, since a name that fills it has no terminating zero.
  std::string face(lf.faceName, strnlen(lf.faceName, sizeof lf.faceName));
  std::string family = MapAlias(face, lf.pitchAndFamily);
  int32_t weight = lf.weight <= 0 ? 400 : lf.weight;
  // The key holds the mapped family and the normalised weight, so aliases of one family, and
  // weights 0 and 400, share a face when the rest agrees.
  FaceKey key{family, weight, lf.italic != 0, lf.pitchAndFamily};
  auto& cache = FaceCache();
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  auto f = std::make_shared<FontFace>();
  if (FcPattern* match = MatchPattern(OsToUtf8(family), weight, lf.italic != 0)) {
    FcChar8* fam = nullptr;
    if (FcPatternGetString(match, FC_FAMILY, 0, &fam) == FcResultMatch)
      f->family = reinterpret_cast<const char*>(fam);
    f->face = cairo_ft_font_face_create_for_pattern(match);
    FcPatternDestroy(match);
  }
  if (f->face && cairo_font_face_status(f->face) == CAIRO_STATUS_SUCCESS) ReadTables(*f);
  // A face that could not be loaded is cached as well, so the search is not repeated for it.
  // SizedFontFor recognises it by its null face.
  cache[key] = f;
  return f;
}

const GdiLogFont& LogFontOf(GdiObject font) {
  Object* o = FindObject(font, OBJ_FONT);
  if (!o) o = FindObject(DefaultFont(), OBJ_FONT);
  return std::get<FontObj>(o->data).lf;
}

// Finds or builds the font at the size the DC needs now. The mapping enters the size, so the
// result must be asked for again after a change of extents or font. The face's cache owns it and
// callers don't free it; null means that there is no usable face.
const SizedFont* SizedFontFor(DC& dc) {
  Object* o = FindObject(dc.s.font, OBJ_FONT);
  if (!o) o = FindObject(DefaultFont(), OBJ_FONT);
  FontObj& fo = std::get<FontObj>(o->data);
  if (!fo.face || !fo.face->face) return nullptr;
  FontFace& f = *fo.face;
  double sy = std::abs(ScaleY(dc)), sx = std::abs(ScaleX(dc));
  double ppem;
  // A negative height gives the em size, a positive one the whole cell of ascent and descent. With
  // the default measures, 17 becomes 17 * 2048 / 2288 = 15.2 pixels per em. Zero takes a cell of
  // 16 pixels whatever the mapping.
  if (fo.lf.height < 0)
    ppem = -fo.lf.height * sy;
  else if (fo.lf.height > 0)
    ppem = fo.lf.height * sy * f.upem / (f.winAscent + f.winDescent);
  else
    ppem = 16 * f.upem / (f.winAscent + f.winDescent);
  ppem = std::clamp(ppem, 1.0, 2000.0);
  double xScale = 1.0;
  // The requested width is compared with the natural average width at this size: 10 against 904 *
  // 16 / 2048 = 7.06 stretches the glyphs by about 1.42. Width 0 leaves them as designed.
  if (fo.lf.width > 0)
    xScale = std::clamp(fo.lf.width * sx / (f.avgWidth * ppem / f.upem), 0.05, 20.0);
  bool aa = fo.lf.quality != NONANTIALIASED_QUALITY && !dc.mono;
  // Sizes are rounded to 1/64 pixel and stretches to 1/1024 for the key, so values that differ
  // only by calculation noise find the same entry.
  auto key = std::make_tuple(std::llround(ppem * 64), std::llround(xScale * 1024), aa);
  auto it = f.sizes.find(key);
  if (it == f.sizes.end()) it = f.sizes.emplace(key, MakeSized(f, ppem, xScale, aa)).first;
  return it->second->font ? it->second.get() : nullptr;
}

// Renders the coverage of one character on first use and keeps it with the font. Control
// characters and blanks get an empty mask, which is stored too, so they aren't measured again.
const GlyphMask& GlyphMaskOf(const SizedFont& f, unsigned char c) {
  if (f.masks[c]) return *f.masks[c];
  auto m = std::make_unique<GlyphMask>();
  cairo_glyph_t g{f.glyph[c], 0, 0};
  cairo_text_extents_t e;
  cairo_scaled_font_glyph_extents(f.font, &g, 1, &e);
  if (c >= 32 && e.width > 0 && e.height > 0) {
    // One pixel of room on every side for the antialiased edge.
    m->left = static_cast<int32_t>(std::floor(e.x_bearing)) - 1;
    m->top = static_cast<int32_t>(std::floor(e.y_bearing)) - 1;
    // With a bearing of 0.6 and a width of 5.2, left is 0 - 1 = -1, the right edge 6 + 1 = 7 and
    // the mask 8 pixels wide.
    m->width = static_cast<int32_t>(std::ceil(e.x_bearing + e.width)) + 1 - m->left;
    m->height = static_cast<int32_t>(std::ceil(e.y_bearing + e.height)) + 1 - m->top;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, m->width, m->height);
    cairo_t* cr = cairo_create(s);
    cairo_set_scaled_font(cr, f.font);
    // The pen is moved so that the mask's left and top fall on pixel (0, 0); whoever draws the
    // mask adds left and top to the pen position again.
    g.x = -m->left;
    g.y = -m->top;
    cairo_show_glyphs(cr, &g, 1);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    const uint8_t* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    m->alpha.resize(static_cast<size_t>(m->width) * m->height);
    // Rows are copied one by one because cairo pads them, for instance 7 pixels to 8 bytes, while
    // the mask is packed without gaps.
    for (int32_t y = 0; y < m->height; ++y)
      std::memcpy(m->alpha.data() + static_cast<size_t>(y) * m->width, data + y * stride, m->width);
    cairo_surface_destroy(s);
  }
  f.masks[c] = std::move(m);
  return *f.masks[c];
}

} // namespace gdi

using namespace gdi;

GdiFont GdiCreateFontIndirect(const GdiLogFont& lf) {
  Object o;
  o.type = OBJ_FONT;
  GdiLogFont copy = lf;
  // The stored copy is always terminated, even if the caller filled the whole name array.
  copy.faceName[sizeof copy.faceName - 1] = 0;
  o.data = FontObj{copy, FontFaceFor(copy)};
  return AddObject(std::move(o));
}

GdiFont GdiCreateFont(int32_t height, int32_t weight, bool italic, bool underline,
                      std::string_view face) {
  GdiLogFont lf;
  lf.height = height;
  lf.weight = weight;
  lf.italic = italic;
  lf.underline = underline;
  // Longer names are cut to leave the last byte for the terminating zero.
  size_t n = std::min(face.size(), sizeof lf.faceName - 1);
  std::copy_n(face.begin(), n, lf.faceName);
  return GdiCreateFontIndirect(lf);
}

bool GdiGetLogFont(GdiFont font, GdiLogFont& out) {
  Object* o = FindObject(font, OBJ_FONT);
  if (!o) return false;
  out = std::get<FontObj>(o->data).lf;
  return true;
}

// Uses the same lookup as font creation, so it names the face that a font with these attributes
// would get, and leaves that face in the cache. The answer is empty when nothing matched.
std::string GdiResolveFace(std::string_view face, int32_t weight, bool italic) {
  GdiLogFont lf;
  size_t n = std::min(face.size(), sizeof lf.faceName - 1);
  std::copy_n(face.begin(), n, lf.faceName);
  lf.weight = weight;
  lf.italic = italic;
  return OsFromUtf8(FontFaceFor(lf)->family);
}

std::vector<std::string> GdiTrueTypeFamilies() {
  static bool init = FcInit();
  (void)init;
  std::vector<std::string> out;
  FcPattern* pat = FcPatternCreate();
  FcPatternAddBool(pat, FC_SCALABLE, FcTrue);
  FcObjectSet* os = FcObjectSetBuild(FC_FAMILY, nullptr);
  FcFontSet* set = FcFontList(nullptr, pat, os);
  bool pinned = Headless();
  if (set) {
    for (int i = 0; i < set->nfont; ++i) {
      FcChar8* fam = nullptr;
      if (FcPatternGetString(set->fonts[i], FC_FAMILY, 0, &fam) != FcResultMatch) continue;
      std::string name = reinterpret_cast<const char*>(fam);
      if (pinned && name.rfind("Liberation", 0) != 0) continue;
      std::string cp = OsFromUtf8(name);
      // A '?' is taken as the sign of a character that the system's encoding lacks, and such a
      // name would not find its font again. Names of up to 31 bytes pass.
      if (cp.find('?') != std::string::npos || cp.size() >= 32) continue;
      out.push_back(cp);
    }
    FcFontSetDestroy(set);
  }
  FcObjectSetDestroy(os);
  FcPatternDestroy(pat);
  // Sorting has to come first, because std::unique removes only neighbouring duplicates, and a
  // family can be listed more than once.
  std::sort(out.begin(), out.end());
  out.erase(std::unique(out.begin(), out.end()), out.end());
  return out;
}
