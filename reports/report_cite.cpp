// Citation numbers of the running report. The table block is what the numbering keeps; two
// lookups beside it (by source and detail, and by number) make numbering and the endnote walk
// cost log n a step, so a report with many thousands of citations stays quick.
#include "reports/report_cite.h"

#include "output/report_job.h"
#include "output/services/citations.h"
#include "reports/report_options.h"

#include <cassert>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>

// Each citation in the text comes to CiteNumGetMarker, which finds its entry or appends one and
// builds the marker; the endings later walk the entries with CiteNumNext. The lookups hold offsets
// into the block, not pointers, so they stay valid when it grows and moves. Block, size, next
// number and lookups must change together, which is why creating, resetting and freeing all clear
// the lookups.
MemHandle gCiteNumTable = 0;
int32_t gCiteTableBytes = 0;
int32_t gCiteNextNumber = 1;

namespace {

constexpr int32_t ENTRY_FIXED = 13; // length counts 13 + the detail's length
constexpr int32_t OFF_NUMBER = 2;
constexpr int32_t OFF_SOURCE = 6;
constexpr int32_t OFF_DETAIL = 10;

struct Lookups {
  // The next entry is written over this ending short.
  int32_t end = 0; // offset of the ending short
  std::unordered_map<int32_t, int32_t> firstOfSource;
  std::map<std::pair<int32_t, std::string>, int32_t> bySourceDetail;
  std::map<int32_t, int32_t> byNumber;
  void Clear() {
    end = 0;
    firstOfSource.clear();
    bySourceDetail.clear();
    byNumber.clear();
  }
};
Lookups gLookups;

// Entries have varying lengths, so their numbers can lie at unaligned addresses; copying bytes
// avoids reading them through a typed pointer.
template <typename T> T Get(const uint8_t* p) {
  T v;
  std::memcpy(&v, p, sizeof v);
  return v;
}
template <typename T> void Put(uint8_t* p, T v) {
  std::memcpy(p, &v, sizeof v);
}

bool Grow(int32_t bytes) {
  if (!MemRealloc(gCiteNumTable, static_cast<uint32_t>(bytes))) return false;
  gCiteTableBytes = bytes;
  return true;
}

// Appends an entry; its offset, or -1 when the block cannot grow.
int32_t Append(int32_t sourceId, const std::string& detail, int32_t number) {
  // A detail of 4 characters gives length 17: the detail fills offsets 10 to 13, its NUL is at 14
  // and the next entry starts at 17.
  int32_t length = ENTRY_FIXED + static_cast<int32_t>(detail.size());
  int32_t at = gLookups.end;
  if (at + length + 2 > gCiteTableBytes && !Grow(at + length + 2 + CITE_TABLE_STEP)) return -1;
  {
    MemLocked<uint8_t> p(gCiteNumTable);
    uint8_t* e = p.get() + at;
    // Zeroing two bytes past the entry also writes the new ending short.
    std::memset(e, 0, static_cast<size_t>(length) + 2);
    Put<int16_t>(e, static_cast<int16_t>(length));
    Put<int32_t>(e + OFF_NUMBER, number);
    Put<int32_t>(e + OFF_SOURCE, sourceId);
    std::memcpy(e + OFF_DETAIL, detail.data(), detail.size());
  }
  gLookups.end = at + length;
  // emplace keeps an existing key, so a source or number stays tied to its first entry.
  gLookups.firstOfSource.emplace(sourceId, at);
  gLookups.bySourceDetail.emplace(std::make_pair(sourceId, detail), at);
  gLookups.byNumber.emplace(number, at);
  return at;
}

} // namespace

int16_t CiteNumCreate() {
  CiteNumFree();
  gCiteNumTable = MemAlloc(CITE_TABLE_START_BYTES);
  if (!gCiteNumTable) return 1;
  gCiteTableBytes = CITE_TABLE_START_BYTES;
  CiteNumReset();
  return 0;
}

void CiteNumFree() {
  if (gCiteNumTable) MemFree(gCiteNumTable);
  gCiteNumTable = 0;
  gCiteTableBytes = 0;
  gCiteNextNumber = 1;
  gLookups.Clear();
}

// Keeps the block at its present size, so a report in several parts need not allocate again.
void CiteNumReset() {
  gLookups.Clear();
  gCiteNextNumber = 1;
  if (!gCiteNumTable) return;
  MemLocked<uint8_t> p(gCiteNumTable);
  Put<int16_t>(p.get(), 0);
}

int16_t CiteNumExists() {
  return gCiteNumTable ? 1 : 0;
}

int32_t CiteNumGetMarker(int32_t sourceId, const char* detail, char* markerOut) {
  markerOut[0] = 0;
  if (!gCiteNumTable) return 0;
  if (!detail) detail = "";
  int16_t style = SettingsGetShort(CITE_OPT_STYLE);
  if (style == 0 && (gOutDest == OUT_WORDPROC_TEXT || gOutDest == OUT_TEXT_FILE)) style = 1;
  int32_t detailMode = SettingsGetLong(CITE_OPT_DETAIL);
  bool withEndnotes = detailMode == CITE_DETAIL_WITH_ENDNOTES;
  // Here the source's own id serves as its number. Citing sources 7, 3, 7 gives 7, 3, 7 this way,
  // and 1, 2, 1 when numbers are counted up.
  if (SettingsGetLong(CITE_OPT_ENDNOTES) == 0 ||
      (!withEndnotes && SettingsGetLong(CITE_OPT_RENUMBER) == 0))
    gCiteNextNumber = sourceId;

  int32_t at = -1;
  if (withEndnotes) {
    auto it = gLookups.bySourceDetail.find({sourceId, detail});
    if (it != gLookups.bySourceDetail.end()) at = it->second;
  } else {
    auto it = gLookups.firstOfSource.find(sourceId);
    if (it != gLookups.firstOfSource.end()) at = it->second;
  }
  if (at < 0) {
    // Without endnote details the entry is stored with an empty one, so a source has a single
    // entry however its citations differ. The counter moves on only after the append succeeded.
    at = Append(sourceId, withEndnotes ? detail : "", gCiteNextNumber);
    if (at < 0) return 0;
    ++gCiteNextNumber;
  }
  int32_t number = 0;
  {
    MemLocked<uint8_t> p(gCiteNumTable);
    number = Get<int32_t>(p.get() + at + OFF_NUMBER);
  }
  // Keep room past the entry used for the next ones.
  if (gCiteTableBytes - gLookups.end < CITE_TABLE_SLACK) Grow(gCiteTableBytes + CITE_TABLE_STEP);

  std::string marker = style == 1 ? "[" : style == 2 ? " \xAE" : "";
  marker += std::to_string(number);
  const char* close = style == 1 ? "]" : "";
  if (detailMode == CITE_DETAIL_WITH_CITATIONS && detail[0]) {
    // Leaves room for the NUL, the ", " and the closing bracket, so only the detail is cut. Number
    // 12 in style 1 with detail "p. 5" gives "[12, p. 5]".
    size_t room = CITE_MARKER_SIZE - 1 - marker.size() - 2 - std::strlen(close);
    marker += ", ";
    marker.append(detail, std::min(room, std::strlen(detail)));
  }
  marker += close;
  assert(marker.size() < CITE_MARKER_SIZE);
  std::memcpy(markerOut, marker.c_str(), marker.size() + 1);
  return number;
}

int32_t CiteNumNext(int32_t after, int32_t* sourceId, char* detailOut) {
  if (detailOut) detailOut[0] = 0;
  if (!gCiteNumTable) return 0;
  // Strictly above, so passing back the number last returned steps through the table; start with
  // 0.
  auto it = gLookups.byNumber.upper_bound(after);
  if (it == gLookups.byNumber.end()) return 0;
  MemLocked<uint8_t> p(gCiteNumTable);
  const uint8_t* e = p.get() + it->second;
  if (sourceId) *sourceId = Get<int32_t>(e + OFF_SOURCE);
  if (detailOut) {
    const char* d = reinterpret_cast<const char*>(e + OFF_DETAIL);
    std::snprintf(detailOut, CITE_DETAIL_SIZE, "%s", d);
  }
  return it->first;
}
