// Stand-in until the family card is built: allocates and frees the element table so the
// open and close sequence holds its resources in the right order.
#include "shell/card_elements.h"

#include "core/call_trace.h"
#include "platform/memory.h"

namespace {
constexpr uint32_t CARD_ELEMENT_COUNT = 76;
constexpr uint32_t CARD_ELEMENT_BYTES = 32;
MemHandle gCardElements = 0;
} // namespace

void CardCreateElements() {
  TraceCall("CardCreateElements");
  if (!gCardElements) gCardElements = MemAlloc(CARD_ELEMENT_COUNT * CARD_ELEMENT_BYTES);
}

void CardFreeElements() {
  TraceCall("CardFreeElements");
  if (gCardElements) MemFree(gCardElements);
  gCardElements = 0;
}
