// Finding a named file inside a folder, for callers that keep the folder in a text buffer.
#include "core/path.h"

#include "platform/os_file.h"

#include <cstring>

int16_t PathFindFileInFolder(char* folder, const char* name) {
  if (!folder || !name) return 0;
  // A join that does not fit the caller's buffer names no file it could hold.
  if (std::strlen(folder) + 1 + std::strlen(name) > static_cast<size_t>(PATH_FULL_MAX)) return 0;
  char path[PATH_FULL_MAX + 1];
  PathJoin(path, folder, name);
  if (!OsPathExists(path) || OsIsFolder(path)) return 0;
  std::strcpy(folder, path);
  return 1;
}
