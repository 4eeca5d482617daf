// The program's help: HTML pages in a help folder, opened in the web browser the preferences
// name (else the desktop's own choice) at the page of the command or dialog at hand.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// The folder of the help pages: the program folder's "help" subfolder, else the one installed
// beside the program (<prefix>/share/kinweave/help), else the build's copy beside the
// executable; the first that holds the contents page. Empty when none does.
std::string HelpFolder();
// The full path of a page of the help folder; the contents page when that page is missing;
// empty when there is no help folder.
std::string HelpPagePath(std::string_view page);
// The page names of a dialog template and of a menu command.
std::string HelpDialogPage(uint16_t templateId);
std::string HelpCommandPage(int commandId);
// The help commands: 901 the contents, 902 the finder (an index of every topic), 903 help on
// help; any other command its own page; 0 nothing (nothing is kept open between them).
void AppHelpCommand(int id);
// F1 in a dialog: the dialog's page (template 0: the contents).
void HelpShowDialog(uint16_t templateId);
// A dialog's own Help button or command: the page of the dialog template `context` (the
// dialog shells' help service).
void HelpShowTopic(int32_t context);
