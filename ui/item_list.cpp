// The item list's packed block. Header: i32 used length (header included), i16 count, i32 has
// icons, i32 has check column. Item: u16 item length, i32 enabled, i16 icon, i16 check state,
// i32 separator, i32 value, the text and its NUL.
//
// Invariants: used length = header + the sum of the item lengths <= the block's size; count =
// the number of items; every item length >= ITEM_FIXED + 1. Each append grows the block by
// exactly the new item.
#include "ui/item_list.h"

#include "core/path.h"
#include "core/str_numbers.h"
#include "platform/os_file.h"

#include <cassert>
#include <cstring>
#include <string_view>

namespace {

// Keeps a list of choices in one packed block and reads and writes its fields by byte offset.
// Locks are short: a change of size is made with no lock held, because it may move the block, and
// the block is then locked again for its new address. Items are reached by walking from the first,
// so item n costs n steps. Field and SetField carry the small getters and setters, while Append,
// ItemListSetText and ItemListReset change the layout and keep the header in step with it.
constexpr uint32_t OFF_USED = 0, OFF_COUNT = 4, OFF_HAS_ICONS = 6, OFF_HAS_CHECK = 10;
constexpr uint32_t HEADER = 14;
constexpr uint32_t IT_LENGTH = 0, IT_ENABLED = 2, IT_ICON = 6, IT_CHECK = 8, IT_SEPARATOR = 10,
                   IT_VALUE = 14, IT_TEXT = 18;
constexpr uint32_t ITEM_FIXED = IT_TEXT;
// The item length is stored as a uint16_t, which leaves 65535 - 18 - 1 = 65516 bytes for the text.
constexpr uint32_t ITEM_MAX = 0xFFFF;
constexpr int16_t COUNT_MAX = 32767;
constexpr unsigned char DEGREE = 0xB0;

// Fields are packed without padding (an int32_t sits at offset 6), so they are copied with memcpy;
// a cast pointer would be misaligned.
template <typename T> T Get(const uint8_t* p, uint32_t off) {
  T v;
  std::memcpy(&v, p + off, sizeof v);
  return v;
}
template <typename T> void Put(uint8_t* p, uint32_t off, T v) {
  std::memcpy(p + off, &v, sizeof v);
}

// A locked list and its item walk; every step stays within the used length.
class Locked {
public:
  explicit Locked(ItemList list) : lock_(list), size_(list ? MemSize(list) : 0) {
    if (lock_ && size_ < HEADER) valid_ = false;
  }
  // Base, Used and Count do not check the lock or the size, so test the object before calling
  // them. Item makes the test itself.
  explicit operator bool() const { return lock_ && valid_; }
  uint8_t* Base() const { return lock_.get(); }
  int32_t Used() const { return Get<int32_t>(Base(), OFF_USED); }
  int16_t Count() const { return Get<int16_t>(Base(), OFF_COUNT); }
  // Item n (1-based), or null when there is none.
  uint8_t* Item(int16_t n) const {
    if (!*this || n < 1 || n > Count()) return nullptr;
    uint32_t used = static_cast<uint32_t>(Used());
    // The walk is bounded by the real block even if the header claims more.
    if (used > size_) used = size_;
    uint32_t at = HEADER;
    for (int16_t i = 1;; ++i) {
      if (at + ITEM_FIXED + 1 > used) return nullptr;
      uint16_t len = Get<uint16_t>(Base(), at + IT_LENGTH);
      assert(len >= ITEM_FIXED + 1);
      // Still needed where NDEBUG removes the assert: a length of 0 would leave the walk on the
      // same item while i goes on counting.
      if (len < ITEM_FIXED + 1 || at + len > used) return nullptr;
      if (i == n) return Base() + at;
      at += len;
    }
  }
  // The item's text length, kept within the item.
  static uint32_t TextLength(const uint8_t* item) {
    uint16_t len = Get<uint16_t>(item, IT_LENGTH);
    // The search is limited to the bytes after the fixed fields, so a text without its NUL cannot
    // run into the next item.
    return static_cast<uint32_t>(
        strnlen(reinterpret_cast<const char*>(item + IT_TEXT), len - ITEM_FIXED));
  }

private:
  MemLocked<uint8_t> lock_;
  uint32_t size_;
  bool valid_ = true;
};

// Writes the new item at the used length and answers its number, or 0 when it could not be added.
// In an empty list "Open" takes 18 + 4 + 1 = 23 bytes, and the used length goes from 14 to 37.
int16_t Append(ItemList list, std::string_view text, int16_t icon, bool separator) {
  if (!list) return 0;
  uint32_t used, itemLength;
  int16_t count;
  {
    Locked l(list);
    if (!l) return 0;
    used = static_cast<uint32_t>(l.Used());
    count = l.Count();
  }
  // The count is stored and answered as an int16_t, so 32767 is the last item number.
  if (count >= COUNT_MAX) return 0;
  if (text.size() > ITEM_MAX - ITEM_FIXED - 1) text = text.substr(0, ITEM_MAX - ITEM_FIXED - 1);
  itemLength = ITEM_FIXED + static_cast<uint32_t>(text.size()) + 1;
  // The header is still untouched here, so a failure leaves the old count and used length
  // standing.
  if (!MemRealloc(list, used + itemLength)) return 0;
  Locked l(list);
  uint8_t* item = l.Base() + used;
  Put<uint16_t>(item, IT_LENGTH, static_cast<uint16_t>(itemLength));
  Put<int32_t>(item, IT_ENABLED, 1);
  Put<int16_t>(item, IT_ICON, icon);
  Put<int16_t>(item, IT_CHECK, 0);
  Put<int32_t>(item, IT_SEPARATOR, separator ? 1 : 0);
  Put<int32_t>(item, IT_VALUE, 0);
  // An empty view may hold a null pointer, which memcpy must not be given even for zero bytes.
  if (!text.empty()) std::memcpy(item + IT_TEXT, text.data(), text.size());
  item[IT_TEXT + text.size()] = 0;
  Put<int32_t>(l.Base(), OFF_USED, static_cast<int32_t>(used + itemLength));
  Put<int16_t>(l.Base(), OFF_COUNT, static_cast<int16_t>(count + 1));
  return static_cast<int16_t>(count + 1);
}

// T must have the width stored at off: int32_t for the enabled, separator and value fields,
// int16_t for icon and check. A wider type would read into the next field. A missing item gives 0.
template <typename T> T Field(ItemList list, int16_t n, uint32_t off) {
  Locked l(list);
  const uint8_t* item = l.Item(n);
  return item ? Get<T>(item, off) : T{};
}

// Stores v in item n's field and answers the field's previous value (0 for no item).
template <typename T> T SetField(ItemList list, int16_t n, uint32_t off, T v, bool* found) {
  Locked l(list);
  uint8_t* item = l.Item(n);
  // Tells a missing item from one whose old value was 0, since both answer 0.
  if (found) *found = item != nullptr;
  if (!item) return T{};
  T old = Get<T>(item, off);
  Put<T>(item, off, v);
  return old;
}

// Only for the two int32_t flags: four bytes written at OFF_COUNT would spill into OFF_HAS_ICONS.
void SetHeaderFlag(ItemList list, uint32_t off, int32_t v) {
  Locked l(list);
  if (l) Put<int32_t>(l.Base(), off, v);
}

int32_t HeaderFlag(ItemList list, uint32_t off) {
  Locked l(list);
  return l ? Get<int32_t>(l.Base(), off) : 0;
}

} // namespace

ItemList ItemListCreate() {
  ItemList list = MemAlloc(HEADER);
  if (!list) return 0;
  MemLocked<uint8_t> p(list);
  // The count and both flags are not written here; their starting zeros come from the new block.
  Put<int32_t>(p.get(), OFF_USED, static_cast<int32_t>(HEADER));
  return list;
}

ItemList ItemListFromMenu(const std::vector<ResMenuItem>* menu) {
  if (!menu) return 0;
  ItemList list = ItemListCreate();
  if (!list) return 0;
  for (const ResMenuItem& item : *menu) {
    bool command = (item.flags & RES_MF_POPUP) || item.id != 0;
    if (!command) {
      ItemListAddSeparator(list);
      continue;
    }
    // The cut comes before the degree sign is looked for, so an icon suffix beyond 1500 characters
    // is lost.
    std::string text = item.text.substr(0, ITEM_MENU_TEXT_MAX);
    ItemListAddText(list, text.c_str());
  }
  return list;
}

ItemList ItemListLoadMenu(uint16_t menuId) {
  std::vector<ResMenuItem> menu;
  if (!ResLoadMenu(menuId, menu)) return 0;
  return ItemListFromMenu(&menu);
}

int16_t ItemListReset(ItemList list) {
  if (!list) return 0;
  if (MemSize(list) > HEADER) MemRealloc(list, HEADER); // shrinking keeps the header
  Locked l(list);
  if (!l) return 0;
  // These two values empty the list even if the block kept its size, because no walk goes past
  // them.
  Put<int32_t>(l.Base(), OFF_USED, static_cast<int32_t>(HEADER));
  Put<int16_t>(l.Base(), OFF_COUNT, 0);
  Put<int32_t>(l.Base(), OFF_HAS_ICONS, 0);
  // A reset list has its check column on, unlike one fresh from ItemListCreate.
  Put<int32_t>(l.Base(), OFF_HAS_CHECK, 1);
  return 1;
}

int16_t ItemListFree(ItemList list) {
  if (list) MemFree(list);
  return 0;
}

int16_t ItemListAddText(ItemList list, const char* text) {
  if (!list) return 0;
  std::string_view t = text ? text : "";
  int16_t icon = 0;
  // The first degree sign splits the text: "Copy", 0xB0, "12" gives the text "Copy" and icon 12.
  // ItemListSetText does no such split, so it can store a text that contains the sign.
  size_t degree = t.find(static_cast<char>(DEGREE));
  if (degree != std::string_view::npos) {
    std::string suffix(t.substr(degree + 1)); // StrToShort needs an ended text
    icon = StrToShort(suffix.c_str());
    t = t.substr(0, degree);
    // Set before the item is added, so the icon column stays on even if the append then fails.
    SetHeaderFlag(list, OFF_HAS_ICONS, 1);
  }
  return Append(list, t, icon, false);
}

int16_t ItemListAddSeparator(ItemList list) {
  return Append(list, {}, 0, true);
}

int16_t ItemListSetText(ItemList list, int16_t n, const char* text) {
  std::string_view t = text ? text : "";
  if (t.size() > ITEM_MAX - ITEM_FIXED - 1) t = t.substr(0, ITEM_MAX - ITEM_FIXED - 1);
  uint32_t at, oldLength, used;
  {
    Locked l(list);
    uint8_t* item = l.Item(n);
    if (!item) return 0;
    // Kept as an offset because the item's address may change with the reallocation.
    at = static_cast<uint32_t>(item - l.Base());
    oldLength = Get<uint16_t>(item, IT_LENGTH);
    used = static_cast<uint32_t>(l.Used());
  }
  uint32_t newLength = ITEM_FIXED + static_cast<uint32_t>(t.size()) + 1;
  // Changing "Open" to "Save as" takes the item from 23 to 26 bytes, so the used length grows by 3
  // and the later items move up by 3.
  uint32_t newUsed = used - oldLength + newLength;
  // Growing comes before the move, as the tail's new place reaches past the old end. Shrinking
  // waits until the tail has moved down, or its last bytes would be cut off.
  if (newUsed > used && !MemRealloc(list, newUsed)) return 0;
  {
    Locked l(list);
    uint8_t* base = l.Base();
    // Must precede the text copy, since a longer text would overwrite the next item. The two
    // ranges can overlap, hence memmove.
    std::memmove(base + at + newLength, base + at + oldLength, used - at - oldLength);
    if (!t.empty()) std::memcpy(base + at + IT_TEXT, t.data(), t.size());
    base[at + IT_TEXT + t.size()] = 0;
    Put<uint16_t>(base + at, IT_LENGTH, static_cast<uint16_t>(newLength));
    Put<int32_t>(base, OFF_USED, static_cast<int32_t>(newUsed));
  }
  // The result can be ignored: a block larger than the used length is still a valid list.
  if (newUsed < used) MemRealloc(list, newUsed);
  return 1;
}

int16_t ItemListGetCount(ItemList list) {
  Locked l(list);
  return l ? l.Count() : 0;
}

int16_t ItemListGetText(ItemList list, int16_t n, char* out, int32_t outSize) {
  if (!out || outSize <= 0) return 0;
  out[0] = 0;
  Locked l(list);
  const uint8_t* item = l.Item(n);
  if (!item) return 0;
  uint32_t len = Locked::TextLength(item);
  if (len > static_cast<uint32_t>(outSize - 1)) len = static_cast<uint32_t>(outSize - 1);
  std::memcpy(out, item + IT_TEXT, len);
  out[len] = 0;
  return static_cast<int16_t>(len);
}

int16_t ItemListIsEnabled(ItemList list, int16_t n) {
  return Field<int32_t>(list, n, IT_ENABLED) ? 1 : 0;
}

int16_t ItemListEnable(ItemList list, int16_t n, int16_t enabled) {
  // The old flag is brought to 0 or 1 whatever non-zero value was stored.
  return SetField<int32_t>(list, n, IT_ENABLED, enabled ? 1 : 0, nullptr) ? 1 : 0;
}

int16_t ItemListIsChecked(ItemList list, int16_t n) {
  return Field<int16_t>(list, n, IT_CHECK) != 0 ? 1 : 0;
}

int16_t ItemListGetCheck(ItemList list, int16_t n) {
  return Field<int16_t>(list, n, IT_CHECK);
}

int16_t ItemListSetCheck(ItemList list, int16_t n, int16_t state) {
  bool found = false;
  int16_t old = SetField<int16_t>(list, n, IT_CHECK, state, &found);
  // An item number that does not exist leaves the check column as it was.
  if (found) SetHeaderFlag(list, OFF_HAS_CHECK, 1);
  return old;
}

int16_t ItemListIsSeparator(ItemList list, int16_t n) {
  return Field<int32_t>(list, n, IT_SEPARATOR) ? 1 : 0;
}

int16_t ItemListSetIcon(ItemList list, int16_t n, int16_t bitmapId) {
  bool found = false;
  SetField<int16_t>(list, n, IT_ICON, bitmapId, &found);
  if (!found) return 0;
  SetHeaderFlag(list, OFF_HAS_ICONS, 1);
  return 1;
}

int16_t ItemListGetIcon(ItemList list, int16_t n) {
  return Field<int16_t>(list, n, IT_ICON);
}

int16_t ItemListSetData(ItemList list, int16_t n, int32_t value) {
  bool found = false;
  SetField<int32_t>(list, n, IT_VALUE, value, &found);
  return found ? 1 : 0;
}

int32_t ItemListGetData(ItemList list, int16_t n) {
  return Field<int32_t>(list, n, IT_VALUE);
}

int32_t ItemListHasIcons(ItemList list) {
  return HeaderFlag(list, OFF_HAS_ICONS);
}

int32_t ItemListHasCheckColumn(ItemList list) {
  return HeaderFlag(list, OFF_HAS_CHECK);
}

// File names go straight to Append, so a 0xB0 byte in a name stays part of the text and is not
// read as an icon suffix.
int16_t ItemListAddPictureFiles(ItemList list, int16_t addSeparator, int16_t folderKind) {
  if (!list) return 0;
  char folder[PATH_FULL_MAX + 1] = {};
  PathGetProgramSubfolder(folder, folderKind);
  int16_t added = 0;
  for (const char* pattern : {"*.jpg", "*.gif"}) {
    OsFindEntry e;
    OsFind h = OsFindFirst(folder, pattern, e);
    if (!h) continue;
    // Starts over for each pattern, so the two together can add 51 + 51 = 102 files.
    int16_t taken = 0;
    do {
      // In a do-while, continue jumps to the condition, so the next entry is fetched and the
      // folder is not counted.
      if (e.isFolder) continue;
      // added runs on across both patterns, so "*.gif" files that follow "*.jpg" files get no
      // second separator.
      if (added == 0 && addSeparator && !ItemListAddSeparator(list)) break;
      // Linux has no short alternate names: the file's own name is the name to store.
      if (!Append(list, e.name, 0, false)) break;
      ++added;
      ++taken;
    } while (taken < ITEM_PICTURES_PER_PATTERN && OsFindNext(h, e));
    OsFindClose(h);
  }
  return added;
}
