// The previous result lists: saved as files in the program folder while the family file is
// open, copied into its items at close, and loaded back with every stored size checked.
#include "tools/prev_lists.h"

#include "core/call_trace.h"
#include "core/file.h"
#include "core/list.h"
#include "core/services/messages.h"
#include "core/store.h"
#include "platform/os_system.h"
#include "platform/win_types.h"
#include "tools/id_list.h"

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

const char* const kNames[PREV_LIST_COUNT] = {"Find",    "Calendar", "Relationship",
                                             "Address", "Place",    "Link"};

struct PrevListFlags {
  uint8_t exists;  // the file or the item holds a list
  uint8_t written; // saved since the family file was opened
};
PrevListFlags gPrevListFlags[PREV_LIST_COUNT];

bool Valid(int16_t k) {
  return k >= 1 && k <= PREV_LIST_COUNT;
}

template <typename T> T Get(const std::vector<uint8_t>& b, size_t at) {
  T v;
  std::memcpy(&v, b.data() + at, sizeof v);
  return v;
}

std::vector<uint8_t> ReadFile(PathSpec& spec) {
  std::vector<uint8_t> bytes;
  FileHandle f = FileOpen(spec, 1);
  if (f == FILE_INVALID) return bytes;
  int32_t size = FileGetSize(f);
  bytes.resize(static_cast<size_t>(size > 0 ? size : 0));
  if (size > 0 && FileReadAt(f, 0, bytes.data(), size) != size) bytes.clear();
  FileClose(f);
  return bytes;
}

bool WriteFile(PathSpec& spec, const std::vector<uint8_t>& bytes) {
  FileDeleteIfExists(spec);
  FileHandle f = FileCreate(spec);
  if (f == FILE_INVALID) return false;
  bool ok = bytes.empty() || FileWrite(f, bytes.data(), static_cast<int32_t>(bytes.size())) ==
                                 static_cast<int32_t>(bytes.size());
  ok = FileFlush(f) && ok;
  FileClose(f);
  if (!ok) FileDeleteIfExists(spec);
  return ok;
}

std::vector<uint8_t> ReadItem(int16_t k) {
  std::vector<uint8_t> bytes;
  int32_t length = ListTextLength(REC_PREV_LIST, k);
  if (length <= 0) return bytes;
  bytes.resize(static_cast<size_t>(length));
  int32_t got = ListReadText(REC_PREV_LIST, k, reinterpret_cast<char*>(bytes.data()), length);
  if (got != length) bytes.clear();
  return bytes;
}

// A text block's bytes hold together: its total is its size, and its entries, each with a
// length of at least 9 ending in a NUL, fill it exactly as its count says.
bool TextBlockValid(const uint8_t* p, int32_t size) {
  if (size < IDLIST_TEXT_HEADER_BYTES) return false;
  int32_t total, count;
  std::memcpy(&total, p, 4);
  std::memcpy(&count, p + 4, 4);
  if (total < IDLIST_TEXT_HEADER_BYTES || total > size || count < 0) return false;
  int32_t at = IDLIST_TEXT_HEADER_BYTES;
  for (int32_t i = 0; i < count; ++i) {
    if (at + IDLIST_TEXT_ENTRY_HEAD + 1 > total) return false;
    int16_t length;
    std::memcpy(&length, p + at, 2);
    if (length < IDLIST_TEXT_ENTRY_HEAD + 1 || at + length > total) return false;
    if (p[at + length - 1] != 0) return false;
    at += length;
  }
  return true;
}

// Parses the stored bytes of a list; 0 when they do not hold together.
MemHandle ParseList(const std::vector<uint8_t>& b, ListViewSettings* settingsOut) {
  if (b.size() < static_cast<size_t>(PREV_LIST_HEAD_BYTES)) return 0;
  int32_t listSize = Get<int32_t>(b, 32), textSize = Get<int32_t>(b, 36);
  int64_t end = PREV_LIST_HEAD_BYTES + static_cast<int64_t>(listSize) + textSize;
  if (listSize < IDLIST_HEADER_BYTES || textSize < 0 || end > static_cast<int64_t>(b.size()))
    return 0;
  IdListHeader head;
  std::memcpy(&head, b.data() + PREV_LIST_HEAD_BYTES, sizeof head);
  int64_t room = (listSize - IDLIST_HEADER_BYTES) / 4;
  if (head.count < 0 || head.capacity < head.count || head.capacity > room) return 0;
  const uint8_t* text = b.data() + PREV_LIST_HEAD_BYTES + listSize;
  if (textSize > 0 && !TextBlockValid(text, textSize)) return 0;
  MemHandle list = MemAlloc(static_cast<uint32_t>(listSize));
  if (!list) return 0;
  MemHandle texts = 0;
  if (textSize > 0) {
    texts = MemAlloc(static_cast<uint32_t>(textSize));
    if (!texts) {
      MemFree(list);
      return 0;
    }
    MemLocked<uint8_t> t(texts);
    std::memcpy(t.get(), text, static_cast<size_t>(textSize));
  }
  {
    MemLocked<uint8_t> l(list);
    std::memcpy(l.get(), b.data() + PREV_LIST_HEAD_BYTES, static_cast<size_t>(listSize));
    // The stored handle word is stale: it names this copy's own text block, or none.
    reinterpret_cast<IdListHeader*>(l.get())->textBlock = texts;
  }
  if (settingsOut) std::memcpy(settingsOut, b.data(), sizeof(ListViewSettings));
  return list;
}

} // namespace

void ListViewDefaultColumns(int16_t style, ListViewSettings& s) {
  switch (style) {
  case 0: {
    const int16_t widths[] = {80, 95, 110, 110, 300};
    std::memcpy(s.widths, widths, sizeof widths);
    s.codes[2] = 0x300A, s.codes[3] = 0x400A, s.codes[4] = 0x300B;
    break;
  }
  case 1: {
    const int16_t widths[] = {175, 110, 110, 300};
    std::memcpy(s.widths, widths, sizeof widths);
    s.codes[1] = static_cast<int16_t>(0xB001);
    s.codes[2] = static_cast<int16_t>(0xB00E);
    s.codes[3] = static_cast<int16_t>(0xB006);
    break;
  }
  case 2: {
    const int16_t widths[] = {17, 175, 110, 110};
    std::memcpy(s.widths, widths, sizeof widths);
    s.codes[2] = 0x7053, s.codes[3] = 0x7054, s.codes[4] = 0x7056;
    break;
  }
  default: break;
  }
}

int16_t PrevListGetPath(int16_t k, PathSpec& out) {
  if (!Valid(k)) return 0;
  out = PathSpec{};
  char folder[PATH_FULL_MAX + 1];
  PathGetProgramSubfolder(folder, PATH_SUB_PROGRAM);
  std::string path = folder; // it comes with its trailing separator
  if (path.empty() || path.back() != '/') path += '/';
  path += std::string("Gathery 5 ") + kNames[k - 1] + " List.prf";
  PathSplit(out, path.c_str());
  return 1;
}

int16_t PrevListExists(int16_t k) {
  return Valid(k) && gPrevListFlags[k - 1].exists ? 1 : 0;
}

void PrevListInit() {
  TraceCall("PrevListInit");
  if (ListIsMissing(REC_PREV_LIST)) ListCreate(REC_PREV_LIST, 6, 5);
  for (int16_t k = 1; k <= PREV_LIST_COUNT; ++k) {
    gPrevListFlags[k - 1].exists = ListTextLength(REC_PREV_LIST, k) > 0 ? 1 : 0;
    gPrevListFlags[k - 1].written = 0;
    PathSpec spec;
    if (PrevListGetPath(k, spec)) FileDeleteIfExists(spec);
  }
}

void PrevListStoreAll() {
  TraceCall("PrevListStoreAll");
  bool shift = OsKeyIsDown(VK_SHIFT);
  for (int16_t k = 1; k <= PREV_LIST_COUNT; ++k) {
    PathSpec spec;
    PrevListGetPath(k, spec);
    PrevListFlags& f = gPrevListFlags[k - 1];
    if (shift) {
      ListWriteText(REC_PREV_LIST, k, nullptr, 0);
    } else if (f.exists && f.written) {
      std::vector<uint8_t> bytes = ReadFile(spec);
      if (bytes.size() >= static_cast<size_t>(PREV_LIST_HEAD_BYTES))
        ListWriteText(REC_PREV_LIST, k, reinterpret_cast<const char*>(bytes.data()),
                      static_cast<int32_t>(bytes.size()));
      else
        ListWriteText(REC_PREV_LIST, k, nullptr, 0);
    }
    FileDeleteIfExists(spec);
    f = PrevListFlags{};
  }
}

int16_t PrevListSave(int16_t k, MemHandle list, const ListViewSettings* settings) {
  PathSpec spec;
  if (!PrevListGetPath(k, spec) || !list) return 1;
  ListViewSettings kept{};
  if (settings) {
    kept = *settings;
  } else {
    std::vector<uint8_t> old = ReadFile(spec);
    if (old.size() < static_cast<size_t>(PREV_LIST_HEAD_BYTES)) old = ReadItem(k);
    if (old.size() >= static_cast<size_t>(PREV_LIST_HEAD_BYTES))
      std::memcpy(&kept, old.data(), sizeof kept);
  }
  MemHandle texts = 0;
  {
    MemLocked<IdListHeader> h(list);
    if (h) texts = h->textBlock;
  }
  if (texts && !MemIsValid(texts)) texts = 0;
  uint32_t listSize = MemSize(list), textSize = texts ? MemSize(texts) : 0;
  std::vector<uint8_t> bytes(PREV_LIST_HEAD_BYTES + listSize + textSize);
  std::memcpy(bytes.data(), &kept, sizeof kept);
  std::memcpy(bytes.data() + 32, &listSize, 4);
  std::memcpy(bytes.data() + 36, &textSize, 4);
  {
    MemLocked<uint8_t> l(list);
    std::memcpy(bytes.data() + PREV_LIST_HEAD_BYTES, l.get(), listSize);
  }
  if (texts) {
    MemLocked<uint8_t> t(texts);
    std::memcpy(bytes.data() + PREV_LIST_HEAD_BYTES + listSize, t.get(), textSize);
  }
  if (!WriteFile(spec, bytes)) {
    MsgBoxShowText(63, PathGetFullName(spec));
    return 1;
  }
  gPrevListFlags[k - 1] = PrevListFlags{1, 1};
  return 0;
}

MemHandle PrevListLoad(int16_t k, ListViewSettings* settingsOut) {
  PathSpec spec;
  if (!PrevListGetPath(k, spec) || !gPrevListFlags[k - 1].exists) return 0;
  std::vector<uint8_t> bytes = ReadFile(spec);
  if (bytes.size() < static_cast<size_t>(PREV_LIST_HEAD_BYTES)) {
    // Not read since the file was opened: the stored item becomes the file.
    bytes = ReadItem(k);
    if (bytes.size() < static_cast<size_t>(PREV_LIST_HEAD_BYTES)) return 0;
    WriteFile(spec, bytes);
  }
  return ParseList(bytes, settingsOut);
}
