// Packed DIBs: the screen copied into one, the counts of its colour table and the palette made
// from it. The screen here is true colour, so a copy is a 24-bit DIB without a colour table.
#include "media/dib_helpers.h"

#include "platform/dlg.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

namespace {

// Each value serves twice: as the number in the header's first field and as the fewest bytes that
// must be present. 12 has to match exactly, 40 is a lower limit for longer headers, and a field of
// 13 to 39 is refused.
constexpr uint32_t DIB_CORE_HEADER = 12;
constexpr uint32_t DIB_INFO_HEADER = 40;

// Builds the value byte by byte, lowest first, so it needs no alignment: 28 00 00 00 in hex gives
// 40. The top byte is made unsigned before the shift to keep it out of a sign bit. There is no
// range check, so the caller must know that at + 4 bytes exist.
uint32_t Get32(std::span<const uint8_t> b, size_t at) {
  return b[at] | b[at + 1] << 8 | b[at + 2] << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}

uint16_t Get16(std::span<const uint8_t> b, size_t at) {
  return static_cast<uint16_t>(b[at] | b[at + 1] << 8);
}

// The header's size field when the header is whole, else 0.
uint32_t HeaderSize(std::span<const uint8_t> header) {
  if (header.size() < 4) return 0;
  uint32_t size = Get32(header, 0);
  if (size == DIB_CORE_HEADER) return header.size() >= DIB_CORE_HEADER ? size : 0;
  return size >= DIB_INFO_HEADER && header.size() >= DIB_INFO_HEADER ? size : 0;
}

// The position in this table is the error number DibErrorText takes, 0 to 21, so an entry put in
// the middle would shift the texts behind it.
constexpr std::array<std::string_view, 22> kErrors = {
    "Not a Windows DIB file!",
    "Couldn't allocate memory!",
    "Error reading file!",
    "Error locking memory!",
    "Error opening file!",
    "Error creating palette!",
    "Error getting a DC!",
    "Error creating Device Dependent Bitmap",
    "StretchBlt() failed!",
    "StretchDIBits() failed!",
    "SetDIBitsToDevice() failed!",
    "Printer: StartDoc failed!",
    "Printing: GetModuleHandle() couldn't find GDI!",
    "Printer: SetAbortProc failed!",
    "Printer: StartPage failed!",
    "Printer: NEWFRAME failed!",
    "Printer: EndPage failed!",
    "Printer: EndDoc failed!",
    "SetDIBits() failed!",
    "File Not Found!",
    "Invalid Handle",
    "General Error on call to DIB function",
};

} // namespace

int32_t DibColorCount(std::span<const uint8_t> header) {
  uint32_t size = HeaderSize(header);
  if (!size) return 0;
  // The two layouts keep bits per pixel at different offsets, and only the longer one has a
  // colours-used field.
  uint16_t bits = size == DIB_CORE_HEADER ? Get16(header, 10) : Get16(header, 14);
  if (size != DIB_CORE_HEADER) {
    uint32_t used = Get32(header, 32);
    // The limit keeps DibPaletteSize's multiplication by 4 inside 32 bits: 536870911 * 4 is
    // 2147483644. A non-zero field wins over the depth, even for a 24-bit DIB.
    if (used) return static_cast<int32_t>(std::min<uint32_t>(used, 0x7FFFFFFF / 4));
  }
  switch (bits) {
  case 1: return 2;
  case 4: return 16;
  case 8: return 256;
  default: return 0;
  }
}

int32_t DibPaletteSize(std::span<const uint8_t> header) {
  // A damaged header falls to 4 here, which is harmless because its count is 0. With 8 bits per
  // pixel the answer is 768 after a core header and 1024 after the longer one.
  int32_t per = HeaderSize(header) == DIB_CORE_HEADER ? 3 : 4;
  return DibColorCount(header) * per;
}

GdiPalette DibCreatePalette(MemHandle dib) {
  if (!MemIsValid(dib)) return 0;
  MemLocked<uint8_t> p(dib);
  std::span<const uint8_t> block(p.get(), MemSize(dib));
  uint32_t size = HeaderSize(block);
  int32_t count = DibColorCount(block);
  if (!size || count <= 0) return 0;
  uint32_t per = size == DIB_CORE_HEADER ? 3 : 4;
  // A table running past the block is damaged: only whole entries inside it are read, and a
  // logical palette holds 256 at most.
  uint32_t room = (static_cast<uint32_t>(block.size()) - size) / per;
  uint32_t n = std::min({static_cast<uint32_t>(count), room, 256u});
  if (n == 0) return 0;
  std::vector<GdiPaletteEntry> entries(n);
  for (uint32_t i = 0; i < n; ++i) {
    const uint8_t* q = block.data() + size + i * per; // stored blue, green, red
    // The order is turned round to red, green, blue. The fourth byte of a 4-byte entry is skipped
    // and the flags are set to 0.
    entries[i] = GdiPaletteEntry{q[2], q[1], q[0], 0};
  }
  return GdiCreatePalette(entries);
}

GdiPalette DibSystemPalette() {
  GdiDC screen = GdiCreateScreenDC();
  if (!screen) return 0;
  int32_t n = GdiGetDeviceCaps(screen, SIZEPALETTE);
  // A screen that reports no palette size is asked for its number of colours instead.
  if (n == 0) n = GdiGetDeviceCaps(screen, NUMCOLORS);
  GdiDeleteDC(screen);
  if (n <= 0) return 0; // true colour: no palette to take
  std::vector<GdiPaletteEntry> entries(static_cast<size_t>(std::min(n, 256)));
  GdiGetSystemPaletteEntries(0, entries);
  return GdiCreatePalette(entries);
}

MemHandle DibFromScreenRect(const WinRect& rect) {
  if (rect.right <= rect.left || rect.bottom <= rect.top) return 0;
  GdiDC screen = GdiCreateScreenDC();
  if (!screen) return 0;
  WinRect r = rect;
  // Clipping can turn a rectangle inside out: on a screen 1024 wide, 2000 to 2100 becomes 2000 to
  // 1024. The area is therefore tested again before anything is created.
  r.left = std::max(r.left, 0);
  r.top = std::max(r.top, 0);
  r.right = std::min(r.right, GdiGetDeviceCaps(screen, HORZRES));
  r.bottom = std::min(r.bottom, GdiGetDeviceCaps(screen, VERTRES));
  MemHandle dib = 0;
  if (r.right > r.left && r.bottom > r.top) {
    int32_t w = r.right - r.left, h = r.bottom - r.top;
    GdiDC memory = GdiCreateCompatibleDC(screen);
    GdiBitmap bitmap = memory ? GdiCreateCompatibleBitmap(screen, w, h) : GdiBitmap();
    if (bitmap) {
      GdiObject old = GdiSelectObject(memory, bitmap);
      GdiBitBlt(memory, 0, 0, w, h, screen, r.left, r.top, SRCCOPY);
      // The bitmap has to leave the memory DC first: GDI wants it unselected when its bits are
      // read and cannot delete it while it is selected.
      GdiSelectObject(memory, old);
      std::vector<uint8_t> bytes = GdiBitmapToDib(bitmap);
      // If either step fails, dib stays 0 and the clean-up below still runs.
      if (!bytes.empty() && (dib = MemAlloc(static_cast<uint32_t>(bytes.size()))) != 0) {
        MemLocked<uint8_t> p(dib);
        std::memcpy(p.get(), bytes.data(), bytes.size());
      }
      GdiDeleteObject(bitmap);
    }
    if (memory) GdiDeleteDC(memory);
  }
  GdiDeleteDC(screen);
  return dib;
}

std::string_view DibErrorText(int32_t index) {
  if (index < 0 || index >= static_cast<int32_t>(kErrors.size())) return "Undefined Error!";
  return kErrors[static_cast<size_t>(index)];
}
