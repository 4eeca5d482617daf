// Temporary bodies of the services declared in out_pending.h, until their modules land. Each
// is weak, so the owner's definition takes its place.
#include "output/out_pending.h"

#include <cstring>

#define KW_PENDING __attribute__((weak))

KW_PENDING int16_t PersonGetFullName(int32_t, char* out, int16_t, int16_t) {
  out[0] = 0;
  return 0;
}
KW_PENDING void PersonGetFirstName(int32_t, char* out) {
  out[0] = 0;
}
KW_PENDING int16_t PersonGetLastName(int32_t, char* out) {
  out[0] = 0;
  return 0;
}

KW_PENDING int16_t FieldCatalogueCount() {
  return 0;
}
KW_PENDING int16_t FieldGetNth(int16_t, int16_t* fieldId, char* name) {
  if (fieldId) *fieldId = 0;
  if (name) name[0] = 0;
  return 0;
}
KW_PENDING int16_t FieldGetKindAndName(int16_t, char* name) {
  if (name) std::strcpy(name, "?");
  return 0;
}
KW_PENDING int16_t FieldGetStyle(int16_t, int16_t fallback) {
  return fallback;
}

KW_PENDING const char* FontListGetName(int16_t) {
  return nullptr;
}
KW_PENDING FontSetting gFontSettings[9] = {};
KW_PENDING char gFamilyFileName[PATH_PART_MAX + 1] = {};

KW_PENDING void ColorPickGetRgb(ColorRgb* out, int16_t code) {
  static const uint8_t kPicker[88][3] = {
      {255, 255, 255}, {0, 0, 0},       {68, 0, 0},      {102, 51, 0},    {0, 34, 0},
      {0, 51, 51},     {0, 0, 85},      {54, 0, 64},     {64, 0, 64},     {168, 152, 144},
      {120, 96, 88},   {127, 127, 127}, {17, 17, 17},    {127, 0, 0},     {162, 86, 61},
      {0, 64, 29},     {40, 72, 72},    {0, 0, 127},     {51, 0, 102},    {197, 62, 197},
      {131, 153, 177}, {32, 72, 152},   {153, 153, 153}, {34, 34, 34},    {174, 39, 39},
      {178, 112, 63},  {0, 127, 0},     {0, 127, 127},   {19, 47, 105},   {127, 0, 137},
      {255, 0, 255},   {207, 207, 150}, {185, 185, 65},  {170, 170, 170}, {51, 51, 51},
      {255, 116, 116}, {127, 127, 0},   {0, 190, 0},     {0, 191, 191},   {0, 51, 153},
      {79, 64, 96},    {159, 96, 112},  {192, 220, 192}, {43, 79, 79},    {187, 187, 187},
      {68, 68, 68},    {182, 147, 147}, {198, 198, 66},  {0, 255, 0},     {98, 235, 235},
      {0, 0, 191},     {129, 121, 139}, {207, 175, 183}, {174, 168, 217}, {90, 78, 177},
      {192, 192, 192}, {85, 85, 85},    {228, 167, 167}, {255, 255, 0},   {110, 185, 110},
      {0, 255, 255},   {47, 47, 249},   {157, 150, 165}, {213, 198, 202}, {241, 213, 213},
      {226, 145, 145}, {214, 214, 214}, {102, 102, 102}, {214, 191, 197}, {207, 207, 150},
      {137, 208, 137}, {192, 220, 192}, {148, 148, 239}, {193, 204, 217}, {241, 222, 222},
      {233, 212, 225}, {212, 85, 212},  {238, 238, 238}, {119, 119, 119}, {231, 216, 220},
      {229, 229, 184}, {195, 255, 195}, {213, 238, 213}, {187, 187, 248}, {234, 241, 234},
      {251, 225, 225}, {197, 231, 221}, {93, 146, 146}};
  static const uint8_t kFixed[20][3] = {
      {128, 128, 128}, {192, 192, 192}, {255, 255, 255}, {0, 0, 255},   {0, 255, 0},
      {255, 0, 0},     {255, 0, 255},   {0, 255, 255},   {255, 255, 0}, {127, 127, 127},
      {0, 0, 127},     {0, 127, 0},     {0, 127, 127},   {127, 0, 0},   {127, 0, 127},
      {127, 127, 0},   {64, 64, 64},    {0, 0, 0},       {0, 0, 0},     {0, 0, 0}};
  const uint8_t* rgb = code >= 11 && code <= 98     ? kPicker[code - 11]
                       : code >= 100 && code <= 119 ? kFixed[code - 100]
                                                    : kFixed[17];
  *out = ColorRgb{rgb[0], rgb[1], rgb[2]};
}

KW_PENDING int16_t FileDlgSave(WinHandle, int16_t, const char*, PathSpec&) {
  return 2;
}

KW_PENDING int16_t gReportCounter = 0;
KW_PENDING int16_t gRtfFont = 0;
KW_PENDING int32_t gRtfColors = 0;
KW_PENDING char gReportFolder[200] = {};
