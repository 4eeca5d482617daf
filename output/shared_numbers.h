// String-table and message numbers that the output layer, the reports and the floors above
// share, so each has one name and one value (numbers shared more widely are in core/ and
// ui/shared_numbers.h).
#pragma once

#include <cstdint>

constexpr int16_t STR_REPORT_WORDS = 1117; // "Contents|Introduction|...": words of a report's pages
// The pieces of STR_REPORT_WORDS.
constexpr int16_t PIECE_CONTENTS = 0, PIECE_INTRODUCTION = 1, PIECE_SURNAMES = 2, PIECE_CONTACT = 3,
                  PIECE_INDEX = 4, PIECE_SOURCES = 5, PIECE_HOME_CARD = 6, PIECE_IBID = 7,
                  PIECE_CREATED = 8, PIECE_FIRST_PAGE = 9;
constexpr int16_t STR_CREATED = 1601;  // "Created|Created: %s"
constexpr int16_t STR_MODIFIED = 1602; // "Last Modified|Last Modified %s"

constexpr int16_t MSG_DISK_FULL = 36;
constexpr int16_t MSG_CANNOT_CREATE = 63;
