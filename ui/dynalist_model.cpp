// The grid list's state: creation from a list kind (its options and its column layout from
// the string table), destruction, and the owner's values kept with the list.
#include "core/res_strings.h"
#include "core/str_compare.h"
#include "platform/win.h"
#include "ui/ctl_basics.h"
#include "ui/dynalist_state.h"
#include "ui/item_list.h"
#include "ui/popup_menu.h"

#include <cstdlib>
#include <cstring>

// Builds a grid list in one memory block reached by handle: a fixed state followed by the row
// slots. DynaListCreate allocates the state alone, lets DynaListApplyKind copy the kind's options
// and parse its columns, derives the row geometry from the font and the control, and only then
// grows the block to the kind's capacity. The list is attached last, when its state is complete,
// and DynaListDestroy detaches it before the rows and the block are freed. The width declared here
// is shared by all lists and used by DynaListKeepFirstColWidth.
int16_t gItemListFirstColWidth = 0;

namespace {

// The table below fills these fields by position, so a field added or moved here shifts the
// meaning of every line there.
struct KindOptions {
  int16_t capacity, step, header, rowLines, columnLines, moveRows, spacing;
  int16_t firstClickEdit, noTab, uniqueFirst, noHighlight, dragCmd;
};

// One line per list kind 1 to 35.
constexpr KindOptions kKinds[DYNALIST_KINDS] = {
    // cap  step hdr  rowL colL move sp  1stClick noTab unique noHl drag
    {150, 50, 12, 1, 1, 1, 0, 1, 0, 0, 0, 0},  // 1 events
    {150, 50, 12, 1, 1, 1, 0, 1, 0, 0, 0, 0},  // 2 facts
    {1500, 50, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0},  // 3 images
    {1500, 50, 0, 0, 0, 0, 2, 0, 1, 1, 0, 0},  // 4 choose field
    {1500, 50, 0, 0, 0, 1, 2, 0, 1, 1, 0, 0},  // 5 image folders
    {1500, 50, 0, 1, 0, 0, 2, 0, 1, 1, 0, 0},  // 6 define fields
    {1500, 50, 0, 1, 0, 1, 2, 0, 1, 1, 0, 0},  // 7 define views
    {1500, 50, 12, 1, 1, 1, 0, 1, 0, 0, 0, 0}, // 8 name citations
    {1500, 50, 12, 1, 1, 1, 0, 1, 0, 0, 0, 0}, // 9 source fields
    {10, 10, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},    // 10
    {30, 10, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0},    // 11 information
    {150, 50, 12, 1, 1, 1, 0, 1, 0, 0, 0, 0},  // 12 children
    {50, 10, 0, 0, 0, 1, 2, 0, 0, 0, 1, 0},    // 13 report fields
    {50, 10, 12, 1, 1, 0, 0, 0, 1, 0, 0, 0},   // 14 GEDCOM import
    {50, 10, 12, 1, 1, 0, 0, 0, 1, 0, 0, 0},   // 15
    {50, 10, 12, 1, 1, 0, 0, 0, 1, 0, 0, 0},   // 16
    {25, 10, 0, 1, 1, 0, 0, 0, 1, 0, 0, 0},    // 17 flags
    {50, 10, 0, 0, 1, 0, 0, 0, 0, 0, 0, 100},  // 18 trash
    {20, 10, 0, 0, 0, 1, 2, 0, 0, 0, 0, 0},    // 19 box setup
    {25, 10, 0, 0, 0, 0, 2, 0, 0, 0, 0, 0},    // 20 page lists
    {30, 10, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},    // 21 places
    {10, 5, 12, 1, 1, 1, 0, 0, 0, 0, 0, 0},    // 22 edit parents
    {10, 5, 12, 1, 1, 1, 0, 0, 0, 0, 0, 0},    // 23 edit spouses
    {10, 5, 12, 1, 1, 1, 0, 0, 0, 0, 0, 0},    // 24 select spouse
    {25, 5, 12, 1, 1, 0, 0, 0, 0, 0, 0, 0},    // 25 ages
    {10, 2, 12, 1, 1, 0, 0, 1, 0, 0, 0, 0},    // 26 couple events
    {1500, 50, 12, 1, 1, 1, 0, 1, 0, 0, 0, 0}, // 27 citations
    {1500, 10, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0},  // 28 notes
    {25, 5, 12, 1, 1, 0, 0, 0, 0, 0, 0, 0},    // 29 speed names
    {25, 5, 12, 1, 1, 0, 0, 0, 0, 0, 0, 0},    // 30 statistics
    {25, 5, 12, 1, 1, 0, 0, 1, 0, 0, 0, 0},    // 31 GEDCOM export fields
    {25, 5, 12, 1, 1, 0, 0, 0, 0, 0, 0, 0},    // 32 import text
    {25, 5, 0, 1, 1, 1, 0, 0, 0, 0, 0, 0},     // 33 export text
    {15, 5, 0, 0, 0, 1, 2, 0, 0, 0, 0, 0},     // 34 mailing address
    {50, 10, 0, 0, 0, 0, 2, 0, 0, 0, 1, 0},    // 35 report fields
};

// Kinds 5 and 7 borrow the layouts of kinds 4 and 6; otherwise the number follows the kind, so
// kind 8 reads string 3108.
int16_t LayoutString(int16_t kind) {
  if (kind == 5) return 3104;
  if (kind == 7) return 3106;
  return static_cast<int16_t>(3100 + kind);
}

// One layout item "width,sortable,visible,editable,code,title" into a column.
bool ParseColumn(const char* item, DynaListColumn& c) {
  c = DynaListColumn{};
  c.resizable = 1;
  // The mark must be skipped before the width is read, since strtol gives 0 for "x120". That item
  // becomes a fixed column 120 wide.
  if (*item == 'x') c.resizable = 0, ++item;
  int16_t numbers[4] = {};
  for (int16_t& n : numbers) {
    n = static_cast<int16_t>(std::strtol(item, nullptr, 10));
    const char* comma = std::strchr(item, ',');
    // Each of the four numbers needs its comma; an item cut short is refused.
    if (!comma) return false;
    item = comma + 1;
  }
  c.width = numbers[0], c.sortable = numbers[1], c.visible = numbers[2], c.editable = numbers[3];
  if (!item[0] || !item[1]) return false;
  c.type = DynaListCode(item[0], item[1]);
  item += 2;
  // The title is optional: an item that ends after its code leaves it empty.
  if (*item == ',') ++item;
  std::strncpy(c.title, item, DYNALIST_TITLE_MAX);
  c.dateField = -1;
  c.userTag = -1;
  return true;
}

} // namespace

// Answers 1 and changes nothing for a kind outside the table. It sets options and columns only;
// sizing the block and working out the geometry are left to the caller.
int16_t DynaListApplyKind(DynaListState& s, int16_t listKind) {
  if (listKind < 1 || listKind > DYNALIST_KINDS) return 1;
  const KindOptions& k = kKinds[listKind - 1];
  s.capacity = k.capacity, s.growStep = k.step;
  s.headerHeight = k.header, s.spacing = k.spacing;
  s.rowLines = k.rowLines, s.columnLines = k.columnLines, s.moveRows = k.moveRows;
  s.noHighlight = k.noHighlight, s.dragCmd = k.dragCmd;
  s.firstClickEdit = k.firstClickEdit;
  // Two options are stored turned round: noTab 1 gives tabEditing 0, and uniqueFirst 1 gives
  // column 0 while 0 gives -1, no unique column.
  s.tabEditing = k.noTab ? 0 : 1;
  s.uniqueColumn = k.uniqueFirst ? 0 : -1;

  char layout[RES_STRING_MAX + 1];
  ResLoadString(layout, LayoutString(listKind), 0);
  s.columnCount = 0;
  char* item = layout;
  // Each bar is overwritten with a terminator so ParseColumn sees one item. The loop ends at an
  // empty item, a refused item or the column limit, and the columns read before that stay.
  while (item && *item && s.columnCount < DYNALIST_MAX_COLUMNS) {
    char* bar = std::strchr(item, '|');
    if (bar) *bar = '\0';
    if (!ParseColumn(item, s.columns[s.columnCount])) break;
    ++s.columnCount;
    item = bar ? bar + 1 : nullptr;
  }
  return 0;
}

// Answers 0 only when the first allocation fails. A kind outside the table still gives a list, but
// one that DynaListInsertRow refuses to fill.
MemHandle DynaListCreate(WinHandle hostDialog, int16_t controlId, int16_t listKind,
                         int16_t doubleClickCommand) {
  MemHandle h = MemAlloc(DynaListBlockSize(0));
  if (!h) return 0;
  {
    DynaListLock s(h);
    s->host = hostDialog;
    s->controlId = controlId;
    s->self = h;
    s->editColumn = -1;
    s->selection = -1;
    s->doubleClickCmd = doubleClickCommand;
    s->editChangeCmd = controlId;
    s->tabEditing = 1;
    s->uniqueColumn = -1;
    TextStyle style{};
    CtlGetTextStyle(3, style);
    FtextMeasureStyle(style);
    s->fontNumber = style.fontNumber;
    s->textHeight = static_cast<int16_t>(style.ascent + style.descent);
    // This must come before the geometry, which needs the kind's header height, spacing and row
    // lines.
    DynaListApplyKind(*s.get(), listKind);

    WinRect client{};
    WinHandle control = WinGetItem(hostDialog, static_cast<uint32_t>(controlId));
    if (control) WinGetClientRect(control, &client);
    int32_t w = client.right, hgt = client.bottom;
    // With a text height of 13, spacing 2 and row lines, a row is 13 + 2 + 5 + 3 = 23 pixels high.
    s->rowHeight = static_cast<int16_t>(s->textHeight + s->spacing + 5 + (s->rowLines ? 3 : 0));
    s->listRect = GdiRect{0, s->headerHeight, w - 15, 0};
    // Only whole rows count: a control 200 high with a header of 12 and rows of 23 holds 186 / 23
    // = 8, and the list then ends at 12 + 184 + 2 = 198. A missing control leaves the size 0 and
    // no visible rows.
    int32_t rows = (hgt - s->headerHeight - 2) / s->rowHeight;
    s->visibleRows = static_cast<int16_t>(rows > 0 ? rows : 0);
    s->listRect.bottom = s->listRect.top + s->rowHeight * s->visibleRows + 2;
    s->headerRect = GdiRect{0, 0, s->listRect.right, s->listRect.top};
  }
  int16_t capacity;
  {
    DynaListLock s(h);
    capacity = s->capacity;
  }
  // The lock is given up before the block is resized, because a pointer from it may not outlive
  // the move.
  if (capacity > 0 && !MemRealloc(h, DynaListBlockSize(capacity))) {
    DynaListLock s(h);
    s->capacity = 0; // rows will try to grow again when they come
  }
  DynaListAttach(h);
  return h;
}

void DynaListDestroy(MemHandle list) {
  if (!list) return;
  {
    DynaListLock s(list);
    if (!s) return;
    // The whole array is walked, not just columnCount entries. Choice lists still set on a column
    // belong to the list at this point.
    for (DynaListColumn& c : s->columns)
      if (c.data) ItemListFree(c.data), c.data = 0;
  }
  // DynaListClear still locks the block and frees the row items, so it has to run before the block
  // itself goes.
  DynaListDetach(list);
  DynaListClear(list);
  MemFree(list);
}

void DynaListSetEditCmd(MemHandle list, int16_t command) {
  if (DynaListLock s(list); s) s->editChangeCmd = command;
}
void DynaListSetAuxId(MemHandle list, int16_t id) {
  if (DynaListLock s(list); s) s->auxId = id;
}
void DynaListSetTag(MemHandle list, int16_t value) {
  if (DynaListLock s(list); s) s->userTag = value;
}
void DynaListSetExtra(MemHandle list, int16_t value) {
  if (DynaListLock s(list); s) s->userExtra = value;
}
void DynaListSetUserData(MemHandle list, int32_t value) {
  if (DynaListLock s(list); s) s->userData = value;
}
int32_t DynaListGetUserData(MemHandle list) {
  // A 0 can mean either a stored 0 or a list that could not be locked.
  DynaListLock s(list);
  return s ? s->userData : 0;
}
