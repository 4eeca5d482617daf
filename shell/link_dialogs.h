// The dialogs that choose and reorder the card's family links: Begin (what to do first in a
// new family file), Edit Parents and Edit Spouses (the partners' parents' and spouse
// families: order, preferred one, removal), Select Spouse (which spouse family of a person)
// and Find ID# (a family or person by number). Installed at start-up by LinkInstallDialogs.
#pragma once

#include "platform/memory.h"
#include "platform/win_types.h"

#include <cstdint>

constexpr int16_t LINK_REMOVED_MAX = 50;

// One partner's page of Edit Parents or Edit Spouses. person 0: no such page.
struct LinkPage {
  int32_t person = 0;
  int16_t listId = 0;
  MemHandle list = 0;
  int16_t removedCount = 0;
  int32_t removed[LINK_REMOVED_MAX] = {};
};

int16_t BeginDlgLogic(WinHandle dialog, int16_t code);
// family: the card's family on entry; on exit the family the card is to show (0 none).
int16_t EditParentsDlgLogic(WinHandle dialog, int16_t code, int32_t* family);
int16_t EditSpousesDlgLogic(WinHandle dialog, int16_t code, int32_t* family);
// value: a person on entry (low 24 bits), the chosen family on exit.
int16_t SelectSpouseDlgLogic(WinHandle dialog, int16_t code, int32_t* value);
// mode 0 family, 1 person (answers the person's preferred family), 2 person id; value is the
// number shown first and the result.
int16_t FindIdDlgLogic(WinHandle dialog, int16_t code, int32_t* value, int16_t mode);

// The rows of a page (answers their count) and writing a page's rows back to its person.
int16_t EditParentsFillList(LinkPage& page);
int16_t EditSpousesFillList(MemHandle list, int32_t person, int16_t markPreferred);

void LinkInstallDialogs();
