// The report switches of the family file's settings block that the report bodies read: the
// report options (return address, sensitive data), the citation options and the report
// index options. Each group is read where it is stored, so a change in the Report Options
// dialog reaches the next report without a copy to refresh.
#pragma once

#include "core/settings_block.h"
#include "output/cite_options.h"

#include <cstdint>

// Report options.
constexpr int32_t RPT_OPT_RETURN_ADDRESS = FS_OFF_REPORT_OPTIONS;       // i16
constexpr int32_t RPT_OPT_SENSITIVE_ON = FS_OFF_REPORT_OPTIONS + 4;     // i16
constexpr int32_t RPT_OPT_SENSITIVE_DELIMS = FS_OFF_REPORT_OPTIONS + 6; // i16, 0 to 3
// Citation options: output/cite_options.h.
// Report index options.
constexpr int32_t RIDX_OPT_OMIT = FS_OFF_REPORT_INDEX_OPTIONS;             // i16
constexpr int32_t RIDX_OPT_YEARS = FS_OFF_REPORT_INDEX_OPTIONS + 2;        // i16
constexpr int32_t RIDX_OPT_PER_PAGE = FS_OFF_REPORT_INDEX_OPTIONS + 4;     // i16, 0 unlimited
constexpr int32_t RIDX_OPT_SURNAME_PAGE = FS_OFF_REPORT_INDEX_OPTIONS + 6; // i16

// Text item of the settings list that holds the return address.
constexpr int16_t SETTING_RETURN_ADDRESS = 4;
