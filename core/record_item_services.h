// What the record items and value lists call in the grid list (DYNALIST), whose rows are
// items.
#pragma once

#include "ui/dynalist.h"
