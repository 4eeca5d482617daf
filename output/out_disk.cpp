// The free-space check before and during a report. On Linux a folder names the file system
// to check, in place of a drive letter.
#include "output/out_emit.h"
#include "output/report_job.h"
#include "output/shared_numbers.h"

#include "platform/os_file.h"
#include "ui/msgbox.h"

#include <cstdio>
#include <cstring>

namespace {

// The folder itself, or the nearest folder above it that exists (a report folder may be made
// only when the file is created).
void ExistingFolder(char* folder) {
  while (folder[0] && !OsPathExists(folder)) {
    char* cut = std::strrchr(folder, '/');
    if (!cut) {
      folder[0] = 0;
    } else if (cut == folder) {
      folder[1] = 0;
      break;
    } else {
      *cut = 0;
    }
  }
}

} // namespace

int16_t OutCheckDiskSpace(const PathSpec* spec, int64_t minimum) {
  if (minimum > 0) gOutMinFree = minimum;
  int64_t used = 0;
  if (spec) {
    std::snprintf(gOutDiskFolder, sizeof gOutDiskFolder, "%s", spec->folder);
    ExistingFolder(gOutDiskFolder);
  } else if (gOutFile != FILE_INVALID) {
    used = FileGetSize(gOutFile) + static_cast<int64_t>(OutEmitBuffered());
  }
  int64_t free = FileGetDiskFree(gOutDiskFolder);
  if (free - used < gOutMinFree) {
    MsgBoxShow(MSG_DISK_FULL, 0);
    return 1;
  }
  return 0;
}
