#include "platform/dlg.h"
#include "platform/win.h"
#include "tests/core/family_file_fixture.h"
#include "ui/msgbox.h"

using MsgBoxNames = FamilyFileTest;

TEST_F(MsgBoxNames, PersonMessagesShowTheNameFromTheFamilyFile) {
  int32_t p = Person(2, "Ann", "Lee");
  MsgBoxTestReset(0);
  std::string text;
  WinTestCall([&text] { text = DlgGetItemTextString(WinGetActive(), 100); });
  WinTestKeyPress(VK_RETURN);
  EXPECT_EQ(MsgBoxShow(13, p), 1);
  EXPECT_EQ(text, "Ann has the maximum number of spouses.");
  MsgBoxTestReset(1);
  WinTestReset();
}
