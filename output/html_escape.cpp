// Escaping text for web pages: the character entity table (RCDATA 133) and the automatic
// links. The four characters that could end an attribute or open a tag always leave as
// entities, whatever the table holds, and only web, file-transfer and mail addresses become
// links, so text from a family file (or from a damaged table) cannot change the page.
#include "output/html_writer.h"

#include "platform/resource.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>
#include <span>

namespace {

constexpr size_t LINK_MAX = 255;

// The prefixes that start an automatic link; nothing else (a script address, say) ever does.
constexpr std::string_view kLinkPrefixes[] = {"http://", "https://", "ftp://", "mailto:"};

struct EntityTable {
  std::array<std::string, 256> replacement; // empty: the character stays
  bool loaded = false;
};

EntityTable gEntities;

bool EntityNameOk(const uint8_t* name, size_t n) {
  if (n == 0) return false;
  for (size_t i = 0; i < n; ++i)
    if (!std::isalnum(name[i])) return false;
  return true;
}

// Reads the table once: entries {length, character, replacement} in ascending character
// order until a 0 length. A damaged entry ends the walk; what was read stays.
void EntitiesLoad() {
  if (gEntities.loaded) return;
  gEntities.loaded = true;
  std::span<const uint8_t> raw = ResFindRaw(RT_RCDATA, HTML_ENTITY_TABLE_ID);
  size_t pos = 0;
  int last = -1;
  while (pos < raw.size()) {
    size_t len = raw[pos];
    if (len < 3 || pos + len > raw.size()) break;
    int c = raw[pos + 1];
    if (c <= last) break; // the walk stops at the first entry past the character
    last = c;
    const uint8_t* rest = raw.data() + pos + 2;
    if (len == 3) {
      if (rest[0] != c) gEntities.replacement[c] = std::string(1, static_cast<char>(rest[0]));
    } else if (EntityNameOk(rest, len - 2)) {
      gEntities.replacement[c] =
          "&" + std::string(reinterpret_cast<const char*>(rest), len - 2) + ";";
    }
    pos += len;
  }
}

// The markup characters as entities; nullptr for any other.
const char* MarkupEntity(unsigned char c) {
  switch (c) {
  case '&': return "&amp;";
  case '<': return "&lt;";
  case '>': return "&gt;";
  case '"': return "&quot;";
  default: return nullptr;
  }
}

// Control bytes other than tab and the line ends (a damaged or imported text may hold them)
// have no place on a page: they are left out.
bool IsStrayControl(unsigned char c) {
  return (c < 0x20 && c != '\t' && c != '\n' && c != '\r') || c == 0x7F;
}

void AppendEscapedChar(std::string& out, unsigned char c) {
  if (IsStrayControl(c)) return;
  if (const char* e = MarkupEntity(c)) {
    out += e;
    return;
  }
  const std::string& r = gEntities.replacement[c];
  if (r.empty()) {
    out.push_back(static_cast<char>(c));
  } else if (r.size() == 1) {
    // A one-character replacement is itself escaped: 0x93 becomes a plain double quote.
    const char* e = MarkupEntity(static_cast<unsigned char>(r[0]));
    out += e ? std::string(e) : r;
  } else {
    out += r;
  }
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

bool EndsLink(char c) {
  return c == 0 || c == ' ' || c == '>' || c == ',' || c == '\n' || c == '\r';
}

// The length of the automatic link at the start of text, or 0.
size_t LinkLength(std::string_view text) {
  if (text.empty()) return 0;
  // Called at every character: most begin no prefix and cost one comparison a prefix (the
  // prefixes begin with plain letters, so folding A-Z is enough here).
  char first = text[0];
  if (first >= 'A' && first <= 'Z') first = static_cast<char>(first - 'A' + 'a');
  for (std::string_view prefix : kLinkPrefixes) {
    if (first != prefix[0] || !StartsWithNoCase(text, prefix)) continue;
    if (text.size() == prefix.size() || text[prefix.size()] == ' ') return 0;
    size_t n = 0;
    while (n < text.size() && n < LINK_MAX && !EndsLink(text[n]))
      ++n;
    return n;
  }
  return 0;
}

// Text as whole pieces (a character, an entity or a link), handed to put one by one; put
// answers false to stop.
template <typename Put> void EscapePieces(std::string_view text, Put put) {
  EntitiesLoad();
  std::string piece;
  size_t i = 0;
  while (i < text.size()) {
    piece.clear();
    // Inside a link's text an address stays text: a link may not hold another.
    if (size_t n = gHtmlInLink ? 0 : LinkLength(text.substr(i))) {
      std::string_view address = text.substr(i, n);
      piece = "<A HREF=\"" + HtmlAttributeText(address) + "\">";
      for (char c : address)
        AppendEscapedChar(piece, static_cast<unsigned char>(c));
      piece += "</A>";
      i += n;
    } else {
      AppendEscapedChar(piece, static_cast<unsigned char>(text[i]));
      ++i;
    }
    if (!put(piece)) return;
  }
}

} // namespace

int16_t gHtmlInLink = 0;

std::string HtmlEscapeString(std::string_view text) {
  text = text.substr(0, std::min(text.size(), text.find('\0')));
  std::string out;
  out.reserve(text.size() + text.size() / 4);
  EscapePieces(text, [&out](const std::string& piece) {
    out += piece;
    return true;
  });
  return out;
}

int16_t HtmlEscapeText(char* text, int32_t size) {
  if (!text || size <= 0) return 0;
  size_t room = static_cast<size_t>(size) - 1;
  std::string_view in(text, strnlen(text, room));
  std::string out;
  bool cut = false;
  EscapePieces(in, [&](const std::string& piece) {
    if (out.size() + piece.size() > room) {
      cut = true;
      return false;
    }
    out += piece;
    return true;
  });
  std::memcpy(text, out.data(), out.size());
  text[out.size()] = 0;
  return cut ? 1 : 0;
}

std::string HtmlAttributeText(std::string_view value) {
  value = value.substr(0, std::min(value.size(), value.find('\0')));
  std::string out;
  out.reserve(value.size());
  for (char c : value) {
    if (IsStrayControl(static_cast<unsigned char>(c))) continue;
    if (const char* e = MarkupEntity(static_cast<unsigned char>(c)))
      out += e;
    else
      out.push_back(c);
  }
  return out;
}

int16_t HtmlEncodeSpaces(char* text, int32_t size) {
  if (!text || size <= 0) return 0;
  size_t room = static_cast<size_t>(size) - 1;
  std::string_view in(text, strnlen(text, room));
  std::string out;
  bool cut = false;
  for (char c : in) {
    size_t add = c == ' ' ? 3 : 1;
    if (out.size() + add > room) {
      cut = true;
      break;
    }
    out += c == ' ' ? std::string_view("%20") : std::string_view(&c, 1);
  }
  std::memcpy(text, out.data(), out.size());
  text[out.size()] = 0;
  return cut ? 1 : 0;
}
