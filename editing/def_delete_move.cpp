// The whole-file step of Delete/Move Fields: every person's items of one field dropped,
// renamed or turned into another field's text, one person written at a time.
#include "editing/def_delete_move.h"

#include "core/date_format.h"
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/services/card.h"
#include "core/services/field_texts.h"
#include "core/services/progress.h"
#include "core/short_set.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "editing/definitions.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace {

constexpr int16_t PROGRESS_DELETING = 19, PROGRESS_MOVING = 21;
constexpr size_t kFactFromNoteMax = 255;

struct Range {
  int16_t first, count;
};
constexpr Range kEvents{TAG_EVENTS, ITEM_EVENT_SLOTS};
constexpr Range kFacts{TAG_FACTS, ITEM_FACT_SLOTS};
constexpr Range kNotes{TAG_NOTES, ITEM_NOTE_SLOTS};

int16_t PartShort(MemHandle item, int16_t n) {
  int16_t v = 0;
  ItemGetPart(item, n, 2, &v);
  return v;
}

int32_t PartLong(MemHandle item, int16_t n) {
  int32_t v = 0;
  ItemGetPart(item, n, 4, &v);
  return v;
}

std::string PartText(MemHandle item, int16_t n) {
  char text[ITEM_TEXT_MAX + 1] = "";
  int16_t got = ItemGetPart(item, n, ITEM_TEXT_MAX, text);
  text[std::clamp<int16_t>(got, 0, ITEM_TEXT_MAX)] = '\0';
  return text;
}

// The first empty slot of a gap-free range, as every reader finds it; 0 when it is full.
int16_t FirstFreeTag(MemHandle rec, Range r) {
  for (int16_t k = 0; k < r.count; ++k) {
    auto tag = static_cast<int16_t>(r.first + k);
    MemOwned item(RecGetItem(rec, tag));
    if (!item) return tag;
  }
  return 0;
}

// The tag of the person's first note of the field that has a text; 0 when none.
int16_t NoteTagOf(MemHandle rec, int16_t field) {
  for (int16_t k = 0; k < kNotes.count; ++k) {
    auto tag = static_cast<int16_t>(kNotes.first + k);
    MemOwned item(RecGetItem(rec, tag));
    if (!item) return 0;
    if (PartShort(item.get(), 0) == field && PartLong(item.get(), 1) != 0) return tag;
  }
  return 0;
}

std::string ReadText(int32_t number) {
  int32_t length = number > 0 ? ListTextLength(REC_TEXT, number) : 0;
  if (length <= 0) return {};
  std::string text(static_cast<size_t>(length), '\0');
  int32_t got = ListReadText(REC_TEXT, number, text.data(), length);
  text.resize(static_cast<size_t>(std::max<int32_t>(got, 0)));
  text.resize(std::strlen(text.c_str()));
  return text;
}

void Release(DefMoveTexts& texts, int32_t number) {
  if (number > 0) texts.release.push_back(number);
}

// A new text for the person's change; 0 when it could not be written.
int32_t WriteNewText(DefMoveTexts& texts, const std::string& text) {
  int32_t n = ListWriteText(REC_TEXT, 0, text.c_str(), 0);
  if (n <= 0) return 0;
  texts.written.push_back(n);
  return n;
}

void ForgetNewText(DefMoveTexts& texts, int32_t number) {
  ListWriteText(REC_TEXT, number, nullptr, 0);
  std::erase(texts.written, number);
}

// text appended to the person's note of the field, or a new note holding it. The old text is
// never changed in place: the note names a new text, and the old one goes once the person is
// written.
int16_t AppendToNote(MemHandle rec, int16_t field, const std::string& text, DefMoveTexts& texts) {
  if (int16_t tag = NoteTagOf(rec, field)) {
    MemOwned note(RecGetItem(rec, tag));
    int32_t old = PartLong(note.get(), 1);
    std::string had = ReadText(old);
    int32_t n = WriteNewText(texts, had.empty() ? text : had + "\r" + text);
    if (n <= 0) return 1;
    ItemSetPart(note.get(), 1, 4, &n);
    if (RecPutItem(rec, tag, note.get()) != 0) {
      ForgetNewText(texts, n);
      return 1;
    }
    Release(texts, old);
    return 0;
  }
  int16_t tag = FirstFreeTag(rec, kNotes);
  if (!tag) return 1;
  int32_t n = WriteNewText(texts, text);
  if (n <= 0) return 1;
  MemOwned note(ItemNew(1, 0));
  ItemSetPart(note.get(), 0, 2, &field);
  ItemSetPart(note.get(), 1, 4, &n);
  if (RecPutItem(rec, tag, note.get()) != 0) {
    ForgetNewText(texts, n);
    return 1;
  }
  return 0;
}

int16_t AddFact(MemHandle rec, int16_t field, const std::string& text, MemHandle citationsFrom,
                int16_t citationsPart) {
  int16_t tag = FirstFreeTag(rec, kFacts);
  if (!tag) return 1;
  MemOwned fact(ItemNew(1, 0));
  if (!fact) return 1;
  std::string cut = text.substr(0, ITEM_TEXT_MAX - 1);
  ItemSetPart(fact.get(), 0, 2, &field);
  ItemSetPart(fact.get(), 1, static_cast<int16_t>(cut.size() + 1), cut.c_str());
  if (citationsFrom) {
    int16_t length = ItemGetPart(citationsFrom, citationsPart, -1, nullptr);
    if (length > 0) {
      std::vector<uint8_t> bytes(static_cast<size_t>(length));
      ItemGetPart(citationsFrom, citationsPart, length, bytes.data());
      ItemSetPart(fact.get(), 2, length, bytes.data());
    }
  }
  return RecPutItem(rec, tag, fact.get());
}

int16_t SetUserId(MemHandle rec, const std::string& text) {
  std::string copy = text;
  return RecSetString(rec, TAG_USER_ID, copy.data());
}

// A note's first line, without marks, as a fact or User ID holds it.
std::string FirstLine(const std::string& note) {
  size_t from = note.find_first_not_of(" \r\n\t");
  if (from == std::string::npos) return {};
  std::string line = note.substr(from, note.find_first_of("\r\n\t", from) - from);
  line.resize(static_cast<size_t>(
      std::max<int32_t>(MarkStrip(line.data(), static_cast<int32_t>(line.size())), 0)));
  line.resize(std::strlen(line.c_str()));
  if (line.size() > kFactFromNoteMax) line.resize(kFactFromNoteMax);
  return line;
}

std::string EventText(MemHandle item) {
  DateEntry date{};
  ItemGetDate(item, 1, &date);
  std::string text;
  auto add = [&text](const std::string& piece) {
    if (piece.empty()) return;
    if (!text.empty()) text += ", ";
    text += piece;
  };
  if (date.value != 0 || date.text[0] != '\0') {
    char shown[DATE_FORMAT_SIZE] = "";
    DateFormat(shown, &date, gDateStyle, 0);
    add(shown);
  }
  add(PartText(item, 2));
  add(PartText(item, 3));
  return text;
}

struct Pass {
  int16_t from, to, fromKind, targetKind;
  bool leftAny = false; // an item of the From field stays somewhere
};

// The items of one range: those of the From field renamed (kept in place), dropped or taken
// out for converting; the rest stored back gap-free. Answers whether any matched.
bool SplitRange(MemHandle rec, Range r, Pass& pass, bool rename, bool convert,
                std::vector<MemOwned>& taken) {
  std::vector<MemOwned> kept;
  bool matched = false;
  for (int16_t k = 0; k < r.count; ++k) {
    MemOwned item(RecGetItem(rec, static_cast<int16_t>(r.first + k)));
    if (!item) break;
    if (PartShort(item.get(), 0) != pass.from) {
      kept.push_back(std::move(item));
      continue;
    }
    if (rename) {
      ItemSetPart(item.get(), 0, 2, &pass.to);
      kept.push_back(std::move(item));
      matched = true;
    } else if (convert) {
      taken.push_back(std::move(item));
      matched = true;
    } else if (pass.targetKind == DEF_TARGET_DELETE) {
      matched = true;
    } else {
      kept.push_back(std::move(item)); // a target this kind cannot move into
      pass.leftAny = true;
    }
  }
  if (!matched) return false;
  RecDeleteTags(rec, r.first, static_cast<int16_t>(r.first + r.count));
  for (size_t i = 0; i < kept.size(); ++i)
    RecPutItem(rec, static_cast<int16_t>(r.first + i), kept[i].get());
  return true;
}

// What a taken item could not become goes back at the end of its range.
void PutBack(MemHandle rec, Range r, MemHandle item, Pass& pass) {
  pass.leftAny = true;
  if (int16_t tag = FirstFreeTag(rec, r)) RecPutItem(rec, tag, item);
}

bool ChangePerson(MemHandle rec, Pass& pass, DefMoveTexts& texts) {
  std::vector<MemOwned> taken;
  int16_t tk = pass.targetKind;
  switch (pass.fromKind) {
  case DEF_EVENT: {
    if (!SplitRange(rec, kEvents, pass, tk == DEF_EVENT, tk == DEF_FACT || tk == DEF_NOTE, taken))
      return false;
    for (MemOwned& item : taken)
      if (DefMoveEventItem(rec, tk, pass.to, item.get(), texts) != 0)
        PutBack(rec, kEvents, item.get(), pass);
    return true;
  }
  case DEF_FACT: {
    if (!SplitRange(rec, kFacts, pass, tk == DEF_FACT, tk == DEF_NOTE || tk == DEF_TARGET_USER_ID,
                    taken))
      return false;
    for (MemOwned& item : taken)
      if (DefMoveFactItem(rec, tk, pass.to, item.get(), texts) != 0)
        PutBack(rec, kFacts, item.get(), pass);
    return true;
  }
  case DEF_NOTE: {
    if (!SplitRange(rec, kNotes, pass, false, true, taken)) return false;
    for (MemOwned& item : taken)
      if (DefMoveNoteItem(rec, tk, pass.to, item.get(), texts) != 0)
        PutBack(rec, kNotes, item.get(), pass);
    return true;
  }
  case DEF_FLAG: {
    MemOwned set(ShortSetLoad(rec, TAG_FLAGS));
    if (!set || ShortSetRemove(set.get(), pass.from) == 0) return false;
    ShortSetStore(rec, TAG_FLAGS, set.get());
    return true;
  }
  default: return false;
  }
}

bool HasField(MemHandle rec, int16_t kind, int16_t field) {
  Range r{};
  switch (kind) {
  case DEF_EVENT: r = kEvents; break;
  case DEF_FACT: r = kFacts; break;
  case DEF_NOTE: r = kNotes; break;
  case DEF_FLAG: {
    MemOwned set(ShortSetLoad(rec, TAG_FLAGS));
    return set && ShortSetHas(set.get(), field);
  }
  default: return false;
  }
  for (int16_t k = 0; k < r.count; ++k) {
    MemOwned item(RecGetItem(rec, static_cast<int16_t>(r.first + k)));
    if (!item) return false;
    if (PartShort(item.get(), 0) == field) return true;
  }
  return false;
}

// The pass writes without flushing the header tables after every person; the tables are
// saved once at its end. A program killed meanwhile leaves the file marked open, and the next
// open rebuilds the tables from the records, each person as last written.
class WriteBatch {
public:
  WriteBatch() : writeThrough_(gWriteThrough) { StoreSetWriteThrough(0); }
  ~WriteBatch() { StoreSetWriteThrough(writeThrough_); }
  WriteBatch(const WriteBatch&) = delete;
  WriteBatch& operator=(const WriteBatch&) = delete;

private:
  int16_t writeThrough_;
};

int32_t LastPerson() {
  int32_t last = 0;
  ListScan(REC_PERSON, nullptr, &last, nullptr, nullptr, nullptr, nullptr);
  return last;
}

} // namespace

int16_t DefMoveTargetKind(int16_t toField) {
  if (toField == 0) return DEF_TARGET_DELETE;
  if (toField == DEF_MOVE_TO_USER_ID) return DEF_TARGET_USER_ID;
  char name[FIELD_NAME_MAX + 1];
  return FieldGetKindAndName(toField, name);
}

int16_t DefMoveEventItem(MemHandle rec, int16_t targetKind, int16_t targetField, MemHandle item,
                         DefMoveTexts& texts) {
  std::string text = EventText(item);
  switch (targetKind) {
  case DEF_TARGET_USER_ID: return SetUserId(rec, text);
  case DEF_FACT: return AddFact(rec, targetField, text, item, 4);
  case DEF_NOTE: return AppendToNote(rec, targetField, text, texts);
  default: return 1;
  }
}

int16_t DefMoveFactItem(MemHandle rec, int16_t targetKind, int16_t targetField, MemHandle item,
                        DefMoveTexts& texts) {
  std::string text = PartText(item, 1);
  switch (targetKind) {
  case DEF_TARGET_USER_ID: return SetUserId(rec, text);
  case DEF_NOTE: return AppendToNote(rec, targetField, text, texts);
  default: return 1;
  }
}

int16_t DefMoveNoteItem(MemHandle rec, int16_t targetKind, int16_t targetField, MemHandle item,
                        DefMoveTexts& texts) {
  int32_t number = PartLong(item, 1);
  if (number <= 0) return 0; // nothing to move
  switch (targetKind) {
  case DEF_TARGET_DELETE: Release(texts, number); return 0;
  case DEF_FACT:
  case DEF_TARGET_USER_ID: {
    std::string line = FirstLine(ReadText(number));
    int16_t failed =
        targetKind == DEF_FACT ? AddFact(rec, targetField, line, 0, 0) : SetUserId(rec, line);
    if (failed) return 1;
    Release(texts, number);
    return 0;
  }
  case DEF_NOTE: {
    if (NoteTagOf(rec, targetField)) {
      if (AppendToNote(rec, targetField, ReadText(number), texts) != 0) return 1;
      Release(texts, number);
      return 0;
    }
    int16_t tag = FirstFreeTag(rec, kNotes);
    if (!tag) return 1;
    MemOwned note(ItemNew(1, 0));
    ItemSetPart(note.get(), 0, 2, &targetField);
    ItemSetPart(note.get(), 1, 4, &number);
    return RecPutItem(rec, tag, note.get()); // the text stays, under the new field
  }
  default: return 1;
  }
}

int32_t DefCountFieldUsers(int16_t fieldId) {
  char name[FIELD_NAME_MAX + 1];
  int16_t kind = FieldGetKindAndName(fieldId, name);
  if (!gPersonRec || fieldId <= 0) return 0;
  int32_t count = 0, last = LastPerson();
  for (int32_t id = 1; id <= last; ++id) {
    if (!ListRecordExists(REC_PERSON, id) || ListReadRecord(REC_PERSON, gPersonRec, id) != 0)
      continue;
    if (HasField(gPersonRec, kind, fieldId)) ++count;
  }
  return count;
}

int32_t DefApplyDeleteMove(int16_t fromField, int16_t toField) {
  // The built-in fields (Birth, Death, Burial, the couple statuses) are never taken out.
  if (!gPersonRec || fromField <= DEF_ID_LAST_BUILT_IN || fromField == toField) return 0;
  char name[FIELD_NAME_MAX + 1];
  Pass pass{fromField, toField, FieldGetKindAndName(fromField, name), DefMoveTargetKind(toField)};
  int32_t last = LastPerson(), changed = 0;
  bool stopped = false;
  ProgressOpen(toField ? PROGRESS_MOVING : PROGRESS_DELETING, last, 0);
  WriteBatch batch;
  for (int32_t id = 1; id <= last; ++id) {
    ProgressStep(id);
    if (!ListRecordExists(REC_PERSON, id) || ListReadRecord(REC_PERSON, gPersonRec, id) != 0)
      continue;
    DefMoveTexts texts;
    if (!ChangePerson(gPersonRec, pass, texts)) continue;
    // The person is the commit: its new texts are there before it, its old ones go after it.
    if (ListWriteRecord(REC_PERSON, gPersonRec) != 0) {
      for (int32_t n : texts.written)
        ListWriteText(REC_TEXT, n, nullptr, 0);
      stopped = true;
      break;
    }
    for (int32_t n : texts.release)
      ListWriteText(REC_TEXT, n, nullptr, 0);
    ++changed;
  }
  if (!stopped && !pass.leftAny) {
    ViewRemoveField(fromField);
    DefRemoveFromDefaults(fromField);
    ListDeleteRecord(REC_DEFINITION, fromField);
  }
  CmdLayOutCard();
  FieldCatalogueBuild();
  ProgressClose();
  return stopped ? -1 : changed;
}
