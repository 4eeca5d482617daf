// Read-only file views over mmap, in place of the file-mapping objects the program was
// designed on: one shared, read-only mapping of the whole file.
#include "platform/os_file.h"

#include <sys/mman.h>
#include <sys/stat.h>

bool OsFileMapView(OsFile f, OsFileView& view) {
  view = {};
  struct stat st {};
  if (f == OS_FILE_INVALID || fstat(f, &st) != 0 || !S_ISREG(st.st_mode)) return false;
  if (st.st_size == 0) return true;
  void* p = mmap(nullptr, static_cast<size_t>(st.st_size), PROT_READ, MAP_SHARED, f, 0);
  if (p == MAP_FAILED) return false;
  view.data = static_cast<const uint8_t*>(p);
  view.size = st.st_size;
  return true;
}

void OsFileUnmapView(OsFileView& view) {
  if (view.data) munmap(const_cast<uint8_t*>(view.data), static_cast<size_t>(view.size));
  view = {};
}
