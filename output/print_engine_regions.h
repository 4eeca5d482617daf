// Layout regions of a page: the free area of the page body, whose top moves down as lines are
// placed, and up to ten areas taken by pictures beside which text flows.
#pragma once

#include "output/print_engine.h"

class PrintRegionList {
public:
  void Init(const WinRect& body); // the page body as the free area; no taken areas
  // false when the list is full: the caller places the area another way.
  bool Add(const WinRect& taken);
  void SetTop(int32_t top, int32_t bottom); // 0 keeps an edge
  const WinRect& Free() const { return free_; }
  int Count() const { return count_; }
  const WinRect& Taken(int n) const { return taken_[n]; }
  // Whether a line of that height fits at the free area's top; out: where it lies, narrowed
  // beside taken areas (or moved below them, always with fullWidth).
  bool Fit(WinRect& out, int32_t height, bool fullWidth) const;

private:
  WinRect free_{};
  WinRect taken_[PRINT_REGIONS_MAX] = {};
  int count_ = 0; // invariant: 0..PRINT_REGIONS_MAX
};
