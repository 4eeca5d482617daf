// Not built yet: the chart-data destination is refused at open; nothing is written.
#include "reports/chart_data.h"

bool ChartDataReady() {
  return false;
}

void ChartDataWriteHeader(int16_t) {}
