// The Cascading Pedigree's pages: a queue of pages to make, each page's boxes filled from its
// first person upwards, and each person of the last generation whose ancestry goes on queued
// as the first person of a page of its own. Pages are made in queue order, so all the
// continuation pages of page 1 come first in box order, then theirs.
#include "reports/pedigree.h"

#include "core/date_format.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/person_names.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/services/definitions.h"
#include "core/settings_block.h"
#include "output/print_file.h"
#include "platform/os_system.h"
#include "reports/report_body.h"
#include "ui/progress.h"

#include <array>
#include <cassert>
#include <cstring>
#include <string>
#include <vector>

namespace {

// Produces the chart for one first person, or an empty form when there is none. CascadeBuildChart
// turns the stored template into a locked job, opens the output, seeds the ring queue and calls
// CascadeWriteChart until the queue runs dry. That function lays its people out in gBoxes, may
// queue further pages, and passes the boxes to CascadeWriteBox, which composes their tab-separated
// text. The steps share gReportJob, gCascadeQueue and the person work flags, so the job must be
// set, the queue created and the flags cleared before the first page.
constexpr int16_t kWorkBit = 0; // a person already on a page of this run
constexpr int16_t kExtrasMode = NAME_EXTRAS_ALL | NAME_EXTRAS_SHORT;

// The ring: empty when read == write; one room is always left free so full and empty differ.
struct Ring {
  // The size is the modulus for both positions, so the ring holds at most size - 1 entries.
  std::vector<CascadeQueueEntry> rooms;
  size_t read = 0, write = 0;
  // Tested before a modulus is taken: a freed ring has no rooms, and % 0 is undefined.
  bool live = false;
};
Ring gCascadeQueue;
// A binary tree by index: the father of box i is at 2i + 1, the mother at 2i + 2. Five generations
// need 1 + 2 + 4 + 8 + 16 = 31 boxes.
std::array<CascadeBox, 31> gBoxes{};

// Moves the pending entries, oldest first, into a ring twice as large.
bool Grow() {
  // Filled apart from the ring in use, so a failed allocation leaves the pending entries as they
  // were. With 4 rooms, read 3 and write 2, rooms 3, 0 and 1 move to 0, 1 and 2, and the ring goes
  // on with read 0, write 3 and 8 rooms.
  std::vector<CascadeQueueEntry> bigger;
  try {
    bigger.resize(gCascadeQueue.rooms.size() * 2);
  } catch (const std::bad_alloc&) {
    return false;
  }
  size_t n = 0;
  for (size_t i = gCascadeQueue.read; i != gCascadeQueue.write;
       i = (i + 1) % gCascadeQueue.rooms.size())
    bigger[n++] = gCascadeQueue.rooms[i];
  gCascadeQueue.rooms.swap(bigger);
  gCascadeQueue.read = 0;
  gCascadeQueue.write = n;
  return true;
}

// Cleans up on whichever return CascadeBuildChart takes. It must be constructed before gReportJob
// changes, because previous takes the old value then. The job member is destroyed after the
// destructor body, so the unlock comes first.
struct Run {
  MemOwned job;
  ReportJob* locked = nullptr;
  ReportJob* previous = gReportJob;
  ~Run() {
    BusySetCursor(0);
    CascadeQueueFree();
    if (locked) MemUnlock(job.get());
    gReportJob = previous;
  }
};

int16_t Word(int word) {
  return gReportJob ? gReportJob->tmpl.words[word] : 0;
}

std::string Label(int16_t fieldId, int16_t form) {
  char label[DEF_LABEL_MAX + 1] = {};
  DefGetFieldLabel(fieldId, label, form);
  return label;
}

// Tab and label are written for an empty value too, so the number of parts does not depend on what
// the record holds.
void Part(std::string& text, const std::string& label, const std::string& value) {
  text += '\t';
  text += label;
  text += ". ";
  text += value;
}

std::string DateText(const DateEntry& date) {
  char out[DATE_FORMAT_SIZE] = {};
  if (date.value) DateFormat(out, &date, gDateStyle, 0);
  return out;
}

// A birth or death line pair of the person record: the event, or when its date is empty the
// substitute event the user chose in the preferences.
void EventParts(std::string& text, MemHandle rec, int16_t field, int32_t substituteOffset,
                bool withPlace) {
  DateEntry date{};
  char place[ITEM_TEXT_MAX + 1] = {};
  int16_t shown = field;
  if (rec) RecGetEvent(rec, field, &date, place, nullptr, nullptr);
  const int16_t substitute = SettingsGetShort(substituteOffset);
  // An undated event gives way even if it has a place. A setting of zero or less, or one naming
  // the same field, means no substitute.
  if (rec && !date.value && substitute > 0 && substitute != field) {
    DateEntry other{};
    char otherPlace[ITEM_TEXT_MAX + 1] = {};
    // Separate buffers and the date test keep a failed or undated substitute from touching the
    // original; date, place and label change together.
    if (RecGetEvent(rec, substitute, &other, otherPlace, nullptr, nullptr) >= 0 && other.value) {
      date = other;
      std::memcpy(place, otherPlace, sizeof place);
      shown = substitute;
    }
  }
  Part(text, Label(shown, 4), DateText(date));
  if (withPlace) Part(text, Label(shown, 6), place);
}

} // namespace

ReportJobTemplate CascadeJobGet() {
  ReportJobTemplate job{};
  std::memcpy(&job, gFileSettings + FS_OFF_CASCADE_JOB, sizeof job);
  // The stored bytes may fill the title to its end, so a terminator is forced before the title is
  // used as a C string.
  job.title[sizeof job.title - 1] = 0;
  return job;
}

void CascadeJobPut(const ReportJobTemplate& job) {
  std::memcpy(gFileSettings + FS_OFF_CASCADE_JOB, &job, sizeof job);
}

int16_t CascadeQueueCreate() {
  CascadeQueueFree();
  try {
    gCascadeQueue.rooms.resize(CASCADE_QUEUE_SIZE);
  } catch (const std::bad_alloc&) {
    return 1;
  }
  gCascadeQueue.live = true;
  return 0;
}

void CascadeQueueFree() {
  gCascadeQueue = Ring{};
}

int16_t CascadeQueuePut(const CascadeQueueEntry& entry) {
  if (!gCascadeQueue.live) return 1;
  const size_t size = gCascadeQueue.rooms.size();
  // Grow changes both positions and the room count, so the lines below read them afresh instead of
  // using size.
  if ((gCascadeQueue.write + 1) % size == gCascadeQueue.read && !Grow()) return 1;
  gCascadeQueue.rooms[gCascadeQueue.write] = entry;
  gCascadeQueue.write = (gCascadeQueue.write + 1) % gCascadeQueue.rooms.size();
  return 0;
}

int16_t CascadeQueueGet(CascadeQueueEntry* entry) {
  if (!gCascadeQueue.live || gCascadeQueue.read == gCascadeQueue.write) return 1;
  // A null entry drops the oldest one without copying it.
  if (entry) *entry = gCascadeQueue.rooms[gCascadeQueue.read];
  gCascadeQueue.read = (gCascadeQueue.read + 1) % gCascadeQueue.rooms.size();
  return 0;
}

int32_t CascadeQueueCount() {
  if (!gCascadeQueue.live) return 0;
  const size_t size = gCascadeQueue.rooms.size();
  // Adding size keeps the unsigned difference from going below zero: 8 rooms, write 1 and read 6
  // give (1 + 8 - 6) % 8 = 3.
  return static_cast<int32_t>((gCascadeQueue.write + size - gCascadeQueue.read) % size);
}

void CascadeWriteBox(int16_t index, int16_t boxNumber, int16_t continuedOnChart, int16_t repeated,
                     int32_t personId, int32_t familyId) {
  std::string text;
  MemOwned rec;
  if (personId > 0) {
    rec.reset(MemAlloc(1000));
    // An unreadable person drops the buffer; the steps below then write labels with empty values,
    // as for an empty box.
    if (rec.get() && ListReadRecord(REC_PERSON, rec.get(), personId) != 0) rec.reset();
    if (rec.get()) {
      char name[NAME_TEXT_SIZE] = {};
      PersonRecFullName(rec.get(), name, 0, 1);
      text = name;
    }
  }
  text += '\t';
  ReportFormatNameExtras(text, static_cast<uint32_t>(personId > 0 ? personId : 0), repeated,
                         kExtrasMode);
  // The upper boxes have room for places and, with the fathers, the parents' marriage.
  const bool roomy = boxNumber <= 15;
  // Both partners' boxes carry the same familyId, so the even one alone prints the marriage: box 2
  // does, box 3 does not.
  const bool father = boxNumber == 1 || (boxNumber < 16 && boxNumber % 2 == 0);
  EventParts(text, rec.get(), FIELD_BIRTH, FS_OFF_SUBSTITUTE_BIRTH_EVENT, roomy);
  if (father) {
    DateEntry date{};
    char place[ITEM_TEXT_MAX + 1] = {};
    int16_t status = 0;
    if (familyId > 0) {
      MemOwned family(MemAlloc(1000));
      if (family.get() && ListReadRecord(REC_FAMILY, family.get(), familyId) == 0)
        status = FamilyRecGetCoupleEvent(family.get(), 0, &date, place, nullptr, nullptr);
    }
    // The status doubles as the field whose labels are printed, so a family without one falls back
    // to the marriage labels.
    if (status <= 0) status = FIELD_MARRIAGE;
    Part(text, Label(status, 4), DateText(date));
    Part(text, Label(status, 6), place);
  }
  EventParts(text, rec.get(), FIELD_DEATH, FS_OFF_SUBSTITUTE_DEATH_EVENT, roomy);
  PrintFileWriteChartEntry(index, boxNumber, continuedOnChart, text.c_str());
}

int16_t CascadeWriteChart(const CascadeQueueEntry& entry, int16_t next) {
  const bool cascading = Word(JOB_KIND) == REPORT_CASCADING_PEDIGREE;
  OutWriteTitle(REPORT_CASCADING_PEDIGREE, gReportJob ? gReportJob->tmpl.title : "", 0);
  if (cascading) PrintFileWriteChartInfo(entry.chart, entry.previousBox, entry.previousChart);
  const bool five = Word(CASCADE_JOB_PER_PAGE) != 4;
  // Boxes below withParents have their parents on this page; the rest form the last generation, 16
  // boxes from index 15 or 8 from index 7.
  const int boxes = five ? 31 : 15, withParents = five ? 15 : 7;
  const int16_t total = Word(CASCADE_JOB_TOTAL);
  const bool noDuplicates = Word(CASCADE_JOB_NO_DUPLICATES) != 0;
  const bool blank = entry.previousChart == -1;
  gBoxes.fill(CascadeBox{});
  gBoxes[0] = {entry.personId, entry.familyId, entry.generation};
  // Parents sit at higher indexes than their child, so one rising pass fills a box before it
  // reaches it: box index 3 fills 7 and 8.
  for (int i = 0; i < boxes; ++i) {
    CascadeBox& box = gBoxes[static_cast<size_t>(i)];
    int16_t repeated = 0, continued = 0;
    int32_t parents = 0, father = 0, mother = 0;
    // The page's first person is exempt from the repeat test: on a continuation page they were
    // already flagged in the last generation of the page before, and would otherwise end their own
    // line.
    if (box.personId <= 0) {
      // nothing to look up
    } else if (i > 0 && noDuplicates && ListTestFlag(REC_PERSON, box.personId, kWorkBit)) {
      // With parents left at 0, the boxes above a repeated person stay empty and no page is queued
      // for them.
      repeated = 1;
    } else {
      ListSetFlag(REC_PERSON, box.personId, kWorkBit, 1);
      parents = PersonGetParents(box.personId, &father, &mother);
      if (parents < 0) parents = 0;
    }
    if (i >= withParents) {
      if (parents > 0 && box.generation < total - 1 && next < INT16_MAX) {
        // The new page opens with the same person, so the generation is carried over unraised: box
        // 16 in generation 5 starts a page at generation 5.
        const CascadeQueueEntry more{
            box.personId, parents, next, entry.chart, static_cast<int16_t>(i + 1), box.generation};
        // A page that cannot be queued is not numbered: no box points at a missing page.
        if (CascadeQueuePut(more) == 0) continued = next++;
      } else if (blank) {
        continued = -1; // a line to write the continuation on
      }
    } else {
      const auto up = static_cast<int16_t>(box.generation + 1);
      gBoxes[static_cast<size_t>(2 * i + 1)] = {father, parents, up};
      gBoxes[static_cast<size_t>(2 * i + 2)] = {mother, parents, up};
    }
    CascadeWriteBox(static_cast<int16_t>(i), static_cast<int16_t>(i + 1), continued, repeated,
                    box.personId, box.familyId);
  }
  ReportWriteReturnAddress();
  return next;
}

int16_t CascadeBuildChart(WinHandle hDlg, int32_t personId, int32_t familyId) {
  BusySetCursor(1);
  ReportJobTemplate tmpl = CascadeJobGet();
  const bool overview = personId > 0 && familyId < 0;
  // The sign of familyId selects the form: person 12 with family -7 gives the overview of person
  // 12 and family 7. The special constant stands for no family, which 0 cannot express with a
  // sign.
  if (familyId < 0) familyId = familyId == CASCADE_OVERVIEW_NO_FAMILY ? 0 : -familyId;
  if (overview) {
    tmpl.words[JOB_KIND] = REPORT_PEDIGREE_OVERVIEW;
    tmpl.words[JOB_DEST] = OsKeyIsDown(VK_CONTROL) ? OUT_PREVIEW : OUT_PRINTER;
    tmpl.words[CASCADE_JOB_TOTAL] = 5;
    tmpl.words[CASCADE_JOB_PER_PAGE] = 5;
    OutMakeTitle(tmpl.title, REPORT_PEDIGREE_OVERVIEW, personId);
  } else {
    tmpl.words[JOB_KIND] = REPORT_CASCADING_PEDIGREE;
    // tmpl is a local copy, so forcing the destination here does not alter the stored settings.
    if (tmpl.words[JOB_DEST] != OUT_PREVIEW) tmpl.words[JOB_DEST] = OUT_PRINTER;
  }
  tmpl.words[JOB_LAYOUT] = CASCADE_LAYOUT;
  if (tmpl.words[CASCADE_JOB_PER_PAGE] != 4) tmpl.words[CASCADE_JOB_PER_PAGE] = 5;

  Run run;
  run.job.reset(OutMakeJob(tmpl));
  if (!run.job) return 0;
  auto* job = static_cast<ReportJob*>(MemLock(run.job.get()));
  if (!job) return 0;
  run.locked = job;
  gReportJob = job;
  if (OutOpenPlain(hDlg, personId) != 1) return 0;
  OutWriteHeader();

  if (CascadeQueueCreate() != 0) {
    OutCloseFile(1);
    return 0;
  }
  CascadeQueueEntry first{personId, familyId, 1, 0, 0, 1};
  // The blank form: chart 0 with previousChart -1, which CascadeWriteChart takes as its sign to
  // mark the last boxes for continuation by hand.
  if (personId <= 0) first = {0, 0, 0, -1, 0, 1};
  CascadeQueuePut(first);
  // Must precede the first page, or people flagged by an earlier run would count as repeated.
  ListSetAllFlags(REC_PERSON, kWorkBit, 0);
  int16_t next = static_cast<int16_t>(first.chart + 1);
  CascadeQueueEntry entry;
  // CascadeWriteChart adds to the queue while this loop drains it; next carries the page numbering
  // from one call to the following one.
  while (CascadeQueueGet(&entry) == 0) {
    BusySetCursor(1);
    next = CascadeWriteChart(entry, next);
  }
  CascadeQueueFree();
  BusySetCursor(0);
  return OutCloseFile(0);
}
