// Positioned reads with a read-ahead window. A family file is read one record at a time, and
// a walk over a whole list (an index rebuild, an export, a report) meets the records in file
// order: once three reads have gone forward in a row, the next one fetches a large window and
// the reads after it are copied from memory. Reads that jump about (a husband looked up
// behind the current person) are read directly and leave the window as it is.
//
// The window only ever holds bytes of one open file, and any write or close of that file
// drops it, so a read never sees bytes older than the file's.
#include "core/file.h"
#include "core/file_internal.h"

#include <cstring>
#include <vector>

namespace {

constexpr int32_t kWindowBytes = 256 * 1024;
constexpr uint32_t kForwardGap = 64 * 1024; // a skip this short still counts as walking forward
constexpr int kStreakForWindow = 2;

struct ReadAhead {
  FileHandle file = FILE_INVALID;
  std::vector<uint8_t> bytes;
  uint32_t start = 0;
  uint32_t length = 0; // 0: the window holds nothing
  // The last read, for telling a forward walk from scattered reads.
  uint32_t lastStart = 0;
  uint32_t lastEnd = 0;
  int streak = 0;
};

ReadAhead gAhead;

bool Forward(uint32_t offset) {
  return offset > gAhead.lastStart && uint64_t(offset) <= uint64_t(gAhead.lastEnd) + kForwardGap;
}

bool InWindow(uint32_t offset, int32_t n) {
  return gAhead.length && offset >= gAhead.start &&
         uint64_t(offset) + uint32_t(n) <= uint64_t(gAhead.start) + gAhead.length;
}

// Just past what the window held: the walk goes on.
bool ContinuesWindow(uint32_t offset) {
  return gAhead.length && offset >= gAhead.start &&
         uint64_t(offset) <= uint64_t(gAhead.start) + gAhead.length + kForwardGap;
}

int32_t Direct(FileHandle f, uint32_t offset, void* buf, int32_t n) {
  int32_t r = OsFileReadAt(f, offset, buf, n);
  return r < 0 ? 0 : r;
}

} // namespace

void FileDropReadAhead(FileHandle f) {
  if (gAhead.file != f) return;
  gAhead.file = FILE_INVALID;
  gAhead.length = 0;
  gAhead.streak = 0;
}

int32_t FileReadAt(FileHandle f, uint32_t offset, void* buf, int32_t n) {
  if (f == FILE_INVALID || n <= 0) return 0;
  if (gAhead.file != f) {
    gAhead.file = f;
    gAhead.length = 0;
    gAhead.streak = 0;
  }
  bool forward = Forward(offset);
  gAhead.streak = forward ? gAhead.streak + 1 : 0;
  gAhead.lastStart = offset;
  gAhead.lastEnd = offset + uint32_t(n);
  if (InWindow(offset, n)) {
    std::memcpy(buf, gAhead.bytes.data() + (offset - gAhead.start), n);
    return n;
  }
  if (n >= kWindowBytes || !(ContinuesWindow(offset) || gAhead.streak >= kStreakForWindow))
    return Direct(f, offset, buf, n);
  if (gAhead.bytes.empty()) gAhead.bytes.resize(kWindowBytes);
  int32_t got = Direct(f, offset, gAhead.bytes.data(), kWindowBytes);
  gAhead.start = offset;
  gAhead.length = uint32_t(got);
  int32_t take = got < n ? got : n;
  std::memcpy(buf, gAhead.bytes.data(), take);
  return take;
}
