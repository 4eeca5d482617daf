// What the GEDCOM import makes of a record's lines, shared by its analysis and its record
// pass: the kind of a level-0 record, cross-reference pointers, and the state each level-1
// line of a person, family, source or note record takes (GedLineState, exchange/ged_tag_map.h).
#pragma once

#include "exchange/ged_tag_map.h"

#include <cstdint>

struct RecordField;

// States of a level-1 line besides the kinds of the tag map (GED_KIND_*).
enum : int16_t {
  GED_LINE_IGNORED = 0,   // with its sub-lines
  GED_LINE_HEADER = 1,    // a header, trailer or submitter line
  GED_LINE_FIELD = 2,     // a person text field, a change record, a source's TYPE
  GED_LINE_LINK = 3,      // FAMS, FAMC, HUSB, WIFE, CHIL
  GED_LINE_ADDRESS = 11,  // address, phone, fax, e-mail or web line
  GED_LINE_CITATION = 12, // a citation of the whole record
  GED_LINE_TEXT_BLANK = 13,
  GED_LINE_TEXT_JOIN = 14,
  GED_LINE_TEXT_PARAGRAPH = 15,
};

// First tags of the record fields a line fills.
enum : int16_t {
  GED_TARGET_PARENTS = 60, // FAMC, 10 slots
  GED_TARGET_HUSBAND = 80,
  GED_TARGET_WIFE = 81,
  GED_TARGET_SPOUSES = 100,  // FAMS, 50 slots
  GED_TARGET_CHILDREN = 150, // CHIL, 50 slots
};

// The record kind of a level-0 tag (its first word): HEAD and TRLR 1, CSTA 2, SUBM 4, INDI 5,
// FAM 6, SOUR 7, TITL 8, REPO 9, NOTE, COMM and MISC 10, anything else 0.
int16_t GedRecordKind(const char* tag);

// 1 when text begins with a pointer: "@", then a closing "@" within the first 20 characters
// that is not part of a doubled "@@" (which stands for one "@" in a text).
int16_t GedIsPointer(const char* text);
// Keeps only the characters between the first two "@" (after the first when there is no
// second; nothing when there is none).
void GedExtractXref(char* text);
// The cross-reference of the line at offset into dst (MAPFILE_LINE_SIZE bytes); answers the
// offset of the next line (offset itself at or past the end of the file).
int32_t GedInReadXref(char* dst, int32_t offset);

// The person or family field (core/record_fields.h) whose GEDCOM tag or alias has that code of
// GedLookupTag; null when none has.
const RecordField* GedInPersonField(uint16_t code);
const RecordField* GedInFamilyField(uint16_t code);

// Whether a level-1 line of that tag code is a CONC or CONT line of a person or family
// record: a stray continuation of the line before it, never an item of its own.
bool GedIsStrayContinuation(int16_t recordType, uint16_t tagCode);

// The state of a level-1 line by its record (line->tagCode holds GedLookupTag's code of tag);
// tags none of them know go to the tag map. rule5x: the file continues texts by the 5.x rule
// (CONT starts a new paragraph). GedInNoteLine sets *rule5x at a CONC line.
void GedInPersonLine(GedLineState* line, const char* tag, const char* value);
void GedInFamilyLine(GedLineState* line, const char* tag, const char* value);
void GedInSourceLine(GedLineState* line, const char* tag, const char* value, int16_t rule5x);
void GedInNoteLine(GedLineState* line, int16_t* rule5x);
