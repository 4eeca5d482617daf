// The address pseudo fields of a person: the mailing-address lines, phone and fax joined into
// one text, and the e-mail address and web page with their link targets.
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/services/web_links.h"
#include "core/tagged_record.h"

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {

// The mailing-address fields after the mailing name.
constexpr int16_t ADDRESS_TAG_LINE_2 = TAG_ADDRESS_1 + 1;
constexpr int16_t ADDRESS_TAG_LINE_3 = TAG_ADDRESS_1 + 2;
constexpr int16_t ADDRESS_TAG_PHONE = TAG_ADDRESS_1 + 3;
constexpr int16_t ADDRESS_TAG_FAX = TAG_ADDRESS_1 + 4;
constexpr int16_t ADDRESS_TAG_EMAIL = TAG_ADDRESS_1 + 5;
constexpr int16_t ADDRESS_TAG_WEB = TAG_WEB_PAGE;

std::string FieldText(MemHandle rec, int16_t tag) {
  int16_t length = RecGetBytes(rec, tag, REC_MAX_LENGTH, nullptr);
  std::string text(static_cast<size_t>(length) + 1, '\0');
  RecGetString(rec, tag, text.data(), length);
  text.resize(std::strlen(text.c_str()));
  return text;
}

// The non-empty texts of the fields, joined by ", ".
std::string JoinFields(MemHandle rec, std::initializer_list<int16_t> tags) {
  std::string joined;
  for (int16_t tag : tags) {
    std::string part = FieldText(rec, tag);
    if (part.empty()) continue;
    if (!joined.empty()) joined += ", ";
    joined += part;
  }
  return joined;
}

int16_t CopyCut(std::span<char> out, const std::string& text) {
  if (out.empty()) return 0;
  size_t n = std::min(text.size(), out.size() - 1);
  std::memcpy(out.data(), text.data(), n);
  out[n] = '\0';
  return static_cast<int16_t>(n);
}

} // namespace

int16_t RecGetAddressField(MemHandle rec, int16_t pseudoField, std::span<char> text,
                           std::span<char> link) {
  CopyCut(text, "");
  CopyCut(link, "");
  std::string value;
  switch (pseudoField) {
  case ADDRESS_FIELD_LINES:
    value = JoinFields(rec, {TAG_ADDRESS_1, ADDRESS_TAG_LINE_2, ADDRESS_TAG_LINE_3});
    break;
  case ADDRESS_FIELD_PHONE: value = JoinFields(rec, {ADDRESS_TAG_PHONE, ADDRESS_TAG_FAX}); break;
  case ADDRESS_FIELD_EMAIL:
  case ADDRESS_FIELD_WEB: {
    value =
        FieldText(rec, pseudoField == ADDRESS_FIELD_EMAIL ? ADDRESS_TAG_EMAIL : ADDRESS_TAG_WEB);
    if (value.empty()) break;
    std::string target(value.size() + 16, '\0'); // "mailto:" or "http://" and the address
    // A full link typed by the user is its own target (the maker leaves it to the caller).
    if (HtmlMakeHref(target.data(), target.size(), value.c_str()) == 1 && target[0] == 0)
      target = value;
    target.resize(std::strlen(target.c_str()));
    CopyCut(link, target);
    break;
  }
  default: break;
  }
  return CopyCut(text, value);
}
