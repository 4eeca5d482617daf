// The dispatcher's entry: the range and no-file checks, the command groups tried in turn, and
// the actions the groups share. Each group's file holds its own table as a switch.
#include "shell/dispatch.h"

#include "platform/win.h"
#include "shell/card_couple.h"
#include "shell/card_elements.h"
#include "shell/card_layout.h"
#include "shell/dispatch_internal.h"
#include "shell/frame.h"
#include "ui/dialog_shell.h"

#include <array>

int32_t gPersonWalk = 0;
uint8_t gReportToWeb = 0;

namespace {

constexpr int16_t CMD_FIRST_ID = 10;
constexpr int16_t CMD_LAST_ID = 710;

// The commands that run while no family file is open: new, open, close, exit, the pictures'
// close, the older-edition conversion, an internal show, a path to open and a link file (the
// start command of a program started with one, which opens the family file it names).
bool RunsWithoutFile(int16_t id) {
  switch (id) {
  case 101:
  case 102:
  case 103:
  case 116:
  case 121:
  case 122:
  case 124:
  case CMD_CLOSE_PICTURES:
  case 647:
  case 656:
  case 657:
  case CMD_OPEN_PATH:
  case CMD_OPEN_LINK: return true;
  default: return false;
  }
}

// Address tokens: a small ring of recent addresses. A token is its serial number above a
// base no record id or packed pair of a command that takes an address reaches.
constexpr int32_t kTokenBase = 0x40000000;
constexpr uint32_t kTokenSerialMask = 0x00FFFFFF;
constexpr size_t kTokenSlots = 64;
struct TokenSlot {
  uint32_t serial = 0;
  const void* address = nullptr;
};
std::array<TokenSlot, kTokenSlots> gTokens;
uint32_t gTokenSerial = 0;

} // namespace

int32_t CmdArgFromPointer(const void* address) {
  if (!address) return 0;
  gTokenSerial = (gTokenSerial + 1) & kTokenSerialMask;
  if (gTokenSerial == 0) gTokenSerial = 1;
  gTokens[gTokenSerial % kTokenSlots] = TokenSlot{gTokenSerial, address};
  return kTokenBase | static_cast<int32_t>(gTokenSerial);
}

void* CmdArgToPointer(int32_t argument) {
  if ((argument & ~static_cast<int32_t>(kTokenSerialMask)) != kTokenBase) return nullptr;
  uint32_t serial = static_cast<uint32_t>(argument) & kTokenSerialMask;
  const TokenSlot& slot = gTokens[serial % kTokenSlots];
  if (slot.serial != serial) return nullptr;
  return const_cast<void*>(slot.address);
}

int16_t CmdDispatch(int16_t id, int32_t argument) {
  if (id < CMD_FIRST_ID || id > CMD_LAST_ID) return CMD_NOT_HANDLED;
  if (!gCardWnd && !RunsWithoutFile(id)) return CMD_NOT_HANDLED;
  using Group = int16_t (*)(int16_t, int32_t);
  static constexpr Group kGroups[] = {CmdFileCommand,  CmdCardCommand, CmdNavCommand,
                                      CmdAddRelative,  CmdFindCommand, CmdOptionsCommand,
                                      CmdReportCommand};
  for (Group group : kGroups) {
    int16_t result = group(id, argument);
    if (result != CMD_NO_ROW) return result;
  }
  return CMD_NOT_HANDLED;
}

// ---- Shared actions

const PathSpec* CmdPathArgument(int32_t argument) {
  const PathSpec* path =
      argument == 0 ? &gStartPath : static_cast<const PathSpec*>(CmdArgToPointer(argument));
  return path && path->name[0] ? path : nullptr;
}

void CmdLayOutCard() {
  if (!gCardWnd) return;
  WinRect client{};
  WinGetClientRect(gCardWnd, &client);
  WinRect frame{};
  int32_t frameHeight = client.bottom - client.top;
  if (gFrameWnd && WinGetWindowRect(gFrameWnd, &frame)) frameHeight = frame.bottom - frame.top;
  CardLayoutElements(client, frameHeight);
}

void CmdShow(int32_t familyId) {
  CardBuildCouple(&gCurrentCouple, familyId, 1);
}

void CmdShowQuietly(int32_t familyId) {
  CardBuildCouple(&gCurrentCouple, familyId, 0);
}

void CmdRefresh() {
  CmdShowQuietly(gCurrentCouple.familyId);
}

int16_t CmdEndCode(intptr_t code) {
  switch (code) {
  case CMD_CANCELLED:
  case CMD_OPEN_IN_WORD_PROCESSOR:
  case CMD_OPEN_IN_BROWSER:
  case CMD_PRINT_FILE:
  case CMD_PREVIEW_FILE:
  case CMD_START_CHART: return static_cast<int16_t>(code);
  default: return CMD_DONE;
  }
}

void CmdBeep() {
  WinMessageBeep(0);
}
