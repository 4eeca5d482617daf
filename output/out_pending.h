// Services of other modules that the output layer calls and that are still being built:
// person names, the field catalogue, the font list and the family file's font settings, the
// colour table, the Save dialog, and the report fields of the preferences record. The
// declarations are the owners'; out_pending.cpp holds temporary weak bodies that the real
// definitions replace. Delete an entry here once its module has landed.
#pragma once

#include "core/path.h"
#include "core/str_numbers.h"
#include "platform/win_types.h"

#include <cstdint>

// Person names (core/person_names.h).
constexpr int NAME_TEXT_SIZE = 1040; // room of a full name with its NUL
int16_t PersonGetFullName(int32_t personId, char* out, int16_t marriedName, int16_t emptyMode);
void PersonGetFirstName(int32_t personId, char* out);
int16_t PersonGetLastName(int32_t personId, char* out);

// The field catalogue (core/field_catalogue.h).
int16_t FieldCatalogueCount();
int16_t FieldGetNth(int16_t n, int16_t* fieldId, char* name);
int16_t FieldGetKindAndName(int16_t fieldId, char* name);
int16_t FieldGetStyle(int16_t fieldId, int16_t fallback);

// The font list (ui/font_list.h) and the font settings (editing/font_settings.h).
const char* FontListGetName(int16_t number); // nullptr when out of range
struct FontSetting {
  char face[40];
  int16_t fontNumber;
  uint8_t pointSize;
  uint8_t style;
};
extern FontSetting gFontSettings[9];

// The family file's name without folder and extension (core/family_file.h).
extern char gFamilyFileName[PATH_PART_MAX + 1];

// The colour table: red, green and blue of a colour code 11-98 or 100-119.
void ColorPickGetRgb(ColorRgb* out, int16_t code);

// The Save dialog of a kind (4 reports, 9 web folders) with a proposed name; 1 with the
// chosen path in out, 2 when cancelled.
int16_t FileDlgSave(WinHandle owner, int16_t kind, const char* initialName, PathSpec& out);

// The report block of the preferences record.
extern int16_t gReportCounter;
extern int16_t gRtfFont;
extern int32_t gRtfColors;
extern char gReportFolder[200];
