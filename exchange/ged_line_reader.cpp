// The mapped file and its line reads. Every read is bounded by the end of the view, so the
// last line of a file needs no copy of its own; the tail read only narrows what one read may
// see. Counts and offsets are 32-bit and compared signed, so neither a long run of blank
// lines nor a file shorter than one line can wrap them.
#include "exchange/ged_line_reader.h"

#include "platform/os_file.h"

#include <cstring>

MapFile gMapFile;

namespace {

OsFileView gMapView;

bool IsSkipped(uint32_t c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == 0x1A;
}
bool IsLineEnd(uint32_t c) {
  return c == '\r' || c == '\n' || c == 0 || c == 0x1A;
}

int16_t EncodingOf(const uint8_t* p, int32_t size, int32_t* textStart) {
  *textStart = 0;
  if (size >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
    *textStart = 3;
    return MAPFILE_UTF8_BOM;
  }
  if (size >= 2 && p[0] == 0xFF && p[1] == 0xFE) {
    *textStart = 2;
    return MAPFILE_UTF16_LE;
  }
  if (size >= 2 && p[0] == 0xFE && p[1] == 0xFF) {
    *textStart = 2;
    return MAPFILE_UTF16_BE;
  }
  // Without a mark: a GEDCOM file begins with the level "0".
  if (size >= 2 && p[0] == '0' && p[1] == 0) return MAPFILE_UTF16_LE;
  if (size >= 2 && p[0] == 0 && p[1] == '0') return MAPFILE_UTF16_BE;
  return MAPFILE_BYTES;
}

// Lines of single bytes between from and end.
int32_t ReadBytes(char* dst, int32_t from, int32_t end) {
  const uint8_t* v = gMapView.data;
  int32_t p = from;
  dst[0] = 0;
  while (p < end && IsSkipped(v[p]))
    ++p;
  if (p >= end) return p - from;
  if (v[p] == 0) return p + 1 - from;
  int32_t n = 0;
  while (p < end && n < MAPFILE_LINE_MAX) {
    uint8_t c = v[p++];
    if (IsLineEnd(c)) {
      dst[n] = 0;
      return p - from;
    }
    dst[n++] = static_cast<char>(c);
  }
  // Cut at the limit: the rest of the line is the next read's, and a character is not split.
  if (p < end && !IsLineEnd(v[p])) {
    int32_t back = 0;
    if (gMapFile.cut == MAPFILE_CUT_UTF8 && (v[p] & 0xC0) == 0x80) {
      int32_t b = 1;
      while (b <= 3 && (v[p - b] & 0xC0) == 0x80)
        ++b;
      if (b <= 3 && (v[p - b] & 0xC0) == 0xC0) back = b;
    } else if (gMapFile.cut == MAPFILE_CUT_ANSEL) {
      while (back < 8 && v[p - 1 - back] >= 0xE0 && v[p - 1 - back] <= 0xFE)
        ++back;
      if (back == 8) back = 0;
    }
    n -= back;
    p -= back;
  }
  dst[n] = 0;
  return p - from;
}

uint32_t Unit(int32_t at) {
  const uint8_t* v = gMapView.data + at;
  return gMapFile.encoding == MAPFILE_UTF16_LE ? v[0] | v[1] << 8 : v[0] << 8 | v[1];
}

// Lines of UTF-16 between from and end, given as UTF-8.
int32_t ReadUtf16(char* dst, int32_t from, int32_t end) {
  int32_t p = from;
  dst[0] = 0;
  while (p + 1 < end && IsSkipped(Unit(p)))
    p += 2;
  if (p + 1 >= end) return end - from; // an odd last byte goes with the blanks
  if (Unit(p) == 0) return p + 2 - from;
  int32_t n = 0;
  while (p + 1 < end) {
    uint32_t u = Unit(p);
    int32_t step = 2;
    if (IsLineEnd(u)) {
      p += 2;
      break;
    }
    if (u >= 0xD800 && u <= 0xDBFF && p + 3 < end) {
      uint32_t lo = Unit(p + 2);
      if (lo >= 0xDC00 && lo <= 0xDFFF) {
        u = 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00);
        step = 4;
      }
    }
    if (u >= 0xD800 && u <= 0xDFFF) u = 0xFFFD; // a lone surrogate
    char enc[4];
    int len;
    if (u < 0x80) {
      enc[0] = static_cast<char>(u), len = 1;
    } else if (u < 0x800) {
      enc[0] = static_cast<char>(0xC0 | u >> 6), enc[1] = static_cast<char>(0x80 | (u & 0x3F));
      len = 2;
    } else if (u < 0x10000) {
      enc[0] = static_cast<char>(0xE0 | u >> 12);
      enc[1] = static_cast<char>(0x80 | (u >> 6 & 0x3F));
      enc[2] = static_cast<char>(0x80 | (u & 0x3F));
      len = 3;
    } else {
      enc[0] = static_cast<char>(0xF0 | u >> 18);
      enc[1] = static_cast<char>(0x80 | (u >> 12 & 0x3F));
      enc[2] = static_cast<char>(0x80 | (u >> 6 & 0x3F));
      enc[3] = static_cast<char>(0x80 | (u & 0x3F));
      len = 4;
    }
    if (n + len > MAPFILE_LINE_MAX) break; // the rest is the next read's
    std::memcpy(dst + n, enc, len);
    n += len;
    p += step;
  }
  if (p + 1 == end && end == gMapFile.size) p = end; // an odd last byte
  dst[n] = 0;
  return p - from;
}

int32_t ReadLineWithin(char* dst, int32_t offset, int32_t end) {
  dst[0] = 0;
  if (!gMapView.data || offset < 0 || offset >= end) return 0;
  int32_t from = offset < gMapFile.textStart ? gMapFile.textStart : offset;
  int32_t skippedMark = from - offset;
  if (from >= end) return end - offset;
  bool utf16 = gMapFile.encoding == MAPFILE_UTF16_LE || gMapFile.encoding == MAPFILE_UTF16_BE;
  int32_t used = utf16 ? ReadUtf16(dst, from, end) : ReadBytes(dst, from, end);
  return skippedMark + used;
}

} // namespace

int16_t MapFileOpen(const char* fileName) {
  MapFileClose();
  OsFile f = OsFileOpen(fileName ? fileName : "", OS_ACCESS_READ, OS_SHARE_READ, OS_OPEN_EXISTING);
  if (f == OS_FILE_INVALID) return 0;
  int64_t size = OsFileSize(f);
  if (size < 0 || size > MAPFILE_MAX_SIZE || !OsFileMapView(f, gMapView)) {
    OsFileClose(f);
    gMapView = {};
    return 0;
  }
  gMapFile.file = f;
  gMapFile.view = gMapView.data;
  gMapFile.size = static_cast<int32_t>(gMapView.size);
  gMapFile.encoding = EncodingOf(gMapFile.view, gMapFile.size, &gMapFile.textStart);
  gMapFile.cut = gMapFile.encoding == MAPFILE_BYTES ? MAPFILE_CUT_BYTES : MAPFILE_CUT_UTF8;
  return 1;
}

void MapFileClose() {
  OsFileUnmapView(gMapView);
  if (gMapFile.file != OS_FILE_INVALID) OsFileClose(gMapFile.file);
  gMapFile = MapFile{};
}

int32_t MapFileSize() {
  return gMapFile.size;
}
int16_t MapFileEncoding() {
  return gMapFile.encoding;
}

int16_t MapFileTextIsUtf8() {
  if (gMapFile.utf8Text >= 0) return gMapFile.utf8Text;
  const uint8_t* v = gMapView.data;
  int32_t size = gMapFile.size, i = 0;
  bool beyondAscii = false, wellFormed = gMapFile.encoding == MAPFILE_BYTES && v;
  while (wellFormed && i < size) {
    uint8_t c = v[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    int more = c >= 0xC2 && c <= 0xDF   ? 1
               : c >= 0xE0 && c <= 0xEF ? 2
               : c >= 0xF0 && c <= 0xF4 ? 3
                                        : -1;
    if (more < 0 || i + more >= size) {
      wellFormed = false;
      break;
    }
    uint8_t lo = c == 0xE0 ? 0xA0 : c == 0xF0 ? 0x90 : 0x80;
    uint8_t hi = c == 0xED ? 0x9F : c == 0xF4 ? 0x8F : 0xBF;
    for (int k = 1; k <= more && wellFormed; ++k) {
      uint8_t b = v[i + k];
      wellFormed = b >= (k == 1 ? lo : 0x80) && b <= (k == 1 ? hi : 0xBF);
    }
    i += 1 + more;
    beyondAscii = true;
  }
  gMapFile.utf8Text = wellFormed && beyondAscii ? 1 : 0;
  return gMapFile.utf8Text;
}

void MapFileSetCut(int16_t cut) {
  if (gMapFile.encoding == MAPFILE_BYTES) gMapFile.cut = cut;
}

int32_t MapFileReadLine(char* dst, int32_t offset) {
  // int64_t: a file shorter than one line must not wrap the test.
  if (static_cast<int64_t>(offset) >= static_cast<int64_t>(gMapFile.size) - MAPFILE_LINE_MAX)
    return MapFileReadTail(dst, offset, MAPFILE_LINE_MAX);
  return ReadLineWithin(dst, offset, gMapFile.size);
}

int32_t MapFileReadTail(char* dst, int32_t offset, int32_t max) {
  dst[0] = 0;
  if (offset < 0 || offset >= gMapFile.size || max <= 0) return 0;
  int64_t end = static_cast<int64_t>(offset) + max;
  if (end > gMapFile.size) end = gMapFile.size;
  return ReadLineWithin(dst, offset, static_cast<int32_t>(end));
}

int16_t StrTakeFirstWord(char* text, char* word) {
  size_t n = std::strcspn(text, " \t");
  std::memcpy(word, text, n);
  word[n] = 0;
  size_t rest = std::strlen(text + n);
  std::memmove(text, text + n, rest + 1);
  return static_cast<int16_t>(rest);
}

int16_t StrSplitGedcomLine(char* line, char* tag, int16_t* blanks) {
  // The words are found in place and moved once: first word (the level), second word, the
  // blanks after it, and the value.
  auto isBlank = [](char c) { return c == ' ' || c == '\t'; };
  size_t a = 0;
  while (isBlank(line[a]))
    ++a;
  size_t b = a;
  while (line[b] && !isBlank(line[b]))
    ++b;
  int16_t level = 10;
  if (line[a] >= '0' && line[a] <= '9') {
    // More than four digits would wrap the number: such a line has no level.
    size_t d = a;
    int32_t value = 0;
    while (d < b && line[d] >= '0' && line[d] <= '9' && d - a < 5)
      value = value * 10 + (line[d++] - '0');
    level = d - a > 4 || value > 10 ? int16_t{10} : static_cast<int16_t>(value);
  }
  size_t c = b;
  while (isBlank(line[c]))
    ++c;
  size_t e = c;
  while (line[e] && !isBlank(line[e]))
    ++e;
  size_t v = e;
  while (isBlank(line[v]))
    ++v;
  if (blanks) *blanks = static_cast<int16_t>(v - e);
  size_t valueLen = std::strlen(line + v);
  if (level == 0) {
    // The record's cross-reference (or tag) stays in the line, the rest goes to the tag.
    std::memcpy(tag, line + v, valueLen + 1);
    std::memmove(line, line + c, e - c);
    line[e - c] = 0;
  } else {
    std::memcpy(tag, line + c, e - c);
    tag[e - c] = 0;
    std::memmove(line, line + v, valueLen + 1);
  }
  return level;
}
