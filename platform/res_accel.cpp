// Accelerator table reader: 8-byte entries {flags, key, command, padding}; the last entry
// carries the end flag.
#include "platform/res_accel.h"

#include "platform/res_reader.h"
#include "platform/resource.h"

bool ResParseAccelerators(std::span<const uint8_t> data, std::vector<ResAccel>& out) {
  out.clear();
  ResReader r(data);
  for (;;) {
    ResAccel a;
    uint16_t flags = r.U16();
    a.key = r.U16();
    a.command = r.U16();
    r.U16();
    if (r.Failed()) return false;
    a.flags = flags & ~RES_ACCEL_END;
    out.push_back(a);
    if (flags & RES_ACCEL_END) return true;
  }
}

bool ResLoadAccelerators(uint16_t id, std::vector<ResAccel>& out) {
  auto data = ResFindRaw(RT_ACCELERATOR, id);
  if (data.empty()) return false;
  return ResParseAccelerators(data, out);
}
