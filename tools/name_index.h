// The person name index: while a family file is open, one entry per person id with the sex,
// the numbers of the first, last and married name in a shared sorted table of upper-cased
// name texts, and the Soundex keys of both surnames. From it people are listed in eleven
// orders, found by typed prefixes and by Find Person, and handed to reports and exports in
// name order. It is loaded and checked when a file opens (rebuilt when it is damaged,
// missing or the file was not closed cleanly), kept current one person at a time, and
// stored back into the file when it closes: blob 0x1007 the entries, 0x1006 the texts, and
// the six stored orders as items of REC_INDEX_SORT.
//
// Nothing stored is trusted before it is checked: sizes, counts, text numbers and order
// entries that do not agree with each other make the index (or one order) be rebuilt.
#pragma once

#include "core/services/name_index.h" // IndexLoad, IndexSave, IndexFree, IndexUpdatePerson
#include "platform/memory.h"

#include <cstdint>
#include <string>
#include <string_view>

constexpr int16_t BLOB_INDEX_STRINGS = 0x1006;
constexpr int16_t BLOB_INDEX_ENTRIES = 0x1007;
constexpr int16_t INDEX_VERSION = 0x500;
constexpr int16_t INDEX_NO_MEMORY = 75; // message 75, also the failed rebuild's result

// Sort kinds (kind 6 does not exist). Kinds 4, 5, 10 and 11 are all in id order; they differ
// only in the columns a list shows.
enum IndexSortKind : int16_t {
  INDEX_LAST_FIRST = 1,
  INDEX_FIRST_LAST = 2,
  INDEX_SOUNDEX_LAST = 3,
  INDEX_ID_LAST_FIRST = 4,
  INDEX_ID_FIRST_LAST = 5,
  INDEX_MARRIED_FIRST = 7,
  INDEX_FIRST_MARRIED = 8,
  INDEX_SOUNDEX_MARRIED = 9,
  INDEX_ID_MARRIED_FIRST = 10,
  INDEX_ID_FIRST_MARRIED = 11,
};
constexpr int16_t INDEX_KIND_MAX = 11;

// Sex filters of IndexGetOrderedList.
constexpr int16_t INDEX_SEX_ALL = 0;
constexpr int16_t INDEX_SEX_MALE = 1;
constexpr int16_t INDEX_SEX_FEMALE = 2;
constexpr int16_t INDEX_SEX_UNKNOWN = 3;

// One entry per person id, 16 bytes, in the table after its 12-byte head.
struct IndexEntry {
  uint32_t flags; // bit 0 exists; 1-2 sex; 3-16 last-name key; 17-30 married-name key
  int32_t firstName;
  int32_t lastName;
  int32_t marriedName;
};
static_assert(sizeof(IndexEntry) == 16);

constexpr uint32_t INDEX_ENTRY_EXISTS = 1;

// The table's head. The stored blob is 28 + 16 x count bytes (entries 0 to count).
struct IndexTableHead {
  int16_t version;
  uint16_t checksum;
  int32_t count;       // the highest id that has an entry
  uint32_t stringsRef; // the strings block while loaded; stale in the stored copy
};
static_assert(sizeof(IndexTableHead) == 12);

// The name texts' head; entries {i16 text length + 3, text, NUL} follow in ascending order.
struct IndexStringsHead {
  int16_t version;
  uint16_t checksum;
  int16_t zero4;
  uint8_t zero6[2];
  int32_t textCount;
  int32_t usedBytes; // head included: 16 when empty
};
static_assert(sizeof(IndexStringsHead) == 16);

// The entry table while an index is loaded, else 0.
extern MemHandle gIndexEntries;

// Life cycle (IndexLoad, IndexSave, IndexFree): core/services/name_index.h.
// 0, or 75 when it failed (the index is then gone) or Ctrl was held at its start.
int16_t IndexRebuild();

// IndexUpdatePerson: core/services/name_index.h.
// Re-indexes the wife of each of the person's spouse families (married names follow a
// husband's last name). Uses gPersonRec2 and gFamilyRec.
void IndexUpdateWives(int32_t personId);

// A new list owned by the caller: all indexed people of the sex filter in that order, or with
// a source list its entries put into that order within each group. 0 for kind 6, a kind
// outside 1..11, without an index or when memory runs out.
MemHandle IndexGetOrderedList(int16_t kind, int16_t sexFilter, MemHandle source);
// The first row of list whose name (by the list's sort kind) begins with text, which is
// upper-cased in place; -1 when none.
int32_t IndexFindPrefix(MemHandle list, char* text);
// The next person after *currentId (wrapping once) whose first and last names begin with the
// prefixes (empty: any) and who has a spouse family. 0 found (*currentId set), 1 none, 255
// cancelled in the progress dialog.
int16_t IndexSearchNames(int32_t* currentId, const char* firstPrefix, const char* lastPrefix);

struct IndexStats {
  int32_t entries;
  int32_t texts;
  int32_t bytesUsed;
  int32_t bytesAllocated;
};
int16_t IndexGetStats(IndexStats* out); // 1 without an index
int32_t IndexGetSortBytes(int16_t kind);

// Pair lists: (key person, value) pairs turned into a list of the values in the name order of
// their key persons (key 0 first, keys not indexed left out).
MemHandle IndexPairsCreate();
void IndexPairsAdd(MemHandle pairs, int32_t keyPersonId, int32_t value);
MemHandle IndexPairsToList(MemHandle pairs, int16_t listKind);
void IndexPairsFree(MemHandle pairs);

// Name texts as the index keeps them: leading blanks, quotes, brackets and slashes removed,
// four ligature codes spelt out, and with prefixLetters n > 0 leading words shorter than n
// letters (not the last word) moved to prefix. The text form writes into a buffer of
// textSize bytes (a longer result is cut); prefixOut, when given, gets prefixOutSize bytes.
std::string IndexNormalizeText(std::string_view text, int16_t prefixLetters, std::string* prefix);
void IndexNormalizeName(char* text, int32_t textSize, int16_t prefixLetters, char* prefixOut,
                        int32_t prefixOutSize);
// The family file's prefix option: the letter count when surnames skip short leading words,
// else 0.
int16_t IndexPrefixLetters();
