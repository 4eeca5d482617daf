// The computed person and family fields of the list windows (P1-P21, F1-F16).
#pragma once

#include "core/services/field_texts.h" // ListViewComputePersonField, ListViewComputeFamilyField
