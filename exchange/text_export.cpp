// The text export's field list, its lines and the run that writes the file: the people in the
// chosen name-index order, a line each, gathered in a buffer and written beside the
// destination under a temporary name that replaces the destination only once every line is
// on the disk.
#include "exchange/text_export.h"

#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/record_tags.h"
#include "core/res_strings.h"
#include "core/services/messages.h"
#include "core/services/progress.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/str_fields.h"
#include "editing/definitions.h"
#include "exchange/pending_file.h"
#include "platform/os_file.h"
#include "tools/id_list.h"
#include "tools/name_index.h"
#include "ui/dynalist.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr int16_t STR_PERSON_FIELDS = 2405, STR_FAMILY_FIELDS = 2406;
constexpr int16_t STR_DATE = 1524, STR_PLACE = 1525;
constexpr int16_t kProgressText = 30; // "Exporting data"
constexpr int16_t kMessageDiskFull = 36, kMessageWriteFailed = 2620;
constexpr int64_t kMinimumFree = 50000;
constexpr int32_t kStepEvery = 20;
constexpr size_t kFlushAt = 1 << 16;
constexpr int16_t kMarkBit = 1;
constexpr char kSoftBreak = 11; // a note's paragraph break as the field value gives it
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// Row parts of the field list: the label, then the tick (a short).
constexpr int16_t kPartLabel = 0, kPartCheck = 1;

// The label is stored with its NUL, hence the + 1, and the tick starts at 0. A row the list
// refuses is freed here; an accepted one stays with the list.
bool AddRow(MemHandle list, FieldCode code, const char* label) {
  MemHandle row = ItemNew(1, code);
  if (!row) return false;
  int16_t off = 0;
  ItemSetPart(row, kPartLabel, static_cast<int16_t>(std::strlen(label) + 1), label);
  ItemSetPart(row, kPartCheck, 2, &off);
  if (DynaListInsertRow(list, row, -1) < 0) {
    MemFree(row);
    return false;
  }
  return true;
}

// Fields are read by index until one comes back empty or fails. A spec with code 0, or with 9 in
// the code's top four bits, gets no row.
void AddSpecs(MemHandle list, int16_t stringId) {
  for (int16_t i = 0;; ++i) {
    char spec[STR_FIELD_MAX + 1];
    if (ResLoadField(spec, stringId, 0, i) <= 0) break;
    FieldCode code = FieldCodeParseSpec(spec); // leaves the label in spec
    if (code == 0 || code >> 12 == 9) continue;
    AddRow(list, code, spec);
  }
}

// Every active definition of a kind, in name order.
template <typename Fn> void EachActive(int16_t kind, Fn fn) {
  char name[FIELD_NAME_MAX + 1];
  for (int16_t n = 0; n < FieldCatalogueCount(); ++n) {
    int16_t id = 0;
    // FieldGetNth answers the entry's kind, so one comparison filters by kind while id and name
    // are filled in for the checks after it.
    if (FieldGetNth(n, &id, name) != kind || id < 3 || id >= DEF_ID_PSEUDO_FIRST) continue;
    if (ListTestFlag(REC_DEFINITION, id, DEF_BIT_ACTIVE) != 1) continue;
    fn(id, name);
  }
}

// The name is put in by replacing the first %s, not by printing with the loaded string as a
// format, so a percent sign in either is plain text. With "%s date" and "Birth" the label is
// "Birth date"; one too long for the buffer is cut.
void AddFormatted(MemHandle list, int16_t stringId, const char* name, FieldCode code) {
  char format[RES_STRING_MAX + 1], text[RES_STRING_MAX + FIELD_NAME_MAX + 2];
  ResLoadString(format, stringId, 0);
  std::string label = format;
  size_t at = label.find("%s");
  if (at != std::string::npos) label.replace(at, 2, name);
  std::snprintf(text, sizeof text, "%s", label.c_str());
  AddRow(list, code, text);
}

bool IsBreak(char c) {
  return c == '\r' || c == '\n' || c == kSoftBreak;
}

// The run's file, buffer and outcome; everything is given back whatever happens.
struct TextOutRun {
  PendingFile out;
  OsFile file = OS_FILE_INVALID;
  std::string folder;
  std::string buffer;
  int16_t status = TEXT_OUT_DONE;
  // This body runs before the members are destroyed, so the file is closed by the time
  // ~PendingFile deletes the temporary one. An early return from the export relies on that order.
  ~TextOutRun() {
    if (file != OS_FILE_INVALID) OsFileClose(file);
    ProgressClose();
  }
};

// The first failure wins: later calls find the status already set and return, so the user sees one
// message per run.
void Stop(TextOutRun& run, int16_t status) {
  if (run.status != TEXT_OUT_DONE) return;
  run.status = status;
  MsgBoxShow(status == TEXT_OUT_DISK_FULL ? kMessageDiskFull : kMessageWriteFailed, 0);
}

bool Flush(TextOutRun& run) {
  if (run.status != TEXT_OUT_DONE) return false;
  size_t done = 0;
  while (done < run.buffer.size()) {
    // A piece is at most 2^30 bytes so that its size fits the int32_t of OsFileWrite. A short
    // write is no error; the next round goes on from done.
    size_t piece = std::min<size_t>(run.buffer.size() - done, size_t{1} << 30);
    int32_t wrote = OsFileWrite(run.file, run.buffer.data() + done, static_cast<int32_t>(piece));
    // Zero bytes written counts as a failure too, or the loop would never end.
    if (wrote <= 0) {
      Stop(run, OsLastError() == OS_ERR_DISK_FULL ? TEXT_OUT_DISK_FULL : TEXT_OUT_WRITE_FAILED);
      break;
    }
    done += static_cast<size_t>(wrote);
  }
  run.buffer.clear();
  return run.status == TEXT_OUT_DONE;
}

void Emit(TextOutRun& run, const std::string& line) {
  // Lines are built in the program's own character set and become UTF-8 here. The buffer can pass
  // 65536 bytes by the length of one line before it is flushed.
  run.buffer += OsToUtf8(line);
  if (run.buffer.size() >= kFlushAt) Flush(run);
}

// Before every twentieth person: Esc, and room on the disk.
bool Step(TextOutRun& run, int32_t position) {
  if (position == 0 || position % kStepEvery != 0) return true;
  if (ProgressStep(position)) {
    // Set directly and not through Stop, so a cancel brings up no message box.
    run.status = TEXT_OUT_CANCELLED;
    return false;
  }
  if (static_cast<int64_t>(OsDiskFree(run.folder)) < kMinimumFree) {
    Stop(run, TEXT_OUT_DISK_FULL);
    return false;
  }
  return true;
}

// The people in the chosen order; without a name index, every person in number order.
std::vector<int32_t> OrderedPeople(int16_t sort) {
  std::vector<int32_t> people;
  MemOwned order(IndexGetOrderedList(sort, INDEX_SEX_ALL, 0));
  if (order) {
    const int32_t count = IdListGetCount(order.get());
    people.reserve(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
      uint32_t v = IdListGetAt(order.get(), i);
      // An entry carries its type and its id in one 32-bit value; those of another type or with id
      // 0 are dropped.
      if ((v & IDLIST_TYPE_MASK) == IDLIST_PERSON && (v & IDLIST_ID_MASK) != 0)
        people.push_back(static_cast<int32_t>(v & IDLIST_ID_MASK));
    }
    return people;
  }
  int32_t last = 0;
  ListScan(REC_PERSON, nullptr, &last, nullptr, nullptr, nullptr, nullptr);
  // Numbers that have no record are taken in as well; TextOutExportFile passes over them with
  // ListRecordExists.
  for (int32_t id = 1; id <= last; ++id)
    people.push_back(id);
  return people;
}

} // namespace

// A stored value outside 1..4, such as the 0 of a setting never made, counts as 4.
int16_t TextExportSortOrder() {
  int16_t sort = SettingsGetShort(FS_OFF_TEXT_EXPORT_SORT);
  return sort >= 1 && sort <= 4 ? sort : int16_t{4};
}

int16_t TextOutFillFields(MemHandle list) {
  if (!list) return 0;
  DynaListClear(list);
  AddSpecs(list, STR_PERSON_FIELDS);
  AddSpecs(list, STR_FAMILY_FIELDS);
  EachActive(DEF_EVENT, [&](int16_t id, const char* name) {
    // The top four bits say what is wanted of the definition, the rest is its id: event 12 gives
    // 0x300C for its date and 0x400C for its place.
    AddFormatted(list, STR_DATE, name, static_cast<FieldCode>(0x3000 | id));
    AddFormatted(list, STR_PLACE, name, static_cast<FieldCode>(0x4000 | id));
  });
  EachActive(DEF_FACT, [&](int16_t id, const char* name) { AddRow(list, 0x2000 | id, name); });
  EachActive(DEF_NOTE, [&](int16_t id, const char* name) { AddRow(list, 0x6000 | id, name); });
  // Saved fields are moved to the top in their saved order, and next is where the following one
  // goes. With rows A B C and B, A saved: B moves from 1 to 0, A is now at 1 and stays there, and
  // C follows unticked. A second B would be found at 0, below next, and skipped.
  int16_t next = 0;
  for (FieldCode code : TextOutSavedFields()) {
    int16_t at = DynaListFindById(list, code);
    if (at < next) continue; // no such row, or a code saved twice: already in place
    int16_t on = 1;
    // The tick is set before the move, while at still names this row.
    ItemSetPart(DynaListGetRow(list, at), kPartCheck, 2, &on);
    DynaListMoveRow(list, at, next++);
  }
  return DynaListGetCount(list);
}

// The order of the ticked rows becomes the order of the columns in the file. A null list counts as
// one with no ticks and so empties the saved choice.
void TextOutSaveFields(MemHandle list) {
  std::vector<uint16_t> codes;
  const int16_t rows = list ? DynaListGetCount(list) : 0;
  for (int16_t r = 0; r < rows; ++r) {
    MemHandle row = DynaListGetRow(list, r);
    int16_t on = 0;
    if (row) ItemGetPart(row, kPartCheck, 2, &on);
    if (on) codes.push_back(static_cast<uint16_t>(ItemGetId(row)));
  }
  if (codes.empty()) {
    if (ListTextLength(REC_LAYOUT, TEXT_EXPORT_FIELDS_ITEM) > 0)
      ListWriteText(REC_LAYOUT, TEXT_EXPORT_FIELDS_ITEM, nullptr, 0);
    return;
  }
  // The codes go out as raw 16-bit values, two codes in 4 bytes. Such bytes may include zeros, so
  // the length is passed and no NUL marks the end.
  ListWriteText(REC_LAYOUT, TEXT_EXPORT_FIELDS_ITEM, reinterpret_cast<const char*>(codes.data()),
                static_cast<int32_t>(codes.size() * sizeof(uint16_t)));
}

std::vector<FieldCode> TextOutSavedFields() {
  std::vector<FieldCode> codes;
  int32_t length = ListTextLength(REC_LAYOUT, TEXT_EXPORT_FIELDS_ITEM);
  if (length < 2) return codes;
  std::vector<char> bytes(static_cast<size_t>(length));
  int32_t got = ListReadText(REC_LAYOUT, TEXT_EXPORT_FIELDS_ITEM, bytes.data(), length);
  if (got < 2) return codes;
  // An odd last byte is dropped: 5 bytes read give 2 codes.
  codes.resize(static_cast<size_t>(got) / 2);
  std::memcpy(codes.data(), bytes.data(), codes.size() * 2);
  return codes;
}

// The value is scanned to its end first, since the opening quote must be written before the
// character that calls for it. Quotes inside are doubled, so a"b becomes "a""b". The result is
// added to what line already holds.
void TextOutAppendField(std::string& line, std::string_view value, char separator, bool quotes) {
  bool quoted = quotes;
  for (char c : value)
    if (c == '"' || c == separator || IsBreak(c)) quoted = true;
  if (quoted) line += '"';
  for (size_t i = 0; i < value.size(); ++i) {
    char c = value[i];
    if (IsBreak(c)) {
      // A CR LF pair is one break, so its LF is skipped; a lone CR, LF or soft break also comes
      // out as CR LF.
      if (c == '\r' && i + 1 < value.size() && value[i + 1] == '\n') ++i;
      line += "\r\n";
      continue;
    }
    if (c == '"') line += '"';
    line += c;
  }
  if (quoted) line += '"';
}

// Person 0 gives the title line. When a record can't be read the values stay empty but the
// separators are still written, so the columns keep their places. The caller clears line between
// people, and fieldBuffer must have room for TEXT_EXPORT_FIELD_MAX characters and a NUL.
void TextOutWriteLine(std::string& line, std::span<const FieldCode> codes, int32_t personId,
                      char separator, bool quotes, MemHandle rec, char* fieldBuffer) {
  const bool loaded = personId > 0 && rec && ListReadRecord(REC_PERSON, rec, personId) == 0;
  for (size_t i = 0; i < codes.size(); ++i) {
    if (i > 0) line += separator;
    fieldBuffer[0] = '\0';
    int32_t n = 0;
    if (personId == 0)
      n = FieldCodeGetTitle(codes[i], fieldBuffer);
    else if (loaded)
      n = FieldCodeGetValue(codes[i], rec, fieldBuffer, TEXT_EXPORT_FIELD_MAX);
    TextOutAppendField(line, std::string_view(fieldBuffer, static_cast<size_t>(n > 0 ? n : 0)),
                       separator, quotes);
  }
  line += "\r\n";
}

// TEXT_OUT_NO_FIELD and TEXT_OUT_NOT_CREATED are returned without a message, while disk full and
// write failures have already been shown by Stop.
int16_t TextOutExportFile(const PathSpec& path) {
  const std::vector<FieldCode> codes = TextOutSavedFields();
  if (codes.empty()) return TEXT_OUT_NO_FIELD;
  const bool markedOnly = SettingsGetLong(FS_OFF_TEXT_EXPORT_MARKED) == 1;
  const char separator = SettingsGetLong(FS_OFF_TEXT_EXPORT_COMMA) == 1 ? ',' : '\t';
  const bool quotes = SettingsGetLong(FS_OFF_TEXT_EXPORT_QUOTES) == 1;

  TextOutRun run;
  PathSpec spec = path;
  const std::string target = PathGetFullName(spec);
  run.folder = spec.folder[0] ? spec.folder : ".";
  run.out.NameBeside(target);
  run.file = run.out.Create();
  if (run.file == OS_FILE_INVALID) return TEXT_OUT_NOT_CREATED;
  std::vector<char> field(TEXT_EXPORT_FIELD_MAX + 1);
  MemOwned rec(MemAlloc(1000));
  if (!rec) return TEXT_OUT_NOT_CREATED;

  // The mark is UTF-8 already, so it goes straight into the buffer and past the conversion in
  // Emit.
  run.buffer.assign(kByteOrderMark);
  std::string line;
  TextOutWriteLine(line, codes, 0, separator, quotes, rec.get(), field.data());
  Emit(run, line);

  const std::vector<int32_t> people = OrderedPeople(TextExportSortOrder());
  ProgressOpen(kProgressText, static_cast<int32_t>(people.size()), 1);
  // A write that fails inside Emit shows up only in run.status, which is why the loop tests it for
  // each person.
  for (size_t i = 0; i < people.size() && run.status == TEXT_OUT_DONE; ++i) {
    if (!Step(run, static_cast<int32_t>(i))) break;
    const int32_t id = people[i];
    if (!ListRecordExists(REC_PERSON, id)) continue;
    if (markedOnly && ListTestFlag(REC_PERSON, id, kMarkBit) != 1) continue;
    line.clear();
    TextOutWriteLine(line, codes, id, separator, quotes, rec.get(), field.data());
    Emit(run, line);
  }
  // What remains below the 65536-byte threshold is written here; a short export reaches the file
  // in this one call.
  if (run.status == TEXT_OUT_DONE) Flush(run);
  // The data is forced to the disk before the rename, so that a late write error is found while
  // the old destination is still there.
  if (run.status == TEXT_OUT_DONE && !OsFileFlush(run.file))
    Stop(run, OsLastError() == OS_ERR_DISK_FULL ? TEXT_OUT_DISK_FULL : TEXT_OUT_WRITE_FAILED);
  // Closed by hand because the rename comes next, and marked invalid so that ~TextOutRun doesn't
  // close it a second time.
  OsFileClose(run.file);
  run.file = OS_FILE_INVALID;
  if (run.status != TEXT_OUT_DONE) return run.status;
  return run.out.Place() ? TEXT_OUT_DONE : TEXT_OUT_NOT_CREATED;
}
