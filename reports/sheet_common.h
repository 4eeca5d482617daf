// What the sheet writers share: the running job's switches and layout as the sheets read
// them, the texts they label rows with, and the links between the sheets of one report.
#pragma once

#include "core/date_value.h"
#include "platform/memory.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// Texts of the sheets.
constexpr int16_t SHEET_STR_SEX_LETTERS = 1109; // "?|M|F|M F"
constexpr int16_t SHEET_STR_LEADER = 1132;
constexpr int16_t SHEET_STR_FATHER = 1505;
constexpr int16_t SHEET_STR_MOTHER = 1506;
constexpr int16_t SHEET_STR_STATUS = 1510;
constexpr int16_t SHEET_STR_NAME = 1513;
constexpr int16_t SHEET_STR_SPOUSE = 1514;
constexpr int16_t SHEET_STR_FAMILY = 1540;
constexpr int16_t SHEET_STR_PARENT = 1546;
constexpr int16_t SHEET_STR_CREATED = 1601;
constexpr int16_t SHEET_STR_MODIFIED = 1602;
constexpr int16_t SHEET_STR_CHILDREN = 1607;
constexpr int16_t SHEET_STR_SPOUSES = 1608;
constexpr int16_t SHEET_STR_OTHER_SPOUSES = 1609;
constexpr int16_t SHEET_STR_CHILD = 1610;
constexpr int16_t SHEET_STR_NO_CHILDREN = 1620;
constexpr int16_t SHEET_STR_NOTES_FOR = 1621;
constexpr int16_t SHEET_STR_EVENT_TEXTS = 2412; // "%s Date|%s Place|%s Memo|Age: %d|..."

// Font settings of the sheets (gFontSettings).
constexpr int16_t SHEET_SETTING_NAMES = 5;
constexpr int16_t SHEET_SETTING_DATA = 6;

// Template words of a sheet job beyond the common ones.
constexpr int SHEET_JOB_FORMAT = 12;
constexpr int SHEET_JOB_ROOM = 16;

// Piece of a string ("" when missing), with a fallback for an empty piece.
std::string SheetText(int16_t id, int16_t piece = 0, const char* fallback = "");
// "%s" of a format piece filled with one text.
std::string SheetFormat(int16_t id, int16_t piece, const char* fallback, const std::string& text);
// The field's name as the catalogue gives it; its kind through kind when given.
std::string SheetFieldName(int16_t fieldId, int16_t* kind = nullptr);

// The job's layout (empty without a job or layout) and its switches.
std::span<const uint8_t> SheetLayoutBytes();
bool SheetNotesLast();
bool SheetIncludeAge();
bool SheetIncludeMemo();
bool SheetPlacesOwnLine();
bool SheetLayoutOrder(); // "Person Fields Setting": the layout's own field order
bool SheetSourcesOn();
bool SheetPicturesOn();
int16_t SheetRoom();
bool SheetIsBlank(int16_t format);
bool SheetIsWeb();
bool SheetIsPrint();

int16_t SheetDataFont();
int16_t SheetNameFont();

// The link to the person's (family's) sheet in this report; "" when it has none, or off the
// web destinations.
std::string SheetPersonLink(int32_t personId);
std::string SheetFamilyLink(int32_t familyId);

// A blank-mode value: the leader in place of an empty text on paper destinations.
std::string SheetBlankValue(const std::string& value, int16_t format, int16_t widthKind);

// The record's rows of a section: in the layout's order ("Person Fields Setting" or a blank
// form), else in the record's own order by kind. 1 when a row was written.
int16_t SheetWriteSectionFields(int32_t recordId, int16_t section, int16_t format);
// A person's spouse families (up to the first empty slot) and a family's child links (the
// no-children marker included), read in a buffer of their own.
std::vector<int32_t> SheetSpouseFamilies(int32_t personId);
std::vector<uint32_t> SheetChildLinks(int32_t familyId);
