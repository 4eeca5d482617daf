// Previous result lists (Find, Calendar, Relationship, Address, Place, Link), kept as the
// items 1 to 6 of the previous-lists list.
#pragma once

#include "core/services/prev_lists.h"
