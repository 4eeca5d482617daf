// Converting a family of the earlier DOS edition (the Open dialog's "Upgrade..."): the user
// picks the DOS family, names the new family file, and the conversion fills it; the new file
// is opened when everything came across. A set that is incomplete or damaged is refused
// before anything is made, and a conversion that fails leaves no half-made file behind.
#include "core/family_file.h"
#include "core/file.h"
#include "exchange/legacy_convert.h"
#include "platform/os_file.h"
#include "shell/card_elements.h"
#include "shell/dispatch_internal.h"
#include "shell/frame.h"
#include "ui/dialog_shell.h"
#include "ui/file_dialogs.h"
#include "ui/msgbox.h"

#include <filesystem>
#include <string>

namespace {

constexpr int16_t OPEN_KIND_EARLIER = 2;
constexpr int16_t SAVE_KIND_CONVERTED = 10;

// The DOS files are only read; still, a set another program is writing is not converted.
bool InUseElsewhere(const PathSpec& pdb) {
  PathSpec copy = pdb;
  FileHandle f = FileOpen(copy, 0);
  if (f != FILE_INVALID) {
    FileClose(f);
    return false;
  }
  return OsLastError() == OS_ERR_SHARING;
}

// The new family file would be made over one of the files it is made from.
bool IsPartOfSet(const LegacyFileSet& set, PathSpec& target) {
  std::error_code error;
  std::filesystem::path made = PathGetFullName(target);
  for (PathSpec part : {set.rcx, set.pdb, set.fdb, set.ndb, set.ndx})
    if (part.name[0] && std::filesystem::equivalent(made, PathGetFullName(part), error))
      return true;
  return false;
}

} // namespace

void CmdConvertLegacyFamily() {
  PathSpec chosen;
  if (FileDlgOpenCustom(gFrameWnd, chosen, OPEN_KIND_EARLIER) != 1) return;
  PathSetExt(chosen, "PDB");
  LegacyFileSet set;
  LegacyFindFiles(chosen, set);
  std::string bad;
  if (int16_t code = LegacyCheckFiles(set, &bad)) {
    MsgBoxShowText(code, PathForDisplay(bad.c_str()).c_str());
    return;
  }
  if (InUseElsewhere(set.pdb)) {
    MsgBoxShow(LEGACY_MSG_ALREADY_OPEN, 0);
    return;
  }
  CmdDispatch(103, 0);
  if (gCardWnd) return; // the open file could not be closed
  PathSpec target;
  char folder[PATH_FULL_MAX + 1] = {};
  PathGetFolder(folder, set.pdb, 0);
  std::string initial = std::string(folder) + set.pdb.name + " 5";
  if (FileDlgSave(gFrameWnd, target, initial.c_str(), SAVE_KIND_CONVERTED) != 1) return;
  if (IsPartOfSet(set, target)) {
    MsgBoxShowText(LEGACY_MSG_TARGET_IN_SET, PathForDisplay(PathGetFullName(target)).c_str());
    return;
  }
  if (StoreNewFamilyFile(target, 1) != 0 || StoreOpenFamilyFile(target) != 0) {
    FileDeleteIfExists(target);
    FrameSetStatusNotice("The new family file could not be made.");
    return;
  }
  int16_t result = LegacyConvertFiles(set.pdb);
  if (StoreCloseFamilyFile() == 0 && result == 0) result = LEGACY_MSG_DISK_FULL;
  if (result != 0) {
    FileDeleteIfExists(target); // nothing half converted is left to be taken for the family
    MsgBoxShowText(result, PathForDisplay(PathGetFullName(set.rcx)).c_str());
    return;
  }
  CmdDispatchWith(CMD_OPEN_PATH, &target);
}
