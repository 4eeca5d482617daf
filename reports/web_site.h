// The web site of a report and the Internet Family Tree: the contents page, the surname index,
// the finishing of a site (pictures, icons, the cover graphic and backgrounds), the cover page
// settings, and the family pages of the tree with their dialogs.
#pragma once

#include "output/report_job.h"
#include "platform/memory.h"
#include "platform/win_types.h"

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

// ---- The Internet Family Tree: a site of one page per family, optionally with a person-sheet
// page for everyone shown (reports/web_tree, web_family_page, web_tree_dlg).
// The dialog's template, kept between uses while the program runs.
ReportJobTemplate& WebTreeTemplate();
// Builds the site from the template; answers the follow-up code (0 when cancelled or failed).
int16_t WebExportFamilyTree(WinHandle owner);
// The body of one family page of the running tree job.
void WebWriteFamilyPage(int32_t familyId);
// A grandparent, linked to the page of familyId (the partner's parents) when the site has it.
void WebWriteParentCell(int32_t personId, int32_t familyId);
void WebWriteCoupleEvents(MemHandle familyRec);
void WebWritePersonCell(int32_t personId);
void WebWritePersonFacts(int32_t personId);
void WebWriteSpouseLinks(int32_t familyId, int32_t husband, int32_t wife);
void WebWriteChildren(MemHandle familyRec);
// Forgets the field labels the family pages keep for one run.
void WebTreeResetPageCache();
int16_t InternetFamilyTreeDlgLogic(WinHandle dialog, int16_t code);
// The dialog's logic, and how the tree learns the family the card shows (0 none).
void WebTreeInstall(int32_t (*currentFamily)());
void WebTreeInstallCurrentFamily(int32_t (*currentFamily)());
// Tests: called with the index of each family page about to be written (null: none).
void WebTreeTestSetPageHook(void (*hook)(int32_t index));
