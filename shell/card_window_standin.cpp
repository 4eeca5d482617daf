// Stand-in for the card window until it is built: no card is ever shown.
#include "shell/card_window.h"

#include "platform/win.h"

WinHandle CardOpenWindow() {
  return 0;
}
LResult CardWndProc(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam) {
  return WinDefProc(hwnd, msg, wParam, lParam);
}
void CardOnCommand(WinHandle, int, LParam) {}
void CardPaint(WinHandle) {}
void CardInvalidate() {}
