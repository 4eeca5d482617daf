// The link file through which the charting program hands the user back: "GLINK", the full
// path of a family file and "P" or "F" with an id, one line each. It is read once and deleted;
// a file that does not begin with "GLINK" is not one and is left as it is.
#include "core/family_file.h"
#include "core/file.h"
#include "core/store.h"
#include "core/str_compare.h"
#include "core/str_fields.h"
#include "core/str_numbers.h"
#include "platform/win.h"
#include "shell/dispatch.h"
#include "shell/dispatch_internal.h"
#include "shell/frame.h"
#include "shell/typed_commands.h"
#include "ui/dialog_shell.h"

#include <cstring>
#include <string>
#include <vector>

namespace {

// A link file is three short lines; more than this is read no further.
constexpr int32_t kLinkReadMax = 4096;

PathSpec gLinkTarget; // the family file to open, alive while the open command runs

// A line at a time (leading blanks, tabs and CRs skipped, LFs dropped, at most STR_LINE_MAX).
const char* NextLine(const char* at, char* out) {
  return at + StrReadLine(out, at);
}

std::string FullName(PathSpec spec) {
  return PathGetFullName(spec);
}

} // namespace

int16_t CmdOpenLinkFile(const PathSpec& path) {
  PathSpec file = path;
  FileHandle f = FileOpen(file, 1);
  if (f == FILE_INVALID) return 1;
  std::vector<char> text(kLinkReadMax + 1, 0);
  int32_t got = FileRead(f, text.data(), kLinkReadMax);
  FileClose(f);
  if (got < 0) got = 0;
  text[static_cast<size_t>(got)] = 0;

  char line[STR_LINE_MAX + 1];
  const char* at = NextLine(text.data(), line);
  if (StrCompareNoCaseN(line, "GLINK", 5) != 0) return 1; // not a link file: left alone
  FileDeleteIfExists(file);

  char target[STR_LINE_MAX + 1];
  at = NextLine(at, target);
  char record[STR_LINE_MAX + 1];
  NextLine(at, record);

  PathSpec named{};
  if (!target[0] || PathSplitText(named, target) != 0) return 1; // an empty or cut path
  // Linux names are case-sensitive: another letter case is another file.
  bool isOpenFile =
      StoreIsOpen() && gFamilyFilePath.name[0] && FullName(gFamilyFilePath) == FullName(named);
  if (!isOpenFile && FileGetSizeByPath(named) <= 0) return 1;

  int16_t command;
  switch (record[0]) {
  case 'P': command = CMD_GO_PERSON_ID; break;
  case 'F': command = CMD_GO_FAMILY_ID; break;
  default: return 1;
  }
  int32_t id = StrToLong(record + 1);

  if (!isOpenFile) {
    gLinkTarget = named;
    int32_t argument = CmdArgFromPointer(&gLinkTarget);
    if (gFrameWnd)
      WinSendMessage(gFrameWnd, WM_COMMAND, static_cast<WParam>(CMD_OPEN_PATH), argument);
    else
      CmdDispatch(CMD_OPEN_PATH, argument);
    if (!StoreIsOpen() || FullName(gFamilyFilePath) != FullName(named)) return 1;
  }
  return CmdDispatch(command, id) == CMD_NOT_HANDLED ? 1 : 0;
}
