// Speed names: the lists of places and surnames offered while typing.
#pragma once

#include "core/services/speed_names.h" // BLOB_SPEED_*, gSpeed*, SpeedList*
