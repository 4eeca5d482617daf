// Writing helpers shared by the report builders: labelled field and event lines, a person's
// parents, the changed lines, name extras, fonts, sensitive-data stripping, marked texts
// (notes, memos, source texts with their citation marks) and the return address. All of them
// write through the output primitives to the current destination and switch on it where
// their layout differs.
#pragma once

#include "platform/memory.h"

#include <cstdint>
#include <string>

constexpr int REPORT_RUN_MAX = 126;         // characters of marked text written at a time
constexpr int32_t REPORT_TEXT_MAX = 64000;  // a memo or the return address read at most
constexpr int16_t REPORT_FONT_DEFAULT = -1; // the report font
// Font settings (gFontSettings) of the sheets that the helpers write in.
constexpr int16_t REPORT_SETTING_VALUES = 5;
constexpr int16_t REPORT_SETTING_TEXT = 6; // text blocks and endnotes

// Name-extras flags.
constexpr int16_t NAME_EXTRAS_ALL = 1;   // relationship and Soundex too
constexpr int16_t NAME_EXTRAS_SHORT = 2; // ID numbers and sex only
constexpr int16_t NAME_EXTRAS_DATES = 4; // life dates
constexpr int16_t NAME_EXTRAS_FULL_DATES = 8;

// Answers 1.
int16_t ReportWriteFieldLine(const char* label, const char* value, const char* extra, int16_t bold,
                             const char* href, MemHandle* citations, int16_t age, int16_t font);
// Answers 0.
int16_t ReportWriteEventLine(const char* label, const char* date, const char* place,
                             MemHandle* citations, int16_t age, int16_t font);
// "Father" and "Mother" of the person's first parent family; answers the last line's status.
int16_t ReportWriteParentLines(int32_t personId, int16_t nameFlags, int16_t always);
// "Last Modified" and "Created"; 1 when lines were written or the destination prints.
int16_t ReportWriteChangedLines(int32_t changedValue);
// Appends the person's name extras to out. childLink: person id in bits 0-23, child status
// in bits 28-31.
void ReportFormatNameExtras(std::string& out, uint32_t childLink, int16_t duplicate, int16_t flags);
// font is a font-list number or REPORT_FONT_DEFAULT; RTF switches its font, the print file
// gets a font record, other destinations nothing.
void ReportSetFont(int16_t font, int16_t points);
// The font-list number of a font setting (-1 when it has none).
int16_t ReportSettingFont(int16_t setting);
// Removes the sensitive stretches in place when the report options exclude them.
void ReportStripSensitive(char* text);
// The same with the delimiter pair given (0 "()", 1 "<>", 2 "[]", 3 "{}").
void ReportStripStretches(char* text, int16_t delimiters);
// Writes a marked text (stripped of sensitive data in place); font -1 keeps the current one.
int16_t ReportWriteMarkedText(char* text, int16_t indentTabs, int16_t font);
void ReportWriteReturnAddress();
