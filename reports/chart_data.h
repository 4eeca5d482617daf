// The chart-data file "~Chart.txt" that the charting program draws: its header records for
// the running job. Not built yet: ChartDataReady answers false and the output layer then
// refuses the chart-data destination.
#pragma once

#include "output/services/chart_data.h" // ChartDataReady, ChartDataWriteHeader
