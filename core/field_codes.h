// Field codes: the 16-bit names (kind in bits 12-15, number below) with which lists, sorts,
// searches, person views and reports name any stored or computed field, with the field's
// label, column title, value class and text value for a loaded record.
#pragma once

#include "platform/memory.h"

#include <cstdint>

using FieldCode = uint16_t;

enum : int16_t {
  FIELD_CLASS_NONE = 0,
  FIELD_CLASS_DATE = 1,
  FIELD_CLASS_NUMBER = 2,
  FIELD_CLASS_TEXT = 3,
  FIELD_CLASS_CHECK = 4,
};

constexpr int FIELD_TITLE_SIZE = 320;             // room of a label or title with its NUL
constexpr int32_t FIELD_NOTE_SOFT_BREAKS = 64000; // maxLength that keeps note line breaks

extern int16_t gShowZodiac; // event dates carry their zodiac sign

// Cuts "Label,<letter><number>" at its comma and answers the code; 0 (text unchanged) for a
// spec without a comma in its first 50 characters.
FieldCode FieldCodeParseSpec(char* spec);
// The label of the named field with that code (out: FIELD_TITLE_SIZE bytes); its length.
int16_t FieldCodeGetLabel(FieldCode code, char* out);
int16_t FieldCodeGetClass(FieldCode code);
int16_t FieldCodeGetTitle(FieldCode code, char* out);
// The text value for a loaded person or family record into out (maxLength + 1 bytes);
// answers its length.
int32_t FieldCodeGetValue(FieldCode code, MemHandle rec, char* out, int32_t maxLength);
