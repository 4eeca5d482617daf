// The citation numbering of the running report, asked by the output layer when it writes
// citation marks. Defined by reports/report_cite.
#pragma once

#include <cstdint>

// The endnote number of a citation (0 when no report numbers its citations) and its marker
// text (markerOut holds 64 bytes).
int32_t CiteNumGetMarker(int32_t sourceId, const char* detail, char* markerOut);
