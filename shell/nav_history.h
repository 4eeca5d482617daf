// Navigation histories: the family history, the Recalls (stored as blob 0x1003) and the
// Overview history; they live from a family file's open to its close.
#pragma once

#include "core/services/history.h" // Nav*
