// Short labels of field definitions for lists, reports and life-span texts.
#pragma once

#include "core/services/definitions.h" // DEF_LABEL_MAX, DefGetFieldLabel
