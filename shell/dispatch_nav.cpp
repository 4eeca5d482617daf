// Moving through the family file: Home, the history, the marked people, the direct line, the
// spouse families, the first, last, next and previous family, and the person walk.
#include "core/list.h"
#include "core/person_links.h"
#include "core/person_queries.h"
#include "core/settings_block.h"
#include "shell/card_elements.h"
#include "shell/dispatch_internal.h"
#include "shell/nav_history.h"

#include <cstdlib>

namespace {

constexpr int16_t FIND_NEXT = 1;
constexpr int16_t FIND_PREVIOUS = 2;
constexpr int16_t FIND_PEOPLE = 1;
constexpr int16_t FIND_FAMILIES = 0;

// Back and Forward: at either end of the history the card stays as it is.
void ShowFromHistory(int32_t familyId) {
  CardCouple scratch{};
  CardBuildCouple(&scratch, familyId, 1);
  if (!scratch.empty) gCurrentCouple = scratch;
}

void ShowIfAny(int32_t familyId) {
  if (familyId > 0) CmdShow(familyId);
}

void ShowQuietlyIfAny(int32_t familyId) {
  if (familyId > 0) CmdShowQuietly(familyId);
}

// PgUp (654) and PgDn (655) walk through the people by number, showing each one's first
// spouse family. The walk goes on from the person it reached last while that person is still
// on the card; two partners numbered one apart count as one step.
void PersonWalk(int16_t id) {
  const int32_t h = gCurrentCouple.husband, w = gCurrentCouple.wife;
  const bool up = id == 654;
  if (gPersonWalk != h && gPersonWalk != w) gPersonWalk = 0;
  int32_t start;
  if (gPersonWalk > 0) {
    if (std::abs(h - w) == 1)
      start = up ? std::max(h, w) : std::min(h, w);
    else
      start = gPersonWalk;
  } else if (h <= 0 && w <= 0) {
    start = up ? 0 : -1;
  } else if (h <= 0 || w <= 0) {
    start = h > 0 ? h : w;
  } else if (std::abs(h - w) < 2) {
    start = up ? std::max(h, w) : std::min(h, w);
  } else {
    start = up ? std::min(h, w) : std::max(h, w);
  }
  int32_t person = RecFindNextId(start, up ? FIND_NEXT : FIND_PREVIOUS, FIND_PEOPLE);
  // Someone without a spouse family has no card to show; the walk goes on past them, or it
  // would come back to them at every key. Once round the file is enough.
  int32_t family = person > 0 ? PersonGetSpouseFamily(person, 0) : 0;
  if (person > 0 && family < 1) {
    int32_t highest = 0;
    ListScan(REC_PERSON, nullptr, &highest, nullptr, nullptr, nullptr, nullptr);
    for (int32_t next = person, step = 0; family < 1 && step < highest; ++step) {
      next = up ? (next >= highest ? 1 : next + 1) : (next <= 1 ? highest : next - 1);
      if (next == person) break;
      if (!ListRecordExists(REC_PERSON, next)) continue;
      family = PersonGetSpouseFamily(next, 0);
      if (family > 0) person = next;
    }
  }
  gPersonWalk = person;
  if (person < 1 || family < 1) return;
  FamilyCheckPartnerSex(person, family);
  CmdShowQuietly(family);
}

void FirstSpouseFamilyOf(int32_t start, int16_t direction) {
  int32_t person = RecFindNextId(start, direction, FIND_PEOPLE);
  if (person > 0) CmdShowQuietly(PersonGetSpouseFamily(person, 0));
}

} // namespace

int16_t CmdNavCommand(int16_t id, int32_t argument) {
  const CardCouple& c = gCurrentCouple;
  switch (id) {
  case 307: CmdShow(SettingsHomeFamily()); return CMD_DONE;
  case 308: ShowFromHistory(NavFamilyBack()); return CMD_DONE;
  case 309: ShowFromHistory(NavFamilyForward()); return CMD_DONE;
  case 630:
  case 636: return CmdDispatch(85, 0);
  case 631:
  case 637: return CmdDispatch(87, 0);
  case 632: ShowIfAny(LinkFindDirectLineFamily(&gCurrentCouple)); return CMD_DONE;
  case 640:
    if (c.wife > 0) ShowIfAny(PersonNextSpouseFamily(c.wife, c.familyId));
    return CMD_DONE;
  case 641:
    if (c.husband > 0) ShowIfAny(PersonNextSpouseFamily(c.husband, c.familyId));
    return CMD_DONE;
  case 646: {
    // "c n" names the n-th child; 0 and below name the first, past the last names none.
    if (argument > LINK_MAX_CHILDREN) return CMD_DONE;
    int16_t k = static_cast<int16_t>(argument > 1 ? argument - 1 : 0);
    int32_t child = FamilyGetChild(c.familyId, k, nullptr, nullptr);
    if (child > 0) ShowIfAny(PersonGetPreferredFamily(child));
    return CMD_DONE;
  }
  case 648: ShowQuietlyIfAny(RecFindNextId(0, FIND_NEXT, FIND_FAMILIES)); return CMD_DONE;
  case 649: ShowQuietlyIfAny(RecFindNextId(-1, FIND_PREVIOUS, FIND_FAMILIES)); return CMD_DONE;
  case 650: ShowQuietlyIfAny(RecFindNextId(c.familyId, FIND_NEXT, FIND_FAMILIES)); return CMD_DONE;
  case 651:
    ShowQuietlyIfAny(RecFindNextId(c.familyId, FIND_PREVIOUS, FIND_FAMILIES));
    return CMD_DONE;
  case 652: FirstSpouseFamilyOf(0, FIND_NEXT); return CMD_DONE;
  case 653: FirstSpouseFamilyOf(-1, FIND_PREVIOUS); return CMD_DONE;
  case 654:
  case 655: PersonWalk(id); return CMD_DONE;
  case 664:
  case 665: {
    int32_t parents = id == 664 ? c.husbandParents : c.wifeParents;
    if (parents > 0)
      CmdShow(parents);
    else
      CmdBeep();
    return CMD_DONE;
  }
  case CMD_GO_FAMILY:
    if (gCardWnd) CmdShowQuietly(argument);
    return CMD_DONE;
  case 656: CmdShow(c.familyId); return CMD_DONE;
  default: return CMD_NO_ROW;
  }
}
