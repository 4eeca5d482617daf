// The shell's histories the record model keeps up to date: the family history, the Recalls
// (stored as blob 0x1003) and the Overview history, and the Trash (blob 0x1013). They live
// from a family file's open to its close. Defined by shell/nav_history and shell/trash.
#pragma once

#include <cstdint>

void NavCreateHistories();
void NavFreeHistories();
void NavPushFamily(int32_t familyId);
int16_t NavLoadRecalls(); // 1 when stored data was rejected
void NavSaveRecalls();

void NavPushRecall(int32_t value); // puts a person on the Recalls
void NavForgetRecall(int32_t id);  // a deleted person leaves the Recalls
void NavForgetFamily(int32_t id);  // a deleted family leaves the family history
int32_t NavFamilyBack();           // the family one step back, 0 when none

// The Overview's own history of centre people, emptied each time the dialog opens.
void NavPushOverview(int32_t id);
int32_t NavOverviewBack();    // 0 when there is nothing behind
int32_t NavOverviewForward(); // 0 when there is nothing ahead
int16_t NavOverviewCount(int16_t forward);
void NavClearOverviewHistory();

void TrashCreate();
void TrashLoad();
void TrashFree();
// Drops the entries whose records are gone and recomputes each person's linked flag; answers
// the new count. linked counts linked people and families, unlinked the unlinked people.
int16_t TrashPrune(int16_t* linked, int16_t* unlinked);
