// Field tags of person, family and definition records, the definition kinds, and the child
// link value of a family. Names only: the record buffer itself is core/tagged_record.h.
#pragma once

#include <cstdint>

// Person record.
enum : int16_t {
  TAG_CHANGED = 26, // DateValue: 0 never stamped, 1 imported
  TAG_SEX = 27,     // 0 unknown, 1 male, 2 female
  TAG_FLAGS = 28,   // ShortSet of flag definition ids
  TAG_FIRST_NAME = 30,
  TAG_CITATIONS = 32,      // ValueList
  TAG_NAME_CITATIONS = 34, // ValueList
  TAG_LAST_NAME = 35,
  TAG_PREFIX_TITLE = 40,
  TAG_SUFFIX_TITLE = 45,
  TAG_USER_ID = 55,
  TAG_PARENTS = 60, // 60-69: parent families, gap-free
  TAG_RELATIONSHIP = 70,
  TAG_MAIL_NAME = 82, // 83-85 address lines, 86 phone, 87 fax, 88 e-mail, 89 web page
  TAG_ADDRESS_1 = 83,
  TAG_WEB_PAGE = 89,
  TAG_PREF_SPOUSE = 90,  // i16 index into the spouse list
  TAG_PREF_PARENTS = 91, // i16 index into the parent list
  TAG_SPOUSES = 100,     // 100-149: spouse families, gap-free
  TAG_NOTES = 200,       // 200-299: note items
  TAG_EVENTS = 1000,     // 1000-2499: event items
  TAG_FACTS = 3000,      // 3000-3999: fact items
};

// Family record.
enum : int16_t {
  TAG_HUSBAND = 80,
  TAG_WIFE = 81,
  TAG_MARRIAGE = 95, // couple status event; 96 the event that ends the couple
  TAG_COUPLE_END = 96,
  TAG_CHILDREN = 150, // 150-199: ChildLink values, gap-free
  TAG_IMAGES = 300,   // 300-599: picture items
};

constexpr int16_t LINK_MAX_PARENTS = 10;
constexpr int16_t LINK_MAX_SPOUSES = 50;
constexpr int16_t LINK_MAX_CHILDREN = 50;
constexpr int16_t REC_MAX_NOTES = 100;
constexpr int16_t REC_MAX_EVENTS = 1500;
constexpr int16_t REC_MAX_FACTS = 1000;
constexpr int32_t PERSON_MAX_ID = 16000000;

// ChildLink: bits 0-23 person id, bit 24 direct-line mark, bits 28-31 child status.
using ChildLink = uint32_t;
constexpr uint32_t LINK_ID_MASK = 0x00FFFFFF;
constexpr uint32_t LINK_DIRECT = 0x01000000;
constexpr uint32_t LINK_NO_CHILDREN = 0x80000000; // only in slot 150: the couple had none

// Definition record.
enum : int16_t {
  DEF_TAG_KIND = 10,
  DEF_TAG_NAME = 20,
  DEF_TAG_GEDCOM = 25,
  DEF_TAG_FONT = 30,
  DEF_TAG_SHORT_NAME = 40,
  DEF_TAG_DATE_ABBREV = 50,
  DEF_TAG_PLACE_ABBREV = 55,
  DEF_TAG_MEMO_ABBREV = 60,
};

// Definition kinds (tag 10).
enum : int16_t {
  DEF_EVENT = 2,
  DEF_FACT = 3,
  DEF_NOTE = 4,
  DEF_FLAG = 5,
  DEF_COUPLE_STATUS = 10,
  DEF_FAMILY_EVENT = 11,
  DEF_FAMILY_NOTE = 12,
  DEF_CHILD_STATUS = 14,
  DEF_SOURCE_FIELD = 15,
  DEF_PSEUDO = 16, // the mailing-address and user-id pseudo fields
  DEF_PERSON_DEFAULTS = 50,
  DEF_FAMILY_DEFAULTS = 51,
  DEF_SOURCE_TYPE = 52,
};

// Fixed definition ids.
enum : int16_t {
  // The fact that holds a married name: a fact definition of its own among the ids given
  // only explicitly, so it is never read as the event Undefined (9) nor that event as it.
  FIELD_MARRIED_NAME = 22,
  FIELD_BIRTH = 10,
  FIELD_DEATH = 11,
  FIELD_MARRIAGE = 14,
  FIELD_UNMARRIED = 15,
  FIELD_CHILD_STATUS_BASE = 119, // child status n is definition 119 + n
};
