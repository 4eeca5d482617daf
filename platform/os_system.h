// Kernel services other than files: clocks, local time, program places, the process
// environment, and the key state that polling code reads without dispatching messages.
#pragma once

#include <cstdint>
#include <string>

int64_t OsUtcSeconds(); // seconds since 1 January 1970, UTC
uint32_t OsTickCount(); // milliseconds since an arbitrary start, wrapping

struct OsLocalTime {
  int16_t year, month, day; // month 1..12
  int16_t hour, minute, second;
  int16_t weekday; // 0 Sunday
};
OsLocalTime OsToLocalTime(int64_t utcSeconds);

// The folder of the shared settings file velmor.ini: $KW_WINDIR, else ~/.config/kinweave.
std::string OsWindowsFolder();
// The default program folder: ~/.local/share/kinweave (the stored default names it).
std::string OsDefaultProgramFolder();
// The folder of the running program's executable (empty when the system does not say): the
// files installed beside it are found from there.
std::string OsExecutableFolder();
// The user's home folder, the process's current folder, and the documents folder the
// desktop names (XDG_DOCUMENTS_DIR in user-dirs.dirs, else ~/Documents when it exists, else
// the home folder).
std::string OsUserHomeFolder();
std::string OsCurrentFolder();
std::string OsDocumentsFolder();

// Virtual-key state, as the input back end last saw it (Shift 0x10, Ctrl 0x11, mouse
// buttons 1, 2, 4). Tests set it to simulate a key held while a file opens.
bool OsKeyIsDown(int vk);
void OsSetKeyDown(int vk, bool down);

void OsBeep(); // the system beep; counted so tests can see it
uint32_t OsBeepCount();
