#pragma once
// What the dispatcher's command groups share: the group handlers the entry tries in turn, and
// the actions many commands end with (show a family, refresh the card, pass a dialog's end
// code on, refuse what is not there yet).
#include "core/path.h"
#include "shell/card_couple.h"
#include "shell/card_mouse.h"
#include "shell/dispatch.h"

#include <cstdint>

// The internal commands the dispatcher's code names and the windows that send them use
// (CMD_DROP and the card's pop-up commands are with the card's presses, shell/card_mouse.h).
constexpr int16_t CMD_RUN_PRESET = 304;
constexpr int16_t CMD_GO_PERSON_ID = 633;
constexpr int16_t CMD_GO_FAMILY_ID = 634;
constexpr int16_t CMD_CLOSE_PICTURES = 643;
constexpr int16_t CMD_OPEN_PATH = 658;
constexpr int16_t CMD_GET_FAMILY = 659;
constexpr int16_t CMD_SET_VIEW = 660;
constexpr int16_t CMD_OPEN_LINK = 666;
constexpr int16_t CMD_CHILD_HINT = 671;
constexpr int16_t CMD_GO_FAMILY = 700;

// A group answers CMD_NO_ROW for an id it has no row for.
constexpr int16_t CMD_NO_ROW = INT16_MIN;

int16_t CmdFileCommand(int16_t id, int32_t argument);    // dispatch_file.cpp
int16_t CmdCardCommand(int16_t id, int32_t argument);    // dispatch_card.cpp
int16_t CmdNavCommand(int16_t id, int32_t argument);     // dispatch_nav.cpp
int16_t CmdFindCommand(int16_t id, int32_t argument);    // dispatch_find.cpp: Edit, Find, List
int16_t CmdOptionsCommand(int16_t id, int32_t argument); // dispatch_options.cpp
int16_t CmdReportCommand(int16_t id, int32_t argument);  // dispatch_reports.cpp, also Window
int16_t CmdAddRelative(int16_t id, int32_t argument);    // add_relatives.cpp

// Makes a new family file at the path chosen for it (the open one is closed first), opens
// it with its first family as the home card and offers the Begin dialog.
void CmdMakeFamilyFile(const PathSpec& chosen);
// Converts a family of the earlier DOS edition into a new family file and opens it
// (dispatch_legacy.cpp).
void CmdConvertLegacyFamily();

// The card's couple: F, H, W.
inline int32_t CmdFamily() {
  return gCurrentCouple.familyId;
}
// show f: the card shows family f and the history records it; quietly: no history entry.
void CmdShow(int32_t familyId);
void CmdShowQuietly(int32_t familyId);
void CmdRefresh(); // the card's family again, without a history entry

// The path a command to open a family or link file carries: its token, or with argument 0
// the path named on the command line (the start command). Null when there is none.
const PathSpec* CmdPathArgument(int32_t argument);

// Lays the card out again for the card window's size.
void CmdLayOutCard();
// Makes a view the card's view and shows the family with it; 0 changes nothing.
void CmdUseView(int32_t viewId);

// A dialog's end code as a result: the follow-up codes the frame acts on (55, 56, 58, 59, 99)
// and Cancel pass; anything else (an Open Trash, a button's id, 0) the frame would take for
// an invalid code, so it becomes 1.
int16_t CmdEndCode(intptr_t code);

void CmdBeep();

// Edit Family on the page its command names; then the card is refreshed.
int16_t CmdEditFamily(int16_t id);
// The list k (1 Found .. 6 Linked Sources): the list dialog, then the chosen family.
int16_t CmdShowList(int16_t k);
// The Edit Person dialog for the person on page, then F is shown again (with field start).
void CmdEditPersonOnPage(int32_t person, int16_t page, int16_t field);
// Flips a person's mark and refreshes the card.
void CmdFlipMark(int32_t person);
