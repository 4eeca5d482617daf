// What every control class of the toolkit shares: the option suffix of control texts, fonts
// by id, dialog-item helpers, the scroll-bar block of the lists, off-screen painting, the
// clipboard text helpers, and the program folder read at start-up.
#pragma once

#include <cstdint>
#include <string>

// ---- Option suffix
constexpr unsigned char CTL_MARK_DEGREE = 0xB0;
constexpr unsigned char CTL_MARK_MACRON = 0xAF;

struct CtlOptions {
  uint32_t font;     // B: the bold dialog font
  int16_t numberL;   // L<n>
  int16_t alignment; // 0 left, C 1 centre, R 2 right
  int32_t flagX;     // X: draw '&' literally
  int32_t flagZ;     // Z
  int16_t numberP;   // P<n>
};

// The bold dialog font (font 102), made at start-up; 0 until then, and option B then does
// nothing.
extern uint32_t gDialogBoldFont;

// Cuts the suffix off text in place (at the first macron, else the first degree sign) and
// applies its letters to options, which the caller pre-fills. A null text changes nothing.
int16_t CtlParseOptions(char* text, CtlOptions& options);

// ---- Fonts by id
struct CtlFontSpec {
  std::string face; // empty: the system's default face
  int16_t points = 0;
  int16_t weight = 0; // 0 default, 400 regular, 700 bold
  bool italic = false;
  int32_t height = 0; // the character height: minus points x dpi / 72, rounded
};
// One of the family file's nine font settings as the font table reads it.
struct CtlSettingFont {
  std::string face;
  int16_t points = 0;
  uint8_t style = 0; // bit 1 bold, bit 2 italic
};
// The face, size and weight of font id at dpiY pixels per inch; settings are the nine font
// settings (ids 0 to 8 and, capped, 10 to 12 read them).
CtlFontSpec CtlFontSpecFor(int16_t fontId, int32_t dpiY, const CtlSettingFont (&settings)[9]);

// ---- Program folder and version
// The program folder from velmor.ini in the Windows folder ([Kth7m] kthdir), without a
// trailing separator; the default program folder when there is no entry.
void SysReadProgramFolder(std::string& out);
void SysGetVersionText(std::string& out);
