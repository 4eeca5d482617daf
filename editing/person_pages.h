// The record pages of Edit Person and Edit Family that edit names, events, facts and flags.
// Each works on the dialog's working copy (the data of every call), stores into it at
// DLG_SAVE and never writes to the family file.
#pragma once

#include "platform/memory.h"
#include "platform/win_types.h"

#include <cstdint>

int16_t NamePageLogic(WinHandle page, int16_t code, intptr_t data);
int16_t EventsPageLogic(WinHandle page, int16_t code, intptr_t data);
int16_t FactsPageLogic(WinHandle page, int16_t code, intptr_t data);
int16_t FlagsPageLogic(WinHandle page, int16_t code, intptr_t data);

// "Events for %s" over the Events page's list; firstName fills the caption.
int16_t EventsForDlgLogic(WinHandle hDlg, int16_t code, intptr_t list, const char* firstName);

// Appends the default fields of kind (2, 3, 4 people; 11, 12 families) that the list lacks
// as empty rows (part 0 the field id); a non-zero startField is taken as one more. Answers the
// row of startField, else 0; -1 when the list has no rows. A note list left empty gets Misc.
// Notes, which is then the answer.
int16_t PageAddDefaultFields(MemHandle list, int16_t startField, int16_t kind);

// The widths the Events list's first three columns and the Facts list's first column had when
// their pages last closed (0: the layout's own).
extern int16_t gEventsColWidths[3];
extern int16_t gFactsColWidth;
