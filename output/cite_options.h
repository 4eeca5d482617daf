// The citation options of the family file's settings block, and the room of a citation's
// detail text and of its marker. The output layer reads the marker style and the endnote
// switch when it writes citation marks; the report bodies read the rest.
#pragma once

#include "core/settings_block.h"

#include <cstdint>

constexpr int32_t CITE_OPT_STYLE = FS_OFF_CITE_OPTIONS;         // i16: 0 superscript, 1 [ ], 2 0xAE
constexpr int32_t CITE_OPT_DETAIL = FS_OFF_CITE_OPTIONS + 4;    // i32: CITE_DETAIL_*
constexpr int32_t CITE_OPT_RENUMBER = FS_OFF_CITE_OPTIONS + 8;  // i32
constexpr int32_t CITE_OPT_ENDNOTES = FS_OFF_CITE_OPTIONS + 12; // i32
constexpr int32_t CITE_OPT_AT_BATCH_END = FS_OFF_CITE_OPTIONS + 16; // i32
constexpr int32_t CITE_OPT_IBIDS = FS_OFF_CITE_OPTIONS + 20;        // i32

constexpr int32_t CITE_DETAIL_WITH_ENDNOTES = 0;
constexpr int32_t CITE_DETAIL_WITH_CITATIONS = 1;
constexpr int32_t CITE_DETAIL_IGNORE = 2;

constexpr int CITE_MARKER_SIZE = 64; // a marker with its NUL
constexpr int32_t CITE_DETAIL_SIZE = 65536;
