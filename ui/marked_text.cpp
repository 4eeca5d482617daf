// Readers and writers of marked text.
#include "ui/marked_text.h"

#include "core/str_numbers.h"
#include "core/value_list.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

// The bytes of the last mark read, without its delimiters and always ended.
char gMarkCopy[MARK_MAX_LENGTH + 1];

// Bits of TextStyle::attributes, which combine: bold and underline together are 5.
constexpr int16_t ATTR_BOLD = 1, ATTR_ITALIC = 2, ATTR_UNDERLINE = 4;

// Copies the mark at text into gMarkCopy and answers its length (the first byte included).
// The copy stops at a NUL, before another MARK_OPEN, after MARK_CLOSE (which is dropped), or
// when the mark has reached its longest length.
int16_t CopyMark(const char* text) {
  // length counts the bytes consumed and n the bytes copied. MARK_OPEN, "b0", MARK_CLOSE gives
  // length 4 and the copy "b0". The first byte is counted without being looked at, so the caller
  // must already stand on a mark.
  int32_t length = 1, n = 0;
  while (length < MARK_MAX_LENGTH) {
    auto c = static_cast<unsigned char>(text[length]);
    // Neither byte is counted, so a caller that advances by the answer lands on it.
    if (c == 0 || c == MARK_OPEN) break;
    ++length;
    if (c == MARK_CLOSE) break;
    gMarkCopy[n++] = static_cast<char>(c);
  }
  gMarkCopy[n] = 0;
  return static_cast<int16_t>(length);
}

int16_t AttributeOf(char code) {
  switch (code) {
  case 'b': return ATTR_BOLD;
  case 'i': return ATTR_ITALIC;
  case 'u': return ATTR_UNDERLINE;
  default: return 0;
  }
}

// Appends to out while there is room, keeping it ended; answers the new length.
class Writer {
public:
  // A null out gets size 0, which turns every later write into nothing.
  Writer(char* out, int32_t size) : out_(out), size_(out ? size : 0) {
    if (size_ > 0) out_[0] = 0;
  }
  void Mark(char code, const char* argument) {
    // The longest mark made here is a colour of -32768: 1 + 1 + 6 + 1 = 9 bytes and the NUL.
    char mark[16];
    int n = std::snprintf(mark, sizeof mark, "%c%c%s%c", MARK_OPEN, code, argument, MARK_CLOSE);
    // One byte is held back for the NUL. A mark that does not fit is cut short, not left out, so
    // out needs room for all of them.
    for (int i = 0; i < n && length_ + 1 < size_; ++i)
      out_[length_++] = mark[i];
    if (size_ > 0) out_[length_] = 0;
  }
  void Colour(int16_t colour) {
    char number[8];
    std::snprintf(number, sizeof number, "%d", colour);
    Mark('c', number);
  }
  int16_t Length() const { return static_cast<int16_t>(length_); }

private:
  char* out_;
  int32_t size_;
  int32_t length_ = 0;
};

// These two tables and the wanted array in MarkStyleChange share one order: bold, italic,
// underline.
constexpr char kAttributeCodes[3] = {'b', 'i', 'u'};
constexpr int16_t kAttributeBits[3] = {ATTR_BOLD, ATTR_ITALIC, ATTR_UNDERLINE};

} // namespace

// Applies one mark to the running style or reports its value; either pointer may be null. The
// length is answered for unknown codes too, so the caller can step over them.
int16_t MarkParse(const char* text, TextStyle* style, MarkValue* value) {
  if (value) *value = MarkValue{};
  int16_t length = CopyMark(text);
  char code = gMarkCopy[0];
  // An empty mark has code 0 and also leaves here.
  if (code < 'b' || code > 'u') return length;
  switch (code) {
  case 'b':
  case 'i':
  case 'u':
    if (style) {
      int16_t bit = AttributeOf(code);
      // Only a '0' right after the letter switches the attribute off; no argument, or any other,
      // switches it on.
      if (gMarkCopy[1] == '0')
        style->attributes = static_cast<int16_t>(style->attributes & ~bit);
      else
        style->attributes = static_cast<int16_t>(style->attributes | bit);
    }
    break;
  case 'c':
    if (style) style->colour = StrToShort(gMarkCopy + 1);
    break;
  case 'n':
    if (style) style->fontNumber = StrToShort(gMarkCopy + 1);
    break;
  case 'p':
    if (style) style->pointSize = StrToShort(gMarkCopy + 1);
    break;
  case 's':
  case 'k':
    if (value) value->number = StrToLong(gMarkCopy + 1);
    break;
  case 'e':
    // Points into the shared copy, so it holds only until the next MarkParse or MarkGetCode.
    if (value) value->literal = gMarkCopy + 1;
    break;
  default: break;
  }
  return length;
}

int16_t MarkGetCode(const char* text, int16_t* code, int32_t* value, char* detail,
                    int32_t detailSize) {
  int16_t length = CopyMark(text);
  auto letter = static_cast<unsigned char>(gMarkCopy[0]);
  int32_t v = 0;
  if (detail && detailSize > 0) detail[0] = 0;
  switch (letter) {
  case 'b':
  case 'i':
  case 'u': v = gMarkCopy[1] == '0' ? 0 : 1; break;
  case 'c': v = StrToShort(gMarkCopy + 1); break;
  case 's': {
    v = StrToLong(gMarkCopy + 1);
    if (detail && detailSize > 0 && gMarkCopy[1]) {
      // For "s12 page 4" the detail is "page 4". The search starts one byte after the first
      // argument character, which the test above has shown is not the NUL.
      const char* blank = std::strchr(gMarkCopy + 2, ' ');
      if (blank) std::snprintf(detail, static_cast<size_t>(detailSize), "%s", blank + 1);
    }
    break;
  }
  default: break;
  }
  if (code) *code = static_cast<int16_t>(letter);
  if (value) *value = v;
  return length;
}

// Works in place and writes no NUL, so the answered length is the only sign of the new end.
int32_t MarkStrip(char* text, int32_t length) {
  if (!text || length <= 0) return 0;
  // One pass: out trails the walk, and a complete mark is taken back out of it.
  int32_t out = 0, open = -1;
  for (int32_t i = 0; i < length; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == 0) break;
    if (c == MARK_CLOSE && open >= 0) {
      // With 'a', MARK_OPEN, 'b', MARK_CLOSE, 'x', open is 1 and out falls from 3 back to 1,
      // leaving "ax".
      out = open;
      open = -1;
      continue;
    }
    // A second opening before any close takes over, so the earlier, unfinished mark stays in the
    // text.
    if (c == MARK_OPEN) open = out;
    text[out++] = static_cast<char>(c);
  }
  return out;
}

// Removes only the 's' marks, in place and without writing a NUL; other marks stay. With a
// valueList each removed mark is also recorded there, in text order.
int32_t MarkStripCites(char* text, int32_t length, MemHandle valueList) {
  if (!text || length <= 0) return 0;
  int32_t out = 0;
  for (int32_t i = 0; i < length; ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == 0) break;
    if (c == MARK_OPEN && i + 1 < length && text[i + 1] == 's') {
      // Find the close within the text and the mark's longest length.
      int32_t limit = std::min(length, i + MARK_MAX_LENGTH);
      int32_t close = -1, blank = -1, idEnd = i + 2;
      for (int32_t j = i + 2; j < limit; ++j) {
        auto b = static_cast<unsigned char>(text[j]);
        if (b == 0) break;
        if (b == MARK_CLOSE) {
          close = j;
          break;
        }
        if (b == ' ' && blank < 0) blank = j;
      }
      // Without a close in reach, the opening byte is copied below like any other character.
      if (close >= 0) {
        if (valueList) {
          // Despite its name, idEnd is where the number starts. id runs up to the close, detail
          // included, while detail begins after the first blank.
          std::string id(text + idEnd, static_cast<size_t>(close - idEnd));
          std::string detail;
          if (blank >= 0) detail.assign(text + blank + 1, static_cast<size_t>(close - blank - 1));
          ValueListInsert(valueList, -1, StrToLong(id.c_str()), detail.c_str());
        }
        // out has not moved, so the mark disappears, and the loop's ++i steps past the close.
        i = close;
        continue;
      }
    }
    text[out++] = static_cast<char>(c);
  }
  return out;
}

int32_t MarkToAngleBrackets(char* text, int16_t convert) {
  if (!text) return 0;
  int32_t n = 0;
  for (; text[n]; ++n) {
    // Without convert the loop only measures the text.
    if (!convert) continue;
    auto c = static_cast<unsigned char>(text[n]);
    if (c == MARK_OPEN) text[n] = '<';
    if (c == MARK_CLOSE) text[n] = '>';
  }
  return n;
}

// Font number and point size are not compared. The longest result is three marks of 4 bytes and a
// colour of 9, so 22 bytes with the NUL always suffice.
int16_t MarkStyleDiff(const TextStyle& from, const TextStyle& to, char* out, int32_t outSize) {
  Writer w(out, outSize);
  for (int k = 0; k < 3; ++k) {
    int16_t bit = kAttributeBits[k];
    if ((from.attributes & bit) == (to.attributes & bit)) continue;
    w.Mark(kAttributeCodes[k], (to.attributes & bit) ? "" : "0");
  }
  if (from.colour != to.colour) w.Colour(to.colour);
  return w.Length();
}

// Called twice around a stretch of text: atStart set gives the marks that begin the change, 0
// those that undo it. Bold wanted but not in force gives "b" first and "b0" after. Both calls need
// the same inForce, since only differences from it are written; a negative wish leaves that
// attribute alone.
int16_t MarkStyleChange(char* out, int32_t outSize, const TextStyle& inForce,
                        const FtextStyleSpec& change, int16_t atStart) {
  Writer w(out, outSize);
  const int16_t wanted[3] = {change.bold, change.italic, change.underline};
  for (int k = 0; k < 3; ++k) {
    bool has = (inForce.attributes & kAttributeBits[k]) != 0;
    if (wanted[k] == 0 && has)
      w.Mark(kAttributeCodes[k], atStart ? "0" : "");
    else if (wanted[k] > 0 && !has)
      w.Mark(kAttributeCodes[k], atStart ? "" : "0");
  }
  if (change.colour != -1 && change.colour != inForce.colour)
    w.Colour(atStart ? change.colour : inForce.colour);
  return w.Length();
}
