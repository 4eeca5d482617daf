// The job block and the output state shared by the output layer.
#include "output/report_job.h"

#include "core/list.h"

#include <cstring>

ReportJob* gReportJob = nullptr;
OutDestination gOutDest = OUT_NONE;
FileHandle gOutFile = FILE_INVALID;
PathSpec gOutPath;
int16_t gOutPageBreakDue = 0;
int16_t gOutTitleDone = 0;
char gOutLastName[OUT_NAME_MAX + 1] = {};
int64_t gOutMinFree = 0;
char gOutDiskFolder[PATH_FULL_MAX + 1] = {};
PathSpec gWebFolder;
int16_t gWebFolderNo = 0;
int16_t gWebHasSources = 0;
int16_t gOutWriteFailed = 0;

namespace {

constexpr int16_t BOX_SETUP_LAYOUT = 8;

int16_t JobLayoutId(const ReportJobTemplate& t) {
  switch (t.words[JOB_KIND]) {
  case CHART_PEDIGREE: return t.words[JOB_FIXED_LAYOUT] ? BOX_SETUP_LAYOUT : t.words[JOB_LAYOUT];
  case CHART_TIMELINE:
  case REPORT_MAILING: return 0;
  case REPORT_WEB_TREE: return t.words[JOB_LAYOUT2];
  default: return t.words[JOB_LAYOUT];
  }
}

} // namespace

MemHandle OutMakeJob(const ReportJobTemplate& tmpl) {
  int16_t layoutId = JobLayoutId(tmpl);
  int32_t length = layoutId > 0 ? ListTextLength(REC_LAYOUT, layoutId) : 0;
  int32_t room = length > OUT_LAYOUT_MIN ? length : OUT_LAYOUT_MIN;
  MemHandle h = MemAlloc(static_cast<uint32_t>(sizeof(ReportJob) + room));
  if (!h) return 0;
  MemLocked<ReportJob> job(h);
  if (!job) {
    MemFree(h);
    return 0;
  }
  std::memcpy(&job->tmpl, &tmpl, sizeof tmpl);
  job->tmpl.title[OUT_TITLE_SIZE - 1] = 0;
  job->kind = tmpl.words[JOB_KIND];
  job->styleId = 0;
  job->layoutRoom = room;
  if (layoutId > 0 && length > 0) {
    int32_t read = ListReadText(REC_LAYOUT, layoutId,
                                reinterpret_cast<char*>(ReportJobLayout(job.get())), room);
    job->layoutLength = read > 0 ? read : 0;
  }
  return h;
}
