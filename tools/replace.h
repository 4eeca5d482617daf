// Replace and Case: two file-wide edits without undo. Replace puts one text in place of
// another in the text fields of all (or the marked) people and of the families: names and
// titles, user IDs, mailing-address fields, event and couple places and memos, facts and
// notes; dates and sources are never touched. Case writes every last name in capitals (the
// c of a leading Mc kept small) or in mixed case. The Replace dialog is template 227, Case 53.
#pragma once

#include "platform/memory.h"
#include "platform/win_types.h"

#include <cstdint>
#include <string>

// The options kept in the family file's settings block.
constexpr int32_t FS_OFF_REPLACE_MARKED = 230; // i16: marked people only
constexpr int32_t FS_OFF_REPLACE_WORDS = 232;  // i16: whole words only
constexpr int32_t REPLACE_TEXT_SIZE = 100;     // find (234) and replacement (334), with the NUL

// The longest texts a replacement may grow: a record field, an item part (without their NUL),
// and the room a note gets beyond its own length.
constexpr size_t REPLACE_FIELD_MAX = 255;
constexpr size_t REPLACE_PART_MAX = 449;
constexpr size_t REPLACE_NOTE_ROOM = 5000;

// What to replace; the texts are those of the dialog (at most 99 characters each).
struct ReplaceSpec {
  std::string find, with;
  bool wholeWords = false;
};

// The walk of one text: every occurrence of the find text (letters of either case match) that,
// with whole words, stands between word breaks is replaced, and the walk goes on after the
// inserted text, so a replacement that contains the find text is not met again. A text that
// would pass limit characters is cut there; the replacement that crossed it still counts and
// the walk ends. Marks of marked text (styles, citations) are kept whole and count as word
// breaks. An empty find text matches nothing. Answers the number of replacements.
int32_t ReplaceInText(const ReplaceSpec& spec, std::string& text, size_t limit);
bool ReplaceIsWordBreak(unsigned char ch);

// The replacements in one loaded record; each stores back only what changed (the caller
// writes the record). Items: slots firstTag .. firstTag + count - 1 up to the first empty one,
// parts partA and partB (a negative part is skipped). Notes: the texts of the note items,
// written back to the text list when changed.
int32_t ReplaceInField(const ReplaceSpec& spec, MemHandle rec, int16_t tag);
int32_t ReplaceInItems(const ReplaceSpec& spec, MemHandle rec, int16_t firstTag, int16_t count,
                       int16_t partA, int16_t partB);
int32_t ReplaceInNotes(const ReplaceSpec& spec, MemHandle rec);

// The whole run over the file, after the warning (message 78): 1 when something was changed,
// 2 otherwise (declined, or nothing found). The total is reported (message 6), also when Esc
// stopped the run part way. A person whose names changed is indexed again.
int16_t ReplaceRun(const ReplaceSpec& spec, bool markedOnly);

// Every last name in capitals (upper) or in mixed case; Esc stops where it is. Answers the
// number of names changed.
int32_t ReplaceLastNameCase(bool upper);

int16_t ReplaceDlgLogic(WinHandle hDlg, int16_t code);
int16_t CaseDlgLogic(WinHandle hDlg, int16_t code);
