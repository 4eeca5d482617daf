// The merge's reads from the other file and writes into the current one. Records of a file
// written in the other byte order are converted here, field contents and texts both, so the
// rest of the merge sees every record as this file would hold it. Every write of the merge
// goes through here and is journaled, so a merge that fails can take back what it made.
#include "core/list.h"
#include "core/rec_swap.h"
#include "core/record_tags.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "core/tagged_record_walk.h"
#include "editing/definitions.h"
#include "exchange/charsets.h"
#include "exchange/family_merge.h"
#include "exchange/merge_internal.h"

#include <vector>

namespace {

MergeJournal gJournal;
int32_t gFailAfter = -1; // tests: writes still allowed, -1 without limit

constexpr uint32_t kFirstSize = 512;
constexpr int16_t kTypeListFirst = 1000, kTypeListEnd = 1050;

// The one write the test hook refuses fails like one the disk refuses.
bool Allowed() {
  if (gFailAfter < 0) return true;
  return gFailAfter-- != 0;
}

// A source type's field list (short fields 1000..1049) is no field the record swap knows of
// by tag alone (the default lists keep items there).
void SwapSourceTypeList(MemHandle rec) {
  int16_t kind = 0;
  RecGetShort(rec, DEF_TAG_KIND, &kind);
  if (kind != DEF_SOURCE_TYPE) return;
  for (int16_t tag = kTypeListFirst; tag < kTypeListEnd; ++tag) {
    int16_t value = 0;
    if (RecGetBytes(rec, tag, 2, &value) != 2) break;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(&value);
    RecSwapAt16(bytes);
    RecSetBytes(rec, tag, 2, &value);
  }
}

} // namespace

MergeJournal& MergeGetJournal() {
  return gJournal;
}

void MergeTestFailAfter(int32_t writes) {
  gFailAfter = writes;
}

int16_t MergeOtherSwapped(MemHandle other) {
  if (!other) return 0;
  MemLocked<FamilyFileCtx> ctx(other);
  return ctx->swapped ? 1 : 0;
}

MemHandle MergeReadOther(MemHandle current, MemHandle other, int16_t type, int32_t id) {
  MemOwned rec(MemAlloc(kFirstSize));
  if (!rec || id < 1) return 0;
  StoreSwitchFile(other);
  int16_t swapped = StoreIsSwapped();
  // Asking the other file for a record it lacks (a damaged citation) would grow its index,
  // and closing it would write that into a file the user only imports from.
  int16_t rc = ListRecordExists(type, id) ? ListReadRecord(type, rec.get(), id) : 1;
  StoreSwitchFile(current);
  if (rc != 0) return 0;
  if (swapped) {
    RecSwapBytes(rec.get(), type);
    if (type == REC_DEFINITION) SwapSourceTypeList(rec.get());
    MergeConvertRecordTexts(rec.get(), type);
  }
  return rec.release();
}

bool MergeReadOtherText(MemHandle current, MemHandle other, int32_t number, std::string& out) {
  out.clear();
  StoreSwitchFile(other);
  int16_t swapped = StoreIsSwapped();
  int32_t length = ListTextLength(REC_TEXT, number);
  bool ok = length >= 0;
  if (length > 0) {
    out.resize(static_cast<size_t>(length));
    int32_t got = ListReadText(REC_TEXT, number, out.data(), length);
    ok = got >= 0;
    out.resize(ok ? static_cast<size_t>(got) : 0);
  }
  StoreSwitchFile(current);
  // Stored with its NUL; a text is what comes before the first one.
  if (size_t end = out.find('\0'); end != std::string::npos) out.resize(end);
  if (swapped && !out.empty()) CharsetConvert(out.data(), CHARSET_APPLY);
  return ok;
}

int32_t MergeWriteNew(int16_t type, MemHandle rec) {
  int32_t number = ListFirstFree(type);
  if (number < 1 || !Allowed() || ListReadRecord(type, 0, number) != 0 ||
      ListWriteRecord(type, rec) != 0) {
    gJournal.writeFailed = true;
    return 0;
  }
  if (gJournal.active) gJournal.made.push_back({type, number});
  return number;
}

int16_t MergeWriteAgain(int16_t type, int32_t number, MemHandle rec) {
  if (!Allowed() || ListReadRecord(type, 0, number) != 0 || ListWriteRecord(type, rec) != 0) {
    gJournal.writeFailed = true;
    return 1;
  }
  return 0;
}

int32_t MergeWriteNewText(const std::string& text) {
  if (text.empty()) return 0;
  int32_t number = Allowed() ? ListWriteText(REC_TEXT, 0, text.c_str(), 0) : -1;
  if (number <= 0) {
    gJournal.writeFailed = true;
    return -1;
  }
  if (gJournal.active) gJournal.made.push_back({REC_TEXT, number});
  return number;
}

int16_t MergeWriteTextAgain(int32_t number, const std::string& text) {
  bool ok =
      Allowed() && (text.empty() ? ListWriteText(REC_TEXT, number, nullptr, 0) == 0
                                 : ListWriteText(REC_TEXT, number, text.c_str(), 0) == number);
  if (!ok) gJournal.writeFailed = true;
  return ok ? 0 : 1;
}

void MergeSetDefinitionInUse(int32_t id) {
  int16_t active = ListTestFlag(REC_DEFINITION, id, DEF_BIT_ACTIVE);
  int16_t inUse = ListTestFlag(REC_DEFINITION, id, DEF_BIT_IN_USE);
  if (active == 1 && inUse == 1) return;
  if (gJournal.active) {
    bool mine = false;
    for (const auto& [type, number] : gJournal.made)
      if (type == REC_DEFINITION && number == id) mine = true;
    if (!mine)
      gJournal.defBits.push_back({id, static_cast<uint32_t>((active == 1) | (inUse == 1) << 1)});
  }
  ListSetFlag(REC_DEFINITION, id, DEF_BIT_ACTIVE, 1);
  ListSetFlag(REC_DEFINITION, id, DEF_BIT_IN_USE, 1);
}
