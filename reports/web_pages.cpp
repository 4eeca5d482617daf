// The report side of the web page frame's questions (output/services/web_pages.h).
#include "output/services/web_pages.h"

#include "output/report_job.h"
#include "reports/ahnentafel.h"
#include "reports/descend_lines.h"
#include "reports/register.h"
#include "reports/report_index.h"
#include "reports/web_cover.h"

namespace {

// Answers the page frame's questions from the report modules and the cover settings. The report
// code picks which module is asked for the neighbouring pages; the cover style and contact answers
// load the settings afresh on each call.
constexpr int16_t NAV_INDEX_PAGES = 221;

} // namespace

void WebGetAdjacentPages(int16_t code, int32_t id, int32_t* previous, int32_t* next) {
  int32_t before = 0, after = 0;
  // The index lookup takes a 16-bit number, so a larger id is left out rather than cut: 65537
  // would become 1.
  if (code == NAV_INDEX_PAGES && id > 0 && id <= INT16_MAX) {
    int16_t p = 0, n = 0;
    ReportGetIndexPages(static_cast<int16_t>(id), &p, &n);
    before = p;
    after = n;
  } else if ((code == REPORT_DESCENDANT || code == REPORT_FAMILY_HISTORY) && DescendExists()) {
    DescendGetAdjacentPages(id, &before, &after);
  }
  if (code == REPORT_AHNENTAFEL && id > 0) AhnenGetAdjacentPages(id, &before, &after);
  if (code == REPORT_REGISTER && id > 0) RegisterGetAdjacentPages(id, &before, &after);
  // Either pointer may be null; a code that no branch takes gives 0 for both.
  if (previous) *previous = before;
  if (next) *next = after;
}

int16_t WebSeparateSurnamePage() {
  return WebCoverSeparateSurnames();
}

int16_t WebCoverStyle() {
  WebCover cover;
  WebCoverLoad(cover);
  return cover.styleId;
}

int16_t WebHasContactSection() {
  WebCover cover;
  WebCoverLoad(cover);
  return WebCoverHasContact(cover) ? 1 : 0;
}
