// Installing the record dialogs' logic into the dialog shells and the record pages into the
// page table, at start-up.
#include "editing/edit_dialogs.h"
#include "editing/mailing_address.h"
#include "editing/person_pages.h"
#include "editing/speed_names.h"
#include "ui/services/dialog_logic.h"
#include "ui/services/page_logic.h"

void EditingInstallDialogLogic() {
  DlgLogicInstall(129, DlgLogicAdapt<EditFamilyDlgLogic>);
  DlgLogicInstall(134, DlgLogicAdapt<DefaultFieldsDlgLogic>);
  DlgLogicInstall(152, DlgLogicAdapt<SpeedNamesDlgLogic>);
  DlgLogicInstall(172, DlgLogicAdapt<MailingAddressesDlgLogic>);
  DlgLogicInstall(216, DlgLogicAdapt<MailingAddressDlgLogic>);
  DlgLogicInstall(194, DlgLogicAdapt<EditPersonDlgLogic>);
  DlgLogicInstall(195, DlgLogicAdapt<EventsForDlgLogic>);
  PageLogicInstall(EDIT_PAGE_NAME, NamePageLogic);
  PageLogicInstall(EDIT_PAGE_EVENTS, EventsPageLogic);
  PageLogicInstall(EDIT_PAGE_FACTS, FactsPageLogic);
  PageLogicInstall(EDIT_PAGE_FLAGS, FlagsPageLogic);
}
