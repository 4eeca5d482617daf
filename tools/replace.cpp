// Replacing a text throughout the family file, and converting the case of last names. Both
// walk the records in their own buffers, so the shared record buffers (which re-indexing a
// person uses) never hold a record half way through its changes.
#include "tools/replace.h"

#include "core/chars.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/person_queries.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/services/messages.h"
#include "core/services/name_index.h"
#include "core/services/progress.h"
#include "core/store.h"
#include "core/str_names.h"
#include "core/tagged_record.h"
#include "tools/name_index.h"
#include "ui/marked_text.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

constexpr int16_t MSG_REPLACE_WARNING = 78, MSG_CHANGES = 6;
constexpr int16_t PROGRESS_FINDING = 18, PROGRESS_CONVERTING = 26;
constexpr int32_t kProgressEvery = 20;
constexpr int16_t kMarkBit = 1;
constexpr uint32_t kRecordSize = 1000;
constexpr int16_t kTextAddress1 = TAG_MAIL_NAME, kAddressCount = 8; // tags 82 to 89

bool SameLetter(char a, char b) {
  return CharsToUpper(static_cast<unsigned char>(a)) == CharsToUpper(static_cast<unsigned char>(b));
}

bool MatchesAt(const ReplaceSpec& spec, const std::string& text, size_t at) {
  const std::string& f = spec.find;
  if (text.size() - at < f.size()) return false;
  for (size_t k = 0; k < f.size(); ++k)
    if (!SameLetter(text[at + k], f[k])) return false;
  return true;
}

// Whether the find text stands anywhere in text, marks and word breaks aside: most texts of
// a file hold it nowhere, and are passed over without being copied.
bool FoundAnywhere(const ReplaceSpec& spec, const std::string& text) {
  if (text.size() < spec.find.size()) return false;
  const unsigned char first = CharsToUpper(static_cast<unsigned char>(spec.find[0]));
  for (size_t i = 0, last = text.size() - spec.find.size(); i <= last; ++i)
    if (CharsToUpper(static_cast<unsigned char>(text[i])) == first && MatchesAt(spec, text, i))
      return true;
  return false;
}

// The text of an item part as a string, at most REPLACE_PART_MAX characters.
std::string PartText(MemHandle item, int16_t part) {
  char buf[REPLACE_PART_MAX + 1];
  int16_t got = ItemGetPart(item, part, static_cast<int16_t>(REPLACE_PART_MAX), buf);
  size_t n = got > 0 ? static_cast<size_t>(got) : 0;
  return std::string(buf, strnlen(buf, n));
}

// The fields a person's run goes through; names come first, so a change among them asks for
// the index to be brought up to date.
constexpr int16_t kPersonNameTags[] = {TAG_FIRST_NAME, TAG_LAST_NAME, TAG_PREFIX_TITLE,
                                       TAG_SUFFIX_TITLE};

int32_t ReplaceInAddress(const ReplaceSpec& spec, MemHandle rec) {
  int32_t n = 0;
  for (int16_t i = 0; i < kAddressCount; ++i)
    n += ReplaceInField(spec, rec, static_cast<int16_t>(kTextAddress1 + i));
  return n;
}

int32_t ReplaceInPerson(const ReplaceSpec& spec, MemHandle rec, bool* namesChanged) {
  int32_t names = 0;
  for (int16_t tag : kPersonNameTags)
    names += ReplaceInField(spec, rec, tag);
  *namesChanged = names > 0;
  int32_t n = names + ReplaceInField(spec, rec, TAG_USER_ID) + ReplaceInAddress(spec, rec);
  n += ReplaceInItems(spec, rec, TAG_EVENTS, REC_MAX_EVENTS, 2, 3);
  n += ReplaceInItems(spec, rec, TAG_FACTS, REC_MAX_FACTS, 1, -1);
  return n + ReplaceInNotes(spec, rec);
}

int32_t ReplaceInFamily(const ReplaceSpec& spec, MemHandle rec) {
  int32_t n = ReplaceInAddress(spec, rec);
  n += ReplaceInItems(spec, rec, TAG_EVENTS, REC_MAX_EVENTS, 2, 3);
  // The two couple slots each on their own: an empty first one does not hide the second.
  n += ReplaceInItems(spec, rec, TAG_MARRIAGE, 1, 1, 2);
  n += ReplaceInItems(spec, rec, TAG_COUPLE_END, 1, 1, 2);
  return n + ReplaceInNotes(spec, rec);
}

// Writes the run's records without saving the store's tables and the lists' indexes after
// each one; they are saved once at the end (a run cut short by a crash is repaired by the next
// open's rebuild, as the file is marked open until it closes).
class WriteBatch {
public:
  WriteBatch() : writeThrough_(gWriteThrough) { StoreSetWriteThrough(0); }
  ~WriteBatch() {
    StoreSetWriteThrough(writeThrough_);
    if (!written_ || !writeThrough_) return;
    for (int16_t type : {REC_PERSON, REC_FAMILY, REC_TEXT})
      ListSaveIndex(type, 1);
    StoreSaveTables();
  }
  WriteBatch(const WriteBatch&) = delete;
  WriteBatch& operator=(const WriteBatch&) = delete;

  // Writes the list's current record; 0 when it reached the file.
  int16_t Write(int16_t type, MemHandle rec) {
    written_ = true;
    return ListWriteRecord(type, rec);
  }

private:
  int16_t writeThrough_;
  bool written_ = false;
};

void Reindex(int32_t personId) {
  if (IndexUpdatePerson(personId) != 2) IndexUpdateWives(personId);
}

} // namespace

bool ReplaceIsWordBreak(unsigned char ch) {
  if (ch >= 0x91 && ch <= 0x94) return true;
  return std::strchr(" '\",.?!:;[]{}()<>-", ch) != nullptr && ch != '\0';
}

int32_t ReplaceInText(const ReplaceSpec& spec, std::string& text, size_t limit) {
  if (spec.find.empty() || !FoundAnywhere(spec, text)) return 0;
  std::string out;
  out.reserve(text.size() + 16);
  int32_t count = 0;
  size_t i = 0;
  while (i < text.size()) {
    if (out.size() >= limit) break; // the rest lies past the limit
    if (static_cast<unsigned char>(text[i]) == MARK_OPEN) {
      // A style or citation mark of a note or memo is kept whole: nothing is found inside it.
      size_t length = std::max<int16_t>(MarkParse(text.c_str() + i, nullptr, nullptr), 1);
      out.append(text, i, length);
      i += length;
      continue;
    }
    bool match = MatchesAt(spec, text, i);
    if (match && spec.wholeWords) {
      auto before = static_cast<unsigned char>(out.empty() ? ' ' : out.back());
      size_t end = i + spec.find.size();
      auto after = static_cast<unsigned char>(end == text.size() ? ' ' : text[end]);
      match = (ReplaceIsWordBreak(before) || before == MARK_CLOSE) &&
              (ReplaceIsWordBreak(after) || after == MARK_OPEN);
    }
    if (!match) {
      out.push_back(text[i++]);
      continue;
    }
    out += spec.with;
    i += spec.find.size();
    ++count;
  }
  if (count == 0) return 0;
  if (out.size() > limit) out.resize(limit);
  text = std::move(out);
  return count;
}

int32_t ReplaceInField(const ReplaceSpec& spec, MemHandle rec, int16_t tag) {
  char buf[REPLACE_FIELD_MAX + 1];
  int16_t got = RecGetString(rec, tag, buf, static_cast<int16_t>(REPLACE_FIELD_MAX));
  if (got <= 0) return 0;
  std::string text(buf, strnlen(buf, static_cast<size_t>(got)));
  int32_t n = ReplaceInText(spec, text, REPLACE_FIELD_MAX);
  if (n > 0) RecSetString(rec, tag, text.data());
  return n;
}

int32_t ReplaceInItems(const ReplaceSpec& spec, MemHandle rec, int16_t firstTag, int16_t count,
                       int16_t partA, int16_t partB) {
  int32_t total = 0;
  for (int16_t i = 0; i < count; ++i) {
    auto tag = static_cast<int16_t>(firstTag + i);
    MemOwned item(RecGetItem(rec, tag));
    if (!item) break;
    int32_t changed = 0;
    for (int16_t part : {partA, partB}) {
      if (part < 0) continue;
      std::string text = PartText(item.get(), part);
      int32_t n = ReplaceInText(spec, text, REPLACE_PART_MAX);
      if (n == 0) continue;
      if (ItemSetPart(item.get(), part, static_cast<int16_t>(text.size() + 1), text.c_str()) != 0)
        continue; // the item could not take it: it stays as it was
      changed += n;
    }
    if (changed > 0 && RecPutItem(rec, tag, item.get()) == 0) total += changed;
  }
  return total;
}

int32_t ReplaceInNotes(const ReplaceSpec& spec, MemHandle rec) {
  int32_t total = 0;
  for (int16_t i = 0; i < ITEM_NOTE_SLOTS; ++i) {
    MemOwned item(RecGetItem(rec, static_cast<int16_t>(TAG_NOTES + i)));
    if (!item) break;
    int32_t textId = 0;
    if (ItemGetPart(item.get(), 1, 4, &textId) != 4 || textId <= 0) continue;
    int32_t length = ListTextLength(REC_TEXT, textId);
    if (length <= 0) continue;
    std::vector<char> buf(static_cast<size_t>(length));
    int32_t got = ListReadText(REC_TEXT, textId, buf.data(), length);
    if (got <= 0) continue;
    std::string text(buf.data(), strnlen(buf.data(), static_cast<size_t>(got)));
    // The note may grow into its length + 5000 bytes, its NUL included.
    size_t limit = static_cast<size_t>(length) + REPLACE_NOTE_ROOM - 1;
    int32_t n = ReplaceInText(spec, text, limit);
    if (n == 0) continue;
    if (ListWriteText(REC_TEXT, textId, text.c_str(), static_cast<int32_t>(text.size() + 1)) > 0)
      total += n;
  }
  return total;
}

int16_t ReplaceRun(const ReplaceSpec& spec, bool markedOnly) {
  if (MsgBoxShow(MSG_REPLACE_WARNING, 0) != 1) return 2;
  int32_t lastPerson = 0, lastFamily = 0;
  ListScan(REC_PERSON, nullptr, &lastPerson, nullptr, nullptr, nullptr, nullptr);
  ListScan(REC_FAMILY, nullptr, &lastFamily, nullptr, nullptr, nullptr, nullptr);
  MemOwned rec(MemAlloc(kRecordSize));
  if (!rec) return 2;
  ProgressOpen(PROGRESS_FINDING, lastPerson + lastFamily, 1);
  int32_t total = 0;
  bool cancelled = false;
  {
    WriteBatch batch;
    for (int32_t id = 1; id <= lastPerson; ++id) {
      if (id % kProgressEvery == 0 && ProgressStep(id)) {
        cancelled = true;
        break;
      }
      if (!ListRecordExists(REC_PERSON, id)) continue;
      if (markedOnly && !ListTestFlag(REC_PERSON, id, kMarkBit)) continue;
      if (ListReadRecord(REC_PERSON, rec.get(), id) != 0) continue;
      bool namesChanged = false;
      int32_t n = ReplaceInPerson(spec, rec.get(), &namesChanged);
      // A note's text is already written; the record counts only when it reached the file.
      if (n == 0 || batch.Write(REC_PERSON, rec.get()) != 0) continue;
      total += n;
      if (namesChanged) Reindex(id);
    }
    for (int32_t id = 1; id <= lastFamily && !cancelled; ++id) {
      if (id % kProgressEvery == 0 && ProgressStep(lastPerson + id)) {
        cancelled = true;
        break;
      }
      if (!ListRecordExists(REC_FAMILY, id)) continue;
      if (markedOnly && !FamilyHasMarkedPartner(id)) continue;
      if (ListReadRecord(REC_FAMILY, rec.get(), id) != 0) continue;
      int32_t n = ReplaceInFamily(spec, rec.get());
      if (n > 0 && batch.Write(REC_FAMILY, rec.get()) == 0) total += n;
    }
  }
  ProgressClose();
  // The records changed before Esc stay changed, so the user is told how many there were.
  MsgArg count; // a number even when it is 0, so the text reads "There were 0 changes made."
  count.kind = MsgArg::NUMBER;
  count.a = total;
  MsgBoxShowArg(MSG_CHANGES, count);
  return total > 0 ? 1 : 2;
}

int32_t ReplaceLastNameCase(bool upper) {
  int32_t last = 0;
  ListScan(REC_PERSON, nullptr, &last, nullptr, nullptr, nullptr, nullptr);
  MemOwned rec(MemAlloc(kRecordSize));
  if (!rec) return 0;
  ProgressOpen(PROGRESS_CONVERTING, last, 1);
  int32_t changed = 0;
  {
    WriteBatch batch;
    for (int32_t id = 1; id <= last; ++id) {
      if (id % kProgressEvery == 0 && ProgressStep(id)) break;
      if (!ListRecordExists(REC_PERSON, id) || ListReadRecord(REC_PERSON, rec.get(), id) != 0)
        continue;
      char name[REPLACE_FIELD_MAX + 1];
      if (RecGetString(rec.get(), TAG_LAST_NAME, name, static_cast<int16_t>(REPLACE_FIELD_MAX)) <=
          0)
        continue;
      char converted[REPLACE_FIELD_MAX + 1];
      std::memcpy(converted, name, sizeof name);
      for (char* c = converted; *c; ++c)
        *c = static_cast<char>(CharsToLower(static_cast<unsigned char>(*c)));
      if (upper)
        StrUpperCaseName(converted);
      else
        StrInitialCaps(converted);
      if (std::strcmp(converted, name) == 0) continue;
      RecSetString(rec.get(), TAG_LAST_NAME, converted);
      if (batch.Write(REC_PERSON, rec.get()) != 0) continue;
      ++changed;
      Reindex(id);
    }
  }
  ProgressClose();
  return changed;
}
