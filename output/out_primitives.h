// The destination-independent writing operations of a report: each switches on gOutDest and
// writes the right bytes for RTF, plain text, HTML, the print file, chart data or the memory
// text. They keep the style and colour in force so that only changes are written. Nothing is
// written while no output is open.
#pragma once

#include "platform/memory.h"

#include <cstdint>

// Style bits.
constexpr int16_t OUT_BOLD = 1;
constexpr int16_t OUT_ITALIC = 2;
constexpr int16_t OUT_UNDERLINE = 4;
constexpr int16_t OUT_SUPERSCRIPT = 8;

constexpr int16_t OUT_COLOR_DEFAULT = 117;
constexpr int16_t OUT_COLOR_RESET = -4;    // the default colour, nothing written
constexpr int16_t OUT_COLOR_QUERY = -3;    // answers the colour in force
constexpr int16_t OUT_COLOR_STYLE_ON = -1; // web pages: open the style's text colour
constexpr int16_t OUT_COLOR_STYLE_OFF = -2;

extern int16_t gOutStyle;
extern int16_t gOutColor;
extern int16_t gOutKeepTogether;
extern int16_t gOutNoHtmlBreaks;
// The block of the memory-text destination: the caller allocates and frees it; text is
// appended with a NUL ending, and the block grows when the text needs more room.
extern MemHandle gOutMemText;

void OutWriteText(const char* text);
void OutNewLine(int16_t clearAll);
void OutWritePageBreak();
void OutWriteTab();
void OutWriteSpace();
void OutWriteIndent(int16_t on);
void OutSetCentered(int16_t on);
void OutSetHeading(int16_t size);
void OutWriteSection(const char* text, int16_t value);
void OutWriteLine(const char* text, int16_t bold, int16_t centred);
void OutWriteDivider();
void OutWriteAnchor(const char* name);
void OutWriteLink(const char* href);
void OutKeepTogether(int16_t on);
// -1 sets the bits to 0 without writing; answers the previous bits.
int16_t OutSetStyle(int16_t bits);
// Answers the previous colour (see the OUT_COLOR_ codes).
int16_t OutSetColor(int16_t code);

// The heading of a generation (out holds 64 bytes); nothing for generation 0 or less.
void OutGenerationTitle(char* out, int16_t generation, int16_t ancestorWords);
// Blank forms on RTF and text: fills an empty value with the dotted leader; widthKind 1 cuts
// at 28, 2 (a place, "Place: " first) at 40. value holds OUT_BLANK_VALUE_SIZE bytes.
constexpr int OUT_BLANK_VALUE_SIZE = 512;
void OutFillBlankValue(char* value, int16_t blankForm, int16_t widthKind);

// Citation marks: a list of (source id, citation detail) entries.
// Writes the marks of the list joined by ",", superscript unless the citation options say
// otherwise, each a link to its endnote on web pages; frees the list and clears list.
// Answers the number of marks.
int16_t OutWriteCitations(MemHandle& list);
// The person's name citations followed by the record's; 0 when memory runs out. Leaves the
// person in gPersonRec.
MemHandle OutPersonCitations(int32_t personId);
