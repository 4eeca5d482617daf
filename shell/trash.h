// The Trash: people put aside, kept as blob 0x1013 (written on every change).
#pragma once

#include "core/services/history.h" // TrashCreate, TrashLoad, TrashFree
