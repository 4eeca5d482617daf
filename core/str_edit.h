// Editing single-byte texts in place: making room, cutting, replacing, trimming and copying.
#pragma once

#include <cstdint>

void StrMakeRoom(char* text, int16_t n);                // moves the whole text n places right
void StrDeleteFront(char* text, int16_t n);             // deletes the first n characters
int16_t StrReplaceChar(char* text, char from, char to); // answers the number replaced
int16_t StrTrimRight(char* text); // trailing blanks, CR, LF and tabs; answers the new length
int16_t StrTrimLeft(char* text);  // leading blanks and tabs; answers the new length
// A full stop after '.', '!' or '?' is dropped (three full stops become two); answers the
// length.
int16_t StrDropExtraPeriod(char* text);
// Copies at most n characters and fills the rest of the n places with NUL; out is not ended
// when src has n characters or more.
void StrCopyPad(char* out, const char* src, int16_t n);
// Upper-cases in place with the program's own case table (core/chars.h), so the result is the
// same on every system.
void StrToUpper(char* text);
