// What the record model needs of the family card: the couple it shows (filled by the link
// questions), its element table and menus that live with the open family file, and the
// person views. Defined by the shell (shell/card_*, shell/menu_update, shell/person_views).
#pragma once

#include <cstdint>

// The couple shown on the family card: which family, its partners with their parents, and
// its child links. Rebuilt after every action.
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

void CardCreateElements();
void CardFreeElements();

// -1 flags the Find > Presets items for rebuilding; 0 updates the items for the card.
void MenuUpdateForCard(int16_t what);

extern int32_t gFirstViewId;
int32_t ViewGetIdAt(int16_t position); // 0 when there is no view at that position
// The stored person views as the report layouts make the defaults of an empty view list: a
// new empty view block, the n-th built-in default view with its name (0 past the last), and
// the block stored (id 0: a new number; answers the number written).
uint32_t ViewLoad(int32_t id);
int16_t ViewBuildDefault(uint32_t view, char* nameOut, int16_t n);
int32_t ViewSave(uint32_t view, int32_t id);

// Removes a field from every stored person view (a field deleted from the file); lays the
// card out again for the card window's size (nothing when there is no card window).
void ViewRemoveField(int16_t fieldCode);
void CmdLayOutCard();
