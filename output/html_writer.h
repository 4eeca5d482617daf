// The HTML side of the output layer (web browser and web folder destinations): page heads and
// ends with the page's web style, escaping, rules, style and colour tags, tables and cell
// items, links to endnotes, and the naming of a web site's pages and folders; also the web
// part of the page frame, which writes one file per page.
//
// Everything that reaches a page from the family file (names, places, notes, file names,
// addresses) goes through HtmlEscapeText or HtmlAttributeText, so no text can close an
// attribute or open a tag: '&', '<', '>' and '"' always leave as entities, and only http,
// https, ftp and mailto addresses ever become links.
#pragma once

#include "core/path.h"
#include "core/services/web_links.h" // HtmlMakeHref

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// A web style (a 206-byte layout of kind 122): the fields the writers read.
struct HtmlStyle {
  int16_t kind;
  int16_t textColor; // a colour code; negative: the default (the code kept minus 100)
  int16_t backColor;
  char background[32]; // 0 none, 1 the background colour, else a picture's file name
  int16_t ruleStyle;   // 0 to 7
  uint8_t rest[166];
};
static_assert(sizeof(HtmlStyle) == 206);

constexpr uint16_t HTML_ENTITY_TABLE_ID = 133;      // RCDATA
constexpr int16_t HTML_CURRENT_ANY_NUMBERED = 1000; // a current folder: any numbered folder
constexpr int16_t WEB_FOLDER_PICTURES = -1000;
constexpr int16_t WEB_FOLDER_INDEX = -2000;
// The kind of a person's picture page (its name begins "PI").
constexpr int16_t WEB_KIND_PERSON_PICTURES = 250;

// Special pages of WebMakePageName.
constexpr int32_t WEB_PAGE_SURNAMES = -24;
constexpr int32_t WEB_PAGE_TINY_TAFEL = -23;
constexpr int32_t WEB_PAGE_LIST = -22;
constexpr int32_t WEB_PAGE_PICTURE = -21;
constexpr int32_t WEB_PAGE_ICON_FIRST = -20; // Parent, Fax, Phone, Addr, Home, Email, Photo, Logo
constexpr int32_t WEB_PAGE_ICON_LAST = -13;
constexpr int32_t WEB_PAGE_INDEX = -12;
constexpr int32_t WEB_PAGE_SOURCES = -11;
constexpr int32_t WEB_PAGE_CONTENTS = -10;
constexpr int32_t WEB_PAGE_CLEAR_ICONS = -9;

extern PathSpec gWebStartPage;

bool HtmlWriterReady();

// The web style of the current job, when one is loaded (false leaves style zeroed).
bool HtmlJobStyle(HtmlStyle& style);

// title is written as given: the caller escapes it.
void HtmlWritePageHead(const char* title, int16_t folderNo);
void HtmlWritePageEnd();
// In place in a buffer of size bytes; answers 0, or 1 when the text had to be cut (always
// between whole characters, entities and links, so the page stays well formed).
int16_t HtmlEscapeText(char* text, int32_t size);
// Set while a link's text is written (OutWriteLink, HtmlWriteItem): the escapers then make
// no automatic links, since a link cannot hold another.
extern int16_t gHtmlInLink;
// The same without a bound.
std::string HtmlEscapeString(std::string_view text);
// A value to write between double quotes: '&', '<', '>' and '"' as entities.
std::string HtmlAttributeText(std::string_view value);
// Every blank as %20, in place in a buffer of size bytes; 1 when cut.
int16_t HtmlEncodeSpaces(char* text, int32_t size);
void HtmlWriteRule();
void HtmlWriteStyleTag(int16_t bit, int16_t on);
void HtmlWriteFontColor(int16_t code); // -1 closes
void HtmlWriteAnchor(const char* name);
void HtmlWriteBreak();
void HtmlWriteCenter(int16_t on);
// A positive width is in pixels, a negative one in percent, 0 none.
void HtmlBeginTable(int16_t width, int16_t border, int16_t cellspacing, int16_t cellpadding);
void HtmlBeginCell(int16_t width, int16_t align, int16_t colspan);
void HtmlEndTable();
void HtmlBeginRow();
void HtmlEndRow();
void HtmlEndCell();
// mode -1: text is an image's file name; mode > 0: bold.
void HtmlWriteItem(const char* text, const char* href, int16_t mode, int16_t lineBreak);
// An image placed in the text: <IMG BORDER=0 SRC="src" ALIGN=...> with align 1 centre, 2 right,
// else left; src is escaped.
void HtmlWriteImage(const char* src, int16_t align);
// The link to an endnote on the sources page (numbers as the citation numbering gives them,
// past 32,767 too); out holds PATH_FULL_MAX + 1.
void HtmlSourceNoteHref(char* out, int32_t endnote, int16_t kind);
// HtmlMakeHref: core/services/web_links.h.
void WebKeepStartPage(PathSpec& spec, int16_t store);
// folderOut and nameOut hold PATH_FULL_MAX + 1. With folderOut, the page's folder and its
// path inside the web folder; without, the link to it from a page in folder folderNo. A given
// file name keeps only its last part, so it cannot name a place outside the site.
int16_t WebMakePageName(char* folderOut, char* nameOut, int32_t page, int16_t kind,
                        int16_t folderNo, const char* fileName);
// An index page's name made by WebMakePageName with its page number put in (in place).
void WebFormatIndexName(char* name, int32_t number);
// The web part of OutBeginPage and OutEndPage: one file per page.
void WebBeginPage(int32_t page, int32_t number);
void WebEndPage(int32_t id, int16_t navigation);
// Navigation codes of OutEndPage besides the report kinds (115 the Tiny Tafel page, 121 a
// family page, 146 a page at the root).
constexpr int16_t WEB_NAV_SURNAMES = 220;
constexpr int16_t WEB_NAV_INDEX = 221;
constexpr int16_t WEB_NAV_CONTENTS = 222;
// The "Previous * Next" line of a page with neighbours (index pages by number, the narrative
// reports' pages by id), links made from the current page's folder.
void WebWriteAdjacentLinks(int16_t code, int32_t id, int16_t kind);
// The bar of links to the contents, index, surnames and contact entries, and the footer on
// the contents, index, surnames, sources and Tiny Tafel pages.
void WebWriteNavBar(int16_t code, int16_t kind);
// Text with HTML escapes and automatic links; its line breaks become <BR>.
void HtmlWriteText(const char* text);
