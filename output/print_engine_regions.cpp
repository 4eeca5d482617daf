// Where a line of text can go on a page beside the pictures already placed.
#include "output/print_engine_regions.h"

#include <algorithm>
#include <cassert>

void PrintRegionList::Init(const WinRect& body) {
  free_ = body;
  count_ = 0;
}

bool PrintRegionList::Add(const WinRect& taken) {
  assert(count_ >= 0 && count_ <= PRINT_REGIONS_MAX);
  if (count_ >= PRINT_REGIONS_MAX) return false;
  taken_[count_++] = taken;
  return true;
}

void PrintRegionList::SetTop(int32_t top, int32_t bottom) {
  if (top) free_.top = top;
  if (bottom) free_.bottom = bottom;
}

bool PrintRegionList::Fit(WinRect& out, int32_t height, bool fullWidth) const {
  out = {free_.left, free_.top, free_.right, free_.top + height};
  // Taken areas are met top to bottom; moving below one may meet the next.
  for (bool moved = true; moved;) {
    moved = false;
    const WinRect* previous = nullptr;
    for (int i = 0; i < count_; ++i) {
      const WinRect& t = taken_[i];
      if (t.bottom <= out.top || t.top >= out.bottom || t.right <= out.left || t.left >= out.right)
        continue;
      if (fullWidth || previous) {
        // Below this area, or with a second one beside the line, below the first.
        int32_t top = fullWidth ? t.bottom : previous->bottom;
        out = {free_.left, top, free_.right, top + height};
        moved = true;
        break;
      }
      previous = &t;
      if (t.left <= free_.left + 1)
        out.left = std::max(out.left, t.right);
      else
        out.right = std::min(out.right, t.left);
    }
  }
  return out.bottom <= free_.bottom;
}
