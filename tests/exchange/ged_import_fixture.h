// A new family file to import GEDCOM text into, and what the import tests read back: people
// by name, their events, the link invariants every import must leave.
#pragma once

#include "core/date_parse.h"
#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "core/value_list.h"
#include "exchange/charsets.h"
#include "exchange/ged_analyze.h"
#include "exchange/ged_import.h"
#include "exchange/ged_tag_map.h"
#include "platform/win.h"
#include "tests/test_util.h"
#include "ui/progress.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

class GedImportTest : public testing::Test {
protected:
  std::string folder;
  PathSpec familySpec;

  void SetUp() override {
    WinTestReset();
    folder = TestFolder();
    PathSplit(familySpec, (folder + "/family.kfw").c_str());
    ASSERT_EQ(StoreNewFamilyFile(familySpec, 1), 0);
    ASSERT_EQ(StoreOpenFile(familySpec, 1), 0);
    ASSERT_EQ(RecBuffersAlloc(), 0);
    FieldCatalogueBuild();
    gImportAutoSource = 0;
    gImportAutoFlag = 0;
  }
  void TearDown() override {
    GedInClose();
    CharsetConvert(nullptr, CHARSET_OFF);
    FieldCatalogueFree();
    RecBuffersFree();
    StoreCloseFile();
    ProgressClose();
    WinTestReset();
  }

  std::string WriteGed(const std::string& bytes, const char* name = "in.ged") {
    std::string path = folder + "/" + name;
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
    return path;
  }

  // Analyses and imports the bytes as the dialog would after Import; answers the analysis'
  // result (the import runs only after 0).
  int16_t Import(const std::string& bytes) {
    PathSpec spec;
    PathSplit(spec, WriteGed(bytes).c_str());
    EXPECT_EQ(GedInOpen(spec), 0);
    int16_t rc = GedInAnalyze();
    if (rc == 0) {
      GedInMatchTypes();
      GedInCreateTypes();
      FieldCatalogueBuild();
      EXPECT_EQ(GedInImport(), 0);
    }
    GedInClose();
    return rc;
  }

  static std::vector<int32_t> Ids(int16_t type) {
    std::vector<int32_t> ids;
    int32_t last = 0;
    ListScan(type, nullptr, &last, nullptr, nullptr, nullptr, nullptr);
    for (int32_t id = 1; id <= last; ++id)
      if (ListRecordExists(type, id)) ids.push_back(id);
    return ids;
  }

  static std::string Str(MemHandle rec, int16_t tag) {
    char text[REC_MAX_LENGTH + 1] = "";
    RecGetString(rec, tag, text, 0);
    return text;
  }
  static int32_t Long(MemHandle rec, int16_t tag) {
    int32_t v = 0;
    RecGetLong(rec, tag, &v);
    return v;
  }

  // The person whose first and last names are these; 0 when none, -1 when more than one.
  static int32_t FindPerson(const std::string& first, const std::string& last) {
    int32_t found = 0;
    for (int32_t id : Ids(REC_PERSON)) {
      ListReadRecord(REC_PERSON, gPersonRec, id);
      if (Str(gPersonRec, TAG_FIRST_NAME) == first && Str(gPersonRec, TAG_LAST_NAME) == last)
        found = found ? -1 : id;
    }
    return found;
  }

  static std::vector<int32_t> LongList(MemHandle rec, int16_t first, int16_t count) {
    std::vector<int32_t> out;
    for (int16_t k = 0; k < count; ++k) {
      int32_t v = 0;
      if (RecGetLong(rec, static_cast<int16_t>(first + k), &v) != 0 || v == 0) break;
      out.push_back(v);
    }
    return out;
  }

  // Every link both ways, no gaps, no id twice, every id an existing record.
  static void ExpectLinksConsistent() {
    std::vector<int32_t> people = Ids(REC_PERSON), families = Ids(REC_FAMILY);
    MemOwned person(MemAlloc(5000)), family(MemAlloc(1000));
    std::set<std::pair<int32_t, int32_t>> spouseOf, childOf; // (person, family)
    for (int32_t p : people) {
      ASSERT_EQ(ListReadRecord(REC_PERSON, person.get(), p), 0);
      for (auto [first, count, set] : {std::tuple{TAG_SPOUSES, LINK_MAX_SPOUSES, &spouseOf},
                                       std::tuple{TAG_PARENTS, LINK_MAX_PARENTS, &childOf}}) {
        std::vector<int32_t> ids = LongList(person.get(), first, count);
        std::set<int32_t> once(ids.begin(), ids.end());
        EXPECT_EQ(once.size(), ids.size()) << "person " << p << " lists a family twice";
        for (int16_t k = static_cast<int16_t>(ids.size()); k < count; ++k)
          EXPECT_EQ(Long(person.get(), static_cast<int16_t>(first + k)), 0) << "gap at " << p;
        for (int32_t f : ids) {
          EXPECT_TRUE(ListRecordExists(REC_FAMILY, f)) << "person " << p << " family " << f;
          set->insert({p, f});
        }
      }
    }
    for (int32_t f : families) {
      ASSERT_EQ(ListReadRecord(REC_FAMILY, family.get(), f), 0);
      for (int16_t tag : {TAG_HUSBAND, TAG_WIFE}) {
        int32_t p = Long(family.get(), tag);
        if (!p) continue;
        EXPECT_TRUE(ListRecordExists(REC_PERSON, p)) << "family " << f;
        EXPECT_EQ(spouseOf.erase({p, f}), 1u) << "partner " << p << " misses family " << f;
      }
      std::vector<int32_t> links = LongList(family.get(), TAG_CHILDREN, LINK_MAX_CHILDREN);
      std::set<int32_t> once;
      for (int32_t link : links) {
        int32_t c = static_cast<int32_t>(static_cast<uint32_t>(link) & LINK_ID_MASK);
        EXPECT_TRUE(once.insert(c).second) << "child twice in " << f;
        EXPECT_TRUE(ListRecordExists(REC_PERSON, c)) << "family " << f << " child " << c;
        EXPECT_EQ(childOf.erase({c, f}), 1u) << "child " << c << " misses family " << f;
      }
    }
    EXPECT_TRUE(spouseOf.empty()) << "a spouse family that does not name the person";
    EXPECT_TRUE(childOf.empty()) << "a parent family without the child";
  }

  struct Event {
    DateValue date = 0;
    std::string dateText, place, memo;
    std::vector<std::pair<int32_t, std::string>> cites;
    bool found = false;
  };
  static Event GetEvent(MemHandle rec, int16_t field) {
    Event e;
    DateEntry date{};
    char place[ITEM_TEXT_MAX] = "", memo[ITEM_TEXT_MAX] = "";
    MemHandle cites = 0;
    e.found = RecGetEvent(rec, field, &date, place, memo, &cites) >= 0;
    e.date = date.value;
    e.dateText = date.text;
    e.place = place;
    e.memo = memo;
    e.cites = Cites(cites);
    if (cites) MemFree(cites);
    return e;
  }
  static std::vector<std::pair<int32_t, std::string>> Cites(MemHandle list) {
    std::vector<std::pair<int32_t, std::string>> out;
    for (int16_t i = 0; list && i < ValueListCount(list); ++i) {
      int32_t v = 0;
      char text[512] = "";
      ValueListGet(list, i, &v, text, sizeof text);
      out.emplace_back(v, text);
    }
    return out;
  }
  static std::vector<std::pair<int32_t, std::string>> FieldCites(MemHandle rec, int16_t tag) {
    MemOwned list(ValueListLoad(rec, tag, VALUE_LIST_IN_FIELD));
    return Cites(list.get());
  }
  static DateValue Parse(const char* text) {
    DateEntry d{};
    DateParseQuiet(text, &d, 0, 1);
    return d.value;
  }
  static std::string Text(int32_t number) {
    std::string t(70000, '\0');
    int32_t n = ListReadText(REC_TEXT, number, t.data(), 69999);
    t.resize(n > 0 ? strnlen(t.data(), static_cast<size_t>(n)) : 0);
    return t;
  }
  // The text of the person's first note item.
  static std::string NoteOf(MemHandle rec, int16_t slot = 0) {
    MemOwned item(RecGetItem(rec, static_cast<int16_t>(TAG_NOTES + slot)));
    if (!item) return "<none>";
    int32_t number = 0;
    ItemGetPart(item.get(), 1, 4, &number);
    return Text(number);
  }
};
