// Date feasibility: simple rules of life tested against a person's or a family's dates (born
// after dying, married too young, a child born after a parent's death, ...), the settings
// that switch each rule and set its age limits, the texts of the problem found, and the
// file-wide report's lines.
//
// Dates are compared as whole packed values (unsigned), so year, month, day, qualifier and
// calendar all take part; a rule whose dates lack a year is skipped. Years between two dates
// are the difference of their year codes.
#pragma once

#include "core/date_value.h"
#include "platform/memory.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The settings: 12 bytes in the family file's settings block, so every file keeps its own.
struct FeasibilitySettings {
  int16_t flags;        // FEAS_* bits
  int16_t notLivingAge; // age above which a person counts as not living
  int16_t marriageAge;  // youngest age at marriage
  int16_t minParentAge; // youngest age of a parent at a child's birth
  int16_t maxParentAge; // oldest age of a parent at a child's birth
  int16_t maxDeathAge;  // oldest age at death
};

// Flag bits; each but FEAS_ON enables one problem.
enum : int16_t {
  FEAS_ON = 1 << 0,
  FEAS_BIRTH_AFTER_DEATH = 1 << 1,     // problem 1
  FEAS_CHILD_AFTER_DEATH = 1 << 2,     // problem 6
  FEAS_MARRIAGE_AFTER_DEATH = 1 << 3,  // problem 3
  FEAS_MARRIAGE_AFTER_END = 1 << 4,    // problem 10
  FEAS_END_AFTER_DEATH = 1 << 5,       // problem 5
  FEAS_CHILD_BEFORE_MARRIAGE = 1 << 6, // problem 9
  FEAS_MARRIAGE_BEFORE_AGE = 1 << 7,   // problem 4
  FEAS_CHILD_BEFORE_AGE = 1 << 8,      // problem 7
  FEAS_CHILD_AFTER_AGE = 1 << 9,       // problem 8
  FEAS_DEATH_AFTER_AGE = 1 << 10,      // problem 2
  FEAS_ALL = 0x07FF,
};

// Problems found, 1..10.
enum : int16_t {
  FEAS_PROBLEM_BIRTH_AFTER_DEATH = 1,
  FEAS_PROBLEM_DEATH_AFTER_AGE = 2,
  FEAS_PROBLEM_MARRIAGE_AFTER_DEATH = 3,
  FEAS_PROBLEM_MARRIAGE_BEFORE_AGE = 4,
  FEAS_PROBLEM_END_AFTER_DEATH = 5,
  FEAS_PROBLEM_CHILD_AFTER_DEATH = 6,
  FEAS_PROBLEM_CHILD_BEFORE_AGE = 7,
  FEAS_PROBLEM_CHILD_AFTER_AGE = 8,
  FEAS_PROBLEM_CHILD_BEFORE_MARRIAGE = 9,
  FEAS_PROBLEM_MARRIAGE_AFTER_END = 10,
};

// Modes of FeasCheckPerson.
enum : int16_t {
  FEAS_MODE_REPORT = 0, // own dates, marriages, own children, parents' marriage
  FEAS_MODE_PERSON = 1, // the same and the person's parents (Edit Person)
  FEAS_MODE_MEMBER = 2, // marriages and parents' marriage only (members of an edited family)
};

// One check's input and result.
struct FeasCheck {
  int16_t problem = 0;        // the problem found; untouched when none
  int32_t personId = 0;       // the person checked; for 6, 7, 8 found as a parent, the child
  int32_t familyId = 0;       // input: the family edited (0 none); output for 3, 4, 5, 9, 10
  int32_t otherPersonId = 0;  // output for 6, 7, 8: the parent, or the person as a parent
  int32_t loadedPersonId = 0; // non-zero: personRecord holds that person already
  MemHandle personRecord = 0; // the person (may be an unsaved edit buffer)
  MemHandle familyRecord = 0; // the record of the edited family (may be unsaved)
  int32_t editedFamilyId = 0; // set by the checks: the family familyRecord holds
};

// The settings of the open family file, read from and written to its settings block.
FeasibilitySettings FeasGetSettings();
void FeasSetSettings(const FeasibilitySettings& settings);

// Later's year code minus earlier's, as a signed 16-bit number.
int16_t FeasYearsBetween(DateValue earlier, DateValue later);

// The first rule the person fails: its problem number, or 0. Reads through gPersonRec (when
// loadedPersonId is 0), gPersonRec2 and gFamilyRec.
int16_t FeasCheckPerson(FeasCheck& check, int16_t mode);
// The family itself (an end of marriage dated before the marriage), then its husband, wife
// and children as members. The family is familyRecord, else familyId read from the file.
int16_t FeasCheckFamily(FeasCheck& check);
// The family a new child is about to join: the next person check counts it once as the
// person's next parent family, then forgets it; 0 forgets at once.
void FeasSetEditedFamily(int32_t familyId);

// The message and the short title of the problem found (both "" when there is none).
void FeasFormatProblem(std::span<char> message, std::span<char> title, const FeasCheck& check);

// The Date Feasibility Report's lines, one per person with a problem in id order: "<id>\t"
// and the problem's message. Steps the open progress dialog, if any; cancelled is set when
// Esc stopped the walk (the lines found so far are kept).
std::vector<std::string> FeasReportLines(bool* cancelled);
