// The headless desktop: a fixed 1280 x 1024 screen of 24 bits at 96 dpi with nothing on it;
// top-level windows live only in their surfaces, so runs are the same on every machine.
#include "platform/win_internal.h"

namespace {

class HeadlessBackend final : public WinBackend {
public:
  bool IsHeadless() const override { return true; }
  void TopCreated(WinData*) override {}
  void TopDestroyed(WinData*) override {}
  void TopShown(WinData*, bool) override {}
  void TopMoved(WinData*) override {}
  void TopTitle(WinData*) override {}
  void TopActivate(WinData*) override {}
  void Present(WinData*, const WinRect&) override {}
  bool Poll() override { return false; }
  bool Wait(int32_t) override { return false; }
  WinRect Screen() override { return WinRect{0, 0, 1280, 1024}; }
  WinRect WorkArea() override { return WinRect{0, 0, 1280, 1024}; }
  int32_t ScreenDepth() override { return 24; }
  int32_t ScreenDpi() override { return 96; }
  void SetCursorShape(uint32_t) override {}
  void WarpPointer(WinPoint) override {}
  void Beep() override {}
};

} // namespace

std::unique_ptr<WinBackend> WinMakeHeadlessBackend() {
  return std::make_unique<HeadlessBackend>();
}
