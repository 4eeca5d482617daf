// The font list: one block of packed entries, built once from the platform's scalable
// families and walked entry by entry for every lookup.
#include "ui/font_list.h"

#include "core/res_strings.h"
#include "platform/gdi.h"
#include "platform/win.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Invariant: gUsed is the sum of the entry lengths of gCount entries in gBlock; 0 and 0
// without a block.
MemHandle gBlock = 0;
// Also the number of the newest entry: numbers run from 1 in the order of appending.
int16_t gCount = 0;
uint32_t gUsed = 0;
// The names again, for the lookups that hand out a name to keep while the list lives.
std::vector<std::string> gNames;

// Bytes before the name in an entry: three 16-bit words holding the entry's length, icon and
// number. The name follows with its terminating zero.
constexpr uint32_t kHead = 6;

// Entries are packed without padding, so a word can lie at an odd address; memcpy reads it without
// an aligned access.
int16_t Word(const uint8_t* p) {
  int16_t v;
  std::memcpy(&v, p, 2);
  return v;
}

// Calls fn(number, icon, name) for each entry until it answers true.
template <typename Fn> void Walk(Fn fn) {
  if (!gBlock) return;
  MemLocked<uint8_t> p(gBlock);
  if (!p) return;
  uint32_t at = 0;
  for (int16_t i = 0; i < gCount && at + kHead < gUsed; ++i) {
    int16_t length = Word(p.get() + at);
    // The shortest valid entry is the head plus a terminating zero, 7 bytes. Stopping on less
    // keeps the walk from standing still or stepping backwards.
    if (length < static_cast<int16_t>(kHead + 1)) return;
    if (fn(Word(p.get() + at + 4), Word(p.get() + at + 2),
           reinterpret_cast<const char*>(p.get() + at + kHead)))
      return;
    at += static_cast<uint32_t>(length);
  }
}

bool Append(const std::string& name) {
  // Six bytes of head and one for the terminating zero: "Arial" takes 5 + 7 = 12.
  uint32_t length = static_cast<uint32_t>(name.size()) + 7;
  // Both the length and the number are stored as signed 16-bit words, so larger values are refused
  // here.
  if (length > 0x7FFF || gCount == INT16_MAX) return false;
  if (!gBlock) {
    gBlock = MemAlloc(length);
    if (!gBlock) return false;
  } else if (!MemRealloc(gBlock, gUsed + length)) {
    return false;
  }
  MemLocked<uint8_t> p(gBlock);
  if (!p) return false;
  int16_t number = static_cast<int16_t>(gCount + 1);
  int16_t words[3] = {static_cast<int16_t>(length), FONT_ICON_TRUETYPE, number};
  std::memcpy(p.get() + gUsed, words, kHead);
  std::memcpy(p.get() + gUsed + kHead, name.c_str(), name.size() + 1);
  // The totals move after the bytes are in place; an earlier return leaves them describing the
  // previous entries.
  gUsed += length;
  gCount = number;
  gNames.push_back(name);
  return true;
}

} // namespace

// Frees the old list first, so names handed out from it become invalid. The first failed append
// ends the build and keeps the shorter list; without a single entry from the platform the answer
// is 0.
MemHandle FontListBuild() {
  FontListFree();
  for (const std::string& name : GdiTrueTypeFamilies())
    if (!Append(name)) break;
  return gBlock;
}

void FontListFree() {
  if (gBlock) MemFree(gBlock);
  gBlock = 0;
  gCount = 0;
  gUsed = 0;
  gNames.clear();
}

int16_t FontListGetCount() {
  return gCount;
}

// An exact, case-sensitive match that answers the entry's number, or -1 for a null or unknown
// face.
int16_t FontListFindName(const char* face) {
  if (!face) return -1;
  int16_t found = -1;
  Walk([&](int16_t number, int16_t, const char* name) {
    if (std::strcmp(name, face) != 0) return false;
    found = number;
    return true;
  });
  return found;
}

// The pointer belongs to gNames and holds until the list is rebuilt or freed. Entry number n sits
// at index n - 1.
const char* FontListGetName(int16_t number) {
  if (number < 1 || number > static_cast<int16_t>(gNames.size())) return nullptr;
  return gNames[static_cast<size_t>(number - 1)].c_str();
}

int16_t FontListGetName(char* out, int32_t outSize, int16_t number) {
  if (!out || outSize <= 0) return 0;
  out[0] = 0;
  int16_t length = 0;
  Walk([&](int16_t n, int16_t, const char* name) {
    if (n != number) return false;
    // A longer name is cut to leave room for the zero: "Arial" with outSize 4 gives "Ari" and the
    // answer 3.
    size_t copy = std::min(std::strlen(name), static_cast<size_t>(outSize - 1));
    std::memcpy(out, name, copy);
    out[copy] = 0;
    length = static_cast<int16_t>(copy);
    return true;
  });
  return length;
}

int16_t FontListGetIcon(int16_t number) {
  int16_t icon = 0;
  Walk([&](int16_t n, int16_t i, const char*) {
    if (n != number) return false;
    icon = i;
    return true;
  });
  return icon;
}

int16_t FontListFillItems(ItemList items) {
  if (gCount == 0) return 0;
  struct Font {
    std::string name;
    int16_t number, icon;
  };
  // Names are copied out of the block, so sorting does not disturb the numbers and the order of
  // the entries there.
  std::vector<Font> fonts;
  Walk([&](int16_t n, int16_t icon, const char* name) {
    if (*name) fonts.push_back(Font{name, n, icon});
    return false;
  });
  // The order of a sorted list box: letters alike whatever their case.
  auto folded = [](const std::string& s) {
    std::string f = s;
    for (char& c : f)
      if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return f;
  };
  std::stable_sort(fonts.begin(), fonts.end(),
                   [&](const Font& a, const Font& b) { return folded(a.name) < folded(b.name); });
  for (const Font& f : fonts) {
    int16_t n = ItemListAddText(items, f.name.c_str());
    if (n <= 0) break;
    ItemListSetIcon(items, n, f.icon);
    // After sorting, an item's position no longer tells its font, so the font number travels as
    // item data.
    ItemListSetData(items, n, f.number);
  }
  return 1;
}

namespace {

constexpr int16_t kDefaultText = 1527;

// The entry whose item data is value; CB_ERR when none.
LResult EntryWithData(WinHandle combo, int32_t value) {
  LResult count = WinSendMessage(combo, CB_GETCOUNT, 0, 0);
  for (LResult i = 0; i < count; ++i)
    if (static_cast<int32_t>(WinSendMessage(combo, CB_GETITEMDATA, static_cast<WParam>(i), 0)) ==
        value)
      return i;
  return CB_ERR;
}

} // namespace

int16_t PickListFontCombo(WinHandle combo, int16_t fontNo, int16_t withDefault) {
  if (gCount == 0 || !combo) return 0;
  LResult selected = CB_ERR;
  // An empty box is filled from the list; one that already has entries keeps them and just gets a
  // new selection.
  if (WinSendMessage(combo, CB_GETCOUNT, 0, 0) <= 0) {
    Walk([&](int16_t n, int16_t, const char* name) {
      if (!*name) return false;
      LResult at = WinSendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LParam>(name));
      if (at >= 0) WinSendMessage(combo, CB_SETITEMDATA, static_cast<WParam>(at), n);
      return false;
    });
    if (withDefault) {
      std::string text = ResString(kDefaultText);
      LResult at = WinSendMessage(combo, CB_ADDSTRING, 0, reinterpret_cast<LParam>(text.c_str()));
      // Font numbers start at 1, so -1 can mark the default entry without clashing with a font.
      if (at >= 0) WinSendMessage(combo, CB_SETITEMDATA, static_cast<WParam>(at), -1);
    }
    // A sorting box moves entries as they come, so the choice is found by its number.
    if (fontNo != -1) selected = EntryWithData(combo, fontNo);
    if (selected != CB_ERR) WinSendMessage(combo, CB_SETCURSEL, static_cast<WParam>(selected), 0);
  } else if (const char* name = FontListGetName(fontNo); name && fontNo != -1) {
    selected = WinSendMessage(combo, CB_SELECTSTRING, static_cast<WParam>(-1),
                              reinterpret_cast<LParam>(name));
  }
  if (selected == CB_ERR) {
    // Nothing matched, or fontNo was -1: choose the default entry if wanted and present, otherwise
    // the first row.
    LResult fallback = withDefault ? EntryWithData(combo, -1) : 0;
    if (fallback == CB_ERR) fallback = 0;
    WinSendMessage(combo, CB_SETCURSEL, static_cast<WParam>(fallback), 0);
  }
  return 1;
}
