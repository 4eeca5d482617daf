// Text styles from the family file's font settings, and their measuring.
#include "core/services/fonts.h"
#include "core/settings_block.h"
#include "platform/gdi.h"
#include "ui/ctl_basics.h"
#include "ui/font_list.h"

#include <cmath>
#include <cstring>

// Fills a text style from a numbered font setting, and measures a style by creating its font for a
// moment on a screen DC. Measuring reads the font number, size and attributes, so these must be
// filled in before it.
int16_t CtlGetTextStyle(int16_t styleNo, TextStyle& out) {
  if (styleNo < 0 || styleNo >= FONT_SETTING_COUNT) styleNo = 0;
  const FontSetting& f = gFontSettings[styleNo];
  out.fontNumber = f.fontNumber;
  out.pointSize = f.pointSize;
  out.attributes = static_cast<int16_t>(f.style & 3);
  out.colour = TEXT_COLOUR_BLACK;
  int16_t citation;
  // Copied bytewise, so the setting's offset need not be aligned for an int16_t.
  std::memcpy(&citation, gFileSettings + FS_OFF_CITATION_COLOR, sizeof citation);
  out.citationColour = citation;
  return 1;
}

void FtextMeasureStyle(TextStyle& style) {
  GdiDC dc = GdiCreateScreenDC();
  if (!dc) return;
  int32_t dpi = GdiGetDeviceCaps(dc, LOGPIXELSY);
  const char* face = "Helv";
  int32_t points = 9;
  // Font number 0 means Helv at 9 points, whatever the style's own size says.
  if (style.fontNumber != 0) {
    const char* listed = FontListGetName(style.fontNumber);
    face = listed ? listed : "";
    points = style.pointSize;
  }
  GdiLogFont lf{};
  // At 96 dpi, 12 points give -16.
  lf.height = -static_cast<int32_t>(std::lround(points * static_cast<double>(dpi) / 72.0));
  lf.weight = (style.attributes & 1) ? FW_BOLD : 0;
  lf.italic = (style.attributes & 2) ? 1 : 0;
  lf.underline = (style.attributes & 4) ? 1 : 0;
  std::strncpy(lf.faceName, face, sizeof lf.faceName - 1);
  GdiFont font = GdiCreateFontIndirect(lf);
  GdiFont old = font ? GdiSelectObject(dc, font) : GdiFont();
  GdiTextMetrics tm{};
  GdiGetTextMetrics(dc, tm);
  style.ascent = static_cast<int16_t>(tm.ascent);
  style.descent = static_cast<int16_t>(tm.descent);
  if (font) {
    // The old font is selected again first, because a font must not be deleted while a DC uses it.
    GdiSelectObject(dc, old);
    GdiDeleteObject(font);
  }
  GdiDeleteDC(dc);
}
