/*
 * Checks how a family's partners are written into two dialog items and how many are reported,
 * using plain windows with ids 10 and 11 in place of a real dialog.
 */
#include "ui/person_links_dialog.h"

#include "core/person_links.h"
#include "platform/win.h"
#include "tests/core/family_file_fixture.h"

#include <string>

class PartnersDlg : public FamilyFileTest {
protected:
  void SetUp() override {
    FamilyFileTest::SetUp();
    WinTestReset();
    WinClass c{};
    c.proc = WinDefProc;
    c.className = "PartnersTestItem";
    WinRegisterClass(c);
    dialog_ = WinCreate(0, "PartnersTestItem", "", 0, 0, 0, 200, 100, 0, 0, 0);
    // Both items start with an x, so an empty text later proves that the call cleared the item.
    first_ = WinCreate(0, "PartnersTestItem", "x", WS_CHILD, 0, 0, 90, 20, dialog_, 10, 0);
    second_ = WinCreate(0, "PartnersTestItem", "x", WS_CHILD, 100, 0, 90, 20, dialog_, 11, 0);
  }
  void TearDown() override {
    WinTestReset();
    FamilyFileTest::TearDown();
  }
  WinHandle dialog_ = 0, first_ = 0, second_ = 0;
};

TEST_F(PartnersDlg, CoupleAndLoneWifeInBothForms) {
  int32_t h = Person(1, "John", "Smith"), w = Person(2, "Mary", "Brown");
  int32_t both = FamilyNew(h, w), wifeOnly = FamilyNew(0, w), husbandOnly = FamilyNew(h, 0);
  // With 0 as the last argument a lone partner moves up to the first item, and a second partner
  // gets the "& " prefix.
  EXPECT_EQ(FamilyPartnersToDlg(dialog_, both, 10, 11, 0), 2);
  EXPECT_EQ(WinGetTextString(first_), "John Smith");
  EXPECT_EQ(WinGetTextString(second_), "& Mary Brown");
  EXPECT_EQ(FamilyPartnersToDlg(dialog_, wifeOnly, 10, 11, 0), 1);
  EXPECT_EQ(WinGetTextString(first_), "Mary Brown");
  EXPECT_EQ(WinGetTextString(second_), "");
  EXPECT_EQ(FamilyPartnersToDlg(dialog_, husbandOnly, 10, 11, 0), 1);
  EXPECT_EQ(WinGetTextString(second_), "");
  // With 1 the wife keeps the second item, without the prefix, and the unused first item is
  // emptied and disabled.
  EXPECT_EQ(FamilyPartnersToDlg(dialog_, wifeOnly, 10, 11, 1), 1);
  EXPECT_EQ(WinGetTextString(first_), "");
  EXPECT_EQ(WinGetTextString(second_), "Mary Brown");
  EXPECT_FALSE(WinIsEnabled(first_));
  EXPECT_TRUE(WinIsEnabled(second_));
}
