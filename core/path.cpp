// Path specs. (Minimal: the full module comes with the helpers' work.)
#include "core/path.h"

#include "platform/os_file.h"

#include <cstring>

char gPathBuf[1024];
char gProgramFolder[PATH_PART_MAX + 1];

char* PathJoin(char* out, const char* folder, const char* name) {
  size_t n = std::strlen(folder);
  if (out != folder) std::memmove(out, folder, n + 1);
  if (n == 0 || out[n - 1] != '/') out[n++] = '/', out[n] = 0;
  std::strcpy(out + n, name);
  return out;
}

const char* PathGetFullName(PathSpec& spec) {
  PathJoin(gPathBuf, spec.folder, spec.name);
  if (spec.folder[0] == 0) std::memmove(gPathBuf, gPathBuf + 1, std::strlen(gPathBuf));
  if (spec.ext[0]) {
    std::strcat(gPathBuf, ".");
    std::strcat(gPathBuf, spec.ext);
  }
  return gPathBuf;
}

int16_t PathCreateFolder(const PathSpec& spec) {
  return OsMakeFolder(spec.folder) ? 1 : 0;
}
