// Installing the preference dialogs and their pages at start-up (the feasibility page of the
// Dates dialog comes with the feasibility checks), and the shell's services they use.
#include "editing/pref_dialogs.h"

#include "ui/services/dialog_logic.h"
#include "ui/services/page_logic.h"

namespace {
PrefDialogServices gServices;
} // namespace

void PrefDialogsInstallServices(const PrefDialogServices& services) {
  gServices = services;
}

const PrefDialogServices& PrefDialogsServices() {
  return gServices;
}

void PrefDialogsInstall() {
  DlgLogicInstall(154, DlgLogicAdapt<DisplayDlgLogic>);
  DlgLogicInstall(135, DlgLogicAdapt<DatesDlgLogic>);
  DlgLogicInstall(156, DlgLogicAdapt<StartupDlgLogic>);
  DlgLogicInstall(180, DlgLogicAdapt<FontsDlgLogic>);
  PageLogicInstall(471, HomePageLogic);
  PageLogicInstall(475, DateFormatPageLogic);
}
