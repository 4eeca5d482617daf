// The list of font families made at start-up; fonts are known by their number in it while
// the program runs, and by face name in family files.
#pragma once

#include "core/services/fonts.h" // FontListFindName, FontListGetName
