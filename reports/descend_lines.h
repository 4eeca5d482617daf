// The descendant lines of a couple: one line per descendant and family of that descendant,
// built breadth first, then put into outline order (each line followed by the lines of its
// children) and cut into pages. The Descendant report and chart walk this table; the web
// pages, the name index and the contents page ask it for pages and links while it exists.
//
// The table is the run's own: building it never changes anything in the family file, the
// user's marks on families included. Which families have a line and which lines are
// duplicate branches are kept beside the table.
#pragma once

#include <cstdint>
#include <string>

struct DescendLine {
  int32_t familyId;    // the descendant's family of this line (the couple itself for line 0)
  int32_t personId;    // the descendant
  int32_t page;        // set by DescendAssignPages
  int32_t chartNumber; // the family id, or a number above every family's for a second line
  int32_t reserved;    // -1
  int32_t parentLine;  // the line whose family the descendant is a child of; -1 for line 0
  // -1: the descendant's only line; -2: the first of several; else the previous line.
  int32_t prevMarriage;
  int16_t childNumber;   // among the counted children of the parent family, from 0
  int16_t marriageIndex; // among the descendant's lines, from 0 (letter 'a' + n)
  int16_t generation;    // 1 for line 0
  int16_t directLine;    // the direct-line mark of the descendant's child link
};

constexpr int32_t DESCEND_CAPACITY_START = 500;
constexpr int32_t DESCEND_CAPACITY_STEP = 40;
constexpr int32_t DESCEND_LINES_PER_PAGE = 100;
constexpr int16_t DESCEND_GENERATIONS_DEFAULT = 99;

// The page the builder is writing: 0 before the first page, -1 after the last.
extern int32_t gDescendCurrentPage;

void DescendCreate();
void DescendFree();
bool DescendExists();
int32_t DescendCount();
int32_t DescendPageCount();

// The index of the new line; its family gets a line mark.
int32_t DescendAdd(const DescendLine& line);
// 0, or 1 when the index is out of range.
int16_t DescendGetLine(DescendLine& out, int32_t index);
int16_t DescendMarkFirstMarriage(int32_t index);
int32_t DescendFindPersonFamily(int32_t personId, int32_t familyId);
int32_t DescendFindPerson(int32_t personId);
int32_t DescendFindChildLine(int32_t parentLine, int32_t personId);
// Whether a line of the family was left unexpanded as a duplicate branch (its descendants
// are shown at its first line).
bool DescendIsDuplicateFamily(int32_t familyId);
// The line was left unexpanded: its family's descendants are shown at an earlier line.
bool DescendIsDuplicateLine(int32_t index);

// The generation count, "Direct Lines Only" and "Marked Descendants Only" come from the
// running job's template (words 8, 14, 15). Answers the number of lines; 0 when memory ran
// out (message 26 shown).
int32_t DescendBuild(int32_t familyId, int32_t linesPerPage, int16_t removeDuplicates,
                     int16_t allFamilies);
int32_t DescendAssignPages(int32_t linesPerPage);
// The line at a position of the outline order; -1 outside it.
int32_t DescendOrderAt(int32_t position);
void DescendGetAdjacentPages(int32_t page, int32_t* previous, int32_t* next);

// The outline number of a line: mode 0 none, 1 its own number (3b), 2 the whole path
// (1.2b.3); withGeneration puts "(n) " in front. Answers the first character (0 when empty).
char DescendFormatOutline(std::string& out, int32_t index, int16_t mode, int16_t withGeneration);
// The link to a line's anchor "P<person>F<family>", behind the name of its page unless the
// line is on the page being written. Empty for an index out of range.
void DescendFormatEntryLink(std::string& out, int32_t index, int16_t reportKind);
// The anchor the builders write in front of a line.
std::string DescendAnchorName(int32_t personId, int32_t familyId);

// Job template words of the descendant documents.
constexpr int JOB_DESCEND_GENERATIONS = 8;
constexpr int JOB_DESCEND_DIRECT_ONLY = 14;
constexpr int JOB_DESCEND_MARKED_ONLY = 15;
constexpr int JOB_DESCEND_NO_DUPLICATES = 16;
