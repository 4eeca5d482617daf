// The stored form of a picture: a header, then the drawing calls as records that play back
// at any scale. All numbers little-endian.
//
//   header: "KWMF", u16 version (1), u16 0, i32 width, i32 height (the extent drawn in),
//           u16 description length, the description's bytes
//   record: u16 op, u16 total length (header included), then its values: i32 each, and for
//           fonts and texts the face or text bytes to the record's end
#pragma once

#include <cstddef>
#include <cstdint>

namespace gdi::meta {

constexpr char kMagic[4] = {'K', 'W', 'M', 'F'};
constexpr uint16_t kVersion = 1;
constexpr size_t kHeaderFixed = 18; // up to the description's bytes

enum Op : uint16_t {
  OP_PEN = 1,        // style, width, colour
  OP_BRUSH = 2,      // style, hatch, colour
  OP_FONT = 3,       // height, weight, italic, underline, then the face
  OP_TEXTCOLOR = 4,  // colour
  OP_BKCOLOR = 5,    // colour
  OP_BKMODE = 6,     // mode
  OP_ALIGN = 7,      // text alignment
  OP_POLYFILL = 8,   // fill mode
  OP_LINE = 16,      // x1, y1, x2, y2
  OP_RECT = 17,      // l, t, r, b
  OP_ROUNDRECT = 18, // l, t, r, b, corner width, corner height
  OP_ELLIPSE = 19,   // l, t, r, b
  OP_POLYLINE = 20,  // count, then x, y pairs
  OP_POLYGON = 21,   // count, then x, y pairs
  OP_FILLRECT = 22,  // l, t, r, b, brush style, hatch, colour
  OP_FRAMERECT = 23, // l, t, r, b, brush style, hatch, colour
  OP_TEXT = 24,      // x, y, options, has rectangle, l, t, r, b, then the text
};

constexpr size_t kRecordMax = 65535;

} // namespace gdi::meta
