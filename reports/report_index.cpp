// The report's name index: entries added while the body is written, ordered by the name
// index's order 1 and written with surname headings, links into the report and, on the web,
// pages and a letter bar.
#include "reports/report_index.h"

#include "core/chars.h"
#include "core/list.h"
#include "core/person_names.h"
#include "core/person_queries.h"
#include "core/record_tags.h"
#include "core/res_strings.h"
#include "core/services/progress.h"
#include "core/shared_numbers.h"
#include "core/store.h"
#include "core/str_fields.h"
#include "core/tagged_record.h"
#include "output/html_writer.h"
#include "output/out_primitives.h"
#include "output/report_job.h"
#include "output/shared_numbers.h"
#include "reports/ahnentafel.h"
#include "reports/descend_lines.h"
#include "reports/register.h"
#include "reports/report_options.h"
#include "reports/web_cover.h"
#include "reports/web_site.h"
#include "tools/id_list.h"
#include "tools/name_index.h"
#include "ui/progress.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

// Entries are collected in one movable block while the body is written, each with a person id, a
// relation and a payload that leads back to the place in the report. ReportWriteNameIndex then
// sorts them, shares them out over pages and writes them in a single pass, reading each person's
// record for the names. Offsets and cached letters are kept beside the block and must follow its
// order: adding or sorting drops the letters, and sorting replaces block and offsets together.
// Links come from the payload on the web, a reference column elsewhere.
MemHandle gReportIndex = 0;

namespace {

constexpr int32_t START_BYTES = 4096;
constexpr int16_t STR_SPOUSE_OF = 1612;
constexpr int16_t STR_CHILD_OF = 1616;
constexpr int16_t PROGRESS_BUILDING_INDEX = 2; // string 1302
// Passed to the output as the kind of the index's own pages, which differs from the report's kind.
constexpr ReportKind KIND_INDEX_PAGE = 221;
constexpr int32_t BUSY_EVERY = 256;

// Offsets of the entries, kept beside the block so entry n is found at once, and the
// entries' letters once the letter bars need them.
std::vector<int32_t> gOffsets;
// Either empty or one letter for each entry in the present order; empty means they must be read
// again.
std::vector<char> gLetters;

// Payloads vary in length, so later entries may start at unaligned addresses; values are therefore
// copied out byte by byte.
template <typename T> T Get(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <typename T> void Put(uint8_t* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

// The first four bytes count the header too, so the total is also the offset where the next entry
// goes.
int32_t TotalBytes() {
  MemLocked<uint8_t> p(gReportIndex);
  return Get<int32_t>(p.get());
}

std::string Field(int16_t id, int16_t piece) {
  char out[STR_FIELD_MAX + 1] = {};
  ResLoadField(out, id, 0, piece);
  return out;
}

// The surname as the index files it, with the prefix words it moved aside.
std::string Surname(MemHandle rec, std::string* prefix) {
  char last[NAME_PART_MAX + 1] = {};
  RecGetString(rec, TAG_LAST_NAME, last, NAME_PART_MAX);
  char moved[NAME_PART_MAX + 1] = {};
  // Changes the name in place to its filing form. The words taken off come back in moved, and the
  // index writes them behind the first name.
  IndexNormalizeName(last, sizeof last, IndexPrefixLetters(), moved, sizeof moved);
  if (prefix) *prefix = moved;
  return last;
}

// 0 stands for a person without a surname; the letter bar leaves such entries out.
char FirstLetter(const std::string& surname) {
  if (surname.empty()) return 0;
  return static_cast<char>(CharsToUpper(static_cast<unsigned char>(surname[0])));
}

// Compares without regard to case, so "Smith" and "SMITH" come under one heading.
bool SameText(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (CharsToUpper(static_cast<unsigned char>(a[i])) !=
        CharsToUpper(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// Offsets 8 and 10 of the header hold the first and last page number, from which
// ReportGetIndexPages finds a page's neighbours.
void SetPages(int16_t first, int16_t last) {
  MemLocked<uint8_t> p(gReportIndex);
  Put<int16_t>(p.get() + 8, first);
  Put<int16_t>(p.get() + 10, last);
}

} // namespace

// Answers 1 when memory is short. The index is then absent, and adding, sorting and writing do
// nothing.
int16_t ReportCreateIndex() {
  ReportFreeIndex();
  gReportIndex = MemAlloc(START_BYTES);
  if (!gReportIndex) return 1;
  MemLocked<uint8_t> p(gReportIndex);
  std::memset(p.get(), 0, REPORT_INDEX_HEADER);
  // An empty index is just its header: the total equals the header size, the count is 0 from the
  // memset, and the pages run from 1 to 1.
  Put<int32_t>(p.get(), REPORT_INDEX_HEADER);
  Put<int16_t>(p.get() + 8, 1);
  Put<int16_t>(p.get() + 10, 1);
  return 0;
}

void ReportFreeIndex() {
  if (gReportIndex) MemFree(gReportIndex);
  gReportIndex = 0;
  // The offsets mean nothing without their block, so they go with it.
  gOffsets.clear();
  gLetters.clear();
}

// Gives no answer: without an index, with an id of 0 or below, or when the block cannot grow, the
// entry is dropped and the report goes on.
void ReportAddIndexEntry(int32_t personId, int16_t relation, int16_t payloadLength,
                         const void* payload) {
  if (!gReportIndex || personId <= 0) return;
  payloadLength = std::clamp<int16_t>(payloadLength, 0, INDEX_PAYLOAD_MAX);
  int32_t length = REPORT_INDEX_ENTRY_HEAD + payloadLength;
  int32_t total = TotalBytes();
  uint32_t size = MemSize(gReportIndex);
  // Doubling keeps the number of reallocations low; 4096 bytes become 8192 unless the entry needs
  // even more.
  if (static_cast<uint32_t>(total + length) > size &&
      !MemRealloc(gReportIndex,
                  std::max<uint32_t>(size * 2, static_cast<uint32_t>(total + length))))
    return;
  // Locked only after the block has grown, since growing may move it.
  MemLocked<uint8_t> p(gReportIndex);
  uint8_t* e = p.get() + total;
  // With a length but no payload given, the payload stays zero.
  std::memset(e, 0, static_cast<size_t>(length));
  Put<int16_t>(e, static_cast<int16_t>(length));
  Put<int16_t>(e + 2, relation);
  // Page 1 for now; sorting gives the entry its real page.
  Put<int16_t>(e + 4, 1);
  Put<int32_t>(e + 6, personId);
  if (payload && payloadLength) std::memcpy(e + REPORT_INDEX_ENTRY_HEAD, payload, payloadLength);
  // Total and count are raised last, when the entry is complete.
  Put<int32_t>(p.get(), total + length);
  Put<int32_t>(p.get() + 4, Get<int32_t>(p.get() + 4) + 1);
  gOffsets.push_back(total);
  gLetters.clear();
}

int32_t ReportCountIndexEntries() {
  if (!gReportIndex) return 0;
  MemLocked<uint8_t> p(gReportIndex);
  return Get<int32_t>(p.get() + 4);
}

namespace {

// Entry n's fields without its letter; false when n is out of range.
bool ReadEntry(int32_t n, int32_t* personId, int16_t* relation, int16_t* page, int16_t payloadMax,
               void* payloadOut) {
  if (!gReportIndex || n < 0 || n >= static_cast<int32_t>(gOffsets.size())) return false;
  MemLocked<uint8_t> p(gReportIndex);
  const uint8_t* e = p.get() + gOffsets[static_cast<size_t>(n)];
  // The stored length limits the copy, so a short payload fills only the start of payloadOut. The
  // rest is left as it was, which is why the caller zeroes its buffer first.
  int16_t length = Get<int16_t>(e);
  if (personId) *personId = Get<int32_t>(e + 6);
  if (relation) *relation = Get<int16_t>(e + 2);
  if (page) *page = Get<int16_t>(e + 4);
  if (payloadOut && payloadMax > 0)
    std::memcpy(
        payloadOut, e + REPORT_INDEX_ENTRY_HEAD,
        static_cast<size_t>(std::clamp<int32_t>(payloadMax, 0, length - REPORT_INDEX_ENTRY_HEAD)));
  return true;
}

} // namespace

// Reads the person's record for the letter, which ReadEntry avoids. An answer of 0 can mean a
// number out of range, an unreadable person or an empty surname; in the last two cases the other
// values have been filled in all the same.
char ReportGetIndexEntry(int32_t n, int32_t* personId, int16_t* relation, int16_t* page,
                         int16_t payloadMax, void* payloadOut) {
  int32_t id = 0;
  if (!ReadEntry(n, &id, relation, page, payloadMax, payloadOut)) return 0;
  if (personId) *personId = id;
  MemOwned rec(MemAlloc(64));
  if (!rec.get() || ListReadRecord(REC_PERSON, rec.get(), id) != 0) return 0;
  return FirstLetter(Surname(rec.get(), nullptr));
}

void ReportGetIndexPages(int16_t page, int16_t* previous, int16_t* next) {
  int16_t first = 1, last = 1;
  if (gReportIndex) {
    MemLocked<uint8_t> p(gReportIndex);
    first = Get<int16_t>(p.get() + 8);
    last = Get<int16_t>(p.get() + 10);
  }
  // 0 means there is no such neighbour: with pages 1 to 3, page 1 has 0 and 2, page 3 has 2 and 0.
  if (previous) *previous = page > first ? static_cast<int16_t>(page - 1) : 0;
  if (next) *next = page < last ? static_cast<int16_t>(page + 1) : 0;
}

void ReportSortIndex() {
  if (!gReportIndex) return;
  int32_t count = static_cast<int32_t>(gOffsets.size());
  // Each person's place in order 1; people outside it (or id 0) go last, in added order.
  int32_t highest = 0;
  {
    MemLocked<uint8_t> p(gReportIndex);
    for (int32_t off : gOffsets)
      highest = std::max(highest, Get<int32_t>(p.get() + off + 6));
  }
  // Indexed by person id, so each entry finds its place without a search. INT32_MAX marks people
  // that the ordered list does not contain and sorts them behind all others.
  std::vector<int32_t> rank(static_cast<size_t>(highest) + 1, INT32_MAX);
  MemOwned order(IndexGetOrderedList(INDEX_LAST_FIRST, INDEX_SEX_ALL, 0));
  int32_t people = IdListGetCount(order.get());
  for (int32_t i = 0; i < people; ++i) {
    uint32_t e = IdListGetAt(order.get(), i);
    if ((e & IDLIST_TYPE_MASK) != IDLIST_PERSON) continue;
    int32_t id = static_cast<int32_t>(e & IDLIST_ID_MASK);
    // A person listed more than once keeps the first place.
    if (id > 0 && id <= highest && rank[static_cast<size_t>(id)] == INT32_MAX)
      rank[static_cast<size_t>(id)] = i;
  }
  std::vector<int32_t> keys(static_cast<size_t>(count));
  {
    MemLocked<uint8_t> p(gReportIndex);
    for (int32_t i = 0; i < count; ++i)
      keys[static_cast<size_t>(i)] =
          rank[static_cast<size_t>(Get<int32_t>(p.get() + gOffsets[static_cast<size_t>(i)] + 6))];
  }
  // Entry numbers are sorted here, not the entries, whose lengths differ; the copy below then
  // follows this order.
  std::vector<int32_t> sorted(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i)
    sorted[static_cast<size_t>(i)] = i;
  // Stable, so several entries of one person stay in the order they were added. With persons 5, 9,
  // 5 added and 9 ranked first, the order becomes entries 1, 0, 2.
  std::stable_sort(sorted.begin(), sorted.end(), [&](int32_t a, int32_t b) {
    return keys[static_cast<size_t>(a)] < keys[static_cast<size_t>(b)];
  });

  // Pages: n entries at p a page make c pages of n div c, the first n mod c one more.
  int16_t perPage = SettingsGetShort(RIDX_OPT_PER_PAGE);
  int32_t pages = 1;
  // Only web reports are split, and only with a page size set. Otherwise pages stays 1, which also
  // keeps the division below from dividing by zero.
  if (perPage > 0 && OutIsWebDest(gOutDest) && count > 0) pages = (count + perPage - 1) / perPage;
  // Page numbers are stored in 16 bits.
  pages = std::min<int32_t>(pages, INT16_MAX);

  int32_t total = TotalBytes();
  MemOwned fresh(MemAlloc(static_cast<uint32_t>(std::max(total, REPORT_INDEX_HEADER))));
  // When memory is short the old index stays whole, in added order and with its old page numbers.
  if (!fresh.get()) return;
  std::vector<int32_t> offsets(static_cast<size_t>(count));
  {
    MemLocked<uint8_t> from(gReportIndex);
    MemLocked<uint8_t> to(fresh.get());
    // Brings over total and count, which sorting does not change; the page range is set at the
    // end.
    std::memcpy(to.get(), from.get(), REPORT_INDEX_HEADER);
    int32_t at = REPORT_INDEX_HEADER;
    int32_t page = 1, onPage = 0;
    int32_t size = count / pages, extra = count % pages;
    for (int32_t i = 0; i < count; ++i) {
      const uint8_t* e = from.get() + gOffsets[static_cast<size_t>(sorted[static_cast<size_t>(i)])];
      int16_t length = Get<int16_t>(e);
      std::memcpy(to.get() + at, e, static_cast<size_t>(length));
      // 10 entries at 4 a page make 3 pages, with size 3 and extra 1, so the pages take 4, 3 and 3
      // entries.
      if (onPage == size + (page <= extra ? 1 : 0)) {
        ++page;
        onPage = 0;
      }
      Put<int16_t>(to.get() + at + 4, static_cast<int16_t>(page));
      ++onPage;
      offsets[static_cast<size_t>(i)] = at;
      at += length;
    }
  }
  // Block and offsets are exchanged together, after both locks have ended; old offsets into the
  // new block would point into the middle of entries.
  MemFree(gReportIndex);
  gReportIndex = fresh.release();
  gOffsets = std::move(offsets);
  gLetters.clear();
  SetPages(1, static_cast<int16_t>(pages));
}

// The letter bar needs the page numbers that sorting assigns, so the index must be sorted first.
void ReportWriteIndexPageHead(int16_t page) {
  OutBeginPage(WEB_PAGE_INDEX, page);
  OutWriteTabSet(KIND_INDEX_PAGE);
  OutSetCentered(1);
  OutSetHeading(3);
  OutWriteText(Field(STR_REPORT_WORDS, PIECE_INDEX).c_str());
  OutSetHeading(0);
  OutSetCentered(0);
  if (!OutIsWebDest(gOutDest)) return;
  OutNewLine(0);
  OutSetHeading(2);
  int32_t count = ReportCountIndexEntries();
  // Finding a letter reads a person's record, so the letters are read once for the whole index and
  // used again for the heads of later pages.
  if (static_cast<int32_t>(gLetters.size()) != count) {
    gLetters.resize(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i)
      gLetters[static_cast<size_t>(i)] =
          ReportGetIndexEntry(i, nullptr, nullptr, nullptr, 0, nullptr);
  }
  std::string seen;
  for (int32_t i = 0; i < count; ++i) {
    int16_t entryPage = 0;
    char letter = gLetters[static_cast<size_t>(i)];
    // Only the first entry of a letter makes a link, and in sorted order that is where the letter
    // begins.
    if (letter == 0 || letter == '?' || seen.find(letter) != std::string::npos) continue;
    ReadEntry(i, nullptr, nullptr, &entryPage, 0, nullptr);
    seen += letter;
    char href[PATH_FULL_MAX + 16] = {};
    // If B begins on page 3, the head of page 3 links to "#B" and the other pages to the name of
    // page 3 followed by "#B".
    if (entryPage == page) {
      std::snprintf(href, sizeof href, "#%c", letter);
    } else {
      char name[PATH_FULL_MAX + 1] = {};
      WebMakePageName(nullptr, name, WEB_PAGE_INDEX, gReportJob ? gReportJob->kind : 0,
                      WEB_FOLDER_INDEX, nullptr);
      WebFormatIndexName(name, entryPage);
      std::snprintf(href, sizeof href, "%s#%c", name, letter);
    }
    OutWriteLink(href);
    char text[2] = {letter, 0};
    OutWriteText(text);
    OutWriteLink(nullptr);
    OutWriteText(" ");
  }
  OutSetHeading(0);
}

namespace {

// The link of an entry to its place in the report, "" where the report has none to give.
std::string EntryLink(ReportKind kind, int32_t personId, const uint8_t* payload) {
  char name[PATH_FULL_MAX + 1] = {};
  // What the payload holds depends on the kind: an AhnenNumber for the Ahnentafel, otherwise a
  // 32-bit reference. It must match what was given to ReportAddIndexEntry.
  int32_t reference = Get<int32_t>(payload);
  switch (kind) {
  case REPORT_PERSON_SHEET:
    WebMakePageName(nullptr, name, personId, kind, WEB_FOLDER_INDEX, nullptr);
    break;
  case REPORT_REGISTER: RegisterFormatLink(name, reference); break;
  case REPORT_FAMILY_GROUP:
  case REPORT_WEB_TREE:
    // Without a positive reference the name stays empty, and the entry is written without a link.
    if (reference > 0) WebMakePageName(nullptr, name, reference, kind, WEB_FOLDER_INDEX, nullptr);
    break;
  case REPORT_DESCENDANT:
  case REPORT_FAMILY_HISTORY: {
    std::string link;
    if (DescendExists()) DescendFormatEntryLink(link, reference, kind);
    return link;
  }
  case REPORT_AHNENTAFEL: {
    AhnenNumber number;
    // Copied because the payload is a plain byte buffer without the alignment of the number's
    // type.
    std::memcpy(&number, payload, sizeof number);
    AhnenMakeLink(name, number);
    break;
  }
  default: break;
  }
  return name;
}

// The reference column of non-web destinations.
std::string EntryReference(ReportKind kind, int16_t relation, const uint8_t* payload) {
  // Kinds without a case here have no reference, and their entries get no column.
  std::string reference;
  if (kind == REPORT_REGISTER) reference = std::to_string(Get<int32_t>(payload));
  // The Family History's blocks are found by their outline numbers.
  if (kind == REPORT_FAMILY_HISTORY && DescendExists())
    DescendFormatOutline(reference, Get<int32_t>(payload), 2, 0);
  if (kind == REPORT_AHNENTAFEL) {
    AhnenNumber number;
    std::memcpy(&number, payload, sizeof number);
    char text[BCD_TEXT_SIZE] = {};
    BcdToText(number, text);
    reference = text;
  }
  // The person's own entry shows the bare reference. Every relation other than self and spouse
  // takes the child wording.
  if (reference.empty() || relation == INDEX_RELATION_SELF) return reference;
  std::string format = Field(relation == INDEX_RELATION_SPOUSE ? STR_SPOUSE_OF : STR_CHILD_OF, 0);
  // Replaced as plain text, not used as a printf format; a string without "%s" gives the bare
  // reference.
  size_t at = format.find("%s");
  if (at == std::string::npos) return reference;
  return format.replace(at, 2, reference);
}

} // namespace

// Passes on the status it was given, or answers 1 when the disk check fails. An earlier failure
// means no index is written.
int16_t ReportWriteNameIndex(int16_t status) {
  if (status != 0 || !gReportIndex) return status;
  bool web = OutIsWebDest(gOutDest);
  // The omit option counts only outside the web; web reports write their index regardless.
  if (!web && SettingsGetShort(RIDX_OPT_OMIT)) return status;
  ProgressSetText(PROGRESS_BUILDING_INDEX);
  ReportSortIndex();
  ReportKind kind = gReportJob ? gReportJob->kind : 0;
  bool years = SettingsGetShort(RIDX_OPT_YEARS) != 0;
  // The size of an AhnenNumber or of a 32-bit reference, as EntryLink and EntryReference read
  // them.
  int16_t payloadSize = kind == REPORT_AHNENTAFEL ? 16 : 4;
  // Pages count from 1, so 0 means none is open and the first entry opens one. An index without
  // entries writes no page at all.
  int16_t openPage = 0;
  char letter = 0;
  std::string previousSurname;
  bool havePrevious = false;
  MemOwned rec(MemAlloc(64));
  int32_t count = ReportCountIndexEntries();
  for (int32_t i = 0; i < count; ++i) {
    if (i % BUSY_EVERY == 0) BusySetCursor(1);
    int32_t personId = 0;
    int16_t relation = 0, page = 0;
    uint8_t payload[INDEX_PAYLOAD_MAX] = {};
    // The record is read below in any case, so the variant without the letter saves a second read.
    ReadEntry(i, &personId, &relation, &page, payloadSize, payload);
    if (page != openPage) {
      if (openPage) OutEndPage(openPage, KIND_INDEX_PAGE);
      // Checked between pages, when the previous page has been ended, so stopping here leaves none
      // open.
      if (OutCheckDiskSpace(nullptr, 0)) return 1;
      ReportWriteIndexPageHead(page);
      openPage = page;
      // A new page starts afresh: a letter or surname that carries on from the page before gets
      // its anchor or heading again, so links to this page find their target.
      letter = 0;
      havePrevious = false;
    }
    // An unreadable person still gets a line, under "?" and as unnamed, and keeps its link or
    // reference.
    if (ListReadRecord(REC_PERSON, rec.get(), personId) != 0) RecClear(rec.get());
    std::string prefix;
    std::string surname = Surname(rec.get(), &prefix);
    char first = FirstLetter(surname);
    // Set after the first letter was taken, so people without a surname keep letter 0 and make no
    // "?" in the letter bar.
    if (surname.empty()) surname = "?";
    if (web && first != letter) {
      OutNewLine(0);
      char anchor[2] = {first, 0};
      // The target of the "#" links in the letter bar, so it has to be the same upper-case letter.
      OutWriteAnchor(anchor);
      OutWriteDivider();
    }
    letter = first;
    if (!havePrevious || !SameText(surname, previousSurname)) {
      OutNewLine(0);
      OutWriteAnchor(surname.c_str());
      OutWriteIndent(0);
      OutSetHeading(2);
      OutWriteText(surname.c_str());
      OutSetHeading(0);
      previousSurname = surname;
      havePrevious = true;
    }
    OutWriteIndent(1);
    char part[NAME_PART_MAX + 1] = {};
    std::string name;
    RecGetString(rec.get(), TAG_PREFIX_TITLE, part, NAME_PART_MAX);
    if (part[0]) name = std::string(part) + " ";
    // Emptied before each read, so a missing field cannot repeat the part before it.
    part[0] = 0;
    RecGetString(rec.get(), TAG_FIRST_NAME, part, NAME_PART_MAX);
    name += part[0] ? part : Field(STR_UNNAMED, 0);
    part[0] = 0;
    RecGetString(rec.get(), TAG_SUFFIX_TITLE, part, NAME_PART_MAX);
    if (part[0]) name += " " + std::string(part);
    // If "van" was moved aside from "van Berg", the heading is "Berg" and the entry reads "Jan
    // (van)".
    if (!prefix.empty()) name += " (" + prefix + ")";
    // A web entry leads to its place by a link, the others by the reference written after a tab
    // further down.
    std::string link = web ? EntryLink(kind, personId, payload) : "";
    if (!link.empty()) OutWriteLink(link.c_str());
    OutWriteText(name.c_str());
    if (!link.empty()) OutWriteLink(nullptr);
    if (years) {
      char dates[LIFE_DATES_SIZE] = {};
      PersonLifeDatesText(personId, dates, 0, 1, 1);
      if (dates[0]) OutWriteText((" " + std::string(dates)).c_str());
    }
    if (!web) {
      std::string reference = EntryReference(kind, relation, payload);
      if (!reference.empty()) {
        OutWriteTab();
        OutWriteText(reference.c_str());
      }
    }
  }
  // The loop ends a page only when the next one begins, so the last is ended here.
  if (openPage) OutEndPage(openPage, KIND_INDEX_PAGE);
  return status;
}

// Does something only for web reports that have an index and ask for a separate surname page. A
// failed write turns the status into 1.
int16_t ReportWriteSurnamePage(int16_t status) {
  if (status != 0 || !gReportIndex || !OutIsWebDest(gOutDest) || !WebCoverSeparateSurnames())
    return status;
  WebWriteSurnameIndex(1);
  return gOutWriteFailed ? 1 : status;
}
