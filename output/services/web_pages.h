// What the web page frame asks the report being written: the neighbours of a page for its
// previous/next links, whether the surnames have a page of their own, and the web style of
// the contents, index and sources pages. Defined by reports/web_pages.
#pragma once

#include <cstdint>

// The previous and next page of page id under navigation code (221: index pages by number;
// 112 to 116: the report's own pages); 0 where there is none.
void WebGetAdjacentPages(int16_t code, int32_t id, int32_t* previous, int32_t* next);
// 1 when the surname index is a page of its own ("Separate Web Page for Surnames").
int16_t WebSeparateSurnamePage();
// The web style the cover page settings give the contents, index and sources pages; 0 none.
int16_t WebCoverStyle();
