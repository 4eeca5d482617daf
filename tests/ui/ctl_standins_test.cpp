// The FTEXT_STATIC label over STATIC: suffix, type bits and marks (NEWSTATIC is its own
// class now, tested with the buttons).
#include "platform/win.h"
#include "ui/ctl_basics.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class StandIns : public testing::Test {
protected:
  void SetUp() override {
    WinTestReset();
    CtlRegisterClasses();
    parent_ = WinCreate(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 300, 100, 0, 0, 0);
  }
  void TearDown() override {
    WinDestroy(parent_);
    WinTestReset();
  }
  WinHandle Label(const char* klass, uint32_t style, const char* text) {
    return WinCreate(0, klass, text, WS_CHILD | WS_VISIBLE | style, 0, 0, 200, 40, parent_, 5, 0);
  }
  WinHandle parent_ = 0;
};

} // namespace

TEST_F(StandIns, LabelsShowTextWithTheSuffixAlignmentWhateverTypeBitsTheyCarry) {
  struct Case {
    const char* klass;
    uint32_t style;
    const char* text;
    const char* shown;
    uint32_t type;
  } cases[] = {
      // The formatted-text label: the degree sign only, marks dropped, CR as a line break.
      {"FTEXT_STATIC", 0,
       "Bj\xAFrn is \xAB"
       "b\xBBhere\xAB"
       "b0\xBB\rnow\xB0"
       "C",
       "Bj\xAFrn is here\nnow", SS_CENTER},
      {"FTEXT_STATIC", SS_ICON, "Temp 5\xAF", "Temp 5\xAF", SS_LEFT},
  };
  for (const Case& c : cases) {
    WinHandle w = Label(c.klass, c.style, c.text);
    ASSERT_NE(w, 0u) << c.text;
    EXPECT_EQ(WinGetTextString(w), c.shown) << c.text;
    EXPECT_EQ(WinGetStyle(w) & SS_TYPEMASK, c.type) << c.text;
    WinDestroy(w);
  }
}
