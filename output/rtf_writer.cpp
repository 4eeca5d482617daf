// The RTF document head, tab sets and control words. Font numbers of the font table are the
// program's font-list numbers; colour n of the colour table is colour code n, so "\cf" takes
// a code as it is.
#include "output/rtf_writer.h"

#include "core/field_catalogue.h"
#include "core/record_tags.h"
#include "core/res_strings.h"
#include "output/out_emit.h"
#include "output/services/report_fields.h"
#include "ui/color_table.h"
#include "ui/font_list.h"

#include <algorithm>
#include <vector>

int16_t gRtfCurrentFont = -1;

namespace {

constexpr int16_t STR_PAGE = 1617;
constexpr int16_t RTF_LAST_COLOR = 98;

// The report font and every font a fact or note field is styled with, in rising order.
std::vector<int16_t> HeadFonts() {
  std::vector<int16_t> fonts{gRtfFont};
  int16_t count = FieldCatalogueCount();
  for (int16_t n = 0; n < count; ++n) {
    int16_t id = 0;
    int16_t kind = FieldGetNth(n, &id, nullptr);
    if (kind != DEF_FACT && kind != DEF_NOTE) continue;
    int16_t font = FieldGetStyle(id, -1);
    if (font >= 0 && font != 32767) fonts.push_back(font);
  }
  std::sort(fonts.begin(), fonts.end());
  fonts.erase(std::unique(fonts.begin(), fonts.end()), fonts.end());
  return fonts;
}

void WriteFontTable() {
  OutEmit("{\\fonttbl");
  for (int16_t font : HeadFonts()) {
    if (font < 0) continue;
    const char* face = FontListGetName(font);
    OutEmitf("{\\f%d\\fnil %s;}", font, face ? face : "");
  }
  OutEmit("}");
}

void WriteColorTable() {
  OutEmit("{\\colortbl ");
  for (int16_t n = 0; n <= RTF_LAST_COLOR; ++n) {
    ColorRgb rgb{0, 0, 0}; // entries below 11 stand for no colour code
    if (n >= 11) ColorPickGetRgb(&rgb, n);
    OutEmitf("\\red%d \\green%d \\blue%d ;", rgb.red, rgb.green, rgb.blue);
    if (n % 4 == 3) OutEmit("\r");
  }
  OutEmit("}\r");
}

} // namespace

void RtfWriteHeader(const char* title) {
  gRtfCurrentFont = -1;
  // The code page is named so that readers take the 8-bit text as Windows-1252.
  OutEmitf("{\\rtf1\\%s \\deff2\\deflang1033", "ansi\\ansicpg1252");
  WriteFontTable();
  OutEmitf("\\paperw12240\\paperh15840\\margl%d\\margr1440\\margt1440\\margb1440\\gutter0"
           "\\endnhere",
           1440);
  if (gRtfColors) WriteColorTable();
  if (title && title[0]) {
    OutEmitf("{\\header\\pard\\plain\\margl1440\\qc\\f%d\\fs24\\lang1033{\\b ", gRtfFont);
    OutEmit(title);
    OutEmit("}\r\\par}");
  }
  char page[RES_STRING_MAX + 1];
  ResLoadString(page, STR_PAGE, 0);
  OutEmitf("{\\footer\\pard\\plain\\margl1440 \\qc\\f%d\\fs20\\lang1033 ", gRtfFont);
  OutEmit(RtfText(page));
  OutEmit(" \\chpgn \r\\par }");
}

void RtfWriteTabSet(int16_t kind) {
  const char* set;
  switch (kind) {
  case 0: set = ""; break;
  case 110:
  case 112: set = "\\pard\\plain\\sl240 \\tx1800\\tx3600\\tx4320\\tx5760 "; break;
  case 111:
  case 145: set = "\\pard\\plain\\sl240 \\tx1440\\tx3600\\tx4320\\tx5760 "; break;
  case 113:
  case 114: set = "\\pard\\plain\\sl240 \\tqr\\tx720\\tqr\\tx1530\\tx2160\\tx2880 "; break;
  case 116:
    set = "\\pard\\plain\\sl240 \\tx720\\tx1440\\tx2160\\tx2880\\tx3600\\tx4320\\tx5040\\tx5760"
          "\\tx6480\\tx7200 ";
    break;
  case 137: set = "\\pard\\plain\\sl240 \\tx900\\tx5040\\tx5760\\tx6480 "; break;
  case 141: set = "\\pard\\plain\\sl240 \\tx4680\\tx6120 "; break;
  case 148: set = "\\pard\\plain\\sl240 \\tx2160\\tx2880\\tx3600\\tx4320 "; break;
  case 221:
    OutEmit("\\pard\\sl240\\tx360\\tx4320\\tx5760\\tx6480 ");
    gRtfCurrentFont = gRtfFont;
    return;
  default: return;
  }
  OutEmit(set);
  OutEmitf("\\f%d\\fs20 ", gRtfFont);
  gRtfCurrentFont = gRtfFont;
}

void RtfSetFont(int16_t font) {
  if (font < 0) font = gRtfFont;
  if (font == gRtfCurrentFont) return;
  OutEmitf("\\f%d\\fs20 ", font);
  gRtfCurrentFont = font;
}

void RtfSetStyle(int16_t bit, int16_t on) {
  switch (bit) {
  case 1: OutEmit(on ? "\\b " : "\\b0 "); break;
  case 2: OutEmit(on ? "\\i " : "\\i0 "); break;
  case 4: OutEmit(on ? "\\ul " : "\\ulnone "); break;
  case 8: OutEmit(on ? "{\\fs16\\up6 " : "}"); break;
  default: break;
  }
}

void RtfSetColor(int16_t code) {
  if (gRtfColors) OutEmitf("\\cf%d ", code);
}

void RtfSetCentered(int16_t on) {
  OutEmit(on ? "\\par\r\\qc " : "\\par\r\\ql ");
}

void RtfWriteTrailer() {
  OutEmit("}");
}
