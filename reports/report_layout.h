// Report layouts: a named, stored choice of what a report shows (its fields per section and
// its switches), kept as text items of the layout list, and the name lists of the named
// entries kept there and in the settings list (layouts of each kind, web styles, person
// views, user logs, marked sets and Find presets).
//
// A layout record is a 176-byte header followed by 8-byte field entries ended by one whose
// section is 0; at most LAYOUT_MAX_FIELDS entries. Web styles (kind 122) are 206-byte
// HtmlStyle records instead. Name lists are value lists of (record number, name) in the
// user's order, stored byte for byte as the value-list module writes them; an emptied list
// is deleted and its reserved slot kept.
#pragma once

#include "core/services/layouts.h" // REPORT_CARD_VIEW, LayoutLoadNameList
#include "platform/memory.h"
#include "platform/win_types.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

constexpr int16_t LAYOUT_PERSON = 1;
constexpr int16_t LAYOUT_SPOUSE = 2;
constexpr int16_t LAYOUT_CHILDREN = 3;
constexpr int16_t LAYOUT_FAMILY = 5;
constexpr int32_t LAYOUT_MAX_FIELDS = 2000;
constexpr int32_t LAYOUT_HEADER_BYTES = 176;
constexpr int32_t LAYOUT_DEFAULT_BYTES = 1000; // a new layout's block before it grows
constexpr int16_t LAYOUT_STYLE_KIND = 122;
constexpr int16_t LAYOUT_PSEUDO_FLAGS = 4;
constexpr int16_t LAYOUT_PSEUDO_MARRIAGE = 5;
constexpr int16_t LAYOUT_PSEUDO_DIVORCE = 6;
constexpr int NAME_EXTRA_COUNT = 5; // Relationship, Soundex, ID, User ID, Sex
constexpr uint8_t NAME_EXTRA_SHOWN = 0x80;

// Named-entry kinds that are not report kinds.
constexpr int16_t NAMED_SOURCE_FIELDS = 15;
constexpr int16_t NAMED_SOURCE_TYPES = 52;
constexpr int16_t NAMED_USER_LOGS = 123;
constexpr int16_t NAMED_MARKED_SETS = 128;
constexpr int16_t NAMED_FIND_PRESETS = 129;

struct LayoutField {
  int16_t section; // 0 ends the list
  int16_t fieldId;
  int16_t checked; // 0 or 1; read with reserved as one 32-bit value
  int16_t reserved;
};
static_assert(sizeof(LayoutField) == 8);

struct ReportLayout {
  int16_t kind;
  int16_t nameSetup;
  int16_t boldMode;
  int16_t childrenSwitch;
  int16_t subtitles;
  int16_t lineSwitch;
  uint8_t nameExtras[6]; // five positions, low 7 bits the extra, bit 7 shown; then 0
  uint8_t reserved18[26];
  int32_t excludeEmpty;
  int32_t parentDates;
  int32_t longDates;
  int32_t notesLast;
  int16_t indent;
  int16_t orderSwitch;
  int16_t generationPrefix;
  int16_t generationsDefault;
  uint8_t reserved68[20];
  int32_t includeAge;
  int32_t includeMemo;
  int32_t placesOwnLine;
  uint8_t reserved100[32];
  int32_t siblingsSource;
  int32_t siblingsAll;
  uint8_t reserved140[4];
  int32_t siblingFields;
  int32_t spousesSource;
  int32_t spousesSiblings;
  uint8_t reserved156[20];
  // LayoutField fields[] follow.
};
static_assert(sizeof(ReportLayout) == LAYOUT_HEADER_BYTES);
static_assert(offsetof(ReportLayout, excludeEmpty) == 44);
static_assert(offsetof(ReportLayout, indent) == 60);
static_assert(offsetof(ReportLayout, includeAge) == 88);
static_assert(offsetof(ReportLayout, siblingsSource) == 132);
static_assert(offsetof(ReportLayout, siblingFields) == 144);

// ---- Layout records
// A zero-filled block of the stored length + 500 bytes holding layout number; a missing one
// reads as kind 0 without fields. 0 when memory runs out.
MemHandle LayoutReadRecord(int32_t number);
// Written with its stored size (number 0 takes the first free slot); answers the number
// written, -1 on failure.
int32_t LayoutWriteRecord(MemHandle layout, int32_t number);
// 206 for a web style, else the header, the entries and the ending entry.
int16_t LayoutGetSize(MemHandle layout);
void LayoutSetKind(MemHandle layout, int16_t kind);
// what 2: 1 without fields, 2 with; what 1: the short at offset 124; else 0.
int16_t LayoutGetInfo(int32_t number, int16_t what);
// Default layout n of the kind into a zero-filled block, its name into nameOut (256 bytes);
// 1 when that default exists.
int16_t LayoutParseDefault(MemHandle layout, int16_t kind, char* nameOut, int16_t n);

// ---- Field selection, over the entries of a layout (bounded by the bytes given)
// The field id of the n-th checked entry of the section (0 none); n -1: how many there are.
int16_t LayoutGetCheckedField(std::span<const uint8_t> layout, int16_t section, int16_t n);
int16_t LayoutIsFieldChecked(std::span<const uint8_t> layout, int16_t section, int16_t fieldId);
// The field ids of the section's checked entries in order, read in one walk (what
// LayoutGetCheckedField answers for n = 0, 1, ...).
std::vector<int16_t> LayoutCheckedFields(std::span<const uint8_t> layout, int16_t section);
// Replaces the section's entries by the rows given, in order; the block grows first when
// the entries need more room. Answers the number of checked rows, -1 when memory runs out
// (the layout is then unchanged).
struct LayoutFieldRow {
  int16_t fieldId;
  int16_t checked;
};
int32_t LayoutStoreFields(MemHandle layout, int16_t section, std::span<const LayoutFieldRow> rows);
// The name extras as the "Append to Names" list shows them: any position whose extra is 0,
// 6 and above (there are five) or named before resets the set to 1, 2, 3, 4, 5, none shown.
// 1 when reset.
int16_t LayoutCheckNameExtras(uint8_t extras[6]);

// ---- Name lists
// Where the name list of a named-entry kind is kept: the list type and item (0 when the kind
// keeps none, as source fields and types, which are the catalogue's definitions).
int32_t LayoutNameListItem(int16_t kind, int16_t* type);
// LayoutLoadNameList (core/services/layouts.h): the kind's list, with its default layouts
// written first when a layout kind has none.
// Stores the list in place of the kind's old one; an empty list deletes the item and keeps
// its slot reserved. 0, or 1 when it could not be stored.
int16_t LayoutStoreNameList(int16_t kind, MemHandle list);

// ---- Named-entry grid lists: one row per entry, part 0 its name, part 1 its value (record
// number, 0 until first stored), the row's id the handle of its loaded record (0 until
// loaded). The list's user data holds the kind. Layouts and web styles load and store their
// records here; other kinds keep their names and values (their records are their owners').
void LayoutFillNameList(MemHandle list, int32_t selectValue, int16_t kind);
// The row's record, loaded on first use; its name (at most 255 characters) into nameOut
// (256 bytes). 0 when the row has none or memory runs out.
MemHandle LayoutGetEntryRecord(MemHandle list, int16_t row, char* nameOut);
// Writes every loaded record (new ones take the first free numbers) and the name list in the
// rows' order; answers the value of row row afterwards.
int32_t LayoutSaveNameList(MemHandle list, int16_t row);
void LayoutFreeNameList(MemHandle list);

// ---- Field grid lists of the layout pages: one row per field (id = field id, part 0 its
// icon, part 1 the field id, part 2 = 1 when checked), each field at most once.
// A row for the field when it belongs in the section (family-side fields only in the family
// section, person-side ones only in the others, address fields in either); 1 when added.
int16_t LayoutAddFieldRow(MemHandle list, int16_t section, int16_t fieldId, int16_t checked,
                          int16_t noExtras);
// customOrder: the layout's own entries first, in their order, then every other field
// unchecked; else the catalogue's order by kind, checked as the layout has them.
void LayoutFillFieldList(MemHandle list, MemHandle layout, int16_t section, int16_t noExtras,
                         int16_t customOrder, int16_t kind);
// The section's entries replaced by the rows, in row order (the block grows as needed);
// answers the number of checked rows, -1 when memory runs out.
int32_t LayoutStoreFieldList(MemHandle list, MemHandle layout, int16_t section);

// ---- The layout popup of the report dialogs
// Called while the dialog initialises (no mouse button down) it only shows the current
// layout's name in the control; pressed, it offers every layout, a check on the current one,
// and "Define Layouts..." ("Define Styles..." for web styles), which Shift takes at once.
// Answers the chosen layout number, also stored through layoutNumber (unchanged when the
// popup is dismissed or the define dialog cancelled). A number not in the list stands for the
// first entry.
int16_t LayoutChoosePopup(WinHandle dialog, int16_t controlId, int16_t kind, int16_t* layoutNumber);
