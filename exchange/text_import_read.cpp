// Reading a text file for the import: the whole file into one block, brought into one form
// (TAB between fields, CR after a record, Windows-1252) whatever the spreadsheet wrote, then
// the records found and their field counts taken.
//
// What the common form takes in: UTF-8 (with or without a byte order mark, or when every byte
// beyond ASCII is well-formed UTF-8) decoded to Windows text; a comma as the separator when
// the first line has no TAB but a comma, or, with neither, when the file is named .csv; a
// field quoted as spreadsheets write it ("a, ""b""" with separators, doubled quotes and line
// breaks inside) in either kind of file, a quote that does not close right before a separator
// or a line end being an ordinary letter; CR, CR LF and LF CR end a record, LF alone too in a
// file without any CR (from a Linux program). A line break inside a quoted field stays in the
// field as a control character, which the field reader gives as CR.
#include "exchange/text_import.h"

#include "core/services/progress.h"
#include "exchange/charsets.h"
#include "platform/os_file.h"
#include "platform/win.h"

#include <algorithm>
#include <cassert>
#include <cstring>
#include <strings.h>

TextImportFile gTextImport;
int32_t gTextImportCurrentRecord = -1;

namespace {

constexpr char kCr = '\r', kLf = '\n', kTab = '\t', kQuote = '"';
constexpr char kInnerBreak = '\v'; // a line break inside a quoted field
constexpr int32_t kFirstCapacity = 50;

struct BusyCursor {
  BusyCursor() { BusySetCursor(-1); }
  ~BusyCursor() { BusySetCursor(0); }
  BusyCursor(const BusyCursor&) = delete;
  BusyCursor& operator=(const BusyCursor&) = delete;
};

// The whole file into a new block with a NUL after it; the answer is 0 or an error.
int16_t ReadWhole(const char* path, MemHandle* out, int32_t* size) {
  OsFile f = OsFileOpen(path, OS_ACCESS_READ, OS_SHARE_READ, OS_OPEN_EXISTING);
  if (f == OS_FILE_INVALID) return TEXTIN_ERR_OPEN;
  int64_t bytes = OsFileSize(f);
  int16_t rc = 0;
  if (bytes < 0) rc = TEXTIN_ERR_OPEN;
  // The NUL after the text must fit too.
  else if (bytes >= TEXTIN_MAX_FILE_SIZE)
    rc = TEXTIN_ERR_TOO_BIG;
  else if (bytes == 0)
    rc = TEXTIN_ERR_EMPTY;
  MemHandle h = rc ? 0 : MemAlloc(static_cast<uint32_t>(bytes) + 1);
  if (!rc && !h) rc = TEXTIN_ERR_MEMORY;
  if (!rc) {
    MemLocked<char> p(h);
    int64_t got = 0;
    while (got < bytes) {
      int32_t n = OsFileRead(f, p.get() + got,
                             static_cast<int32_t>(std::min<int64_t>(bytes - got, 1 << 30)));
      if (n <= 0) break;
      got += n;
    }
    if (got != bytes) rc = TEXTIN_ERR_OPEN;
    p[static_cast<size_t>(bytes)] = '\0';
  }
  OsFileClose(f);
  if (rc) {
    if (h) MemFree(h);
    return rc;
  }
  *out = h;
  *size = static_cast<int32_t>(bytes);
  return 0;
}

bool IsCsvName(const PathSpec& spec) {
  return strcasecmp(spec.ext, "csv") == 0;
}

// The separator by the first line (quoted parts aside), else by the file's name.
char PickSeparator(const char* p, int32_t n, const PathSpec& spec) {
  bool quoted = false, comma = false;
  for (int32_t i = 0; i < n && (quoted || (p[i] != kCr && p[i] != kLf)); ++i) {
    if (p[i] == kQuote)
      quoted = !quoted;
    else if (!quoted && p[i] == kTab)
      return kTab;
    else if (!quoted && p[i] == ',')
      comma = true;
  }
  return comma || IsCsvName(spec) ? ',' : kTab;
}

// Where the quoted field opening at p[at] closes (the closing quote), or -1 when it does not
// close right before a separator, a line end or the end of the text.
int32_t QuotedEnd(const char* p, int32_t n, int32_t at, char separator) {
  for (int32_t j = at + 1; j < n; ++j) {
    if (p[j] != kQuote) continue;
    if (j + 1 < n && p[j + 1] == kQuote) {
      ++j;
      continue;
    }
    if (j + 1 == n || p[j + 1] == separator || p[j + 1] == kCr || p[j + 1] == kLf) return j;
    return -1;
  }
  return -1;
}

// Brings p[from, n) into the common form in place (it never grows); answers the new length.
int32_t ToCommonForm(char* p, int32_t from, int32_t n, char separator) {
  const bool lfEnds = std::memchr(p + from, kCr, static_cast<size_t>(n - from)) == nullptr;
  int32_t w = 0;
  bool fieldStart = true;
  for (int32_t r = from; r < n;) {
    char c = p[r];
    if (fieldStart && c == kQuote) {
      if (int32_t end = QuotedEnd(p, n, r, separator); end > 0) {
        for (int32_t k = r + 1; k < end; ++k) {
          char q = p[k];
          if (q == kQuote)
            ++k; // the first of a doubled quote
          else if (q == kCr && p[k + 1] == kLf)
            q = kInnerBreak, ++k;
          else if (q == kCr || q == kLf)
            q = kInnerBreak;
          else if (q == kTab)
            q = ' ';
          p[w++] = q;
        }
        r = end + 1;
        fieldStart = false;
        continue;
      }
    }
    ++r;
    fieldStart = true;
    if (c == separator)
      c = kTab;
    else if (c == kTab)
      c = ' '; // a TAB inside a field of a comma-separated file
    else if (c == kLf && lfEnds)
      c = kCr;
    else if (c != kCr && c != kLf)
      fieldStart = false;
    p[w++] = c;
  }
  // A DOS program's end-of-file mark is no record.
  if (w > 0 && p[w - 1] == '\x1A') --w;
  p[w] = '\0';
  return w;
}

bool AddRecord(TextImportFile& file, uint32_t offset) {
  if (file.recordCount == file.capacity) {
    // Grown by half again (at least 50): a sheet of 100,000 rows reads in linear time.
    int32_t more = std::max(kFirstCapacity, file.capacity / 2);
    if (!MemRealloc(file.offsets, static_cast<uint32_t>(file.capacity + more) * 4u)) return false;
    file.capacity += more;
  }
  MemLocked<uint32_t> o(file.offsets);
  o[static_cast<size_t>(file.recordCount++)] = offset;
  return true;
}

// The records and their field counts. false when memory ran out.
bool FindRecords(TextImportFile& file) {
  file.offsets = MemAlloc(kFirstCapacity * 4u);
  if (!file.offsets) return false;
  file.capacity = kFirstCapacity;
  MemLocked<const char> p(file.text);
  int32_t tabs = 0, largest = 0;
  bool inRecord = false, differs = false;
  auto endLine = [&] {
    int32_t fields = tabs + 1;
    if (file.recordCount == 1)
      file.firstFieldCount = fields;
    else if (fields > file.firstFieldCount)
      ++file.longerRecords;
    else if (fields < file.firstFieldCount)
      ++file.shorterRecords;
    if (largest && fields != largest) differs = true;
    largest = std::max(largest, fields);
    tabs = 0;
    inRecord = false;
  };
  for (int32_t i = 0; i < file.fileSize; ++i) {
    char c = p[static_cast<size_t>(i)];
    if (c == kLf) continue;
    if (c == kCr) {
      // An empty line is no record, and its single empty field is not counted.
      if (inRecord) endLine();
      continue;
    }
    if (!inRecord) {
      if (!AddRecord(file, static_cast<uint32_t>(i))) return false;
      inRecord = true;
    }
    if (c == kTab) ++tabs;
  }
  // The last line needs no CR, and its fields count as any other line's.
  if (inRecord) endLine();
  if (differs) WinMessageBeep(0);
  file.largestFieldCount = static_cast<int16_t>(std::min<int32_t>(largest, TEXTIN_MAX_FIELDS));
  return true;
}

} // namespace

int16_t TextInReadFile(PathSpec& spec, TextImportFile& file) {
  TextInFree(file);
  file = TextImportFile{};
  BusyCursor busy;
  MemHandle text = 0;
  int32_t size = 0;
  if (int16_t rc = ReadWhole(PathGetFullName(spec), &text, &size); rc) return rc;
  file.text = text;
  int16_t rc = 0;
  {
    MemLocked<char> p(text);
    if (std::memchr(p.get(), '\0', static_cast<size_t>(size))) {
      rc = TEXTIN_ERR_BINARY;
    } else {
      int32_t from = 0;
      if (size >= 3 && std::memcmp(p.get(), "\xEF\xBB\xBF", 3) == 0) {
        from = 3;
        file.utf8 = true;
      } else {
        bool high = std::any_of(p.get(), p.get() + size, [](char c) { return c & 0x80; });
        file.utf8 = high && OsIsUtf8(std::string_view(p.get(), static_cast<size_t>(size)));
      }
      file.separator = PickSeparator(p.get() + from, size - from, spec);
      size = ToCommonForm(p.get(), from, size, file.separator);
      if (file.utf8) size = CharsetDecodeUtf8(p.get(), &file.unmapped);
    }
  }
  file.fileSize = size;
  if (!rc && !FindRecords(file)) rc = TEXTIN_ERR_MEMORY;
  if (!rc && file.recordCount == 0) rc = TEXTIN_ERR_EMPTY;
  if (rc) TextInFree(file);
  assert(rc || (file.recordCount <= file.capacity && file.largestFieldCount >= 1));
  return rc;
}

void TextInFree(TextImportFile& file) {
  if (file.text) MemFree(file.text);
  if (file.offsets) MemFree(file.offsets);
  file.text = file.offsets = 0;
  file.recordCount = file.capacity = file.fileSize = 0;
  file.largestFieldCount = 0;
}

int16_t TextInGetField(const TextImportFile& file, int32_t index, int16_t fieldNo, char* dst,
                       int16_t max) {
  if (!dst || max < 0) return 0;
  dst[0] = '\0';
  if (index < 0 || index >= file.recordCount || fieldNo < 0 || fieldNo >= file.largestFieldCount)
    return 0;
  MemLocked<const uint32_t> o(file.offsets);
  MemLocked<const char> p(file.text);
  const char* at = p.get() + (o[static_cast<size_t>(index)] & ~TEXTIN_SKIP_BIT);
  for (int16_t skipped = 0; skipped < fieldNo; ++at) {
    if (*at == '\0' || *at == kCr || *at == kLf) return 0; // a short record: an empty field
    if (*at == kTab) ++skipped;
  }
  int16_t n = 0;
  for (; n < max && *at && *at != kTab && *at != kCr && *at != kLf; ++at)
    dst[n++] = static_cast<unsigned char>(*at) < 0x20 ? kCr : *at;
  dst[n] = '\0';
  return n;
}

bool TextInIsSkipped(const TextImportFile& file, int32_t index) {
  if (index < 0 || index >= file.recordCount) return false;
  MemLocked<const uint32_t> o(file.offsets);
  return (o[static_cast<size_t>(index)] & TEXTIN_SKIP_BIT) != 0;
}

void TextInSetSkipped(TextImportFile& file, int32_t index, bool skip) {
  if (index < 0 || index >= file.recordCount) return;
  MemLocked<uint32_t> o(file.offsets);
  uint32_t& e = o[static_cast<size_t>(index)];
  e = skip ? (e | TEXTIN_SKIP_BIT) : (e & ~TEXTIN_SKIP_BIT);
}
