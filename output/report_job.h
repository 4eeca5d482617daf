// The report job: the program's one current output. A report dialog fills a job template,
// the builder makes the job from it (OutMakeJob), locks it into gReportJob, opens the output
// on a destination (OutOpenReport), writes through the primitives of output/out_primitives.h
// and closes it (OutCloseReport), which answers the follow-up code the frame acts on. This
// module also names report files automatically, makes report titles, writes the title block,
// checks the free disk space and sets and reads the "who" radio groups of report dialogs.
//
// Nothing here is re-entrant. A write that fails (a full disk, say) is remembered until the
// output closes; closing then shows the message, deletes the partial file and answers 0, so a
// truncated report is never handed on as written.
#pragma once

#include "core/date_value.h"
#include "core/file.h"
#include "core/path.h"
#include "platform/memory.h"
#include "platform/win_types.h"

#include <cstdint>

// A destination (gOutDest) and the kind of a document: 16-bit codes.
using OutDestination = int16_t;
using ReportKind = int16_t;

// Destinations. Codes 4, 8, 11 to 19 and 21 write nothing anywhere.
constexpr OutDestination OUT_NONE = 0;
constexpr OutDestination OUT_WORDPROC = 1;      // RTF, automatic name in the report folder
constexpr OutDestination OUT_WORDPROC_TEXT = 2; // plain text, automatic name, extension "doc"
constexpr OutDestination OUT_BROWSER = 3;       // web site in a folder the user names
constexpr OutDestination OUT_RTF_FILE = 5;
constexpr OutDestination OUT_TEXT_FILE = 6;
constexpr OutDestination OUT_WEB_FOLDER = 7;
constexpr OutDestination OUT_PRINTER = 9; // the print file "~Print.fil" in the program folder
constexpr OutDestination OUT_PREVIEW = 10;
constexpr OutDestination OUT_CHART_DATA = 20; // "~Chart.txt" in the program folder
constexpr OutDestination OUT_MEM_TEXT = 22;   // appended to gOutMemText; no file

// The destinations that share a writer: RTF, the web site's HTML, the print file's.
constexpr bool OutIsRtfDest(OutDestination dest) {
  return dest == OUT_WORDPROC || dest == OUT_RTF_FILE;
}
constexpr bool OutIsWebDest(OutDestination dest) {
  return dest == OUT_BROWSER || dest == OUT_WEB_FOLDER;
}
constexpr bool OutIsPrintDest(OutDestination dest) {
  return dest == OUT_PRINTER || dest == OUT_PREVIEW;
}

// Follow-up codes of OutCloseReport and OutCloseFile.
constexpr int16_t OUT_AFTER_NOTHING = 1;
constexpr int16_t OUT_AFTER_WORDPROC = 55;
constexpr int16_t OUT_AFTER_BROWSER = 56;
constexpr int16_t OUT_AFTER_PRINT = 58;
constexpr int16_t OUT_AFTER_PREVIEW = 59;
constexpr int16_t OUT_AFTER_CHART = 99;

// Report kinds.
constexpr ReportKind CHART_PEDIGREE = 101;
constexpr ReportKind CHART_DESCENDANT = 102;
constexpr ReportKind CHART_HOURGLASS = 103;
constexpr ReportKind CHART_TIMELINE = 104;
constexpr ReportKind REPORT_PERSON_SHEET = 110;
constexpr ReportKind REPORT_FAMILY_GROUP = 111;
constexpr ReportKind REPORT_FAMILY_HISTORY = 112;
constexpr ReportKind REPORT_REGISTER = 113;
constexpr ReportKind REPORT_AHNENTAFEL = 114;
constexpr ReportKind REPORT_TINY_TAFEL = 115;
constexpr ReportKind REPORT_DESCENDANT = 116;
constexpr ReportKind REPORT_BLANK_FORM = 117;
constexpr ReportKind REPORT_PEDIGREE_OVERVIEW = 119;
constexpr ReportKind REPORT_CASCADING_PEDIGREE = 120;
constexpr ReportKind REPORT_WEB_TREE = 121;
constexpr ReportKind REPORT_STYLE = 122;
constexpr ReportKind REPORT_USER_LOG = 123;
constexpr ReportKind REPORT_MAILING = 124;
constexpr ReportKind REPORT_PLACES = 127;
constexpr ReportKind REPORT_FOUND = 129;
constexpr ReportKind REPORT_TEXT_EXPORT = 130;
constexpr ReportKind REPORT_GEDCOM = 131;
constexpr ReportKind REPORT_PICTURE_PAGE = 136;
constexpr ReportKind REPORT_FEASIBILITY = 137;
constexpr ReportKind REPORT_CARD_SHEET = 140;
constexpr ReportKind REPORT_INDEX = 141;
constexpr ReportKind REPORT_RELATIVES = 142;
constexpr ReportKind REPORT_CALENDAR = 143;
constexpr ReportKind REPORT_INFORMATION = 145;
constexpr ReportKind REPORT_SOURCES = 146;
constexpr ReportKind REPORT_SOURCE_LINKS = 147;
constexpr ReportKind REPORT_AGES = 148;
constexpr ReportKind REPORT_STATISTICS = 151;

// Words of the job template.
constexpr int JOB_KIND = 0;
constexpr int JOB_DEST = 1;
constexpr int JOB_WHO = 2;
constexpr int JOB_SOURCES = 4;  // 32-bit with word 5
constexpr int JOB_PICTURES = 6; // 32-bit with word 7
constexpr int JOB_GENERATIONS = 9;
constexpr int JOB_FIXED_LAYOUT = 12; // kind 101: Box Setup layout; kind 121: person sheets too
constexpr int JOB_SORT = 13;
constexpr int JOB_LAYOUT = 21;
constexpr int JOB_STYLE = 22;
constexpr int JOB_LAYOUT2 = 23;
constexpr int JOB_STYLE2 = 24;

constexpr int OUT_TITLE_SIZE = 82; // a report title with its NUL
constexpr int OUT_NAME_MAX = 254;  // longest automatic file name
constexpr int HTML_STYLE_BYTES = 206;
constexpr int32_t OUT_LAYOUT_MIN = 1000; // room for the layout when it is shorter or absent
constexpr int64_t OUT_MIN_FREE_BYTES = 100000;

// What a report dialog fills; copied whole into the job.
struct ReportJobTemplate {
  int16_t words[25];
  char title[OUT_TITLE_SIZE];
};
static_assert(sizeof(ReportJobTemplate) == 132);

// The running job, in one movable block: the template, then the loaded layout behind the
// fixed part (ReportJobLayout).
struct ReportJob {
  ReportJobTemplate tmpl;
  int16_t kind;                    // the kind it was made for; sub-reports change word 0
  int16_t styleId;                 // web style loaded, 0 none
  uint8_t style[HTML_STYLE_BYTES]; // the loaded web style
  MemHandle pictureSet;            // BitSet: people whose picture a web page shows
  MemHandle personSet;             // BitSet: people with a sheet (or page) of their own
  MemHandle familySet;             // BitSet: families with a sheet (or page) of their own
  MemHandle* citations;            // the pending citation list of the current line
  int32_t layoutRoom;              // bytes behind the fixed part
  int32_t layoutLength;            // bytes of the layout read
};

inline uint8_t* ReportJobLayout(ReportJob* job) {
  return reinterpret_cast<uint8_t*>(job + 1);
}

// Output state.
extern ReportJob* gReportJob; // the job being written, locked by its builder
extern OutDestination gOutDest;
extern FileHandle gOutFile; // FILE_INVALID when none
extern PathSpec gOutPath;   // the file gOutFile writes
extern int16_t gOutPageBreakDue;
extern int16_t gOutTitleDone;
extern char gOutLastName[OUT_NAME_MAX + 1];
extern int64_t gOutMinFree;
extern char gOutDiskFolder[PATH_FULL_MAX + 1]; // the folder whose file system was last checked
extern PathSpec gWebFolder;
extern int16_t gWebFolderNo;
extern int16_t gWebHasSources;
// A write of the open output failed; cleared at every open.
extern int16_t gOutWriteFailed;

// ---- The job
// A zero-filled job for the template with room for its layout, and the layout read into it;
// 0 when memory runs out (the builder then ends the report without output).
MemHandle OutMakeJob(const ReportJobTemplate& tmpl);

// ---- Opening and closing
// 1 open, 2 not (cancelled, invalid path, disk full, file not created, no job); subject gives
// the initials of automatic names (0 none).
int16_t OutOpenReport(WinHandle owner, int32_t subject);
// Without header, tab set, extension or disk check; 1 open, 0 not (no message).
int16_t OutOpenPlain(WinHandle owner, int32_t subject);
// The follow-up code; 0 with noFollowUp, and 0 after a failed write.
int16_t OutCloseReport(int16_t noFollowUp);
int16_t OutCloseFile(int16_t noFollowUp);
void OutWriteHeader();
void OutWriteTabSet(ReportKind kind);
// The title block; modified is a last-modified date or 0.
void OutWriteTitle(ReportKind kind, const char* title, DateValue modified);
// page: a record's page (person or family id, so 32-bit) or a special web page (negative).
void OutBeginPage(int32_t page, int32_t number);
void OutEndPage(int32_t id, int16_t navigation);

// ---- Names and titles
// Piece 0 (title), 1 (file-name format) or 2 (code) of the kind's string into out (room for
// RES_STRING_MAX + 1); answers n of string 1400 + n, 0 for a kind without one.
int16_t OutKindString(char* out, ReportKind kind, int16_t piece);
// The initials of a file name: the first letters of at most five words of the first name
// and the first of the last name, upper-cased; only characters a file name may hold. out
// holds 8 bytes.
void OutMakeInitials(char* out, const char* firstName, const char* lastName);
// The automatic file name (out holds OUT_NAME_MAX + 1): kind -1 remembers out, kind 0 copies
// the remembered name out; other kinds format the kind's name and move the counter on.
void OutMakeFileName(char* out, int32_t subject, ReportKind kind);
// The same with the initials already made (empty for none).
void OutMakeFileNameFor(char* out, const char* initials, ReportKind kind);
// The default title (out holds OUT_TITLE_SIZE). subjectText is the user log's name (kind 123).
void OutMakeTitle(char* out, ReportKind kind, int32_t subject, const char* subjectText = nullptr);
// The same from texts already made: the subject's name for "%s", its number for "%ld", and
// today's date for the kinds that carry it.
void OutFormatTitle(char* out, ReportKind kind, const char* subjectText, int32_t subjectNumber,
                    const char* todayText);
// 1 with the full chosen path in out (PATH_FULL_MAX + 1), 2 when cancelled.
int16_t OutAskSaveFile(WinHandle owner, ReportKind kind, int32_t subject, char* out);

// ---- Disk space
// 0 enough, 1 not (message 36 shown). A positive minimum is remembered for later calls with
// 0; with a spec its folder is the one checked, without, the open output's size is counted.
int16_t OutCheckDiskSpace(const PathSpec* spec, int64_t minimum);

// ---- "Who" radio groups of report dialogs (buttons 100 to 104)
void OutSetWhoRadios(WinHandle dialog, ReportKind kind, int16_t who);
int16_t OutGetWhoRadios(WinHandle dialog, ReportKind kind);
