// The family file's nine font settings: 0-2 the family card, 3 editable text fields, 4-6 the
// sheets, 7-8 the Cascading Pedigree. Stored as text item 22 of the settings list, 396 bytes,
// with face names; the font-list numbers are looked up when a file opens.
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
