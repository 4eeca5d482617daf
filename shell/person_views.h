// Person views: what the family card shows under each partner's name. A view is an ordered
// list of entries (an event, a fact, a note, or the person's flags, ID, user ID, changed date,
// mark) with their lines and options, stored as a text item of the layouts list whose number
// is the view id. The card fits the current view into the room it has and formats one
// person's texts for it.
#pragma once

#include "core/services/card.h" // gFirstViewId, ViewGetIdAt
#include "platform/memory.h"
#include "platform/win_types.h"

#include <cstdint>

constexpr int16_t VIEW_MAX_ENTRIES = 16;
constexpr int32_t VIEW_BLOCK_BYTES = 412; // header, 16 entries and an end entry
constexpr int32_t VIEW_LINE_HEIGHT = 12;
constexpr int32_t VIEW_LINES_MAX = 2000; // bytes of one person's view lines

enum : int16_t {
  VIEW_EVENT = 2,
  VIEW_FACT = 3,
  VIEW_NOTE = 4,
  VIEW_FLAGS = 5,
  VIEW_ID = 6,
  VIEW_CHANGED = 7,
  VIEW_MARK = 8,
  VIEW_USER_ID = 9,
};
constexpr uint16_t VIEWF_AGE = 1, VIEWF_WRAP = 2, VIEWF_LABEL = 4;
constexpr int16_t VIEW_SOUNDEX = 1;

struct ViewEntry {
  int16_t kind; // 0 ends the view
  int16_t field;
  int16_t lines; // at least 1
  uint16_t flags;
  int32_t rect[4]; // left, top, right, bottom in the view box, as last fitted
};
static_assert(sizeof(ViewEntry) == 24);

// Invariant: entries after the first kind-0 entry are ignored; entries[16] is always an end.
struct PersonView {
  int16_t reserved;
  int16_t soundex;
  ViewEntry entries[VIEW_MAX_ENTRIES + 1];
};
static_assert(sizeof(PersonView) == VIEW_BLOCK_BYTES);

extern int32_t gCurrentViewId;
extern MemHandle gCurrentView; // loaded at every card layout; 0 before the first

MemHandle ViewLoad(int32_t id);
int32_t ViewSave(MemHandle view, int32_t id);
int32_t ViewGetSize(MemHandle view);
void ViewRemoveField(int16_t fieldCode);
int16_t ViewBuildDefault(MemHandle view, char* nameOut, int16_t n);

int16_t ViewCountEntries(MemHandle view, int16_t stopAtStatusRow);
int16_t ViewGetEntryKind(MemHandle view, int16_t index);
int16_t ViewGetEntry(MemHandle view, int16_t index, int16_t* kind, int16_t* field);
int16_t ViewInsertEntry(MemHandle view, int16_t index, int16_t kind, int16_t field,
                        int16_t freeLines);
void ViewDeleteEntry(MemHandle view, int16_t index);
int16_t ViewMoveEntry(MemHandle view, int16_t from, int16_t to);
int16_t ViewSetEntryLines(MemHandle view, int16_t index, int32_t pixelHeight);
int16_t ViewSetStatusRow(MemHandle view, int16_t on, int16_t userId);
int16_t ViewGetStatusRowKind(MemHandle view);
void ViewSetSoundexFlag(MemHandle view, int16_t on);
int16_t ViewGetSoundexFlag(MemHandle view);

// Fitting and geometry, on the current view (or the preview's while one is pushed).
void ViewTrimLines(MemHandle view, int32_t heightLimit);
int32_t ViewFitLines(MemHandle view, int32_t width, int32_t heightLimit);
int32_t ViewTotalHeight(MemHandle view, int16_t skipIndex);
int16_t ViewHitTest(WinPoint point, const WinRect& box);
int16_t ViewGetEntryRect(WinRect& out, const WinPoint* origin, int16_t index);
int32_t ViewGetEntryKey(int16_t index);
// The view the card draws: the pushed preview, else gCurrentView.
MemHandle ViewActive();
void ViewPushPreview(MemHandle view);
void ViewPopPreview();

// One person's texts for the active view: NUL-ended strings, one per entry (the caller owns
// the block).
MemHandle ViewFormatPerson(int32_t personId, MemHandle personRec);
