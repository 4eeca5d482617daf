// Date strings are small and read on every parse and format, so each piece is loaded from
// the string table once and kept for the life of the program.
#include "core/date_text.h"

#include "core/chars.h"
#include "core/res_strings.h"
#include "core/str_fields.h"

#include <cstring>
#include <map>
#include <utility>

const std::string& DateStringPiece(int16_t id, int16_t index) {
  static std::map<std::pair<int16_t, int16_t>, std::string> cache;
  auto key = std::make_pair(id, index);
  auto it = cache.find(key);
  if (it == cache.end()) {
    char piece[STR_FIELD_MAX + 1];
    ResLoadField(piece, id, 0, index);
    it = cache.emplace(key, piece).first;
  }
  return it->second;
}

std::string_view DateTextField(std::string_view text, char sep, int index) {
  if (index < 0) return {};
  size_t start = 0;
  for (int i = 0; i < index; ++i) {
    size_t next = text.find(sep, start);
    if (next == std::string_view::npos) return {};
    start = next + 1;
  }
  size_t end = text.find(sep, start);
  return text.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

size_t DateCopyText(char* out, std::string_view text, size_t size) {
  if (size == 0) return 0;
  size_t n = text.size() < size - 1 ? text.size() : size - 1;
  if (n) { // an empty view may have no data at all
    if (const void* nul = std::memchr(text.data(), 0, n))
      n = static_cast<size_t>(static_cast<const char*>(nul) - text.data());
    std::memcpy(out, text.data(), n);
  }
  out[n] = 0;
  return n;
}

void DateUpperCase(std::string& text) {
  for (char& c : text)
    c = static_cast<char>(CharsToUpper(static_cast<unsigned char>(c)));
}
