// Fonts as the family file keeps them: the nine font settings (0-2 the family card, 3
// editable text fields, 4-6 the sheets, 7-8 the Cascading Pedigree), stored as text item 22
// of the settings list, 396 bytes, with face names; and the list of font families made at
// start-up, whose numbers the settings are looked up in when a file opens. Defined by
// editing/font_settings and ui/font_list.
#pragma once

#include <cstdint>

struct FontSetting {
  char face[40];
  int16_t fontNumber; // index in the font list, -1 none
  uint8_t pointSize;
  uint8_t style; // bit 0 bold, bit 1 italic
};
static_assert(sizeof(FontSetting) == 44);

constexpr int FONT_SETTING_COUNT = 9;
constexpr int32_t FONT_SETTINGS_BYTES = FONT_SETTING_COUNT * sizeof(FontSetting); // 396
constexpr int32_t SETTING_FONTS = 22;

extern FontSetting gFontSettings[FONT_SETTING_COUNT];

// Sets setting n to its default: piece n of string 1103, "face,size,style".
void FontsSetDefault(FontSetting& setting, int16_t n);

int16_t FontListFindName(const char* face);  // -1 when absent or no list exists
const char* FontListGetName(int16_t number); // nullptr when out of range
