// The family card's element table, which lives from a family file's open to its close.
#pragma once

#include "core/services/card.h" // CardCreateElements, CardFreeElements
