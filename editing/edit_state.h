// The program-wide state of the record dialogs: one Edit Person or Edit Family dialog at a
// time (Default Fields is independent of them), the page it starts on, the field the next
// Name, Events, Facts or Notes page focuses, the role of a person just created, and where
// each page was left so that going back to it in the same dialog keeps the row.
#pragma once

#include "platform/memory.h"

#include <cstdint>

// Working copies, live from DLG_PREPARE to DLG_FINISH; 0 while no dialog holds one.
inline constexpr uint32_t EDIT_PERSON_REC_BYTES = 10000;
inline constexpr uint32_t EDIT_FAMILY_REC_BYTES = 2000;
extern MemHandle gEditPersonRec;
extern MemHandle gEditFamilyRec;

// 1 while the record pages serve Edit Family or Default Family Fields (family events are
// kind 11, family notes kind 12), else 0.
extern int16_t gEditingFamily;
extern int16_t gEditPersonStartTab;
extern int16_t gEditFamilyStartTab;
// Field id or page control id the next Name, Events, Facts or Notes page focuses; the page
// reads and clears it when it opens.
extern int16_t gEditStartField;
// The command that created the person about to be edited (0 none) and the relative it names.
extern int16_t gNewPersonRole;
extern int32_t gNewPersonRelated;
// Where the pages were left in this dialog; -1 none.
extern int16_t gNamePageFocus;
extern int16_t gEventsPageRow;
extern int16_t gFactsPageRow;
extern int16_t gNotesPageRow;
