// The RTF side of the output layer (word processor and RTF file destinations): the document
// head (font table, US Letter page with one-inch margins, colour table, title header and page
// footer), the paragraph and tab set of each report kind, font, style, colour and centring
// words, the closing brace, and the escaping of text. Plain 8-bit RTF 1, ANSI character set.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

extern int16_t gRtfCurrentFont; // the font last written, -1 none

// title is already escaped (RtfEscape); an empty title writes no header group.
void RtfWriteHeader(const char* title);
void RtfWriteTabSet(int16_t kind);
void RtfSetFont(int16_t font); // negative: the report font
void RtfSetStyle(int16_t bit, int16_t on);
void RtfSetColor(int16_t code);
void RtfSetCentered(int16_t on);
void RtfWriteTrailer();

// Text made safe for RTF: every '\', '{' and '}' gets a backslash before it, so no text can
// open a group or a control word.
std::string RtfEscape(std::string_view text);
// User text as it goes into an RTF document: escaped, and its line breaks made "\line ", so
// they break the line inside the paragraph the report is writing.
std::string RtfText(std::string_view text);
// The same in place in a buffer of size bytes; a text that would not fit is cut before the
// first character that does not fit whole. Answers 0, or 1 when cut.
int16_t RtfEscapeText(char* text, int32_t size);
