// The chart-data file "~Chart.txt", written by the chart builders: what the output layer asks
// of it when a job goes to the chart-data destination. Defined by reports/chart_data.
#pragma once

#include <cstdint>

bool ChartDataReady();
void ChartDataWriteHeader(int16_t kind);
