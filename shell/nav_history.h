// Navigation histories: the family history (Back, Forward and the history pop-up), the Recalls
// (people edited or dropped on the Recalls button, stored as blob 0x1003) and the Overview
// chart's history. The three lists live from a family file's open to its close.
#pragma once

#include "core/services/history.h" // the record model's part of the interface
#include "platform/memory.h"

#include <cstdint>

// One list: a movable block of a header of four 16-bit fields, then `capacity` 32-bit ids.
// Entry 0 is the newest; 0 <= position < count while count > 0, and count <= capacity.
struct NavHistoryHeader {
  int16_t capacity;
  int16_t position; // the current entry; 0 = the newest
  int16_t count;
  int16_t checksum; // only the stored Recalls use it
};
constexpr int32_t NAV_HEADER_BYTES = 8;
static_assert(sizeof(NavHistoryHeader) == NAV_HEADER_BYTES);

constexpr int16_t NAV_FAMILY_CAPACITY = 200;
constexpr int16_t NAV_RECALLS_CAPACITY = 50;
constexpr int16_t NAV_OVERVIEW_CAPACITY = 50;
constexpr int16_t BLOB_RECALLS = 0x1003;

// The operations on one list; a null handle makes each of them do nothing (and answer 0).
MemHandle NavHistoryCreate(int16_t capacity);
void NavHistoryClear(MemHandle h);
void NavHistoryPush(int32_t id, MemHandle h, int16_t dedup);
int32_t NavHistoryBack(MemHandle h);    // 0 at the oldest entry
int32_t NavHistoryForward(MemHandle h); // 0 at the newest entry
int16_t NavHistoryCountBack(MemHandle h);
int16_t NavHistoryCountForward(MemHandle h);
void NavHistoryRemove(MemHandle h, int32_t id);
MemHandle NavHistoryToIdList(MemHandle h); // newest first; 0 when empty
// The entries newest first, for the pop-ups and tests.
int16_t NavHistoryGetCount(MemHandle h);
int16_t NavHistoryGetPosition(MemHandle h);
int32_t NavHistoryGetAt(MemHandle h, int16_t index); // 0 outside 0..count-1

extern MemHandle gFamilyHistory;
extern MemHandle gRecalls;
extern MemHandle gOverviewHistory;
// The position at which the last push found its id already current; shared by the lists.
extern int16_t gNavLastMatch;

// Family history (NavPushFamily, NavFamilyBack and NavForgetFamily: core/services/history.h).
int32_t NavFamilyForward();
int16_t NavFamilyCount(int16_t forward); // newer entries (1) or older entries (0)
void NavClearFamilyHistory();
int32_t NavShowFamilyMenu(); // the chosen family, 0 when none

// Recalls.
int16_t NavRecallsOn(); // the settings block's switch
void NavSetRecallsOn(int16_t on);
void NavClearRecalls();
int32_t NavShowRecallsMenu(int32_t familyId); // the chosen person's family, 0 when none

// Overview history.
void NavPushOverview(int32_t id);
int32_t NavOverviewBack();
int32_t NavOverviewForward();
int16_t NavOverviewCount(int16_t forward);
void NavClearOverviewHistory();
