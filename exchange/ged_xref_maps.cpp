// The cross-reference maps of the GEDCOM import. Entries hold only offsets; the first lookup
// in a map reads every entry's level-0 line once and indexes the cross-references, so linking
// a file costs one lookup per reference instead of a walk over the map.
#include "exchange/ged_import_internal.h"

#include "exchange/ged_record_lines.h"

int32_t GedInMapAdd(GedXrefMap& map, uint32_t offset) {
  if (static_cast<int32_t>(map.entries.size()) >= map.limit) return -1;
  map.entries.push_back({0, offset});
  map.indexed = false;
  return static_cast<int32_t>(map.entries.size()) - 1;
}

int32_t GedInMapFindIndex(GedXrefMap& map, const char* xref) {
  if (!xref || !xref[0]) return -1;
  if (!map.indexed) {
    map.index.clear();
    map.index.reserve(map.entries.size());
    char text[MAPFILE_LINE_SIZE];
    for (size_t i = 0; i < map.entries.size(); ++i) {
      GedInReadXref(text, static_cast<int32_t>(map.entries[i].offset));
      if (text[0]) map.index.try_emplace(text, static_cast<int32_t>(i));
    }
    map.indexed = true;
  }
  auto it = map.index.find(xref);
  return it == map.index.end() ? -1 : it->second;
}

int32_t GedInMapFind(GedXrefMap& map, const char* xref) {
  int32_t i = GedInMapFindIndex(map, xref);
  return i < 0 ? 0 : static_cast<int32_t>(map.entries[static_cast<size_t>(i)].id);
}
