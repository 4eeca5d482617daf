// Shared scratch buffers of the common helpers. Texts left in them are valid until the next
// call that uses the same buffer; the helpers are not re-entrant.
#pragma once

constexpr int SCRATCH_STRING_SIZE = 512;
constexpr int SCRATCH_TEXT_SIZE = 1500;

extern char gStringBuf[SCRATCH_STRING_SIZE]; // strings loaded by ResLoadField
extern char gTextBuf[SCRATCH_TEXT_SIZE];     // scratch of several helpers
