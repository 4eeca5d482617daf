// The catalogue block: {i16 count} then entries back to back in name order, each
// {i16 entry length (even), i16 id, i16 kind, i16 style, char tag[6], name with NUL}.
// Walks trust no length they did not check against the block.
#include "core/field_catalogue.h"

#include "core/call_trace.h"

#include "core/list.h"
#include "core/record_buffers.h"
#include "core/record_tags.h"
#include "core/res_strings.h"
#include "core/services/fonts.h"
#include "core/services/progress.h"
#include "core/str_fields.h"
#include "core/tagged_record.h"
#include "core/tagged_record_walk.h"

#include <cstring>

// Keeps the field definitions in one memory block of variable-length entries and answers the
// lookups by walking it from the front. FieldCatalogueBuild reads the definition records in id
// order, and Insert moves the tail of the block to put each one at its place by name. The lookups
// hand Walk a test that stops at the entry they want. With no block they find nothing, apart from
// the built-in fields that FieldGetKindAndName takes from a table. Any change to the entry layout
// must be made in both Walk and Insert.
MemHandle gFieldCatalogue = 0;

namespace {

constexpr uint32_t CATALOGUE_START_SIZE = 3000;
constexpr uint32_t CATALOGUE_GROW_STEP = 500;
constexpr uint32_t CATALOGUE_MIN_FREE = 150;
// Four 16-bit numbers and six tag bytes: 4 * 2 + 6 = 14, the offset of the name.
constexpr int32_t ENTRY_HEAD = 14;
constexpr int16_t FIRST_CATALOGUED_ID = 3;
constexpr int16_t FONT_NAME_MAX = 40;

struct Pseudo {
  int16_t id;
  int16_t kind;
  int16_t stringId;
  int16_t piece;
};
constexpr Pseudo kPseudoFields[] = {
    {4, DEF_FLAG, 2402, 5},     {5, DEF_COUPLE_STATUS, 2414, 0}, {6, DEF_COUPLE_STATUS, 2414, 1},
    {500, DEF_PSEUDO, 2414, 2}, {501, DEF_PSEUDO, 2414, 3},      {502, DEF_PSEUDO, 2414, 4},
    {503, DEF_PSEUDO, 2414, 5}, {505, DEF_PSEUDO, 2414, 6},
};

struct EntryView {
  int16_t length;
  int16_t id;
  int16_t kind;
  int16_t style;
  const char* tag;
  const char* name;
};

// Calls f(view, index) for each entry until f answers true; answers that entry's offset,
// or -1. The walk ends at the first entry whose length does not fit the block.
template <typename F> int32_t Walk(F f) {
  if (!gFieldCatalogue) return -1;
  MemLocked<uint8_t> p(gFieldCatalogue);
  auto size = static_cast<int32_t>(MemSize(gFieldCatalogue));
  int16_t count = RecRead16(p.get());
  int32_t pos = 2;
  for (int16_t i = 0; i < count; ++i) {
    // The head and at least one name byte must lie inside the block before the length is read.
    if (pos + ENTRY_HEAD + 1 > size) break;
    int16_t length = RecRead16(p.get() + pos);
    // The lower bound of 15 also rejects zero and negative lengths, which would hold the walk in
    // place or send it backwards.
    if (length < ENTRY_HEAD + 1 || pos + length > size) break;
    p[pos + length - 1] = 0; // the name ends inside its entry whatever the block holds
    EntryView v{length,
                RecRead16(p.get() + pos + 2),
                RecRead16(p.get() + pos + 4),
                RecRead16(p.get() + pos + 6),
                reinterpret_cast<const char*>(p.get() + pos + 8),
                reinterpret_cast<const char*>(p.get() + pos + ENTRY_HEAD)};
    if (f(v, i)) return pos;
    pos += length;
  }
  return -1;
}

// Where the entries that a walk reaches end.
int32_t UsedBytes() {
  int32_t end = 2;
  Walk([&](const EntryView& v, int16_t) {
    end += v.length;
    return false;
  });
  return end;
}

// The order lists use: letters compared without case first, then lower case before upper
// case at the first difference, as the system's locale comparison orders names.
int CompareNames(const char* a, const char* b) {
  auto fold = [](unsigned char c) { return (c >= 'A' && c <= 'Z') ? c + 32 : c; };
  int tie = 0;
  for (;; ++a, ++b) {
    auto ca = static_cast<unsigned char>(*a), cb = static_cast<unsigned char>(*b);
    if (fold(ca) != fold(cb)) return fold(ca) - fold(cb);
    // Only the first difference in case is kept, and it counts only when the rest is equal: "abel"
    // sorts before "Abel", but "Abel" before "abet" because l comes before t.
    if (!tie && ca != cb) tie = ca > cb ? -1 : 1; // 'a' (0x61) sorts before 'A' (0x41)
    if (!ca) return tie;
  }
}

bool Insert(int16_t id, int16_t kind, int16_t style, const char* tag, const char* name) {
  size_t nameLength = std::strlen(name);
  auto length = static_cast<int32_t>(ENTRY_HEAD + nameLength + 1);
  // Keeps lengths even: a 6-letter name needs 14 + 6 + 1 = 21 bytes and takes 22. The last byte is
  // then the NUL or padding, so the zero that Walk writes there cuts no name.
  length += length & 1;
  int32_t used = UsedBytes();
  // Both tests are needed, as an entry with a 255-byte name takes 270 bytes, more than the minimum
  // free room. With 2900 of 3000 bytes used, the block grows to 3500 first.
  while (MemSize(gFieldCatalogue) - used < CATALOGUE_MIN_FREE ||
         static_cast<int32_t>(MemSize(gFieldCatalogue)) - used < length) {
    if (!MemRealloc(gFieldCatalogue, MemSize(gFieldCatalogue) + CATALOGUE_GROW_STEP)) return false;
  }
  // Behind every entry whose name is less or equal, so equal names stay in id order.
  int32_t at = Walk([&](const EntryView& v, int16_t) { return CompareNames(v.name, name) > 0; });
  // No greater name was found, so the entry goes behind the last one.
  if (at < 0) at = used;
  // Locked only after the growth above, because a resized block may have moved.
  MemLocked<uint8_t> p(gFieldCatalogue);
  std::memmove(p.get() + at + length, p.get() + at, static_cast<size_t>(used - at));
  // Clears what the shifted entries left behind, so a short tag and the name end in zeros without
  // writing a NUL for either.
  std::memset(p.get() + at, 0, static_cast<size_t>(length));
  RecWrite16(p.get() + at, static_cast<int16_t>(length));
  RecWrite16(p.get() + at + 2, id);
  RecWrite16(p.get() + at + 4, kind);
  RecWrite16(p.get() + at + 6, style);
  std::memcpy(p.get() + at + 8, tag, strnlen(tag, FIELD_TAG_MAX));
  std::memcpy(p.get() + at + ENTRY_HEAD, name, nameLength);
  RecWrite16(p.get(), static_cast<int16_t>(RecRead16(p.get()) + 1));
  return true;
}

const Pseudo* FindPseudo(int16_t id) {
  for (const Pseudo& p : kPseudoFields)
    if (p.id == id) return &p;
  return nullptr;
}

void CopyName(char* out, const char* name) {
  size_t n = strnlen(name, FIELD_NAME_MAX);
  std::memcpy(out, name, n);
  out[n] = 0;
}

} // namespace

namespace {
// The handle is set to 0 so that a second release does nothing and walks see no catalogue.
void FieldCatalogueRelease() {
  if (gFieldCatalogue) MemFree(gFieldCatalogue);
  gFieldCatalogue = 0;
}
} // namespace

int16_t FieldCatalogueBuild() {
  TraceCall("FieldCatalogueBuild");
  FieldCatalogueRelease();
  gFieldCatalogue = MemAlloc(CATALOGUE_START_SIZE);
  if (!gFieldCatalogue) return 0;
  int32_t highest = 0;
  ListScan(REC_DEFINITION, nullptr, &highest, nullptr, nullptr, nullptr, nullptr);
  if (!gDefRec) return 0;
  BusySetCursor(-1);
  // Rising ids give equal names their id order in Insert. The counter is 32 bits wide, so it can
  // step past 32767 and end the loop, while entries hold 16-bit ids.
  for (int32_t id = FIRST_CATALOGUED_ID; id <= highest && id <= INT16_MAX; ++id) {
    if (!ListRecordExists(REC_DEFINITION, id) || ListReadRecord(REC_DEFINITION, gDefRec, id))
      continue;
    int16_t kind = 0;
    RecGetShort(gDefRec, DEF_TAG_KIND, &kind);
    char name[FIELD_NAME_MAX + 1];
    RecGetString(gDefRec, DEF_TAG_NAME, name, FIELD_NAME_MAX);
    char tag[FIELD_TAG_MAX + 1];
    RecGetString(gDefRec, DEF_TAG_GEDCOM, tag, FIELD_TAG_MAX);
    char font[FONT_NAME_MAX + 1];
    RecGetString(gDefRec, DEF_TAG_FONT, font, FONT_NAME_MAX);
    // -1 stands for a definition without a font name; FieldGetStyle turns it into the caller's
    // fallback.
    int16_t style = font[0] ? FontListFindName(font) : -1;
    // When the block cannot grow, the build stops but keeps the entries placed so far, and the
    // count answered covers just those.
    if (!Insert(static_cast<int16_t>(id), kind, style, tag, name)) break;
  }
  BusySetCursor(0);
  return FieldCatalogueCount();
}

void FieldCatalogueFree() {
  TraceCall("FieldCatalogueFree");
  FieldCatalogueRelease();
}

// Counts the entries a walk reaches instead of trusting the stored number, so FieldGetNth finds an
// entry for every n from 0 up to this count less one.
int16_t FieldCatalogueCount() {
  int16_t count = 0;
  Walk([&](const EntryView&, int16_t i) {
    count = static_cast<int16_t>(i + 1);
    return false;
  });
  return count;
}

// An n outside the range, negative included, leaves fieldId and name untouched.
int16_t FieldGetNth(int16_t n, int16_t* fieldId, char* name) {
  int16_t kind = 0;
  Walk([&](const EntryView& v, int16_t i) {
    if (i != n) return false;
    if (fieldId) *fieldId = v.id;
    if (name) CopyName(name, v.name);
    kind = v.kind;
    return true;
  });
  return kind;
}

int16_t FieldGetKindAndName(int16_t fieldId, char* name) {
  int16_t kind = 0;
  char text[FIELD_NAME_MAX + 1] = "";
  // The table is asked first, so ids 4, 5 and 6 take name and kind from it even when the block has
  // an entry with that id.
  if (const Pseudo* p = FindPseudo(fieldId)) {
    char piece[STR_FIELD_MAX + 1];
    ResLoadField(piece, p->stringId, 0, p->piece);
    CopyName(text, piece);
    kind = p->kind;
  } else {
    Walk([&](const EntryView& v, int16_t) {
      if (v.id != fieldId) return false;
      CopyName(text, v.name);
      kind = v.kind;
      return true;
    });
  }
  if (name) CopyName(name, text[0] ? text : "?");
  return kind;
}

int16_t FieldGetStyle(int16_t fieldId, int16_t fallback) {
  int16_t style = -1;
  Walk([&](const EntryView& v, int16_t) {
    if (v.id != fieldId) return false;
    style = v.style;
    return true;
  });
  return style == -1 ? fallback : style;
}

int16_t FieldGetTag(int16_t fieldId, char* tag) {
  int16_t kind = 0;
  Walk([&](const EntryView& v, int16_t) {
    if (v.id != fieldId) return false;
    size_t n = strnlen(v.tag, FIELD_TAG_MAX);
    std::memcpy(tag, v.tag, n);
    tag[n] = 0;
    kind = v.kind;
    return true;
  });
  return kind;
}

int16_t FieldFindByTag(int16_t* kind, const char* tag) {
  // Read before the walk, because a match overwrites *kind.
  int16_t want = kind ? *kind : 0;
  int16_t id = 0;
  Walk([&](const EntryView& v, int16_t) {
    // Comparing five bytes takes in the NUL after four letters, so "BIR" does not match "BIRT".
    if (std::strncmp(v.tag, tag, FIELD_TAG_MAX + 1) != 0 || (want && v.kind != want)) return false;
    id = v.id;
    if (kind) *kind = v.kind;
    return true;
  });
  return id;
}

int16_t FieldFindByName(const int16_t* kind, const char* name) {
  int16_t want = kind ? *kind : 0;
  int16_t id = 0;
  Walk([&](const EntryView& v, int16_t) {
    // Upper and lower case must match here, unlike in the sort order.
    if (std::strcmp(v.name, name) != 0 || (want && v.kind != want)) return false;
    id = v.id;
    return true;
  });
  return id;
}
