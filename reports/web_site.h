// The web site of a report and the Internet Family Tree: the contents page, the surname index,
// the finishing of a site (pictures, icons, the cover graphic and backgrounds), the cover page
// settings, and the family pages of the tree with their dialogs.
#pragma once

#include <cstdint>

// Endings of a report, chained through a status (0 go on, 1 stopped): the contents page and
// the finishing of the site on web destinations; elsewhere they pass the status through.
int16_t WebWriteContentsPage(int16_t value);
int16_t WebFinishSite(int16_t cancelled);
