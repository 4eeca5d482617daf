// The HTML writer: escaping with the entity table and automatic links, the tag writers, page
// heads with the web style's colours, and the page names and links of a web site.
#include "tests/output/out_capture.h"

#include "output/html_writer.h"
#include "platform/os_file.h"
#include "platform/resource.h"
#include "ui/color_table.h"
#include "ui/msgbox.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Escaped(const std::string& text) {
  return HtmlEscapeString(text);
}

// The Latin-1 letters and their entity names, 0xC0 to 0xFF (0xD7 and 0xF7 have none).
const char* const kLetterNames[64] = {
    "Agrave", "Aacute", "Acirc",  "Atilde", "Auml",   "Aring",  "AElig", "Ccedil",
    "Egrave", "Eacute", "Ecirc",  "Euml",   "Igrave", "Iacute", "Icirc", "Iuml",
    "ETH",    "Ntilde", "Ograve", "Oacute", "Ocirc",  "Otilde", "Ouml",  nullptr,
    "Oslash", "Ugrave", "Uacute", "Ucirc",  "Uuml",   "Yacute", "THORN", "szlig",
    "agrave", "aacute", "acirc",  "atilde", "auml",   "aring",  "aelig", "ccedil",
    "egrave", "eacute", "ecirc",  "euml",   "igrave", "iacute", "icirc", "iuml",
    "eth",    "ntilde", "ograve", "oacute", "ocirc",  "otilde", "ouml",  nullptr,
    "oslash", "ugrave", "uacute", "ucirc",  "uuml",   "yacute", "thorn", "yuml"};

// Walks the table as a chain: an entry's first byte is its length, its second the character it
// stands for. Entries run from 33 to 255 without a gap, and a length of 0 ends the chain.
TEST(HtmlEscape, TheEntityTableHasItsStoredShape) {
  auto raw = ResFindRaw(RT_RCDATA, HTML_ENTITY_TABLE_ID);
  ASSERT_EQ(raw.size(), 938u);
  size_t pos = 0;
  for (int c = 33; c <= 255; ++c) {
    // Keeps both reads of this turn inside the table, even if a wrong length has led the walk
    // astray.
    ASSERT_LT(pos + 2, raw.size());
    EXPECT_EQ(raw[pos + 1], c);
    pos += raw[pos];
  }
  EXPECT_EQ(raw[pos], 0);
}

TEST(HtmlEscape, EveryCharacterOfTheTable) {
  for (int c = 1; c <= 255; ++c) {
    // The expectation is built in layers: the character itself, then a letter's entity, then
    // nothing for control bytes. The switch comes last and overrides them for the characters with
    // a rule of their own.
    std::string expected(1, static_cast<char>(c));
    // The index counts from 0xC0: 0xE9 gives 41, which is eacute. The null names at 23 and 55
    // leave 0xD7 and 0xF7 as they are.
    if (c >= 0xC0 && kLetterNames[c - 0xC0])
      expected = "&" + std::string(kLetterNames[c - 0xC0]) + ";";
    if ((c < 0x20 && c != '\t' && c != '\r' && c != '\n') || c == 0x7F)
      expected.clear(); // a stray control byte is left out of the page
    switch (c) {
    case '<': expected = "&lt;"; break;
    case '>': expected = "&gt;"; break;
    case '&': expected = "&amp;"; break;
    case '"': expected = "&quot;"; break;
    // In Windows-1252, 0x91 to 0x94 are the curly quotes, and they come out as straight ones.
    case 0x91:
    case 0x92: expected = "'"; break;
    case 0x93:
    case 0x94: expected = "&quot;"; break; // a plain double quote, itself escaped
    case 0xA0: expected = " "; break;
    default: break;
    }
    EXPECT_EQ(Escaped(std::string(1, static_cast<char>(c))), expected) << "character " << c;
  }
}

TEST(HtmlEscape, TextsFromTheFamilyFile) {
  // The texts are single-byte Windows-1252. A \x escape swallows every hex digit after it, so a
  // new case with a letter from a to f behind such a character needs its literal split in two.
  const struct {
    const char* text;
    const char* html;
  } cases[] = {
      {"Ren\xE9 M\xFCller", "Ren&eacute; M&uuml;ller"},
      {"\x80 \x85 \x8C\x9C \x99 \xA9 \xD7 \xF7", "\x80 \x85 \x8C\x9C \x99 \xA9 \xD7 \xF7"},
      {"\x93Jack\x94 \x91Jo\x92", "&quot;Jack&quot; 'Jo'"},
      {"<script>alert(1)</script>", "&lt;script&gt;alert(1)&lt;/script&gt;"},
      {"\" onmouseover=\"x", "&quot; onmouseover=&quot;x"},
      {"Smith & Sons &amp;", "Smith &amp; Sons &amp;amp;"},
      {"tab\there\r\nline", "tab\there\r\nline"},
      // Automatic links: the address ends at a blank, '>', ',', CR or LF.
      {"see http://example.org/a, then",
       "see <A HREF=\"http://example.org/a\">http://example.org/a</A>, then"},
      {"HTTPS://Ex.org>x", "<A HREF=\"HTTPS://Ex.org\">HTTPS://Ex.org</A>&gt;x"},
      {"ftp://files.org/x y", "<A HREF=\"ftp://files.org/x\">ftp://files.org/x</A> y"},
      {"mailto:ann@ex.org", "<A HREF=\"mailto:ann@ex.org\">mailto:ann@ex.org</A>"},
      {"http:// blank", "http:// blank"},
      {"mailto: ann", "mailto: ann"},
      // Nothing inside an address can end the attribute or open a tag.
      {"http://x.org/\"onclick=\"alert(1)", "<A HREF=\"http://x.org/&quot;onclick=&quot;alert(1)\">"
                                            "http://x.org/&quot;onclick=&quot;alert(1)</A>"},
      {"http://x.org/<script", "<A HREF=\"http://x.org/&lt;script\">http://x.org/&lt;script</A>"},
      {"http://x.org/?a=1&b=\xE9",
       "<A HREF=\"http://x.org/?a=1&amp;b=\xE9\">http://x.org/?a=1&amp;b=&eacute;</A>"},
      // Other schemes stay text.
      {"javascript:alert(1)", "javascript:alert(1)"},
      {"data:text/html,<b>", "data:text/html,&lt;b&gt;"},
  };
  // In a link the address is escaped in two ways: the attribute keeps \xE9 as a byte, while the
  // visible text turns it into &eacute;. The characters that could break the markup are escaped in
  // both.
  for (const auto& c : cases)
    EXPECT_EQ(Escaped(c.text), c.html) << c.text;
}

TEST(HtmlEscape, AnAddressIsCutAt255Characters) {
  // The address has 14 + 300 = 314 characters. The first 255 become the link, and the other 59
  // follow it as plain text, so nothing is lost.
  std::string address = "http://ex.org/" + std::string(300, 'a');
  std::string html = Escaped(address);
  std::string first = address.substr(0, 255);
  EXPECT_EQ(html, "<A HREF=\"" + first + "\">" + first + "</A>" + address.substr(255));
}

TEST(HtmlEscape, InPlaceGrowthStopsAtTheBufferBetweenWholePieces) {
  // Sixteen bytes hold 15 characters and the ending zero. "a&eacute;" takes 9, and a second entity
  // would need 17, so the text stops there and the result 1 reports the cut.
  char text[16] = "a\xE9\xE9<b";
  EXPECT_EQ(HtmlEscapeText(text, sizeof text), 1);
  EXPECT_STREQ(text, "a&eacute;"); // the second entity would not fit whole
  char roomy[64] = "a\xE9\xE9<b";
  EXPECT_EQ(HtmlEscapeText(roomy, sizeof roomy), 0);
  EXPECT_STREQ(roomy, "a&eacute;&eacute;&lt;b");
  // A link that does not fit is left out whole, never half a tag.
  char link[40] = "x http://example.org/long/path";
  EXPECT_EQ(HtmlEscapeText(link, sizeof link), 1);
  EXPECT_STREQ(link, "x ");
  // A buffer the caller did not end is read only up to its size.
  char unended[4] = {'a', 'b', 'c', 'd'};
  EXPECT_EQ(HtmlEscapeText(unended, sizeof unended), 0);
  EXPECT_STREQ(unended, "abc");
}

TEST(HtmlEscape, SpacesAndAttributes) {
  char name[32] = "My Picture 1.jpg";
  EXPECT_EQ(HtmlEncodeSpaces(name, sizeof name), 0);
  EXPECT_STREQ(name, "My%20Picture%201.jpg");
  // "a%20b%20c" needs 9 characters and 7 fit. The second blank would end at the eighth, so the
  // text stops before it instead of keeping part of a %20.
  char small[8] = "a b c";
  EXPECT_EQ(HtmlEncodeSpaces(small, sizeof small), 1);
  EXPECT_STREQ(small, "a%20b");
  // In an attribute just the four markup characters are replaced; the accented letter stays a
  // plain byte.
  EXPECT_EQ(HtmlAttributeText("a\"b<c>d&e\xE9"), "a&quot;b&lt;c&gt;d&amp;e\xE9");
}

// ---- Tags

class HtmlTags : public ::testing::Test {
protected:
  void TearDown() override {
    gOutNoHtmlBreaks = 0;
    gReportJob = nullptr;
  }
  // A job with a loaded web style.
  void UseStyle(int16_t textColor, int16_t backColor, const char* background, int16_t rule) {
    // Starting from an empty job keeps a test's earlier style from showing through, since several
    // tests call this more than once.
    job_ = ReportJob{};
    job_.tmpl.words[JOB_KIND] = REPORT_REGISTER;
    job_.styleId = 5;
    job_.tmpl.words[JOB_STYLE] = 5;
    HtmlStyle style{};
    style.kind = REPORT_STYLE;
    style.textColor = textColor;
    style.backColor = backColor;
    // The field has a fixed size and the style was zeroed first, so a short name is followed by
    // zeros. A longer one is cut at the field's size and then has no ending zero.
    std::memcpy(style.background, background,
                std::min(std::strlen(background), sizeof style.background));
    style.ruleStyle = rule;
    // The job holds the style as raw bytes, so the whole structure is copied in as it lies in
    // memory.
    std::memcpy(job_.style, &style, sizeof style);
    gReportJob = &job_;
  }
  ReportJob job_{};
};

// Takes the expected colour from the program's own colour table, so the tests prove how a colour
// is written and not which colour a code means. Six hex digits and the ending zero fit the 8
// bytes.
std::string Rgb(int16_t code) {
  ColorRgb rgb{};
  ColorPickGetRgb(&rgb, code);
  char text[8];
  std::snprintf(text, sizeof text, "%02X%02X%02X", rgb.red, rgb.green, rgb.blue);
  return text;
}

TEST_F(HtmlTags, RulesByTheStyle) {
  const char* rules[] = {"<HR NOSHADE SIZE=0>",
                         "<HR>",
                         "<HR SIZE=4>",
                         "<HR SIZE=10>",
                         "<HR NOSHADE>",
                         "<HR NOSHADE SIZE=4>",
                         "<HR NOSHADE SIZE=10>",
                         "<HR NOSHADE SIZE=10><HR NOSHADE>",
                         "<HR>"};
  // The position in the list is the rule number. The last one, 8, gives the same plain rule as 1
  // and as no job at all.
  for (int16_t r = 0; r <= 8; ++r) {
    UseStyle(-1, -1, "", r);
    EXPECT_EQ(Capture(OUT_WEB_FOLDER, [] { HtmlWriteRule(); }), rules[r]) << r;
  }
  // With this flag set the rule is left out whole, whatever the style says.
  gOutNoHtmlBreaks = 1;
  EXPECT_EQ(Capture(OUT_WEB_FOLDER, [] { HtmlWriteRule(); }), "");
  gOutNoHtmlBreaks = 0;
  gReportJob = nullptr;
  EXPECT_EQ(Capture(OUT_WEB_FOLDER, [] { HtmlWriteRule(); }), "<HR>");
}

TEST_F(HtmlTags, SmallWriters) {
  EXPECT_EQ(Capture(OUT_WEB_FOLDER,
                    [] {
                      // Five bits go in and four pairs of tags come out, so one of the bits writes
                      // nothing.
                      for (int16_t bit : {1, 2, 4, 8, 16}) {
                        HtmlWriteStyleTag(bit, 1);
                        HtmlWriteStyleTag(bit, 0);
                      }
                    }),
            "<B></B><I></I><U></U><SUP></SUP>");
  // A colour code opens the tag and -1 closes it.
  EXPECT_EQ(Capture(OUT_WEB_FOLDER, [] { HtmlWriteFontColor(11), HtmlWriteFontColor(-1); }),
            "<FONT COLOR=\"#" + Rgb(11) + "\"></FONT>");
  EXPECT_EQ(Capture(OUT_WEB_FOLDER, [] { HtmlWriteAnchor("G2\"><script>"); }),
            "<A NAME=\"G2&quot;&gt;&lt;script&gt;\"></A>");
  EXPECT_EQ(
      Capture(OUT_WEB_FOLDER, [] { HtmlWriteBreak(), HtmlWriteCenter(1), HtmlWriteCenter(0); }),
      "<BR>\r\n<CENTER></CENTER>");
  EXPECT_EQ(Capture(OUT_WEB_FOLDER, [] { HtmlWritePageEnd(); }), "</BODY></HTML>\r\n");
}

TEST_F(HtmlTags, TablesAndCells) {
  // An attribute is written when its value differs from a width of 0, border 0, spacing 2 and
  // padding 1, so the first case is a bare tag. A negative width is a percentage: -100 becomes
  // 100%.
  const struct {
    int16_t width, border, spacing, padding;
    const char* html;
  } tables[] = {
      {0, 0, 2, 1, "<TABLE>\r\n"},
      {300, 2, 0, 4, "<TABLE WIDTH=\"300\" BORDER=\"2\" CELLSPACING=\"0\" CELLPADDING=\"4\">\r\n"},
      {-100, 0, 2, 1, "<TABLE WIDTH=\"100%\">\r\n"},
  };
  for (const auto& t : tables)
    EXPECT_EQ(
        Capture(OUT_WEB_FOLDER, [&] { HtmlBeginTable(t.width, t.border, t.spacing, t.padding); }),
        t.html);
  // 32 added to the alignment means top: 33 is 32 + 1, centred and top, and 34 is 32 + 2, right
  // and top. An alignment without a meaning, such as 7, writes nothing, and neither does a column
  // span of 0 or 1.
  const struct {
    int16_t width, align, colspan;
    const char* html;
  } cells[] = {
      {0, 0, 1, "<TD>"},
      {260, 1, 1, "<TD ALIGN=CENTER WIDTH=\"260\">"},
      {0, 2, 3, "<TD ALIGN=RIGHT COLSPAN=3>"},
      {10, 32, 0, "<TD VALIGN=TOP WIDTH=\"10\">"},
      {-50, 33, 2, "<TD ALIGN=CENTER VALIGN=TOP COLSPAN=2 WIDTH=\"50%\">"},
      {0, 34, 1, "<TD ALIGN=RIGHT VALIGN=TOP>"},
      {0, 7, 1, "<TD>"},
  };
  for (const auto& c : cells)
    EXPECT_EQ(Capture(OUT_WEB_FOLDER, [&] { HtmlBeginCell(c.width, c.align, c.colspan); }), c.html);
  EXPECT_EQ(
      Capture(OUT_WEB_FOLDER, [] { HtmlBeginRow(), HtmlEndCell(), HtmlEndRow(), HtmlEndTable(); }),
      "<TR></TD>\r\n</TR>\r\n</TABLE>\r\n");
}

TEST_F(HtmlTags, CellItems) {
  EXPECT_EQ(Capture(OUT_WEB_FOLDER, [] { HtmlWriteItem("M\xFCller & <Co>", "", 0, 0); }),
            "M&uuml;ller &amp; &lt;Co&gt;");
  // An item with a link is wrapped in an anchor inside the bold tags, and the quote in the link is
  // escaped so that it cannot end the attribute.
  EXPECT_EQ(Capture(OUT_WEB_FOLDER, [] { HtmlWriteItem("Ann", "WC01_002.htm#a\"b", 1, 1); }),
            "<BR><B><A HREF=\"WC01_002.htm#a&quot;b\">Ann</A></B>");
  // With -1 as the third argument the first text is a picture's source instead of words to show.
  EXPECT_EQ(
      Capture(OUT_WEB_FOLDER,
              [] { HtmlWriteItem("../IMG/I_Photo.gif\" onerror=\"x", "p.jpg", -1, 0); }),
      "<A HREF=\"p.jpg\"><IMG BORDER=0 SRC=\"../IMG/I_Photo.gif&quot; onerror=&quot;x\"></A>");
}

TEST_F(HtmlTags, PageHeadWithAndWithoutTheStyle) {
  // The title is handed over already escaped and goes in unchanged; escaping it again would give
  // "&amp;amp;".
  const std::string head =
      "<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 3.2 Final//EN\">\r\n<HTML>\r\n<HEAD>\r\n<META "
      "HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=windows-1252\">\r\n"
      "<TITLE>T &amp; U</TITLE>\r\n</HEAD><!-- R7.0 -->";
  EXPECT_EQ(Capture(OUT_WEB_FOLDER, [] { HtmlWritePageHead("T &amp; U", 1); }), head + "<BODY>");
  UseStyle(-100 + 12, 11, "", 1); // the default text colour
  EXPECT_EQ(Capture(OUT_WEB_FOLDER, [] { HtmlWritePageHead("T &amp; U", 1); }), head + "<BODY>");
  // A background that starts with byte 1 asks for the background colour. The case before it had
  // the same colour 11 but an empty background, and no BGCOLOR was written.
  UseStyle(30, 11, "\x01", 1);
  EXPECT_EQ(Capture(OUT_WEB_FOLDER, [] { HtmlWritePageHead("T &amp; U", 1); }),
            head + "<BODY TEXT=\"#" + Rgb(30) + "\" BGCOLOR=\"#" + Rgb(11) + "\">");
  UseStyle(12, -1, "\x01", 1); // no colour chosen
  std::string body = Capture(OUT_WEB_FOLDER, [] { HtmlWritePageHead("x", 1); });
  EXPECT_EQ(body.substr(body.find("<BODY")), "<BODY TEXT=\"#" + Rgb(12) + "\">");
  // Any other background text is the name of a picture. The blank becomes %20 and the quote
  // &quot;, so the name stays inside its attribute.
  UseStyle(-1, 11, "Old Paper\".gif", 1);
  std::string page = Capture(OUT_WEB_FOLDER, [] { HtmlWritePageHead("x", 1); });
  EXPECT_NE(page.find("<BODY BACKGROUND=\"../IMG/Old%20Paper&quot;.gif\">"), std::string::npos)
      << page;
  // The second argument tells where the page lies: 1 for a page in a folder, which reaches the
  // pictures through "../", and 0 for a page in the site's root.
  page = Capture(OUT_WEB_FOLDER, [] { HtmlWritePageHead("x", 0); });
  EXPECT_NE(page.find("<BODY BACKGROUND=\"IMG/Old%20Paper&quot;.gif\">"), std::string::npos)
      << page;
}

// ---- Page names

std::string Link(int32_t page, int16_t kind, int16_t from, const char* file = nullptr) {
  char name[PATH_FULL_MAX + 1];
  WebMakePageName(nullptr, name, page, kind, from, file);
  return name;
}

TEST(WebPageNames, FilesAndFoldersOfEveryPage) {
  // Pages count from 1, with 500 to a folder: page 501 is (501 - 1) / 500 + 1 = folder 2, and its
  // file is the remainder 0 + 1 = 001. The special pages have negative numbers, and a picture's
  // name loses its path, so "../../etc/x.jpg" stays in IMG.
  const struct {
    int32_t page;
    int16_t kind;
    const char* file;
    const char* folder;
    const char* path;
    int16_t folderNo;
  } cases[] = {
      {1, REPORT_WEB_TREE, nullptr, "WC01", "WC01/WC01_001.htm", 1},
      {500, REPORT_WEB_TREE, nullptr, "WC01", "WC01/WC01_500.htm", 1},
      {501, REPORT_WEB_TREE, nullptr, "WC02", "WC02/WC02_001.htm", 2},
      {1000, REPORT_WEB_TREE, nullptr, "WC02", "WC02/WC02_500.htm", 2},
      {1001, REPORT_WEB_TREE, nullptr, "WC03", "WC03/WC03_001.htm", 3},
      {40000, REPORT_PERSON_SHEET, nullptr, "PS80", "PS80/PS80_500.htm", 80},
      {1048534, REPORT_PERSON_SHEET, nullptr, "PS2098", "PS2098/PS2098_034.htm", 2098},
      {7, 250, nullptr, "PI01", "PI01/PI01_007.jpg", 1},
      {-24, REPORT_REGISTER, nullptr, "RR_IDX", "RR_IDX/SUR.htm", -2000},
      {-23, REPORT_TINY_TAFEL, nullptr, "", "TT_TT.htm", 0},
      {-22, REPORT_FOUND, nullptr, "", "FA_LIST.htm", 0},
      {-21, REPORT_REGISTER, "Paper.jpg", "IMG", "IMG/Paper.jpg", -1000},
      {-21, REPORT_REGISTER, "../../etc/x.jpg", "IMG", "IMG/x.jpg", -1000},
      {-21, REPORT_REGISTER, "C:\\Pics\\Old Paper.gif", "IMG", "IMG/Old Paper.gif", -1000},
      {-12, REPORT_REGISTER, nullptr, "RR_IDX", "RR_IDX/IDX%03d.htm", -2000},
      {-11, REPORT_WEB_TREE, nullptr, "", "WC_SRC.htm", 0},
      {-10, REPORT_WEB_TREE, nullptr, "", "WC_TOC.htm", 0},
      {-10, 126, nullptr, "", "CV_TOC.htm", 0},
  };
  for (const auto& c : cases) {
    // Both buffers start with "old", so a call that leaves one untouched fails the comparison,
    // also where an empty text is expected.
    char folder[PATH_FULL_MAX + 1] = "old";
    char path[PATH_FULL_MAX + 1] = "old";
    EXPECT_EQ(WebMakePageName(folder, path, c.page, c.kind, 0, c.file), c.folderNo) << c.page;
    EXPECT_STREQ(folder, c.folder) << c.page;
    EXPECT_STREQ(path, c.path) << c.page;
  }
  // Numbers that stand for no page clear both buffers and give 0. That is also the root's folder
  // number, so the empty path is what tells them apart.
  for (int32_t page : {0, -1, -8, -25, -30000}) {
    char folder[PATH_FULL_MAX + 1] = "old";
    char path[PATH_FULL_MAX + 1] = "old";
    EXPECT_EQ(WebMakePageName(folder, path, page, REPORT_REGISTER, 0, nullptr), 0) << page;
    EXPECT_STREQ(path, "") << page;
    EXPECT_STREQ(folder, "") << page;
  }
  char index[PATH_FULL_MAX + 1];
  // The name of an index page still holds the pattern %03d. WebFormatIndexName fills it in place,
  // here with 12 as 012.
  WebMakePageName(nullptr, index, -12, REPORT_REGISTER, 0, nullptr);
  WebFormatIndexName(index, 12);
  EXPECT_STREQ(index, "RR_IDX/IDX012.htm");
}

TEST(WebPageNames, RelativeLinksBetweenFolders) {
  // The second column is the number of the folder that the linking page lies in, 0 being the root.
  // A target in the same folder needs just its file name, one in another folder starts with "../",
  // and from the root there is nothing to climb.
  const struct {
    int32_t page;
    int16_t from;
    const char* link;
  } cases[] = {
      {700, 1, "../WC02/WC02_200.htm"},  // another numbered folder
      {3, 0, "WC01/WC01_003.htm"},       // from the root
      {-10, 1, "../WC_TOC.htm"},         // to the root
      {-10, 0, "WC_TOC.htm"},            // root to root
      {499, 1, "WC01_499.htm"},          // the same folder
      {501, 1, "../WC02/WC02_001.htm"},  // across the boundary
      {3, 1000, "../WC01/WC01_003.htm"}, // from any numbered folder
      {-11, 1000, "../WC_SRC.htm"},
      {-12, -2000, "IDX%03d.htm"}, // index pages beside each other
      {-12, 2, "../WC_IDX/IDX%03d.htm"},
      {-24, 0, "WC_IDX/SUR.htm"},
      {-14, 1, "../IMG/I_Photo.gif"},
      {-14, -1000, "I_Photo.gif"},
      {5, -1, "../WC01/WC01_005.htm"}, // while person sheets are written
  };
  for (const auto& c : cases)
    EXPECT_EQ(Link(c.page, REPORT_WEB_TREE, c.from), c.link) << c.page << " from " << c.from;
  char href[PATH_FULL_MAX + 1];
  HtmlSourceNoteHref(href, 12, REPORT_WEB_TREE);
  EXPECT_STREQ(href, "../WC_SRC.htm#C12");
  // 40000 is more than a signed 16-bit number holds, so this fails if the note's number is
  // narrowed on its way into the link.
  HtmlSourceNoteHref(href, 40000, REPORT_WEB_TREE); // the endnote's own anchor is C40000
  EXPECT_STREQ(href, "../WC_SRC.htm#C40000");
}

TEST(WebPageNames, IconMarksRememberWhatWasLinked) {
  const char* stems[] = {"Parent", "Fax", "Phone", "Addr", "Home", "Email", "Photo", "Logo"};
  // The marks last from one call to the next, so they are cleared with page -9 first; otherwise
  // icons linked earlier would already answer 1.
  WebMakePageName(nullptr, nullptr, -9, REPORT_WEB_TREE, 0, nullptr);
  for (int32_t page = -20; page <= -13; ++page) {
    char name[PATH_FULL_MAX + 1];
    // The first request for an icon answers 0 and the second 1. The name is the same both times,
    // and page -20 is the first stem in the list.
    EXPECT_EQ(WebMakePageName(nullptr, name, page, REPORT_WEB_TREE, 0, nullptr), 0);
    EXPECT_EQ(std::string(name), std::string("IMG/I_") + stems[page + 20] + ".gif");
    EXPECT_EQ(WebMakePageName(nullptr, name, page, REPORT_WEB_TREE, 0, nullptr), 1);
  }
  EXPECT_EQ(WebMakePageName(nullptr, nullptr, -9, REPORT_WEB_TREE, 0, nullptr), 0);
  // After the clearing this icon counts as new again. Both buffers may be null when just the mark
  // matters.
  EXPECT_EQ(WebMakePageName(nullptr, nullptr, -15, REPORT_WEB_TREE, 0, nullptr), 0);
  // A file name given with the icon's page takes the place of the built-in I_Logo.gif.
  EXPECT_EQ(Link(-13, REPORT_WEB_TREE, 0, "cover.jpg"), "IMG/cover.jpg");
}

} // namespace

// ---- Pages of a web site, written through the page frame

namespace {

// Writes real pages into a site folder of the test's own. OutBeginPage opens a page, the Out and
// Html writers fill it, OutEndPage ends it, and OutCloseReport tells whether the whole site
// succeeded.
class WebSite : public ::testing::Test {
protected:
  void SetUp() override {
    root_ = TestFolder() + "/Site";
    fs::create_directories(root_);
    gWebFolder = PathSpec{};
    std::snprintf(gWebFolder.folder, sizeof gWebFolder.folder, "%s", root_.c_str());
    ReportJobTemplate t{};
    t.words[JOB_KIND] = REPORT_REGISTER;
    t.words[JOB_DEST] = OUT_WEB_FOLDER;
    t.words[JOB_STYLE] = 5;
    // The title carries markup characters on purpose, so that an unescaped one would show in the
    // written page.
    std::snprintf(t.title, sizeof t.title, "The <Smith> & \"Jones\" Family");
    job_ = OutMakeJob(t);
    // The job stays locked for the whole test, because gReportJob points into its memory until
    // TearDown.
    gReportJob = static_cast<ReportJob*>(MemLock(job_));
    // The style as if read from the layout list: text colour, background colour, rule 4.
    HtmlStyle style{};
    style.kind = REPORT_STYLE;
    style.textColor = 20;
    style.backColor = 11;
    // Byte 1 asks for the background colour instead of a picture, as in the page head test.
    style.background[0] = 1;
    style.ruleStyle = 4;
    std::memcpy(gReportJob->style, &style, sizeof style);
    gReportJob->styleId = 5;
    OutEmitReset();
    MsgBoxTestReset();
    gOutDest = OUT_WEB_FOLDER;
    gWebFolderNo = -2;
    WebMakePageName(nullptr, nullptr, WEB_PAGE_CLEAR_ICONS, REPORT_REGISTER, 0, nullptr);
  }
  void TearDown() override {
    // The pointer is cleared before the memory it points into is unlocked and freed.
    gReportJob = nullptr;
    MemUnlock(job_);
    MemFree(job_);
    gOutDest = OUT_NONE;
    gOutStyle = 0;
    gOutColor = OUT_COLOR_DEFAULT;
  }

  // A page with text from a family file that tries to break out of it, and links to other
  // pages of the site.
  void WritePersonPage(int32_t page, int32_t linkTo) {
    OutBeginPage(page, 0);
    OutWriteTitle(REPORT_REGISTER, gReportJob->tmpl.title, 0);
    OutWriteAnchor("G1\"><script>alert(1)</script>");
    OutSetStyle(OUT_BOLD);
    OutWriteText("Ren\xE9 \x93Jack\x94 O'Brien <b>");
    OutSetStyle(0);
    OutNewLine(0);
    OutWriteText("Born 1900 in K\xF6ln & \"Bonn\"\r\nsee http://example.org/a?b=1&c=2, or "
                 "javascript:alert(1) <img src=x onerror=alert(1)>");
    OutWriteDivider();
    HtmlBeginTable(0, 2, 2, 2);
    HtmlBeginRow();
    HtmlBeginCell(260, 1, 1);
    char link[PATH_FULL_MAX + 1];
    // gWebFolderNo is read after OutBeginPage, when it holds the folder of the page being written.
    // From page 3 in RR01 the link to page 700 is "../RR02/RR02_200.htm".
    WebMakePageName(nullptr, link, linkTo, REPORT_REGISTER, gWebFolderNo, nullptr);
    HtmlWriteItem("M\xFCller", link, 1, 0);
    HtmlEndCell();
    HtmlBeginCell(0, 0, 1);
    WebMakePageName(nullptr, link, WEB_PAGE_CONTENTS, REPORT_REGISTER, gWebFolderNo, nullptr);
    HtmlWriteItem("Contents", link, 0, 0);
    HtmlEndCell();
    HtmlEndRow();
    HtmlEndTable();
    OutEndPage(0, 0);
  }

  std::string root_;
  MemHandle job_ = 0;
};

std::string ExpectedFile(const char* name) {
  return ReadFileBytes((fs::path(KW_SOURCE_DIR) / "tests/output/expected" / name).string());
}

bool HaveTidy() {
  return std::system("command -v tidy >/dev/null 2>&1") == 0;
}

// Every link target of a page that is no web address, made relative to its folder.
std::vector<std::string> LocalLinks(const std::string& html) {
  std::vector<std::string> links;
  for (const char* attr : {"HREF=\"", "SRC=\"", "BACKGROUND=\""}) {
    for (size_t at = html.find(attr); at != std::string::npos; at = html.find(attr, at + 1)) {
      size_t start = at + std::strlen(attr);
      std::string target = html.substr(start, html.find('"', start) - start);
      if (target.rfind("http://", 0) == 0 || target.rfind("mailto:", 0) == 0) continue;
      // The part after '#' names a place inside the page, not a file, and would make the existence
      // check fail.
      target = target.substr(0, target.find('#'));
      // Each round removes one %20, so the loop ends when none is left.
      for (size_t p; (p = target.find("%20")) != std::string::npos;)
        target.replace(p, 3, " ");
      links.push_back(target);
    }
  }
  return links;
}

TEST_F(WebSite, PagesAreWrittenWithTheStyleAndEscapedText) {
  // The two pages link to each other and to the contents page, so all three must be written before
  // the links can be checked.
  WritePersonPage(3, 700);
  WritePersonPage(700, 3);
  OutBeginPage(WEB_PAGE_CONTENTS, 0);
  HtmlWriteItem("First", "RR01/RR01_003.htm", 0, 0);
  OutEndPage(0, 0);
  EXPECT_EQ(OutCloseReport(0), OUT_AFTER_NOTHING);
  EXPECT_EQ(MsgBoxShownCount(), 0);

  std::string page = ReadFileBytes(root_ + "/RR01/RR01_003.htm");
  // The comparison is byte for byte, line ends included, so a deliberate change in the writers
  // needs a new expected file.
  EXPECT_EQ(page, ExpectedFile("web_page.htm"));
  // Kept beside the screenshots for a person to open in a browser.
  const char* artifacts = std::getenv("KW_ARTIFACTS");
  // Without KW_ARTIFACTS the copy lands in the current folder.
  std::ofstream(fs::path(artifacts ? artifacts : ".") / "web_page.htm", std::ios::binary) << page;
  EXPECT_TRUE(fs::exists(root_ + "/RR02/RR02_200.htm"));
  EXPECT_TRUE(fs::exists(root_ + "/RR_TOC.htm"));
  // The contents page is the site's first page.
  PathSpec start;
  WebKeepStartPage(start, 0);
  EXPECT_EQ(std::string(PathGetFullName(start)), root_ + "/RR_TOC.htm");

  // Nothing the family file held became markup: the only tags are the writer's own.
  for (const char* bad : {"<script", "<img", "<b>", "NAME=\"G1\">"})
    EXPECT_EQ(page.find(bad), std::string::npos) << bad;
  // Every link resolves inside the site.
  for (const char* file : {"RR01/RR01_003.htm", "RR02/RR02_200.htm", "RR_TOC.htm"}) {
    fs::path path = fs::path(root_) / file;
    for (const std::string& link : LocalLinks(ReadFileBytes(path.string()))) {
      // weakly_canonical also resolves a path whose file is missing, so a broken link fails the
      // check below instead of throwing.
      fs::path target = fs::weakly_canonical(path.parent_path() / link);
      EXPECT_TRUE(fs::exists(target)) << file << " links to " << link;
      // A target that begins with the root's resolved path has not climbed out of the site.
      EXPECT_EQ(target.string().rfind(fs::canonical(root_).string(), 0), 0u) << link;
    }
  }
  // The checks above have already run; the skip covers just the markup check that follows.
  if (!HaveTidy()) GTEST_SKIP() << "tidy (Debian package tidy) is not installed";
  for (const char* file : {"RR01/RR01_003.htm", "RR02/RR02_200.htm", "RR_TOC.htm"}) {
    std::string cmd =
        "tidy -errors -quiet '" + root_ + "/" + file + "' >'" + root_ + "/tidy.txt' 2>&1";
    // system returns a wait status, from which WEXITSTATUS takes tidy's own exit code.
    int status = std::system(cmd.c_str());
    // tidy answers 0 for a clean page, 1 for warnings and 2 for errors.
    EXPECT_LT(WEXITSTATUS(status), 2) << file << ":\n" << ReadFileBytes(root_ + "/tidy.txt");
  }
}

TEST_F(WebSite, APageThatCannotBeCreatedIsReportedOnceAndFailsTheReport) {
  // A plain file where the page's folder must go.
  { std::ofstream(root_ + "/RR01") << "x"; }
  // Page 1 belongs in RR01, where a plain file is in the way. Page 2 needs the same folder, yet
  // the message is counted once for both.
  OutBeginPage(1, 0);
  OutWriteText("lost");
  OutEndPage(0, 0);
  OutBeginPage(2, 0);
  OutEndPage(0, 0);
  EXPECT_EQ(MsgBoxShownCount(), 1);
  EXPECT_EQ(MsgBoxLastShown(), 63);
  // The failure is remembered past the end of the pages: 0 here means the report did not succeed.
  EXPECT_EQ(OutCloseReport(0), 0);
}

TEST_F(WebSite, AFullDiskFailsTheSiteWithMessage36) {
  OsSimulateDiskFull(300);
  for (int32_t page = 1; page <= 5; ++page) {
    OutBeginPage(page, 0);
    // Twenty texts of 25 characters make 500 bytes, so the first page alone passes the limit of
    // 300.
    for (int i = 0; i < 20; ++i)
      OutWriteText("a line of a person's page");
    OutEndPage(0, 0);
  }
  // The limit is lifted before the checks, so it does not reach into later tests.
  OsSimulateDiskFull(-1);
  EXPECT_EQ(MsgBoxShownCount(), 1);
  EXPECT_EQ(MsgBoxLastShown(), 36);
  EXPECT_EQ(OutCloseReport(0), 0);
  // Once the disk is full, the pages after the first leave no file behind.
  EXPECT_FALSE(fs::exists(root_ + "/RR01/RR01_002.htm"));
}

} // namespace

namespace {

TEST_F(WebSite, PageRendersInAHeadlessBrowser) {
  if (std::system("command -v chromium-headless-shell >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "chromium-headless-shell (Debian package of that name) is not installed";
  WritePersonPage(3, 700);
  const char* artifacts = std::getenv("KW_ARTIFACTS");
  fs::path png = fs::absolute(fs::path(artifacts ? artifacts : ".") / "web_page.png");
  // A picture from an earlier run would let the test pass without the browser having drawn
  // anything.
  fs::remove(png);
  // The browser gets a profile in the test's folder, so it does not touch the user's own, and
  // timeout ends it after two minutes if it hangs.
  std::string cmd = "timeout 120 chromium-headless-shell --no-sandbox --disable-gpu "
                    "--user-data-dir='" +
                    root_ + "/browser' --window-size=800,400 --screenshot='" + png.string() +
                    "' 'file://" + root_ + "/RR01/RR01_003.htm' >'" + root_ + "/browser.txt' 2>&1";
  // The exit status is ignored; the picture file is the proof, and the browser's output is shown
  // if it is missing.
  std::system(cmd.c_str());
  ASSERT_TRUE(fs::exists(png)) << ReadFileBytes(root_ + "/browser.txt");
  // The size rules out an empty or broken-off picture; what it shows is not compared.
  EXPECT_GT(fs::file_size(png), 1000u);
}

} // namespace
