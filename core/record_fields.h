// The fixed fields of each record kind, one row each: its tag, value type, the longest text an
// import keeps, where GEDCOM carries it, its label, and the Edit dialog control that shows it.
// The Name page, the GEDCOM import and export, field codes and person views walk these rows,
// so a new fixed field is one row here and one control in its page's template. Ranges (notes,
// events, facts, pictures, links) and the name line are not rows: their code reads them.
//
// Row order is the order pages show, store and look for an empty field in, and the order of
// the export's built-in entries. Invariants (tests/core/record_fields_test.cpp): no tag twice
// in a table, every GEDCOM tag known to the import's tag table, every maxLength at most
// ITEM_TEXT_MAX - 1.
#pragma once

#include "core/record_tags.h"

#include <cstdint>
#include <span>

enum : int16_t {
  FIELD_VALUE_TEXT = 1, // NUL-ended text
  FIELD_VALUE_SHORT = 2,
  FIELD_VALUE_LONG = 3,
  FIELD_VALUE_DATE = 4, // a date part of an item
  FIELD_VALUE_LIST = 5, // a value list (citations)
};

// The GEDCOM record a field's line belongs to; person and family are also the contexts of the
// export table's built-in entries.
enum : int16_t {
  FIELD_GED_NONE = 0,
  FIELD_GED_PERSON = 7,
  FIELD_GED_FAMILY = 8,
  FIELD_GED_SOURCE = 9,
  FIELD_GED_EVENT = 20, // a sub-line of an event
};

// How the import stores a field's line.
enum : uint8_t {
  FIELD_IN_APPEND = 0,  // appended with "/" to what is there, cut to maxLength
  FIELD_IN_CITES = 1,   // as APPEND, its source markers taken as the name's citations
  FIELD_IN_CONTACT = 2, // into the first empty of `slots` tags from tag
  FIELD_IN_CODE = 3,    // by code of its own
};

// What the Name page's capital check boxes do to a text on Save.
enum : int8_t {
  FIELD_CAPS_NONE = 0,    // kept as typed
  FIELD_CAPS_INITIAL = 1, // Initial Caps
  FIELD_CAPS_SURNAME = 2, // Last Name UPPERCASE, else Initial Caps
};

constexpr int16_t FIELD_EXPORT_LABELS = 2414; // labels of the Optional Fields page's built-ins
constexpr int16_t FIELD_PAGE_NAME = 400;      // the Edit Person dialog's Name page

struct RecordField {
  int16_t tag;       // record tag; for an event item, the part number
  int16_t type;      // FIELD_VALUE_*
  int16_t maxLength; // longest text an import keeps; 0 for a number
  int16_t gedContext;
  const char* gedTag;   // its own line's tag; "" when another field's line carries it
  const char* gedAlias; // another tag read into the field; "" none
  uint8_t gedIn;        // FIELD_IN_*
  int8_t slots;         // the tags a contact line may fill, from tag
  int8_t caps;          // FIELD_CAPS_*: what the page's capital check boxes do to it
  int16_t labelString;  // label: piece labelPiece of that string, up to its comma; 0 none
  int16_t labelPiece;
  int16_t exportLabel; // piece of FIELD_EXPORT_LABELS: a built-in export entry; -1 none
  int16_t page;        // Edit dialog page template and control; 0 none
  int16_t control;
};

inline constexpr RecordField kPersonFields[] = {
    {TAG_SEX, FIELD_VALUE_SHORT, 10, FIELD_GED_PERSON, "SEX", "", FIELD_IN_CODE, 1, 0, 0, 0, -1,
     FIELD_PAGE_NAME, 105},
    {TAG_FIRST_NAME, FIELD_VALUE_TEXT, 75, FIELD_GED_PERSON, "GIVN", "", FIELD_IN_CITES, 1, 1, 2405,
     1, -1, FIELD_PAGE_NAME, 101},
    {TAG_LAST_NAME, FIELD_VALUE_TEXT, 75, FIELD_GED_PERSON, "SURN", "", FIELD_IN_APPEND, 1, 2, 2405,
     2, -1, FIELD_PAGE_NAME, 102},
    {TAG_USER_ID, FIELD_VALUE_TEXT, 25, FIELD_GED_PERSON, "REFN", "", FIELD_IN_APPEND, 1, 0, 2405,
     7, 6, FIELD_PAGE_NAME, 108},
    {TAG_PREFIX_TITLE, FIELD_VALUE_TEXT, 25, FIELD_GED_PERSON, "NPFX", "", FIELD_IN_APPEND, 1, 1,
     2405, 5, -1, FIELD_PAGE_NAME, 103},
    {TAG_SUFFIX_TITLE, FIELD_VALUE_TEXT, 25, FIELD_GED_PERSON, "NSFX", "TITL", FIELD_IN_CITES, 1, 1,
     2405, 6, -1, FIELD_PAGE_NAME, 104},
    // The contact fields: a mailing name and three address lines carried by the ADDR line and
    // its continuations, then phone, fax, e-mail and web page.
    {TAG_MAIL_NAME, FIELD_VALUE_TEXT, 255, FIELD_GED_PERSON, "ADDR", "", FIELD_IN_CONTACT, 8, 0,
     2407, 0, 2, 0, 0},
    {83, FIELD_VALUE_TEXT, 255, FIELD_GED_PERSON, "", "", FIELD_IN_CONTACT, 1, 0, 2407, 1, -1, 0,
     0},
    {84, FIELD_VALUE_TEXT, 255, FIELD_GED_PERSON, "", "", FIELD_IN_CONTACT, 1, 0, 2407, 2, -1, 0,
     0},
    {85, FIELD_VALUE_TEXT, 255, FIELD_GED_PERSON, "", "", FIELD_IN_CONTACT, 1, 0, 2407, 3, -1, 0,
     0},
    {86, FIELD_VALUE_TEXT, 255, FIELD_GED_PERSON, "PHON", "", FIELD_IN_CONTACT, 1, 0, 2407, 4, 7, 0,
     0},
    {87, FIELD_VALUE_TEXT, 255, FIELD_GED_PERSON, "FAX", "", FIELD_IN_CONTACT, 1, 0, 2407, 5, 8, 0,
     0},
    {88, FIELD_VALUE_TEXT, 255, FIELD_GED_PERSON, "EMAL", "", FIELD_IN_CONTACT, 1, 0, 2407, 6, 4, 0,
     0},
    {TAG_WEB_PAGE, FIELD_VALUE_TEXT, 255, FIELD_GED_PERSON, "URL", "", FIELD_IN_CONTACT, 1, 0, 2407,
     7, 5, 0, 0},
};

// The family's contact fields, as the person's.
inline constexpr RecordField kFamilyFields[] = {
    {TAG_MAIL_NAME, FIELD_VALUE_TEXT, 255, FIELD_GED_FAMILY, "ADDR", "", FIELD_IN_CONTACT, 8, 0,
     2407, 0, 2, 0, 0},
    {83, FIELD_VALUE_TEXT, 255, FIELD_GED_FAMILY, "", "", FIELD_IN_CONTACT, 1, 0, 2407, 1, -1, 0,
     0},
    {84, FIELD_VALUE_TEXT, 255, FIELD_GED_FAMILY, "", "", FIELD_IN_CONTACT, 1, 0, 2407, 2, -1, 0,
     0},
    {85, FIELD_VALUE_TEXT, 255, FIELD_GED_FAMILY, "", "", FIELD_IN_CONTACT, 1, 0, 2407, 3, -1, 0,
     0},
    {86, FIELD_VALUE_TEXT, 255, FIELD_GED_FAMILY, "PHON", "", FIELD_IN_CONTACT, 1, 0, 2407, 4, 7, 0,
     0},
    {87, FIELD_VALUE_TEXT, 255, FIELD_GED_FAMILY, "FAX", "", FIELD_IN_CONTACT, 1, 0, 2407, 5, 8, 0,
     0},
    {88, FIELD_VALUE_TEXT, 255, FIELD_GED_FAMILY, "EMAL", "", FIELD_IN_CONTACT, 1, 0, 2407, 6, 4, 0,
     0},
    {TAG_WEB_PAGE, FIELD_VALUE_TEXT, 255, FIELD_GED_FAMILY, "URL", "", FIELD_IN_CONTACT, 1, 0, 2407,
     7, 5, 0, 0},
};

// Source records: the type (a source-type definition), the summary built from the fields, the
// memo's text record. The typed fields are items from 1000.
inline constexpr RecordField kSourceFields[] = {
    {10, FIELD_VALUE_SHORT, 0, FIELD_GED_SOURCE, "TYPE", "", FIELD_IN_CODE, 1, 0, 0, 0, -1, 0, 0},
    {20, FIELD_VALUE_TEXT, 335, FIELD_GED_NONE, "", "", FIELD_IN_CODE, 1, 0, 0, 0, -1, 0, 0},
    {100, FIELD_VALUE_LONG, 0, FIELD_GED_SOURCE, "NOTE", "", FIELD_IN_CODE, 1, 0, 0, 0, -1, 0, 0},
};

// The parts of an event item (and of the couple events 95 and 96).
inline constexpr RecordField kEventItemFields[] = {
    {0, FIELD_VALUE_SHORT, 0, FIELD_GED_NONE, "", "", FIELD_IN_CODE, 1, 0, 0, 0, -1, 0, 0},
    {1, FIELD_VALUE_DATE, 0, FIELD_GED_EVENT, "DATE", "", FIELD_IN_CODE, 1, 0, 0, 0, -1, 0, 0},
    {2, FIELD_VALUE_TEXT, 449, FIELD_GED_EVENT, "PLAC", "TEMP", FIELD_IN_CODE, 1, 0, 0, 0, -1, 0,
     0},
    // The memo: the event line's own value and any sub-line the import does not know.
    {3, FIELD_VALUE_TEXT, 449, FIELD_GED_EVENT, "", "", FIELD_IN_CODE, 1, 0, 0, 0, -1, 0, 0},
    {4, FIELD_VALUE_LIST, 0, FIELD_GED_EVENT, "SOUR", "", FIELD_IN_CODE, 1, 0, 0, 0, -1, 0, 0},
};

// The row of that tag, or null.
constexpr const RecordField* RecordFieldFind(std::span<const RecordField> table, int16_t tag) {
  for (const RecordField& f : table)
    if (f.tag == tag) return &f;
  return nullptr;
}

// Rows that are built-in entries of the GEDCOM export table, person rows first.
constexpr int16_t RecordFieldExportCount() {
  int16_t n = 0;
  for (const RecordField& f : kPersonFields)
    n += f.exportLabel >= 0;
  for (const RecordField& f : kFamilyFields)
    n += f.exportLabel >= 0;
  return n;
}
