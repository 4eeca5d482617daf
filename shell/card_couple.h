// The couple shown on the family card: which family, its partners with their parents, and
// its child links. Rebuilt after every action.
#pragma once

#include <cstdint>

struct CardCouple {
  int16_t empty; // 1 when the card shows no family
  int32_t familyId;
  int32_t husband;
  int32_t husbandFather;
  int32_t husbandMother;
  int32_t husbandParents;
  int32_t wife;
  int32_t wifeFather;
  int32_t wifeMother;
  int32_t wifeParents;
  uint32_t children[50]; // ChildLink values in order, 0 behind the last
  int16_t childCount;
  int16_t noChildren; // 1 when the couple is recorded as having no children
  int32_t changedStamp;
};
