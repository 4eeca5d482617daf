// Typed date texts through the parser in every quiet mode, for a birth and a death event, and
// whatever they give through the formatter; a stored value from the first bytes through every
// layout. Any answer is fine as long as texts fit their buffers.
#include "core/date_format.h"
#include "core/date_parse.h"
#include "core/date_value.h"
#include "fuzz/fuzz_env.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace {

void Check(const char* out) {
  if (strnlen(out, DATE_FORMAT_SIZE) >= static_cast<size_t>(DATE_FORMAT_SIZE)) std::abort();
}

void FormatAll(const DateEntry& entry, int16_t style) {
  char out[DATE_FORMAT_SIZE];
  for (int16_t s : {style, DATE_STYLE_DEFAULT, DATE_STYLE_GEDCOM}) {
    for (int16_t raw = 0; raw < 2; ++raw) {
      DateFormat(out, &entry, s, raw);
      Check(out);
    }
  }
  DateFormatYear(out, &entry);
  Check(out);
  DateChangedText(entry.value, out, style);
  Check(out);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzSetUp();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  DateEntry stored = {};
  int16_t style = 0;
  if (size >= 6) {
    std::memcpy(&stored.value, data, 4);
    std::memcpy(&style, data + 4, 2);
  }
  std::memcpy(stored.text, data, std::min<size_t>(size, DATE_ENTRY_TEXT - 1));
  FormatAll(stored, static_cast<int16_t>(style & 0x0FFF));

  std::string_view text(reinterpret_cast<const char*>(data), size);
  DateSetBaseDate(0, DATE_BASE_CLEAR_ALL);
  DateSetBaseDate(0x1F4A0A00, DATE_EVENT_BIRTH);
  for (int16_t kind : {DATE_EVENT_BIRTH, DATE_EVENT_DEATH}) {
    for (int16_t mode = 0; mode < 3; ++mode) {
      DateEntry entry;
      std::memset(&entry, 0x55, sizeof entry);
      entry.text[DATE_ENTRY_TEXT - 1] = 0;
      int16_t rc = DateParseQuiet(text, &entry, kind, mode);
      if (mode == 1 && rc != 0 && rc != DATE_ERR_NO_BASE) std::abort();
      if (rc == 0) FormatAll(entry, static_cast<int16_t>(style & 0x0FFF));
    }
  }
  // Mode 1 of the dialog-showing parser makes the same text date without a window.
  DateEntry entry = {};
  if (DateParseText(text, &entry, 0, 1) == 0) FormatAll(entry, DATE_STYLE_DEFAULT);
  return 0;
}
