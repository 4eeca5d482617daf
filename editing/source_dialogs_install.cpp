// Start-up: the source dialogs join the shells.
#include "editing/source_dialogs.h"

#include "ui/services/dialog_logic.h"

// Registers the logic of six dialogs, each under its dialog number. DlgLogicAdapt wraps every
// function because their parameter lists differ, while the installer takes one form.
void EditingInstallSourceDialogs() {
  DlgLogicInstall(128, DlgLogicAdapt<AddSourceDlgLogic>);
  DlgLogicInstall(159, DlgLogicAdapt<EditSourceDlgLogic>);
  DlgLogicInstall(183, DlgLogicAdapt<SourceListDlgLogic>);
  DlgLogicInstall(190, DlgLogicAdapt<FindSourcesDlgLogic>);
  DlgLogicInstall(155, DlgLogicAdapt<DefineSourceFieldsDlgLogic>);
  DlgLogicInstall(207, DlgLogicAdapt<DefineSourceTypesDlgLogic>);
}
