// Walking the records of a print file without trusting it: every length and every text is
// checked against the bytes that are really there.
#include "output/print_file.h"

#include <cstring>

namespace {

// The least length of each code: fixed records must have exactly it, variable ones (marked
// by a negative value) at least its magnitude; 0 for a code that is not defined.
int RecordLength(uint16_t code) {
  switch (code) {
  case PRINT_CODE_HEADER: return 12;
  case PRINT_CODE_TITLE: return 194;
  case PRINT_CODE_SETUP: return 18;
  case PRINT_CODE_FONT: return 8;
  case PRINT_CODE_PERSON_HEAD: return -15; // five NULs
  case PRINT_CODE_HEADING: return -7;
  case PRINT_CODE_FIELD_ROW: return -16; // four NULs
  case PRINT_CODE_COLOR: return 6;
  case PRINT_CODE_TEXT: return -9;
  case PRINT_CODE_CHART_ENTRY: return -11;
  case PRINT_CODE_CHART_INFO: return 10;
  case PRINT_CODE_TEXT_BLOCK: return -9;
  case PRINT_CODE_PICTURE: return 284;
  case PRINT_CODE_METAFILE: return -4;
  default: break;
  }
  if ((code >= 5 && code <= 14) || code == 16 || code == 17 || (code >= 30 && code <= 35) ||
      code == 43 || code == PRINT_CODE_END)
    return 4;
  return 0;
}

} // namespace

uint16_t PrintFileRecord::Word(size_t offset) const {
  if (offset + 2 > bytes.size()) return 0;
  return static_cast<uint16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

int32_t PrintFileRecord::Long(size_t offset) const {
  if (offset + 4 > bytes.size()) return 0;
  return static_cast<int32_t>(static_cast<uint32_t>(Word(offset)) |
                              (static_cast<uint32_t>(Word(offset + 2)) << 16));
}

std::string_view PrintFileRecord::Text(size_t offset, int index) const {
  const char* base = reinterpret_cast<const char*>(bytes.data());
  size_t at = offset;
  for (int i = 0;; ++i) {
    if (at >= bytes.size()) return {};
    size_t n = strnlen(base + at, bytes.size() - at);
    if (i == index) return std::string_view(base + at, n);
    at += n + 1;
  }
}

std::vector<PrintFileRecord> PrintFileReadRecords(std::span<const uint8_t> data, bool* complete) {
  std::vector<PrintFileRecord> records;
  if (complete) *complete = false;
  size_t at = 0;
  while (at + 4 <= data.size()) {
    size_t length = static_cast<size_t>(data[at] | (data[at + 1] << 8));
    uint16_t code = static_cast<uint16_t>(data[at + 2] | (data[at + 3] << 8));
    int expected = RecordLength(code);
    if (expected == 0 || length < 4 || at + length > data.size()) break;
    if (expected > 0 ? length != static_cast<size_t>(expected)
                     : length < static_cast<size_t>(-expected))
      break;
    if (code == PRINT_CODE_END) {
      if (complete) *complete = true;
      break;
    }
    records.push_back({code, data.subspan(at, length)});
    at += length;
  }
  return records;
}
