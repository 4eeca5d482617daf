// Colour codes: their RGB values and the picker's grid numbering.
#include "ui/color_table.h"

#include <gtest/gtest.h>

namespace {

// Each row carries its code, so the table can skip numbers and a failed check can name the code it
// was for.
struct CodeRgb {
  int16_t code, red, green, blue;
};

// The picker's colours, by code.
constexpr CodeRgb kPickColors[] = {
    {11, 255, 255, 255}, {12, 0, 0, 0},       {13, 68, 0, 0},      {14, 102, 51, 0},
    {15, 0, 34, 0},      {16, 0, 51, 51},     {17, 0, 0, 85},      {18, 54, 0, 64},
    {19, 64, 0, 64},     {20, 168, 152, 144}, {21, 120, 96, 88},   {22, 127, 127, 127},
    {23, 17, 17, 17},    {24, 127, 0, 0},     {25, 162, 86, 61},   {26, 0, 64, 29},
    {27, 40, 72, 72},    {28, 0, 0, 127},     {29, 51, 0, 102},    {30, 197, 62, 197},
    {31, 131, 153, 177}, {32, 32, 72, 152},   {33, 153, 153, 153}, {34, 34, 34, 34},
    {35, 174, 39, 39},   {36, 178, 112, 63},  {37, 0, 127, 0},     {38, 0, 127, 127},
    {39, 19, 47, 105},   {40, 127, 0, 137},   {41, 255, 0, 255},   {42, 207, 207, 150},
    {43, 185, 185, 65},  {44, 170, 170, 170}, {45, 51, 51, 51},    {46, 255, 116, 116},
    {47, 127, 127, 0},   {48, 0, 190, 0},     {49, 0, 191, 191},   {50, 0, 51, 153},
    {51, 79, 64, 96},    {52, 159, 96, 112},  {53, 192, 220, 192}, {54, 43, 79, 79},
    {55, 187, 187, 187}, {56, 68, 68, 68},    {57, 182, 147, 147}, {58, 198, 198, 66},
    {59, 0, 255, 0},     {60, 98, 235, 235},  {61, 0, 0, 191},     {62, 129, 121, 139},
    {63, 207, 175, 183}, {64, 174, 168, 217}, {65, 90, 78, 177},   {66, 192, 192, 192},
    {67, 85, 85, 85},    {68, 228, 167, 167}, {69, 255, 255, 0},   {70, 110, 185, 110},
    {71, 0, 255, 255},   {72, 47, 47, 249},   {73, 157, 150, 165}, {74, 213, 198, 202},
    {75, 241, 213, 213}, {76, 226, 145, 145}, {77, 214, 214, 214}, {78, 102, 102, 102},
    {79, 214, 191, 197}, {80, 207, 207, 150}, {81, 137, 208, 137}, {82, 192, 220, 192},
    {83, 148, 148, 239}, {84, 193, 204, 217}, {85, 241, 222, 222}, {86, 233, 212, 225},
    {87, 212, 85, 212},  {88, 238, 238, 238}, {89, 119, 119, 119}, {90, 231, 216, 220},
    {91, 229, 229, 184}, {92, 195, 255, 195}, {93, 213, 238, 213}, {94, 187, 187, 248},
    {95, 234, 241, 234}, {96, 251, 225, 225}, {97, 197, 231, 221}, {98, 93, 146, 146},
};

// The interface's fixed colours.
constexpr CodeRgb kFixedColors[] = {
    {100, 128, 128, 128}, {101, 192, 192, 192}, {102, 255, 255, 255}, {103, 0, 0, 255},
    {104, 0, 255, 0},     {105, 255, 0, 0},     {106, 255, 0, 255},   {107, 0, 255, 255},
    {108, 255, 255, 0},   {109, 127, 127, 127}, {110, 0, 0, 127},     {111, 0, 127, 0},
    {112, 0, 127, 127},   {113, 127, 0, 0},     {114, 127, 0, 127},   {115, 127, 127, 0},
    {116, 64, 64, 64},    {117, 0, 0, 0},       {118, 0, 0, 0},       {119, 0, 0, 0},
};

void ExpectCode(const CodeRgb& want) {
  // No expected part is negative, so a part that the lookup fails to write shows up as -5, even
  // where black is expected.
  ColorRgb got{-5, -5, -5};
  ColorPickGetRgb(&got, want.code);
  EXPECT_EQ(got.red, want.red) << "code " << want.code;
  EXPECT_EQ(got.green, want.green) << "code " << want.code;
  EXPECT_EQ(got.blue, want.blue) << "code " << want.code;
}

} // namespace

TEST(ColorTable, EveryPickerCodeGivesItsColour) {
  // Codes 11 to 98 make 98 - 11 + 1 = 88 rows. A row lost from the list above stops the build
  // instead of leaving a code untested.
  static_assert(std::size(kPickColors) == COLOR_PICK_COUNT);
  for (const CodeRgb& c : kPickColors)
    ExpectCode(c);
}

TEST(ColorTable, EveryFixedCodeGivesItsColour) {
  for (const CodeRgb& c : kFixedColors)
    ExpectCode(c);
}

TEST(ColorTable, TableHoldsPickerCodesThenFixedCodesInCodeOrder) {
  // 88 picker colours and 20 fixed ones. As 99 has no row, the index is code - 11 up to 98 and
  // code - 12 from 100 on: 100 is at 88 and 116 at 104.
  ASSERT_EQ(gColorTable.size(), 108u);
  EXPECT_EQ(gColorTable[0].red, 255);  // 11 white
  EXPECT_EQ(gColorTable[87].red, 93);  // 98
  EXPECT_EQ(gColorTable[88].red, 128); // 100
  EXPECT_EQ(gColorTable[104].red, 64); // 116
}

TEST(ColorTable, NumbersThatAreNoCodeGiveTheDefaultBlack) {
  // Negative codes stand for the default; the gaps and the ends of the ranges answer the same,
  // and the RTF colour table asks for every number up to 98 in turn.
  constexpr int16_t kNoCodes[] = {-1, -2, -32768, 0, 10, 99, 120, 255, 32767};
  // ExpectCode starts from -5 in each part, so this proves that black is written and not merely
  // left in place.
  for (int16_t code : kNoCodes)
    ExpectCode({code, 0, 0, 0});
}

// Codes run along the rows of 11, indexes down the columns of 8, so the index is 8 * (code % 11) +
// code / 11 - 1. Code 98 is in column 10, row 7, which gives 87. A code outside the picker answers
// 0, the same as code 11, so the result alone does not tell whether the code was valid.
TEST(ColorTable, CodeToIndexNumbersTheGridDownEachColumn) {
  struct {
    int16_t code, index;
  } cases[] = {{11, 0},  {12, 8}, {22, 1}, {21, 80}, {88, 7},
               {98, 87}, {10, 0}, {99, 0}, {-1, 0},  {100, 0}};
  for (auto c : cases)
    EXPECT_EQ(ColorPickCodeToIndex(c.code), c.index) << "code " << c.code;
  // Every picker code has its own grid place, and the picker's conversion back finds the code.
  bool seen[COLOR_PICK_COUNT] = {};
  for (int16_t code = COLOR_FIRST_PICK; code <= COLOR_LAST_PICK; ++code) {
    int16_t index = ColorPickCodeToIndex(code);
    ASSERT_GE(index, 0);
    ASSERT_LT(index, COLOR_PICK_COUNT);
    // 88 codes go into 88 places, so if none is used twice, none is left empty.
    EXPECT_FALSE(seen[index]) << "code " << code;
    seen[index] = true;
    // The way back: index 80 is row 0, column 10, so 11 * 1 + 10 = 21.
    EXPECT_EQ(11 * (index % 8 + 1) + index / 8, code);
  }
}

TEST(ColorTable, GridTableHoldsThePickerColoursDownEachColumn) {
  ColorRgb c{};
  EXPECT_FALSE(ColorGridGetRgb(&c, 0)) << "no table yet";
  // The grid table is separate from gColorTable and has to be created before any lookup, pen or
  // brush by grid index.
  ColorGridCreate();
  for (const CodeRgb& want : kPickColors) {
    ASSERT_TRUE(ColorGridGetRgb(&c, ColorPickCodeToIndex(want.code)));
    EXPECT_EQ(c.red, want.red) << "code " << want.code;
    EXPECT_EQ(c.green, want.green) << "code " << want.code;
    EXPECT_EQ(c.blue, want.blue) << "code " << want.code;
  }
  ASSERT_TRUE(ColorGridGetRgb(&c, 1)); // row 1, column 0: code 22
  EXPECT_EQ(c.red, 127);
  // 88 is one past the last grid place.
  for (int16_t bad : {-1, 88, 32767}) {
    // The nines show that a failed lookup still writes to the result: red must come back as 0.
    c = ColorRgb{9, 9, 9};
    EXPECT_FALSE(ColorGridGetRgb(&c, bad)) << bad;
    EXPECT_EQ(c.red, 0);
    EXPECT_EQ(ColorGridCreatePen(bad), 0u);
    EXPECT_EQ(ColorGridCreateBrush(bad), 0u);
  }
  // The caller owns the pen and the brush and deletes them; here that happens while the table
  // still exists.
  GdiPen pen = ColorGridCreatePen(8); // code 12, black
  GdiBrush brush = ColorGridCreateBrush(87);
  EXPECT_NE(pen, 0u);
  EXPECT_NE(brush, 0u);
  GdiDeleteObject(pen);
  GdiDeleteObject(brush);
  // Lookups fail again after this, so the first check also holds when the test is repeated in one
  // process.
  ColorGridFree();
  EXPECT_FALSE(ColorGridGetRgb(&c, 0));
}
