// Building the card's couple: reads the family, its partners, their preferred parents and the
// children, and fills the elements that show them.
#include "shell/card_couple.h"
#include "shell/person_views.h"

#include "core/date_format.h"
#include "core/field_catalogue.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/person_names.h"
#include "core/person_queries.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/res_strings.h"
#include "core/services/field_texts.h"
#include "core/services/progress.h"
#include "core/settings_block.h"
#include "core/shared_numbers.h"
#include "core/tagged_record.h"
#include "core/value_list.h"
#include "editing/sources.h"
#include "output/out_primitives.h"
#include "reports/shared_numbers.h"
#include "shell/card_drag.h"
#include "shell/card_elements.h"
#include "shell/card_layout.h"
#include "shell/card_texts.h"
#include "shell/frame.h"
#include "shell/menu_update.h"
#include "shell/nav_history.h"

#include <algorithm>
#include <cstdio>
#include <span>
#include <string>

CardCouple gCurrentCouple{};
int32_t gCardPrevFamily = 0;
int16_t gCardHasAddress = 0;

namespace {
constexpr int16_t STATUS_UNMARRIED = 15;
constexpr int16_t CHILD_STATUS_FIRST_DEF = 119;
constexpr int16_t DEF_TAG_COLOR = 50; // a child status's outline colour
constexpr const char* MORE_TEXT = "More...";
constexpr int16_t FIELD_NAME_SIZE = 512;
constexpr int32_t SOUNDEX_NAME_MAX = 255;

// The wife's side is filled into a record of its own and merged (its father, mother and
// parents' family arrive in the husband fields).
CardCouple gCardWifeSlot{};
// The couple the card shows now; an id that does not exist answers it marked empty.
CardCouple gCardRecord{};

int32_t GetLong(MemHandle rec, int16_t tag) {
  int32_t v = 0;
  RecGetLong(rec, tag, &v);
  return v;
}

int16_t GetShort(MemHandle rec, int16_t tag) {
  int16_t v = 0;
  RecGetShort(rec, tag, &v);
  return v;
}

// Reads a record that exists; a missing or unreadable one leaves rec empty.
bool ReadExisting(int16_t type, MemHandle rec, int32_t id) {
  if (id < 1 || ListRecordExists(type, id) == 0 || ListReadRecord(type, rec, id) != 0) {
    RecClear(rec);
    return false;
  }
  return true;
}

std::string StatusName(int16_t status) {
  char name[FIELD_NAME_SIZE] = "";
  FieldGetKindAndName(status, name);
  return name;
}

std::string DatePlaceText(const DateEntry& date, const char* place) {
  char text[DATE_FORMAT_SIZE] = "";
  DateFormat(text, &date, gDateStyle, 0);
  std::string out = text;
  if (!out.empty() && *place) out += "  ";
  out += place;
  return out;
}

bool ShowCitationNumbers() {
  return SettingsGetShort(FS_OFF_SHOW_CITATION_NUMBERS) != 0;
}

// The citation marker of a list, which is freed.
std::string TakeCitationMarker(MemHandle& list) {
  char marker[CARD_TEXT_SIZE] = "";
  if (list) {
    CiteFormatMarker(std::span<char>(marker, sizeof marker), list);
    MemFree(list);
    list = 0;
  }
  return marker;
}

void FillMarriageLines(MemHandle familyRec) {
  DateEntry date{};
  char place[ITEM_TEXT_MAX + 1] = "";
  MemHandle citations = 0;
  int16_t status = FamilyRecGetCoupleEvent(familyRec, 0, &date, place, nullptr,
                                           ShowCitationNumbers() ? &citations : nullptr);
  std::string line = status == STATUS_UNMARRIED ? StatusName(status) : DatePlaceText(date, place);
  if (status != STATUS_UNMARRIED) line += TakeCitationMarker(citations);
  if (citations) MemFree(citations);
  CardSetElementText(CARD_ID_MARRIAGE, line.c_str());

  date = DateEntry{};
  place[0] = 0;
  status = FamilyRecGetCoupleEvent(familyRec, 1, &date, place, nullptr, nullptr);
  if (status) {
    CardSetElementText(CARD_ID_END_STATUS, StatusName(status).c_str());
    CardSetElementText(CARD_ID_END_DATE, DatePlaceText(date, place).c_str());
  } else {
    CardSetElementText(CARD_ID_END_STATUS, nullptr);
    CardSetElementText(CARD_ID_END_DATE, nullptr);
  }
}

// One parent button with its life dates; shape `absent` when there is nobody.
void FillParent(int16_t id, int32_t person, int16_t absent) {
  char name[NAME_TEXT_SIZE] = "";
  char dates[LIFE_DATES_SIZE] = "";
  int16_t shape = absent;
  if (person) {
    shape = PersonGetFullName(person, name, 0, 1);
    PersonLifeDatesText(person, dates, SettingsGetShort(FS_OFF_PARENT_FULL_DATES), 0, 1);
  }
  CardSetElementDraggable(id, person ? 1 : 0);
  CardSetElementText(id, name);
  CardSetElementShape(id, shape);
  CardSetElementText(static_cast<int16_t>(id + 1), dates);
}

// One partner's side: ids 10-19 (offset 0) or 30-39 (offset 20).
void CardFillPartner(CardCouple* record, int32_t person, int16_t offset) {
  MemHandle rec = gPersonRec2;
  char name[NAME_TEXT_SIZE] = "";
  int16_t shape = offset ? 2 : 1;
  std::string text;
  uint32_t code = 0;
  int32_t relationship = 0;
  bool present = ReadExisting(REC_PERSON, rec, person);
  if (present) {
    if (!gCardHasAddress) gCardHasAddress = RecHasAddress(rec);
    shape = PersonRecFullName(rec, name, 0, 1);
    text = name;
    relationship = GetLong(rec, TAG_RELATIONSHIP);
    if (ViewGetSoundexFlag(gCurrentView)) {
      char last[SOUNDEX_NAME_MAX + 1] = "";
      RecGetString(rec, TAG_LAST_NAME, last, SOUNDEX_NAME_MAX);
      code = SoundexEncodeName(last);
    }
    if (ShowCitationNumbers()) {
      // The citations are read through the main person buffer; ours stays loaded.
      MemHandle citations = OutPersonCitations(person);
      text += TakeCitationMarker(citations);
    }
  }
  auto id = [offset](int16_t base) { return static_cast<int16_t>(base + offset); };
  CardSetElementCode(id(10), static_cast<int32_t>(code));
  CardSetElementArrow(id(10), present && GetLong(rec, TAG_SPOUSES + 1) != 0);
  CardSetElementDraggable(id(10), present ? 1 : 0);
  CardSetElementShape(id(10), shape);
  CardSetElementText(id(10), text.c_str());
  // The view lines are made from the person as read (a cleared buffer for nobody).
  CardSetElementLines(id(11), ViewFormatPerson(present ? person : 0, rec));
  char words[CARD_TEXT_SIZE] = "";
  if (relationship) RelFormatCode(relationship, shape, words);
  CardSetElementText(id(17), words);

  int16_t index = present ? GetShort(rec, TAG_PREF_PARENTS) : 0;
  int32_t parents = 0;
  if (present && index >= 0 && index < LINK_MAX_PARENTS)
    parents = GetLong(rec, static_cast<int16_t>(TAG_PARENTS + index));
  if (parents && ListRecordExists(REC_FAMILY, parents) == 0) parents = 0;
  bool choice = index != 0 || (parents && GetLong(rec, TAG_PARENTS + 1) != 0);
  CardSetElementPlaced(id(16), choice ? 1 : 0);

  int32_t father = 0, mother = 0, secondChild = 0;
  if (parents && ReadExisting(REC_FAMILY, gFamilyRec, parents)) {
    father = GetLong(gFamilyRec, TAG_HUSBAND);
    mother = GetLong(gFamilyRec, TAG_WIFE);
    secondChild = GetLong(gFamilyRec, TAG_CHILDREN + 1);
  }
  if (father && ListRecordExists(REC_PERSON, father) == 0) father = 0;
  if (mother && ListRecordExists(REC_PERSON, mother) == 0) mother = 0;
  CardShowElement(id(18), secondChild ? 1 : 0);
  FillParent(id(12), father, 1);
  FillParent(id(14), mother, 2);
  record->husbandFather = father;
  record->husbandMother = mother;
  record->husbandParents = parents;
}

void CardMergeWifeSlot(CardCouple* record) {
  record->wifeFather = gCardWifeSlot.husbandFather;
  record->wifeMother = gCardWifeSlot.husbandMother;
  record->wifeParents = gCardWifeSlot.husbandParents;
  record->changedStamp = std::max(record->changedStamp, gCardWifeSlot.changedStamp);
  record->empty = 0;
}

// Columns and rows of the child grid by the number of children.
void ChildGridShape(int16_t count, int16_t* columns, int16_t* rows) {
  static constexpr int16_t kShape[21][2] = {{0, 0}, {1, 1}, {2, 1}, {1, 3}, {2, 2}, {3, 2}, {2, 3},
                                            {3, 3}, {3, 3}, {3, 3}, {3, 4}, {3, 4}, {3, 4}, {4, 4},
                                            {4, 4}, {4, 4}, {4, 4}, {4, 5}, {4, 5}, {4, 5}, {4, 5}};
  count = std::clamp<int16_t>(count, 0, 20);
  *columns = kShape[count][0];
  *rows = kShape[count][1];
}

void CardSetChildButton(ChildLink link, int16_t i, const WinRect& rect, bool more) {
  auto id = static_cast<int16_t>(CARD_ID_FIRST_CHILD + i);
  std::string text = MORE_TEXT;
  int16_t shape = 1, bold = 1, arrow = 0, outline = CARD_COLOR_DEFAULT,
          textColor = CARD_COLOR_DEFAULT;
  if (!more) {
    int16_t mark = 0, status = 0;
    LinkSplitChild(&link, &mark, &status);
    char first[NAME_PART_MAX + 1] = "";
    bool present = ReadExisting(REC_PERSON, gPersonRec2, static_cast<int32_t>(link));
    if (present) RecGetString(gPersonRec2, TAG_FIRST_NAME, first, NAME_PART_MAX);
    text = *first ? first : ResString(STR_UNNAMED);
    shape = present ? GetShort(gPersonRec2, TAG_SEX) : 0;
    arrow = present && GetLong(gPersonRec2, TAG_SPOUSES + 1) != 0;
    bold = mark;
    if (status >= 1 && status <= 14 &&
        ReadExisting(REC_DEFINITION, gDefRec, CHILD_STATUS_FIRST_DEF + status))
      outline = GetShort(gDefRec, DEF_TAG_COLOR);
    if (present && PersonRecHasChildren(gPersonRec2))
      textColor = SettingsGetShort(FS_OFF_CHILD_DESC_COLOR);
  }
  CardSetElementRect(id, rect);
  CardSetElementShape(id, shape);
  CardSetElementArrow(id, arrow);
  CardSetElementBold(id, bold);
  CardSetElementColor(id, outline);
  CardSetElementTextColor(id, textColor);
  CardSetElementText(id, text.c_str());
  CardSetElementDraggable(id, more ? 0 : 1); // "More..." is nobody to drag
  CardSetElementPlaced(id, 1);
}

void CardClearChildButtons() {
  int16_t id = CARD_ID_FIRST_CHILD;
  while (id <= CARD_ID_LAST_CHILD && CardSetElementPlaced(id, 0))
    id++;
  if (id > CARD_ID_FIRST_CHILD + 11) CardRedrawElement(CARD_ID_ADD_CHILD);
}
} // namespace

void CardForgetCouple() {
  gCardRecord = CardCouple{};
  gCardWifeSlot = CardCouple{};
  gCurrentCouple = CardCouple{};
  gCardPrevFamily = 0;
  gCardHasAddress = 0;
}

void CardPlaceChildren(const CardCouple* couple) {
  CardClearChildButtons();
  int16_t columns = 0, rows = 0;
  ChildGridShape(couple->childCount, &columns, &rows);
  int16_t count = std::min<int16_t>(couple->childCount, 20);
  for (int16_t i = 0; i < count; i++) {
    WinRect rect = CardChildButtonRect(columns, rows, count, i);
    bool more = i == 19 && couple->childCount > 20;
    CardSetChildButton(couple->children[i], i, rect, more);
  }
}

CardCouple* CardBuildCouple(CardCouple* buffer, int32_t familyId, int16_t pushHistory) {
  BusySetCursor(-1);
  int32_t lastFamily = 0;
  ListScan(REC_FAMILY, nullptr, &lastFamily, nullptr, nullptr, nullptr, nullptr);
  if (familyId < 1 || familyId > lastFamily || !ReadExisting(REC_FAMILY, gFamilyRec, familyId)) {
    gCardRecord.empty = 1;
    gCardRecord.familyId = gCardPrevFamily;
    BusySetCursor(0);
    *buffer = gCardRecord;
    return buffer;
  }
  CardCouple record{};
  int32_t husband = GetLong(gFamilyRec, TAG_HUSBAND);
  int32_t wife = GetLong(gFamilyRec, TAG_WIFE);
  FamilyRecLoadChildren(gFamilyRec, &record);
  FillMarriageLines(gFamilyRec);

  gCardPrevFamily = familyId;
  CardSetElementAlt(CARD_ID_IMAGES, GetLong(gFamilyRec, TAG_IMAGES) != 0 ? 1 : 0);
  gCardHasAddress = RecHasAddress(gFamilyRec);

  CardFillPartner(&record, husband, 0);
  gCardWifeSlot = CardCouple{};
  CardFillPartner(&gCardWifeSlot, wife, 20);
  CardSetElementAlt(CARD_ID_ADDRESS, gCardHasAddress);
  CardMergeWifeSlot(&record);
  record.familyId = familyId;

  if (!record.noChildren) CardSetElementText(CARD_ID_NO_CHILDREN, nullptr);
  CardPlaceChildren(&record);
  if (record.noChildren)
    CardSetElementText(CARD_ID_NO_CHILDREN, ResString(STR_NO_CHILDREN).c_str());

  record.husband = husband;
  record.wife = wife;
  if (pushHistory) NavPushFamily(familyId);
  CardShowElement(CARD_ID_BACK, NavFamilyCount(0) != 0 ? 1 : 0);
  CardShowElement(CARD_ID_FORWARD, NavFamilyCount(1) != 0 ? 1 : 0);
  CardShowElement(CARD_ID_HOME, familyId != SettingsHomeFamily() ? 1 : 0);

  FrameSetStatusFamily(familyId);
  BusySetCursor(0);
  CardSetDropCouple(&record);
  MenuUpdateForCardCouple(&record);
  gCardRecord = record;
  *buffer = record;
  return buffer;
}
