// Ring queue in one movable block. A put or take index that passes the capacity wraps to 0;
// there are capacity + 1 places, of which at most capacity hold ids.
#include "core/queue.h"

#include "platform/os_system.h"

MemHandle gQueue = 0;

namespace {

struct QueueHeader {
  int16_t put, take, capacity, count;
};
static_assert(sizeof(QueueHeader) == 8);

int32_t* QueueIds(QueueHeader* q) {
  return reinterpret_cast<int32_t*>(q + 1);
}

int16_t QueueNext(const QueueHeader* q, int16_t index) {
  return index >= q->capacity ? 0 : static_cast<int16_t>(index + 1);
}

} // namespace

int16_t QueueCreate(int16_t capacity) {
  QueueFree();
  if (capacity < 0) capacity = 0;
  gQueue = MemAlloc(static_cast<uint32_t>(capacity) * 4 + 16);
  if (!gQueue) return 1;
  MemLocked<QueueHeader> q(gQueue);
  q->capacity = capacity;
  return 0;
}

int16_t QueuePut(int32_t id) {
  MemLocked<QueueHeader> q(gQueue);
  if (!q) return 1;
  if (q->count >= q->capacity) {
    OsBeep();
    return 1;
  }
  QueueIds(q.get())[q->put] = id;
  q->put = QueueNext(q.get(), q->put);
  ++q->count;
  return 0;
}

int16_t QueueGet(int32_t& id) {
  MemLocked<QueueHeader> q(gQueue);
  if (!q || q->count == 0) return 1;
  id = QueueIds(q.get())[q->take];
  q->take = QueueNext(q.get(), q->take);
  --q->count;
  return 0;
}

int16_t QueueTakeLast(int32_t& id) {
  MemLocked<QueueHeader> q(gQueue);
  if (!q || q->count == 0) return 1;
  q->put = q->put == 0 ? q->capacity : static_cast<int16_t>(q->put - 1);
  id = QueueIds(q.get())[q->put];
  --q->count;
  return 0;
}

void QueueFree() {
  if (gQueue) MemFree(gQueue);
  gQueue = 0;
}
