// Image items: making one, its placement and window tag, and the items of a family record.
#include "media/image_items.h"

#include "core/item_block.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/tagged_record.h"
#include "media/image_kit.h"
#include "platform/os_system.h"

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Its function pointers are null until start-up installs the real ones.
ImagesShellServices gServices;

// Holds a value at the 16-bit limits instead of letting it wrap: 40000 becomes 32767, not a
// negative number.
int16_t Clamp16(int32_t v) {
  return static_cast<int16_t>(std::clamp<int32_t>(v, INT16_MIN, INT16_MAX));
}

// Passes on ItemSetPart's answer, which ImagesNewItem takes as failure when it is not 0.
int16_t SetShort(MemHandle item, int16_t part, int16_t value) {
  return ItemSetPart(item, part, sizeof value, &value);
}

// The ending zero is stored with the text, so an empty text still makes a part of one byte. The
// length must fit 16 bits.
int16_t SetText(MemHandle item, int16_t part, const char* text) {
  return ItemSetPart(item, part, static_cast<int16_t>(std::strlen(text) + 1), text);
}

} // namespace

void ImagesInstallShellServices(const ImagesShellServices& services) {
  gServices = services;
}

// Answers a reference to the one stored set, so a later install shows through it.
const ImagesShellServices& ImagesGetShellServices() {
  return gServices;
}

int16_t ImagesDefaultPlacement(PathSpec& spec, ImagePlacement& placement) {
  placement = ImagePlacement{};
  int16_t kind = FileGetMediaBitmap(spec);
  if (kind == IMAGE_KIND_PICTURE) {
    int32_t width = 0, height = 0;
    if (ImagesGetImageSize(spec, &width, &height) != 0) return 0;
    // A 640 by 480 picture gets a view of 655 by 495. Other kinds keep a view size of 0.
    placement.viewWidth = Clamp16(width + 15);
    placement.viewHeight = Clamp16(height + 15);
  }
  return kind;
}

MemHandle ImagesNewItem(PathSpec& spec, int32_t familyId) {
  std::string full = PathGetFullName(spec);
  // A cut path would name another file: such a file cannot be linked.
  if (full.empty() || full.size() > static_cast<size_t>(IMAGE_PATH_MAX)) return 0;
  ImagePlacement placement;
  int16_t kind = ImagesDefaultPlacement(spec, placement);
  if (kind == 0) return 0;
  placement.familyId = familyId;
  MemHandle item = ItemNew(1, 0);
  if (!item) return 0;
  std::string caption = PathForDisplay(full.c_str());
  // The chain stops at the first part that fails, and the half-built item is freed below.
  bool failed = SetShort(item, IMAGE_PART_KIND, kind) ||
                SetText(item, IMAGE_PART_CAPTION, caption.c_str()) ||
                SetShort(item, IMAGE_PART_HUSBAND, 0) || SetShort(item, IMAGE_PART_WIFE, 0) ||
                SetShort(item, IMAGE_PART_SPARE, 0) || SetText(item, IMAGE_PART_MEMO, "") ||
                SetText(item, IMAGE_PART_PATH, full.c_str());
  if (!failed) {
    ImagesSetPlacement(item, placement);
    // ImagesSetPlacement reports nothing, so the stored size is read back to learn whether the
    // part went in.
    if (ItemGetPart(item, IMAGE_PART_PLACEMENT, -1, nullptr) != sizeof placement) failed = true;
  }
  if (failed) {
    MemFree(item);
    return 0;
  }
  return item;
}

int16_t ImagesGetKind(MemHandle item) {
  int16_t kind = 0;
  ItemGetPart(item, IMAGE_PART_KIND, sizeof kind, &kind);
  return kind;
}

void ImagesGetPlacement(MemHandle item, ImagePlacement& out) {
  out = ImagePlacement{};
  // The size is asked first, so a short part is dropped whole rather than mixed with defaults. The
  // zeros used instead differ from a new placement, where x, y and zoom are 100.
  if (ItemGetPart(item, IMAGE_PART_PLACEMENT, -1, nullptr) < static_cast<int16_t>(sizeof out)) {
    out = ImagePlacement{0, 0, 0, 0, 0, 0, 0, 0, 0, 0}; // never shown: the window's defaults
    return;
  }
  ItemGetPart(item, IMAGE_PART_PLACEMENT, sizeof out, &out);
}

void ImagesSetPlacement(MemHandle item, const ImagePlacement& placement) {
  ItemSetPart(item, IMAGE_PART_PLACEMENT, sizeof placement, &placement);
}

int32_t ImagesGetWindowTag(MemHandle item) {
  ImagePlacement p;
  ImagesGetPlacement(item, p);
  return p.windowTag;
}

int32_t ImagesNewWindowTag(MemHandle item) {
  ImagePlacement p;
  ImagesGetPlacement(item, p);
  // The mask clears the sign bit, so the tag is never negative. The rest of the placement is
  // written back as read, which for an item without one means zeros.
  p.windowTag = static_cast<int32_t>(OsTickCount() & 0x7FFFFFFF);
  if (p.windowTag == 0) p.windowTag = 1; // 0 means never opened
  ImagesSetPlacement(item, p);
  return p.windowTag;
}

void ImagesGetFullPath(MemHandle item, char* out) {
  out[0] = 0;
  ItemGetPart(item, IMAGE_PART_PATH, IMAGE_PATH_MAX + 1, out);
  // Ends the text even when the stored part fills all 450 bytes without a zero. The expansion then
  // works in the same buffer, which is why out must be larger than the stored path.
  out[IMAGE_PATH_MAX] = 0;
  ImagesExpandPath(out);
}

int16_t ImagesCountItems(MemHandle familyRec, int16_t kind) {
  if (!familyRec) return 0;
  int16_t count = 0;
  for (int16_t i = 0; i < IMAGE_MAX_ITEMS; ++i) {
    MemHandle item = RecGetItem(familyRec, static_cast<int16_t>(IMAGE_FIRST_TAG + i));
    // The first empty slot ends the count, so an item behind a gap would not be found. This is why
    // removal has to close gaps.
    if (!item) break;
    if (kind == 0 || ImagesGetKind(item) == kind) ++count;
    MemFree(item);
  }
  return count;
}

int16_t ImagesAppendItem(MemHandle familyRec, MemHandle item) {
  // With no gaps, the count is also the offset of the next free slot: 3 items fill 300 to 302 and
  // the new one goes to 303. The caller still owns item afterwards.
  int16_t count = ImagesCountItems(familyRec, 0);
  if (count >= IMAGE_MAX_ITEMS) return 1; // slot 600 belongs to no item range
  return RecPutItem(familyRec, static_cast<int16_t>(IMAGE_FIRST_TAG + count), item);
}

int16_t ImagesRemoveItem(MemHandle familyRec, int16_t index) {
  int16_t count = ImagesCountItems(familyRec, 0);
  if (index < 0 || index >= count) return 1;
  // Moves each later item down one slot, lowest first, so none is overwritten before it is copied.
  // Removing index 1 of 5 copies 302, 303 and 304 to 301, 302 and 303.
  for (int16_t i = index; i + 1 < count; ++i) {
    MemHandle next = RecGetItem(familyRec, static_cast<int16_t>(IMAGE_FIRST_TAG + i + 1));
    if (!next) break;
    RecPutItem(familyRec, static_cast<int16_t>(IMAGE_FIRST_TAG + i), next);
    MemFree(next);
  }
  // After the moves the last item stands in two slots, so its old one is cleared, 304 in that
  // example. Without this the count would not drop.
  RecDeleteTags(familyRec, static_cast<int16_t>(IMAGE_FIRST_TAG + count - 1),
                static_cast<int16_t>(IMAGE_FIRST_TAG + count));
  return 0;
}
