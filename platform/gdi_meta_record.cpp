// Recording the drawing calls made into a picture's DC, in the stored form of
// gdi_meta_format.h. The pen, brush, font and text settings go in only when they changed since
// the last call recorded, so a picture stays small.
#include "platform/gdi_internal.h"
#include "platform/gdi_meta_format.h"

#include <algorithm>
#include <cstring>

namespace gdi {

// Builds a picture as a growing run of packed records, next to a copy of the settings last
// written. MetaStart hangs a recorder on the DC; from then on each note function first lets Sync
// write the settings that changed, then packs its own call with Out and appends it, and Grow
// widens the extent when no frame fixed it. The settings must come first, because playback applies
// records strictly in order. MetaFinish puts the header before the records and drops the recorder,
// and a DC without a recorder makes the note functions return at once.
struct MetaRecorder {
  std::vector<uint8_t> bytes; // the records, without the header
  bool sized = false;         // the extent came from a frame
  int32_t right = 1, bottom = 1;
  // What was last recorded (none yet: the first call records all).
  bool synced = false;
  PenObj pen{};
  int32_t brushStyle = -1, brushHatch = 0;
  GdiColor brushColor = 0;
  GdiLogFont font{};
  GdiColor textColor = 0, bkColor = 0;
  int bkMode = 0, polyFill = 0;
  uint32_t align = 0;
};

namespace {

class Out {
public:
  // The second word holds the place of the record's length, which is known only when To runs.
  explicit Out(uint16_t op) {
    Word(op);
    Word(0);
  }
  Out& Word(uint32_t v) {
    b_.push_back(static_cast<uint8_t>(v & 0xFF));
    b_.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    return *this;
  }
  // Split into two words, low half first, so -13 is stored as F3 FF FF FF and comes back with its
  // sign.
  Out& Long(int32_t v) {
    auto u = static_cast<uint32_t>(v);
    Word(u & 0xFFFF);
    return Word(u >> 16);
  }
  Out& Bytes(std::string_view s) {
    b_.insert(b_.end(), s.begin(), s.end());
    return *this;
  }
  size_t size() const { return b_.size(); }
  // The length is patched into bytes 2 and 3 here, so all values must be added before this call.
  // Its 16 bits are enough because larger records have already been turned away.
  void To(MetaRecorder& m) {
    if (b_.size() > meta::kRecordMax) return; // a call too large to keep is left out
    b_[2] = static_cast<uint8_t>(b_.size() & 0xFF);
    b_[3] = static_cast<uint8_t>(b_.size() >> 8);
    m.bytes.insert(m.bytes.end(), b_.begin(), b_.end());
  }

private:
  std::vector<uint8_t> b_;
};

// The extent only ever grows, and stays within 1 to 16384, the range ReadHeader accepts on the way
// back. Starting from 1 x 1, a line from (10, 5) to (200, 40) makes it 200 x 40, and a later point
// at (50, 60) makes it 200 x 60.
void Grow(MetaRecorder& m, int32_t x, int32_t y) {
  if (m.sized) return;
  m.right = std::clamp(std::max(m.right, x), 1, 16384);
  m.bottom = std::clamp(std::max(m.bottom, y), 1, 16384);
}

void BrushOf(GdiBrush h, int32_t& style, int32_t& hatch, GdiColor& color) {
  Object* o = FindObject(h, OBJ_BRUSH);
  if (!o) {
    style = BS_NULL, hatch = 0, color = 0;
    return;
  }
  const BrushObj& b = std::get<BrushObj>(o->data);
  // A pattern brush is kept as its colour: pictures here are line drawings.
  style = b.style == BS_PATTERN ? BS_SOLID : b.style;
  hatch = b.hatch;
  color = b.color;
}

// Records what of the DC's settings changed since the last call.
void Sync(DC& dc) {
  MetaRecorder& m = *dc.meta;
  // Taken before the flag is set: on the first call every comparison below is overruled, so
  // starting values that happen to match the DC's are still written out.
  const bool all = !m.synced;
  m.synced = true;
  if (Object* o = FindObject(dc.s.pen, OBJ_PEN)) {
    const PenObj& p = std::get<PenObj>(o->data);
    if (all || p.style != m.pen.style || p.width != m.pen.width || p.color != m.pen.color) {
      m.pen = p;
      Out(meta::OP_PEN).Long(p.style).Long(p.width).Long(static_cast<int32_t>(p.color)).To(m);
    }
  }
  int32_t style, hatch;
  GdiColor color;
  BrushOf(dc.s.brush, style, hatch, color);
  if (all || style != m.brushStyle || hatch != m.brushHatch || color != m.brushColor) {
    m.brushStyle = style, m.brushHatch = hatch, m.brushColor = color;
    Out(meta::OP_BRUSH).Long(style).Long(hatch).Long(static_cast<int32_t>(color)).To(m);
  }
  // The font is compared by its description and not by its handle, so selecting another font
  // object with the same height, weight, style and face adds no record.
  GdiLogFont lf{};
  if (GdiGetLogFont(dc.s.font, lf) &&
      (all || lf.height != m.font.height || lf.weight != m.font.weight ||
       lf.italic != m.font.italic || lf.underline != m.font.underline ||
       std::strncmp(lf.faceName, m.font.faceName, sizeof lf.faceName) != 0)) {
    m.font = lf;
    Out(meta::OP_FONT)
        .Long(lf.height)
        .Long(lf.weight)
        .Long(lf.italic)
        .Long(lf.underline)
        .Bytes(std::string_view(lf.faceName, strnlen(lf.faceName, sizeof lf.faceName)))
        .To(m);
  }
  // The single-number settings share one rule: compare with the last recorded value, remember the
  // new one, write one record.
  auto value = [&](uint16_t op, auto now, auto& last) {
    if (all || now != last) {
      last = now;
      Out(op).Long(static_cast<int32_t>(now)).To(m);
    }
  };
  value(meta::OP_TEXTCOLOR, dc.s.textColor, m.textColor);
  value(meta::OP_BKCOLOR, dc.s.bkColor, m.bkColor);
  value(meta::OP_BKMODE, dc.s.bkMode, m.bkMode);
  value(meta::OP_ALIGN, dc.s.align, m.align);
  value(meta::OP_POLYFILL, dc.s.polyFill, m.polyFill);
}

} // namespace

void MetaNoteLine(DC& dc, int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  MetaNoteShape(dc, meta::OP_LINE, {x1, y1, x2, y2});
}

// The values must come in the order listed for the op in gdi_meta_format.h, since they are written
// as given.
void MetaNoteShape(DC& dc, uint16_t op, std::initializer_list<int32_t> values) {
  if (!dc.meta) return;
  Sync(dc);
  Out out(op);
  for (int32_t v : values)
    out.Long(v);
  out.To(*dc.meta);
  const int32_t* v = values.begin();
  // The larger of each pair is taken because the two corners or ends may come in either order.
  // Values after the fourth, such as a corner size, do not affect the extent.
  if (values.size() >= 4) Grow(*dc.meta, std::max(v[0], v[2]), std::max(v[1], v[3]));
}

// A record holds at most 8190 points: 4 bytes of header, 4 of count and 8190 x 8 make 65528, while
// 8191 points would make 65536 and the whole call is then left out by To.
void MetaNotePoints(DC& dc, uint16_t op, std::span<const WinPoint> pts) {
  if (!dc.meta) return;
  Sync(dc);
  Out out(op);
  out.Long(static_cast<int32_t>(pts.size()));
  for (const WinPoint& p : pts) {
    out.Long(p.x).Long(p.y);
    Grow(*dc.meta, p.x, p.y);
  }
  out.To(*dc.meta);
}

void MetaNoteBrushRect(DC& dc, uint16_t op, const WinRect& rc, GdiBrush brush) {
  if (!dc.meta) return;
  int32_t style, hatch;
  GdiColor color;
  // This brush travels inside the record itself, so the DC's selected brush is neither used nor
  // changed by it.
  BrushOf(brush, style, hatch, color);
  Sync(dc);
  Out(op)
      .Long(rc.left)
      .Long(rc.top)
      .Long(rc.right)
      .Long(rc.bottom)
      .Long(style)
      .Long(hatch)
      .Long(static_cast<int32_t>(color))
      .To(*dc.meta);
  Grow(*dc.meta, rc.right, rc.bottom);
}

void MetaNoteText(DC& dc, int32_t x, int32_t y, uint32_t options, const WinRect* rc,
                  std::string_view text) {
  if (!dc.meta) return;
  Sync(dc);
  WinRect r = rc ? *rc : WinRect{};
  // The text is cut to 65495 bytes; with 4 bytes of header and 32 of values the record is then at
  // most 65531 bytes long and passes the limit in To.
  Out(meta::OP_TEXT)
      .Long(x)
      .Long(y)
      .Long(static_cast<int32_t>(options))
      .Long(rc ? 1 : 0)
      .Long(r.left)
      .Long(r.top)
      .Long(r.right)
      .Long(r.bottom)
      .Bytes(text.substr(0, meta::kRecordMax - 40))
      .To(*dc.meta);
  Grow(*dc.meta, x, y);
}

// ---- Starting and ending a recording (gdi_metafile.cpp)

void MetaStart(DC& dc, bool sized, int32_t width, int32_t height) {
  dc.meta = std::make_shared<MetaRecorder>();
  dc.meta->sized = sized;
  dc.meta->right = width;
  dc.meta->bottom = height;
}

// The stored picture: the header with the extent and description, then the records.
std::vector<uint8_t> MetaFinish(DC& dc, int32_t& width, int32_t& height) {
  std::vector<uint8_t> out;
  if (!dc.meta) return out;
  MetaRecorder& m = *dc.meta;
  width = m.right, height = m.bottom;
  auto word = [&](uint32_t v) {
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  };
  auto lng = [&](int32_t v) {
    word(static_cast<uint32_t>(v) & 0xFFFF);
    word(static_cast<uint32_t>(v) >> 16);
  };
  // The cut keeps the description's length within its 16-bit field.
  const size_t desc = std::min<size_t>(dc.description.size(), 1024);
  out.reserve(16 + desc + m.bytes.size());
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(meta::kMagic[i]));
  word(meta::kVersion);
  word(0);
  lng(width);
  lng(height);
  word(static_cast<uint32_t>(desc));
  out.insert(out.end(), dc.description.begin(), dc.description.begin() + desc);
  out.insert(out.end(), m.bytes.begin(), m.bytes.end());
  // Ends the recording, and has to follow the copying above because m refers to the recorder freed
  // here.
  dc.meta.reset();
  return out;
}

} // namespace gdi
