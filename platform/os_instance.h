// One running copy of the program per user: a lock file in the user's runtime folder that the
// running copy holds while it lives. The lock goes with the process, so a copy that crashed or
// was killed never keeps the next one out.
#pragma once

#include <string>

// The folder the lock lives in: $XDG_RUNTIME_DIR when it is an absolute folder of this user's
// that no one else may write, else /tmp/kinweave-<uid> (made with mode 0700 and checked the
// same way), else the default program folder. Empty when none of them is usable.
std::string OsRuntimeFolder();

// Takes the lock named name (a file "<name>.lock" in the runtime folder). Answers 1 when it was
// taken (held until OsInstanceUnlock or the end of the process), 0 when another process holds
// it, -1 when no lock could be made (the caller runs without the rule).
int OsInstanceLock(const char* name);
void OsInstanceUnlock();
// Who holds the lock named name: the process id and the X display it was started on (empty
// when none was set). False when the lock file says nothing readable.
bool OsInstanceHolder(const char* name, long* pid, std::string* display);
// A second copy hands the running one a request (the full path of a file to open): written
// whole to "<name>.open" in the runtime folder, replacing an earlier one not yet taken, and
// taken (read and removed) by the running copy. At most 4,096 bytes; false when the request
// could not be written, or when there is none to take.
bool OsInstancePostRequest(const char* name, const std::string& text);
bool OsInstanceTakeRequest(const char* name, std::string* text);
// Tests: the lock is looked for in this folder instead (empty: the runtime folder again).
void OsInstanceTestFolder(const std::string& folder);
