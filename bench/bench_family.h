// What several benchmarks build alike: a scratch folder for their files, and a large family
// file of named people with three events each, linked into couples with children.
#pragma once

#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/list.h"
#include "core/path.h"
#include "core/person_links.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/tagged_record.h"

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

// A new folder under /tmp named from prefix; the run stops when it cannot be made.
inline std::string BenchTempFolder(const char* prefix) {
  std::string tmpl = std::string("/tmp/") + prefix + "-XXXXXX";
  if (!mkdtemp(tmpl.data())) std::abort();
  return tmpl;
}

// The family file name.kfw in folder.
inline PathSpec BenchFileSpec(const std::string& folder, const char* name) {
  PathSpec s;
  std::snprintf(s.folder, sizeof s.folder, "%s", folder.c_str());
  std::snprintf(s.name, sizeof s.name, "%s", name);
  std::snprintf(s.ext, sizeof s.ext, "kfw");
  return s;
}

// Gives person id a first and last name and a birth, death and burial (dates spread by id,
// one place), through gPersonRec.
inline void BenchNamePerson(int32_t id, const char* first, const char* last) {
  ListReadRecord(REC_PERSON, gPersonRec, id);
  std::string f = first, l = last;
  RecSetString(gPersonRec, TAG_FIRST_NAME, f.data());
  RecSetString(gPersonRec, TAG_LAST_NAME, l.data());
  const int16_t events[] = {10, 11, 21}; // birth, death, burial
  for (int e = 0; e < 3; ++e) {
    DateEntry date{};
    date.value = DateMake(static_cast<int16_t>(1 + id % 12), static_cast<int16_t>(1 + id % 28),
                          static_cast<int16_t>(1700 + id % 250 + e * 40), 0, nullptr);
    RecSetEvent(gPersonRec, events[e], &date, "Somewhere, Someshire", nullptr);
  }
  ListReadRecord(REC_PERSON, 0, id);
  ListWriteRecord(REC_PERSON, gPersonRec);
}

// Adds `people` named people to the current file: the first 2 x `families` alternate
// husband and wife, the rest have no sex. Answers their ids in order.
inline std::vector<int32_t> BenchAddPeople(int32_t people, int32_t families) {
  std::vector<int32_t> ids;
  ids.reserve(static_cast<size_t>(people));
  for (int32_t i = 0; i < people; ++i) {
    int32_t id = PersonNew(static_cast<int16_t>(i < 2 * families ? 1 + i % 2 : 0));
    BenchNamePerson(id, "Given", i % 2 ? "Smith" : "Jones");
    ids.push_back(id);
  }
  return ids;
}

// Makes a family of each couple among the first 2 x `families` ids and spreads the other
// people over those families as children.
inline void BenchLinkFamilies(const std::vector<int32_t>& ids, int32_t families) {
  std::vector<int32_t> fams;
  for (int32_t f = 0; f < families; ++f)
    fams.push_back(FamilyNew(ids[static_cast<size_t>(2 * f)], ids[static_cast<size_t>(2 * f + 1)]));
  for (size_t i = static_cast<size_t>(2 * families); i < ids.size(); ++i)
    FamilyAddChild(fams[i % fams.size()], ids[i]);
}

// A new family file name.kfw with the default definitions in folder, opened as the program's
// file with its buffers, settings and field catalogue ready and the writes held back.
inline void BenchOpenNewFamilyFile(const std::string& folder, const char* name) {
  PathSpec spec = BenchFileSpec(folder, name);
  StoreNewFamilyFile(spec, 1);
  StoreOpenFile(spec, 1);
  gFamilyFilePath = spec;
  RecBuffersAlloc();
  StoreResetSettings();
  FieldCatalogueBuild();
  StoreSetWriteThrough(0);
}

// A couple and, below it, generations - 1 generations of `children` married children a
// couple, named by turns; lines receives the number of couples. Answers the couple's family.
inline int32_t BenchDescendantTree(int generations, int children, int32_t& lines) {
  int32_t n = 0;
  auto named = [&n](int16_t sex) {
    const int32_t id = PersonNew(sex);
    ++n;
    BenchNamePerson(id, n % 2 ? "Anna" : "John", n % 3 ? "Smith" : "Jones");
    return id;
  };
  const int32_t husband = named(1);
  const int32_t root = FamilyNew(husband, named(2));
  std::vector<int32_t> families{root};
  lines = 1;
  for (int g = 1; g < generations; ++g) {
    std::vector<int32_t> next;
    for (int32_t f : families)
      for (int c = 0; c < children; ++c) {
        const int32_t child = named(1);
        FamilyAddChild(f, child);
        next.push_back(FamilyNew(child, named(2)));
        ++lines;
      }
    families = std::move(next);
  }
  return root;
}

// Creates the family file family.kfw in a new folder named from prefix, with the lists of
// every record kind, and runs fill with the writes held back until it ends. Leaves the file
// current and answers its context for StoreSwitchFile.
inline MemHandle BenchBuildFile(const char* prefix, const std::function<void()>& fill) {
  std::string folder = BenchTempFolder(prefix);
  PathSpec spec = BenchFileSpec(folder, "family");
  StoreSwitchFile(0);
  if (StoreCreateFile(spec, 1280, "Bench") != 0) std::abort();
  ListCreate(REC_PERSON, 100, 50);
  ListCreate(REC_FAMILY, 50, 25);
  ListCreate(REC_DEFINITION, 200, 10);
  ListCreate(REC_TEXT, 100, 50);
  if (!gPersonRec) RecBuffersAlloc();
  StoreResetSettings();
  StoreSetWriteThrough(0);
  fill();
  StoreSetWriteThrough(1);
  MemHandle context = StoreSwitchFile(0);
  StoreSwitchFile(context);
  return context;
}

// The bench family file of `people` people, 30% of them in couples and the rest their
// children, made current (built on first use and kept for the run). `more`, when given, adds
// to the file as it is built (a file with it is another file than one without). Answers the
// ids in order and the number of families.
struct BenchFile {
  MemHandle context = 0;
  std::vector<int32_t> ids;
  int32_t families = 0;
};
using BenchFileMore = void (*)(const BenchFile&);
inline const BenchFile& BenchOpenFamilyFile(int32_t people, const char* prefix,
                                            BenchFileMore more = nullptr) {
  static std::map<std::pair<int32_t, BenchFileMore>, BenchFile> built;
  BenchFile& f = built[{people, more}];
  if (f.context) {
    StoreSwitchFile(f.context);
    return f;
  }
  f.context = BenchBuildFile(prefix, [&] {
    f.families = people * 3 / 10;
    f.ids = BenchAddPeople(people, f.families);
    BenchLinkFamilies(f.ids, f.families);
    if (more) more(f);
  });
  return f;
}
