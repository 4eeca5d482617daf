// The family file's nine font settings.
#pragma once

#include "core/services/fonts.h" // FontSetting, gFontSettings, FontsSetDefault
