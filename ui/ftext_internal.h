// What the layout's modules share: the walk over marked text piece by piece, and measuring in
// the font the engine has selected into gFtextDC.
#pragma once

#include "ui/marked_text.h"
#include "ui/text_style.h"

#include <cstddef>
#include <cstdint>
#include <limits>

namespace ftext {

enum PieceKind : int16_t {
  PIECE_END,   // a NUL or the stored length
  PIECE_CHAR,  // a plain byte: one visible character
  PIECE_BREAK, // a CR, or an LF not after a CR: a line break, one visible character
  PIECE_SKIP,  // an LF after a CR: part of the break, not counted
  PIECE_MARK,  // a mark that shows nothing; the style may have changed
  PIECE_CITE,  // a mark that shows a citation: one visible character
};

struct Piece {
  PieceKind kind;
  int32_t length;
  MarkValue value; // of a citation
  int32_t Visible() const {
    return kind == PIECE_CHAR || kind == PIECE_BREAK || kind == PIECE_CITE ? 1 : 0;
  }
};

constexpr int32_t NO_LIMIT = std::numeric_limits<int32_t>::max();

// The piece at pos; a mark changes style when one is given.
Piece NextPiece(const char* text, int32_t pos, int32_t limit, TextStyle* style);

// Width of one byte, and of a run, in the font now selected by the engine.
int32_t CharWidth(unsigned char c);
int32_t RunWidth(const char* p, int32_t n);
// The citation's text ("%ld" of its number, or its literal) into out.
void FormatCite(const MarkValue& v, char* out, size_t size);
// The width of a citation drawn after the running style; the running style is selected again.
int32_t CiteWidth(const MarkValue& v, TextStyle& running);
// The style citations are drawn in after the running one.
TextStyle CiteStyle(const TextStyle& running);

} // namespace ftext
