// Message arguments by message number: people's names, couples, field names, marked or
// unmarked with the file's name, numbers and texts.
#include "ui/msgbox_args.h"

#include "core/res_strings.h"
#include "core/str_fields.h"

#include <vector>

// The record and field modules are built beside this one; until each has landed its texts
// fall back to the plain ids, so messages still show something meaningful.
#if __has_include("core/person_names.h")
#include "core/person_names.h"
#define KW_HAVE_PERSON_NAMES 1
#endif
#if __has_include("core/field_catalogue.h")
#include "core/field_catalogue.h"
#define KW_HAVE_FIELD_NAMES 1
#endif
#if __has_include("core/family_file.h")
#include "core/family_file.h"
#define KW_HAVE_FAMILY_FILE 1
#endif

namespace {

constexpr int16_t kMarkedWords = 1526; // "marked|unmarked"

#ifdef KW_HAVE_PERSON_NAMES
std::string FullName(int32_t personId) {
  std::vector<char> buf(NAME_TEXT_SIZE);
  PersonGetFullName(personId, buf.data(), 0, 1);
  return buf.data();
}

std::string FirstName(int32_t personId) {
  std::vector<char> buf(NAME_TEXT_SIZE);
  PersonGetFirstName(personId, buf.data());
  return buf.data();
}

std::string Couple(int32_t familyId, int16_t plainAmp) {
  std::vector<char> buf(COUPLE_TEXT_SIZE);
  FamilyCoupleNames(familyId, buf.data(), 1, plainAmp);
  return buf.data();
}
#else
std::string FullName(int32_t personId) {
  return std::to_string(personId);
}
std::string FirstName(int32_t personId) {
  return std::to_string(personId);
}
std::string Couple(int32_t familyId, int16_t) {
  return std::to_string(familyId);
}
#endif

std::string FieldName(int16_t fieldId) {
#ifdef KW_HAVE_FIELD_NAMES
  char name[RES_STRING_MAX + 1] = {};
  FieldGetKindAndName(fieldId, name);
  return name;
#else
  return std::to_string(fieldId);
#endif
}

const char* FileName() {
#ifdef KW_HAVE_FAMILY_FILE
  return gFamilyFileName;
#else
  return "";
#endif
}

} // namespace

std::vector<std::string> MsgBoxArgTexts(int16_t messageNo, const MsgArg& arg) {
  switch (messageNo) {
  case 3: return {FullName(arg.a)};
  case 13: return {FirstName(arg.a)};
  case 18: return {FirstName(arg.b), Couple(arg.a, 0)};
  case 33: return {FirstName(arg.b), Couple(arg.a, 1)};
  case 20:
  case 56: {
    std::string first = FieldName(static_cast<int16_t>(arg.a & 0xFFFF));
    std::string second =
        FieldName(static_cast<int16_t>((static_cast<uint32_t>(arg.a) >> 16) & 0xFFFF));
    return {first, second, first};
  }
  case 21:
  case 57: return {FieldName(static_cast<int16_t>(arg.a & 0xFFFF))};
  case 39:
  case 40: {
    char word[RES_STRING_MAX + 1] = {};
    ResLoadField(word, kMarkedWords, 0, arg.a != 0 ? 0 : 1);
    return {word, FileName()};
  }
  case 76: return {std::to_string(arg.a), std::to_string(arg.b)};
  default: break;
  }
  switch (arg.kind) {
  case MsgArg::NUMBER: return {std::to_string(arg.a)};
  case MsgArg::TEXT: return {arg.text ? arg.text : ""};
  case MsgArg::PAIR: return {std::to_string(arg.a), std::to_string(arg.b)};
  default: return {};
  }
}
