#include "core/call_trace.h"

namespace {
bool gTraceOn = false;
std::vector<std::string> gTraceCalls;
} // namespace

void TraceEnable(bool on) {
  gTraceOn = on;
  gTraceCalls.clear();
}

void TraceCall(const char* name) {
  if (gTraceOn) gTraceCalls.emplace_back(name);
}

const std::vector<std::string>& TraceCalls() {
  return gTraceCalls;
}
