// The HTML side of the output layer (web browser and web folder destinations): page heads and
// ends with the page's web style, escaping, rules, style and colour tags, tables and cell
// items, links to endnotes, and the naming of a web site's pages and folders; also the web
// part of the page frame. Not built yet: HtmlWriterReady answers false, the output layer then
// refuses the web destinations, and every writer writes nothing.
#pragma once

#include "core/path.h"
#include "core/services/web_links.h" // HtmlMakeHref

#include <cstddef>
#include <cstdint>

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

extern PathSpec gWebStartPage;

bool HtmlWriterReady();

void HtmlWritePageHead(const char* title, int16_t folderNo);
void HtmlWritePageEnd();
// In place in a buffer of size bytes; answers 0, or 1 when the text had to be cut.
int16_t HtmlEscapeText(char* text, int32_t size);
void HtmlEncodeSpaces(char* text, int32_t size);
void HtmlWriteRule();
void HtmlWriteStyleTag(int16_t bit, int16_t on);
void HtmlWriteFontColor(int16_t code); // -1 closes
void HtmlWriteAnchor(const char* name);
void HtmlWriteBreak();
void HtmlWriteCenter(int16_t on);
void HtmlBeginTable(int16_t width, int16_t border, int16_t cellspacing, int16_t cellpadding);
void HtmlBeginCell(int16_t width, int16_t align, int16_t colspan);
void HtmlEndTable();
void HtmlBeginRow();
void HtmlEndRow();
void HtmlEndCell();
void HtmlWriteItem(const char* text, const char* href, int16_t mode, int16_t lineBreak);
void HtmlSourceNoteHref(char* out, int16_t endnote, int16_t kind);
// HtmlMakeHref: core/services/web_links.h.
void WebKeepStartPage(PathSpec& spec, int16_t store);
int16_t WebMakePageName(char* folderOut, char* nameOut, int16_t page, int16_t kind,
                        int16_t folderNo, const char* fileName);
// The web part of OutBeginPage and OutEndPage: one file per page.
void WebBeginPage(int16_t page, int32_t number);
void WebEndPage(int32_t id, int16_t navigation);
// Text with HTML escapes and automatic links.
void HtmlWriteText(const char* text);
// Endings of a report, chained through a status (0 go on, 1 stopped): the contents page and
// the finishing of the site on web destinations; elsewhere they pass the status through.
int16_t WebWriteContentsPage(int16_t value);
int16_t WebFinishSite(int16_t cancelled);
