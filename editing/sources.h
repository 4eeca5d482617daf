// Sources and citations. A source is a record of REC_SOURCE (its number is the source id the
// user sees): its type (a source-type definition), a summary built from its fields and memo,
// the number of its memo text, and its typed fields at tags 1000.. in display order.
//
// A citation list is a value list of (source id, detail text) kept by a person (general and
// name citations), by event, fact and couple-status items (one of their parts); an empty list
// is never stored. Inside memo and note texts a citation is a mark: MARK_OPEN, 's', the source
// id in decimal, a blank and the detail when there is one, MARK_CLOSE.
//
// Deleting a source takes its citations out of every person and family first (lists and the
// marks of note texts) and out of the remembered sources, so a new source that takes its
// number is never cited by old records.
//
// Buffers: sources are read into gPersonRec2; the cited-by test reads people into gPersonRec
// and families into gFamilyRec.
#pragma once

#include "platform/memory.h"
#include "platform/win_types.h"

#include <cstdint>
#include <span>

// Source record fields.
enum : int16_t {
  SOURCE_TAG_TYPE = 10,
  SOURCE_TAG_SUMMARY = 20,
  SOURCE_TAG_MEMO = 100,    // i32 number of a REC_TEXT item, 0 none
  SOURCE_TAG_FIELDS = 1000, // 1000..1049: part 0 i16 source-field id, part 1 its text
};
constexpr int16_t SOURCE_MAX_FIELDS = 50;
constexpr int16_t SOURCE_FIELD_TEXT_MAX = 255; // of a field's text, in summaries and endnotes
constexpr int16_t SOURCE_SUMMARY_LIMIT = 75;   // no field is taken once the summary passes it
constexpr int SOURCE_SUMMARY_SIZE = 336;       // the longest summary (75 + ", " + 255) and a NUL
constexpr int SOURCE_MENU_TEXT_SIZE = 48;
constexpr int16_t SOURCE_MENU_SUMMARY = 25; // characters of the summary in a menu text
constexpr int16_t CITE_DETAIL_MAX = 450;
constexpr int16_t SOURCE_TYPE_FREE_FORM = 8;

// Where citation lists are kept.
constexpr int16_t CITE_PART_EVENT = 4;  // of event items
constexpr int16_t CITE_PART_FACT = 2;   // of fact items
constexpr int16_t CITE_PART_COUPLE = 3; // of couple-status items (family tags 95, 96)

// The recently used sources in the settings block.
enum : int32_t {
  SOURCE_OFF_RECENT = 908,      // 4 i32, most recent first, 0 empty
  SOURCE_OFF_RECENT_CITE = 928, // 5 i32
  SOURCE_OFF_LAST_TYPE = 948,   // i16
};
constexpr int16_t SOURCE_RECENT_COUNT = 4;
constexpr int16_t SOURCE_RECENT_CITE_COUNT = 5;

// Id-list kinds of the source lists.
constexpr int16_t IDLIST_KIND_SOURCES = 146;

// ---- Records and summary
// A new source of that type at the first free number; 0 when it cannot be written.
int32_t SourceCreate(int16_t typeId);
// Deletes the source after taking every citation of it out of the file; 0, or 1 when there is
// no such source or it could not be deleted.
int16_t SourceDelete(int32_t sourceId);
// Rebuilds and stores the summary of the source (an empty one deletes the tag).
void SourceUpdateSummary(int32_t sourceId);
// The summary of a loaded source into out (SOURCE_SUMMARY_SIZE bytes); answers its length.
int16_t SourceBuildSummary(MemHandle rec, char* out);
// "<id> <summary cut to 25>..." for menus (SOURCE_MENU_TEXT_SIZE bytes).
void SourceMenuText(int32_t sourceId, char* out);
// Field item fieldTag of a loaded source for endnotes: its text (at most 255 bytes), the
// style bits of its definition (1 bold, 2 italic, 4 underline) and its quotes flag. 1, -1 when
// the field is excluded from endnotes, 0 when there is no such item (nothing written then).
int16_t SourceGetCiteField(MemHandle rec, int16_t fieldTag, char* textOut, int16_t* styleBits,
                           int16_t* quoted);
// Every source, as a list of kind 146 in id order; 0 when memory runs out.
MemHandle SourceListAll();

// ---- Citations
// «e3,12,7» and a blank for a list citing 3, 12 and 7; "" for an empty list. Answers the
// number of citations.
int16_t CiteFormatMarker(std::span<char> out, MemHandle citationList);
int16_t CiteListHasSource(int32_t sourceId, MemHandle citationList);
// Whether the text holds a citation mark of the source.
int16_t CiteTextHasSource(const char* text, int32_t sourceId);
int16_t SourceIsCitedByPerson(int32_t personId, int32_t sourceId);
// The people citing the source (kind 147, the source as parameter), or 0: cancelled, none
// found (message 43) or out of memory.
MemHandle SourceFindCitingPeople(int32_t sourceId);

// Grid rows of citations: part 0 i32 source id, part 1 detail text, part 2 i16 flag (1 the
// person's general citations, 0 the field's own).
int16_t CiteListToRows(MemHandle grid, MemHandle citationList, int16_t flag);
MemHandle CiteListFromRows(MemHandle grid, int16_t flag);
void CiteLoadToRows(MemHandle personRec, MemHandle item, int16_t part, MemHandle grid);
void CiteStoreFromRows(MemHandle personRec, MemHandle item, int16_t part, MemHandle grid);
void CiteListAddSource(MemHandle grid, int32_t sourceId);

// ---- Source menus
int32_t SourcePickFromMenu(WinHandle dialog, int16_t buttonId, int32_t currentSource);
int32_t SourcePickForCitation();
int32_t SourceNew(WinHandle owner);
int16_t SourcePickType(WinHandle dialog, int16_t buttonId, int16_t currentType);
int32_t SourceNewFromTypeMenu(WinHandle dialog, int16_t buttonId);
// The remembered sources (exactly SOURCE_RECENT_COUNT / SOURCE_RECENT_CITE_COUNT entries).
void SourceGetRecent(std::span<int32_t> out, bool forCitation);
// Puts source first among the remembered citation sources, the others after it in order.
void SourceRememberCitation(int32_t sourceId);

// ---- Batch operations
// Deletes a source field everywhere: from every source and source type, then its definition.
void SourceRemoveField(int16_t fieldId);
// Sources of the deleted types become Free Form; the types' definitions are deleted.
void SourceConvertDeletedTypes(std::span<const int16_t> typeIds);
