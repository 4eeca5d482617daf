// The Trash: people put aside, kept as blob 0x1013 (written on every change).
#pragma once

void TrashCreate();
void TrashLoad();
void TrashFree();
