// A modeless dialog of formatted-text fields driven by queued keys and mouse input, for the
// editor, window and field-operation tests.
#pragma once

#include "platform/clipboard.h"
#include "platform/dlg.h"
#include "platform/os_system.h"
#include "platform/win.h"
#include "ui/ctl_basics.h"
#include "ui/ftext_edit.h"
#include "ui/ftext_layout.h"
#include "ui/msgbox.h"
#include "ui/sys_palette.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

inline std::vector<int> gFtextCommands;

inline intptr_t FtextTestDlgProc(WinHandle, uint32_t msg, WParam wParam, LParam) {
  if (msg == WM_INITDIALOG) return 0; // the test gives the focus
  if (msg == WM_COMMAND) {
    gFtextCommands.push_back(WinLoWord(wParam));
    return 1;
  }
  return 0;
}

struct FtextItem {
  const char* klass;
  int32_t id;
  const char* text;
  int16_t x, y, cx, cy;
  uint32_t style = 0;
};

class FtextDialog : public testing::Test {
protected:
  void SetUp() override {
    WinTestReset();
    CtlRegisterClasses();
    SysCreatePalette(); // made at start-up by the program
    MsgBoxTestReset(1);
    gFtextCommands.clear();
  }
  void TearDown() override {
    if (dlg_) WinDestroy(dlg_);
    SysDeletePalette();
    // What a test copied goes with it.
    if (ClipOpenClipboard(0)) {
      ClipEmptyClipboard();
      ClipCloseClipboard();
    }
    WinTestUseManualClock(false);
    WinTestReset();
  }

  void Open(const std::vector<FtextItem>& items, int16_t cx = 260, int16_t cy = 150) {
    ResDlgTemplate t;
    t.style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT | WS_VISIBLE;
    t.cx = cx, t.cy = cy;
    t.title = "Fields";
    t.hasFont = true;
    t.pointSize = 8;
    t.faceName = "MS Sans Serif";
    for (const FtextItem& f : items) {
      ResDlgItem i;
      i.klass = f.klass;
      i.style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | f.style;
      i.id = f.id, i.x = f.x, i.y = f.y, i.cx = f.cx, i.cy = f.cy;
      i.text.text = f.text;
      t.items.push_back(i);
    }
    dlg_ = DlgCreateIndirectParam(t, 0, FtextTestDlgProc, 0);
    ASSERT_NE(dlg_, 0u);
    Pump();
  }

  WinHandle Field(int32_t id) const { return DlgGetItem(dlg_, id); }
  MemHandle State(int32_t id) const {
    MemHandle h = 0;
    CtlGetDataHandle(dlg_, static_cast<int16_t>(id), h);
    return h;
  }
  std::string Text(int32_t id) const {
    std::string buffer(70001, '\0');
    WinGetText(Field(id), buffer.data(), static_cast<int32_t>(buffer.size()));
    return buffer.c_str();
  }
  void Selection(int32_t id, int32_t& anchor, int32_t& end) const {
    MemLocked<FtextEditState> s(State(id));
    anchor = s->selAnchor, end = s->selEnd;
  }
  // A client point that hit-tests to a visible index (just above the baseline).
  WinPoint Point(int32_t id, int32_t index) const {
    GdiDC previous = FtextSetDC(WinGetDC(Field(id)));
    WinPoint p{};
    {
      MemLocked<FtextEditState> s(State(id));
      FtextCaretPoint(*s.get(), index, p);
    }
    FtextSetDC(previous);
    return WinPoint{p.x, p.y - 2}; // the hit test puts the caret before this character
  }
  void Focus(int32_t id) {
    WinSetFocus(Field(id));
    Pump();
  }
  void Select(int32_t id, int32_t anchor, int32_t end) {
    WinSendMessage(Field(id), EM_SETSEL, static_cast<WParam>(anchor), end);
  }

  // Keys: plain characters are typed; {NAME} is a key, with S- (Shift) and C- (Ctrl) before
  // the name: LEFT RIGHT UP DOWN HOME END BS DEL ENTER TAB ESC PGUP PGDN, or a letter.
  void Keys(const std::string& keys) {
    for (size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] != '{') {
        WinTestText(keys.substr(i, 1));
        continue;
      }
      size_t close = keys.find('}', i);
      std::string name = keys.substr(i + 1, close - i - 1);
      i = close;
      bool shift = false, ctrl = false;
      while (name.size() > 2 && name[1] == '-') {
        if (name[0] == 'S') shift = true;
        if (name[0] == 'C') ctrl = true;
        name = name.substr(2);
      }
      int32_t vk = name == "LEFT"    ? VK_LEFT
                   : name == "RIGHT" ? VK_RIGHT
                   : name == "UP"    ? VK_UP
                   : name == "DOWN"  ? VK_DOWN
                   : name == "HOME"  ? VK_HOME
                   : name == "END"   ? VK_END
                   : name == "BS"    ? VK_BACK
                   : name == "DEL"   ? VK_DELETE
                   : name == "ENTER" ? VK_RETURN
                   : name == "TAB"   ? VK_TAB
                   : name == "ESC"   ? VK_ESCAPE
                   : name == "PGUP"  ? VK_PRIOR
                   : name == "PGDN"  ? VK_NEXT
                                     : static_cast<int32_t>(name[0]);
      if (shift) WinTestKey(VK_SHIFT, true);
      if (ctrl) WinTestKey(VK_CONTROL, true);
      WinTestKeyPress(vk);
      if (ctrl) WinTestKey(VK_CONTROL, false);
      if (shift) WinTestKey(VK_SHIFT, false);
    }
    Pump();
  }

  void Pump() {
    WinMsg m{};
    for (int guard = 0; guard < 100000; ++guard) {
      if (!WinPeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
        if (WinTestPending() == 0) return;
        continue;
      }
      if (m.message == WM_TIMER) continue; // the caret blinks only when a test asks
      if (!dlg_ || !DlgIsMessage(dlg_, &m)) {
        WinTranslateMessage(&m);
        WinDispatchMessage(&m);
      }
    }
  }

  bool Heard(int command) const {
    for (int c : gFtextCommands)
      if (c == command) return true;
    return false;
  }

  WinHandle dlg_ = 0;
};

// « and » written as [ and ].
inline std::string Marked(std::string s) {
  for (char& c : s) {
    if (c == '[') c = static_cast<char>(MARK_OPEN);
    if (c == ']') c = static_cast<char>(MARK_CLOSE);
  }
  return s;
}
