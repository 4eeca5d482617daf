// The compact copy and the clone: a new family file filled record by record from the open
// one, which stays the current file between the steps. Records are read from the open file by
// their offsets, so its lists keep their current records; only the value lists of layouts and
// settings are read through the lists, whose current records are put back at the end.
#include "exchange/copy_file.h"
#include "exchange/copy_file_internal.h"

#include "core/family_file.h"
#include "core/list.h"
#include "core/mem_dup.h"
#include "core/person_links.h"
#include "core/record_buffers.h"
#include "core/services/progress.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/value_list.h"
#include "exchange/services/trash.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <set>
#include <vector>

namespace {

constexpr int16_t kProgressCompact = 32;
constexpr int32_t kLayoutItems = 52;
constexpr int32_t kSettingLists = 3;    // the log list, the marked sets, the saved searches
constexpr int32_t kSettingItemsTo = 30; // return address, submitters, printer, folders, styles...
constexpr int32_t kSavedSearches = 3;
constexpr int32_t kProgressEvery = 20;

// The copy being made: a new family file under the temporary name, opened beside the user's
// file, which is current between the steps. Every way out closes the copy and leaves the user's
// file current, with its write-through setting as it was.
class CopyBuild {
public:
  CopyBuild() : original_(gFamilyFile), writeThrough_(gWriteThrough), grew_(gFileGrew) {}
  CopyBuild(const CopyBuild&) = delete;
  CopyBuild& operator=(const CopyBuild&) = delete;
  ~CopyBuild() { Close(); }

  // 0, or MSG_COPY_NOT_CREATED.
  int16_t Open(PathSpec& at) {
    int16_t made = StoreNewFamilyFile(at, 0);
    StoreSwitchFile(original_); // making the file closed it and left none current
    if (made != 0) return MSG_COPY_NOT_CREATED;
    if (StoreOpenFile(at, 1) != 0) {
      StoreSwitchFile(original_);
      return MSG_COPY_NOT_CREATED;
    }
    copy_ = gFamilyFile;
    StoreSetWriteThrough(0);
    InOriginal();
    return 0;
  }
  void InCopy() { StoreSwitchFile(copy_); }
  void InOriginal() {
    StoreSwitchFile(original_);
    gWriteThrough = 0; // the copy's batch setting is the store's one flag; reading needs none
  }
  // Closes the copy with everything written and flushed: 0, or the write failure.
  int16_t Close() {
    if (!copy_) return 0;
    StoreSwitchFile(copy_);
    StoreSetWriteThrough(1);
    int16_t rc = StoreCloseFile() == 0 ? 0 : CopyWriteFailure();
    copy_ = 0;
    StoreSwitchFile(original_);
    gWriteThrough = writeThrough_;
    gFileGrew = grew_;
    return rc;
  }

private:
  MemHandle original_;
  MemHandle copy_ = 0;
  int16_t writeThrough_;
  int16_t grew_;
};

// Puts the current records of the open file's lists back when a step moved them.
class KeepCurrent {
public:
  explicit KeepCurrent(std::initializer_list<int16_t> types) {
    for (int16_t t : types)
      kept_.push_back({t, ListGetCurrent(t)});
  }
  ~KeepCurrent() {
    for (auto [type, number] : kept_)
      if (number > 0) ListReadRecord(type, 0, number);
  }

private:
  std::vector<std::pair<int16_t, int32_t>> kept_;
};

int32_t LastUsed(int16_t type) {
  int32_t last = 0;
  ListScan(type, nullptr, &last, nullptr, nullptr, nullptr, nullptr);
  return last;
}

// Record n of a list of the current file as stored: a tagged record, or a text item with its
// length word. false when there is none or it cannot be read.
bool ReadRaw(int16_t type, int32_t n, std::vector<uint8_t>& out) {
  int32_t offset = ListRecordExists(type, n);
  if (offset <= 0) return false;
  int16_t itemType = static_cast<int16_t>(type + REC_ITEM_FLAG);
  int32_t length = StoreCheckRecord(offset, itemType);
  if (length <= 0) return false;
  out.resize(static_cast<size_t>(length));
  return StoreGetRecord(offset, itemType, out.data(), length, n) == 0;
}

// The text of text item n of the current file; false when it has none.
bool ReadText(int16_t type, int32_t n, std::vector<uint8_t>& text) {
  if (!ReadRaw(type, n, text) || text.size() <= 4) return false;
  uint32_t word = 0;
  std::memcpy(&word, text.data(), 4);
  size_t bytes = std::min<size_t>(word, text.size());
  if (bytes <= 4) return false;
  text.resize(bytes);
  text.erase(text.begin(), text.begin() + 4);
  return true;
}

// Copies record by record, each read from the open file and written into the copy under its
// own number. Any failed write stops the copy: failed_ holds its message code.
class Copier {
public:
  explicit Copier(CopyBuild& build) : build_(build), block_(MemAlloc(512)) {}

  int16_t Failed() const { return failed_; }

  // A tagged record with the flag bits of its slot that flags lets through.
  void Record(int16_t type, int32_t n, uint32_t flags) {
    if (failed_ || !ReadRaw(type, n, bytes_) || bytes_.size() < 2) return;
    uint32_t kept = 0;
    if ((flags & SLOT_MARK) && ListTestFlag(type, n, 1)) kept |= SLOT_MARK;
    if ((flags & SLOT_WORK) && ListTestFlag(type, n, 0)) kept |= SLOT_WORK;
    if (!block_ || (MemSize(block_.get()) < bytes_.size() &&
                    !MemRealloc(block_.get(), static_cast<uint32_t>(bytes_.size())))) {
      failed_ = MSG_COPY_NOT_WRITTEN;
      return;
    }
    std::memcpy(MemLocked<uint8_t>(block_.get()).get(), bytes_.data(), bytes_.size());
    build_.InCopy();
    bool ok = ListReadRecord(type, 0, n) == 0 && ListWriteRecord(type, block_.get()) == 0;
    if (ok && (kept & SLOT_MARK)) ListSetFlag(type, n, 1, 1);
    if (ok && (kept & SLOT_WORK)) ListSetFlag(type, n, 0, 1);
    if (!ok) failed_ = CopyWriteFailure();
    build_.InOriginal();
  }

  // A text item under the same number (0: the copy's first free one); answers the number.
  int32_t Text(int16_t type, int32_t n, int32_t as) {
    if (failed_ || !ReadText(type, n, bytes_)) return 0;
    build_.InCopy();
    int32_t written = ListWriteText(type, as, reinterpret_cast<const char*>(bytes_.data()),
                                    static_cast<int32_t>(bytes_.size()));
    if (written < 1) failed_ = CopyWriteFailure();
    build_.InOriginal();
    return written < 1 ? 0 : written;
  }

  // Items first..last of a list that are value lists, each with the text items of the same
  // list that it names.
  void NamedLists(int16_t type, int32_t first, int32_t last) {
    KeepCurrent keep({type});
    std::set<int32_t> copied;
    for (int32_t item = first; item <= last && !failed_; ++item) {
      if (Text(type, item, item) == 0) continue;
      copied.insert(item);
      MemOwned list(ValueListLoad(static_cast<uint32_t>(item), type, VALUE_LIST_IN_TEXT));
      for (int16_t i = 0, count = ValueListCount(list.get()); i < count && !failed_; ++i) {
        int32_t value = 0;
        ValueListGet(list.get(), i, &value, nullptr, 0);
        if (value > 0 && copied.insert(value).second) Text(type, value, value);
      }
    }
  }

  void Fail(int16_t code) {
    if (!failed_) failed_ = code;
  }

private:
  CopyBuild& build_;
  MemOwned block_;
  std::vector<uint8_t> bytes_;
  int16_t failed_ = 0;
};

// The open file's stored settings block becomes the copy's, changed for it; the block in
// memory is the user's own again afterwards. A block of another size is not taken: the copy
// keeps its defaults.
bool CopySettings(CopyBuild& build, bool clone) {
  int32_t size = 0;
  if (StoreGetBlobSize(BLOB_SETTINGS, size) != 0 || size != FS_SIZE) return true;
  std::array<uint8_t, FS_SIZE> mine;
  std::memcpy(mine.data(), gFileSettings, FS_SIZE);
  bool ok = StoreGetBlob(BLOB_SETTINGS, gFileSettings, FS_SIZE) == 0;
  if (ok) {
    SettingsSetLong(FS_OFF_REL_REFERENCE, 0);
    if (clone) {
      SettingsSetLong(FS_OFF_HOME_FAMILY, 1);
      SettingsSetLong(FS_OFF_OPEN_FAMILY, 1);
    }
    build.InCopy();
    ok = StoreSaveSettings() == 0;
    build.InOriginal();
  }
  std::memcpy(gFileSettings, mine.data(), FS_SIZE);
  return ok;
}

// Closes the progress dialog on every way out.
struct ProgressScope {
  ProgressScope(int16_t text, int32_t range) { ProgressOpen(text, range, 0); }
  ~ProgressScope() { ProgressClose(); }
  ProgressScope(const ProgressScope&) = delete;
  ProgressScope& operator=(const ProgressScope&) = delete;
};

} // namespace

int16_t CopyFileCompact(PathSpec& target) {
  if (!StoreIsOpen()) return MSG_COPY_NOT_CREATED;
  CopyTarget place;
  if (int16_t rc = place.Prepare(target)) return rc;
  CopyBuild build;
  if (int16_t rc = build.Open(place.TempSpec())) return rc;
  const int32_t people = LastUsed(REC_PERSON), families = LastUsed(REC_FAMILY),
                sources = LastUsed(REC_SOURCE), texts = LastUsed(REC_TEXT);
  Copier copy(build);
  if (!CopySettings(build, false)) copy.Fail(CopyWriteFailure());
  ProgressScope progress(kProgressCompact, people + families + sources + texts);

  for (int32_t n = 1, last = LastUsed(REC_DEFINITION); n <= last; ++n)
    copy.Record(REC_DEFINITION, n, SLOT_MARK | SLOT_WORK);
  copy.NamedLists(REC_LAYOUT, 1, kLayoutItems);
  copy.NamedLists(REC_SETTING, 1, kSettingLists);
  for (int32_t n = kSettingLists + 1; n <= kSettingItemsTo; ++n)
    copy.Text(REC_SETTING, n, n);

  int32_t done = 0;
  auto step = [&] {
    if (++done % kProgressEvery == 0) ProgressStep(done);
  };
  for (int32_t n = 1; n <= people && !copy.Failed(); ++n, step())
    copy.Record(REC_PERSON, n, SLOT_MARK);
  for (int32_t n = 1; n <= families && !copy.Failed(); ++n, step())
    copy.Record(REC_FAMILY, n, 0);
  for (int32_t n = 1; n <= sources && !copy.Failed(); ++n, step())
    copy.Record(REC_SOURCE, n, 0);
  for (int32_t n = 1; n <= texts && !copy.Failed(); ++n, step())
    copy.Text(REC_TEXT, n, n);
  if (copy.Failed()) return copy.Failed();

  build.InCopy();
  TrashSave();
  build.InOriginal();
  if (int16_t rc = build.Close()) return rc;
  return place.Place();
}

int16_t CopyFileClone(PathSpec& target) {
  if (!StoreIsOpen()) return MSG_COPY_NOT_CREATED;
  CopyTarget place;
  if (int16_t rc = place.Prepare(target)) return rc;
  CopyBuild build;
  if (int16_t rc = build.Open(place.TempSpec())) return rc;
  Copier copy(build);
  if (!CopySettings(build, true)) copy.Fail(CopyWriteFailure());

  for (int32_t n = 1, last = LastUsed(REC_DEFINITION); n <= last; ++n)
    copy.Record(REC_DEFINITION, n, SLOT_WORK);

  // The saved searches get new numbers in the clone, which holds no other setting items.
  {
    KeepCurrent keep({REC_SETTING});
    MemOwned names(ValueListLoad(kSavedSearches, REC_SETTING, VALUE_LIST_IN_TEXT));
    MemOwned renumbered(ValueListNew());
    char name[256];
    for (int16_t i = 0, count = ValueListCount(names.get()); i < count && !copy.Failed(); ++i) {
      int32_t item = 0;
      ValueListGet(names.get(), i, &item, name, sizeof name);
      if (item < 1 || ListTextLength(REC_SETTING, item) <= 1) continue;
      int32_t now = copy.Text(REC_SETTING, item, 0);
      if (now > 0 && ValueListInsert(renumbered.get(), -1, now, name) != 0)
        copy.Fail(MSG_COPY_NOT_WRITTEN);
    }
    if (!copy.Failed() && ValueListCount(renumbered.get()) > 0) {
      build.InCopy();
      if (ValueListStore(kSavedSearches, REC_SETTING, renumbered.get(), VALUE_LIST_IN_TEXT) < 1)
        copy.Fail(CopyWriteFailure());
      build.InOriginal();
    }
  }
  copy.NamedLists(REC_LAYOUT, 1, kLayoutItems);
  if (copy.Failed()) return copy.Failed();

  // The clone opens on family 1, an empty one; the shared family buffer is the user's again
  // afterwards.
  MemOwned family(MemDupHandle(gFamilyRec, 0));
  build.InCopy();
  bool made = FamilyNew(0, 0) == 1;
  int16_t rc = made ? 0 : CopyWriteFailure();
  build.InOriginal();
  if (family && gFamilyRec) {
    uint32_t bytes = std::min(MemSize(family.get()), MemSize(gFamilyRec));
    std::memcpy(MemLocked<uint8_t>(gFamilyRec).get(), MemLocked<uint8_t>(family.get()).get(),
                bytes);
  }
  if (rc) return rc;
  if ((rc = build.Close()) != 0) return rc;
  return place.Place();
}
