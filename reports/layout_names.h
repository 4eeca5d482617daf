// The names of the report layouts of one kind; kind 125 lists the person views.
#pragma once

#include "core/services/layouts.h" // REPORT_CARD_VIEW, LayoutLoadNameList
