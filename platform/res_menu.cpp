// Menu template reader: a header {version 0, header size}, then items {flags, id unless a
// popup, text}; a popup's items follow it, and the last item of every level has the end
// flag. Nesting is bounded so a damaged template cannot recurse without end.
#include "platform/res_menu.h"

#include "platform/res_reader.h"
#include "platform/resource.h"

namespace {

constexpr int kMaxDepth = 16;

bool ReadLevel(ResReader& r, std::vector<ResMenuItem>& out, int depth) {
  if (depth > kMaxDepth) return false;
  for (;;) {
    ResMenuItem item;
    uint16_t flags = r.U16();
    if (!(flags & RES_MF_POPUP)) item.id = r.U16();
    item.text = r.Text();
    if (r.Failed()) return false;
    item.flags = flags & ~RES_MF_END;
    if ((flags & RES_MF_POPUP) && !ReadLevel(r, item.children, depth + 1)) return false;
    out.push_back(std::move(item));
    if (flags & RES_MF_END) return true;
  }
}

} // namespace

bool ResParseMenu(std::span<const uint8_t> data, std::vector<ResMenuItem>& out) {
  out.clear();
  ResReader r(data);
  uint16_t version = r.U16(), headerSize = r.U16();
  if (r.Failed() || version != 0) return false;
  r.Bytes(headerSize);
  if (r.Failed()) return false;
  if (r.AtEnd()) return true; // an empty menu
  return ReadLevel(r, out, 0);
}

bool ResLoadMenu(uint16_t id, std::vector<ResMenuItem>& out) {
  auto data = ResFindRaw(RT_MENU, id);
  if (data.empty()) return false;
  return ResParseMenu(data, out);
}
