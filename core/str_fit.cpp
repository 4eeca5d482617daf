// Text fitting by measuring in the DC; widths grow with every character, so the first
// prefix that fails ends the search.
#include "core/str_fit.h"

#include "core/str_fields.h"

#include <cstring>
#include <string_view>

int32_t StrFitWidth(GdiDC dc, char* text, int32_t width) {
  if (!text) return 0;
  size_t len = std::strlen(text);
  int32_t w = GdiGetTextExtent(dc, std::string_view(text, len)).cx;
  while (w > width && len > 1) {
    text[--len] = 0;
    w = GdiGetTextExtent(dc, std::string_view(text, len)).cx;
  }
  return w;
}

int16_t StrCharsThatFit(GdiDC dc, const char* text, int32_t width) {
  if (!text) return 0;
  int16_t line = StrLenToBreak(text);
  int16_t fit = 0;
  while (fit < line &&
         GdiGetTextExtent(dc, std::string_view(text, static_cast<size_t>(fit) + 1)).cx < width)
    ++fit;
  return fit;
}
