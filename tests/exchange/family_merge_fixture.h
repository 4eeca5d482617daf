// Two family files for the merge tests: the open one and the other one beside it, made by the
// program or (for the other byte order) byte by byte, and what the tests read back.
#pragma once

#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/short_set.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "core/value_list.h"
#include "editing/definitions.h"
#include "editing/sources.h"
#include "exchange/charsets.h"
#include "exchange/family_merge.h"
#include "exchange/ged_import.h"
#include "platform/os_file.h"
#include "platform/win.h"
#include "tests/test_util.h"
#include "tools/name_index.h"
#include "ui/progress.h"

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <vector>

// Each test gets two family files in its own folder, built, opened side by side, merged and read
// back. The store works on one current file at a time: StoreSwitchFile makes another one current
// and hands back the handle it replaces, and the helpers here read or write whichever file is
// current. A test runs MakeFile for the open file, then OpenOther, then Merge, since Merge needs
// both handles. The building helpers share gPersonRec, so they work only between RecBuffersAlloc
// and RecBuffersFree.
class FamilyMergeTest : public testing::Test {
protected:
  std::string folder;
  PathSpec currentSpec, otherSpec;
  MemHandle current = 0, other = 0;

  void SetUp() override {
    WinTestReset();
    folder = TestFolder();
    PathSplit(currentSpec, (folder + "/current.kfw").c_str());
    PathSplit(otherSpec, (folder + "/other.kfw").c_str());
    gImportAutoFlag = 0;
  }
  void TearDown() override {
    // Both failure switches go off first, so that closing the files below is not refused a write.
    MergeTestFailAfter(-1);
    OsSimulateDiskFull(-1);
    // The other file goes first, because CloseOther switches back to the current one, which must
    // still be open then.
    CloseOther();
    if (current) {
      // StoreCloseFile takes no handle and closes the current file, so the right one is chosen
      // first.
      StoreSwitchFile(current);
      IndexFree(); // the merge rebuilds the open file's name index
      FieldCatalogueFree();
      RecBuffersFree();
      StoreCloseFile();
      current = 0;
    }
    CharsetConvert(nullptr, CHARSET_OFF);
    ProgressClose();
    gImportAutoFlag = 0;
    WinTestReset();
  }

  // A new family file with the program's definitions, open and current, with fill run in it;
  // closed afterwards unless it is to stay open as the current file.
  void MakeFile(PathSpec& spec, const std::function<void()>& fill, bool stayOpen) {
    // A failed ASSERT leaves only this helper, not the test that called it; current is then still
    // 0 and TearDown closes nothing.
    ASSERT_EQ(StoreNewFamilyFile(spec, 1), 0);
    ASSERT_EQ(StoreOpenFile(spec, 1), 0);
    ASSERT_EQ(RecBuffersAlloc(), 0);
    FieldCatalogueBuild();
    fill();
    if (stayOpen) {
      // The catalogue was built before fill ran, so it is built again to take in the definitions
      // fill made.
      FieldCatalogueBuild();
      // Switching to no file is how the handle of the open one is learnt; the next line makes it
      // current again.
      current = StoreSwitchFile(0);
      StoreSwitchFile(current);
      return;
    }
    FieldCatalogueFree();
    RecBuffersFree();
    ASSERT_EQ(StoreCloseFile(), 0);
  }
  // Opens the other file for reading beside the current one.
  void OpenOther(PathSpec& spec) {
    // The current file is set aside while the other opens; switching back to it then yields the
    // other file's handle.
    MemHandle mine = StoreSwitchFile(0);
    ASSERT_EQ(StoreOpenFile(spec, 0), 0);
    other = StoreSwitchFile(mine);
  }
  void CloseOther() {
    // Tests close the other file themselves and TearDown calls this again, so a second call must
    // do nothing.
    if (!other) return;
    StoreSwitchFile(other);
    StoreCloseFile();
    StoreSwitchFile(current);
    other = 0;
  }
  int16_t Merge(int16_t markedOnly = 0, int16_t sources = 1) {
    MergeOptions o;
    o.markedOnly = markedOnly;
    o.importSources = sources;
    // The result is 1 for a merge that went through and 0 for one taken back.
    return MergeRun(current, other, o);
  }

  // ---- Building records in the open file.
  static int32_t Person(int16_t sex, const char* first, const char* last) {
    int32_t id = PersonNew(sex);
    ListReadRecord(REC_PERSON, gPersonRec, id);
    // The names are copied into strings because RecSetString is given a writable pointer.
    std::string f = first, l = last;
    RecSetString(gPersonRec, TAG_FIRST_NAME, f.data());
    RecSetString(gPersonRec, TAG_LAST_NAME, l.data());
    // ListWriteRecord takes no number. Reading with no buffer selects record id for the write and
    // leaves the changed gPersonRec alone.
    ListReadRecord(REC_PERSON, 0, id);
    ListWriteRecord(REC_PERSON, gPersonRec);
    return id;
  }
  static int16_t Definition(int16_t kind, const char* name) {
    int16_t id = DefCreate(kind);
    MemOwned rec(MemAlloc(256));
    ListReadRecord(REC_DEFINITION, rec.get(), id);
    std::string n = name;
    RecSetString(rec.get(), DEF_TAG_NAME, n.data());
    ListReadRecord(REC_DEFINITION, 0, id);
    ListWriteRecord(REC_DEFINITION, rec.get());
    return id;
  }
  static int32_t Source(const char* summary, const char* memo, int16_t type = 8) {
    MemOwned rec(MemAlloc(256));
    // The record is built from nothing, not read from the file, so the new memory is first made an
    // empty record.
    RecClear(rec.get());
    RecSetShort(rec.get(), SOURCE_TAG_TYPE, type);
    std::string s = summary;
    RecSetString(rec.get(), SOURCE_TAG_SUMMARY, s.data());
    // The memo is a text record of its own, and the source keeps only its number; without a memo
    // the field is left out.
    if (memo) RecSetLong(rec.get(), SOURCE_TAG_MEMO, ListWriteText(REC_TEXT, 0, memo, 0));
    int32_t id = ListFirstFree(REC_SOURCE);
    ListReadRecord(REC_SOURCE, 0, id);
    ListWriteRecord(REC_SOURCE, rec.get());
    return id;
  }
  // Changes person id's record in gPersonRec through fn.
  static void Edit(int32_t id, const std::function<void(MemHandle)>& fn) {
    // fn works on the shared buffer, so it must not call Person or Edit, which would load another
    // record over its changes.
    ListReadRecord(REC_PERSON, gPersonRec, id);
    fn(gPersonRec);
    ListReadRecord(REC_PERSON, 0, id);
    ListWriteRecord(REC_PERSON, gPersonRec);
  }
  static void Cite(MemHandle rec, int16_t tag, int32_t source, const char* detail) {
    MemOwned list(ValueListLoad(rec, tag, VALUE_LIST_IN_FIELD));
    // Position -1 appends, so repeated calls keep their order. Only the record in memory changes;
    // the caller has to write it, as Edit does.
    ValueListInsert(list.get(), -1, source, detail);
    ValueListStore(rec, tag, list.get(), VALUE_LIST_IN_FIELD);
  }
  static void Note(MemHandle rec, int16_t field, const std::string& text) {
    // The text goes to the file at once, while its number reaches the file only when rec is
    // written.
    RecSetNoteId(rec, field, ListWriteText(REC_TEXT, 0, text.c_str(), 0));
  }

  // ---- Reading back in the current file.
  static std::string Name(int32_t id) {
    MemOwned rec(MemAlloc(256));
    if (ListReadRecord(REC_PERSON, rec.get(), id) != 0) return "?";
    char first[256], last[256];
    RecGetString(rec.get(), TAG_FIRST_NAME, first, 255);
    RecGetString(rec.get(), TAG_LAST_NAME, last, 255);
    return std::string(first) + " " + last;
  }
  // Gives the lowest number bearing the name, written as first name, one space, last name; 0 means
  // nobody has it.
  static int32_t Find(const std::string& name) {
    int32_t last = 0;
    ListScan(REC_PERSON, nullptr, &last, nullptr, nullptr, nullptr, nullptr);
    for (int32_t id = 1; id <= last; ++id)
      if (ListRecordExists(REC_PERSON, id) && Name(id) == name) return id;
    return 0;
  }
  // The names come in number order, so a comparison also checks the order in which the merge added
  // people.
  static std::vector<std::string> People() {
    std::vector<std::string> out;
    int32_t last = 0;
    ListScan(REC_PERSON, nullptr, &last, nullptr, nullptr, nullptr, nullptr);
    for (int32_t id = 1; id <= last; ++id)
      if (ListRecordExists(REC_PERSON, id)) out.push_back(Name(id));
    return out;
  }
  static int32_t Count(int16_t type) {
    int32_t used = 0;
    ListScan(type, nullptr, nullptr, &used, nullptr, nullptr, nullptr);
    return used;
  }
  static int32_t Long(int16_t type, int32_t id, int16_t tag) {
    MemOwned rec(MemAlloc(256));
    // Starting from 0 makes a missing record read as 0, the same as a link that is not set.
    int32_t v = 0;
    if (ListReadRecord(type, rec.get(), id) == 0) RecGetLong(rec.get(), tag, &v);
    return v;
  }
  static std::string Text(int32_t number) {
    int32_t n = ListTextLength(REC_TEXT, number);
    std::string s(static_cast<size_t>(n), '\0');
    if (n > 0) ListReadText(REC_TEXT, number, s.data(), n);
    // The stored length may count the closing zero, so the text is cut at the first one.
    if (size_t end = s.find('\0'); end != std::string::npos) s.resize(end);
    return s;
  }
  // (source, detail) of a person's citation list.
  static std::vector<std::pair<int32_t, std::string>> Cites(int32_t person, int16_t tag) {
    MemOwned rec(MemAlloc(256));
    ListReadRecord(REC_PERSON, rec.get(), person);
    MemOwned list(ValueListLoad(rec.get(), tag, VALUE_LIST_IN_FIELD));
    std::vector<std::pair<int32_t, std::string>> out;
    for (int16_t i = 0; i < ValueListCount(list.get()); ++i) {
      int32_t v = 0;
      char t[512];
      ValueListGet(list.get(), i, &v, t, sizeof t);
      out.push_back({v, t});
    }
    return out;
  }
  static std::string DefName(int32_t id) {
    MemOwned rec(MemAlloc(256));
    if (ListReadRecord(REC_DEFINITION, rec.get(), id) != 0) return "?";
    char name[256];
    RecGetString(rec.get(), DEF_TAG_NAME, name, 255);
    return name;
  }
  static std::string SourceSummary(int32_t id) {
    MemOwned rec(MemAlloc(256));
    if (ListReadRecord(REC_SOURCE, rec.get(), id) != 0) return "?";
    char name[256];
    RecGetString(rec.get(), SOURCE_TAG_SUMMARY, name, 255);
    return name;
  }
  // Every record of the current file's lists, by list and number, as bytes; with the slots'
  // mark and work bits of definitions and the people's marks.
  static std::map<std::pair<int16_t, int32_t>, std::string> Snapshot() {
    // Comparing two of these maps shows records added, lost or changed.
    std::map<std::pair<int16_t, int32_t>, std::string> out;
    for (int16_t type : {REC_PERSON, REC_FAMILY, REC_DEFINITION, REC_SOURCE, REC_TEXT}) {
      int32_t last = 0;
      ListScan(type, nullptr, &last, nullptr, nullptr, nullptr, nullptr);
      for (int32_t id = 1; id <= last; ++id) {
        // Unused numbers are skipped, so a record added and then deleted leaves the snapshot equal
        // to the earlier one.
        if (!ListRecordExists(type, id)) continue;
        std::string bytes;
        if (type == REC_TEXT) {
          bytes = Text(id);
        } else {
          MemOwned rec(MemAlloc(256));
          ListReadRecord(type, rec.get(), id);
          MemLocked<char> p(rec.get());
          // Only the record's own length is taken; the rest of the 256 bytes was never filled and
          // would differ by chance.
          bytes.assign(p.get(), static_cast<size_t>(RecGetLength(rec.get())));
        }
        if (type == REC_DEFINITION)
          bytes +=
              std::to_string(ListTestFlag(type, id, 0)) + std::to_string(ListTestFlag(type, id, 1));
        if (type == REC_PERSON) bytes += std::to_string(ListTestFlag(type, id, 1));
        out[{type, id}] = bytes;
      }
    }
    return out;
  }
};
