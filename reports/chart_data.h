// The chart-data file "~Chart.txt" that the charting program draws: its header records for
// the running job, the chart ids of boxes, and the texts of a box (name text and box fields).
// Rows are tab-separated and end with CR (the descendant chart's with CR LF); within a box's
// title 0xC2 separates the box's lines. User text never carries a tab, CR, LF or 0xC2 into a
// row: each becomes a blank, so a row never breaks and a box line never splits.
#pragma once

#include "core/date_value.h"
#include "output/services/chart_data.h" // ChartDataReady, ChartDataWriteHeader
#include "platform/memory.h"

#include <cstdint>
#include <string>

struct ReportLayout;

constexpr char CHART_BOX_BREAK = '\xC2';
constexpr const char* CHART_FILE_NAME = "~Chart.txt";

// The home person of a pedigree or hourglass chart for its HOME record; 0 leaves it out.
extern int32_t gChartHomePerson;

// Tab, CR, LF and the box separator made blanks, in place.
void ChartCleanText(std::string& text);
// The type code of a chart kind ("" for a kind that has no chart data).
const char* ChartTypeCode(int16_t kind);
// The column line of a chart kind without its ending, "" for none.
std::string ChartColumnLine(int16_t kind);

// ---- Chart ids: a person's box id is the person id until the person needs a second box.
void ChartIdMapCreate(int32_t capacity, int32_t firstNumber);
int32_t ChartIdMapNew(int32_t personId);
void ChartIdMapDrop(int32_t personId);
int32_t ChartIdMapPerson(int32_t number);
int32_t ChartIdMapNumber(int32_t personId);
void ChartIdMapFree();

// ---- Box texts (appended to out). The switches are the running job's layout.
// The running job's layout, or a zeroed one when the job has none.
const ReportLayout& ChartLayout();
void ChartNameText(std::string& out, int32_t personId, int16_t repeated, int16_t extrasMode);
void ChartBoxFields(std::string& out, int32_t recordId, int16_t section);
// slot: the item's tag (an event of TAG_EVENTS.., or the couple slots 95 and 96); fieldId
// receives the item's field or status.
void ChartEventText(std::string& out, MemHandle record, DateValue birthDate, int16_t deathKnown,
                    int16_t slot, int16_t* fieldId);
void ChartFactText(std::string& out, MemHandle record, int16_t slot, int16_t* fieldId);
