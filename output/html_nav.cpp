// The navigation of a web site's pages: the previous/next line at the end of a page that has
// neighbours, and the bar of links to the contents, index, surnames and contact entries with
// the site's footer.
#include "output/html_writer.h"

#include "core/date_format.h"
#include "core/date_today.h"
#include "core/res_strings.h"
#include "core/str_fields.h"
#include "output/out_emit.h"
#include "output/out_primitives.h"
#include "output/report_job.h"
#include "output/services/web_pages.h"
#include "output/shared_numbers.h"

#include <cstdio>
#include <string>

namespace {

// The string begins with its separator, so piece 0 is empty and the name and address are pieces 1
// and 2.
constexpr int16_t STR_MAKER = 1123;      // |maker's name|maker's web address
constexpr int16_t STR_NEIGHBOURS = 1124; // Previous|Next

// The buffer starts zeroed, so a piece that loads nothing comes back as an empty string.
std::string Field(int16_t id, int16_t piece) {
  char out[STR_FIELD_MAX + 1] = {};
  ResLoadField(out, id, 0, piece);
  return out;
}

// With no folder buffer passed, WebMakePageName answers a link relative to folderNo, the folder of
// the page being written. An index name still holds its number pattern at that point; number fills
// it in (1 gives IDX001) and is ignored for other pages.
std::string PageLink(int32_t page, int16_t kind, int16_t folderNo, int32_t number = 0) {
  char name[PATH_FULL_MAX + 1] = {};
  WebMakePageName(nullptr, name, page, kind, folderNo, nullptr);
  if (page == WEB_PAGE_INDEX) WebFormatIndexName(name, number);
  return name;
}

void Link(const std::string& href, const std::string& text) {
  OutWriteLink(href.c_str());
  OutWriteText(text.c_str());
  OutWriteLink(nullptr);
}

} // namespace

// Only the index and codes 112, 113, 114 and 116 have neighbours; the report codes also need a
// positive id.
void WebWriteAdjacentLinks(int16_t code, int32_t id, int16_t kind) {
  if (code != WEB_NAV_INDEX && !(code >= 112 && code <= 116 && code != 115 && id > 0)) return;
  int32_t previous = 0, next = 0;
  WebGetAdjacentPages(code, id, &previous, &next);
  if (!previous && !next) return;
  auto target = [&](int32_t page) {
    // For the index the neighbours are index page numbers, so they go in as number; otherwise they
    // are page numbers that also decide the folder. With kind code WC, page 501 in folder 2 links
    // back to "../WC01/WC01_500.htm" and on to "WC02_002.htm".
    return code == WEB_NAV_INDEX ? PageLink(WEB_PAGE_INDEX, kind, gWebFolderNo, page)
                                 : PageLink(page, kind, gWebFolderNo);
  };
  HtmlWriteRule();
  HtmlWriteCenter(1);
  if (previous) Link(target(previous), Field(STR_NEIGHBOURS, 0));
  if (previous && next) OutWriteText(" * ");
  if (next) Link(target(next), Field(STR_NEIGHBOURS, 1));
  HtmlWriteCenter(0);
  OutEmit("\r\n");
}

void WebWriteNavBar(int16_t code, int16_t kind) {
  // The sources page lies at the root, so its links are made from folder 0 whatever gWebFolderNo
  // holds.
  int16_t here = code == REPORT_SOURCES ? 0 : gWebFolderNo;
  std::string contents = PageLink(WEB_PAGE_CONTENTS, kind, here);
  // Contents and Tiny Tafel pages skip the bar and go on to the footer. The index and surname
  // pages get it without the link to themselves.
  if (code != WEB_NAV_CONTENTS && code != REPORT_TINY_TAFEL) {
    HtmlWriteRule();
    HtmlWriteCenter(1);
    HtmlWriteStyleTag(1, 1);
    Link(contents, Field(STR_REPORT_WORDS, PIECE_CONTENTS));
    if (code != WEB_NAV_INDEX) {
      OutWriteText(" * ");
      Link(PageLink(WEB_PAGE_INDEX, kind, here, 1), Field(STR_REPORT_WORDS, PIECE_INDEX));
    }
    if (code != WEB_NAV_SURNAMES) {
      OutWriteText(" * ");
      // Without a surname page of its own, the list is a section of the contents page, reached by
      // its anchor.
      Link(WebSeparateSurnamePage() ? PageLink(WEB_PAGE_SURNAMES, kind, here) : contents + "#SURN",
           Field(STR_REPORT_WORDS, PIECE_SURNAMES));
    }
    // The contact section is there only when the cover page gives contact details.
    if (WebHasContactSection()) {
      OutWriteText(" * ");
      Link(contents + "#CNTC", Field(STR_REPORT_WORDS, PIECE_CONTACT));
    }
    HtmlWriteStyleTag(1, 0);
    HtmlWriteCenter(0);
    OutEmit("\r\n");
  }
  if (code == REPORT_TINY_TAFEL || code == WEB_NAV_SURNAMES || code == WEB_NAV_INDEX ||
      code == WEB_NAV_CONTENTS || code == WEB_PAGE_SOURCES) {
    HtmlWriteRule();
    HtmlWriteCenter(1);
    char date[DATE_FORMAT_SIZE] = {};
    DateToday(date, gDateStyle);
    std::string format = Field(STR_REPORT_WORDS, PIECE_CREATED);
    char line[STR_FIELD_MAX + DATE_FORMAT_SIZE + 1];
    // The resource text is passed as an argument, not as the format, so a stray percent sign
    // prints as itself. Only its first %s is replaced by the date; a text without one is written
    // unchanged.
    std::snprintf(line, sizeof line, "%s", format.c_str());
    if (size_t at = format.find("%s"); at != std::string::npos)
      std::snprintf(line, sizeof line, "%s%s%s", format.substr(0, at).c_str(), date,
                    format.substr(at + 2).c_str());
    OutWriteText(line);
    Link(Field(STR_MAKER, 2), Field(STR_MAKER, 1));
    HtmlWriteCenter(0);
    OutEmit("\r\n");
  }
}
