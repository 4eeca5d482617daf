// The Register report: the descendants of a couple generation by generation in the register
// style of genealogical societies. Every descendant who has children (and, on request, every
// descendant) gets a running register number and a paragraph: the name with its extras, the
// events told as sentences, facts, flags, addresses and notes, then each marriage with the
// spouse, the spouse's parents, the family's events and the children, each child with a
// lower-case Roman numeral and, when the child has a paragraph further on, its number. On web
// destinations every family group is a page of its own.
//
// The paragraph writers are shared with the Ahnentafel report, which passes its own kind.
#pragma once

#include "core/path.h"
#include "output/report_job.h"
#include "platform/memory.h"
#include "platform/win_types.h"

#include <cstdint>
#include <string>

// ---- The numbering list
// gRegisterList: {i32 total bytes at creation, i32 capacity in entries, i32 count}, then
// RegisterEntry records. The register number of an entry is its 1-based position.
extern MemHandle gRegisterList;

struct RegisterListHeader {
  int32_t totalBytes; // at creation: REGISTER_START_BYTES
  int32_t capacity;   // entries the block holds; count <= capacity
  int32_t count;
};
static_assert(sizeof(RegisterListHeader) == 12);

struct RegisterEntry {
  int32_t personId;
  int32_t familyId;   // the family in which the person is a child; -1 for the first person
  int32_t parentId;   // the parent through whom the person was reached; -1 for the first person
  int32_t group;      // 1 for the first entry, raised whenever the family changes
  int16_t generation; // 1 for the first person
  int16_t reserved;
};
static_assert(sizeof(RegisterEntry) == 20);

constexpr int32_t REGISTER_START_ENTRIES = 500;
constexpr int32_t REGISTER_START_BYTES = static_cast<int32_t>(
    sizeof(RegisterListHeader) + REGISTER_START_ENTRIES * sizeof(RegisterEntry));
constexpr int32_t REGISTER_GROW_ENTRIES = 50;
constexpr int REGISTER_LINK_SIZE = PATH_FULL_MAX + 1; // a link with its anchor

// 0, or 1 when memory is short. An existing list is freed first.
int16_t RegisterCreate();
void RegisterFree();
// Appends an entry; its register number, 0 when there is no list or memory ran out.
int32_t RegisterAdd(int32_t personId, int32_t parentId, int32_t familyId, int16_t generation);
// The register number of the person's first entry, 0 when none (or no list exists).
int32_t RegisterFindPerson(int32_t personId);
// The person of entry number (0 when out of range); any out pointer may be null.
int32_t RegisterGetEntry(int32_t number, int32_t* parentId, int32_t* familyId, int16_t* generation,
                         int32_t* group);
// Numbers the descendants of the family's couple under the running job's choices; answers the
// number of entries.
int32_t RegisterBuild(int32_t familyId);

// ---- Web navigation
// The group (page) of the first entry of the generation, 0 when none.
int32_t RegisterGetGenerationPage(int16_t generation);
// The group of the entry just before the group's first entry and of the entry just after its
// last one; 0 where there is none.
void RegisterGetAdjacentPages(int32_t group, int32_t* previous, int32_t* next);
// The link to entry number (out holds REGISTER_LINK_SIZE bytes): the page of its group and
// "#P" with the person id; empty for a number of 0 or less.
void RegisterFormatLink(char* out, int32_t number);

// ---- Paragraph writers (they write to the current output of the running job)
// The paragraph of a person. childLink: person id in bits 0-23, direct-line mark and child
// status above. Register number 0 writes the details only (fields, notes and marriages, with
// no name line, no index entries for spouses and no children).
void RegisterWritePerson(int32_t registerNumber, uint32_t childLink, int16_t generation);
// The person's events, facts, address fields and flags checked in the layout's section;
// answers the number of items written.
int16_t RegisterWritePersonFields(int32_t personId, int16_t section);
// The family's events and address fields checked in the section; answers the number written.
int16_t RegisterWriteFamilyEvents(int32_t familyId, int16_t section, int16_t newLineFirst);
// The address fields (e-mail, web page ...) of a loaded record checked in the section; 1 when
// any was written.
int16_t RegisterWriteAddressFields(MemHandle rec, int16_t section, int16_t newLineFirst);
// The notes of a person (or a family) checked in the section; answers the number written.
int16_t RegisterWriteNotes(int32_t id, int16_t isFamily, int16_t section);
// The person's picture on web destinations when the job shows pictures; align 1 centre, 2
// right, else left. 1 when written.
int16_t RegisterWritePicture(int32_t personId, int16_t align);
// The heading of a generation (generation 0 or less: none) and the "Family of" line (with
// both ids).
void RegisterWriteGenerationHead(int16_t generation, int16_t continued, int16_t ancestorWords,
                                 int32_t parentId, int32_t familyId);
// The children list of a family; answers the number of children.
int16_t RegisterWriteChildren(int32_t familyId, int32_t parentId, int32_t spouseId,
                              ReportKind reportKind, int16_t childGeneration);
// One child of a children list; 0 when the child's details were written inline, else 1.
int16_t RegisterWriteChild(uint32_t childLink, int16_t index, int32_t parentId,
                           ReportKind reportKind, int16_t generation);

// How the Ahnentafel numbers the children of its lists, installed by the Ahnentafel report
// (the Register numbers its own). childNumber: the child's number as text and the link to its
// entry, false when the child has none. parentNumber: the 16-byte number of the parent's entry
// (the child's index entry carries it), false when none.
struct RegisterAhnenNumbers {
  bool (*childNumber)(int32_t childId, std::string& number, std::string& link) = nullptr;
  bool (*parentNumber)(int32_t parentId, uint8_t number[16]) = nullptr;
};
void RegisterSetAhnenNumbers(const RegisterAhnenNumbers& numbers);

// ---- The report
// Words of the job template beyond those of output/report_job.h.
constexpr int JOB_REGISTER_GENERATIONS = 8;
constexpr int JOB_DIRECT_LINES = 14;
constexpr int JOB_MARKED_ONLY = 15;
constexpr int JOB_REGISTER_FLAG = 16; // set to 1 by the dialog
constexpr int16_t REGISTER_GENERATIONS_MIN = 2;
constexpr int16_t REGISTER_GENERATIONS_MAX = 99;
constexpr int32_t REGISTER_TITLE_MAX = 50;

// Where the settings block keeps the template (right after the Ahnentafel's).
constexpr int32_t FS_OFF_REGISTER_JOB = 2440;

ReportJobTemplate RegisterJobGet();
void RegisterJobPut(const ReportJobTemplate& job);

// Writes the report from the stored template: the follow-up code of OutCloseReport, 0 when
// the output did not open.
int16_t RegisterBuildReport(WinHandle hDlg, int32_t familyId);
// Logic of dialog 171 "Register Report", and its installation. fromWebMenu is the shell's flag
// that the dialog was opened from the Internet menu; null reads as never.
int16_t RegisterReportDlgLogic(WinHandle hDlg, int16_t code, int32_t familyId);
void RegisterInstallDialogLogic(const uint8_t* fromWebMenu);
