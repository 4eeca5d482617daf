// The Custom Date dialog (template 218): its window is shown here, its logic is the record
// model's (core/date_custom).
#pragma once

#include "core/services/custom_date.h" // ShowCustomDateDlg, its control texts, test hooks
