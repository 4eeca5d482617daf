// The conversion in force and its table. The tables are copied out of the resources at each
// selection, the byte pairs put back in code order; the resources themselves stay untouched.
#include "exchange/charsets.h"

#include "platform/os_file.h"
#include "platform/resource.h"

#include <cstdio>
#include <cstring>

int16_t gCharsetMode = CHARSET_OFF;
unsigned char gCharsetTable[CHARSET_TABLE_SIZE];

namespace {

int32_t gCharsetUnmapped = 0;

bool CharsetLoadTable(int16_t mode) {
  auto raw = ResFindRaw(RT_RCDATA, static_cast<uint16_t>(mode));
  if (raw.size() != static_cast<size_t>(CHARSET_TABLE_SIZE)) return false;
  for (int32_t k = 0; k < CHARSET_TABLE_SIZE; k += 2) {
    gCharsetTable[k] = raw[k + 1];
    gCharsetTable[k + 1] = raw[k];
  }
  return true;
}

} // namespace

char* CharsetConvert(char* text, int16_t mode) {
  switch (mode) {
  case CHARSET_APPLY:
    if (!text) return text;
    switch (gCharsetMode) {
    case CHARSET_OFF: break;
    case CHARSET_FROM_UTF8: CharsetDecodeUtf8(text, &gCharsetUnmapped); break;
    case CHARSET_FROM_ANSEL: CharsetDecodeAnsel(text, &gCharsetUnmapped); break;
    default:
      for (auto* p = reinterpret_cast<unsigned char*>(text); *p; ++p)
        if (*p >= 128) *p = gCharsetTable[*p - 128];
      break;
    }
    return text;
  case CHARSET_TO_DOS:
  case CHARSET_TO_MAC:
  case CHARSET_FROM_MAC:
  case CHARSET_FROM_DOS:
    gCharsetUnmapped = 0;
    gCharsetMode = CharsetLoadTable(mode) ? mode : int16_t{CHARSET_OFF};
    return text;
  case CHARSET_FROM_UTF8:
  case CHARSET_FROM_ANSEL:
    gCharsetUnmapped = 0;
    gCharsetMode = mode;
    return text;
  case CHARSET_OFF:
  default: gCharsetMode = CHARSET_OFF; return text;
  }
}

int32_t CharsetUnmappedCount() {
  return gCharsetUnmapped;
}
