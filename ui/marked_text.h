// Marked text: single-byte text with marks between MARK_OPEN (0xAB) and MARK_CLOSE (0xBB).
#pragma once

#include "core/services/field_texts.h" // MARK_OPEN, MARK_CLOSE, MarkStrip
