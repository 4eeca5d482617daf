// Positioned reads with a read-ahead window. A family file is read one record at a time, and
// a walk over a whole list (an index rebuild, an export, a report) meets the records in file
// order: once three reads have gone forward in a row, the next one fetches a large window and
// the reads after it are copied from memory. Reads that jump about (a husband looked up
// behind the current person) are read directly and leave the window as it is.
//
// The bytes of the last direct read are kept too, so a record read again at once (its header
// checked, then the whole of it) costs no second call.
//
// Both only ever hold bytes of one open file. A positioned write of that file is copied into
// the window (so a list rewritten record by record is still read ahead); any other write, or
// a close, drops them; the kept bytes also go with any write or truncation through the system
// layer, by any handle. A read never sees bytes older than the file's.
#include "core/file.h"
#include "core/file_internal.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int32_t kWindowBytes = 256 * 1024;
constexpr uint32_t kForwardGap = 64 * 1024; // a skip this short still counts as walking forward
constexpr int kStreakForWindow = 2;
constexpr int32_t kKeptBytes = 4096; // a direct read this short is kept for a read of it again

struct ReadAhead {
  FileHandle file = FILE_INVALID;
  std::vector<uint8_t> bytes;
  uint32_t start = 0;
  uint32_t length = 0; // 0: the window holds nothing
  // The last read, for telling a forward walk from scattered reads.
  uint32_t lastStart = 0;
  uint32_t lastEnd = 0;
  int streak = 0;
  // The bytes of the last direct read: a record is often read twice in a row (its header
  // checked, then the whole of it; or read by two callers one after the other).
  std::vector<uint8_t> kept;
  uint32_t keptStart = 0;
  uint32_t keptLength = 0; // 0: nothing kept
  int64_t keptChanges = 0; // the system layer's count of file changes when they were read
};

ReadAhead gAhead;

bool Forward(uint32_t offset) {
  return offset > gAhead.lastStart && uint64_t(offset) <= uint64_t(gAhead.lastEnd) + kForwardGap;
}

bool InWindow(uint32_t offset, int32_t n) {
  return gAhead.length && offset >= gAhead.start &&
         uint64_t(offset) + uint32_t(n) <= uint64_t(gAhead.start) + gAhead.length;
}

// Any write or truncation through the system layer since, to this file or any other and by
// whatever handle, drops the kept bytes, so no change made by this program is ever hidden.
bool InKept(uint32_t offset, int32_t n) {
  if (gAhead.keptLength && OsFileGetCallCounts().changes != gAhead.keptChanges)
    gAhead.keptLength = 0;
  return gAhead.keptLength && offset >= gAhead.keptStart &&
         uint64_t(offset) + uint32_t(n) <= uint64_t(gAhead.keptStart) + gAhead.keptLength;
}

void Keep(uint32_t offset, const void* bytes, int32_t got) {
  if (got <= 0 || got > kKeptBytes) return;
  if (gAhead.kept.empty()) gAhead.kept.resize(kKeptBytes);
  std::memcpy(gAhead.kept.data(), bytes, got);
  gAhead.keptStart = offset;
  gAhead.keptLength = uint32_t(got);
  gAhead.keptChanges = OsFileGetCallCounts().changes;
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
  gAhead.keptLength = 0;
  gAhead.streak = 0;
}

void FilePatchReadAhead(FileHandle f, uint32_t offset, const void* data, int32_t n) {
  if (gAhead.file != f || !gAhead.length || n <= 0) return;
  uint64_t from = std::max<uint64_t>(offset, gAhead.start);
  uint64_t to =
      std::min<uint64_t>(uint64_t(offset) + uint32_t(n), uint64_t(gAhead.start) + gAhead.length);
  if (from >= to) return;
  std::memcpy(gAhead.bytes.data() + (from - gAhead.start),
              static_cast<const uint8_t*>(data) + (from - offset), to - from);
}

int32_t FileReadAt(FileHandle f, uint32_t offset, void* buf, int32_t n) {
  if (f == FILE_INVALID || n <= 0) return 0;
  if (gAhead.file != f) {
    gAhead.file = f;
    gAhead.length = 0;
    gAhead.keptLength = 0;
    gAhead.streak = 0;
  }
  // The same place read again (a record's header checked before it is written) neither
  // goes forward nor breaks the walk.
  if (offset != gAhead.lastStart) gAhead.streak = Forward(offset) ? gAhead.streak + 1 : 0;
  gAhead.lastStart = offset;
  gAhead.lastEnd = offset + uint32_t(n);
  if (InWindow(offset, n)) {
    std::memcpy(buf, gAhead.bytes.data() + (offset - gAhead.start), n);
    return n;
  }
  if (InKept(offset, n)) {
    std::memcpy(buf, gAhead.kept.data() + (offset - gAhead.keptStart), n);
    return n;
  }
  if (n >= kWindowBytes || !(ContinuesWindow(offset) || gAhead.streak >= kStreakForWindow)) {
    int32_t got = Direct(f, offset, buf, n);
    Keep(offset, buf, got);
    return got;
  }
  if (gAhead.bytes.empty()) gAhead.bytes.resize(kWindowBytes);
  int32_t got = Direct(f, offset, gAhead.bytes.data(), kWindowBytes);
  gAhead.start = offset;
  gAhead.length = uint32_t(got);
  int32_t take = got < n ? got : n;
  std::memcpy(buf, gAhead.bytes.data(), take);
  return take;
}
