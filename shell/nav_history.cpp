// The three navigation lists and their operations, and the Recalls' stored form: blob 0x1003,
// little-endian {i16 capacity, i16 position, i16 count, i16 checksum, count x i32 ids}, where
// the checksum is the 16-bit sum of the ids' low halves. An empty list is stored as no blob.
#include "shell/nav_history.h"

#include "core/call_trace.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "tools/id_list.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <vector>

MemHandle gFamilyHistory = 0;
MemHandle gRecalls = 0;
MemHandle gOverviewHistory = 0;
int16_t gNavLastMatch = 0;

namespace {

// One list locked for one operation; ids() follows the header in the block.
class NavLocked {
public:
  explicit NavLocked(MemHandle h) : lock_(h) {
    if (lock_) {
      // A block never holds more slots than it has room for, whatever its header says.
      int32_t room = (static_cast<int32_t>(MemSize(h)) - NAV_HEADER_BYTES) / 4;
      NavHistoryHeader& hd = head();
      hd.capacity = static_cast<int16_t>(std::clamp<int32_t>(hd.capacity, 0, room));
      hd.count = std::clamp<int16_t>(hd.count, 0, hd.capacity);
      hd.position = hd.count ? std::clamp<int16_t>(hd.position, 0, hd.count - 1) : 0;
    }
  }
  explicit operator bool() const { return static_cast<bool>(lock_); }
  NavHistoryHeader& head() const { return *reinterpret_cast<NavHistoryHeader*>(lock_.get()); }
  int32_t* ids() const { return reinterpret_cast<int32_t*>(lock_.get() + NAV_HEADER_BYTES); }

private:
  MemLocked<uint8_t> lock_;
};

// Removes entry i; the older entries move up one.
void NavEraseAt(NavHistoryHeader& hd, int32_t* ids, int16_t i) {
  std::copy(ids + i + 1, ids + hd.count, ids + i);
  hd.count--;
  ids[hd.count] = 0;
}

uint16_t NavChecksum(const int32_t* ids, int16_t count) {
  uint16_t sum = 0;
  for (int16_t i = 0; i < count; i++)
    sum = static_cast<uint16_t>(sum + static_cast<uint16_t>(ids[i] & 0xFFFF));
  return sum;
}

void NavFree(MemHandle& h) {
  if (h) MemFree(h);
  h = 0;
}

void NavFreeAll() {
  NavFree(gFamilyHistory);
  NavFree(gRecalls);
  NavFree(gOverviewHistory);
}

int16_t NavGet16(const uint8_t* p) {
  return static_cast<int16_t>(p[0] | (p[1] << 8));
}
void NavPut16(uint8_t* p, int16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8);
}

} // namespace

MemHandle NavHistoryCreate(int16_t capacity) {
  if (capacity < 1) return 0;
  MemHandle h = MemAlloc(NAV_HEADER_BYTES + 4 * static_cast<uint32_t>(capacity));
  if (!h) return 0;
  MemLocked<NavHistoryHeader> p(h);
  p->capacity = capacity;
  return h;
}

void NavHistoryClear(MemHandle h) {
  NavLocked l(h);
  if (!l) return;
  NavHistoryHeader& hd = l.head();
  std::fill(l.ids(), l.ids() + hd.capacity, 0);
  hd.position = hd.count = hd.checksum = 0;
}

void NavHistoryPush(int32_t id, MemHandle h, int16_t dedup) {
  NavLocked l(h);
  if (!l || id == 0) return;
  NavHistoryHeader& hd = l.head();
  int32_t* ids = l.ids();
  if (hd.capacity < 1) return;
  if (hd.position != 0 || gNavLastMatch != 0) {
    if (hd.count > 0 && ids[hd.position] == id) {
      gNavLastMatch = hd.position;
      return;
    }
    // Moving on from an older entry forgets the newer ones, as a browser does.
    std::copy(ids + hd.position, ids + hd.count, ids);
    std::fill(ids + hd.count - hd.position, ids + hd.count, 0);
    hd.count = static_cast<int16_t>(hd.count - hd.position);
    hd.position = 0;
  }
  if (hd.count == 0) {
    ids[0] = id;
    hd.count = 1;
    return;
  }
  int16_t kept = std::min<int16_t>(hd.count, static_cast<int16_t>(hd.capacity - 1));
  std::copy_backward(ids, ids + kept, ids + kept + 1);
  ids[0] = id;
  hd.count = static_cast<int16_t>(kept + 1);
  if (dedup) {
    for (int16_t i = 1; i < hd.count; i++)
      if (ids[i] == id) {
        NavEraseAt(hd, ids, i);
        break;
      }
  }
  assert(hd.count <= hd.capacity && hd.position == 0);
}

int32_t NavHistoryBack(MemHandle h) {
  NavLocked l(h);
  if (!l) return 0;
  NavHistoryHeader& hd = l.head();
  if (hd.position + 1 >= hd.count) return 0;
  hd.position++;
  return l.ids()[hd.position];
}

int32_t NavHistoryForward(MemHandle h) {
  NavLocked l(h);
  if (!l) return 0;
  NavHistoryHeader& hd = l.head();
  if (hd.position <= 0) return 0;
  hd.position--;
  return l.ids()[hd.position];
}

int16_t NavHistoryCountBack(MemHandle h) {
  NavLocked l(h);
  if (!l) return 0;
  const NavHistoryHeader& hd = l.head();
  return hd.position < hd.count ? static_cast<int16_t>(hd.count - hd.position - 1) : 0;
}

int16_t NavHistoryCountForward(MemHandle h) {
  NavLocked l(h);
  return l ? l.head().position : 0;
}

void NavHistoryRemove(MemHandle h, int32_t id) {
  NavLocked l(h);
  if (!l) return;
  NavHistoryHeader& hd = l.head();
  int32_t* ids = l.ids();
  for (int16_t i = 0; i < hd.count;) {
    if (ids[i] == id)
      NavEraseAt(hd, ids, i);
    else
      i++;
  }
  // Taking an entry out may leave the same family twice in a row; one of them is enough.
  for (int16_t i = 0; i + 1 < hd.count;) {
    if (ids[i] == ids[i + 1])
      NavEraseAt(hd, ids, i);
    else
      i++;
  }
  hd.position = hd.count ? std::clamp<int16_t>(hd.position, 0, hd.count - 1) : 0;
}

MemHandle NavHistoryToIdList(MemHandle h) {
  NavLocked l(h);
  if (!l || l.head().count < 1) return 0;
  MemHandle list = IdListCreate(l.head().count);
  if (!list) return 0;
  for (int16_t i = 0; i < l.head().count; i++)
    IdListAppend(list, static_cast<uint32_t>(l.ids()[i]));
  return list;
}

int16_t NavHistoryGetCount(MemHandle h) {
  NavLocked l(h);
  return l ? l.head().count : 0;
}

int16_t NavHistoryGetPosition(MemHandle h) {
  NavLocked l(h);
  return l ? l.head().position : 0;
}

int32_t NavHistoryGetAt(MemHandle h, int16_t index) {
  NavLocked l(h);
  if (!l || index < 0 || index >= l.head().count) return 0;
  return l.ids()[index];
}

// The three lists.

void NavCreateHistories() {
  TraceCall("NavCreateHistories");
  NavFreeAll();
  gFamilyHistory = NavHistoryCreate(NAV_FAMILY_CAPACITY);
  gRecalls = NavHistoryCreate(NAV_RECALLS_CAPACITY);
  gOverviewHistory = NavHistoryCreate(NAV_OVERVIEW_CAPACITY);
  NavHistoryClear(gFamilyHistory);
  NavHistoryClear(gRecalls);
  NavHistoryClear(gOverviewHistory);
}

void NavFreeHistories() {
  TraceCall("NavFreeHistories");
  NavFreeAll();
}

void NavPushFamily(int32_t familyId) {
  TraceCall("NavPushFamily");
  NavHistoryPush(familyId, gFamilyHistory, 0);
}

int32_t NavFamilyBack() {
  return NavHistoryBack(gFamilyHistory);
}

int32_t NavFamilyForward() {
  return NavHistoryForward(gFamilyHistory);
}

int16_t NavFamilyCount(int16_t forward) {
  return forward ? NavHistoryCountForward(gFamilyHistory) : NavHistoryCountBack(gFamilyHistory);
}

void NavClearFamilyHistory() {
  NavHistoryClear(gFamilyHistory);
}

void NavForgetFamily(int32_t id) {
  NavHistoryRemove(gFamilyHistory, id);
}

int16_t NavRecallsOn() {
  return SettingsGetLong(FS_OFF_RECALLS_ON) != 0 ? 1 : 0;
}

void NavSetRecallsOn(int16_t on) {
  SettingsSetLong(FS_OFF_RECALLS_ON, on ? 1 : 0);
}

void NavPushRecall(int32_t value) {
  if (!NavRecallsOn()) return;
  NavHistoryPush(value & 0xFFFFFF, gRecalls, 1);
}

void NavForgetRecall(int32_t id) {
  NavHistoryRemove(gRecalls, id);
}

void NavClearRecalls() {
  NavHistoryClear(gRecalls);
}

int16_t NavLoadRecalls() {
  TraceCall("NavLoadRecalls");
  if (!gRecalls || !StoreIsOpen()) return 0;
  int32_t size = 0;
  if (StoreGetBlobSize(BLOB_RECALLS, size) != 0) return 0;
  int32_t room = static_cast<int32_t>(MemSize(gRecalls));
  if (size <= NAV_HEADER_BYTES || size > room) return 0;
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  bool read = StoreGetBlob(BLOB_RECALLS, bytes.data(), size) == 0;
  int16_t count = NavGet16(&bytes[4]);
  uint16_t checksum = static_cast<uint16_t>(NavGet16(&bytes[6]));
  bool ok = read && count == (size - NAV_HEADER_BYTES) / 4;
  NavHistoryHeader hd{NAV_RECALLS_CAPACITY, 0, ok ? count : int16_t{0},
                      static_cast<int16_t>(checksum)};
  int32_t ids[NAV_RECALLS_CAPACITY] = {};
  for (int16_t i = 0; i < hd.count; i++) {
    const uint8_t* q = &bytes[NAV_HEADER_BYTES + 4 * i];
    ids[i] = static_cast<int32_t>(q[0] | (q[1] << 8) | (q[2] << 16) |
                                  (static_cast<uint32_t>(q[3]) << 24));
  }
  ok = ok && NavChecksum(ids, hd.count) == checksum;
  {
    MemLocked<uint8_t> p(gRecalls);
    std::memcpy(p.get(), &hd, NAV_HEADER_BYTES);
    std::memcpy(p.get() + NAV_HEADER_BYTES, ids, sizeof ids);
  }
  if (ok) return 0;
  NavHistoryClear(gRecalls);
  return 1;
}

void NavSaveRecalls() {
  TraceCall("NavSaveRecalls");
  if (!gRecalls || !StoreIsOpen()) return;
  std::vector<uint8_t> bytes;
  {
    NavLocked l(gRecalls);
    NavHistoryHeader& hd = l.head();
    hd.checksum = static_cast<int16_t>(NavChecksum(l.ids(), hd.count));
    if (hd.count > 0) {
      bytes.resize(NAV_HEADER_BYTES + 4 * static_cast<size_t>(hd.count));
      NavPut16(&bytes[0], hd.capacity);
      NavPut16(&bytes[2], hd.position);
      NavPut16(&bytes[4], hd.count);
      NavPut16(&bytes[6], hd.checksum);
      for (int16_t i = 0; i < hd.count; i++) {
        auto v = static_cast<uint32_t>(l.ids()[i]);
        for (int b = 0; b < 4; b++)
          bytes[NAV_HEADER_BYTES + 4 * i + b] = static_cast<uint8_t>(v >> (8 * b));
      }
    }
  }
  if (bytes.empty())
    StorePutBlob(BLOB_RECALLS, nullptr, 0);
  else
    StorePutBlob(BLOB_RECALLS, bytes.data(), static_cast<int32_t>(bytes.size()));
}

// The Overview chart's history.

void NavPushOverview(int32_t id) {
  NavHistoryPush(id, gOverviewHistory, 0);
}
int32_t NavOverviewBack() {
  return NavHistoryBack(gOverviewHistory);
}
int32_t NavOverviewForward() {
  return NavHistoryForward(gOverviewHistory);
}
int16_t NavOverviewCount(int16_t forward) {
  return forward ? NavHistoryCountForward(gOverviewHistory) : NavHistoryCountBack(gOverviewHistory);
}
void NavClearOverviewHistory() {
  NavHistoryClear(gOverviewHistory);
}
