// Placeholders until the web site's contents page and finishing land.
#include "reports/web_site.h"

int16_t WebWriteContentsPage(int16_t value) {
  return value;
}

int16_t WebFinishSite(int16_t cancelled) {
  return cancelled;
}
