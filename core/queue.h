// The program's one ring queue of 32-bit record ids, used by the traversals of reports and
// searches both as a queue (QueueGet) and as a stack (QueueTakeLast).
#pragma once

#include "platform/memory.h"

#include <cstdint>

// Block: i16 put index, i16 take index, i16 capacity, i16 count, then capacity + 1 ids.
extern MemHandle gQueue;

int16_t QueueCreate(int16_t capacity); // 0, or 1 when memory runs out
int16_t QueuePut(int32_t id);          // 1 (with the system beep) when the queue is full
int16_t QueueGet(int32_t& id);         // the oldest id; 1 when empty
int16_t QueueTakeLast(int32_t& id);    // the newest id; 1 when empty
void QueueFree();
