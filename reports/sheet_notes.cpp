// The notes of a sheet: written where they are met, or queued in the order met and written
// after the sheet's last entry, each record's first under a heading that says whose they are.
//
// The queue starts with room for 75 records and grows by as many whenever a sheet has more
// (a person with many marriages, each with notes); should memory run out the notes are
// written where they are met instead, so none is ever lost.
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/person_names.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "output/out_primitives.h"
#include "reports/report_body.h"
#include "reports/report_layout.h"
#include "reports/sheet_common.h"
#include "reports/sheet_writer.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct SheetNoteQueueEntry {
  int32_t recordId;
  int16_t section;
  int16_t number;
};
static_assert(sizeof(SheetNoteQueueEntry) == 8);

constexpr int32_t QUEUE_STEP = 75; // entries the queue starts with and grows by
constexpr int16_t FIELD_MISC_NOTES = 13;
constexpr int16_t FIELD_FAMILY_MISC_NOTES = 20;
constexpr int32_t NOTE_TEXT_MAX = 0x7FFFFFF;
constexpr int16_t BLANK_NOTE_LINES = 3;

MemHandle gSheetNoteQueue = 0; // SheetNoteQueueEntry[capacity]
int32_t gSheetNoteCount = 0;

int32_t Capacity() {
  return gSheetNoteQueue
             ? static_cast<int32_t>(MemSize(gSheetNoteQueue) / sizeof(SheetNoteQueueEntry))
             : 0;
}

bool Create() {
  if (!gSheetNoteQueue) gSheetNoteQueue = MemAlloc(QUEUE_STEP * sizeof(SheetNoteQueueEntry));
  gSheetNoteCount = 0;
  return gSheetNoteQueue != 0;
}

void Free() {
  if (gSheetNoteQueue) MemFree(gSheetNoteQueue);
  gSheetNoteQueue = 0;
  gSheetNoteCount = 0;
}

// Room for one more entry; false when memory runs out.
bool Grow() {
  if (!gSheetNoteQueue && !Create()) return false;
  if (gSheetNoteCount < Capacity()) return true;
  uint32_t bytes = static_cast<uint32_t>((Capacity() + QUEUE_STEP) * sizeof(SheetNoteQueueEntry));
  return MemRealloc(gSheetNoteQueue, bytes);
}

int16_t FieldFont(int16_t fieldId) {
  int16_t style = FieldGetStyle(fieldId, -1);
  return style >= 0 && style != 32767 ? style : SheetDataFont();
}

std::string NoteText(MemHandle item) {
  int32_t textId = 0;
  ItemGetPart(item, 1, 4, &textId);
  if (textId <= 0) return {};
  int32_t length = ListTextLength(REC_TEXT, textId);
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length) + 1, '\0');
  int32_t got = ListReadText(REC_TEXT, textId, text.data(), std::min(length, NOTE_TEXT_MAX));
  text.resize(got > 0 ? std::strlen(text.c_str()) : 0);
  return text;
}

// The note texts of the record with that note field, in slot order.
std::vector<std::string> NotesOf(MemHandle rec, int16_t fieldId) {
  std::vector<std::string> notes;
  for (int16_t i = 0; rec && i < ITEM_NOTE_SLOTS; ++i) {
    MemOwned item(RecGetItem(rec, static_cast<int16_t>(TAG_NOTES + i)));
    if (!item.get()) break;
    int16_t field = 0;
    ItemGetPart(item.get(), 0, 2, &field);
    if (field != fieldId) continue;
    std::string text = NoteText(item.get());
    if (!text.empty()) notes.push_back(std::move(text));
  }
  return notes;
}

// Writes the notes (or, with dryRun, only answers whether there are any to write).
int16_t WriteNotes(int32_t id, int16_t section, int16_t number, int16_t format, bool dryRun) {
  bool blank = SheetIsBlank(format);
  if (id <= 0 && !blank) return 0;
  MemOwned rec(MemAlloc(64));
  bool loaded =
      id > 0 && rec.get() &&
      ListReadRecord(section == LAYOUT_FAMILY ? REC_FAMILY : REC_PERSON, rec.get(), id) == 0;
  MemHandle r = loaded ? rec.get() : 0;
  std::span<const uint8_t> layout = SheetLayoutBytes();
  bool wrote = false;
  bool first = true; // the record's first note gets the full heading when notes go last
  for (int16_t field : LayoutCheckedFields(layout, section)) {
    int16_t kind = 0;
    SheetFieldName(field, &kind);
    if (kind != DEF_NOTE && kind != DEF_FAMILY_NOTE) continue;
    std::vector<std::string> notes = NotesOf(r, field);
    if (notes.empty() && !blank) continue;
    if (dryRun) return 1;
    wrote = true;
    if (notes.empty()) {
      SheetWriteNoteHeading(id, section, SheetNotesLast() && first ? 1 : 0, field, number);
      first = false;
      for (int16_t line = 0; line < BLANK_NOTE_LINES; ++line)
        OutNewLine(0);
      continue;
    }
    for (std::string& text : notes) {
      SheetWriteNoteHeading(id, section, SheetNotesLast() && first ? 1 : 0, field, number);
      first = false;
      SheetBeginNoteCell();
      ReportWriteMarkedText(text.data(), 0, FieldFont(field));
      SheetEndNoteCell();
    }
  }
  if (wrote) OutNewLine(0);
  return wrote ? 1 : 0;
}

int16_t Flush(int16_t format) {
  if (!SheetNotesLast() || !gSheetNoteQueue) {
    gSheetNoteCount = 0;
    return 0;
  }
  std::vector<SheetNoteQueueEntry> entries(static_cast<size_t>(gSheetNoteCount));
  {
    MemLocked<SheetNoteQueueEntry> q(gSheetNoteQueue);
    if (q) std::copy(q.get(), q.get() + gSheetNoteCount, entries.begin());
  }
  gSheetNoteCount = 0;
  int16_t wrote = 0;
  for (const SheetNoteQueueEntry& e : entries)
    wrote |= SheetWriteNotes(e.recordId, e.section, e.number, format);
  return wrote;
}

} // namespace

int16_t SheetQueueNote(int32_t recordId, int16_t section, int16_t number, int16_t format) {
  switch (recordId) {
  case SHEET_QUEUE_CREATE: return Create() ? 1 : 0;
  case SHEET_QUEUE_FREE: Free(); return 0;
  case SHEET_QUEUE_RESET: gSheetNoteCount = 0; return 0;
  case SHEET_QUEUE_FLUSH: return Flush(format);
  default: break;
  }
  if (!SheetNotesLast()) return SheetWriteNotes(recordId, section, number, format);
  if (!WriteNotes(recordId, section, number, format, true)) return 0;
  if (!Grow()) return SheetWriteNotes(recordId, section, number, format);
  MemLocked<SheetNoteQueueEntry> q(gSheetNoteQueue);
  if (!q) return SheetWriteNotes(recordId, section, number, format);
  q.get()[gSheetNoteCount++] = SheetNoteQueueEntry{recordId, section, number};
  return 1;
}

int32_t SheetQueuedNoteCount() {
  return gSheetNoteCount;
}

int16_t SheetWriteNotes(int32_t recordId, int16_t section, int16_t number, int16_t format) {
  return WriteNotes(recordId, section, number, format, false);
}

void SheetWriteNoteHeading(int32_t recordId, int16_t section, int16_t fullHeading, int16_t fieldId,
                           int16_t number) {
  std::string field = SheetFieldName(fieldId);
  if (!fullHeading) {
    OutWriteSection(field.c_str(), 0);
    return;
  }
  std::string prefix =
      fieldId == FIELD_MISC_NOTES || fieldId == FIELD_FAMILY_MISC_NOTES ? "" : field + " ";
  char numbered[24];
  std::snprintf(numbered, sizeof numbered, " %d", number);
  std::string subject, label;
  char name[COUPLE_TEXT_SIZE] = {};
  switch (section) {
  case LAYOUT_SPOUSE:
  case LAYOUT_CHILDREN:
    label = SheetText(section == LAYOUT_SPOUSE ? SHEET_STR_SPOUSE : SHEET_STR_CHILD, 0,
                      section == LAYOUT_SPOUSE ? "Spouse" : "Child") +
            numbered;
    if (recordId > 0) PersonGetFirstName(recordId, name);
    break;
  case LAYOUT_FAMILY:
    label = SheetText(SHEET_STR_FAMILY, 0, "Family");
    if (recordId > 0)
      FamilyCoupleNames(recordId, name, 0, 1);
    else
      label += numbered;
    break;
  default:
    if (recordId > 0)
      PersonGetFullName(recordId, name, 0, 1);
    else
      std::snprintf(name, sizeof name, "%s", SheetText(SHEET_STR_LEADER).c_str());
    break;
  }
  if (recordId > 0 || section == LAYOUT_PERSON || section < LAYOUT_SPOUSE ||
      section > LAYOUT_FAMILY) {
    subject = name;
  } else {
    subject = label; // an empty form: "Spouse 1", "Child 2", "Family 1"
    label.clear();
  }
  std::string format = SheetText(SHEET_STR_NOTES_FOR, 0, "%sNotes for %s%s");
  std::string tail = label.empty() ? "" : " (" + label + ")";
  std::string text;
  // "%sNotes for %s%s" filled piece by piece, so no text of the user's is read as a format.
  size_t pos = 0;
  const std::string* fills[3] = {&prefix, &subject, &tail};
  int filled = 0;
  while (pos < format.size()) {
    size_t at = format.find("%s", pos);
    if (at == std::string::npos || filled == 3) {
      text += format.substr(pos);
      break;
    }
    text += format.substr(pos, at - pos) + *fills[filled++];
    pos = at + 2;
  }
  OutWriteSection(text.c_str(), 0);
}
