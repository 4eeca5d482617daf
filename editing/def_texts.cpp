// Names built from definitions: the name of a copy, the title of a new list entry, and a
// person's flags as one line.
#include "editing/definitions.h"

#include "core/field_catalogue.h"
#include "core/record_tags.h"
#include "core/res_strings.h"
#include "core/short_set.h"
#include "core/str_fields.h"
#include "editing/shared_numbers.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

constexpr int16_t STR_COPY_SUFFIX = 1552;
constexpr int16_t STR_ITEM_ACTIONS = 1120; // "Add %s|Delete %s|New %s"
constexpr int16_t PIECE_NEW_ITEM = 2;
constexpr int16_t COPY_SUFFIX_SIZE = DEF_COPY_NAME_SIZE - DEF_NAME_MAX;

// The piece of the noun string that names an entry of the kind.
int16_t NounPiece(int16_t kind) {
  switch (kind) {
  case DEF_EVENT:
  case DEF_FACT:
  case DEF_NOTE:
  case DEF_FLAG:
  case DEF_FAMILY_EVENT:
  case DEF_FAMILY_NOTE:
  case DEF_CHILD_STATUS:
  case DEF_SOURCE_FIELD: return kind;
  case DEF_SOURCE_TYPE: return 10;
  case 100: return 9; // logs
  case 101: return 8; // views
  case 102: return 7; // layouts
  case 103: return 6; // styles
  default: return 0;  // "Field"
  }
}

// Appends text to out (size bytes in all), cutting it to fit; answers the new length.
size_t Append(char* out, size_t length, size_t size, const char* text) {
  size_t n = std::min(std::strlen(text), size - 1 - length);
  std::memcpy(out + length, text, n);
  out[length + n] = 0;
  return length + n;
}

} // namespace

void DefMakeCopyName(char* dst, const char* name) {
  size_t n = strnlen(name, DEF_NAME_MAX);
  std::memcpy(dst, name, n);
  dst[n] = 0;
  char suffix[COPY_SUFFIX_SIZE];
  ResLoadStringSized(suffix, COPY_SUFFIX_SIZE, STR_COPY_SUFFIX, 0);
  Append(dst, n, DEF_COPY_NAME_SIZE, suffix);
}

int16_t DefNewItemTitle(char* dst, int16_t kind) {
  char format[STR_FIELD_MAX + 1], noun[STR_FIELD_MAX + 1];
  ResLoadField(format, STR_ITEM_ACTIONS, 0, PIECE_NEW_ITEM);
  ResLoadField(noun, STR_KIND_NOUNS, 0, NounPiece(kind));
  std::string title(format);
  if (size_t at = title.find("%s"); at != std::string::npos) title.replace(at, 2, noun);
  dst[0] = 0;
  return static_cast<int16_t>(Append(dst, 0, DEF_TITLE_SIZE, title.c_str()));
}

int16_t DefGetFlagNames(MemHandle personRec, std::span<char> dst) {
  if (dst.empty()) return 0;
  dst[0] = 0;
  MemOwned set(ShortSetLoad(personRec, TAG_FLAGS));
  if (!set) return 0;
  size_t length = 0;
  for (int16_t i = 0; i < SHORT_SET_MAX; ++i) {
    int16_t flag = ShortSetGet(set.get(), i);
    if (flag == 0) break;
    char name[FIELD_NAME_MAX + 1];
    FieldGetKindAndName(flag, name);
    if (i > 0) length = Append(dst.data(), length, dst.size(), ", ");
    length = Append(dst.data(), length, dst.size(), name);
  }
  return static_cast<int16_t>(length);
}
