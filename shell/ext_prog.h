// Other programs the shell starts: the word processor, the web browser and the charting
// program on a finished document, and the browser on the program's web page. A program is
// always started with one argument through fork and exec, never through a shell.
#pragma once

#include "core/path.h"
#include "platform/win_types.h"
#include "ui/item_list.h"

#include <cstdint>
#include <string>
#include <vector>

// The web page's title and address from the shared settings file velmor.ini ([Kth7m]
// Kth5Website and Kth5URL, each at most 255 characters), with the defaults of string 1110.
void ExtProgGetWebSite(std::string& title, std::string& address);
// Whether an address is one the browser may be handed: http:// or https:// and no control
// characters. Anything else (a file, a program, a command line) is never opened.
bool ExtProgIsWebAddress(const std::string& address);
// The toolbar's web button: the web page after the family file's internet warning (message
// 17), opened in the browser the preferences name, else with xdg-open. 1 when a browser was
// started.
int16_t ExtProgOpenWebPage();

// Starts program (a full path, or a name looked for on PATH) with one argument (null: none),
// which must not begin with '-'; true when it started. Nobody waits for it.
bool ExtProgRunCommand(const char* program, const char* argument);
// program on argument; when it is unset or cannot be started, the desktop's own choice
// (xdg-open).
bool ExtProgOpenWith(const char* program, const char* argument);
// The preferences' web browser (else xdg-open) on an address or a page's full path.
bool ExtProgOpenAddress(const char* address);

// The preferences' web browser (else xdg-open) on a page's full path.
bool ExtProgOpenBrowser(const char* path);

// The chooser of a dialog's program button over string 1100 + listNo (14 word processors, 15
// web browsers): while the button is pressed, the known programs (greyed when they are not
// installed), the desktop's applications of the kind and "Other..." pop up, and the choice's
// full path goes into path (PREFS_PATH_SIZE bytes); then the button shows the program's name.
// Answers path, or null when the Open dialog of "Other..." was cancelled (path unchanged);
// ctlId -1 and -2 do nothing and answer null.
char* ExtProgPickProgram(WinHandle dlg, int16_t ctlId, int16_t listNo, char* path);
// The chooser's items: the known programs of the list (greyed when not installed), the
// desktop's applications of the kind, a separator and "Other..." (its number in other); the
// program path names is ticked (its file name compared without regard to case), else
// "Other...". paths[n - 1] is item n's program ("" for a greyed one). The caller frees it.
ItemList ExtProgChooserList(int16_t listNo, const char* path, std::vector<std::string>& paths,
                            int16_t& other);
// The full path of a program the desktop knows by its file name (an application entry's
// program, else one on PATH): 1 with out (PATH_FULL_MAX + 1) filled, else 0 with out empty.
int16_t ExtProgFindAppPath(const char* exeName, char* out);
// 0 when the program the spec's file name names was found (the spec then holds its full path),
// else 1.
int16_t ExtProgLocate(PathSpec& spec);
// 0 found in the spec's own folder, 1 found in the usual program folders (only with
// allDrives), -1 not found. Linux has no drives to walk: the search is over the usual folders
// of programs and takes no time to speak of, so it shows no progress.
int16_t ExtProgSearchDrives(PathSpec& spec, int16_t allDrives, int16_t progressText);
// Opens a finished document by its follow-up code: 55 the report in the word processor (name
// the report's automatic name, in the report folder, with "rtf" or "doc" by gOutDest), 56 the
// page's full path in the browser, 99 the chart data (a name in the program folder) in the
// charting program. Nothing is said when the word processor or browser cannot start or the
// file is missing; chart data that no charting program can take stays where it was written,
// and a message names the file. 0.
int16_t ExtProgOpenResult(WinHandle frame, const char* name, int16_t code);
// Command 105: the charting program of the program folder.
void ExtProgRunChart();
// The Welcome dialog (189): the web browser (101) and word processor (100) buttons.
int16_t WelcomeDlgLogic(WinHandle dlg, int16_t code);
// Installs the Welcome dialog's logic and the program paths the pick lists show.
void ExtProgInstall();

// Tests: what starts a program with one argument in place of the system (null: the system);
// answers whether it started.
void ExtProgTestSetLauncher(bool (*launch)(const char* program, const char* argument));
