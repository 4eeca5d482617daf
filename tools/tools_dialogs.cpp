// Installing the tools' dialog logic into the dialog shells, and the shell's services the
// tools' dialogs use.
#include "tools/tools_dialogs.h"

#include "tools/ages.h"
#include "tools/calendar.h"
#include "tools/direct_lines.h"
#include "tools/find_anything.h"
#include "tools/mark_groups.h"
#include "tools/places.h"
#include "tools/relationships_dlg.h"
#include "tools/replace.h"
#include "tools/services/tools_shell.h"
#include "tools/statistics.h"
#include "ui/services/dialog_logic.h"

namespace {
ToolsShellServices gShell;
} // namespace

void ToolsInstallShellServices(const ToolsShellServices& services) {
  gShell = services;
}

const ToolsShellServices& ToolsGetShellServices() {
  return gShell;
}

void ToolsInstallDialogLogic() {
  DlgLogicInstall(53, DlgLogicAdapt<CaseDlgLogic>);
  DlgLogicInstall(138, DlgLogicAdapt<DirectLinesDlgLogic>);
  DlgLogicInstall(142, DlgLogicAdapt<AgesDlgLogic>);
  DlgLogicInstall(143, DlgLogicAdapt<MarkGroupsDlgLogic>);
  DlgLogicInstall(146, DlgLogicAdapt<IndexDlgLogic>);
  DlgLogicInstall(147, DlgLogicAdapt<FindPersonDlgLogic>);
  DlgLogicInstall(148, DlgLogicAdapt<CalendarDlgLogic>);
  DlgLogicInstall(150, DlgLogicAdapt<StatisticsDlgLogic>);
  DlgLogicInstall(158, DlgLogicAdapt<FindAnythingDlgLogic>);
  DlgLogicInstall(175, DlgLogicAdapt<FindPresetsDlgLogic>);
  DlgLogicInstall(191, DlgLogicAdapt<IndexingOptionsDlgLogic>);
  DlgLogicInstall(205, DlgLogicAdapt<ListDlgLogic>);
  DlgLogicInstall(210, DlgLogicAdapt<PlacesDlgLogic>);
  DlgLogicInstall(227, DlgLogicAdapt<ReplaceDlgLogic>);
  RelInstallDialogLogic();
}
