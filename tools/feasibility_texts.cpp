// The texts of a feasibility problem: string 1720 + problem, the message and the short
// title, filled with the full names and age limits concerned.
#include "tools/feasibility.h"

#include "core/list.h"
#include "core/person_links.h"
#include "core/person_names.h"
#include "core/record_buffers.h"
#include "core/record_tags.h"
#include "core/res_strings.h"
#include "core/store.h"
#include "core/str_fields.h"
#include "core/tagged_record.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int16_t STR_PROBLEMS = 1720;
constexpr uint32_t FAMILY_BUFFER_SIZE = 1000;

// Prefers the record in memory when it holds this person, so a name still being edited appears in
// the message as it stands there. Anyone else is looked up by id.
std::string Name(const FeasCheck& check, int32_t personId) {
  char name[NAME_TEXT_SIZE];
  if (check.loadedPersonId && check.loadedPersonId == personId && check.personRecord)
    PersonRecFullName(check.personRecord, name, 0, 1);
  else
    PersonGetFullName(personId, name, 0, 1);
  return name;
}

// The family's husband and wife, from the edited record when it is that family.
void Partners(const FeasCheck& check, int32_t familyId, int32_t* husband, int32_t* wife) {
  *husband = *wife = 0;
  // The record in memory serves only when its id matches editedFamilyId; for another family its
  // partners would be the wrong people.
  MemHandle rec = check.familyRecord && familyId == check.editedFamilyId ? check.familyRecord : 0;
  MemOwned own;
  if (!rec) {
    own = MemOwned(MemAlloc(FAMILY_BUFFER_SIZE));
    // The current family has to be noted before the read below, which makes familyId the current
    // one.
    int32_t current = ListGetCurrent(REC_FAMILY);
    if (!own || familyId <= 0 || !ListRecordExists(REC_FAMILY, familyId) ||
        ListReadRecord(REC_FAMILY, own.get(), familyId) != 0)
      return;
    if (current > 0) ListReadRecord(REC_FAMILY, 0, current); // the caller's record stays current
    rec = own.get();
  }
  RecGetLong(rec, TAG_HUSBAND, husband);
  RecGetLong(rec, TAG_WIFE, wife);
}

// Answers 0 when the person is neither partner, and also when the family can't be read, since
// Partners then leaves both ids at 0.
int32_t SpouseOf(const FeasCheck& check, int32_t personId, int32_t familyId) {
  int32_t husband = 0, wife = 0;
  Partners(check, familyId, &husband, &wife);
  if (husband == personId) return wife;
  if (wife == personId) return husband;
  return 0;
}

// Puts the arguments in place of the text's %s and %d in order; other text stays as it is.
std::string Fill(const char* format, const std::vector<std::string>& args) {
  std::string out;
  size_t next = 0;
  for (const char* p = format; *p; ++p) {
    // Both markers are handled alike because numbers arrive already turned into text. With the
    // arguments Ann and 110, "%s is over %d" gives "Ann is over 110". A marker without an argument
    // left vanishes, and surplus arguments are ignored. Inserted text isn't scanned again, so a
    // percent sign in a name does no harm.
    if (p[0] == '%' && (p[1] == 's' || p[1] == 'd')) {
      if (next < args.size()) out += args[next++];
      ++p;
      continue;
    }
    out += *p;
  }
  return out;
}

// Cuts the text to fit and always ends it: a span of 10 bytes receives at most 9 characters and
// the NUL. An empty span is left alone.
void CopyOut(const std::string& text, std::span<char> out) {
  if (out.empty()) return;
  size_t n = std::min(text.size(), out.size() - 1);
  std::memcpy(out.data(), text.data(), n);
  out[n] = 0;
}

} // namespace

void FeasFormatProblem(std::span<char> message, std::span<char> title, const FeasCheck& check) {
  // Both texts are emptied before the problem number is tested, so the early return leaves valid
  // empty strings.
  CopyOut("", message);
  CopyOut("", title);
  if (check.problem < 1 || check.problem > 10) return;
  char text[STR_FIELD_MAX + 1], heading[STR_FIELD_MAX + 1];
  ResLoadField(text, STR_PROBLEMS, check.problem, 0);
  ResLoadField(heading, STR_PROBLEMS, check.problem, 1);
  const FeasibilitySettings s = FeasGetSettings();
  std::vector<std::string> args, titleArgs;
  std::string person = Name(check, check.personId);
  // Adds an age limit to both texts. The title's arguments hold ages only, so its first marker
  // takes the age, while in the message the age follows the names. Call it after args is assigned,
  // because that assignment replaces the whole vector and would drop the age.
  auto age = [&](int16_t years) {
    args.push_back(std::to_string(years));
    titleArgs.push_back(std::to_string(years));
  };
  switch (check.problem) {
  case FEAS_PROBLEM_BIRTH_AFTER_DEATH:
  case FEAS_PROBLEM_CHILD_BEFORE_MARRIAGE: args = {person}; break;
  case FEAS_PROBLEM_DEATH_AFTER_AGE:
    args = {person};
    age(s.maxDeathAge);
    break;
  case FEAS_PROBLEM_MARRIAGE_AFTER_DEATH:
  case FEAS_PROBLEM_END_AFTER_DEATH:
    // The second name comes from the family the check reported, so someone married more than once
    // is shown with the partner of the marriage at fault.
    args = {person, Name(check, SpouseOf(check, check.personId, check.familyId))};
    break;
  case FEAS_PROBLEM_MARRIAGE_BEFORE_AGE:
    args = {person};
    age(s.marriageAge);
    break;
  case FEAS_PROBLEM_CHILD_AFTER_DEATH: args = {person, Name(check, check.otherPersonId)}; break;
  case FEAS_PROBLEM_CHILD_BEFORE_AGE:
    args = {person, Name(check, check.otherPersonId)};
    age(s.minParentAge);
    break;
  case FEAS_PROBLEM_CHILD_AFTER_AGE:
    args = {person, Name(check, check.otherPersonId)};
    age(s.maxParentAge);
    break;
  // This problem belongs to the family, so both partners are named and personId plays no part in
  // the text.
  case FEAS_PROBLEM_MARRIAGE_AFTER_END: {
    int32_t husband = 0, wife = 0;
    Partners(check, check.familyId, &husband, &wife);
    args = {Name(check, husband), Name(check, wife)};
    break;
  }
  default: break;
  }
  CopyOut(Fill(text, args), message);
  CopyOut(Fill(heading, titleArgs), title);
}
