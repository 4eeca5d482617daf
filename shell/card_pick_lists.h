// The pick lists the family card's element pop-ups show (siblings, spouse and parents'
// families, relatives and children to add, child statuses): the toolkit's, at the pointer.
#pragma once

#include "ui/pick_lists.h"
