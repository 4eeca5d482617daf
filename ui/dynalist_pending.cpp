// STAND-IN until the choice lists land; see dynalist_pending.h. Weak, so the real modules win.
// The popup shows nothing: it follows the held button and answers the 16-pixel line under the
// pointer at release, counted from the rectangle's top.
#include "ui/dynalist_pending.h"

#include "platform/win.h"

#include <cstring>

namespace {
// Holds a choice list in one block, a count followed by fixed-size items numbered from 1, and
// picks an item by where the pointer is. ItemListAddText grows the block by one item, and the
// other item calls check the number under a lock before they touch it. The popup call waits for
// the release and turns the distance from the rectangle's top into an item number.
struct PendingItem {
  int16_t check;
  char text[62];
};
struct PendingList {
  int16_t count;
};
constexpr int32_t kLine = 16, kWidth = 150;
// Items start right after the count. The number is not checked here, so callers must do it.
PendingItem* ItemAt(PendingList* l, int16_t n) {
  return reinterpret_cast<PendingItem*>(l + 1) + (n - 1);
}
} // namespace

__attribute__((weak)) MemHandle ItemListCreate() {
  return MemAlloc(sizeof(PendingList));
}
__attribute__((weak)) int16_t ItemListFree(MemHandle list) {
  if (list) MemFree(list);
  return 0;
}
__attribute__((weak)) int16_t ItemListAddText(MemHandle list, const char* text) {
  if (!list) return 0;
  int16_t n;
  {
    MemLocked<PendingList> l(list);
    n = static_cast<int16_t>(l->count + 1);
  }
  // The lock is released before the block grows. On failure the count is unchanged and the answer
  // is 0, which is no valid item number.
  if (!MemRealloc(list, sizeof(PendingList) + sizeof(PendingItem) * n)) return 0;
  MemLocked<PendingList> l(list);
  l->count = n;
  std::strncpy(ItemAt(l.get(), n)->text, text, sizeof(PendingItem::text) - 1);
  return n;
}
__attribute__((weak)) int16_t ItemListGetCount(MemHandle list) {
  MemLocked<PendingList> l(list);
  return l ? l->count : 0;
}
__attribute__((weak)) int16_t ItemListGetText(MemHandle list, int16_t n, char* out, int32_t size) {
  // The output is emptied first, so a bad number or list leaves an empty string.
  if (size > 0) out[0] = '\0';
  MemLocked<PendingList> l(list);
  if (!l || n < 1 || n > l->count || size <= 0) return 0;
  std::strncpy(out, ItemAt(l.get(), n)->text, static_cast<size_t>(size - 1));
  out[size - 1] = '\0';
  return static_cast<int16_t>(std::strlen(out));
}
__attribute__((weak)) int16_t ItemListSetCheck(MemHandle list, int16_t n, int16_t state) {
  MemLocked<PendingList> l(list);
  if (!l || n < 1 || n > l->count) return 0;
  int16_t old = ItemAt(l.get(), n)->check;
  ItemAt(l.get(), n)->check = state;
  return old;
}
__attribute__((weak)) int16_t ItemListIsChecked(MemHandle list, int16_t n) {
  MemLocked<PendingList> l(list);
  if (!l || n < 1 || n > l->count) return 0;
  return ItemAt(l.get(), n)->check != 0;
}
__attribute__((weak)) int16_t PopupChooseWhileHeld(MemHandle list, const GdiRect* screenRect,
                                                   int16_t) {
  WinPoint p{};
  // Joining the two states with OR keeps the sign bit, so the result is negative while either
  // button is down.
  while ((WinGetAsyncKeyState(VK_LBUTTON) | WinGetAsyncKeyState(VK_RBUTTON)) < 0)
    WinGetCursorPos(&p);
  WinGetCursorPos(&p);
  if (!screenRect) return -1;
  int32_t dx = p.x - screenRect->left, dy = p.y - screenRect->top;
  // A negative dy must be refused before the division, which would round -5 / 16 to 0 and give
  // item 1.
  if (dx < 0 || dx >= kWidth || dy < 0) return -1;
  // A release 35 pixels down gives 35 / 16 + 1 = item 3.
  int16_t n = static_cast<int16_t>(dy / kLine + 1);
  return n <= ItemListGetCount(list) ? n : -1;
}
