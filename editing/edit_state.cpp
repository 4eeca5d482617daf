#include "editing/edit_state.h"

MemHandle gEditPersonRec = 0;
MemHandle gEditFamilyRec = 0;
int16_t gEditingFamily = 0;
int16_t gEditPersonStartTab = 0;
int16_t gEditFamilyStartTab = 0;
int16_t gEditStartField = 0;
int16_t gNewPersonRole = 0;
int32_t gNewPersonRelated = 0;
int16_t gNamePageFocus = -1;
int16_t gEventsPageRow = -1;
int16_t gFactsPageRow = -1;
int16_t gNotesPageRow = -1;
