// The export table: the options as the family file keeps them, the built-in address and
// user-id entries (the fixed fields with an export label), one entry per exportable
// definition, and the Optional Fields page's rows over it.
#include "exchange/ged_export_internal.h"

#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/person_queries.h"
#include "core/record_fields.h"
#include "core/record_tags.h"
#include "core/res_strings.h"
#include "core/settings_block.h"
#include "editing/definitions.h"
#include "ui/dynalist.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <span>
#include <vector>

// Keeps the export's options and its list of exportable fields in one memory block, a header
// followed directly by the entries. The build step reads the options from the settings, appends
// the fixed fields and then the catalogue's definitions. The page's rows are filled from copies of
// the entries, each row carrying its entry's index, and reading them back stores tag and flag at
// that index. The table must therefore not be rebuilt between filling a grid and reading it back.
MemHandle gGedExportTable = 0;

namespace {

GedExportEntry* Entries(GedExportHeader* h) {
  return reinterpret_cast<GedExportEntry*>(h + 1);
}

uint32_t BytesFor(int32_t entries) {
  return static_cast<uint32_t>(sizeof(GedExportHeader) +
                               static_cast<size_t>(entries) * sizeof(GedExportEntry));
}

// Capacity is worked out from the block's size instead of being stored; the division drops any
// space too small for a whole entry.
int32_t Room(MemHandle table) {
  return static_cast<int32_t>((MemSize(table) - sizeof(GedExportHeader)) / sizeof(GedExportEntry));
}

// Cuts to what fits and always terminates: with size 5, "BIRTH" becomes "BIRT". A size of 0 would
// wrap around in the subtraction, so size must be at least 1.
void CopyCut(char* out, size_t size, const char* text) {
  size_t n = std::min(std::strlen(text), size - 1);
  std::memcpy(out, text, n);
  out[n] = '\0';
}

// Appends an entry, growing the block by GED_TABLE_GROWTH when full. false when it cannot.
bool Append(const GedExportEntry& e) {
  // The temporary lock ends with this statement, so the block is not held locked here when
  // MemRealloc may move it.
  int32_t count = MemLocked<GedExportHeader>(gGedExportTable)->entryCount;
  if (count >= Room(gGedExportTable) &&
      !MemRealloc(gGedExportTable, BytesFor(count + GED_TABLE_GROWTH)))
    return false;
  MemLocked<GedExportHeader> h(gGedExportTable);
  Entries(h.get())[h->entryCount++] = e;
  return true;
}

// AppendBuiltIns stores a field's gedContext unchanged as the entry's context, so both sets of
// constants must have the same values.
static_assert(int{GED_CTX_PERSON} == int{FIELD_GED_PERSON} &&
              int{GED_CTX_FAMILY} == int{FIELD_GED_FAMILY});

// The built-in entries: the person's then the family's fields with an export label.
bool AppendBuiltIns(std::span<const RecordField> table) {
  for (const RecordField& f : table) {
    // A negative label number marks a field that gets no entry.
    if (f.exportLabel < 0) continue;
    GedExportEntry e{};
    e.fieldId = f.tag;
    e.context = f.gedContext;
    e.exportFlag = 1;
    e.listed = 1;
    CopyCut(e.tag, sizeof e.tag, f.gedTag);
    char label[RES_STRING_MAX + 1];
    ResLoadField(label, FIELD_EXPORT_LABELS, 0, f.exportLabel);
    CopyCut(e.label, sizeof e.label, label);
    if (!Append(e)) return false;
  }
  return true;
}

bool PersonContext(int16_t context) {
  return context == DEF_EVENT || context == DEF_FACT || context == DEF_NOTE ||
         context == DEF_FLAG || context == GED_CTX_PERSON;
}

bool FamilyContext(int16_t context) {
  return context == GED_CTX_FAMILY || context == DEF_COUPLE_STATUS || context == DEF_FAMILY_EVENT ||
         context == DEF_FAMILY_NOTE;
}

} // namespace

// A tag is letters, digits and '_', upper-cased (anything else would break a line's grammar).
void GedOutCleanTag(char* out, const char* tag, size_t max) {
  // Counts kept characters, not those read: "my-tag" gives "MYTAG". The buffer needs max + 1
  // bytes, and a tag with no usable character comes out empty.
  size_t n = 0;
  for (const char* p = tag; *p && n < max; ++p) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (c < 0x80 && (std::isalnum(c) || c == '_')) out[n++] = static_cast<char>(std::toupper(c));
  }
  out[n] = '\0';
}

std::string GedOutEntryTag(const GedExportEntry& entry) {
  if (entry.context == GED_CTX_PERSON || entry.context == GED_CTX_FAMILY) return entry.tag;
  char stored[DEF_GEDCOM_TAG_MAX + 1], whole[GED_OUT_TAG_MAX + 1];
  DefGetGedcomTag(entry.fieldId, stored);
  GedOutCleanTag(whole, stored, GED_OUT_TAG_MAX);
  // The entry may hold only the start of the definition's tag. With "RELIGION" stored, an entry of
  // "RELI" matches over four letters and returns "RELIGION", while "REL" is shorter than four with
  // letters still to follow, so it is returned as it stands.
  const size_t n = std::strlen(entry.tag);
  // A tag the user changed on the Optional Fields page is written as typed.
  if (n == 0 || std::strncmp(whole, entry.tag, n) != 0 || (n < 4 && whole[n] != '\0'))
    return entry.tag;
  return whole;
}

int16_t GedOutGetOption(int16_t option) {
  // Options are 16-bit values lying one after another, hence two bytes per option number.
  return SettingsGetShort(GED_OPT_SETTINGS_OFFSET + 2 * option);
}

void GedOutSetOption(int16_t option, int16_t value) {
  SettingsSetShort(GED_OPT_SETTINGS_OFFSET + 2 * option, value);
}

int16_t GedOutValidLineLength(int16_t length) {
  switch (length) {
  case 72:
  case 80:
  case 127:
  case 255: return length;
  default: return GED_LINE_LENGTH_DEFAULT;
  }
}

int16_t GedOutBuildTable() {
  GedOutFreeTable();
  gGedExportTable = MemAlloc(BytesFor(GED_TABLE_FIRST_ROOM));
  if (!gGedExportTable) return 1;
  {
    // The lock is confined to this block because the appends below may reallocate the table.
    MemLocked<GedExportHeader> h(gGedExportTable);
    int32_t persons = 0;
    ListScan(REC_PERSON, nullptr, nullptr, &persons, nullptr, nullptr, nullptr);
    h->persons = persons;
    h->marked = PersonCountMarked();
    for (int16_t i = 0; i < GED_OPT_COUNT; ++i)
      h->options[i] = GedOutGetOption(i);
    // Out-of-range options are corrected in the table's copy only; the settings get these values
    // when an export puts them back.
    h->options[GED_OPT_WHO] = h->options[GED_OPT_WHO] == 1 ? 1 : 0;
    if (h->options[GED_OPT_DEST] < 0 || h->options[GED_OPT_DEST] > 2)
      h->options[GED_OPT_DEST] = GED_DEST_55;
    if (h->options[GED_OPT_CHARSET] < 0 || h->options[GED_OPT_CHARSET] > 2)
      h->options[GED_OPT_CHARSET] = 0;
    h->options[GED_OPT_LINE_LENGTH] = GedOutValidLineLength(h->options[GED_OPT_LINE_LENGTH]);
  }
  // Any failed append frees the whole table, so callers see either a complete table or none, with
  // 1 returned.
  if (!AppendBuiltIns(kPersonFields) || !AppendBuiltIns(kFamilyFields)) return GedOutFreeTable(), 1;
  const int16_t count = FieldCatalogueCount();
  for (int16_t n = 0; n < count; ++n) {
    int16_t id = 0;
    char name[FIELD_NAME_MAX + 1] = {};
    if (FieldGetNth(n, &id, name) == 0) continue;
    if (id <= 0 || id >= DEF_ID_PSEUDO_FIRST) continue;
    // Ids above the built-in range count only while their definition is flagged active.
    if (id > DEF_ID_LAST_BUILT_IN && !ListTestFlag(REC_DEFINITION, id, DEF_BIT_ACTIVE)) continue;
    char tag[FIELD_TAG_MAX + 2] = {};
    int16_t kind = FieldGetTag(id, tag);
    if (kind == 0 || tag[0] == '\0') continue;
    GedExportEntry e{};
    e.fieldId = id;
    e.context = kind;
    e.exportFlag = 1;
    // Unlisted entries are still flagged for export; they just get no row, so the page cannot
    // change them.
    e.listed = !(id == FIELD_BIRTH || id == FIELD_DEATH || id == FIELD_MARRIAGE || id == 19);
    GedOutCleanTag(e.tag, tag);
    // Cleaning can remove every character of a tag, and an entry without one is skipped.
    if (e.tag[0] == '\0') continue;
    CopyCut(e.label, sizeof e.label, name);
    if (!Append(e)) return GedOutFreeTable(), 1;
  }
  return 0;
}

void GedOutFreeTable() {
  if (gGedExportTable) MemFree(gGedExportTable);
  gGedExportTable = 0;
}

int16_t GedOutFillTagList(MemHandle grid, bool family) {
  if (!gGedExportTable || !grid) return 0;
  std::vector<GedExportEntry> entries;
  {
    MemLocked<GedExportHeader> h(gGedExportTable);
    // Working on a copy means the table is not locked while rows are created and inserted.
    entries.assign(Entries(h.get()), Entries(h.get()) + h->entryCount);
  }
  int16_t added = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    const GedExportEntry& e = entries[i];
    if (!e.listed || (family ? !FamilyContext(e.context) : !PersonContext(e.context))) continue;
    // The row's id is the index in the whole table, not the row's position, since other contexts
    // are filtered out and the grid is sorted afterwards.
    MemHandle row = ItemNew(1, static_cast<int32_t>(i));
    if (!row) break;
    int16_t flag = e.exportFlag ? 1 : 0;
    std::string tag = GedOutEntryTag(e);
    ItemSetPart(row, 0, static_cast<int16_t>(std::strlen(e.label) + 1), e.label);
    ItemSetPart(row, 1, static_cast<int16_t>(tag.size() + 1), tag.c_str());
    ItemSetPart(row, 2, 2, &flag);
    if (DynaListInsertRow(grid, row, -1) < 0) {
      // A row the grid did not take is still owned here and must be freed; filling then stops with
      // the rows added so far.
      MemFree(row);
      break;
    }
    ++added;
  }
  DynaListSort(grid, 0);
  return added;
}

void GedOutReadTagList(MemHandle grid) {
  if (!gGedExportTable || !grid) return;
  const int16_t rows = DynaListGetCount(grid);
  for (int16_t r = 0; r < rows; ++r) {
    MemHandle row = DynaListGetRow(grid, r);
    if (!row) continue;
    int32_t index = ItemGetId(row);
    char tag[64] = {};
    // Reading one byte less than the zeroed buffer holds keeps the text terminated.
    ItemGetPart(row, 1, sizeof tag - 1, tag);
    char whole[GED_OUT_TAG_MAX + 1] = {};
    GedOutCleanTag(whole, tag, GED_OUT_TAG_MAX);
    int16_t flag = 0;
    ItemGetPart(row, 2, 2, &flag);
    GedExportEntry e;
    {
      MemLocked<GedExportHeader> h(gGedExportTable);
      // The index comes from the grid, so it is checked against the current entry count before
      // use.
      if (index < 0 || index >= h->entryCount) continue;
      e = Entries(h.get())[index];
    }
    // The row shows a definition's whole tag; left as shown, the entry keeps its four letters.
    if (GedOutEntryTag(e) != whole) CopyCut(e.tag, sizeof e.tag, whole);
    e.exportFlag = flag ? 1 : 0;
    MemLocked<GedExportHeader> h(gGedExportTable);
    Entries(h.get())[index] = e;
  }
}
