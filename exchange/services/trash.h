// What Save a Copy asks of the shell: the Trash written into the family file that is current
// (a compact copy carries the open file's Trash). Defined by shell/trash.
#pragma once

void TrashSave();
