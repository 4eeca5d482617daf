// Dialog template reader. Both forms: a header (style, item count, position and size in
// dialog units, menu, class, title, and the font when the style asks for one), then the
// items, each aligned to four bytes.
#include "platform/res_dialog.h"

#include "platform/resource.h"

namespace {

constexpr uint32_t kStyleSetFont = 0x40; // DS_SETFONT (also part of DS_SHELLFONT)
// More items than any dialog could show: a count above this is a damaged header.
constexpr uint16_t kMaxItems = 4096;

bool ReadItem(ResReader& r, bool extended, ResDlgItem& item) {
  r.Align4();
  if (extended) {
    item.helpId = r.U32();
    item.exStyle = r.U32();
    item.style = r.U32();
  } else {
    item.style = r.U32();
    item.exStyle = r.U32();
  }
  item.x = r.I16();
  item.y = r.I16();
  item.cx = r.I16();
  item.cy = r.I16();
  item.id = extended ? static_cast<int32_t>(r.U32()) : r.I16();
  ResNameOrId klass = r.NameOrId();
  if (klass.isOrdinal) {
    item.klass = ResDlgAtomClassName(klass.ordinal);
    if (item.klass.empty()) return false;
  } else {
    item.klass = klass.text;
  }
  item.text = r.NameOrId();
  uint16_t extra = r.U16();
  auto bytes = r.Bytes(extra);
  item.creationData.assign(bytes.begin(), bytes.end());
  return !r.Failed();
}

} // namespace

const char* ResDlgAtomClassName(uint16_t atom) {
  switch (atom) {
  case RES_CLASS_BUTTON: return "BUTTON";
  case RES_CLASS_EDIT: return "EDIT";
  case RES_CLASS_STATIC: return "STATIC";
  case RES_CLASS_LISTBOX: return "LISTBOX";
  case RES_CLASS_SCROLLBAR: return "SCROLLBAR";
  case RES_CLASS_COMBOBOX: return "COMBOBOX";
  default: return "";
  }
}

bool ResParseDialog(std::span<const uint8_t> data, ResDlgTemplate& out) {
  out = ResDlgTemplate{};
  ResReader r(data);
  uint16_t first = r.U16(), second = r.U16();
  out.extended = first == 1 && second == 0xFFFF;
  if (out.extended) {
    out.helpId = r.U32();
    out.exStyle = r.U32();
    out.style = r.U32();
  } else {
    out.style = first | (static_cast<uint32_t>(second) << 16);
    out.exStyle = r.U32();
  }
  uint16_t count = r.U16();
  out.x = r.I16();
  out.y = r.I16();
  out.cx = r.I16();
  out.cy = r.I16();
  out.menu = r.NameOrId();
  out.windowClass = r.NameOrId();
  out.title = r.Text();
  if (r.Failed() || count > kMaxItems) return false;
  if (out.style & kStyleSetFont) {
    out.hasFont = true;
    out.pointSize = r.I16();
    if (out.extended) {
      out.weight = r.I16();
      out.italic = r.U8() != 0;
      out.charset = r.U8();
    }
    out.faceName = r.Text();
  }
  out.items.resize(count);
  for (auto& item : out.items)
    if (!ReadItem(r, out.extended, item)) return false;
  return !r.Failed();
}

bool ResLoadDialog(uint16_t id, ResDlgTemplate& out) {
  auto data = ResFindRaw(RT_DIALOG, id);
  if (data.empty()) return false;
  return ResParseDialog(data, out);
}
