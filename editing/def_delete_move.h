// Delete/Move Fields: taking an event, fact, note or flag out of every person of the family
// file, or moving its contents into another field or the User ID, and the dialog that asks
// for it (template 187).
//
// Every person is changed whole or not at all: texts a person's new notes need are written
// before the person, texts the person no longer names are deleted only after the person is
// written. When a person cannot be written (a full disk) the pass stops there and the field's
// definition stays, so nothing names a definition that is gone and the same move, run again,
// finishes the work. A program killed half way leaves the file marked open, and the next open
// rebuilds its indexes.
//
// Buffers: the pass reads every person into gPersonRec.
#pragma once

#include "platform/memory.h"
#include "platform/win_types.h"

#include <cstdint>
#include <vector>

// The User ID as a move target: the pseudo field the catalogue names "User ID".
constexpr int16_t DEF_MOVE_TO_USER_ID = 505;

// What a target field is for the pass: delete, the User ID, or a definition kind (2, 3, 4).
enum : int16_t {
  DEF_TARGET_DELETE = 0,
  DEF_TARGET_USER_ID = 1,
};
int16_t DefMoveTargetKind(int16_t toField);

// The people who have an item of the field (a flag: who carry it); what the warnings count.
int32_t DefCountFieldUsers(int16_t fieldId);

// The whole-file step: toField 0 deletes, DEF_MOVE_TO_USER_ID moves into the User ID, any
// other value moves into that field. Answers the number of people changed, or -1 when a person
// could not be written (the pass stopped, the definition is kept).
int32_t DefApplyDeleteMove(int16_t fromField, int16_t toField);

// Texts one person's change writes and lets go of, kept until the person is written.
struct DefMoveTexts {
  std::vector<int32_t> written; // new texts, deleted again when the person is not written
  std::vector<int32_t> release; // old texts, deleted once the person is written
};

// Convert one item taken out of the person buffer into the target (Delete/Move's rules);
// 0 when done, 1 when the person could not take it (the caller keeps the item).
int16_t DefMoveEventItem(MemHandle personRec, int16_t targetKind, int16_t targetField,
                         MemHandle item, DefMoveTexts& texts);
int16_t DefMoveFactItem(MemHandle personRec, int16_t targetKind, int16_t targetField,
                        MemHandle item, DefMoveTexts& texts);
int16_t DefMoveNoteItem(MemHandle personRec, int16_t targetKind, int16_t targetField,
                        MemHandle item, DefMoveTexts& texts);

// The field pop-up of the dialog. Its entries: the value each stands for (0 a separator, a
// kind below 0 for "Event..." and the like) and its text.
struct DefPopupEntry {
  int16_t value;
  char text[64];
};
struct DefPopupWants {
  bool events, facts, notes, otherGroup, flags, userId, sourceFields;
};
int16_t DefFieldPopupEntries(const DefPopupWants& wants, DefPopupEntry* out, int16_t most);
// While the control is pressed the entries pop up under it; otherwise (filling at init) the
// current value is taken. Answers the field chosen, 0 for none, -1 for no choice, and writes the
// chosen field's name (or "None") into the control.
int16_t DefPickFieldInPopup(WinHandle dialog, int32_t popupCtl, int16_t current, bool wantEvents,
                            bool wantFacts, bool wantNotes, bool withOtherGroup, bool wantFlags,
                            bool withUserId, bool wantSourceFields);

int16_t DeleteMoveFieldsDlgLogic(WinHandle dialog, int16_t code);
void EditingInstallDeleteMoveFields();
