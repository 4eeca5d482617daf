// List items of LISTBOX and COMBOBOX.
#include "platform/ctl_list_items.h"

#include "platform/ctl_chars.h"

#include <cstddef>
#include <cstring>

// Keeps texts in one ordered vector and answers by index. An index is an item's only identity, so
// an insertion or deletion shifts those after it and the caller adjusts any it holds. Compare
// folds case byte by byte and serves both the sorted insertion and the search.
int CtlListItems::Compare(std::string_view a, std::string_view b) {
  size_t n = a.size() < b.size() ? a.size() : b.size();
  for (size_t i = 0; i < n; ++i) {
    unsigned char x = CtlCharLower(static_cast<unsigned char>(a[i]));
    unsigned char y = CtlCharLower(static_cast<unsigned char>(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

int32_t CtlListItems::Add(std::string_view text, bool sorted) {
  size_t at = items_.size();
  if (sorted) {
    at = 0;
    // Stepping past equal texts keeps duplicates in order of arrival: "b" added to A, B, C lands
    // at 2. The scan relies on the items being in order already.
    while (at < items_.size() && Compare(items_[at].text, text) <= 0)
      ++at;
  }
  items_.insert(items_.begin() + static_cast<ptrdiff_t>(at), CtlListItem{std::string(text), 0});
  return static_cast<int32_t>(at);
}

int32_t CtlListItems::Insert(int32_t index, std::string_view text) {
  if (index == -1) index = Count();
  if (index < 0 || index > Count()) return -1;
  items_.insert(items_.begin() + index, CtlListItem{std::string(text), 0});
  return index;
}

bool CtlListItems::Delete(int32_t index) {
  if (!Valid(index)) return false;
  items_.erase(items_.begin() + index);
  return true;
}

int32_t CtlListItems::Find(int32_t start, std::string_view prefix, bool exact) const {
  int32_t n = Count();
  if (n == 0) return -1;
  if (start < -1 || start >= n) start = -1;
  for (int32_t k = 1; k <= n; ++k) {
    // With 3 items and start 1 the order is 2, 0, 1: the start item is tried last.
    int32_t i = (start + k) % n;
    const std::string& t = items_[static_cast<size_t>(i)].text;
    if (exact ? Compare(t, prefix) == 0
              : t.size() >= prefix.size() &&
                    Compare(std::string_view(t).substr(0, prefix.size()), prefix) == 0)
      return i;
  }
  return -1;
}

intptr_t CtlListItems::CopyText(int32_t i, char* buf) const {
  if (!Valid(i) || !buf) return -1;
  const std::string& t = At(i).text;
  // The terminating zero is copied too, so buf needs TextLength + 1 bytes.
  std::memcpy(buf, t.c_str(), t.size() + 1);
  return static_cast<intptr_t>(t.size());
}

intptr_t CtlListItems::TextLength(int32_t i) const {
  return Valid(i) ? static_cast<intptr_t>(At(i).text.size()) : -1;
}

intptr_t CtlListItems::Data(int32_t i) const {
  return Valid(i) ? static_cast<intptr_t>(At(i).data) : -1;
}

bool CtlListItems::SetData(int32_t i, uintptr_t data) {
  if (!Valid(i)) return false;
  At(i).data = data;
  return true;
}
