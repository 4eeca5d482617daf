// The people around a sheet's subject: the parents, the spouses with their marriages and
// children (Person Sheet), the children with their own marriages and the partners' other
// spouses (Family Group Sheet).
#include "core/list.h"
#include "core/person_links.h"
#include "core/person_names.h"
#include "core/person_queries.h"
#include "core/record_tags.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "output/out_primitives.h"
#include "output/report_job.h"
#include "reports/report_body.h"
#include "reports/report_layout.h"
#include "reports/sheet_common.h"
#include "reports/sheet_writer.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

constexpr int16_t LEADER_FULL = 3;
constexpr int16_t EXTRAS_WITH_DATES = NAME_EXTRAS_SHORT | NAME_EXTRAS_DATES; // flags 6
constexpr int16_t EXTRAS_ALL = NAME_EXTRAS_ALL | NAME_EXTRAS_SHORT;          // flags 3

std::vector<int32_t> Range(int16_t type, int32_t id, int16_t firstTag, int16_t count) {
  std::vector<int32_t> out;
  if (id <= 0) return out;
  MemOwned rec(MemAlloc(64));
  if (!rec.get() || ListReadRecord(type, rec.get(), id) != 0) return out;
  for (int16_t i = 0; i < count; ++i) {
    int32_t v = 0;
    if (RecGetLong(rec.get(), static_cast<int16_t>(firstTag + i), &v) != 0 || v == 0) break;
    out.push_back(v);
  }
  return out;
}

std::string FullName(int32_t personId) {
  char name[NAME_TEXT_SIZE] = {};
  if (personId > 0) PersonGetFullName(personId, name, 0, 1);
  return name;
}

std::string FirstName(int32_t personId) {
  char name[NAME_TEXT_SIZE] = {};
  if (personId > 0) PersonGetFirstName(personId, name);
  return name;
}

int16_t Row(const std::string& label, const std::string& value, const std::string& link) {
  return ReportWriteFieldLine(label.c_str(), value.c_str(), "", 0, link.c_str(), nullptr, 0,
                              SheetNameFont());
}

std::string Leader() {
  return SheetBlankValue("", SHEET_BLANK, LEADER_FULL);
}

} // namespace

std::vector<int32_t> SheetSpouseFamilies(int32_t personId) {
  std::vector<int32_t> families = Range(REC_PERSON, personId, TAG_SPOUSES, LINK_MAX_SPOUSES);
  for (int32_t& f : families)
    f &= static_cast<int32_t>(LINK_ID_MASK);
  return families;
}

std::vector<uint32_t> SheetChildLinks(int32_t familyId) {
  std::vector<uint32_t> links;
  for (int32_t v : Range(REC_FAMILY, familyId, TAG_CHILDREN, LINK_MAX_CHILDREN))
    links.push_back(static_cast<uint32_t>(v));
  return links;
}

int16_t SheetWriteSectionFields(int32_t recordId, int16_t section, int16_t format) {
  if (SheetLayoutOrder() || SheetIsBlank(format))
    return SheetWriteFieldsInLayoutOrder(recordId, section, format);
  int16_t wrote = 0;
  if (section == LAYOUT_FAMILY) {
    wrote |= SheetWriteCoupleEvents(recordId, section);
    wrote |= SheetWriteEvents(recordId, section);
    wrote |= SheetWriteAddressFields(recordId, section);
  } else {
    wrote |= SheetWriteEvents(recordId, section);
    wrote |= SheetWriteFacts(recordId, section);
    wrote |= SheetWriteAddressFields(recordId, section);
    wrote |= SheetWriteFlags(recordId, section);
  }
  return wrote;
}

int16_t SheetWriteParents(int32_t personId, int16_t linkFamilies, int16_t format) {
  int32_t father = 0, mother = 0;
  int32_t family = personId > 0 ? PersonGetParents(personId, &father, &mother) : 0;
  family &= static_cast<int32_t>(LINK_ID_MASK);
  int32_t parents[2] = {father & static_cast<int32_t>(LINK_ID_MASK),
                        mother & static_cast<int32_t>(LINK_ID_MASK)};
  int16_t wrote = 0;
  for (int side = 0; side < 2; ++side) {
    int32_t id = parents[side];
    std::string label = side == 0 ? SheetText(SHEET_STR_FATHER, 0, "Father")
                                  : SheetText(SHEET_STR_MOTHER, 0, "Mother");
    if (id <= 0) {
      if (SheetIsBlank(format)) wrote |= Row(label, Leader(), "");
      continue;
    }
    int16_t sex = PersonGetSex(id);
    if ((side == 0 && sex != 1) || (side == 1 && sex != 2))
      label = SheetText(SHEET_STR_PARENT, 0, "Parent");
    std::string value = FullName(id);
    ReportFormatNameExtras(value, static_cast<uint32_t>(id), 0, EXTRAS_WITH_DATES);
    std::string link = linkFamilies ? SheetFamilyLink(family) : SheetPersonLink(id);
    wrote |= Row(label, value, link);
  }
  return wrote;
}

int16_t SheetWriteSpouses(int32_t personId, int16_t format) {
  int16_t number = 1;
  int16_t wrote = 0;
  for (int32_t family : SheetSpouseFamilies(personId)) {
    if (SheetWriteMarriage(personId, family, number, format)) {
      OutNewLine(0);
      wrote = 1;
    }
    ++number;
  }
  if (SheetIsBlank(format)) {
    for (int16_t i = 0; i < SheetRoom(); ++i, ++number) {
      SheetWriteMarriage(0, 0, number, format);
      OutNewLine(0);
      wrote = 1;
    }
  }
  return wrote;
}

int16_t SheetWriteMarriage(int32_t personId, int32_t familyId, int16_t number, int16_t format) {
  int32_t partner = familyId > 0 ? FamilyGetSpouseOf(personId, familyId) : 0;
  partner &= static_cast<int32_t>(LINK_ID_MASK);
  if (number == 1) OutWriteSection(SheetText(SHEET_STR_SPOUSES, 0, "Spouses:").c_str(), 0);
  int16_t wrote = 0;
  if (partner > 0 || SheetIsBlank(format)) {
    OutWriteDivider();
    char label[16];
    std::snprintf(label, sizeof label, "%d", number);
    std::string link = SheetPersonLink(partner);
    SheetBeginEntry(label, static_cast<uint32_t>(partner), link.c_str(), 0, 0);
    SheetWriteSectionFields(partner, LAYOUT_SPOUSE, format);
    SheetWriteParents(partner, 0, format);
    SheetEndEntry();
    SheetQueueNote(partner, LAYOUT_SPOUSE, number, format);
    wrote = 1;
  }
  SheetBeginEntry(nullptr, 0, nullptr, 0, 0);
  wrote |= SheetWriteSectionFields(familyId, LAYOUT_FAMILY, format);
  SheetEndEntry();
  if (SheetQueueNote(familyId, LAYOUT_FAMILY, number, format)) wrote = 1;
  SheetBeginEntry(nullptr, 0, nullptr, 0, 0);
  wrote |= SheetWriteChildList(familyId, format);
  SheetEndEntry();
  return wrote;
}

int16_t SheetWriteChildList(int32_t familyId, int16_t format) {
  OutKeepTogether(0);
  int16_t wrote = 0;
  int16_t children = 0;
  for (uint32_t link : SheetChildLinks(familyId)) {
    if (link == LINK_NO_CHILDREN) {
      wrote |= Row(SheetText(SHEET_STR_NO_CHILDREN, 0, "No Children"), "", "");
      break;
    }
    int32_t child = static_cast<int32_t>(link & LINK_ID_MASK);
    if (child <= 0) continue;
    std::string value = FirstName(child);
    ReportFormatNameExtras(value, link, 0, EXTRAS_WITH_DATES);
    std::string label = children == 0 ? SheetText(SHEET_STR_CHILDREN, 0, "Children:") : "";
    wrote |= Row(label, value, SheetPersonLink(child));
    ++children;
  }
  if (SheetIsBlank(format)) {
    if (children == 0 && !wrote)
      wrote |= Row(SheetText(SHEET_STR_CHILDREN, 0, "Children:"), Leader(), "");
    OutNewLine(0);
  }
  OutKeepTogether(1);
  return wrote;
}

int16_t SheetWriteChild(int16_t index, uint32_t childLink, int16_t format) {
  if (index == 0) OutWriteSection(SheetText(SHEET_STR_CHILDREN, 0, "Children:").c_str(), 0);
  OutWriteDivider();
  int32_t child = static_cast<int32_t>(childLink & LINK_ID_MASK);
  int16_t sex = child > 0 ? PersonGetSex(child) : 3;
  if (sex < 0 || sex > 3) sex = 0;
  char label[40];
  std::snprintf(label, sizeof label, "%d %s", index + 1,
                SheetText(SHEET_STR_SEX_LETTERS, sex, "?").c_str());
  int32_t preferred = child > 0 ? PersonGetPreferredFamily(child) : 0;
  std::string link = SheetFamilyLink(preferred & static_cast<int32_t>(LINK_ID_MASK));
  SheetBeginEntry(label, childLink, link.c_str(), 0, 0);
  SheetWriteSectionFields(child, LAYOUT_CHILDREN, format);
  SheetEndEntry();
  int16_t number = static_cast<int16_t>(index + 1);
  SheetQueueNote(child, LAYOUT_CHILDREN, number, format);
  int16_t marriages = 0;
  for (int32_t family : SheetSpouseFamilies(child)) {
    int32_t partner = FamilyGetSpouseOf(child, family) & static_cast<int32_t>(LINK_ID_MASK);
    if (partner <= 0) continue;
    SheetBeginEntry(nullptr, 0, nullptr, 0, 0);
    std::string name = FullName(partner);
    std::string extras;
    ReportFormatNameExtras(extras, static_cast<uint32_t>(partner), 0, EXTRAS_ALL);
    std::string familyLink = SheetFamilyLink(family);
    ReportWriteFieldLine(SheetText(SHEET_STR_SPOUSE, 0, "Spouse").c_str(), name.c_str(),
                         extras.c_str(), 0, familyLink.c_str(), nullptr, 0, SheetNameFont());
    SheetWriteSectionFields(family, LAYOUT_FAMILY, format);
    SheetEndEntry();
    SheetQueueNote(family, LAYOUT_FAMILY, number, format);
    ++marriages;
  }
  if (marriages == 0 && SheetIsBlank(format)) {
    SheetBeginEntry(nullptr, 0, nullptr, 0, 0);
    Row(SheetText(SHEET_STR_SPOUSE, 0, "Spouse"), Leader(), "");
    SheetEndEntry();
  }
  return 1;
}

int16_t SheetWriteOtherSpouses(int32_t personId, int32_t partnerId, int16_t format) {
  OutKeepTogether(0);
  int16_t rows = 0;
  std::string label = SheetText(SHEET_STR_OTHER_SPOUSES, 0, "Other Spouses");
  if (SheetIsPrint()) label += ":";
  for (int32_t family : SheetSpouseFamilies(personId)) {
    int32_t partner = FamilyGetSpouseOf(personId, family) & static_cast<int32_t>(LINK_ID_MASK);
    // A family without a partner is passed over, not taken for the end of the list: the
    // spouses behind it are other spouses all the same.
    if (partner <= 0) continue;
    if (partner == (partnerId & static_cast<int32_t>(LINK_ID_MASK))) continue;
    std::string value = FullName(partner);
    ReportFormatNameExtras(value, static_cast<uint32_t>(partner), 0, EXTRAS_ALL);
    Row(rows == 0 ? label : "", value, SheetFamilyLink(family));
    ++rows;
  }
  if (rows == 0 && SheetIsBlank(format)) {
    Row(label, Leader(), "");
    ++rows;
  }
  OutKeepTogether(1);
  return rows ? 1 : 0;
}
