// The web part of the page frame: every page of a web report is a file of its own in the web
// folder, named by WebMakePageName, opened with its head by OutBeginPage and closed with its
// end by OutEndPage. A page that cannot be created or written, or that the site has no name
// for, is reported once; the rest of the site is then not attempted, and the report does not
// count as written.
#include "output/html_writer.h"

#include "core/list.h"
#include "output/out_emit.h"
#include "output/out_primitives.h"
#include "output/report_job.h"
#include "output/services/web_pages.h"
#include "output/shared_numbers.h"
#include "ui/msgbox.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The page's web style read into the job when it is not the one loaded; a style that is not
// a whole 206-byte record counts as none.
void LoadPageStyle(int16_t id) {
  if (!gReportJob || id == gReportJob->styleId) return;
  std::memset(gReportJob->style, 0, sizeof gReportJob->style);
  gReportJob->styleId = 0;
  if (id <= 0 || ListTextLength(REC_LAYOUT, id) != HTML_STYLE_BYTES) return;
  char bytes[HTML_STYLE_BYTES];
  if (ListReadText(REC_LAYOUT, id, bytes, HTML_STYLE_BYTES) != HTML_STYLE_BYTES) return;
  std::memcpy(gReportJob->style, bytes, HTML_STYLE_BYTES);
  gReportJob->styleId = id;
}

std::string SiteRoot() {
  char root[PATH_FULL_MAX + 1];
  PathGetFolder(root, gWebFolder, 0);
  return root;
}

// A page the site has no name for would drop everything written to it while the report
// answered as written: it fails the report instead, told once like a page that cannot be made.
void RefuseNamelessPage(const std::string& root) {
  if (!gOutWriteFailed) MsgBoxShowText(MSG_CANNOT_CREATE, PathForDisplay(root.c_str()).c_str());
  gOutWriteFailed = 1;
}

} // namespace

void WebBeginPage(int32_t page, int32_t number) {
  if (!gReportJob) return;
  if (gOutFile != FILE_INVALID) OutCloseFile(1); // a page left open ends before the next
  gHtmlInLink = 0;
  int16_t kind = page == WEB_PAGE_SOURCES ? gReportJob->kind : gReportJob->tmpl.words[JOB_KIND];
  char folder[PATH_FULL_MAX + 1];
  char name[PATH_FULL_MAX + 1];
  int16_t folderNo = WebMakePageName(folder, name, page, kind, 0, nullptr);
  if (!name[0]) return RefuseNamelessPage(SiteRoot());
  if (page == WEB_PAGE_INDEX) WebFormatIndexName(name, number);
  // The contents, index and sources pages wear the cover page's style; the family pages of
  // the tree its second style, every other page the job's first.
  int16_t style = 0;
  if (page == WEB_PAGE_INDEX || page == WEB_PAGE_SOURCES || page == WEB_PAGE_CONTENTS)
    style = WebCoverStyle();
  if (style <= 0) {
    bool tree = gReportJob->tmpl.words[JOB_KIND] == REPORT_WEB_TREE;
    style = gReportJob->tmpl.words[tree ? JOB_STYLE2 : JOB_STYLE];
  }
  LoadPageStyle(style);
  std::string root = SiteRoot();
  if (folderNo != gWebFolderNo) {
    if (folder[0]) {
      PathSpec inside = gWebFolder;
      size_t n = strnlen(folder, sizeof inside.name - 1);
      std::memcpy(inside.name, folder, n);
      inside.name[n] = 0;
      PathCreateSubfolder(inside);
    }
    gWebFolderNo = folderNo;
  }
  char full[PATH_FULL_MAX + 1];
  PathJoin(full, root.c_str(), name);
  PathSpec spec;
  if (PathSplit(spec, full) != 0 || !spec.name[0]) return RefuseNamelessPage(root);
  if (page == WEB_PAGE_TINY_TAFEL || page == WEB_PAGE_LIST || page == WEB_PAGE_CONTENTS)
    WebKeepStartPage(spec, 1);
  if (gOutWriteFailed) return;
  FileHandle f = FileCreate(spec);
  if (f == FILE_INVALID) {
    MsgBoxShowText(MSG_CANNOT_CREATE, PathForDisplay(full).c_str());
    gOutWriteFailed = 1;
    return;
  }
  gOutFile = f;
  gOutPath = spec;
  gOutDest = gReportJob->tmpl.words[JOB_DEST];
  OutWriteHeader();
}

void WebEndPage(int32_t id, int16_t navigation) {
  if (gOutFile == FILE_INVALID) return; // a page never opened has nothing to end
  int16_t kind = gReportJob ? gReportJob->tmpl.words[JOB_KIND] : 0;
  WebWriteAdjacentLinks(navigation, id, kind);
  if (navigation != 0) WebWriteNavBar(navigation, kind);
  OutCloseFile(1);
}
