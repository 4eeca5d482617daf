// Every file or folder the user names goes through these: the Open and Save dialogs by kind
// (title, default extension and filters from the string table; some kinds add controls of
// their own and a hook), and the custom kinds (the earlier edition's family files, and the
// folder choosers). Each fills the caller's spec and answers 1 OK, 2 Cancel, or the code of
// a kind's own button or choice; nothing is opened or created here. They live in the toolkit
// because the formatted-text fields import files through them too.
#pragma once

#include "core/path.h"
#include "platform/win_types.h"

#include <cstdint>

// The folder that was current when the program started: where the dialogs begin.
extern char gStartFolder[PATH_FULL_MAX + 1];

// Kinds 1 to 9 (kind 2 only through FileDlgOpenCustom): 1 with the file, 2 Cancel, 8 "New..."
// or 9 "Upgrade..." (kind 1); 0 without a dialog.
int16_t FileDlgOpen(WinHandle owner, PathSpec& out, int16_t kind);
// Kinds 1 to 10; initialName is split into spec first. 1 with the name (kind 2: the copy
// type, 1 exact, 11 compact, 12 clone), 2 Cancel, 0 without a dialog. Kind 9 answers a folder
// (with an empty name).
int16_t FileDlgSave(WinHandle owner, PathSpec& spec, const char* initialName, int16_t kind);
// Kinds 2 (the earlier edition's family files), 5 and 10 (folder choosers); 0 for others.
int16_t FileDlgOpenCustom(WinHandle owner, PathSpec& out, int16_t kind);
