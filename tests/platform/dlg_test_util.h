// Helpers of the dialog tests: a clean window system per test, templates built in code, and
// a message pump for modeless dialogs.
#pragma once

#include "platform/dlg.h"
#include "platform/win.h"

#include <gtest/gtest.h>

#include <string>

class DlgTest : public testing::Test {
protected:
  void SetUp() override {
    WinTestReset();
    DlgRegisterClasses();
  }
  void TearDown() override { WinTestReset(); }
};

inline ResDlgItem DlgTestItem(const char* klass, uint32_t style, int32_t id, int16_t x, int16_t y,
                              int16_t cx, int16_t cy, const char* text = "") {
  ResDlgItem i;
  i.klass = klass;
  i.style = WS_CHILD | WS_VISIBLE | style;
  i.id = id;
  i.x = x, i.y = y, i.cx = cx, i.cy = cy;
  i.text.text = text;
  return i;
}

inline ResDlgTemplate DlgTestTemplate(int16_t cx = 220, int16_t cy = 140) {
  ResDlgTemplate t;
  t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
  t.cx = cx, t.cy = cy;
  t.title = "Test";
  t.hasFont = true;
  t.pointSize = 8;
  t.faceName = "MS Sans Serif";
  return t;
}

// Delivers queued test input and posted messages to a modeless dialog until nothing is left.
inline void DlgTestPump(WinHandle hDlg) {
  WinMsg m{};
  for (int guard = 0; guard < 10000; ++guard) {
    if (!WinPeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
      if (WinTestPending() == 0) return;
      continue;
    }
    if (!DlgIsMessage(hDlg, &m)) {
      WinTranslateMessage(&m);
      WinDispatchMessage(&m);
    }
  }
}
