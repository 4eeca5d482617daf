#include "editing/font_settings.h"

#include "core/call_trace.h"
#include "platform/resource.h"
#include "ui/font_list.h"

#include <cstdlib>
#include <cstring>
#include <string>

FontSetting gFontSettings[FONT_SETTING_COUNT];

namespace {
// Piece k of a text split at sep; empty when there are fewer pieces.
std::string FontPiece(const std::string& s, char sep, int k) {
  size_t start = 0;
  for (int i = 0; i < k; ++i) {
    start = s.find(sep, start);
    if (start == std::string::npos) return {};
    ++start;
  }
  return s.substr(start, s.find(sep, start) - start);
}
} // namespace

void FontsSetDefault(FontSetting& setting, int16_t n) {
  TraceCall("FontsSetDefault");
  std::string all;
  ResGetString(1103, all);
  std::string piece = FontPiece(all, '|', n);
  std::string face = FontPiece(piece, ',', 0);
  std::memset(&setting, 0, sizeof setting);
  std::strncpy(setting.face, face.c_str(), sizeof setting.face - 1);
  setting.fontNumber = FontListFindName(setting.face);
  int size = std::atoi(FontPiece(piece, ',', 1).c_str());
  setting.pointSize = static_cast<uint8_t>(size < 8 || size > 12 ? 9 : size);
  setting.style = static_cast<uint8_t>(std::atoi(FontPiece(piece, ',', 2).c_str()));
}
