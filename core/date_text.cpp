// Date strings are small and read often (every parse and every format), so each string is
// loaded from the resources once and kept.
#include "core/date_text.h"

#include "platform/resource.h"

#include <map>

namespace {
const std::string& CachedString(uint16_t id) {
  static std::map<uint16_t, std::string> cache;
  auto it = cache.find(id);
  if (it == cache.end()) {
    std::string text;
    if (!ResGetString(id, text)) text.clear();
    it = cache.emplace(id, std::move(text)).first;
  }
  return it->second;
}

char Upper1252(char c) {
  auto u = static_cast<unsigned char>(c);
  if (u >= 'a' && u <= 'z') return static_cast<char>(u - 32);
  if (u >= 0xE0 && u <= 0xFE && u != 0xF7) return static_cast<char>(u - 32);
  switch (u) {
  case 0x9A: return static_cast<char>(0x8A);
  case 0x9C: return static_cast<char>(0x8C);
  case 0x9E: return static_cast<char>(0x8E);
  case 0xFF: return static_cast<char>(0x9F);
  default: return c;
  }
}
} // namespace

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

std::string DateStringPiece(uint16_t id, int index) {
  return std::string(DateTextField(CachedString(id), '|', index));
}

void DateUpperCase(std::string& text) {
  for (char& c : text)
    c = Upper1252(c);
}
