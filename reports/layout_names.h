// The names of the report layouts of one kind; kind 125 lists the person views.
#pragma once

#include "reports/report_layout.h"
