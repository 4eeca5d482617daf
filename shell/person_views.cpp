// Person views: stored views and their entries, the built-in default views, and fitting a view
// into the room the card gives it.
#include "shell/person_views.h"

#include "core/field_catalogue.h"
#include "core/list.h"
#include "core/res_strings.h"
#include "core/store.h"
#include "core/value_list.h"
#include "platform/os_system.h"
#include "reports/layout_names.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

// Handles a view as one fixed-size memory block that is loaded, edited in place and saved by
// separate calls; the edits themselves store nothing. Entries run up to the first one of kind 0,
// and nearly every method takes its bounds from that count. ViewFitLines trims a view and writes
// rectangles into its entries, which ViewHitTest and ViewGetEntryRect later read from the active
// view, so fitting has to come first. The active view is a pushed preview if there is one,
// otherwise gCurrentView.
int32_t gFirstViewId = 0;
int32_t gCurrentViewId = 0;
MemHandle gCurrentView = 0;

namespace {

constexpr int16_t kViewDefaults = 2625;
// Borrowed: popping only clears this handle, and the block stays with whoever pushed it.
MemHandle gPreview = 0;

using ViewLock = MemLocked<PersonView>;

bool IsStatusKind(int16_t kind) {
  return kind == VIEW_ID || kind == VIEW_USER_ID;
}

// Entries before the end (at most 16).
int16_t Count(const PersonView& v) {
  int16_t n = 0;
  while (n < VIEW_MAX_ENTRIES && v.entries[n].kind != 0)
    ++n;
  return n;
}

// The first entry of the status row, or -1.
int16_t StatusRowAt(const PersonView& v) {
  int16_t n = Count(v);
  for (int16_t i = 0; i < n; ++i)
    if (IsStatusKind(v.entries[i].kind)) return i;
  return -1;
}

// The end slot moves down with the rest, so the list stays closed even when all 16 entries were in
// use.
void RemoveAt(PersonView& v, int16_t index) {
  for (int16_t i = index; i < VIEW_MAX_ENTRIES; ++i)
    v.entries[i] = v.entries[i + 1];
  v.entries[VIEW_MAX_ENTRIES] = ViewEntry{};
}

// Empty pieces are kept and an empty string gives one empty piece, so f[0] can be read without a
// size check.
std::vector<std::string> Split(const std::string& s, char c) {
  std::vector<std::string> out;
  size_t at = 0;
  while (true) {
    size_t next = s.find(c, at);
    out.push_back(s.substr(at, next == std::string::npos ? std::string::npos : next - at));
    if (next == std::string::npos) break;
    at = next + 1;
  }
  return out;
}

// A missing or non-numeric piece counts as 0, so trailing options may be left out.
int16_t Number(const std::vector<std::string>& f, size_t i) {
  return i < f.size() ? static_cast<int16_t>(std::atoi(f[i].c_str())) : 0;
}

int16_t FieldByTag(const std::vector<std::string>& f) {
  if (f.size() < 2) return 0;
  int16_t kind = 0;
  return FieldFindByTag(&kind, f[1].c_str());
}

} // namespace

// An id up to 1, or no open family file, gives an empty view; 0 comes back only when the
// allocation fails. The caller frees the block.
MemHandle ViewLoad(int32_t id) {
  MemHandle h = MemAlloc(VIEW_BLOCK_BYTES);
  if (!h) return 0;
  {
    MemLocked<uint8_t> p(h);
    std::memset(p.get(), 0, VIEW_BLOCK_BYTES);
    if (id > 1 && gFamilyFile) {
      int32_t got =
          ListReadText(REC_LAYOUT, id, reinterpret_cast<char*>(p.get()), VIEW_BLOCK_BYTES);
      if (got < 0) std::memset(p.get(), 0, VIEW_BLOCK_BYTES);
    }
    // A stored view is cut to 16 entries: the last slot always ends it.
    reinterpret_cast<PersonView*>(p.get())->entries[VIEW_MAX_ENTRIES] = ViewEntry{};
  }
  return h;
}

// 4 header bytes, 24 per entry and 24 for the end entry: 3 entries take 100 bytes, 16 take the
// full 412.
int32_t ViewGetSize(MemHandle view) {
  ViewLock v(view);
  return v ? 28 + 24 * Count(*v.get()) : 0;
}

// Only the entries before the end are stored, followed by a zeroed end entry. A view that cannot
// be locked has size 0 and nothing is written.
int32_t ViewSave(MemHandle view, int32_t id) {
  int32_t size = ViewGetSize(view);
  if (size < 2) return 0;
  std::vector<char> bytes(static_cast<size_t>(size));
  {
    ViewLock v(view);
    std::memcpy(bytes.data(), v.get(), static_cast<size_t>(size - 24));
    std::memset(bytes.data() + size - 24, 0, 24); // the end entry
  }
  return ListWriteText(REC_LAYOUT, id, bytes.data(), size);
}

// Changes the stored views only; a copy already loaded in gCurrentView keeps the field until it is
// loaded again.
void ViewRemoveField(int16_t fieldCode) {
  MemHandle names = LayoutLoadNameList(REPORT_CARD_VIEW);
  int16_t n = std::min<int16_t>(ValueListCount(names), 2000);
  for (int16_t i = 0; i < n; ++i) {
    int32_t id = 0;
    ValueListGet(names, i, &id, nullptr, 0);
    if (id <= 1) continue;
    MemHandle view = ViewLoad(id);
    bool changed = false;
    {
      ViewLock v(view);
      if (!v) continue;
      for (int16_t e = 0; e < VIEW_MAX_ENTRIES && v->entries[e].kind != 0;) {
        if (v->entries[e].field == fieldCode) {
          RemoveAt(*v.get(), e); // the entry moved into its place is looked at too
          changed = true;
        } else {
          ++e;
        }
      }
    }
    if (changed) ViewSave(view, id);
    MemFree(view);
  }
  if (names) MemFree(names);
}

// The text is split at '|' into lines led by a letter: T starts a view and names it, E, F and N
// add an event, fact or note, L the flags, S the status row. n counts the T lines from 0; if there
// is no such view the result is 0 and the block is left as it was.
int16_t ViewBuildDefault(MemHandle view, char* nameOut, int16_t n) {
  std::string defaults = ResString(kViewDefaults);
  ViewLock v(view);
  if (!v || defaults.empty() || n < 0) return 0;
  std::vector<std::string> lines = Split(defaults, '|');
  int16_t viewNo = -1;
  size_t at = 0;
  for (; at < lines.size(); ++at) {
    if (lines[at].rfind("T,", 0) == 0 || lines[at] == "T") {
      if (++viewNo == n) break;
    }
  }
  if (at >= lines.size()) return 0;
  std::memset(static_cast<void*>(v.get()), 0, VIEW_BLOCK_BYTES);
  if (nameOut) {
    std::vector<std::string> f = Split(lines[at], ',');
    std::strcpy(nameOut, f.size() > 1 ? f[1].c_str() : "");
  }
  int16_t e = 0;
  for (size_t i = at + 1; i < lines.size() && e < VIEW_MAX_ENTRIES; ++i) {
    std::vector<std::string> f = Split(lines[i], ',');
    char letter = f[0].empty() ? ' ' : f[0][0];
    if (letter == 'T') break;
    ViewEntry entry{};
    entry.lines = 1;
    entry.flags = VIEWF_LABEL;
    switch (letter) {
    case 'E':
      entry.kind = VIEW_EVENT;
      entry.field = FieldByTag(f);
      entry.lines = std::max<int16_t>(1, Number(f, 2));
      if (Number(f, 3)) entry.flags |= VIEWF_AGE;
      break;
    case 'F':
      entry.kind = VIEW_FACT;
      entry.field = FieldByTag(f);
      break;
    case 'N':
      entry.kind = VIEW_NOTE;
      entry.field = FieldByTag(f);
      entry.lines = std::max<int16_t>(1, Number(f, 2));
      // Notes replace the default flags: "N,tag,4,1,0" gives 4 lines with a label and no wrapping.
      entry.flags =
          static_cast<uint16_t>((Number(f, 3) ? VIEWF_LABEL : 0) | (Number(f, 4) ? VIEWF_WRAP : 0));
      break;
    case 'L': entry.kind = VIEW_FLAGS; break;
    case 'S': {
      // With fewer than three slots left, the entry still of kind 0 is stored instead and ends the
      // view.
      if (e + 3 > VIEW_MAX_ENTRIES) break;
      const int16_t kinds[3] = {VIEW_ID, VIEW_CHANGED, VIEW_MARK};
      // Field 1 lets ViewHitTest find the ID and the mark; the changed date has field 0 and is
      // passed over.
      for (int16_t k = 0; k < 3; ++k)
        v->entries[e++] = ViewEntry{kinds[k], static_cast<int16_t>(k == 1 ? 0 : 1), 1, 0, {}};
      continue;
    }
    case 'X': continue;
    default: break; // an end entry
    }
    v->entries[e++] = entry;
  }
  return 1;
}

int16_t ViewCountEntries(MemHandle view, int16_t stopAtStatusRow) {
  ViewLock v(view);
  if (!v) return 0;
  int16_t status = StatusRowAt(*v.get());
  return stopAtStatusRow && status >= 0 ? status : Count(*v.get());
}

int16_t ViewGetEntryKind(MemHandle view, int16_t index) {
  ViewLock v(view);
  if (!v || index < 0 || index >= Count(*v.get())) return 0;
  return v->entries[index].kind;
}

int16_t ViewGetEntry(MemHandle view, int16_t index, int16_t* kind, int16_t* field) {
  ViewLock v(view);
  if (!v || index < 0 || index >= Count(*v.get())) return 0;
  if (kind) *kind = v->entries[index].kind;
  if (field) *field = v->entries[index].field;
  return 1;
}

// The index must not exceed the entry count, since an entry placed behind the end is ignored. An
// event asks for 2 lines, a note for 4 and the rest for 1, cut to freeLines: a note with 3 free
// gets 3.
int16_t ViewInsertEntry(MemHandle view, int16_t index, int16_t kind, int16_t field,
                        int16_t freeLines) {
  ViewLock v(view);
  if (!v || freeLines <= 0 || freeLines > VIEW_MAX_ENTRIES || index < 0 || index > VIEW_MAX_ENTRIES)
    return -1;
  if (index >= VIEW_MAX_ENTRIES) return -1;
  for (int16_t i = VIEW_MAX_ENTRIES - 1; i > index; --i)
    v->entries[i] = v->entries[i - 1]; // a 16th entry is pushed out
  v->entries[VIEW_MAX_ENTRIES] = ViewEntry{};
  int16_t lines = kind == VIEW_EVENT ? 2 : kind == VIEW_NOTE ? 4 : 1;
  ViewEntry e{};
  e.kind = kind;
  e.field = field;
  e.lines = std::min(lines, freeLines);
  e.flags = static_cast<uint16_t>(VIEWF_LABEL | (kind == VIEW_NOTE ? VIEWF_WRAP : 0));
  v->entries[index] = e;
  return index;
}

void ViewDeleteEntry(MemHandle view, int16_t index) {
  ViewLock v(view);
  if (!v) return;
  if (index == -1) {
    for (ViewEntry& e : v->entries)
      e = ViewEntry{};
    return;
  }
  if (index < 0 || index >= Count(*v.get())) return;
  RemoveAt(*v.get(), index);
}

// `to` is the final position: moving 1 to 3 turns A B C D into A C D B.
int16_t ViewMoveEntry(MemHandle view, int16_t from, int16_t to) {
  ViewLock v(view);
  if (!v) return 0;
  int16_t n = Count(*v.get());
  if (from < 0 || from >= n || to < 0 || to >= n || from == to) return 0;
  ViewEntry moved = v->entries[from];
  if (from < to)
    for (int16_t i = from; i < to; ++i)
      v->entries[i] = v->entries[i + 1];
  else
    for (int16_t i = from; i > to; --i)
      v->entries[i] = v->entries[i - 1];
  v->entries[to] = moved;
  return 1;
}

int16_t ViewSetEntryLines(MemHandle view, int16_t index, int32_t pixelHeight) {
  ViewLock v(view);
  if (!v || index < 0 || index >= Count(*v.get())) return 0;
  // Rounds to the nearest line: 29 pixels give 2 lines, 30 give 3.
  int16_t lines = static_cast<int16_t>(std::max<int32_t>(1, (pixelHeight + 6) / VIEW_LINE_HEIGHT));
  if (lines == v->entries[index].lines) return 0;
  v->entries[index].lines = lines;
  return 1;
}

// Switching on does nothing when a row exists, so changing between ID and user ID means switching
// off first. Switching off clears everything from the row's first entry on. The result is 1 only
// when the view changed.
int16_t ViewSetStatusRow(MemHandle view, int16_t on, int16_t userId) {
  ViewLock v(view);
  if (!v) return 0;
  int16_t at = StatusRowAt(*v.get());
  if (!on) {
    if (at < 0) return 0;
    for (int16_t i = at; i <= VIEW_MAX_ENTRIES; ++i)
      v->entries[i] = ViewEntry{};
    return 1;
  }
  if (at >= 0) return 0;
  int16_t n = Count(*v.get());
  if (n > VIEW_MAX_ENTRIES - 3) return 0; // three entries and the end must fit
  const int16_t kinds[3] = {static_cast<int16_t>(userId ? VIEW_USER_ID : VIEW_ID), VIEW_CHANGED,
                            VIEW_MARK};
  for (int16_t k = 0; k < 3; ++k)
    v->entries[n + k] = ViewEntry{kinds[k], static_cast<int16_t>(k == 1 ? 0 : 1), 1, 0, {}};
  v->entries[n + 3] = ViewEntry{};
  return 1;
}

int16_t ViewGetStatusRowKind(MemHandle view) {
  ViewLock v(view);
  if (!v) return 0;
  int16_t at = StatusRowAt(*v.get());
  return at < 0 ? 0 : v->entries[at].kind;
}

void ViewSetSoundexFlag(MemHandle view, int16_t on) {
  if (ViewLock v(view); v) v->soundex = on ? VIEW_SOUNDEX : 0;
}

int16_t ViewGetSoundexFlag(MemHandle view) {
  ViewLock v(view);
  return v && v->soundex == VIEW_SOUNDEX ? 1 : 0;
}

// Matches the height ViewFitLines returns as long as the status row comes last: 5, plus 12 per
// line and 2 per entry, so entries of 2 and 1 lines take 45. A skipIndex of -1 leaves nothing out.
int32_t ViewTotalHeight(MemHandle view, int16_t skipIndex) {
  ViewLock v(view);
  if (!v) return 5;
  int32_t h = 5;
  int16_t n = Count(*v.get());
  for (int16_t i = 0; i < n; ++i) {
    if (i != skipIndex) h += VIEW_LINE_HEIGHT * v->entries[i].lines + 2;
    if (IsStatusKind(v->entries[i].kind)) break; // the row counts as one line
  }
  return h;
}

// Each pass takes a line from the tallest entry, the later one on a tie, and removes an entry once
// the tallest has only one line. Entries of 2 and 1 lines (45 high) under a limit of 40 become 1
// and 1 (33 high). The view itself changes, so saving it afterwards stores the trimmed form.
void ViewTrimLines(MemHandle view, int32_t heightLimit) {
  while (ViewTotalHeight(view, -1) > heightLimit) {
    ViewLock v(view);
    if (!v) return;
    int16_t status = StatusRowAt(*v.get());
    int16_t end = status >= 0 ? status : Count(*v.get());
    if (end == 0) return; // the status row is never trimmed
    int16_t longest = 0;
    for (int16_t i = 1; i < end; ++i)
      if (v->entries[i].lines >= v->entries[longest].lines) longest = i;
    if (v->entries[longest].lines > 1)
      --v->entries[longest].lines;
    else
      RemoveAt(*v.get(), longest);
  }
}

// Trimming comes first because the rectangles follow from the final line counts. One line is 13
// high with a gap of 1: the first entry spans 3 to 16, the next starts at 17.
int32_t ViewFitLines(MemHandle view, int32_t width, int32_t heightLimit) {
  ViewTrimLines(view, heightLimit);
  ViewLock v(view);
  if (!v) return 5;
  int32_t y = 3;
  int16_t n = Count(*v.get());
  for (int16_t i = 0; i < n; ++i) {
    ViewEntry& e = v->entries[i];
    int32_t h = VIEW_LINE_HEIGHT * e.lines + 1;
    if (IsStatusKind(e.kind)) {
      // The three status entries share one row: at width 300 they span 3 to 96, 97 to 203 and 204
      // to 297.
      const int32_t cols[3][2] = {{3, 96}, {97, width - 97}, {width - 96, width - 3}};
      for (int16_t k = 0; k < 3 && i + k < n; ++k) {
        ViewEntry& s = v->entries[i + k];
        s.rect[0] = cols[k][0], s.rect[1] = y, s.rect[2] = cols[k][1], s.rect[3] = y + h;
      }
      i = static_cast<int16_t>(i + 2);
    } else {
      e.rect[0] = 3, e.rect[1] = y, e.rect[2] = width - 3, e.rect[3] = y + h;
    }
    y += h + 1;
  }
  return y + 2;
}

MemHandle ViewActive() {
  return gPreview ? gPreview : gCurrentView;
}

// A left edge of 0 marks an entry not fitted yet. Right and bottom edges lie outside, so the gap
// between rows hits nothing.
int16_t ViewHitTest(WinPoint point, const WinRect& box) {
  ViewLock v(ViewActive());
  if (!v) return -1;
  int32_t x = point.x - box.left, y = point.y - box.top;
  int16_t n = Count(*v.get());
  for (int16_t i = 0; i < n; ++i) {
    const ViewEntry& e = v->entries[i];
    if (e.rect[0] == 0 || e.field == 0) continue;
    if (x >= e.rect[0] && x < e.rect[2] && y >= e.rect[1] && y < e.rect[3]) return i;
  }
  return -1;
}

// The result tells whether the entry has a label, not whether it exists; a bad index also gives 0,
// with an empty rectangle. Without an origin the rectangle stays relative to the view box.
int16_t ViewGetEntryRect(WinRect& out, const WinPoint* origin, int16_t index) {
  ViewLock v(ViewActive());
  if (!v || index < 0 || index >= Count(*v.get())) {
    out = WinRect{};
    return 0;
  }
  const ViewEntry& e = v->entries[index];
  int32_t dx = origin ? origin->x : 0, dy = origin ? origin->y : 0;
  out = WinRect{e.rect[0] + dx, e.rect[1] + dy, e.rect[2] + dx, e.rect[3] + dy};
  return (e.flags & VIEWF_LABEL) ? 1 : 0;
}

// Kind fills the low half and field the high half: kind 2 with field 10 gives 655362. An entry
// before the end has a nonzero kind, so 0 means no entry.
int32_t ViewGetEntryKey(int16_t index) {
  ViewLock v(ViewActive());
  if (!v || index < 0 || index >= Count(*v.get())) return 0;
  return static_cast<int32_t>(v->entries[index].kind) |
         (static_cast<int32_t>(v->entries[index].field) << 16);
}

// A second push beeps and is ignored. The pushed view must be popped before it is freed, or
// ViewActive would hand out a dead handle.
void ViewPushPreview(MemHandle view) {
  if (gPreview) {
    OsBeep();
    return;
  }
  gPreview = view;
}

void ViewPopPreview() {
  gPreview = 0;
}

// A position outside the list gives 0, as does a list that cannot be loaded.
int32_t ViewGetIdAt(int16_t position) {
  MemHandle list = LayoutLoadNameList(REPORT_CARD_VIEW);
  if (!list) return 0;
  int32_t id = 0;
  if (position < 0 || ValueListGet(list, position, &id, nullptr, 0) == 0) id = 0;
  MemFree(list);
  return id;
}
