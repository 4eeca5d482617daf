// The HTML tag writers: page head and end with the page's web style, rules, style and colour
// tags, anchors, breaks, centring, tables and cell items, in upper-case HTML 3.2 markup.
#include "output/html_writer.h"

#include "output/out_emit.h"
#include "output/out_primitives.h"
#include "output/report_job.h"
#include "ui/color_table.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr const char* kVersion = "7.0";

// Six digits in the order red, green, blue: 255, 128, 0 gives FF8000. The caller adds the leading
// number sign.
std::string HexColor(int16_t code) {
  ColorRgb rgb{};
  ColorPickGetRgb(&rgb, code);
  char text[8];
  std::snprintf(text, sizeof text, "%02X%02X%02X", rgb.red, rgb.green, rgb.blue);
  return text;
}

// The style's background field: 0 none, 1 the colour, else a picture's file name (bounded by
// its field, since a damaged style need not end it).
std::string StyleBackground(const HtmlStyle& style) {
  return std::string(style.background, strnlen(style.background, sizeof style.background));
}

} // namespace

bool HtmlWriterReady() {
  return true;
}

// The style is cleared first, so a false answer leaves it all zero. Callers still have to test the
// answer, because zero is a valid colour code and rule style. The job's style must be loaded
// before the page head is written, as WebBeginPage does.
bool HtmlJobStyle(HtmlStyle& style) {
  std::memset(&style, 0, sizeof style);
  if (!gReportJob || gReportJob->styleId == 0) return false;
  std::memcpy(&style, gReportJob->style, sizeof style);
  return true;
}

// Texts leave as Windows-1252 bytes (0x80-0x9F included: the euro sign, the oe ligature, the
// curly quotes), so every page says so; without it a browser guesses the character set page by
// page. The document type is the markup's own, which keeps browsers laying pages out as before.
void HtmlWritePageHead(const char* title, int16_t folderNo) {
  OutEmitf("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">\r\n<HTML>\r\n<HEAD>\r\n"
           "<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1252\">\r\n"
           "<TITLE>%s</TITLE>\r\n</HEAD><!-- R%s -->",
           title ? title : "", kVersion);
  OutEmit("<BODY");
  HtmlStyle style;
  if (HtmlJobStyle(style)) {
    // A negative colour code leaves the attribute out, and the browser's own colour applies.
    if (style.textColor >= 0) OutEmitf(" TEXT=\"#%s\"", HexColor(style.textColor).c_str());
    std::string background = StyleBackground(style);
    // This test has to come before the one for a name: the marker byte 1 also makes the background
    // string non-empty and would be taken for a file name.
    if (static_cast<unsigned char>(style.background[0]) == 1) {
      if (style.backColor >= 0) OutEmitf(" BGCOLOR=\"#%s\"", HexColor(style.backColor).c_str());
    } else if (!background.empty()) {
      char link[PATH_FULL_MAX + 1];
      // Only the last part of the name is kept, and it is looked for in the picture folder:
      // "paper.gif" becomes "IMG/paper.gif" for a page at the root and "../IMG/paper.gif" for one
      // in a folder. The job pointer is known to be set here, since HtmlJobStyle answered true.
      WebMakePageName(nullptr, link, WEB_PAGE_PICTURE, gReportJob->tmpl.words[JOB_KIND], folderNo,
                      background.c_str());
      // Works in place and lengthens the link by two bytes a space; what no longer fits the buffer
      // is cut.
      HtmlEncodeSpaces(link, sizeof link);
      OutEmit(" BACKGROUND=\"");
      OutEmit(HtmlAttributeText(link));
      OutEmit("\"");
    }
  }
  OutEmit(">");
}

void HtmlWritePageEnd() {
  OutEmit("</BODY></HTML>\r\n");
}

void HtmlWriteRule() {
  if (gOutNoHtmlBreaks) return;
  HtmlStyle style;
  // Without a loaded style the rule is 1, which has no case of its own and gets the plain rule, as
  // does a number outside the list.
  int16_t rule = HtmlJobStyle(style) ? style.ruleStyle : 1;
  switch (rule) {
  case 0: OutEmit("<HR NOSHADE SIZE=0>"); break;
  case 2: OutEmit("<HR SIZE=4>"); break;
  case 3: OutEmit("<HR SIZE=10>"); break;
  case 4: OutEmit("<HR NOSHADE>"); break;
  case 5: OutEmit("<HR NOSHADE SIZE=4>"); break;
  case 6: OutEmit("<HR NOSHADE SIZE=10>"); break;
  case 7: OutEmit("<HR NOSHADE SIZE=10><HR NOSHADE>"); break;
  default: OutEmit("<HR>"); break;
  }
}

// An unlisted bit writes nothing for on and for off alike, so the tags stay paired. Nested styles
// must be switched off in reverse order by the caller.
void HtmlWriteStyleTag(int16_t bit, int16_t on) {
  const char* tag = nullptr;
  switch (bit) {
  case OUT_BOLD: tag = "B"; break;
  case OUT_ITALIC: tag = "I"; break;
  case OUT_UNDERLINE: tag = "U"; break;
  case OUT_SUPERSCRIPT: tag = "SUP"; break;
  default: return;
  }
  OutEmitf("<%s%s>", on ? "" : "/", tag);
}

// Code -1 closes the colour; every other code opens a new tag, so each opening call needs its own
// closing one.
void HtmlWriteFontColor(int16_t code) {
  if (code == -1)
    OutEmit("</FONT>");
  else
    OutEmitf("<FONT COLOR=\"#%s\">", HexColor(code).c_str());
}

void HtmlWriteAnchor(const char* name) {
  OutEmit("<A NAME=\"");
  OutEmit(HtmlAttributeText(name ? name : ""));
  OutEmit("\"></A>");
}

void HtmlWriteBreak() {
  OutEmit("<BR>\r\n");
}

void HtmlWriteCenter(int16_t on) {
  OutEmit(on ? "<CENTER>" : "</CENTER>");
}

namespace {

// Positive is pixels, negative a percentage of the space available (-50 gives 50%), and 0 leaves
// the width to the browser.
void EmitWidth(int16_t width) {
  if (width > 0)
    OutEmitf(" WIDTH=\"%d\"", width);
  else if (width < 0)
    OutEmitf(" WIDTH=\"%d%%\"", -static_cast<int>(width));
}

} // namespace

// Border 0, spacing 2 and padding 1 are what browsers assume anyway, so these values write no
// attribute.
void HtmlBeginTable(int16_t width, int16_t border, int16_t cellspacing, int16_t cellpadding) {
  OutEmit("<TABLE");
  EmitWidth(width);
  if (border != 0) OutEmitf(" BORDER=\"%d\"", border);
  if (cellspacing != 2) OutEmitf(" CELLSPACING=\"%d\"", cellspacing);
  if (cellpadding != 1) OutEmitf(" CELLPADDING=\"%d\"", cellpadding);
  OutEmit(">\r\n");
}

void HtmlBeginCell(int16_t width, int16_t align, int16_t colspan) {
  OutEmit("<TD");
  // The values 32 to 34 are the plain alignments 0 to 2 plus 32 for the top of the cell: 33 is
  // centred and at the top. Other values leave both to the browser.
  switch (align) {
  case 1: OutEmit(" ALIGN=CENTER"); break;
  case 2: OutEmit(" ALIGN=RIGHT"); break;
  case 32: OutEmit(" VALIGN=TOP"); break;
  case 33: OutEmit(" ALIGN=CENTER VALIGN=TOP"); break;
  case 34: OutEmit(" ALIGN=RIGHT VALIGN=TOP"); break;
  default: break;
  }
  if (colspan > 1) OutEmitf(" COLSPAN=%d", colspan);
  EmitWidth(width);
  OutEmit(">");
}

void HtmlEndTable() {
  OutEmit("</TABLE>\r\n");
}

void HtmlBeginRow() {
  OutEmit("<TR>");
}

void HtmlEndRow() {
  OutEmit("</TR>\r\n");
}

void HtmlEndCell() {
  OutEmit("</TD>\r\n");
}

// A positive mode writes bold text, -1 takes text as the source of a picture, and other values
// give plain text. A null or empty href means no link. The bold tag encloses the link, so the
// closing tags come in the opposite order.
void HtmlWriteItem(const char* text, const char* href, int16_t mode, int16_t lineBreak) {
  if (!text) text = "";
  bool link = href && href[0];
  if (lineBreak) OutEmit("<BR>");
  if (mode > 0) OutEmit("<B>");
  if (link) {
    OutEmit("<A HREF=\"");
    OutEmit(HtmlAttributeText(href));
    OutEmit("\">");
  }
  if (mode == -1) {
    OutEmit("<IMG BORDER=0 SRC=\"");
    OutEmit(HtmlAttributeText(text));
    OutEmit("\">");
  } else {
    // While the flag is set, an address inside the item's text is not made into a second link. The
    // old value is put back rather than 0, because the caller may already be inside a link.
    const int16_t inLink = gHtmlInLink;
    if (link) gHtmlInLink = 1;
    OutEmit(HtmlEscapeString(text));
    gHtmlInLink = inLink;
  }
  if (link) OutEmit("</A>");
  if (mode > 0) OutEmit("</B>");
}

void HtmlWriteImage(const char* src, int16_t align) {
  OutEmit("<IMG BORDER=0 SRC=\"");
  OutEmit(HtmlAttributeText(src ? src : ""));
  // The alignment is always written: 1 is centre, 2 is right, and everything else is left.
  OutEmit(align == 1 ? "\" ALIGN=CENTER>" : align == 2 ? "\" ALIGN=RIGHT>" : "\" ALIGN=LEFT>");
}

void HtmlWriteText(const char* text) {
  if (!text || !text[0]) return;
  // Escaping has to come first; the other way round, the inserted break tags would be escaped too
  // and show up as text.
  OutEmit(OutWithLineBreaks(HtmlEscapeString(text), "<BR>\r\n"));
}
