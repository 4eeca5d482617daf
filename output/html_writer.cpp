// Not built yet: the web destinations are refused at open, so nothing reaches these writers;
// they write nothing and answer "nothing done".
#include "output/html_writer.h"

PathSpec gWebStartPage;

bool HtmlWriterReady() {
  return false;
}

void HtmlWritePageHead(const char*, int16_t) {}
void HtmlWritePageEnd() {}
int16_t HtmlEscapeText(char*, int32_t) {
  return 0;
}
void HtmlEncodeSpaces(char*, int32_t) {}
void HtmlWriteRule() {}
void HtmlWriteStyleTag(int16_t, int16_t) {}
void HtmlWriteFontColor(int16_t) {}
void HtmlWriteAnchor(const char*) {}
void HtmlWriteBreak() {}
void HtmlWriteCenter(int16_t) {}
void HtmlBeginTable(int16_t, int16_t, int16_t, int16_t) {}
void HtmlBeginCell(int16_t, int16_t, int16_t) {}
void HtmlEndTable() {}
void HtmlBeginRow() {}
void HtmlEndRow() {}
void HtmlEndCell() {}
void HtmlWriteItem(const char*, const char*, int16_t, int16_t) {}
void HtmlSourceNoteHref(char* out, int16_t, int16_t) {
  out[0] = 0;
}
void WebKeepStartPage(PathSpec&, int16_t) {}
int16_t WebMakePageName(char* folderOut, char* nameOut, int16_t, int16_t, int16_t, const char*) {
  if (folderOut) folderOut[0] = 0;
  if (nameOut) nameOut[0] = 0;
  return 0;
}
void WebBeginPage(int16_t, int32_t) {}
void WebEndPage(int32_t, int16_t) {}
void HtmlWriteText(const char*) {}
int16_t WebWriteContentsPage(int16_t value) {
  return value;
}
int16_t WebFinishSite(int16_t cancelled) {
  return cancelled;
}
