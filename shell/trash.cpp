// Stand-in until the Trash dialog is built: the 200-entry list and its loading from the
// file. Nothing writes the blob here, so a stored Trash is kept as it is.
#include "shell/trash.h"

#include "core/call_trace.h"
#include "core/store.h"
#include "platform/memory.h"

namespace {
constexpr int32_t TRASH_ENTRIES = 200;
constexpr int32_t TRASH_ENTRY_BYTES = 8;
constexpr int16_t BLOB_TRASH = 0x1013;
MemHandle gTrash = 0;
int32_t gTrashCount = 0;
} // namespace

void TrashCreate() {
  TraceCall("TrashCreate");
  if (!gTrash) gTrash = MemAlloc(TRASH_ENTRIES * TRASH_ENTRY_BYTES);
  gTrashCount = 0;
}

void TrashLoad() {
  TraceCall("TrashLoad");
  int32_t size = 0;
  gTrashCount = 0;
  if (!gTrash || StoreGetBlobSize(BLOB_TRASH, size) != 0) return;
  if (size < 1 || size > TRASH_ENTRIES * TRASH_ENTRY_BYTES || size % TRASH_ENTRY_BYTES) return;
  MemLocked<uint8_t> p(gTrash);
  if (StoreGetBlob(BLOB_TRASH, p.get(), size) == 0) gTrashCount = size / TRASH_ENTRY_BYTES;
}

void TrashFree() {
  TraceCall("TrashFree");
  if (gTrash) MemFree(gTrash);
  gTrash = 0;
  gTrashCount = 0;
}
