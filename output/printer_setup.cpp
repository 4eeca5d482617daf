// Loading and saving the printer choice as the family file stores it. The printing
// subsystem fills the two blocks when the user sets a printer up.
#include "output/printer_setup.h"

#include "core/call_trace.h"
#include "core/list.h"
#include "core/store.h"

#include <cstring>
#include <vector>

PrinterState gPrinter;

namespace {
constexpr int32_t SETTING_PRINTER = 20;

// Reads one {u16 length + 2, bytes} part at pos; 0 when it does not fit in the item.
MemHandle PrinterReadPart(const std::vector<uint8_t>& item, size_t& pos) {
  if (pos + 2 > item.size()) return 0;
  uint16_t len;
  std::memcpy(&len, item.data() + pos, 2);
  if (len < 2 || pos + len > item.size()) return 0;
  MemHandle h = MemAlloc(len - 2);
  if (h) {
    MemLocked<uint8_t> p(h);
    std::memcpy(p.get(), item.data() + pos + 2, len - 2);
  }
  pos += len;
  return h;
}

void PrinterReleaseParts(PrinterState& state) {
  if (state.devMode) MemFree(state.devMode);
  if (state.devNames) MemFree(state.devNames);
  state.devMode = state.devNames = 0;
}

void PrinterAppendPart(std::vector<uint8_t>& out, MemHandle h) {
  uint16_t len = static_cast<uint16_t>(MemSize(h) + 2);
  out.insert(out.end(), reinterpret_cast<uint8_t*>(&len), reinterpret_cast<uint8_t*>(&len) + 2);
  MemLocked<uint8_t> p(h);
  out.insert(out.end(), p.get(), p.get() + MemSize(h));
}
} // namespace

void PrinterLoadSetup(PrinterState& state) {
  TraceCall("PrinterLoadSetup");
  PrinterReleaseParts(state);
  int32_t size = ListTextLength(REC_SETTING, SETTING_PRINTER);
  if (size <= 4) return; // no stored choice: the default printer
  std::vector<uint8_t> item(static_cast<size_t>(size));
  if (ListReadText(REC_SETTING, SETTING_PRINTER, reinterpret_cast<char*>(item.data()), size) !=
      size)
    return;
  size_t pos = 0;
  state.devMode = PrinterReadPart(item, pos);
  state.devNames = state.devMode ? PrinterReadPart(item, pos) : 0;
  if (!state.devNames) PrinterReleaseParts(state); // half a choice is no choice
}

int16_t PrinterSaveSetup(PrinterState& state) {
  TraceCall("PrinterSaveSetup");
  if (!state.devMode || !state.devNames) return 1;
  std::vector<uint8_t> item;
  PrinterAppendPart(item, state.devMode);
  PrinterAppendPart(item, state.devNames);
  ListWriteText(REC_SETTING, SETTING_PRINTER, reinterpret_cast<const char*>(item.data()),
                static_cast<int32_t>(item.size()));
  return 0;
}

int16_t PrinterFreeSetup(PrinterState& state) {
  TraceCall("PrinterFreeSetup");
  PrinterReleaseParts(state);
  return 1;
}
