// A dialog holding one grid list (control 100) with OK and Cancel, made from a template in
// code, and a record of the commands the list posts to it.
#pragma once

#include "core/item_block.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "ui/ctl_basics.h"
#include "ui/dynalist.h"
#include "ui/dynalist_state.h"
#include "ui/msgbox.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

// Gathers the id of each WM_COMMAND the test dialog receives, whether from the list or from a
// button, in order of arrival. Open builds the dialog and attaches a list of the requested kind to
// control 100; a test then drives the list through its handle, and Pump delivers the waiting
// messages. The dialog procedure appends to this vector, and Posted searches it. It is a global
// because the procedure is a plain function with no access to the fixture, so SetUp empties it
// before each test.
inline std::vector<int> gGridCommands;

inline intptr_t GridTestDlgProc(WinHandle, uint32_t msg, WParam wParam, LParam) {
  if (msg == WM_INITDIALOG) return 1;
  if (msg == WM_COMMAND) {
    gGridCommands.push_back(WinLoWord(wParam));
    return 1;
  }
  return 0;
}

class GridList : public testing::Test {
protected:
  static constexpr int16_t kList = 100;

  void SetUp() override {
    WinTestReset();
    CtlRegisterClasses();
    MsgBoxTestReset(1);
    gGridCommands.clear();
  }
  void TearDown() override {
    // A nonzero handle is destroyed here, so a test that destroys the list or dialog itself must
    // also set the member to 0, or it would be destroyed twice. The list goes before the dialog
    // that holds its control.
    if (list_) DynaListDestroy(list_);
    if (dlg_) WinDestroy(dlg_);
    WinTestUseManualClock(false);
    WinTestReset();
  }

  // Opens the dialog with a list of the kind, cx x cy dialog units.
  MemHandle Open(int16_t kind, int16_t doubleClick = 77, int16_t cx = 300, int16_t cy = 110) {
    ResDlgTemplate t;
    t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | WS_VISIBLE;
    // The margins leave room for the list at 8, 8 and a button row below: the default 300 x 110
    // list gives a 316 x 140 dialog, with both buttons at y 122 and Cancel ending at x 308, level
    // with the list's right edge.
    t.cx = static_cast<int16_t>(cx + 16), t.cy = static_cast<int16_t>(cy + 30);
    t.title = "Grid list";
    t.hasFont = true;
    t.pointSize = 8;
    t.faceName = "MS Sans Serif";
    auto item = [](const char* klass, uint32_t style, int32_t id, int16_t x, int16_t y, int16_t w,
                   int16_t h, const char* text) {
      ResDlgItem i;
      i.klass = klass;
      i.style = WS_CHILD | WS_VISIBLE | style;
      i.id = id, i.x = x, i.y = y, i.cx = w, i.cy = h;
      i.text.text = text;
      return i;
    };
    t.items.push_back(item("DYNALIST", WS_TABSTOP, kList, 8, 8, cx, cy, ""));
    t.items.push_back(item("BUTTON", BS_DEFPUSHBUTTON | WS_TABSTOP, IDOK,
                           static_cast<int16_t>(cx - 100), static_cast<int16_t>(cy + 12), 50, 14,
                           "OK"));
    t.items.push_back(item("BUTTON", BS_PUSHBUTTON | WS_TABSTOP, IDCANCEL,
                           static_cast<int16_t>(cx - 42), static_cast<int16_t>(cy + 12), 50, 14,
                           "Cancel"));
    dlg_ = DlgCreateIndirectParam(t, 0, GridTestDlgProc, 0);
    EXPECT_NE(dlg_, 0u);
    // Open overwrites both handles without destroying an earlier pair, so a test that opens
    // several kinds must destroy and zero them in between.
    list_ = DynaListCreate(dlg_, kList, kind, doubleClick);
    return list_;
  }

  WinHandle Control() const { return DlgGetItem(dlg_, kList); }

  void Pump() {
    WinMsg m{};
    // The bound keeps a message that is endlessly renewed from hanging the test; reaching it
    // returns without reporting a failure.
    for (int guard = 0; guard < 100000; ++guard) {
      if (!WinPeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
        if (WinTestPending() == 0) return;
        continue;
      }
      // The dialog sees each message first for its keyboard handling; one it has handled must not
      // be dispatched again.
      if (!DlgIsMessage(dlg_, &m)) {
        WinTranslateMessage(&m);
        WinDispatchMessage(&m);
      }
    }
  }

  // A row of texts (Tx parts) with an id.
  static MemHandle TextRow(std::initializer_list<const char*> texts, int32_t id = 0) {
    MemHandle row = ItemNew(1, id);
    int16_t n = 0;
    for (const char* t : texts) {
      // The size includes the terminator, so "abc" is stored as 4 bytes.
      ItemSetPart(row, n++, static_cast<int16_t>(std::strlen(t) + 1), t);
    }
    return row;
  }
  static std::string Text(MemHandle row, int16_t part) {
    char buf[ITEM_TEXT_MAX + 1] = {};
    int16_t got = ItemGetPart(row, part, ITEM_TEXT_MAX, buf);
    buf[got] = '\0';
    return buf;
  }
  static int16_t Short(MemHandle row, int16_t part) {
    int16_t v = 0;
    ItemGetPart(row, part, 2, &v);
    return v;
  }
  static void SetShort(MemHandle row, int16_t part, int16_t v) { ItemSetPart(row, part, 2, &v); }

  DynaListState State() {
    // Returns a copy taken under the lock, so a test must call State again to see later changes.
    DynaListLock s(list_);
    return *s.get();
  }
  // The centre of a cell in the control's client coordinates.
  WinPoint CellCentre(int16_t row, int16_t column) {
    GdiRect r{};
    DynaListGetCellRect(list_, row, column, &r);
    return WinPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  // The x of column c's right edge.
  int32_t EdgeX(int16_t c) {
    DynaListState s = State();
    // With widths 70 and 90, the edge of column 1 lies 160 right of the list's left side.
    int32_t x = s.listRect.left;
    for (int16_t i = 0; i <= c; ++i)
      x += s.columns[i].width;
    return x;
  }
  WinHandle Editor() const { return WinGetItem(Control(), DYNALIST_EDIT_ID); }
  // The editor's text: a formatted-text field answers WM_GETTEXT with its modified flag.
  std::string EditorText() const {
    char buffer[1501] = {};
    WinGetText(Editor(), buffer, sizeof buffer);
    return buffer;
  }
  bool Posted(int command) const {
    for (int c : gGridCommands)
      if (c == command) return true;
    return false;
  }

  WinHandle dlg_ = 0;
  MemHandle list_ = 0;
};
