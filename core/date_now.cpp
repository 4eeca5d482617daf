// Today from the system clock.
#include "core/date_now.h"

#include "platform/os_system.h"

uint32_t DateGetNow(DateDmy* today) {
  int64_t now = OsUtcSeconds();
  if (today) {
    OsLocalTime local = OsToLocalTime(now);
    *today = {local.day, local.month, local.year};
  }
  return static_cast<uint32_t>(now);
}
