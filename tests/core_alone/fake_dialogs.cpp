// The toolkit's dialogs as the record model uses them, faked for the core-only tests: the
// message dialog and the Custom Date dialog answer as their headless stand-ins do, the
// progress dialog and busy cursor show nothing.
#include "core/date_custom.h"
#include "core/date_text.h"
#include "core/services/custom_date.h"
#include "core/services/grid_list.h"
#include "core/services/messages.h"
#include "core/services/progress.h"

#include <map>

namespace {
int16_t gMsgAnswer = 1;
int16_t gMsgLast = 0;
int32_t gMsgCount = 0;

int16_t Shown(int16_t messageNo) {
  gMsgLast = messageNo;
  ++gMsgCount;
  return gMsgAnswer > 0 ? gMsgAnswer : 1;
}
} // namespace

int16_t MsgBoxShow(int16_t messageNo, int32_t) {
  return Shown(messageNo);
}
int16_t MsgBoxShowText(int16_t messageNo, const char*) {
  return Shown(messageNo);
}
int16_t MsgBoxShowPair(int16_t messageNo, int32_t, int32_t) {
  return Shown(messageNo);
}
int16_t MsgBoxShowArg(int16_t messageNo, const MsgArg&) {
  return Shown(messageNo);
}
int16_t MsgBoxLastShown() {
  return gMsgLast;
}
int32_t MsgBoxShownCount() {
  return gMsgCount;
}
void MsgBoxTestReset(int16_t answer) {
  gMsgAnswer = answer;
  gMsgLast = 0;
  gMsgCount = 0;
}

void BusySetCursor(int16_t) {}
void ProgressOpen(int16_t, int32_t, int16_t) {}
int16_t ProgressStep(int32_t) {
  return 0;
}
void ProgressClose() {}

// The Custom Date dialog as a table of control texts, run through its logic by the codes of
// the dialog protocol, pressing the button the test scripted.
namespace {
using Texts = std::map<int16_t, std::string>;
int16_t gButton = 2;
std::string gSortDate;
bool gHasSortDate = false;
int32_t gShown = 0;
Texts gLast;
std::map<WinHandle, Texts*> gOpen;
WinHandle gNextHandle = 0x7F000000;
} // namespace

int16_t ShowCustomDateDlg(DateEntry* entry) {
  ++gShown;
  Texts texts;
  texts[101] = "Kinweave can't understand the date entry: \xAB"
               "b\xBB%s\xAB"
               "b0\xBB.";
  WinHandle handle = ++gNextHandle;
  gOpen[handle] = &texts;
  int16_t result = CustomDateDlgLogic(handle, 5001, entry);
  if (result == 0 || result == 5002) CustomDateDlgLogic(handle, 5002, entry);
  if (gHasSortDate) texts[102] = gSortDate;
  result = CustomDateDlgLogic(handle, gButton, entry);
  if (result == 0 || result == 5002) result = CustomDateDlgLogic(handle, 2, entry);
  CustomDateDlgLogic(handle, 5011, entry);
  gOpen.erase(handle);
  gLast = texts;
  CustomDateDlgLogic(0, 5013, entry);
  return result;
}

void CustomDateDlgSetText(WinHandle dialog, int16_t controlId, const char* text) {
  auto it = gOpen.find(dialog);
  if (it != gOpen.end()) (*it->second)[controlId] = text ? text : "";
}

int16_t CustomDateDlgGetText(WinHandle dialog, int16_t controlId, char* out, int16_t size) {
  if (size <= 0) return 0;
  out[0] = 0;
  auto it = gOpen.find(dialog);
  if (it == gOpen.end()) return 0;
  return static_cast<int16_t>(
      DateCopyText(out, (*it->second)[controlId], static_cast<size_t>(size)));
}

void CustomDateDlgTestReset(int16_t button, const char* sortDate) {
  gButton = button;
  gHasSortDate = sortDate != nullptr;
  gSortDate = sortDate ? sortDate : "";
  gShown = 0;
  gLast.clear();
}
int32_t CustomDateDlgShownCount() {
  return gShown;
}
std::string CustomDateDlgLastText(int16_t controlId) {
  auto it = gLast.find(controlId);
  return it == gLast.end() ? std::string() : it->second;
}

// The grid list holds no rows here.
void DynaListClear(MemHandle) {}
int16_t DynaListInsertRow(MemHandle, MemHandle, int16_t) {
  return -1;
}
MemHandle DynaListGetRow(MemHandle, int16_t) {
  return 0;
}
int16_t DynaListGetCount(MemHandle) {
  return 0;
}
int16_t DynaListRefresh(MemHandle, int16_t) {
  return 0;
}
int16_t DynaListForceEndEdit(MemHandle) {
  return 0;
}
