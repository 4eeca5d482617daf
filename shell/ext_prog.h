// Other programs the shell starts: the word processor, the web browser and the charting
// program on a finished document, and the browser on the program's web page. A program is
// always started with one argument through fork and exec, never through a shell.
#pragma once

#include "core/path.h"
#include "platform/win_types.h"

#include <cstdint>
#include <string>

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

// Starts program (a full path, or a name looked for on PATH) with one argument, which must not
// begin with '-'; true when it started. Nobody waits for it.
bool ExtProgRunCommand(const char* program, const char* argument);
// program on argument; when it is unset or cannot be started, the desktop's own choice
// (xdg-open).
bool ExtProgOpenWith(const char* program, const char* argument);
// The preferences' web browser (else xdg-open) on an address or a page's full path.
bool ExtProgOpenAddress(const char* address);

// Tests: what starts a program with one argument in place of the system (null: the system);
// answers whether it started.
void ExtProgTestSetLauncher(bool (*launch)(const char* program, const char* argument));
