// A GEDCOM file imported whole, analysis, record pass and link step, into a new family file:
// the import must end, and leave every link it made consistent from both sides (a family is in
// a person's lists exactly when it names the person) with no gaps and no id twice. Input: the
// file's bytes.
#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/list.h"
#include "core/path.h"
#include "core/record_buffers.h"
#include "core/record_tags.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "exchange/charsets.h"
#include "exchange/ged_analyze.h"
#include "exchange/ged_import.h"
#include "exchange/ged_tag_map.h"
#include "fuzz/fuzz_env.h"

#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>

namespace {

void Expect(bool ok) {
  if (!ok) std::abort();
}

int32_t Last(int16_t type) {
  int32_t last = 0;
  ListScan(type, nullptr, &last, nullptr, nullptr, nullptr, nullptr);
  return last;
}

// Collects (person, family) pairs of one list of a person, checking it has no gap or repeat.
void PersonList(int32_t p, int16_t first, int16_t count,
                std::set<std::pair<int32_t, int32_t>>& out) {
  bool ended = false;
  std::set<int32_t> seen;
  for (int16_t k = 0; k < count; ++k) {
    int32_t f = 0;
    RecGetLong(gPersonRec, static_cast<int16_t>(first + k), &f);
    if (!f) {
      ended = true;
      continue;
    }
    Expect(!ended && seen.insert(f).second && ListRecordExists(REC_FAMILY, f));
    out.insert({p, f});
  }
}

void CheckLinks() {
  std::set<std::pair<int32_t, int32_t>> spouses, children;
  for (int32_t p = 1, last = Last(REC_PERSON); p <= last; ++p) {
    if (!ListRecordExists(REC_PERSON, p)) continue;
    Expect(ListReadRecord(REC_PERSON, gPersonRec, p) == 0);
    PersonList(p, TAG_SPOUSES, LINK_MAX_SPOUSES, spouses);
    PersonList(p, TAG_PARENTS, LINK_MAX_PARENTS, children);
  }
  for (int32_t f = 1, last = Last(REC_FAMILY); f <= last; ++f) {
    if (!ListRecordExists(REC_FAMILY, f)) continue;
    Expect(ListReadRecord(REC_FAMILY, gFamilyRec, f) == 0);
    for (int16_t tag : {TAG_HUSBAND, TAG_WIFE}) {
      int32_t p = 0;
      RecGetLong(gFamilyRec, tag, &p);
      if (p) Expect(spouses.erase({p, f}) == 1);
    }
    for (int16_t k = 0; k < LINK_MAX_CHILDREN; ++k) {
      int32_t link = 0;
      RecGetLong(gFamilyRec, static_cast<int16_t>(TAG_CHILDREN + k), &link);
      if (!link) break;
      Expect(children.erase(
                 {static_cast<int32_t>(static_cast<uint32_t>(link) & LINK_ID_MASK), f}) == 1);
    }
  }
  Expect(spouses.empty() && children.empty());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 64 * 1024) return 0;
  static const std::string path = FuzzSetUp() + "/import.ged";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return 0;
  if (size) std::fwrite(data, 1, size, f);
  std::fclose(f);
  PathSpec family;
  PathSplit(family, (FuzzSetUp() + "/family.kfw").c_str());
  Expect(StoreNewFamilyFile(family, 1) == 0);
  Expect(StoreOpenFile(family, 1) == 0 && RecBuffersAlloc() == 0);
  FieldCatalogueBuild();
  PathSpec spec;
  PathSplit(spec, path.c_str());
  Expect(GedInOpen(spec) == 0);
  if (GedInAnalyze() == 0) {
    GedInCreateTypes();
    FieldCatalogueBuild();
    Expect(GedInImport() == 0);
    CheckLinks();
  }
  GedInClose();
  CharsetConvert(nullptr, CHARSET_OFF);
  FieldCatalogueFree();
  RecBuffersFree();
  StoreCloseFile();
  return 0;
}
