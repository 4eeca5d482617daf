// Resource cursors: RT_GROUP_CURSOR names the RT_CURSOR image, which is the hot spot followed by
// a bitmap of twice the cursor's height, the XOR mask above the AND mask. Every size is checked
// against the resource's bytes before it is used.
#include "platform/win_cursor.h"

#include "platform/resource.h"

#include <map>
#include <memory>

namespace {

constexpr WinCursor kFirstResourceCursor = 0x10000; // above every IDC_* number
constexpr int32_t kMaxSide = 256;

std::vector<std::unique_ptr<WinCursorImage>>& Images() {
  static std::vector<std::unique_ptr<WinCursorImage>> images;
  return images;
}
std::map<uint16_t, WinCursor>& Loaded() {
  static std::map<uint16_t, WinCursor> loaded;
  return loaded;
}

uint16_t U16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
uint32_t U32(const uint8_t* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}

bool ReadImage(std::span<const uint8_t> data, WinCursorImage& out) {
  if (data.size() < 4 + 40) return false;
  const uint8_t* p = data.data();
  out.hotX = U16(p), out.hotY = U16(p + 2);
  const uint8_t* bih = p + 4;
  uint32_t headerSize = U32(bih);
  auto width = static_cast<int32_t>(U32(bih + 4)), height = static_cast<int32_t>(U32(bih + 8));
  uint16_t bits = U16(bih + 14);
  uint32_t compression = U32(bih + 16), colours = U32(bih + 32);
  if (headerSize < 40 || bits != 1 || compression != 0) return false;
  if (width <= 0 || width > kMaxSide || height <= 0 || height % 2 || height / 2 > kMaxSide)
    return false;
  if (colours == 0) colours = 2;
  if (colours > 2) return false;
  height /= 2;
  size_t stride = ((static_cast<size_t>(width) + 31) / 32) * 4;
  size_t xorAt = 4 + headerSize + 4 * colours, andAt = xorAt + stride * height;
  if (andAt + stride * height > data.size()) return false;
  out.width = width, out.height = height;
  if (out.hotX >= width || out.hotY >= height) out.hotX = out.hotY = 0;
  out.pixels.assign(static_cast<size_t>(width) * height, CURSOR_CLEAR);
  for (int32_t y = 0; y < height; ++y) {
    const uint8_t* x1 = p + xorAt + stride * (height - 1 - y); // rows are stored bottom-up
    const uint8_t* a1 = p + andAt + stride * (height - 1 - y);
    for (int32_t x = 0; x < width; ++x) {
      bool xorBit = x1[x / 8] & (0x80 >> (x % 8)), andBit = a1[x / 8] & (0x80 >> (x % 8));
      out.pixels[static_cast<size_t>(y) * width + x] =
          andBit ? (xorBit ? CURSOR_INVERT : CURSOR_CLEAR) : (xorBit ? CURSOR_WHITE : CURSOR_BLACK);
    }
  }
  return true;
}

} // namespace

WinCursor WinLoadCursorResource(uint16_t id) {
  auto found = Loaded().find(id);
  if (found != Loaded().end()) return found->second;
  std::span<const uint8_t> group = ResFindRaw(RT_GROUP_CURSOR, id);
  // NEWHEADER {reserved, type 2, count}, then entries of 14 bytes ending in the image's id.
  if (group.size() < 6 + 14 || U16(group.data() + 2) != 2 || U16(group.data() + 4) < 1) return 0;
  uint16_t imageId = U16(group.data() + 6 + 12);
  auto image = std::make_unique<WinCursorImage>();
  if (!ReadImage(ResFindRaw(RT_CURSOR, imageId), *image)) return 0;
  Images().push_back(std::move(image));
  WinCursor handle = kFirstResourceCursor + static_cast<WinCursor>(Images().size() - 1);
  Loaded()[id] = handle;
  return handle;
}

const WinCursorImage* WinGetCursorImage(WinCursor cursor) {
  if (cursor < kFirstResourceCursor) return nullptr;
  size_t i = cursor - kFirstResourceCursor;
  return i < Images().size() ? Images()[i].get() : nullptr;
}
