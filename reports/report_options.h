// The report switches of the family file's settings block that the report bodies read: the
// report options (return address, sensitive data), the citation options and the report
// index options. Each group is read where it is stored, so a change in the Report Options
// dialog reaches the next report without a copy to refresh.
#pragma once

#include "core/settings_block.h"

#include <cstdint>

// Report options.
constexpr int32_t RPT_OPT_RETURN_ADDRESS = FS_OFF_REPORT_OPTIONS;       // i16
constexpr int32_t RPT_OPT_SENSITIVE_ON = FS_OFF_REPORT_OPTIONS + 4;     // i16
constexpr int32_t RPT_OPT_SENSITIVE_DELIMS = FS_OFF_REPORT_OPTIONS + 6; // i16, 0 to 3
// Citation options.
constexpr int32_t CITE_OPT_STYLE = FS_OFF_CITE_OPTIONS;         // i16: 0 superscript, 1 [ ], 2 0xAE
constexpr int32_t CITE_OPT_DETAIL = FS_OFF_CITE_OPTIONS + 4;    // i32: CITE_DETAIL_*
constexpr int32_t CITE_OPT_RENUMBER = FS_OFF_CITE_OPTIONS + 8;  // i32
constexpr int32_t CITE_OPT_ENDNOTES = FS_OFF_CITE_OPTIONS + 12; // i32
constexpr int32_t CITE_OPT_AT_BATCH_END = FS_OFF_CITE_OPTIONS + 16; // i32
constexpr int32_t CITE_OPT_IBIDS = FS_OFF_CITE_OPTIONS + 20;        // i32
// Report index options.
constexpr int32_t RIDX_OPT_OMIT = FS_OFF_REPORT_INDEX_OPTIONS;             // i16
constexpr int32_t RIDX_OPT_YEARS = FS_OFF_REPORT_INDEX_OPTIONS + 2;        // i16
constexpr int32_t RIDX_OPT_PER_PAGE = FS_OFF_REPORT_INDEX_OPTIONS + 4;     // i16, 0 unlimited
constexpr int32_t RIDX_OPT_SURNAME_PAGE = FS_OFF_REPORT_INDEX_OPTIONS + 6; // i16

constexpr int32_t CITE_DETAIL_WITH_ENDNOTES = 0;
constexpr int32_t CITE_DETAIL_WITH_CITATIONS = 1;
constexpr int32_t CITE_DETAIL_IGNORE = 2;
