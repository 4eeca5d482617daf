// The one road of report bytes: to the open output file through a buffer that the file's
// every close empties first, or appended to the memory text, which grows as needed and never
// takes a byte past its block.
#include "output/out_emit.h"

#include "output/out_primitives.h"
#include "output/report_job.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

MemHandle gOutMemText = 0;

namespace {

constexpr uint32_t MEM_TEXT_STEP = 1024;
bool gDiskFull = false;
// The memory text that could not take an append: the rest of its text is dropped so that it
// stays whole up to the failure. A block of the next caller starts afresh.
MemHandle gMemTextFailed = 0;
// File bytes not yet written; they belong to gOutFile. Invariant: empty while no file is
// open, and nothing is added once a write failed.
std::string gBuffer;

void WriteOut(const char* data, size_t size) {
  auto n = static_cast<int32_t>(size);
  if (FileWrite(gOutFile, data, n) != n) {
    // The first failure names the message: a later one does not change it.
    if (!gOutWriteFailed) gDiskFull = OsLastError() == OS_ERR_DISK_FULL;
    gOutWriteFailed = 1;
  }
}

void AppendMemText(std::string_view bytes) {
  if (gOutMemText && gOutMemText == gMemTextFailed) return;
  if (!gOutMemText || !MemIsValid(gOutMemText)) {
    gOutWriteFailed = 1;
    return;
  }
  uint32_t size = MemSize(gOutMemText);
  uint32_t used;
  {
    MemLocked<char> text(gOutMemText);
    used = static_cast<uint32_t>(strnlen(text.get(), size));
  }
  uint64_t needed = static_cast<uint64_t>(used) + bytes.size() + 1;
  if (needed > size) {
    uint64_t grown = needed + MEM_TEXT_STEP;
    if (grown > UINT32_MAX || !MemRealloc(gOutMemText, static_cast<uint32_t>(grown))) {
      gOutWriteFailed = 1;
      gMemTextFailed = gOutMemText;
      return;
    }
  }
  MemLocked<char> text(gOutMemText);
  std::memcpy(text.get() + used, bytes.data(), bytes.size());
  text[used + bytes.size()] = 0;
}

} // namespace

void OutEmit(std::string_view bytes) {
  if (bytes.empty()) return;
  // The memory text is written between reports, without an open: a failed report file must
  // not silence it.
  if (gOutDest == OUT_MEM_TEXT) {
    AppendMemText(bytes);
    return;
  }
  if (gOutWriteFailed || gOutFile == FILE_INVALID) return;
  if (gBuffer.size() + bytes.size() <= OUT_EMIT_BUFFER) {
    if (gBuffer.capacity() < OUT_EMIT_BUFFER) gBuffer.reserve(OUT_EMIT_BUFFER);
    gBuffer.append(bytes);
    return;
  }
  if (!OutEmitFlush()) return;
  if (bytes.size() >= OUT_EMIT_BUFFER)
    WriteOut(bytes.data(), bytes.size()); // a run this long goes straight through
  else
    gBuffer.append(bytes);
}

bool OutEmitFlush() {
  if (gBuffer.empty()) return !gOutWriteFailed;
  // Bytes emitted before a failure elsewhere (a refused record, a page that failed) still go
  // out, as they would have unbuffered.
  if (gOutFile == FILE_INVALID) {
    gBuffer.clear();
    return false;
  }
  WriteOut(gBuffer.data(), gBuffer.size());
  gBuffer.clear();
  return !gOutWriteFailed;
}

size_t OutEmitBuffered() {
  return gBuffer.size();
}

void OutEmitf(const char* format, ...) {
  char buf[512];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buf, sizeof buf, format, args);
  va_end(args);
  if (n < 0) return;
  if (static_cast<size_t>(n) < sizeof buf) {
    OutEmit(std::string_view(buf, static_cast<size_t>(n)));
    return;
  }
  std::string big(static_cast<size_t>(n) + 1, '\0');
  va_start(args, format);
  std::vsnprintf(big.data(), big.size(), format, args);
  va_end(args);
  big.resize(static_cast<size_t>(n));
  OutEmit(big);
}

std::string OutWithLineBreaks(std::string_view text, std::string_view lineBreak) {
  std::string out;
  out.reserve(text.size() + 8);
  for (size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c != '\r' && c != '\n') {
      out.push_back(c);
      continue;
    }
    if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
    out.append(lineBreak);
  }
  return out;
}

void OutEmitReset() {
  gBuffer.clear();
  gOutWriteFailed = 0;
  gDiskFull = false;
  gMemTextFailed = 0;
}

bool OutEmitDiskFull() {
  return gDiskFull;
}
