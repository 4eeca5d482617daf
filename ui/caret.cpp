// The caret and its stack of saved states.
#include "ui/caret.h"

#include "platform/gdi.h"
#include "platform/win.h"
#include "ui/ftext_layout.h"

#include <array>

namespace {

CaretState gCaret{};
std::array<CaretState, CARET_STACK_DEPTH> gCaretStack{};
int16_t gCaretDepth = 0;
// Focus gains that found the stack full; their losses must not take another field's state.
int32_t gCaretSkipped = 0;

void InvertBar() {
  if (!gFtextDC) return;
  GdiInvertRect(gFtextDC, WinRect{gCaret.x, gCaret.y - gCaret.ascent, gCaret.x + 1,
                                  gCaret.y + gCaret.descent});
}

} // namespace

void CaretInit() {
  gCaret = CaretState{};
  gCaret.blinkInterval = WinGetCaretBlinkTime();
  gCaretDepth = 0;
  gCaretSkipped = 0;
}

void CaretFree() {
  gCaretDepth = 0;
  gCaretSkipped = 0;
}

void CaretSetHeight(int16_t ascent, int16_t descent) {
  gCaret.ascent = ascent;
  gCaret.descent = descent;
}

void CaretMoveTo(int32_t x, int32_t y) {
  if (gCaret.active && gCaret.shown) {
    InvertBar();
    gCaret.shown = 0;
  }
  gCaret.x = x + 1;
  gCaret.y = y;
  gCaret.active = 1;
  gCaret.nextToggle = 0;
}

void CaretHide() {
  if (gCaret.active && gCaret.shown) InvertBar();
  gCaret.shown = 0;
  gCaret.active = 0;
}

void CaretBlink() {
  if (!gCaret.active) return;
  uint32_t now = WinGetTickCount();
  if (gCaret.nextToggle != 0 && now < gCaret.nextToggle) return;
  InvertBar();
  gCaret.shown = gCaret.shown ? 0 : 1;
  gCaret.nextToggle = now + gCaret.blinkInterval;
}

void CaretRestartBlink() {
  if (gCaret.active && gCaret.shown) {
    InvertBar();
    gCaret.shown = 0;
  }
  gCaret.nextToggle = WinGetTickCount() + gCaret.blinkInterval;
}

void CaretResetBlink() {
  gCaret.shown = 0;
  gCaret.nextToggle = 0;
}

void CaretMarkHidden() {
  gCaret.shown = 0;
}

void CaretPushPop(int16_t push) {
  if (push) {
    if (gCaretDepth >= CARET_STACK_DEPTH) {
      ++gCaretSkipped;
      return;
    }
    gCaretStack[static_cast<size_t>(gCaretDepth++)] = gCaret;
    CaretHide();
    return;
  }
  if (gCaretSkipped > 0) {
    --gCaretSkipped;
    return;
  }
  if (gCaretDepth == 0) return;
  gCaret = gCaretStack[static_cast<size_t>(--gCaretDepth)];
  CaretResetBlink();
  CaretRestartBlink();
}

const CaretState& CaretGetState() {
  return gCaret;
}
