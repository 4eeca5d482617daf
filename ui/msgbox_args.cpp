// Message arguments by message number: people's names, couples, field names, marked or
// unmarked with the file's name, numbers and texts.
#include "ui/msgbox_args.h"

#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/path.h"
#include "core/person_names.h"
#include "core/res_strings.h"
#include "core/str_fields.h"

#include <vector>

namespace {

constexpr int16_t kMarkedWords = 1526; // "marked|unmarked"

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

std::string FieldName(int16_t fieldId) {
  char name[RES_STRING_MAX + 1] = {};
  FieldGetKindAndName(fieldId, name);
  return name;
}

// The file's name is the system's bytes; the message shows its Windows-1252 form.
std::string FileName() {
  return PathForDisplay(gFamilyFileName);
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
  // Delete/Move Fields' first warnings: the fields and the people the change reaches.
  case 2920: return {FieldName(static_cast<int16_t>(arg.a & 0xFFFF)), std::to_string(arg.b)};
  case 2921: {
    std::string first = FieldName(static_cast<int16_t>(arg.a & 0xFFFF));
    std::string second =
        FieldName(static_cast<int16_t>((static_cast<uint32_t>(arg.a) >> 16) & 0xFFFF));
    return {first, second, first, std::to_string(arg.b)};
  }
  case 39:
  case 40: {
    char word[RES_STRING_MAX + 1] = {};
    ResLoadField(word, kMarkedWords, 0, arg.a != 0 ? 0 : 1);
    return {word, FileName()};
  }
  case 76: return {std::to_string(arg.a), std::to_string(arg.b)};
  case 95:
    return {FileName(), std::to_string(arg.a)}; // the open file cut short
  // Counts: a count of 0 is still a number to show.
  case 5:
  case 6:
  case 23:
  case 27:
  case 32:
  case 50: return {std::to_string(arg.a)};
  default: break;
  }
  switch (arg.kind) {
  case MsgArg::NUMBER: return {std::to_string(arg.a)};
  case MsgArg::TEXT: return {arg.text ? arg.text : ""};
  case MsgArg::PAIR: return {std::to_string(arg.a), std::to_string(arg.b)};
  default: return {};
  }
}
