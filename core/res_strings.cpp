// String table texts cut to the caller's buffer, and pieces of them through gStringBuf.
#include "core/res_strings.h"

#include "core/scratch.h"
#include "core/str_edit.h"
#include "core/str_fields.h"
#include "platform/resource.h"

#include <algorithm>
#include <cstring>
#include <string>

int16_t ResLoadStringSized(char* out, int16_t size, int16_t base, int16_t index) {
  if (size <= 0) return 0;
  std::string s;
  out[0] = 0;
  if (!ResGetString(static_cast<uint16_t>(base + index), s)) return 0;
  size_t n = std::min(s.size(), static_cast<size_t>(size - 1));
  std::memcpy(out, s.data(), n);
  out[n] = 0;
  return static_cast<int16_t>(n);
}

int16_t ResLoadString(char* out, int16_t base, int16_t index) {
  return ResLoadStringSized(out, RES_STRING_MAX + 1, base, index);
}

std::string ResString(int16_t id) {
  char buf[RES_STRING_MAX + 1];
  ResLoadString(buf, id, 0);
  return buf;
}

int16_t ResLoadField(char* out, int16_t base, int16_t index, int16_t field) {
  ResLoadStringSized(gStringBuf, sizeof gStringBuf, base, index);
  StrReplaceChar(gStringBuf, '|', '\t');
  StrGetField(out, gStringBuf, field);
  return static_cast<int16_t>(std::strlen(out));
}

const uint8_t* ResLoadData(uint16_t type, uint16_t id, int32_t* size) {
  auto raw = ResFindRaw(type, id);
  if (size) *size = static_cast<int32_t>(raw.size());
  return raw.empty() ? nullptr : raw.data();
}
