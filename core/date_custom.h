// The logic of the Custom Date dialog, by the codes of the dialog protocol.
#pragma once

#include "core/date_value.h"
#include "core/services/custom_date.h"

#include <cstdint>

// 5001 fills the message and the sort date parsed so far; 1 (Save) reads the sort date and
// ends with 1 when it parses (else message 11 was shown and the dialog stays); 2 ends with 2.
int16_t CustomDateDlgLogic(WinHandle dialog, int16_t code, DateEntry* entry);
