// What each writing primitive puts on each destination. RTF and the memory text get user
// text escaped, so no text can become a control word; HTML text and attribute values have
// their markup characters as entities, so no text can close a quote or open a tag.
#include "output/out_primitives.h"

#include "core/settings_block.h"
#include "output/html_writer.h"
#include "output/out_emit.h"
#include "output/print_file.h"
#include "output/report_job.h"
#include "output/rtf_writer.h"

#include <cstring>
#include <string>

int16_t gOutKeepTogether = 0;
int16_t gOutNoHtmlBreaks = 0;

namespace {

constexpr size_t DIVIDER_MAX = 50; // the field holds 51 bytes with its NUL
constexpr int16_t PRINT_BOLD_ON = 5;
constexpr int16_t PRINT_BOLD_OFF = 6;
constexpr int16_t PRINT_CENTER_ON = 13;
constexpr int16_t PRINT_CENTER_OFF = 14;
constexpr int16_t PRINT_KEEP_ON = 30;
constexpr int16_t PRINT_KEEP_OFF = 31;
constexpr int16_t PRINT_RULE = 33;
constexpr int16_t PRINT_NEW_LINE = 35;
constexpr int16_t PRINT_PAGE_BREAK = 43;

enum class Group { None, Rtf, Text, Html, Print, Chart, Memory };

Group DestGroup() {
  switch (gOutDest) {
  case OUT_WORDPROC:
  case OUT_RTF_FILE: return Group::Rtf;
  case OUT_WORDPROC_TEXT:
  case OUT_TEXT_FILE: return Group::Text;
  case OUT_BROWSER:
  case OUT_WEB_FOLDER: return Group::Html;
  case OUT_PRINTER:
  case OUT_PREVIEW: return Group::Print;
  case OUT_CHART_DATA: return Group::Chart;
  case OUT_MEM_TEXT: return Group::Memory;
  default: return Group::None;
  }
}

std::string HtmlEscaped(const char* text) {
  return HtmlEscapeString(text ? text : "");
}

std::string HtmlAttribute(const char* value) {
  return HtmlAttributeText(value ? value : "");
}

} // namespace

void OutWriteText(const char* text) {
  if (!text || !text[0]) return;
  switch (DestGroup()) {
  case Group::Rtf: OutEmit(RtfText(text)); break;
  case Group::Memory: OutEmit(OutWithLineBreaks(RtfEscape(text), "\r")); break;
  case Group::Text: OutEmit(OutWithLineBreaks(text, "\r\n")); break;
  case Group::Chart: OutEmit(OutWithLineBreaks(text, "\xC2")); break;
  case Group::Html: HtmlWriteText(text); break;
  case Group::Print: PrintFileWriteText(text, 0); break;
  case Group::None: break;
  }
}

void OutNewLine(int16_t clearAll) {
  switch (DestGroup()) {
  case Group::Rtf: OutEmit("\r\\par "); break;
  case Group::Text: OutEmit("\r\n"); break;
  case Group::Html:
    if (!gOutNoHtmlBreaks) OutEmit(clearAll ? "<BR CLEAR=ALL>\r\n" : "<BR>\r\n");
    break;
  case Group::Print: PrintFileWriteCode(PRINT_NEW_LINE); break;
  case Group::Chart: OutEmit("\xC2"); break;
  case Group::Memory: OutEmit("\r"); break;
  case Group::None: break;
  }
}

void OutWritePageBreak() {
  switch (DestGroup()) {
  case Group::Rtf: OutEmit("\\page "); break;
  case Group::Text: OutEmit("\r\n"); break;
  case Group::Html: OutEmit("<BR><BR><BR><BR>\r\n"); break;
  case Group::Print: PrintFileWriteCode(PRINT_PAGE_BREAK); break;
  default: break;
  }
}

void OutWriteTab() {
  switch (DestGroup()) {
  case Group::Rtf: OutEmit("\\tab "); break;
  case Group::Text: OutEmit("\t"); break;
  case Group::Html: OutEmit("&nbsp; &nbsp; &nbsp; &nbsp; "); break;
  case Group::Print: PrintFileWriteText("\t", 0); break;
  default: break;
  }
}

void OutWriteSpace() {
  switch (DestGroup()) {
  case Group::Rtf:
  case Group::Text:
  case Group::Chart: OutEmit(" "); break;
  case Group::Html: OutEmit("&nbsp;"); break;
  case Group::Print: PrintFileWriteText(" ", 0); break;
  default: break;
  }
}

void OutWriteIndent(int16_t on) {
  switch (DestGroup()) {
  case Group::Rtf:
    if (on) OutEmit("\\par \\tab ");
    break;
  case Group::Text:
    if (on) OutEmit("\r\n\t");
    break;
  case Group::Html: OutEmit(on ? "<DD>" : "<DT>"); break;
  case Group::Print:
    if (on) PrintFileWriteText("\r\t", 0);
    break;
  default: break;
  }
}

void OutSetCentered(int16_t on) {
  switch (DestGroup()) {
  case Group::Rtf: RtfSetCentered(on); break;
  case Group::Text: OutEmit("\r\n"); break;
  case Group::Html: OutEmit(on ? "<CENTER>" : "</CENTER>"); break;
  case Group::Print: PrintFileWriteCode(on ? PRINT_CENTER_ON : PRINT_CENTER_OFF); break;
  default: break;
  }
}

void OutSetHeading(int16_t size) {
  if (size < 0) return;
  switch (DestGroup()) {
  case Group::Rtf:
    if (size > 0)
      OutEmitf("\\fs%hd \\b ", static_cast<short>(size == 3 ? 28 : 24));
    else
      OutEmit("\\fs20  \\b0 ");
    break;
  case Group::Html:
    if (size > 0)
      OutEmitf("<FONT SIZE=\"+%d\">", size);
    else
      OutEmit("</FONT>");
    break;
  case Group::Print: PrintFileWriteCode(size > 0 ? PRINT_BOLD_ON : PRINT_BOLD_OFF); break;
  default: break;
  }
}

void OutWriteSection(const char* text, int16_t value) {
  if (!text) text = "";
  switch (DestGroup()) {
  case Group::Rtf:
    OutEmit("\\par {\\b ");
    OutEmit(RtfText(text));
    OutEmit("}\\par ");
    break;
  case Group::Text:
    OutEmit("\r\n");
    OutEmit(OutWithLineBreaks(text, "\r\n"));
    OutEmit("\r\n");
    break;
  case Group::Html:
    OutEmit("<TR><TD COLSPAN=3>");
    OutSetColor(OUT_COLOR_STYLE_ON);
    OutEmit("<B>");
    OutEmit(HtmlEscaped(text));
    OutEmit("</B>");
    OutSetColor(OUT_COLOR_STYLE_OFF);
    OutEmit("</TD></TR>");
    break;
  case Group::Print: PrintFileWriteHeading(text, value); break;
  default: break;
  }
}

void OutWriteLine(const char* text, int16_t bold, int16_t centred) {
  if (!text) text = "";
  switch (DestGroup()) {
  case Group::Rtf:
    if (bold) OutEmit("{\\b ");
    OutEmit(RtfText(text));
    OutEmit(bold ? "}\r\\par " : "\r\\par ");
    break;
  case Group::Text:
    OutEmit(OutWithLineBreaks(text, "\r\n"));
    OutEmit("\r\n");
    break;
  case Group::Html:
    if (centred) OutEmit("<CENTER>");
    if (bold) OutEmit("<B>");
    OutEmit(HtmlEscaped(text));
    if (bold) OutEmit("</B>");
    if (centred) OutEmit("</CENTER>");
    break;
  case Group::Print:
    PrintFileWriteCode(bold ? PRINT_BOLD_ON : PRINT_BOLD_OFF);
    PrintFileWriteText((std::string(text) + "\r").c_str(), centred);
    PrintFileWriteCode(PRINT_BOLD_OFF);
    break;
  default: break;
  }
}

void OutWriteDivider() {
  switch (DestGroup()) {
  case Group::Rtf:
  case Group::Text: {
    // The report options' dividing line, bounded by its field should the block be damaged.
    const char* field = SettingsText(FS_OFF_DIVIDER);
    OutWriteText(std::string(field, strnlen(field, DIVIDER_MAX)).c_str());
    OutNewLine(0);
    break;
  }
  case Group::Html: HtmlWriteRule(); break;
  case Group::Print:
    if (gOutKeepTogether)
      PrintFileSetRuleFlag(1);
    else
      PrintFileWriteCode(PRINT_RULE);
    break;
  default: break;
  }
}

void OutWriteAnchor(const char* name) {
  if (DestGroup() != Group::Html) return;
  OutEmit("<A NAME=\"");
  OutEmit(HtmlAttribute(name ? name : ""));
  OutEmit("\"></A>");
}

void OutWriteLink(const char* href) {
  if (DestGroup() != Group::Html) return;
  if (href && href[0]) {
    OutEmit("<A HREF=\"");
    OutEmit(HtmlAttribute(href));
    OutEmit("\">");
    gHtmlInLink = 1;
  } else {
    OutEmit("</A>");
    gHtmlInLink = 0;
  }
}

void OutKeepTogether(int16_t on) {
  gOutKeepTogether = on;
  if (DestGroup() == Group::Print) PrintFileWriteCode(on ? PRINT_KEEP_ON : PRINT_KEEP_OFF);
}
