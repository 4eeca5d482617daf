// Merging another family file into the open one (File > Import Family File): everybody, or
// the marked people with their spouses, copied in under new numbers with their families,
// notes and (on request) the sources they cite; links, citations, definitions and flags are
// renumbered. The other file is open beside the current one (StoreSwitchFile) and may have
// been written in the other byte order: its records are then turned into this machine's order
// and its texts converted from the Mac character set.
//
// Every routine here is entered and left with the current file current; `current` and
// `other` are the two files' contexts. A merge that cannot finish (a record that cannot be
// written, a full disk) takes back everything it made, so the current file is left as it was.
#pragma once

#include "platform/memory.h"
#include "platform/win_types.h"

#include <cstdint>
#include <string>

// Old id -> new id of one record kind: {i32 n, then n i32: the new id of old id i at i}.
MemHandle MergeIdMapNew(int32_t n);
void MergeIdMapFree(MemHandle map);
// 1 when oldId lies outside 1..n (nothing stored), else 0.
int16_t MergeIdMapSet(MemHandle map, int32_t newId, int32_t oldId);
int32_t MergeIdMapGet(MemHandle map, int32_t oldId); // 0 outside 1..n or when not copied

// Special ids of MergeCopySource.
constexpr int32_t MERGE_CACHE_START = -1;
constexpr int32_t MERGE_CACHE_FREE = -2;

// The id in the current file of the other file's source (isSource 1) or definition (0):
// found in the copy cache, the same record already there, a definition of that kind and name,
// or a copy made now. 0 for id 0, a missing record or a copy that could not be written.
int32_t MergeCopySource(int32_t oldId, MemHandle current, MemHandle other, int16_t isSource);

// A citation list of a copied record: emptied without keep; with keep each source id is
// replaced by its copy's and the entries without one are removed (their texts go with them).
void MergeMapCitationList(MemHandle list, MemHandle current, MemHandle other, int16_t keep);

// Every citation mark of a marked text renumbered to the copied source (keep) or removed;
// the text grows as far as the new numbers need. Answers the new length.
int32_t MergeRenumberCitations(std::string& text, MemHandle current, MemHandle other, int16_t keep);

// The note texts of a copied record (items 200.., up to the first empty) read from the other
// file, converted, written into the current file as new texts; each item then names its copy
// (0 when the text was empty or missing). 1 when a text could not be written.
int16_t MergeCopyNotes(MemHandle record, MemHandle current, MemHandle other);

// Converts the texts of a record of that kind (person, family, definition, source) from the
// Mac character set, in place; the other fields are left as they are.
void MergeConvertRecordTexts(MemHandle record, int16_t kind);

// What the user chose in the dialog.
struct MergeOptions {
  int16_t markedOnly = 0;
  int16_t importSources = 1;
};

// The merge itself, the dialog's Import: 1 when the people were merged in, 0 when it failed
// and the current file was put back as it was.
int16_t MergeRun(MemHandle current, MemHandle other, const MergeOptions& options);

// Tests: refuses the one write that follows that many more (-1: none), as a disk would.
void MergeTestFailAfter(int32_t writes);

// The Import Family File dialog (template 176).
int16_t ImportFamilyFileDlgLogic(WinHandle hDlg, int16_t code);
void ExchangeInstallMergeDialog();
