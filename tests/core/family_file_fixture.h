// A new family file in the test's folder with the lists that people, families, definitions
// and notes need, the shared record buffers, and one checker of the link invariants over the
// whole file.
#pragma once

#include "core/list.h"
#include "core/path.h"
#include "core/person_links.h"
#include "core/record_buffers.h"
#include "core/services/messages.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "platform/os_system.h"
#include "tests/test_util.h"

#include <algorithm>
#include <cstdio>
#include <gtest/gtest.h>
#include <map>
#include <set>
#include <string>
#include <vector>

class FamilyFileTest : public testing::Test {
protected:
  void SetUp() override {
    PathSpec spec;
    std::snprintf(spec.folder, sizeof spec.folder, "%s", TestFolder().c_str());
    std::snprintf(spec.name, sizeof spec.name, "family");
    std::snprintf(spec.ext, sizeof spec.ext, "kfw");
    ASSERT_EQ(StoreCreateFile(spec, 1280, "Links"), 0);
    ASSERT_EQ(ListCreate(REC_PERSON, 100, 50), 0);
    ASSERT_EQ(ListCreate(REC_FAMILY, 50, 25), 0);
    ASSERT_EQ(ListCreate(REC_DEFINITION, 200, 10), 0);
    ASSERT_EQ(ListCreate(REC_TEXT, 100, 50), 0);
    ASSERT_EQ(RecBuffersAlloc(), 0);
    StoreResetSettings();
    SettingsSetHomeFamily(0);
    MsgBoxTestReset();
  }
  void TearDown() override {
    OsSetKeyDown(0x10, false);
    RecBuffersFree();
    while (StoreIsOpen())
      StoreCloseFile();
  }

  // A person with the given sex and names, written.
  static int32_t Person(int16_t sex, const char* first = "", const char* last = "") {
    int32_t id = PersonNew(sex);
    EXPECT_GT(id, 0);
    SetText(id, TAG_FIRST_NAME, first);
    SetText(id, TAG_LAST_NAME, last);
    return id;
  }
  static void SetText(int32_t personId, int16_t tag, const char* text) {
    ListReadRecord(REC_PERSON, gPersonRec, personId);
    std::string copy = text;
    RecSetString(gPersonRec, tag, copy.data());
    ListReadRecord(REC_PERSON, 0, personId);
    ListWriteRecord(REC_PERSON, gPersonRec);
  }
  static int32_t Long(int16_t type, int32_t id, int16_t tag) {
    if (id < 1) return 0;
    MemOwned rec(MemAlloc(100));
    ListReadRecord(type, rec.get(), id);
    int32_t v = 0;
    RecGetLong(rec.get(), tag, &v);
    return v;
  }
  static int16_t Short(int16_t type, int32_t id, int16_t tag) {
    if (id < 1) return 0;
    MemOwned rec(MemAlloc(100));
    ListReadRecord(type, rec.get(), id);
    int16_t v = 0;
    RecGetShort(rec.get(), tag, &v);
    return v;
  }
  static std::vector<int32_t> Range(int16_t type, int32_t id, int16_t first, int16_t count) {
    MemOwned rec(MemAlloc(100));
    ListReadRecord(type, rec.get(), id);
    std::vector<int32_t> out;
    for (int16_t i = 0; i < count; ++i) {
      int32_t v = 0;
      RecGetLong(rec.get(), static_cast<int16_t>(first + i), &v);
      if (v == 0) break;
      out.push_back(v);
    }
    return out;
  }
  static std::vector<int32_t> Spouses(int32_t p) { return Range(REC_PERSON, p, TAG_SPOUSES, 50); }
  static std::vector<int32_t> Parents(int32_t p) { return Range(REC_PERSON, p, TAG_PARENTS, 10); }
  static std::vector<int32_t> Children(int32_t f) {
    std::vector<int32_t> out;
    for (int32_t v : Range(REC_FAMILY, f, TAG_CHILDREN, 50))
      if (static_cast<uint32_t>(v) != LINK_NO_CHILDREN) out.push_back(v & 0xFFFFFF);
    return out;
  }
  static bool Exists(int16_t type, int32_t id) { return id > 0 && ListRecordExists(type, id) != 0; }

  // The link invariants over every person and family of the file; "" when all hold. With
  // sexOrder, also the partner order by sex that the callers restore after a change.
  static std::string CheckLinks(bool sexOrder = true) {
    struct PersonLinks {
      int16_t sex = 0;
      std::vector<int32_t> parents, spouses;
    };
    struct FamilyLinks {
      int32_t husband = 0, wife = 0;
      std::vector<int32_t> children; // person ids of the present links
    };
    std::string errors;
    auto fail = [&](const std::string& what) { errors += what + "\n"; };
    MemOwned rec(MemAlloc(100));
    // A gap-free range without repeats; the values up to the first empty slot.
    auto range = [&](int16_t first, int16_t count, const std::string& who) {
      std::vector<int32_t> values;
      bool ended = false;
      std::set<int32_t> seen;
      for (int16_t i = 0; i < count; ++i) {
        int32_t v = 0;
        RecGetLong(rec.get(), static_cast<int16_t>(first + i), &v);
        if (v == 0) {
          ended = true;
        } else if (ended) {
          fail(who + ": gap before tag " + std::to_string(first + i));
        } else {
          values.push_back(v);
          if (!seen.insert(v & 0xFFFFFF).second) fail(who + ": " + std::to_string(v) + " twice");
        }
      }
      return values;
    };
    int32_t lastPerson = 0, lastFamily = 0;
    ListScan(REC_PERSON, nullptr, &lastPerson, nullptr, nullptr, nullptr, nullptr);
    ListScan(REC_FAMILY, nullptr, &lastFamily, nullptr, nullptr, nullptr, nullptr);
    std::map<int32_t, PersonLinks> people;
    std::map<int32_t, FamilyLinks> families;
    for (int32_t p = 1; p <= lastPerson; ++p) {
      if (!Exists(REC_PERSON, p)) continue;
      ListReadRecord(REC_PERSON, rec.get(), p);
      PersonLinks& pl = people[p];
      RecGetShort(rec.get(), TAG_SEX, &pl.sex);
      std::string who = "person " + std::to_string(p);
      pl.parents = range(TAG_PARENTS, 10, who + " parents");
      pl.spouses = range(TAG_SPOUSES, 50, who + " spouses");
    }
    for (int32_t f = 1; f <= lastFamily; ++f) {
      if (!Exists(REC_FAMILY, f)) continue;
      ListReadRecord(REC_FAMILY, rec.get(), f);
      FamilyLinks& fl = families[f];
      RecGetLong(rec.get(), TAG_HUSBAND, &fl.husband);
      RecGetLong(rec.get(), TAG_WIFE, &fl.wife);
      std::string who = "family " + std::to_string(f);
      std::vector<int32_t> links = range(TAG_CHILDREN, 50, who + " children");
      for (size_t i = 0; i < links.size(); ++i) {
        if (static_cast<uint32_t>(links[i]) != LINK_NO_CHILDREN)
          fl.children.push_back(links[i] & 0xFFFFFF);
        else if (i > 0 || links.size() > 1)
          fail(who + ": no-children marker beside children");
      }
    }
    auto has = [](const std::vector<int32_t>& v, int32_t x) {
      return std::find(v.begin(), v.end(), x) != v.end();
    };
    for (auto& [p, pl] : people) {
      std::string who = "person " + std::to_string(p);
      for (int32_t f : pl.parents)
        if (!families.count(f) || !has(families[f].children, p))
          fail(who + " lists parents " + std::to_string(f) + " without a child link");
      for (int32_t f : pl.spouses)
        if (!families.count(f) || (families[f].husband != p && families[f].wife != p))
          fail(who + " lists spouse family " + std::to_string(f) + " that does not name it");
    }
    for (auto& [f, fl] : families) {
      std::string who = "family " + std::to_string(f);
      for (int32_t c : fl.children)
        if (!people.count(c) || !has(people[c].parents, f))
          fail(who + " has child " + std::to_string(c) + " that does not list it");
      for (int32_t partner : {fl.husband, fl.wife})
        if (partner && (!people.count(partner) || !has(people[partner].spouses, f)))
          fail(who + " names partner " + std::to_string(partner) + " that does not list it");
      if (sexOrder) {
        int16_t hs = fl.husband && people.count(fl.husband) ? people[fl.husband].sex : 0;
        int16_t ws = fl.wife && people.count(fl.wife) ? people[fl.wife].sex : 0;
        if ((fl.husband && hs == 2 && ws != 2) || (fl.wife && ws == 1 && hs != 1))
          fail(who + ": partners out of order by sex");
      }
    }
    return errors;
  }
};
