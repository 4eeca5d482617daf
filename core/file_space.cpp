// Free space of a file system. Only a folder that cannot be found gives the "cannot tell"
// answer; a full disk answers 0, so a caller's check for room refuses it.
#include "core/file.h"

#include "platform/os_system.h"

#include <string>

namespace {

constexpr int64_t FILE_FREE_UNKNOWN = 99999000;

} // namespace

int64_t FileGetDiskFree(const char* folder) {
  std::string where = folder && folder[0] ? std::string(folder)
                      : gProgramFolder[0] ? std::string(gProgramFolder)
                                          : OsDefaultProgramFolder();
  if (!OsPathExists(where)) return FILE_FREE_UNKNOWN;
  uint64_t free = OsDiskFree(where);
  return free > static_cast<uint64_t>(INT64_MAX) ? INT64_MAX : static_cast<int64_t>(free);
}
