// Temporary bodies of the services declared in shell_pending.h, until their modules land. Each
// is weak, so the owner's definition takes its place; until then the user hears a beep and
// reads in the status bar what is missing, and nothing is changed.
#include "shell/shell_pending.h"

#include "shell/dispatch_internal.h"

#define KW_PENDING __attribute__((weak))
