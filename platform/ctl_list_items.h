// The items of a LISTBOX or a COMBOBOX's list: texts with 32-bit item data, kept sorted on
// request, with the searches both controls answer. Internal to the control modules.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct CtlListItem {
  std::string text; // Windows-1252
  uintptr_t data = 0;
};

class CtlListItems {
public:
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  bool Valid(int32_t i) const { return i >= 0 && i < Count(); }
  const CtlListItem& At(int32_t i) const { return items_[static_cast<size_t>(i)]; }
  CtlListItem& At(int32_t i) { return items_[static_cast<size_t>(i)]; }

  // Appends, or with sorted inserts after the last item that compares not greater; answers
  // the index.
  int32_t Add(std::string_view text, bool sorted);
  // Inserts at index (-1: at the end); -1 when index is out of range.
  int32_t Insert(int32_t index, std::string_view text);
  bool Delete(int32_t index);
  void Clear() { items_.clear(); }
  // The first item after start (wrapping; start -1 searches from the top) whose text begins
  // with prefix (exact: equals it), ignoring case; -1 when none.
  int32_t Find(int32_t start, std::string_view prefix, bool exact) const;

  // The answers both controls give to their text and item-data messages; -1 (their error
  // code) for an index out of range or no buffer.
  intptr_t CopyText(int32_t i, char* buf) const;
  intptr_t TextLength(int32_t i) const;
  intptr_t Data(int32_t i) const;
  bool SetData(int32_t i, uintptr_t data);

  // The selection once item deleted is gone: none when it was the one, else the same item.
  static int32_t SelectionAfterDelete(int32_t sel, int32_t deleted) {
    return sel == deleted ? -1 : sel > deleted ? sel - 1 : sel;
  }

  // Case-insensitive order of the Windows-1252 texts, as sorted lists keep them.
  static int Compare(std::string_view a, std::string_view b);

private:
  std::vector<CtlListItem> items_;
};
