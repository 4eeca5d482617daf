// Full, first, last, married and sort names of people, couple texts, and names typed as one
// text.
#include "core/person_names.h"

#include "core/item_block.h"
#include "core/person_links.h"
#include "core/person_links_internal.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/res_strings.h"
#include "core/services/history.h"
#include "core/services/name_index.h"
#include "core/settings_block.h"
#include "core/shared_numbers.h"
#include "core/str_names.h"

#include <cstring>
#include <string>

using namespace links;

namespace {

constexpr int16_t STR_JOINER_DOUBLED = 1133;
constexpr uint32_t SCRATCH_RECORD_SIZE = 1000;

// The string is built from a NUL-terminated buffer, so it ends at the first NUL even when the
// stored text carries more bytes. The buffer is one byte longer than the limit given to
// RecGetString.
std::string Part(MemHandle rec, int16_t tag) {
  char buf[NAME_PART_MAX + 1];
  RecGetString(rec, tag, buf, NAME_PART_MAX);
  return buf;
}

// size counts the closing NUL and must be at least 1, since size - 1 would otherwise wrap. A
// 300-character text copied into 256 bytes keeps its first 255 characters and then the NUL.
void CopyOut(const std::string& text, char* out, size_t size) {
  size_t n = text.size() < size ? text.size() : size - 1;
  std::memcpy(out, text.data(), n);
  out[n] = 0;
}

std::string FullName(int32_t personId, int16_t emptyMode) {
  char buf[NAME_TEXT_SIZE];
  PersonGetFullName(personId, buf, 0, emptyMode);
  return buf;
}

// Returned by value because each call reloads gPersonRec; two partners' names can then be joined
// in one expression.
std::string FirstName(int32_t personId) {
  char buf[NAME_PART_MAX + 1 + RES_STRING_MAX];
  PersonGetFirstName(personId, buf);
  return buf;
}

} // namespace

int16_t PersonGetFullName(int32_t personId, char* out, int16_t marriedName, int16_t emptyMode) {
  out[0] = 0;
  if (PersonIdOf(personId) == 0) {
    if (emptyMode == -1) CopyOut(ResString(STR_NONE), out, NAME_TEXT_SIZE);
    return 0;
  }
  LoadPerson(gPersonRec, personId);
  // emptyMode is passed on as a plain yes/no, so -1 counts as yes here: an existing person whose
  // name parts are all empty reads as unnamed, while "None" is kept for id 0.
  return PersonRecFullName(gPersonRec, out, marriedName, emptyMode);
}

int16_t PersonRecFullName(MemHandle personRec, char* out, int16_t marriedName,
                          int16_t unnamedIfEmpty) {
  std::string last;
  if (marriedName) {
    char married[NAME_PART_MAX + 1];
    PersonRecMarriedName(personRec, married);
    last = married;
  } else {
    last = Part(personRec, TAG_LAST_NAME);
  }
  std::string text;
  // Empty parts are skipped together with their space, so "Dr.", "Ann", "" and "Jr." give "Dr. Ann
  // Jr." with single spaces.
  for (const std::string& part :
       {Part(personRec, TAG_PREFIX_TITLE), Part(personRec, TAG_FIRST_NAME), last,
        Part(personRec, TAG_SUFFIX_TITLE)}) {
    if (part.empty()) continue;
    if (!text.empty()) text += ' ';
    text += part;
  }
  // A title alone counts as a name; the replacement text is used only when all four parts are
  // empty.
  if (text.empty() && unnamedIfEmpty) text = ResString(STR_UNNAMED);
  // Four parts of at most 255 characters and three spaces make 1023, which fits NAME_TEXT_SIZE
  // with its NUL.
  CopyOut(text, out, NAME_TEXT_SIZE);
  return GetShort(personRec, TAG_SEX);
}

void PersonRecMarriedName(MemHandle personRec, char* out) {
  char fact[ITEM_TEXT_MAX];
  RecGetFact(personRec, FIELD_MARRIED_NAME, fact, nullptr);
  if (fact[0]) {
    CopyOut(fact, out, NAME_PART_MAX + 1);
    return;
  }
  // Only sex 2 takes a husband's name. No husband, a failed allocation, a failed load or a husband
  // without a last name all fall through to her own last name at the end.
  if (GetShort(personRec, TAG_SEX) == 2) {
    int32_t husband = PersonRecLastHusband(personRec);
    // A buffer of our own, so the caller's record keeps any change it has not saved; the
    // list's current record is put back, so the caller's next write still lands on its person.
    MemOwned scratch(MemAlloc(SCRATCH_RECORD_SIZE));
    // Must be taken before the husband is loaded, because that load moves the list's current
    // record.
    int32_t current = ListGetCurrent(REC_PERSON);
    std::string name;
    if (husband && scratch && LoadPerson(scratch.get(), husband))
      name = Part(scratch.get(), TAG_LAST_NAME);
    // Runs whether or not the husband could be loaded, so a failed load does not leave the list on
    // another person. A current number of 0 or below means there is nothing to go back to.
    if (current > 0) ListReadRecord(REC_PERSON, 0, current);
    if (!name.empty()) {
      CopyOut(name, out, NAME_PART_MAX + 1);
      return;
    }
  }
  CopyOut(Part(personRec, TAG_LAST_NAME), out, NAME_PART_MAX + 1);
}

void PersonGetFirstName(int32_t personId, char* out) {
  out[0] = 0;
  if (PersonIdOf(personId) == 0) return;
  LoadPerson(gPersonRec, personId);
  std::string first = Part(gPersonRec, TAG_FIRST_NAME);
  CopyOut(first.empty() ? ResString(STR_UNNAMED) : first, out, NAME_PART_MAX + 1);
}

// The answer tells an empty last name from a filled one without looking at out. An id below 1
// leaves out empty and gPersonRec unread.
int16_t PersonGetLastName(int32_t personId, char* out) {
  out[0] = 0;
  if (personId < 1) return 0;
  LoadPerson(gPersonRec, personId);
  CopyOut(Part(gPersonRec, TAG_LAST_NAME), out, NAME_PART_MAX + 1);
  return out[0] ? 1 : 0;
}

int16_t PersonGetSortName(int32_t personId, char* out) {
  out[0] = 0;
  if (PersonIdOf(personId) == 0) return 0;
  LoadPerson(gPersonRec, personId);
  return PersonRecSortName(gPersonRec, out);
}

// The prefix title takes no part, and the comma is written even when a side is empty: a person
// with only the first name John gives ", John". With all parts present the result is like "Smith,
// John Jr.".
int16_t PersonRecSortName(MemHandle personRec, char* out) {
  std::string text = Part(personRec, TAG_LAST_NAME) + ", " + Part(personRec, TAG_FIRST_NAME);
  std::string suffix = Part(personRec, TAG_SUFFIX_TITLE);
  if (!suffix.empty()) text += " " + suffix;
  CopyOut(text, out, NAME_TEXT_SIZE);
  return GetShort(personRec, TAG_SEX);
}

void FamilyCoupleNames(int32_t familyId, char* out, int16_t fullNames, int16_t plainAmp) {
  int32_t husband = 0, wife = 0;
  FamilyGetPartners(familyId, &husband, &wife);
  if (!husband && !wife) {
    CopyOut(ResString(STR_UNKNOWN), out, COUPLE_TEXT_SIZE);
    return;
  }
  // Mode 1 makes an unnamed partner show the unnamed text rather than vanish, which keeps both
  // sides of the joiner filled.
  auto name = [&](int32_t id) { return fullNames ? FullName(id, 1) : FirstName(id); };
  std::string text = husband ? name(husband) : std::string();
  // The joiner is added only when a name stands on both sides; a wife without a husband is written
  // alone. The joiner text brings its own trailing space, so only the leading one is added here.
  if (!text.empty() && wife) text += " " + ResString(plainAmp ? STR_JOINER : STR_JOINER_DOUBLED);
  if (wife) text += name(wife);
  CopyOut(text, out, COUPLE_TEXT_SIZE);
}

void FamilyCoupleShortName(int32_t familyId, char* out) {
  int32_t husband = 0, wife = 0;
  FamilyGetPartners(familyId, &husband, &wife);
  std::string text;
  if (husband && wife) {
    char last[NAME_PART_MAX + 1];
    // The shared last name is the husband's. It is copied into a local buffer because the
    // FirstName calls below load other people into gPersonRec.
    PersonGetLastName(husband, last);
    text = FirstName(husband) + " " + ResString(STR_JOINER) + FirstName(wife) + " " + last;
  } else if (husband || wife) {
    text = FullName(husband ? husband : wife, 1);
  }
  CopyOut(text, out, COUPLE_TEXT_SIZE);
}

// Splits the text at its first slash, adjusts the capitals as the settings ask, then stores both
// parts. "john /smith/" with initial capitals on becomes first name "John" and last name "Smith".
// Without a slash or a donor the last name is stored empty, replacing the old one.
void PersonSetNameFromText(int32_t personId, const char* text, int32_t surnameDonorId) {
  if (personId < 1) return;
  std::string first = text;
  std::string last;
  size_t slash = first.find('/');
  bool initialCaps = SettingsGetLong(FS_OFF_NAME_INITIAL_CAPS) != 0;
  if (slash != std::string::npos) {
    // "First /Last/": a closing slash ends the last name rather than becoming part of it.
    last = first.substr(slash + 1);
    if (size_t close = last.find('/'); close != std::string::npos) last.erase(close);
    first.erase(slash);
    while (!first.empty() && first.back() == ' ')
      first.pop_back();
    if (last.size() > NAME_PART_MAX) last.resize(NAME_PART_MAX);
    // The case functions work in place on C strings, so the NUL is made part of the data first and
    // stripped again afterwards; the shared code below adds it once more. Upper case runs last and
    // so overrides the initial capitals.
    last.push_back(0);
    if (initialCaps) StrInitialCaps(last.data());
    if (SettingsGetLong(FS_OFF_NAME_UPPER_SURNAME)) StrUpperCaseName(last.data());
    last.resize(std::strlen(last.c_str()));
  } else if (surnameDonorId > 0) {
    char donor[NAME_PART_MAX + 1];
    PersonGetLastName(surnameDonorId, donor);
    last = donor;
  }
  if (first.size() > NAME_PART_MAX) first.resize(NAME_PART_MAX);
  first.push_back(0);
  if (initialCaps) StrInitialCaps(first.data());
  last.push_back(0);
  // The load comes after the donor lookup because PersonGetLastName also uses gPersonRec; in the
  // other order the donor's record would be edited and stored under this person. If the load
  // fails, nothing is written and neither the Recalls nor the index is touched.
  if (!LoadPerson(gPersonRec, personId)) return;
  RecSetString(gPersonRec, TAG_FIRST_NAME, first.data());
  RecSetString(gPersonRec, TAG_LAST_NAME, last.data());
  StorePerson(gPersonRec, personId);
  NavPushRecall(personId);
  IndexUpdatePerson(personId);
}

// Changes only the record in memory; storing it is left to the caller. "A" followed by "B" gives
// "A/B".
void RecAppendFieldText(MemHandle rec, int16_t tag, const char* text) {
  // The old text is read whole: a cut copy written back would lose its end.
  int16_t length = RecGetBytes(rec, tag, REC_MAX_LENGTH, nullptr);
  std::string old(static_cast<size_t>(length) + 1, '\0');
  if (length > 0) RecGetString(rec, tag, old.data(), length);
  old.resize(std::strlen(old.c_str()));
  std::string joined = old.empty() ? std::string(text) : old + "/" + text;
  RecSetString(rec, tag, joined.data());
}
