// Shared by the merge's files: reading the other file's records and texts into this
// machine's order and character set, the writes the merge makes into the current file, and
// the journal of what it made there, so that a merge that fails can take it all back.
#pragma once

#include "platform/memory.h"

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// What a running merge has changed in the current file.
struct MergeJournal {
  bool active = false;
  bool writeFailed = false; // a write was refused, also one whose caller went on without it
  std::vector<std::pair<int16_t, int32_t>> made; // (list type, number) of each new record
  std::vector<std::pair<int32_t, uint32_t>>
      defBits; // definition id, its flags before (bit 0 active, 1 in use)
};
MergeJournal& MergeGetJournal();

// 1 when the other file was written in the other byte order.
int16_t MergeOtherSwapped(MemHandle other);
// A copy of the other file's record (list type), in this machine's order with its texts
// converted; 0 when it cannot be read. The caller frees it.
MemHandle MergeReadOther(MemHandle current, MemHandle other, int16_t type, int32_t id);
// The other file's text item, converted; false when it cannot be read.
bool MergeReadOtherText(MemHandle current, MemHandle other, int32_t number, std::string& out);

// Writes rec as a new record of the current file at its first free number and journals it;
// answers the number, 0 when it could not be written.
int32_t MergeWriteNew(int16_t type, MemHandle rec);
// Writes rec over record number of the current file (one the merge made); 1 on failure.
int16_t MergeWriteAgain(int16_t type, int32_t number, MemHandle rec);
// A new text item of the current file (journaled); its number, 0 for an empty text, -1 when
// it could not be written.
int32_t MergeWriteNewText(const std::string& text);
// Writes the text over text item number of the current file; 1 on failure.
int16_t MergeWriteTextAgain(int32_t number, const std::string& text);
// A definition's active and in-use bits set, the old ones journaled for a definition the
// merge did not make.
void MergeSetDefinitionInUse(int32_t id);
