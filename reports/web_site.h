// The web site of a report and the Internet Family Tree: the contents page, the surname index,
// the finishing of a site (pictures, icons, the cover graphic and backgrounds), the cover page
// settings, and the family pages of the tree with their dialogs.
#pragma once

#include <cstdint>

// Endings of a report, chained through a status (0 go on, 1 stopped): the contents page and
// the finishing of the site on web destinations; elsewhere they pass the status through.
int16_t WebWriteContentsPage(int16_t value);
int16_t WebFinishSite(int16_t cancelled);

// ---- Contents, surnames and the finishing of a site
// The family whose page the contents page's "Home Card" entry links to (set by the Internet
// Family Tree while it writes its pages; 0 none, and the entry is left out).
extern int32_t gWebHomeFamily;
void WebSetHomeFamily(int32_t familyId);
// The body of the contents page of a site of report kind.
void WebWriteContents(int16_t kind);
// The surname index: a section of the contents page, or (separatePage) a page of its own in
// the index folder. Reads the report name index as sorted by ReportWriteNameIndex.
void WebWriteSurnameIndex(int16_t separatePage);
// 1 when the web style (a 206-byte text item of the layout list; any other length counts as
// none) has a background picture, whose file name (at most 32 characters) goes into out (33
// bytes); else 0 with out empty.
int16_t HtmlStyleBackground(int16_t styleId, char* out);
