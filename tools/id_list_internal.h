// Shared by the id list's files: a locked view of a list whose count is already cut to the
// room its block really has.
#pragma once

#include "platform/memory.h"
#include "tools/id_list.h"

#include <cstdint>

struct IdListView {
  explicit IdListView(MemHandle list);
  explicit operator bool() const { return header != nullptr; }

  MemLocked<uint8_t> lock;
  IdListHeader* header = nullptr;
  uint32_t* entries = nullptr;
  int32_t room = 0;  // entries the block holds
  int32_t count = 0; // the header's count, within 0..room
};
