// Start-up: the record pages and the couple-status dialog join the tab pages and the shells.
#include "editing/record_pages.h"

#include "ui/services/dialog_logic.h"
#include "ui/services/page_logic.h"

void EditingInstallRecordPages() {
  PageLogicInstall(PAGE_NOTES, NotesPageLogic);
  PageLogicInstall(PAGE_NOTES_CITED, NotesPageLogic);
  PageLogicInstall(PAGE_MARRIAGE, MarriagePageLogic);
  PageLogicInstall(PAGE_MARRIAGE_CITED, MarriagePageLogic);
  PageLogicInstall(PAGE_CHILDREN, ChildrenPageLogic);
  PageLogicInstall(PAGE_DEFAULT_EVENTS, DefaultEventsPageLogic);
  PageLogicInstall(PAGE_DEFAULT_FACTS, DefaultFactsPageLogic);
  PageLogicInstall(PAGE_DEFAULT_NOTES, DefaultNotesPageLogic);
  DlgLogicInstall(EDIT_EVENT_DLG, DlgLogicAdapt<EditEventDlgLogic>);
}
