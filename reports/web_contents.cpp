// The contents page of a web site (title, author, cover graphic, the table of entries, the
// introduction, the surnames and the contact details) and the surname index, as a section of
// the contents page or as a page of its own.
#include "reports/web_site.h"

#include "core/chars.h"
#include "core/list.h"
#include "core/person_names.h"
#include "core/record_tags.h"
#include "core/res_strings.h"
#include "core/services/web_links.h"
#include "core/str_fields.h"
#include "core/tagged_record.h"
#include "output/html_writer.h"
#include "output/out_primitives.h"
#include "output/report_job.h"
#include "output/shared_numbers.h"
#include "reports/ahnentafel.h"
#include "reports/descend_lines.h"
#include "reports/register.h"
#include "reports/report_body.h"
#include "reports/report_index.h"
#include "reports/report_layout.h"
#include "reports/web_cover.h"
#include "tools/name_index.h"

#include <cstdio>
#include <string>
#include <vector>

int32_t gWebHomeFamily = 0;

void WebSetHomeFamily(int32_t familyId) {
  gWebHomeFamily = familyId > 0 ? familyId : 0;
}

namespace {

constexpr int16_t ICON_EMAIL = -15, ICON_WEB_PAGE = -16, ICON_ADDRESS = -17, ICON_PHONE = -18,
                  ICON_FAX = -19, ICON_LOGO = -13;
constexpr int16_t ALIGN_CENTER = 1, ALIGN_TOP = 32;

std::string Word(int16_t piece) {
  char out[STR_FIELD_MAX + 1] = {};
  ResLoadField(out, STR_REPORT_WORDS, 0, piece);
  return out;
}

int16_t SiteKind() {
  return gReportJob ? gReportJob->tmpl.words[JOB_KIND] : 0;
}

// The link to a page of the site from the page being written.
std::string PageLink(int32_t page, int16_t kind, int32_t number = 0,
                     const char* fileName = nullptr) {
  char name[PATH_FULL_MAX + 1] = {};
  WebMakePageName(nullptr, name, page, kind, gWebFolderNo, fileName);
  if (page == WEB_PAGE_INDEX) WebFormatIndexName(name, number);
  return name;
}

std::string Spaces(std::string text) {
  std::vector<char> buffer(text.size() * 3 + 1);
  std::snprintf(buffer.data(), buffer.size(), "%s", text.c_str());
  HtmlEncodeSpaces(buffer.data(), static_cast<int32_t>(buffer.size()));
  return buffer.data();
}

void Link(const std::string& href, const std::string& text) {
  OutWriteLink(href.c_str());
  OutWriteText(text.c_str());
  OutWriteLink(nullptr);
}

void Heading(const std::string& text, int16_t size) {
  OutSetHeading(size);
  OutWriteText(text.c_str());
  OutSetHeading(0);
}

void EntryRow(const std::string& href, const std::string& text) {
  HtmlBeginRow();
  HtmlBeginCell(10, 0, 0);
  HtmlEndCell();
  HtmlBeginCell(0, 0, 0);
  Link(href, text);
  HtmlEndCell();
  HtmlEndRow();
}

// One row per generation the report has a page for, linked to its heading.
void GenerationRows(int16_t kind) {
  const ReportJob* job = gReportJob;
  if (!job) return;
  int16_t ancestorWords = 0;
  if (job->layoutLength >= static_cast<int32_t>(sizeof(ReportLayout))) {
    const auto* layout = reinterpret_cast<const ReportLayout*>(job + 1);
    ancestorWords = kind == REPORT_AHNENTAFEL && layout->subtitles == 2 ? 1 : 0;
  }
  const int16_t generations = job->tmpl.words[AHNEN_JOB_GENERATIONS];
  for (int16_t g = 1; g <= generations; ++g) {
    int32_t page = 0;
    AhnenGetGenerationPage(g, &page);
    if (page <= 0) break;
    char title[64] = {};
    OutGenerationTitle(title, g, ancestorWords);
    EntryRow(PageLink(page, kind) + "#G" + std::to_string(g), title);
  }
}

void MarkedText(const std::string& text) {
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back('\0');
  ReportWriteMarkedText(buffer.data(), 0, REPORT_FONT_DEFAULT);
}

// A typed e-mail or web address as a link; an address that may not be a link stays text.
void AddressLink(const std::string& address) {
  char href[WEB_COVER_TEXT_MAX + 16] = {};
  int16_t made = HtmlMakeHref(href, sizeof href, address.c_str());
  if (made == 1 && !href[0])
    Link(address, address);
  else if (made > 0)
    Link(href, address);
  else
    OutWriteText(address.c_str());
}

void ContactTable(const WebCover& cover) {
  struct Entry {
    const std::string& value;
    int16_t icon;
  };
  const Entry entries[] = {{cover.email, ICON_EMAIL},
                           {cover.webPage, ICON_WEB_PAGE},
                           {cover.address, ICON_ADDRESS},
                           {cover.phone, ICON_PHONE},
                           {cover.fax, ICON_FAX}};
  bool open = false;
  for (const Entry& e : entries) {
    if (e.value.empty()) continue;
    if (!open) {
      OutWriteAnchor("CNTC");
      Heading(Word(PIECE_CONTACT), 3);
      HtmlBeginTable(0, 0, 0, 2);
      open = true;
    }
    HtmlBeginRow();
    HtmlBeginCell(0, ALIGN_CENTER, 0);
    HtmlWriteItem(PageLink(e.icon, SiteKind()).c_str(), "", -1, 0);
    HtmlEndCell();
    HtmlBeginCell(0, 0, 0);
    if (e.icon == ICON_EMAIL || e.icon == ICON_WEB_PAGE)
      AddressLink(e.value);
    else if (e.icon == ICON_ADDRESS)
      MarkedText(e.value);
    else
      OutWriteText(e.value.c_str());
    HtmlEndCell();
    HtmlEndRow();
  }
  if (open) HtmlEndTable();
}

bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (CharsToUpper(static_cast<unsigned char>(a[i])) !=
        CharsToUpper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The person's surname as the name index files it (prefix words moved aside).
std::string Surname(MemHandle rec, int32_t personId) {
  if (ListReadRecord(REC_PERSON, rec, personId) != 0) return "";
  char last[NAME_PART_MAX + 1] = {};
  RecGetString(rec, TAG_LAST_NAME, last, NAME_PART_MAX);
  char moved[NAME_PART_MAX + 1] = {};
  IndexNormalizeName(last, sizeof last, IndexPrefixLetters(), moved, sizeof moved);
  return last;
}

} // namespace

void WebWriteSurnameIndex(int16_t separatePage) {
  int16_t kind = SiteKind();
  if (separatePage) {
    OutBeginPage(WEB_PAGE_SURNAMES, 0);
    HtmlWriteCenter(1);
  } else {
    OutWriteAnchor("SURN");
  }
  Heading(Word(PIECE_SURNAMES), 3);
  if (separatePage) {
    HtmlWriteCenter(0);
    HtmlWriteRule();
  } else {
    HtmlWriteBreak();
  }
  HtmlBeginTable(0, 0, 2, 1);
  MemOwned rec(MemAlloc(256));
  char letter = 0;
  bool rowOpen = false, first = true;
  std::string previous;
  int32_t count = rec.get() ? ReportCountIndexEntries() : 0;
  for (int32_t i = 0; i < count; ++i) {
    int32_t personId = 0;
    int16_t page = 0;
    char initial = ReportGetIndexEntry(i, &personId, nullptr, &page, 0, nullptr);
    if (initial == 0 || initial == '?') continue;
    std::string indexPage = PageLink(WEB_PAGE_INDEX, kind, page);
    if (initial != letter) {
      if (rowOpen) {
        HtmlEndCell();
        HtmlEndRow();
      }
      HtmlBeginRow();
      HtmlBeginCell(10, ALIGN_TOP, 0);
      HtmlWriteStyleTag(1, 1);
      Link(indexPage + "#" + initial, std::string(1, initial));
      HtmlWriteStyleTag(1, 0);
      HtmlEndCell();
      HtmlBeginCell(0, 0, 0);
      rowOpen = true;
      first = true;
      previous.clear();
      letter = initial;
    }
    std::string surname = Surname(rec.get(), personId);
    if (surname.empty() || (!first && SameText(surname, previous))) continue;
    HtmlWriteStyleTag(1, 1);
    if (!first) OutWriteText(", ");
    Link(Spaces(indexPage + "#" + surname), surname);
    HtmlWriteStyleTag(1, 0);
    previous = surname;
    first = false;
  }
  if (rowOpen) {
    HtmlEndCell();
    HtmlEndRow();
  }
  HtmlEndTable();
  if (separatePage)
    OutEndPage(0, WEB_NAV_SURNAMES);
  else
    HtmlWriteRule();
}

void WebWriteContents(int16_t kind) {
  WebCover cover;
  WebCoverLoad(cover);
  bool separate = WebCoverSeparateSurnames() != 0;
  HtmlWriteCenter(1);
  Heading(gReportJob ? gReportJob->tmpl.title : "", 3);
  HtmlWriteBreak();
  if (!cover.author.empty()) {
    OutWriteText(cover.author.c_str());
    HtmlWriteBreak();
  }
  HtmlWriteBreak();
  if (cover.graphicOn) {
    std::string name = WebCoverGraphicName(cover.graphicPath);
    if (!name.empty()) {
      PageLink(ICON_LOGO, kind); // marks the logo, so the graphic is copied into the site
      HtmlWriteItem(Spaces(PageLink(WEB_PAGE_PICTURE, kind, 0, name.c_str())).c_str(), "", -1, 0);
    }
  }
  HtmlWriteRule();
  Heading(Word(PIECE_CONTENTS), 3);
  HtmlBeginTable(0, 0, 0, 0);
  if (!cover.introduction.empty()) EntryRow("#INTRO", Word(PIECE_INTRODUCTION));
  EntryRow(separate ? PageLink(WEB_PAGE_SURNAMES, kind) : "#SURN", Word(PIECE_SURNAMES));
  if (WebCoverHasContact(cover)) EntryRow("#CNTC", Word(PIECE_CONTACT));
  if (kind == REPORT_WEB_TREE && gWebHomeFamily > 0)
    EntryRow(PageLink(gWebHomeFamily, kind), Word(PIECE_HOME_CARD));
  if ((kind == REPORT_DESCENDANT || kind == REPORT_FAMILY_HISTORY) && DescendPageCount() > 0)
    EntryRow(PageLink(1, kind), Word(PIECE_FIRST_PAGE));
  if (kind == REPORT_AHNENTAFEL) GenerationRows(kind);
  // The Register's generations, each linked to the page where it begins.
  for (int16_t g = 1; kind == REPORT_REGISTER && gReportJob &&
                      g <= gReportJob->tmpl.words[JOB_REGISTER_GENERATIONS];
       ++g) {
    int32_t page = RegisterGetGenerationPage(g);
    if (page <= 0) break;
    char title[64] = {};
    OutGenerationTitle(title, g, 0);
    EntryRow(PageLink(page, kind) + "#G" + std::to_string(g), title);
  }
  EntryRow(PageLink(WEB_PAGE_INDEX, kind, 1), Word(PIECE_INDEX));
  if (gWebHasSources)
    EntryRow(PageLink(WEB_PAGE_SOURCES, gReportJob ? gReportJob->kind : kind), Word(PIECE_SOURCES));
  HtmlEndTable();
  HtmlWriteCenter(0);
  HtmlWriteRule();
  if (!cover.introduction.empty()) {
    OutWriteAnchor("INTRO");
    Heading(Word(PIECE_INTRODUCTION), 3);
    HtmlBeginTable(0, 0, 2, 1);
    HtmlBeginRow();
    HtmlBeginCell(0, 0, 0);
    MarkedText(cover.introduction);
    HtmlEndCell();
    HtmlEndRow();
    HtmlEndTable();
    HtmlWriteRule();
  }
  if (!separate) WebWriteSurnameIndex(0);
  ContactTable(cover);
}

int16_t WebWriteContentsPage(int16_t value) {
  if (value != 0 || !OutIsWebDest(gOutDest) || !gReportJob) return value;
  if (gOutWriteFailed) return 1;
  OutBeginPage(WEB_PAGE_CONTENTS, 0);
  WebWriteContents(gReportJob->tmpl.words[JOB_KIND]);
  OutEndPage(0, WEB_NAV_CONTENTS);
  return gOutWriteFailed ? 1 : value;
}
