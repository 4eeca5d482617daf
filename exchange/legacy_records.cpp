// Reading the DOS edition's records: fields by their widths, note chains, dates and the cited
// note markers in texts. Every read stays inside the bytes it was given.
#include "core/date_calendar.h"
#include "core/date_format.h"
#include "core/date_parse.h"
#include "core/list.h"
#include "core/res_strings.h"
#include "core/services/field_texts.h"
#include "core/str_fields.h"
#include "core/value_list.h"
#include "exchange/legacy_convert.h"
#include "ui/marked_text.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

// Turns raw DOS records, note chains and dates into values the conversion can store. The text,
// number and date readers share one bounds-checked field copy, and what lies outside a record
// comes out empty or zero, not as an error. A note is reached in two steps: the index gives its
// first block, then the chain of blocks is joined into one text. Dates and cited markers look
// sources up in the open family file, so the sources must be there first, or their citations are
// dropped.
uint32_t ReadU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
uint16_t ReadU16(const uint8_t* p) {
  return static_cast<uint16_t>(p[0] | p[1] << 8);
}

// Offset and width of field n; width 0 when the table's end has been passed by more fields
// than a record can hold.
void FieldPlace(std::span<const int16_t> widths, int16_t field, int32_t& offset, int16_t& width) {
  // Sums the widths before the field, 4 bytes apiece once the table has ended. The 19 person
  // widths add up to 559, so field 19 starts at 559 and field 47 at 559 + 28 * 4 = 671, ending
  // exactly at the record's 675 bytes.
  offset = 0;
  bool ended = false;
  for (int16_t i = 0;; ++i) {
    int16_t w = 4;
    if (!ended && static_cast<size_t>(i) < widths.size() && widths[static_cast<size_t>(i)] > 0)
      w = widths[static_cast<size_t>(i)];
    else
      ended = true;
    if (i == field) {
      width = w;
      return;
    }
    offset += w;
  }
}

// Source n exists in the family file being written.
bool SourceExists(int32_t n) {
  return n >= 1 && n <= LEGACY_MAX_NOTE && ListRecordExists(REC_SOURCE, n) != 0;
}

// The number after a marker at text[at]: its digits' end in end; 0 when it is not 1..999.
int32_t MarkerNumber(const std::string& text, size_t at, size_t& end) {
  // Up to four digits are read though three are enough: 1234 is then refused as a whole, where
  // stopping at three would take 123 and leave a stray 4 in the text.
  int32_t n = 0;
  end = at + 1;
  while (end < text.size() && end - at <= 4 && text[end] >= '0' && text[end] <= '9')
    n = n * 10 + (text[end++] - '0');
  return end > at + 1 && n >= 1 && n <= LEGACY_MAX_NOTE ? n : 0;
}

} // namespace

std::string LegacyTextPiece(int16_t piece) {
  char text[STR_FIELD_MAX + 1] = {};
  ResLoadField(text, LEGACY_STR_TEXTS, 0, piece);
  return text;
}

int16_t LegacyGetField(std::span<const int16_t> widths, std::span<const uint8_t> record,
                       int16_t field, std::span<uint8_t> out) {
  if (field < 0) return 0;
  int32_t offset = 0;
  int16_t width = 0;
  FieldPlace(widths, field, offset, width);
  // Person field 48 would span 675 to 679 and is refused here. The answer is the full width even
  // when out is smaller and the copy was cut, so callers can tell a short field from a cut one.
  if (static_cast<size_t>(offset) + static_cast<size_t>(width) > record.size()) return 0;
  std::memcpy(out.data(), record.data() + offset, std::min(out.size(), static_cast<size_t>(width)));
  return width;
}

std::string LegacyFieldText(std::span<const int16_t> widths, std::span<const uint8_t> record,
                            int16_t field) {
  uint8_t bytes[256] = {};
  int16_t width = LegacyGetField(widths, record, field, bytes);
  auto* text = reinterpret_cast<const char*>(bytes);
  // A text that fills its field has no NUL, so the width bounds the search; a field outside the
  // record has width 0 and gives an empty text.
  std::string out(text, strnlen(text, static_cast<size_t>(std::min<int16_t>(width, 255))));
  while (!out.empty() && (out.back() == ' ' || out.back() == '\t'))
    out.pop_back();
  return out;
}

int32_t LegacyFieldLong(std::span<const int16_t> widths, std::span<const uint8_t> record,
                        int16_t field) {
  uint8_t bytes[4] = {};
  // A narrower field, such as the 2-byte ones, also answers 0 instead of being widened.
  if (LegacyGetField(widths, record, field, bytes) < 4) return 0;
  return static_cast<int32_t>(ReadU32(bytes));
}

LegacyDate LegacyFieldDate(std::span<const int16_t> widths, std::span<const uint8_t> record,
                           int16_t field) {
  uint8_t bytes[8] = {};
  if (LegacyGetField(widths, record, field, bytes) < 8) return {};
  return {ReadU32(bytes), ReadU16(bytes + 4), ReadU16(bytes + 6)};
}

int32_t LegacyReadNoteIndex(FileHandle ndx, int32_t note) {
  // The upper limit keeps note * 4 at or below 0x7FFFFFFC. Note 5 is read at offset 20; the index
  // has no header to skip.
  if (ndx == FILE_INVALID || note < 1 || note > 0x1FFFFFFF) return 0;
  uint8_t bytes[4] = {};
  if (FileReadAt(ndx, static_cast<uint32_t>(note) * 4, bytes, 4) != 4) return 0;
  return static_cast<int32_t>(ReadU32(bytes));
}

int32_t LegacyReadNote(FileHandle ndb, int32_t firstBlock, std::string& out) {
  out.clear();
  if (ndb == FILE_INVALID || firstBlock <= 0) return 0;
  const int64_t size = FileGetSize(ndb);
  std::vector<int32_t> read;
  int32_t block = firstBlock;
  for (int16_t count = 0; count < LEGACY_NOTE_MAX_BLOCKS; ++count) {
    // Blocks count from 1: block 1 is at 160, block 3 at 160 + 2 * 105 = 370. The product is taken
    // in 64 bits because a damaged link can be as high as 0x7FFFFFFF.
    int64_t at = LEGACY_HEADER_SIZE + int64_t{LEGACY_NOTE_BLOCK_SIZE} * (block - 1);
    if (at + LEGACY_NOTE_BLOCK_SIZE > size) break; // the chain points past the file
    uint8_t bytes[LEGACY_NOTE_BLOCK_SIZE];
    // A failed read ends the chain but keeps the text gathered so far.
    if (FileReadAt(ndb, static_cast<uint32_t>(at), bytes, LEGACY_NOTE_BLOCK_SIZE) !=
        LEGACY_NOTE_BLOCK_SIZE)
      break;
    auto next = static_cast<int32_t>(ReadU32(bytes));
    const char* text = reinterpret_cast<const char*>(bytes + 4);
    size_t length = strnlen(text, LEGACY_NOTE_TEXT_SIZE);
    if (length == 0) break;
    std::string piece;
    for (size_t i = 0; i < length; ++i)
      if (text[i] != '\n') piece.push_back(text[i]);
    // This leaves at most 100 characters of a block, so 320 blocks give no more than 32000.
    if (!piece.empty()) piece.pop_back(); // each block's last character is no text
    if (piece.empty()) break;
    out += piece;
    read.push_back(block);
    if (next <= 0 || static_cast<int32_t>(out.size()) > LEGACY_NOTE_MAX_BYTES) break;
    // The current block is already in the list, so a block that links to itself stops here too.
    if (std::find(read.begin(), read.end(), next) != read.end()) break; // a loop
    block = next;
  }
  return static_cast<int32_t>(out.size());
}

int16_t LegacyConvertDate(const LegacyDate& date, DateEntry* out, MemHandle citations) {
  *out = DateEntry{};
  int16_t cited = 0;
  if (date.source == LEGACY_DATE_IN_NOTES) {
    DateParseText(LegacyTextPiece(LEGACY_TEXT_SEE_NOTES), out, 0, 1);
    return 0;
  }
  // The source is cited before the day number is looked at, so a date that turns out unusable can
  // still add its citation. A source already in the list is not added again and answers 0.
  if (date.source != 0 && SourceExists(date.source) && citations &&
      ValueListFind(citations, date.source) < 0 &&
      ValueListInsert(citations, -1, date.source, "") == 0)
    cited = 1;
  // Day 1 without flags is stored as the bare value 1, not packed as 1 January of the year 1; with
  // a flag set it takes the normal path below.
  if (date.day == 1 && date.flags == 0) {
    out->value = 1;
    return cited;
  }
  int16_t month = 0, day = 0, year = 0;
  if (date.day > 0x7FFFFFFF ||
      DateFromDayNumber(static_cast<int32_t>(date.day), &month, &day, &year) != 0)
    return cited; // outside the calendar: no date rather than a wrong one
  // With bit 4 set, a stored year 2150 becomes 1750. The test for a year below 1 must come before
  // bit 3 clears the year, or a date with only day and month would be thrown away.
  if (date.flags & 0x10) year = static_cast<int16_t>(year - 400);
  if (year < 1) return cited;
  if (date.flags & 0x02) day = 0;
  if (date.flags & 0x04) month = 0;
  if (date.flags & 0x08) year = 0;
  if (!year && !month && !day) return cited;
  static constexpr int16_t kQualifiers[8] = {DATE_QUAL_NONE,  DATE_QUAL_BEFORE, DATE_QUAL_APPROX,
                                             DATE_QUAL_AFTER, DATE_QUAL_CIRCA,  DATE_QUAL_UNSURE,
                                             DATE_QUAL_ABOUT, DATE_QUAL_BETWEEN};
  DateParts parts{};
  parts.bc = (date.flags & 0x01) ? 1 : 0;
  parts.year = year;
  parts.month = month;
  parts.day = day;
  // Flags 0x0060 shift down to 3, which picks DATE_QUAL_AFTER; the mask keeps the index within the
  // eight entries.
  parts.qualifier = kQualifiers[(date.flags >> 5) & 7];
  parts.kind = DATE_KIND_GREGORIAN;
  DatePack(out, &parts);
  int offset = date.flags >> 8;
  // The second year is appended to the formatted date and the whole is parsed again into out: year
  // 1750 with offset 1 gets "/1751" at its end. A date without a year has nothing to add the
  // offset to.
  if (offset != 0 && year > 0) {
    char shown[DATE_FORMAT_SIZE] = {};
    DateFormat(shown, out, gDateStyle, 0);
    char dual[DATE_FORMAT_SIZE + 8] = {};
    std::snprintf(dual, sizeof dual, "%s/%04d", shown, year + offset);
    DateParseText(dual, out, 0, 1);
  }
  return cited;
}

int32_t LegacyTakeMarkers(std::string& text, MemHandle citations) {
  MarkToAngleBrackets(text.data(), 1);
  size_t i = 0;
  while (i < text.size()) {
    if (static_cast<uint8_t>(text[i]) != LEGACY_MARKER) {
      ++i;
      continue;
    }
    size_t end = 0;
    int32_t n = MarkerNumber(text, i, end);
    if (!n) {
      ++i; // not a marker: left as it is
      continue;
    }
    if (citations && SourceExists(n) && ValueListFind(citations, n) < 0)
      ValueListInsert(citations, -1, n, "");
    // The marker goes even when its source is missing or no list was given. "born", blank, 0xAE,
    // "12 Paris" becomes "born Paris", and the scan resumes at the cut, so a marker directly
    // behind is seen as well.
    size_t start = i > 0 && text[i - 1] == ' ' ? i - 1 : i;
    text.erase(start, end - start);
    i = start;
  }
  return static_cast<int32_t>(text.size());
}

int32_t LegacyMarkersToCites(std::string& text) {
  MarkToAngleBrackets(text.data(), 1);
  size_t i = 0;
  while (i < text.size()) {
    if (static_cast<uint8_t>(text[i]) != LEGACY_MARKER) {
      ++i;
      continue;
    }
    size_t end = 0;
    int32_t n = MarkerNumber(text, i, end);
    if (!n) break;
    std::string mark;
    if (SourceExists(n)) {
      char buf[16];
      std::snprintf(buf, sizeof buf, "%cs%d%c", MARK_OPEN, static_cast<int>(n), MARK_CLOSE);
      mark = buf;
    }
    text.replace(i, end - i, mark);
    // Steps over the new mark so that it is not scanned again; when the marker was just taken out,
    // the size is 0 and the scan goes on with the character that moved up.
    i += mark.size();
  }
  return static_cast<int32_t>(text.size());
}
