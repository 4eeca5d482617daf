// The option pages of a report layout that are switches of its header: sorting fields, field
// and event formats, generation prefix, the Register's miscellaneous options, parents of
// spouse, and the siblings and spouses a chart includes. Each page logic gets (page window,
// code, the layout's handle): DLG_INIT loads the controls, DLG_SAVE stores them, a control id
// refreshes what depends on it.
#pragma once

#include "platform/win_types.h"

#include <cstdint>

int16_t SortingFieldsPageLogic(WinHandle page, int16_t code, intptr_t layout);    // 424
int16_t FieldFormatPageLogic(WinHandle page, int16_t code, intptr_t layout);      // 429
int16_t GenerationPrefixPageLogic(WinHandle page, int16_t code, intptr_t layout); // 431
int16_t RegisterMiscPageLogic(WinHandle page, int16_t code, intptr_t layout);     // 432
int16_t ParentsOfSpousePageLogic(WinHandle page, int16_t code, intptr_t layout);  // 437
int16_t IncludeSiblingsPageLogic(WinHandle page, int16_t code, intptr_t layout);  // 445
int16_t IncludeSpousesPageLogic(WinHandle page, int16_t code, intptr_t layout);   // 446
int16_t EventFormatPageLogic(WinHandle page, int16_t code, intptr_t layout);      // 447

// Installs the logics above for their page templates.
void ReportLayoutPagesInstall();
