// One family page of the Internet Family Tree: the four grandparents, the couple's events, the
// partners with their facts and their other marriages, and the children, each name a link to
// the page where that person's own family is, when the site has it.
//
// The page reads its records into buffers of its own: the helpers it calls (life dates,
// preferred families, the deceased test) load the shared record buffers as they go.
#include "reports/web_site.h"

#include "core/bitset.h"
#include "core/date_age.h"
#include "core/date_format.h"
#include "core/field_catalogue.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/person_names.h"
#include "core/person_queries.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/res_strings.h"
#include "core/services/definitions.h"
#include "core/settings_block.h"
#include "core/tagged_record.h"
#include "editing/definitions.h"
#include "media/image_items.h"
#include "media/image_kit.h"
#include "output/html_writer.h"
#include "output/out_primitives.h"
#include "reports/report_index.h"
#include "reports/report_layout.h"
#include "reports/shared_numbers.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <span>
#include <string>
#include <vector>

namespace {

constexpr int16_t kPictureKind = 250;
constexpr int32_t kPhotoIcon = -14;
constexpr int16_t kFieldBurial = 21;
constexpr int16_t kFactFields = 8;
constexpr int16_t kMaxChildren = 50;
constexpr int16_t STR_CHILDREN = 1607;

// The tree layout's fact fields with their labels, read once per run.
struct FactField {
  int16_t id = 0;
  int16_t kind = 0;
  std::string label;
};
struct PageCache {
  bool ready = false;
  std::array<FactField, kFactFields> fields{};
  int16_t count = 0;
  bool includeAge = false;
  std::string ageFormat;
};
PageCache gCache;

ReportJob* Job() {
  return gReportJob;
}

bool Flag32(int word) {
  const ReportJob* job = Job();
  return job && (job->tmpl.words[word] != 0 || job->tmpl.words[word + 1] != 0);
}
bool WithSources() {
  return Flag32(JOB_SOURCES);
}
bool WithPictures() {
  return Flag32(JOB_PICTURES);
}
bool WithSheets() {
  return Job() && Job()->tmpl.words[JOB_FIXED_LAYOUT] != 0;
}

bool InFamilySet(int32_t familyId) {
  return familyId > 0 && Job() && BitSetTest(Job()->familySet, familyId) != 0;
}

// A record of the open file in a block of the page's own; empty when the id is none.
class Record {
public:
  Record(int16_t type, int32_t id) : rec_(MemAlloc(1000)) {
    if (rec_.get() && id > 0 && ListRecordExists(type, id))
      ok_ = ListReadRecord(type, rec_.get(), id) == 0;
  }
  bool ok() const { return ok_; }
  MemHandle get() const { return rec_.get(); }
  int32_t Long(int16_t tag) const {
    int32_t v = 0;
    if (ok_) RecGetLong(rec_.get(), tag, &v);
    return v;
  }

private:
  MemOwned rec_;
  bool ok_ = false;
};

// The link from the page being written to a page of the site (kind's code), or "".
std::string PageLink(int32_t page, int16_t kind) {
  char link[PATH_FULL_MAX + 1] = "";
  WebMakePageName(nullptr, link, page, kind, gWebFolderNo, nullptr);
  return link;
}
// The same to a numbered page of another code (person sheets, pictures): its folder has a
// number of its own even when it equals this page's.
std::string OtherCodeLink(int32_t page, int16_t kind) {
  char link[PATH_FULL_MAX + 1] = "";
  WebMakePageName(nullptr, link, page, kind, HTML_CURRENT_ANY_NUMBERED, nullptr);
  return link;
}
std::string FamilyLink(int32_t familyId) {
  return InFamilySet(familyId) ? PageLink(familyId, REPORT_WEB_TREE) : std::string();
}

std::string FullName(int32_t personId) {
  char name[NAME_TEXT_SIZE] = "";
  PersonGetFullName(personId, name, 0, 1);
  return name;
}

// Citation marks; on a site with person sheets the endnotes page carries the sheets' code,
// so the marks link there.
void WriteCitations(MemHandle& list) {
  if (!list) return;
  ReportJob* job = Job();
  int16_t kind = job ? job->kind : 0;
  if (job && WithSheets()) job->kind = REPORT_PERSON_SHEET;
  OutWriteCitations(list);
  if (job) job->kind = kind;
  if (list) MemFree(list);
  list = 0;
}

void Item(const std::string& text, const std::string& href, int16_t mode, int16_t lineBreak) {
  HtmlWriteItem(text.c_str(), href.c_str(), mode, lineBreak);
}

void LoadCache() {
  if (gCache.ready) return;
  gCache = PageCache{};
  gCache.ready = true;
  ReportJob* job = Job();
  if (!job || job->layoutLength < LAYOUT_HEADER_BYTES) return;
  std::span<const uint8_t> layout(ReportJobLayout(job), static_cast<size_t>(job->layoutLength));
  ReportLayout head;
  std::memcpy(&head, layout.data(), sizeof head);
  gCache.includeAge = head.includeAge != 0;
  for (int16_t n = 0; n < kFactFields; ++n) {
    int16_t id = LayoutGetCheckedField(layout, LAYOUT_PERSON, n);
    if (id == 0) break;
    char name[FIELD_NAME_MAX + 1] = "";
    int16_t kind = FieldGetKindAndName(id, name);
    if (kind != DEF_EVENT && kind != DEF_FACT && kind != DEF_FLAG && kind != DEF_PSEUDO) continue;
    char label[DEF_LABEL_MAX + 1] = "";
    DefGetFieldLabel(id, label, 4);
    FactField& f = gCache.fields[static_cast<size_t>(gCache.count++)];
    f.id = id;
    f.kind = kind;
    f.label = label[0] ? label : name;
  }
  char format[RES_STRING_MAX + 1] = "";
  ResLoadField(format, STR_FIELD_WORDS, 0, 3);
  gCache.ageFormat = std::strstr(format, "%d") ? format : "Age: %d";
}

// The age at an event as the family pages show it: from the birth to the event, or to today
// for the birth of someone living; 0 when none is shown.
int32_t EventAge(MemHandle rec, int32_t personId, int16_t field, DateValue when) {
  if (!gCache.includeAge || field == kFieldBurial) return 0;
  DateEntry birth{};
  RecGetEvent(rec, FIELD_BIRTH, &birth, nullptr, nullptr, nullptr);
  if (!birth.value) return 0;
  DateValue to = when;
  if (field == FIELD_BIRTH) {
    if (PersonIsDeceased(personId)) return 0;
    to = 0; // today
  } else if (!when) {
    return 0;
  }
  int32_t years = DateAgeBetween(nullptr, birth.value, to) & 0xFFFF;
  int16_t notLiving = SettingsGetShort(FS_OFF_NOT_LIVING_AGE);
  return years > 0 && years <= notLiving ? years : 0;
}

std::string AgeText(int32_t years) {
  char text[RES_STRING_MAX + 32];
  std::snprintf(text, sizeof text, gCache.ageFormat.c_str(), static_cast<int>(years));
  return text;
}

// Frees the person's picture item; true when its file reads as a picture, so the picture
// page the icon links to can be made (the kit has shown why one cannot).
bool PictureReadable(MemHandle item) {
  if (!item) return false;
  char path[PATH_FULL_MAX + 1] = "";
  ImagesGetFullPath(item, path);
  MemFree(item);
  PathSpec spec;
  return PathSplit(spec, path) == 0 && ImagesGetImageSize(spec, nullptr, nullptr) == 0;
}

} // namespace

void WebTreeResetPageCache() {
  gCache = PageCache{};
}

void WebWriteParentCell(int32_t personId, int32_t familyId) {
  HtmlBeginCell(255, 1, 1);
  if (personId > 0 && ListRecordExists(REC_PERSON, personId)) {
    Item(FullName(personId), FamilyLink(familyId), 1, 0);
    char dates[LIFE_DATES_SIZE] = "";
    if (PersonLifeDatesText(personId, dates, 0, 1, 0)) Item(dates, "", 0, 1);
  }
  HtmlEndCell();
}

void WebWriteCoupleEvents(MemHandle familyRec) {
  HtmlWriteBreak();
  bool written = false;
  for (int16_t which = 0; which < 2; ++which) {
    DateEntry date{};
    char place[ITEM_TEXT_MAX + 1] = "";
    MemHandle cites = 0;
    int16_t status = FamilyRecGetCoupleEvent(familyRec, which, &date, place, nullptr,
                                             WithSources() ? &cites : nullptr);
    char shown[DATE_FORMAT_SIZE] = "";
    if (date.value || date.text[0]) DateFormat(shown, &date, gDateStyle, 0);
    if (status > 0 && (shown[0] || place[0])) {
      char name[FIELD_NAME_MAX + 1] = "";
      FieldGetKindAndName(status, name);
      std::string text = name;
      text += ": ";
      text += shown;
      if (shown[0] && place[0]) text += ", ";
      text += place;
      if (written) HtmlWriteBreak();
      OutWriteText(text.c_str());
      WriteCitations(cites);
      written = true;
    }
    if (cites) MemFree(cites);
  }
}

void WebWritePersonCell(int32_t personId) {
  HtmlBeginCell(260, 1, 1);
  ReportJob* job = Job();
  if (personId > 0 && job && ListRecordExists(REC_PERSON, personId)) {
    BitSetPut(job->personSet, personId, 1);
    std::string href = WithSheets() ? OtherCodeLink(personId, REPORT_PERSON_SHEET) : std::string();
    Item(FullName(personId), href, 1, 0);
    if (WithSources()) {
      MemHandle cites = OutPersonCitations(personId);
      WriteCitations(cites);
    }
    if (WithPictures()) {
      if (MemHandle picture = ImagesFindPersonPicture(personId); PictureReadable(picture)) {
        std::string icon = PageLink(kPhotoIcon, REPORT_WEB_TREE); // marks the icon used
        OutWriteText(" ");
        Item(icon, OtherCodeLink(personId, kPictureKind), -1, 0);
        BitSetPut(job->pictureSet, personId, 1);
      }
    }
  }
  HtmlEndCell();
}

void WebWritePersonFacts(int32_t personId) {
  HtmlBeginCell(266, 0, 1);
  LoadCache();
  Record person(REC_PERSON, personId);
  bool first = true;
  for (int16_t n = 0; person.ok() && n < gCache.count; ++n) {
    const FactField& f = gCache.fields[static_cast<size_t>(n)];
    MemHandle cites = 0;
    MemHandle* citesOut = WithSources() ? &cites : nullptr;
    std::string value, href;
    switch (f.kind) {
    case DEF_EVENT: {
      DateEntry date{};
      char place[ITEM_TEXT_MAX + 1] = "";
      if (RecGetEvent(person.get(), f.id, &date, place, nullptr, citesOut) < 0) break;
      char shown[DATE_FORMAT_SIZE] = "";
      if (date.value || date.text[0]) DateFormat(shown, &date, gDateStyle, 0);
      value = shown;
      if (shown[0] && place[0]) value += ", ";
      value += place;
      if (int32_t age = EventAge(person.get(), personId, f.id, date.value);
          age > 0 && !value.empty())
        value += ", " + AgeText(age);
      break;
    }
    case DEF_FACT: {
      char text[ITEM_TEXT_MAX + 1] = "";
      RecGetFact(person.get(), f.id, text, citesOut);
      value = text;
      break;
    }
    case DEF_FLAG: {
      char names[1024] = "";
      DefGetFlagNames(person.get(), names);
      value = names;
      break;
    }
    default: {
      char text[1024] = "", link[1024] = "";
      RecGetAddressField(person.get(), f.id, text, link);
      value = text;
      href = link;
      break;
    }
    }
    if (!value.empty()) {
      Item(f.label + ". ", "", 1, first ? 0 : 1);
      Item(value, href, 0, 0);
      WriteCitations(cites);
      first = false;
    }
    if (cites) MemFree(cites);
  }
  HtmlEndCell();
}

void WebWriteSpouseLinks(int32_t familyId, int32_t husband, int32_t wife) {
  std::array<std::vector<int32_t>, 2> lists;
  const int32_t partners[2] = {husband, wife};
  for (int side = 0; side < 2; ++side) {
    int32_t person = partners[side];
    if (person <= 0) continue;
    Record rec(REC_PERSON, person);
    for (int16_t i = 0; rec.ok() && i < LINK_MAX_SPOUSES; ++i) {
      int32_t f = rec.Long(static_cast<int16_t>(TAG_SPOUSES + i));
      if (f == 0) break;
      if (InFamilySet(f) && ListRecordExists(REC_FAMILY, f))
        lists[static_cast<size_t>(side)].push_back(f);
    }
    const std::vector<int32_t>& mine = lists[static_cast<size_t>(side)];
    bool index = mine.size() == 1;
    if (mine.size() > 1) {
      // Indexed once, at the preferred family; at the first of the site when that is not in it.
      int32_t preferred = PersonGetPreferredFamily(person);
      bool inSite = std::find(mine.begin(), mine.end(), preferred) != mine.end();
      index = inSite ? preferred == familyId : mine.front() == familyId;
    }
    if (index) ReportAddIndexEntry(person, INDEX_RELATION_SELF, 4, &familyId);
  }
  if (lists[0].size() < 2 && lists[1].size() < 2) return;
  HtmlBeginTable(0, 0, 2, 1);
  HtmlBeginRow();
  for (int side = 0; side < 2; ++side) {
    HtmlBeginCell(side == 0 ? 260 : 0, side == 0 ? 0 : 2, 1);
    const std::vector<int32_t>& mine = lists[static_cast<size_t>(side)];
    if (mine.size() >= 2) {
      Item("spouses: ", "", 1, 0);
      for (size_t i = 0; i < mine.size(); ++i) {
        if (i > 0) Item(", ", "", 1, 0);
        std::string number = std::to_string(i + 1);
        Item(number, mine[i] == familyId ? std::string() : PageLink(mine[i], REPORT_WEB_TREE), 1,
             0);
      }
    }
    HtmlEndCell();
  }
  HtmlEndRow();
  HtmlEndTable();
}

void WebWriteChildren(MemHandle familyRec) {
  HtmlWriteBreak();
  uint32_t first = 0;
  RecGetLong(familyRec, TAG_CHILDREN, reinterpret_cast<int32_t*>(&first));
  if (first == 0) return;
  char text[RES_STRING_MAX + 1] = "";
  if (first == LINK_NO_CHILDREN) {
    if (ResLoadString(text, STR_NO_CHILDREN, 0) <= 0)
      std::snprintf(text, sizeof text, "No Children");
    Item(text, "", 1, 0);
    return;
  }
  std::vector<uint32_t> links;
  for (int16_t i = 0; i < kMaxChildren; ++i) {
    int32_t v = 0;
    RecGetLong(familyRec, static_cast<int16_t>(TAG_CHILDREN + i), &v);
    if (v == 0) break;
    links.push_back(static_cast<uint32_t>(v));
  }
  if (ResLoadString(text, STR_CHILDREN, 0) <= 0) std::snprintf(text, sizeof text, "Children:");
  Item(text, "", 1, 0);
  HtmlBeginTable(0, 2, 2, 2);
  HtmlBeginRow();
  HtmlBeginCell(260, 1, 1);
  bool firstLine = true;
  for (uint32_t link : links) {
    int32_t child = static_cast<int32_t>(link & 0xFFFFFF);
    if (child <= 0 || !ListRecordExists(REC_PERSON, child)) continue;
    std::string name = FullName(child);
    std::string href = FamilyLink(PersonGetPreferredFamily(child));
    Item(name, href, 1, firstLine ? 0 : 1);
    firstLine = false;
    if (int16_t status = LinkChildStatus(link); status > 0) {
      char statusName[FIELD_NAME_MAX + 1] = "";
      if (FieldGetKindAndName(static_cast<int16_t>(FIELD_CHILD_STATUS_BASE + status), statusName) &&
          statusName[0])
        Item(" [" + std::string(statusName) + "]", "", 0, 0);
    }
  }
  HtmlEndCell();
  HtmlEndRow();
  HtmlEndTable();
}

void WebWriteFamilyPage(int32_t familyId) {
  LoadCache();
  Record family(REC_FAMILY, familyId);
  if (!family.ok()) return;
  int32_t husband = family.Long(TAG_HUSBAND), wife = family.Long(TAG_WIFE);
  int32_t grand[2][2] = {}; // [husband, wife][father, mother]
  int32_t parents[2] = {};  // the partners' parent families
  const int32_t partners[2] = {husband, wife};
  for (int side = 0; side < 2; ++side)
    if (partners[side] > 0 && ListRecordExists(REC_PERSON, partners[side]))
      parents[side] = PersonGetParents(partners[side], &grand[side][0], &grand[side][1]);
  HtmlWriteCenter(1);
  HtmlBeginTable(0, 2, 2, 2);
  for (int parent = 0; parent < 2; ++parent) {
    HtmlBeginRow();
    WebWriteParentCell(grand[0][parent], parents[0]);
    WebWriteParentCell(grand[1][parent], parents[1]);
    HtmlEndRow();
  }
  HtmlEndTable();
  WebWriteCoupleEvents(family.get());
  HtmlBeginTable(0, 4, 2, 4);
  HtmlBeginRow();
  WebWritePersonCell(husband);
  WebWritePersonCell(wife);
  HtmlEndRow();
  HtmlEndTable();
  HtmlBeginTable(0, 2, 2, 2);
  HtmlBeginRow();
  WebWritePersonFacts(husband);
  WebWritePersonFacts(wife);
  HtmlEndRow();
  HtmlEndTable();
  WebWriteSpouseLinks(familyId, husband, wife);
  WebWriteChildren(family.get());
  HtmlWriteCenter(0);
}
