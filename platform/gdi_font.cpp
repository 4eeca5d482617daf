// Fonts: faces matched through fontconfig, their metrics and glyph advances.
#include "platform/gdi_internal.h"

namespace gdi {

struct FontFace {};

std::shared_ptr<FontFace> FontFaceFor(const GdiLogFont&) {
  return std::make_shared<FontFace>();
}

} // namespace gdi
