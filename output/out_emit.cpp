// The one road of report bytes: to the open output file, or appended to the memory text,
// which grows as needed and never takes a byte past its block.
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
  int32_t n = static_cast<int32_t>(bytes.size());
  if (FileWrite(gOutFile, bytes.data(), n) != n) {
    gOutWriteFailed = 1;
    gDiskFull = OsLastError() == OS_ERR_DISK_FULL;
  }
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
  gOutWriteFailed = 0;
  gDiskFull = false;
  gMemTextFailed = 0;
}

bool OutEmitDiskFull() {
  return gDiskFull;
}
