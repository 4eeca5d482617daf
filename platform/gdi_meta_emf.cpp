// A picture as an Enhanced Metafile, the record format other programs read: the header with the
// picture's bounds and frame, then the recorded calls as EMF records in the picture's own pixel
// units, then the end record. The stored form travels along in a comment record of its own, so
// the program reads its EMF back exactly as it was drawn. All numbers little-endian; every
// record is a whole number of 4-byte words.
#include "platform/gdi_meta_emf.h"
#include "platform/gdi_internal.h"
#include "platform/gdi_meta_format.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace gdi {

namespace {

// These values are fixed by the EMF format and go out as the first word of a record, so they
// cannot be renumbered.
enum EmfType : uint32_t {
  EMR_HEADER = 1,
  EMR_POLYGON = 3,
  EMR_POLYLINE = 4,
  EMR_EOF = 14,
  EMR_SETBKMODE = 18,
  EMR_SETPOLYFILLMODE = 19,
  EMR_SETTEXTALIGN = 22,
  EMR_SETTEXTCOLOR = 24,
  EMR_SETBKCOLOR = 25,
  EMR_MOVETOEX = 27,
  EMR_SELECTOBJECT = 37,
  EMR_CREATEPEN = 38,
  EMR_CREATEBRUSHINDIRECT = 39,
  EMR_DELETEOBJECT = 40,
  EMR_ELLIPSE = 42,
  EMR_RECTANGLE = 43,
  EMR_ROUNDRECT = 44,
  EMR_LINETO = 54,
  EMR_COMMENT = 70,
  EMR_EXTCREATEFONTINDIRECTW = 82,
  EMR_EXTTEXTOUTW = 84,
  EMR_POLYGON16 = 86,
  EMR_POLYLINE16 = 87,
};

constexpr uint32_t kSignature = 0x464D4520; // " EMF"
constexpr uint32_t kStock = 0x80000000;     // an object index naming a stock object
// Also the offset of the description text, which starts straight after the fixed fields, and the
// least size MetaStoredInEmf accepts. Adding a field to Header without changing this would break
// both.
constexpr size_t kHeaderSize = 108;         // the header with both of its extensions

// Object slots: two each for pen, brush and font (a new one is selected before the old one
// is deleted), one for a rectangle's own brush or pen.
enum Slot : uint32_t { kPen = 1, kBrush = 3, kFont = 5, kTemp = 7, kHandles = 8 };

// Windows-1252's 0x80..0x9F; the rest of its bytes are the same code points.
constexpr uint16_t kHigh[32] = {0x20AC, 0x81,   0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x8D,   0x017D, 0x8F,
                                0x90,   0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x9D,   0x017E, 0x0178};

// The cast comes first because char may be signed and a negative value would miss the table. Byte
// 0x80 gives 0x20AC, byte 0xE9 stays 0xE9.
uint16_t Utf16Of(char c) {
  const auto b = static_cast<uint8_t>(c);
  return b >= 0x80 && b < 0xA0 ? kHigh[b - 0x80] : b;
}

// Reading past the end gives 0 instead of failing, so the record handlers can fetch fields from a
// payload that is too short without checking each one.
uint32_t Word(std::span<const uint8_t> b, size_t at) {
  return at + 2 <= b.size() ? static_cast<uint32_t>(b[at] | (b[at + 1] << 8)) : 0;
}
// Both halves are checked on their own: with only two bytes left, the low half is read and the
// high half is 0.
int32_t Long(std::span<const uint8_t> b, size_t at) {
  return static_cast<int32_t>(Word(b, at) | (Word(b, at + 2) << 16));
}
uint32_t U32(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint32_t>(Long(b, at));
}

// One EMF record under construction. The constructor writes the type and a zero placeholder for
// the size, so parameters start at byte 8; To fills in the size once it is known.
class Record {
public:
  explicit Record(uint32_t type) {
    U(type);
    U(0);
  }
  Record& U(uint32_t v) {
    for (int i = 0; i < 4; ++i)
      b_.push_back(static_cast<uint8_t>(v >> (8 * i)));
    return *this;
  }
  Record& I(int32_t v) { return U(static_cast<uint32_t>(v)); }
  Record& H(uint16_t v) {
    b_.push_back(static_cast<uint8_t>(v));
    b_.push_back(static_cast<uint8_t>(v >> 8));
    return *this;
  }
  Record& B(uint8_t v) {
    b_.push_back(v);
    return *this;
  }
  Record& Bytes(std::span<const uint8_t> s) {
    b_.insert(b_.end(), s.begin(), s.end());
    return *this;
  }
  // To calls this for every record. Text also calls it midway, because the advances after the
  // characters must start on a 4-byte boundary.
  Record& Pad() {
    while (b_.size() % 4)
      b_.push_back(0);
    return *this;
  }
  size_t size() const { return b_.size(); }
  // Padding comes before the size is taken, so the size field covers the padding: 22 bytes are
  // stored as 24. The count goes up with each record, which keeps the header's record total right
  // as long as all output passes through here.
  void To(std::vector<uint8_t>& out, uint32_t& count) {
    Pad();
    const auto n = static_cast<uint32_t>(b_.size());
    for (int i = 0; i < 4; ++i)
      b_[4 + i] = static_cast<uint8_t>(n >> (8 * i));
    out.insert(out.end(), b_.begin(), b_.end());
    ++count;
  }

private:
  std::vector<uint8_t> b_;
};

// Turns one stored picture into EMF bytes. It tracks which slots are selected, since EMF needs
// explicit create, select and delete records where the stored form only states new settings. Write
// moves the output away, so an instance serves for one call.
class Writer {
public:
  Writer(int32_t w, int32_t h) : w_(w), h_(h) {}

  // at is the byte offset of the first recorded call within stored. The header has to be written
  // first, because Patch later addresses its fields by absolute position.
  std::vector<uint8_t> Write(std::span<const uint8_t> stored, size_t at,
                             std::string_view description) {
    Header(description);
    Record comment(EMR_COMMENT);
    // The exact length is written before the data, so the padding added by To is not taken for
    // part of the picture: 10 stored bytes make a 24-byte record that still says 10.
    comment.U(static_cast<uint32_t>(stored.size())).Bytes(stored);
    comment.To(out_, count_);
    while (at + 4 <= stored.size()) {
      const auto op = static_cast<uint16_t>(Word(stored, at));
      const size_t len = Word(stored, at + 2);
      // len counts its own 4-byte prefix. A smaller value would make len - 4 wrap around and could
      // leave the loop standing still.
      if (len < 4 || at + len > stored.size()) break; // as the player: a damaged record ends it
      One(op, stored.subspan(at + 4, len - 4));
      at += len;
    }
    // Stock objects selected let the last slots go.
    if (pen_) Select(kStock | BLACK_PEN), Delete(pen_);
    if (brush_) Select(kStock | WHITE_BRUSH), Delete(brush_);
    if (font_) Select(kStock | SYSTEM_FONT), Delete(font_);
    Record eof(EMR_EOF);
    eof.U(0).U(16).U(16); // no palette; the size again, last
    eof.To(out_, count_);
    // Total bytes and record count are known only now. They lie at 48 and 52: 8 bytes of type and
    // size, 32 of bounds and frame, then signature and version.
    Patch(48, static_cast<uint32_t>(out_.size()));
    Patch(52, count_);
    return std::move(out_);
  }

private:
  int32_t w_, h_;
  std::vector<uint8_t> out_;
  uint32_t count_ = 0;
  uint32_t pen_ = 0, brush_ = 0, font_ = 0; // the slot selected, 0 while a stock object is
  // Height of the latest font record. With face_, weight_, italic_ and underline_ it lets Advances
  // build the same font again for measuring.
  GdiLogFont font_lf_{};

  void Patch(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i)
      out_[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }

  void Header(std::string_view description) {
    GdiDC screen = GdiCreateScreenDC();
    int32_t px = GdiGetDeviceCaps(screen, HORZRES), py = GdiGetDeviceCaps(screen, VERTRES);
    int32_t mx = GdiGetDeviceCaps(screen, HORZSIZE), my = GdiGetDeviceCaps(screen, VERTSIZE);
    GdiDeleteDC(screen);
    // The sizes are divisors below, so a device reporting nothing usable gets fixed values
    // instead.
    if (px <= 0 || py <= 0 || mx <= 0 || my <= 0) px = 1024, py = 768, mx = 271, my = 203;
    Record r(EMR_HEADER);
    r.I(0).I(0).I(w_ - 1).I(h_ - 1); // bounds, inclusive, in pixels
    // The frame in 0.01 mm, inclusive.
    r.I(0).I(0).I(static_cast<int32_t>(int64_t{w_} * mx * 100 / px) - 1);
    // The 64-bit product keeps large pictures from overflowing. With a 1024-pixel, 271 mm wide
    // device, a width of 512 gives 512 * 271 * 100 / 1024 = 13550, stored as 13549 because the
    // edge is inclusive.
    r.I(static_cast<int32_t>(int64_t{h_} * my * 100 / py) - 1);
    r.U(kSignature).U(0x10000).U(0).U(0); // version; size and count patched at the end
    r.H(kHandles).H(0);
    std::vector<uint16_t> text;
    for (char c : description)
      text.push_back(Utf16Of(c));
    if (!text.empty() && text.back() != 0) text.push_back(0);
    // The length is in UTF-16 units, not bytes, and includes the closing zero. An empty
    // description has length and offset 0.
    r.U(static_cast<uint32_t>(text.size())).U(text.empty() ? 0 : kHeaderSize);
    r.U(0);                    // no palette
    r.I(px).I(py).I(mx).I(my); // the reference device in pixels and millimetres
    r.U(0).U(0).U(0);          // no pixel format, no OpenGL
    r.U(static_cast<uint32_t>(mx * 1000)).U(static_cast<uint32_t>(my * 1000));
    for (uint16_t c : text)
      r.H(c);
    r.To(out_, count_);
  }

  void Select(uint32_t index) { Record(EMR_SELECTOBJECT).U(index).To(out_, count_); }
  void Delete(uint32_t index) { Record(EMR_DELETEOBJECT).U(index).To(out_, count_); }
  void Value(uint32_t type, int32_t v) { Record(type).I(v).To(out_, count_); }

  // The width is a point in the format; its y part is unused, hence the 0 after it.
  void Pen(uint32_t slot, int32_t style, int32_t width, uint32_t color) {
    Record(EMR_CREATEPEN).U(slot).I(style).I(width).I(0).U(color).To(out_, count_);
  }
  // The record wants the colour between style and hatch, unlike the order of the arguments.
  void Brush(uint32_t slot, int32_t style, int32_t hatch, uint32_t color) {
    Record(EMR_CREATEBRUSHINDIRECT).U(slot).I(style).U(color).I(hatch).To(out_, count_);
  }
  // A new object in the other of the kind's two slots, selected, then the old one deleted.
  uint32_t Swap(uint32_t& current, uint32_t first) { return current == first ? first + 1 : first; }
  // made is the slot Swap returned, already filled by a create record. Swap itself changes
  // nothing; current moves on only here. With pens, 0 leads to slot 1, then 2, then 1 again, and
  // nothing is deleted the first time.
  void Selected(uint32_t& current, uint32_t made) {
    Select(made);
    if (current) Delete(current);
    current = made;
  }
  void Box(uint32_t type, std::span<const uint8_t> v) {
    Record(type).I(Long(v, 0)).I(Long(v, 4)).I(Long(v, 8)).I(Long(v, 12)).To(out_, count_);
  }
  // BrushRect replaces both pen and brush, so both are put back. This must precede the delete, as
  // the temporary object is still selected until then.
  void Restore() {
    Select(pen_ ? pen_ : kStock | BLACK_PEN);
    Select(brush_ ? brush_ : kStock | (brushNull_ ? NULL_BRUSH : WHITE_BRUSH));
    Delete(kTemp);
  }
  // Tells the two meanings of brush_ == 0 apart: no brush recorded yet, or a null brush chosen. It
  // needs no reset when a real brush follows, since Restore looks at it only while brush_ is 0 and
  // only a null brush brings that back.
  bool brushNull_ = false;

  // These calls carry their own brush, which must not disturb the selected one. A frame becomes a
  // rectangle outlined by a one-pixel pen in the brush's colour with no filling; a fill becomes a
  // rectangle with no outline.
  void BrushRect(std::span<const uint8_t> v, bool frame) {
    const int32_t style = Long(v, 16);
    if (style == BS_NULL) return;
    const int32_t l = Long(v, 0), t = Long(v, 4), r = Long(v, 8), b = Long(v, 12);
    if (frame) {
      Pen(kTemp, PS_SOLID, 1, U32(v, 24));
      Select(kTemp);
      Select(kStock | NULL_BRUSH);
      Record(EMR_RECTANGLE).I(l).I(t).I(r).I(b).To(out_, count_);
    } else {
      Brush(kTemp, style, Long(v, 20), U32(v, 24));
      Select(kTemp);
      Select(kStock | NULL_PEN);
      // Without a pen a rectangle fills one pixel short on the right and bottom.
      Record(EMR_RECTANGLE).I(l).I(t).I(r + 1).I(b + 1).To(out_, count_);
    }
    Restore();
  }

  // Two passes: the first finds the bounds and whether all coordinates fit 16 bits, because both
  // the record type and the bounds come before the points.
  void Points(uint16_t op, std::span<const uint8_t> v) {
    // The stated count is limited to the points really present at 8 bytes each: a 20-byte payload
    // claiming 5 points yields (20 - 4) / 8 = 2.
    const size_t n = v.size() < 4 ? 0 : std::min<size_t>(U32(v, 0), (v.size() - 4) / 8);
    if (n == 0) return;
    int32_t l = INT32_MAX, t = INT32_MAX, r = INT32_MIN, b = INT32_MIN;
    bool small = true;
    for (size_t i = 0; i < n; ++i) {
      const int32_t x = Long(v, 4 + 8 * i), y = Long(v, 8 + 8 * i);
      l = std::min(l, x), r = std::max(r, x), t = std::min(t, y), b = std::max(b, y);
      // A single coordinate outside the range, such as 40000, puts the whole shape into the 32-bit
      // form.
      small = small && x >= INT16_MIN && x <= INT16_MAX && y >= INT16_MIN && y <= INT16_MAX;
    }
    const bool polygon = op == meta::OP_POLYGON;
    Record rec(small ? (polygon ? EMR_POLYGON16 : EMR_POLYLINE16)
                     : (polygon ? EMR_POLYGON : EMR_POLYLINE));
    rec.I(l).I(t).I(r).I(b).U(static_cast<uint32_t>(n));
    for (size_t i = 0; i < n; ++i) {
      const int32_t x = Long(v, 4 + 8 * i), y = Long(v, 8 + 8 * i);
      if (small)
        rec.H(static_cast<uint16_t>(x)).H(static_cast<uint16_t>(y));
      else
        rec.I(x).I(y);
    }
    rec.To(out_, count_);
  }

  // Payload: height, weight, italic and underline as four 32-bit values, then the face name up to
  // a zero byte or the end.
  void Font(std::span<const uint8_t> v) {
    if (v.size() < 16) return;
    const uint32_t slot = Swap(font_, kFont);
    std::string_view face(reinterpret_cast<const char*>(v.data()) + 16, v.size() - 16);
    // At most 31 characters, so the 32-unit name field written below keeps a closing zero. Without
    // a zero byte find gives npos and the limit of 31 applies.
    face = face.substr(0, std::min(face.find('\0'), size_t{31}));
    font_lf_.height = Long(v, 0);
    Record r(EMR_EXTCREATEFONTINDIRECTW);
    r.U(slot).I(Long(v, 0)).I(0).I(0).I(0).I(Long(v, 4));
    r.B(Long(v, 8) != 0).B(Long(v, 12) != 0).B(0).B(ANSI_CHARSET);
    r.B(0).B(0).B(DEFAULT_QUALITY).B(0);
    for (size_t i = 0; i < 32; ++i)
      r.H(i < face.size() ? Utf16Of(face[i]) : 0);
    r.To(out_, count_);
    face_.assign(face);
    weight_ = Long(v, 4), italic_ = Long(v, 8) != 0, underline_ = Long(v, 12) != 0;
    Selected(font_, slot);
  }
  std::string face_;
  int32_t weight_ = 0;
  bool italic_ = false, underline_ = false;

  // The advance of each character, as this program lays the text out.
  std::vector<int32_t> Advances(std::string_view text) {
    std::vector<int32_t> dx;
    GdiDC screen = GdiCreateScreenDC();
    GdiFont f = GdiCreateFont(font_lf_.height, weight_, italic_, underline_, face_);
    GdiObject old = f ? static_cast<GdiObject>(GdiSelectObject(screen, f)) : 0;
    int32_t before = 0;
    // Measures growing prefixes and stores the differences, so the advances add up exactly to the
    // extent of the whole text. Prefix widths 7, 13, 20 give 7, 6, 7.
    for (size_t i = 1; i <= text.size(); ++i) {
      const int32_t now = GdiGetTextExtent(screen, text.substr(0, i)).cx;
      dx.push_back(now - before);
      before = now;
    }
    // The font has to leave the DC before it is deleted.
    if (old) GdiSelectObject(screen, old);
    if (f) GdiDeleteObject(f);
    GdiDeleteDC(screen);
    return dx;
  }

  // Payload: x, y, options, a flag for the rectangle, the rectangle's four values, then the
  // characters from byte 32 on. Advances are always written out, so a reader with a different font
  // still spaces the text as here.
  void Text(std::span<const uint8_t> v) {
    if (v.size() < 32) return;
    std::string_view text(reinterpret_cast<const char*>(v.data()) + 32, v.size() - 32);
    text = text.substr(0, 8000);
    const int32_t x = Long(v, 0), y = Long(v, 4);
    const bool hasRect = Long(v, 12) != 0;
    if (text.empty() && !(hasRect && (Long(v, 8) & ETO_OPAQUE))) return; // draws nothing
    const std::vector<int32_t> dx = Advances(text);
    int32_t width = 0;
    for (int32_t d : dx)
      width += d;
    const size_t n = text.size();
    // The fixed fields take 76 bytes. The advances follow the characters rounded up to whole
    // words, which must agree with Pad below: 5 characters take 10 bytes, rounded to 12, so offDx
    // is 88.
    const uint32_t offString = 76, offDx = static_cast<uint32_t>(offString + (n * 2 + 3) / 4 * 4);
    Record r(EMR_EXTTEXTOUTW);
    r.I(x).I(y).I(x + width).I(y + std::abs(font_lf_.height) + 1); // bounds, a guess is allowed
    r.U(1);                                                        // compatible graphics mode
    r.U(0).U(0);                                                   // scales: unused there
    r.I(x).I(y).U(static_cast<uint32_t>(n)).U(offString);
    r.U(Long(v, 8) & (ETO_OPAQUE | ETO_CLIPPED));
    if (hasRect)
      r.I(Long(v, 16)).I(Long(v, 20)).I(Long(v, 24)).I(Long(v, 28));
    else
      r.I(0).I(0).I(-1).I(-1);
    r.U(offDx);
    for (char c : text)
      r.H(Utf16Of(c));
    r.Pad();
    for (int32_t d : dx)
      r.I(d);
    r.To(out_, count_);
  }

  // Translates one recorded call; v is its payload without the 4-byte prefix. Setting changes
  // update the slots that later records and Restore rely on, so calls must arrive in recorded
  // order.
  void One(uint16_t op, std::span<const uint8_t> v) {
    switch (op) {
    case meta::OP_PEN: {
      const uint32_t slot = Swap(pen_, kPen);
      // A pen of width 0 is one pixel wide: said so, for readers that would draw a hairline.
      Pen(slot, Long(v, 0), std::max(Long(v, 4), 1), U32(v, 8));
      Selected(pen_, slot);
      break;
    }
    case meta::OP_BRUSH:
      // A null brush needs no slot: the stock one is selected first, then the old brush can be
      // deleted.
      if (Long(v, 0) == BS_NULL) {
        Select(kStock | NULL_BRUSH);
        if (brush_) Delete(brush_);
        brush_ = 0, brushNull_ = true;
      } else {
        const uint32_t slot = Swap(brush_, kBrush);
        // Styles other than hatched are written as solid in the recorded colour, as this record
        // has no room for a pattern's pixels.
        Brush(slot, Long(v, 0) == BS_HATCHED ? BS_HATCHED : BS_SOLID, Long(v, 4), U32(v, 8));
        Selected(brush_, slot);
      }
      break;
    case meta::OP_FONT: Font(v); break;
    case meta::OP_TEXTCOLOR: Value(EMR_SETTEXTCOLOR, Long(v, 0)); break;
    case meta::OP_BKCOLOR: Value(EMR_SETBKCOLOR, Long(v, 0)); break;
    case meta::OP_BKMODE: Value(EMR_SETBKMODE, Long(v, 0)); break;
    case meta::OP_ALIGN:
      // With this flag a player would draw at its current position and ignore the coordinates each
      // text record carries.
      Value(EMR_SETTEXTALIGN, Long(v, 0) & ~static_cast<int32_t>(TA_UPDATECP));
      break;
    case meta::OP_POLYFILL: Value(EMR_SETPOLYFILLMODE, Long(v, 0)); break;
    case meta::OP_LINE:
      // The start is set for each line, so no line depends on where the previous one ended.
      Record(EMR_MOVETOEX).I(Long(v, 0)).I(Long(v, 4)).To(out_, count_);
      Record(EMR_LINETO).I(Long(v, 8)).I(Long(v, 12)).To(out_, count_);
      break;
    case meta::OP_RECT: Box(EMR_RECTANGLE, v); break;
    case meta::OP_ELLIPSE: Box(EMR_ELLIPSE, v); break;
    case meta::OP_ROUNDRECT:
      Record(EMR_ROUNDRECT)
          .I(Long(v, 0))
          .I(Long(v, 4))
          .I(Long(v, 8))
          .I(Long(v, 12))
          .I(Long(v, 16))
          .I(Long(v, 20))
          .To(out_, count_);
      break;
    case meta::OP_POLYLINE:
    case meta::OP_POLYGON: Points(op, v); break;
    case meta::OP_FILLRECT: BrushRect(v, false); break;
    case meta::OP_FRAMERECT: BrushRect(v, true); break;
    case meta::OP_TEXT: Text(v); break;
    default: break;
    }
  }
};

} // namespace

// records is the byte offset of the first recorded call in stored, not a count. Sizes below 1 are
// raised to 1, which keeps the inclusive bounds from ending before they start.
std::vector<uint8_t> MetaToEmf(std::span<const uint8_t> stored, int32_t width, int32_t height,
                               size_t records, std::string_view description) {
  return Writer(std::max(width, 1), std::max(height, 1)).Write(stored, records, description);
}

// Walks the records to find the embedded picture. The result is a view into emf, valid only as
// long as those bytes are; it is empty when the data is no EMF, is damaged before the comment, or
// holds no such comment.
std::span<const uint8_t> MetaStoredInEmf(std::span<const uint8_t> emf) {
  if (emf.size() < kHeaderSize || U32(emf, 0) != EMR_HEADER || U32(emf, 40) != kSignature)
    return {};
  size_t at = 0;
  while (at + 8 <= emf.size()) {
    const uint32_t type = U32(emf, at), size = U32(emf, at + 4);
    // A size under 8 could stop the walk from advancing. Comparing with the bytes left, rather
    // than adding size to at, cannot overflow.
    if (size < 8 || size % 4 || size > emf.size() - at) return {};
    if (type == EMR_COMMENT && size >= 12) {
      const uint32_t n = U32(emf, at + 8);
      // Comments may come from other programs too, so the length must fit the record and the data
      // must begin with the stored form's mark; otherwise the walk goes on.
      if (n <= size - 12 && n >= 4 && std::memcmp(emf.data() + at + 12, meta::kMagic, 4) == 0)
        return emf.subspan(at + 12, n);
    }
    if (type == EMR_EOF) break;
    at += size;
  }
  return {};
}

} // namespace gdi
