// Choosing a printer: the default one, checking that a stored one still exists, and the page
// metrics of its paper in logical units.
#include "output/printer_setup.h"

#include "platform/gdi.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <strings.h>
#include <utility>

namespace {

// Each size is width then length, so code 9 is 210.0 by 297.0 mm. The width need not be the
// shorter side: code 4 is 4318 by 2794.
struct PaperEntry {
  int16_t code;
  int16_t width, length; // 0.1 mm
};
// The paper codes the stored settings use, with their sizes.
constexpr std::array<PaperEntry, 38> kPapers{{
    {1, 2159, 2794},  {2, 2159, 2794},  {3, 2794, 4318},  {4, 4318, 2794},  {5, 2159, 3556},
    {6, 1397, 2159},  {7, 1842, 2667},  {8, 2970, 4200},  {9, 2100, 2970},  {10, 2100, 2970},
    {11, 1480, 2100}, {12, 2500, 3540}, {13, 1820, 2570}, {14, 2159, 3302}, {15, 2150, 2750},
    {16, 2540, 3556}, {17, 2794, 4318}, {18, 2159, 2794}, {19, 984, 2254},  {20, 1048, 2413},
    {21, 1143, 2635}, {22, 1206, 2794}, {23, 1270, 2921}, {27, 1100, 2200}, {28, 1620, 2290},
    {29, 3240, 4580}, {30, 2290, 3240}, {31, 1140, 1620}, {32, 1140, 2290}, {33, 2500, 3530},
    {34, 1760, 2500}, {35, 1760, 1250}, {36, 1100, 2300}, {37, 984, 1905},  {38, 920, 1651},
    {39, 3778, 2794}, {40, 2159, 3048}, {41, 2159, 3302},
}};

// Settings block fields (see printer_setup.h).
enum : size_t {
  // Byte offsets into the block. The name has 32 bytes, and each later field is a 16-bit word.
  // SET_MARGINS starts four words, left, top, right and bottom, so the last one ends at byte 56.
  SET_NAME = 0,
  SET_SIZE = 32,
  SET_ORIENT = 34,
  SET_PAPER = 36,
  SET_LENGTH = 38,
  SET_WIDTH = 40,
  SET_SCALE = 42,
  SET_COPIES = 44,
  SET_COLOR = 46,
  SET_MARGINS = 48
};

// The low byte comes first whatever the machine's own order, so bytes 0x34, 0x08 give 2100. The
// caller must make sure that at + 1 is still inside the block.
uint16_t GetU16(const uint8_t* p, size_t at) {
  return static_cast<uint16_t>(p[at] | (p[at + 1] << 8));
}
void PutU16(uint8_t* p, size_t at, int32_t v) {
  p[at] = static_cast<uint8_t>(v);
  p[at + 1] = static_cast<uint8_t>(v >> 8);
}

// The settings block, or null when the stored one is too short to read.
const uint8_t* Settings(const PrinterState& state, MemLocked<uint8_t>& lock) {
  if (!state.devMode || MemSize(state.devMode) < PRINTER_SETTINGS_SIZE) return nullptr;
  // The pointer comes from the caller's lock object, so the caller has to keep that object alive
  // while it reads the settings.
  return lock.get();
}

void ReleaseChoice(PrinterState& state) {
  if (state.devMode) MemFree(state.devMode);
  if (state.devNames) MemFree(state.devNames);
  // Clearing both handles lets a second call find nothing to free.
  state.devMode = state.devNames = 0;
}

std::string DefaultQueue() {
  std::vector<PrinterQueue> queues = PrinterGetBackend().List();
  for (const PrinterQueue& q : queues)
    if (q.isDefault) return q.name;
  // With no queue marked as default the first one listed is taken. An empty result means there are
  // no queues, which PrinterGetDefault turns into Print to File.
  return queues.empty() ? std::string() : queues.front().name;
}

// The paper of a queue: its default one; A4 for Print to File or a printer that does not say.
PrinterPaper DefaultPaper(const std::string& queue) {
  if (queue != PRINTER_TO_FILE) {
    std::vector<PrinterPaper> papers = PrinterGetBackend().Papers(queue);
    // This relies on the backend putting the default paper first, as CupsBackend::Papers does when
    // CUPS reports one.
    if (!papers.empty()) return papers.front();
  }
  return {"iso_a4_210x297mm", 21000, 29700, 635, 635, 635, 635};
}

bool QueueExists(const std::string& name) {
  // Print to File is not among the backend's queues, so it has to be accepted before the list is
  // searched.
  if (name == PRINTER_TO_FILE) return true;
  for (const PrinterQueue& q : PrinterGetBackend().List())
    if (strcasecmp(q.name.c_str(), name.c_str()) == 0) return true;
  return false;
}

} // namespace

// For an unknown code width and length stay untouched. Callers depend on this: they fill in a
// fallback size first and ignore the result.
bool PrinterPaperSize(int16_t code, int32_t& width, int32_t& length) {
  for (const PaperEntry& e : kPapers)
    if (e.code == code) {
      width = e.width;
      length = e.length;
      return true;
    }
  return false;
}

// The arguments are in hundredths of a millimetre, hence the factor 10 on the table's values, and
// each side may differ by up to 1 mm. The first matching row wins: 21000 by 29700 gives 9,
// although row 10 has the same size. 0 means no match.
int16_t PrinterPaperCodeForSize(int32_t width, int32_t length) {
  for (const PaperEntry& e : kPapers)
    if (std::abs(e.width * 10 - width) <= 100 && std::abs(e.length * 10 - length) <= 100)
      return e.code;
  return 0;
}

// Builds both blocks completely before touching the state, so a refused name or a failed
// allocation leaves the earlier choice in place.
bool PrinterMakeChoice(PrinterState& state, const std::string& queue, int16_t paperCode,
                       int16_t orientation) {
  // The name field has 32 bytes, and 31 characters leave room for its closing zero.
  if (queue.empty() || queue.size() > 31) return false;
  PrinterPaper paper = DefaultPaper(queue);
  int32_t width = (paper.width + 5) / 10, length = (paper.length + 5) / 10;
  // Without a code the queue's own paper size is kept, even if no table row matches it. With a
  // known code the table's size replaces it.
  if (paperCode <= 0)
    paperCode = PrinterPaperCodeForSize(paper.width, paper.length);
  else
    PrinterPaperSize(paperCode, width, length);
  MemHandle mode = MemAlloc(PRINTER_SETTINGS_SIZE);
  std::vector<uint8_t> names(8);
  for (const std::string& s : {std::string("CUPS"), queue, std::string()}) {
    // The header holds the offset of each string, and the current length tells which slot is due.
    // For a queue named "Lab" the strings start at 8, 13 (8 + "CUPS" + zero) and 17, stored in
    // slots 0, 2 and 4.
    PutU16(names.data(),
           names.size() == 8    ? 0
           : names.size() == 13 ? 2
                                : 4,
           static_cast<int32_t>(names.size()));
    names.insert(names.end(), s.begin(), s.end());
    names.push_back(0);
  }
  MemHandle nameBlock = MemAlloc(names.size());
  if (!mode || !nameBlock) {
    if (mode) MemFree(mode);
    if (nameBlock) MemFree(nameBlock);
    return false;
  }
  {
    MemLocked<uint8_t> p(mode);
    // The zero fill also ends the queue name, since the copy below brings no terminator.
    std::memset(p.get(), 0, PRINTER_SETTINGS_SIZE);
    std::memcpy(p.get() + SET_NAME, queue.data(), queue.size());
    PutU16(p.get(), SET_SIZE, PRINTER_SETTINGS_SIZE);
    PutU16(p.get(), SET_ORIENT, orientation == 2 ? 2 : 1);
    PutU16(p.get(), SET_PAPER, paperCode);
    PutU16(p.get(), SET_LENGTH, length);
    PutU16(p.get(), SET_WIDTH, width);
    PutU16(p.get(), SET_SCALE, 100);
    PutU16(p.get(), SET_COPIES, 1);
    PutU16(p.get(), SET_COLOR,
           queue != PRINTER_TO_FILE && PrinterGetBackend().IsColor(queue) ? 2 : 1);
    // The queue's margins are rounded from hundredths to tenths of a millimetre: 635 becomes 64.
    const int32_t margins[4] = {paper.left, paper.top, paper.right, paper.bottom};
    for (int i = 0; i < 4; ++i)
      PutU16(p.get(), SET_MARGINS + 2 * i, (margins[i] + 5) / 10);
    MemLocked<uint8_t> n(nameBlock);
    std::memcpy(n.get(), names.data(), names.size());
  }
  ReleaseChoice(state);
  state.devMode = mode;
  state.devNames = nameBlock;
  return true;
}

std::string PrinterQueueName(const PrinterState& state) {
  if (!state.devNames || MemSize(state.devNames) < 8) return {};
  MemLocked<uint8_t> p(state.devNames);
  // The word at 2 is the queue name's offset, as PrinterMakeChoice writes it. Both the offset and
  // the text length are checked against the block size, so a name without a closing zero stops at
  // the block's end.
  size_t at = GetU16(p.get(), 2), size = MemSize(state.devNames);
  if (at >= size) return {};
  const char* s = reinterpret_cast<const char*>(p.get() + at);
  return std::string(s, strnlen(s, size - at));
}

int16_t PrinterGetOrientation(const PrinterState& state) {
  MemLocked<uint8_t> lock(state.devMode);
  const uint8_t* p = Settings(state, lock);
  return p && GetU16(p, SET_ORIENT) == 2 ? 2 : 1;
}

int16_t PrinterGetDefault(PrinterState& state) {
  std::string queue = DefaultQueue();
  return PrinterMakeChoice(state, queue.empty() ? PRINTER_TO_FILE : queue, 0, 1) ? 1 : 0;
}

int16_t PrinterCheckSetup(PrinterState& state) {
  if ((!state.devMode || !state.devNames) && !PrinterGetDefault(state)) return 0;
  std::string name = PrinterQueueName(state);
  // A stored queue that has since disappeared is replaced by the default one.
  if (name.empty() || !QueueExists(name)) {
    ReleaseChoice(state);
    if (!PrinterGetDefault(state)) return 0;
  }
  // Must be set before PrinterComputeMetrics, which scales every size by it.
  state.resolution = 72;
  PrinterReadOptions(state);
  state.gutter = 0;
  PrinterComputeMetrics(state);
  return 1;
}

void PrinterComputeMetrics(PrinterState& state) {
  MemLocked<uint8_t> lock(state.devMode);
  const uint8_t* p = Settings(state, lock);
  const int32_t res = state.resolution > 0 ? state.resolution : 72;
  int32_t width = 2100, length = 2970, margins[4] = {64, 64, 64, 64};
  state.scale = 100;
  state.paperCode = 0;
  if (p) {
    state.paperCode = static_cast<int16_t>(GetU16(p, SET_PAPER));
    width = GetU16(p, SET_WIDTH);
    length = GetU16(p, SET_LENGTH);
    // A known paper code overrides the stored width and length; these count only for other codes.
    PrinterPaperSize(state.paperCode, width, length);
    int32_t scale = GetU16(p, SET_SCALE);
    state.scale = static_cast<int16_t>(scale >= 25 && scale <= 400 ? scale : 100);
    for (int i = 0; i < 4; ++i)
      margins[i] = GetU16(p, SET_MARGINS + 2 * i);
    state.color = GetU16(p, SET_COLOR) == 2 ? 1 : 0;
    // Copies 31 bytes and sets the last one, so the name is terminated even if the stored field is
    // full.
    std::memcpy(state.deviceName, p + SET_NAME, 31);
    state.deviceName[31] = 0;
    if (GetU16(p, SET_ORIENT) == 2) {
      std::swap(width, length);
      // Turned a quarter to the left: the top edge becomes the left one.
      const int32_t m[4] = {margins[1], margins[2], margins[3], margins[0]};
      std::copy(m, m + 4, margins);
    }
  } else {
    std::strcpy(state.deviceName, "Default Device");
  }
  // The printable part in whole millimetres, as the device reports it.
  int32_t printMmW = std::max<int32_t>(1, (width - margins[0] - margins[2] + 5) / 10);
  int32_t printMmH = std::max<int32_t>(1, (length - margins[1] - margins[3] + 5) / 10);
  // Tenths of a millimetre per inch are 254. An A4 sheet with margins of 64 has 197 printable
  // millimetres, and 197 * 72 * 10 / 254 gives 558 units.
  state.printableWidth = static_cast<int16_t>(printMmW * res * 10 / 254);
  state.printableHeight = static_cast<int16_t>(printMmH * res * 10 / 254);
  int32_t pw = p ? width * res / 254 * state.scale / 100 : 0;
  int32_t ph = p ? length * res / 254 * state.scale / 100 : 0;
  // Without a settings block pw is 0, and the paper is taken as 18 units wider than the printable
  // part.
  state.paperWidth = static_cast<int16_t>(pw > 0 ? pw : state.printableWidth + 18);
  state.paperHeight = static_cast<int16_t>(ph > 0 ? ph : state.printableHeight + 18);
}

GdiDC PrinterInfoDc(PrinterState& state) {
  if (!state.devMode || !state.devNames) return 0;
  GdiDC dc = GdiCreateCompatibleDC(0);
  if (!dc) return 0;
  // In GDI the extents set below take effect only in a mapping mode that allows them, so the mode
  // comes first. Then one inch of logical units maps to PRINTER_DPI device units.
  GdiSetMapMode(dc, MM_ANISOTROPIC);
  GdiSetWindowExt(dc, state.resolution > 0 ? state.resolution : 72,
                  state.resolution > 0 ? state.resolution : 72);
  GdiSetViewportExt(dc, PRINTER_DPI, PRINTER_DPI);
  return dc;
}

// Turns 1/72 inch into thousandths of an inch, adding half the divisor to round: 18 gives 250.
// Negative margins count as 0.
int32_t PrinterMarginToDialog(int16_t margin) {
  return (std::max<int32_t>(margin, 0) * 1000 + 36) / 72;
}

int16_t PrinterMarginFromDialog(int32_t value) {
  // Each unit is 13.9 thousandths, so a margin shown and read back is the one it was.
  int32_t v = (std::max<int32_t>(value, 0) * 72 + 500) / 1000;
  return static_cast<int16_t>(std::min<int32_t>(v, 32767));
}

void PrinterPaperPoints(const PrinterState& state, double& width, double& height) {
  const double res = state.resolution > 0 ? state.resolution : 72;
  // A fallback from the whole-unit metrics. When the settings can be read, the size is worked out
  // again without that rounding: A4 is 595.28 points wide instead of 595.
  width = state.paperWidth * 72.0 / res;
  height = state.paperHeight * 72.0 / res;
  MemLocked<uint8_t> lock(state.devMode);
  const uint8_t* p = Settings(state, lock);
  if (!p) return;
  int32_t w = GetU16(p, SET_WIDTH), l = GetU16(p, SET_LENGTH);
  PrinterPaperSize(static_cast<int16_t>(GetU16(p, SET_PAPER)), w, l);
  if (w <= 0 || l <= 0) return;
  if (GetU16(p, SET_ORIENT) == 2) std::swap(w, l);
  const double scale = state.scale > 0 ? state.scale / 100.0 : 1.0;
  width = w * 72.0 / 254 * scale;
  height = l * 72.0 / 254 * scale;
}
