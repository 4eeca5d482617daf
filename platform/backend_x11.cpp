#include "platform/win_internal.h"
std::unique_ptr<WinBackend> WinMakeX11Backend() {
  return nullptr;
}
