// The family link dialogs through their shells over a small family file: Edit Parents and
// Edit Spouses (which tab opens, the preferred family, Remove Link on both sides, Sort, Go,
// Cancel), Select Spouse's shortcuts and its list, Find ID#'s refusals and Begin; the link
// invariants after each; and a screenshot of Edit Spouses.
#include "shell/link_dialogs.h"

#include "core/date_parse.h"
#include "core/item_block.h"
#include "core/record_items.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "shell/trash.h"
#include "tests/core/family_file_fixture.h"
#include "tests/dialog_driving.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shell.h"
#include "ui/dialog_shells.h"
#include "ui/dynalist.h"
#include "ui/gattab.h"
#include "ui/msgbox.h"
#include "ui/numcontrol.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

// Runs fn on the dialog with this caption once it is up (the shell's modal loop takes it).
void WhenShown(const std::string& caption, std::function<void(WinHandle)> fn) {
  WinTestCall([caption, fn] {
    WinHandle active = WinGetActive();
    if (active && WinIsVisible(active) && WinGetTextString(active) == caption)
      fn(active);
    else
      WhenShown(caption, fn);
  });
}

std::string Artifact(const char* name) {
  const char* artifacts = std::getenv("KW_ARTIFACTS");
  std::string folder = artifacts ? artifacts : ".";
  std::filesystem::create_directories(folder);
  return folder + "/" + name;
}

class LinkDialogs : public FamilyFileTest {
protected:
  void SetUp() override {
    FamilyFileTest::SetUp();
    WinTestReset();
    CtlRegisterClasses();
    if (!gDialogBoldFont) gDialogBoldFont = boldMade_ = CtlCreateFont(102);
    LinkInstallDialogs();
    TrashCreate();
    gFrameWnd = WinCreate(0, "STATIC", "frame", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, 0, 0, 0);
    WinSetActive(gFrameWnd);
  }
  void TearDown() override {
    if (boldMade_) {
      GdiDeleteObject(boldMade_);
      gDialogBoldFont = boldMade_ = 0;
    }
    TrashFree();
    DlgLogicRemoveAll();
    WinTestReset();
    gFrameWnd = 0;
    FamilyFileTest::TearDown();
  }
  static void Marry(int32_t family, const char* date) {
    ListReadRecord(REC_FAMILY, gFamilyRec, family);
    MemOwned item(ItemNew(1, COUPLE_STATUS_MARRIAGE));
    DateEntry entry{};
    DateParseText(date, &entry, 0, 0);
    ItemSetDate(item.get(), 0, &entry);
    ItemSetPart(item.get(), 1, 7, "Boston");
    FamilyRecPutCoupleItem(gFamilyRec, 0, COUPLE_STATUS_MARRIAGE, item.get());
    ListWriteRecord(REC_FAMILY, gFamilyRec);
  }
  static std::vector<int32_t> RowIds(WinHandle dlg, int32_t listId) {
    MemHandle list = DynaListGetHandle(dlg, static_cast<int16_t>(listId));
    std::vector<int32_t> ids;
    for (int16_t r = 0; r < DynaListGetCount(list); ++r)
      ids.push_back(ItemGetId(DynaListGetRow(list, r)));
    return ids;
  }
  static std::string RowText(WinHandle dlg, int32_t listId, int16_t row) {
    char text[300] = {};
    MemHandle list = DynaListGetHandle(dlg, static_cast<int16_t>(listId));
    ItemGetPart(DynaListGetRow(list, row), 0, sizeof text - 1, text);
    return text;
  }
  static void SelectRow(WinHandle dlg, int32_t listId, int16_t row) {
    DynaListSetSel(DynaListGetHandle(dlg, static_cast<int16_t>(listId)), row);
  }
  static void MarkPreferred(WinHandle dlg, int32_t listId, int16_t row) {
    MemHandle list = DynaListGetHandle(dlg, static_cast<int16_t>(listId));
    for (int16_t r = 0; r < DynaListGetCount(list); ++r) {
      int16_t v = r == row ? 1 : 0;
      ItemSetPart(DynaListGetRow(list, r), 3, 2, &v);
    }
  }
  // John and Mary on the card; John's parents Adam & Eve; Mary a child of Carl & Ida and,
  // adopted, of Otto & Una.
  void MakeCouple() {
    john_ = Person(1, "John", "Smith");
    mary_ = Person(2, "Mary", "Jones");
    family_ = FamilyNew(john_, mary_);
    Marry(family_, "12 Jun 1925");
    johnsParents_ = FamilyNew(Person(1, "Adam", "Smith"), Person(2, "Eve", "Brown"));
    FamilyAddChild(johnsParents_, john_);
    marysParents_ = FamilyNew(Person(1, "Carl", "Jones"), Person(2, "Ida", "Miller"));
    FamilyAddChild(marysParents_, mary_);
    adoptive_ = FamilyNew(Person(1, "Otto", "Hill"), Person(2, "Una", "Hill"));
    FamilyAddChild(adoptive_, mary_);
  }

  int32_t john_ = 0, mary_ = 0, family_ = 0, johnsParents_ = 0, marysParents_ = 0, adoptive_ = 0;
  uint32_t boldMade_ = 0;
};

} // namespace

TEST_F(LinkDialogs, EditParentsOpensOnTheSideWithMoreParentsAndSavesThePreferredOne) {
  MakeCouple();
  WhenShown("Edit Parents", [&](WinHandle dlg) {
    EXPECT_EQ(GatTabGetSel(DlgGetItem(dlg, 100)), 1); // Mary has two parents' families
    EXPECT_NE(DlgGetItemTextString(dlg, 105).find("Parents of: "), std::string::npos);
    EXPECT_NE(DlgGetItemTextString(dlg, 105).find("Mary"), std::string::npos);
    EXPECT_TRUE(WinIsVisible(DlgGetItem(dlg, 102)));
    EXPECT_FALSE(WinIsVisible(DlgGetItem(dlg, 101)));
    EXPECT_EQ(RowIds(dlg, 101), std::vector<int32_t>{johnsParents_});
    EXPECT_EQ(RowIds(dlg, 102), (std::vector<int32_t>{marysParents_, adoptive_}));
    EXPECT_EQ(RowText(dlg, 102, 1), "Otto Hill & Una Hill");
    MarkPreferred(dlg, 102, 1);
    Command(dlg, IDOK);
  });
  EXPECT_EQ(ShowEditParentsDlg(family_), 0); // Save without Go: the card shows its family again
  EXPECT_EQ(Short(REC_PERSON, mary_, TAG_PREF_PARENTS), 1);
  EXPECT_EQ(Parents(mary_), (std::vector<int32_t>{marysParents_, adoptive_}));
  EXPECT_EQ(CheckLinks(false), "");

  // Remove Link takes Mary out of the adoptive family; Go answers the family of the row.
  WhenShown("Edit Parents", [&](WinHandle dlg) {
    SelectRow(dlg, 102, 1);
    Command(dlg, 103);
    EXPECT_EQ(RowIds(dlg, 102), std::vector<int32_t>{marysParents_});
    SelectRow(dlg, 102, 0);
    Command(dlg, 104);
  });
  EXPECT_EQ(ShowEditParentsDlg(family_), marysParents_);
  EXPECT_EQ(Parents(mary_), std::vector<int32_t>{marysParents_});
  EXPECT_TRUE(Children(adoptive_).empty());
  EXPECT_EQ(Short(REC_PERSON, mary_, TAG_PREF_PARENTS), 0);
  EXPECT_EQ(CheckLinks(false), "");
}

TEST_F(LinkDialogs, EditParentsCancelWritesNothing) {
  MakeCouple();
  WhenShown("Edit Parents", [&](WinHandle dlg) {
    SelectRow(dlg, 102, 0);
    Command(dlg, 103);
    Command(dlg, IDCANCEL);
  });
  EXPECT_EQ(ShowEditParentsDlg(family_), 0);
  EXPECT_EQ(Parents(mary_), (std::vector<int32_t>{marysParents_, adoptive_}));
  EXPECT_EQ(Children(marysParents_), std::vector<int32_t>{mary_});
}

TEST_F(LinkDialogs, EditSpousesRemovesAFamilyFromBothSidesAndSortsByMarriageDate) {
  MakeCouple();
  int32_t ann = Person(2, "Ann", "Lee"), rose = Person(2, "Rose", "Ray");
  int32_t second = FamilyNew(john_, ann), third = FamilyNew(john_, rose);
  Marry(second, "3 Mar 1901");
  Marry(third, "1 Jan 1950");
  WhenShown("Edit Spouses", [&](WinHandle dlg) {
    EXPECT_EQ(GatTabGetSel(DlgGetItem(dlg, 100)), 0);
    EXPECT_EQ(RowIds(dlg, 101), (std::vector<int32_t>{family_, second, third}));
    EXPECT_EQ(RowText(dlg, 101, 1), "Ann Lee");
    EXPECT_EQ(RowIds(dlg, 102), std::vector<int32_t>{family_});
    Command(dlg, 105); // Sort: 1901, 1925, 1950
    EXPECT_EQ(RowIds(dlg, 101), (std::vector<int32_t>{second, family_, third}));
    EXPECT_TRUE(WinSaveScreenshot(dlg, Artifact("edit_spouses.png")));
    SelectRow(dlg, 101, 2);
    Command(dlg, 104); // Rose's family goes
    EXPECT_EQ(RowIds(dlg, 101), (std::vector<int32_t>{second, family_}));
    Command(dlg, IDOK);
  });
  // Save without Go: the card is to show John's preferred family, which the sort moved.
  int32_t shown = ShowEditSpousesDlg(family_);
  EXPECT_EQ(Spouses(john_), (std::vector<int32_t>{second, family_}));
  EXPECT_EQ(Short(REC_PERSON, john_, TAG_PREF_SPOUSE), 1);
  EXPECT_EQ(shown, family_);
  EXPECT_EQ(Spouses(rose).size(), 1u); // Rose keeps a family of her own
  EXPECT_NE(Spouses(rose)[0], third);
  EXPECT_EQ(CheckLinks(false), "");
}

TEST_F(LinkDialogs, RemovingTheCouplesOwnFamilyOnBothPagesLeavesNoOneSidedLink) {
  MakeCouple();
  int32_t kid = Person(1, "Tom", "Smith");
  FamilyAddChild(family_, kid);
  WhenShown("Edit Spouses", [&](WinHandle dlg) {
    SelectRow(dlg, 101, 0);
    Command(dlg, 104); // the row goes from Mary's page as well
    EXPECT_TRUE(RowIds(dlg, 101).empty());
    EXPECT_TRUE(RowIds(dlg, 102).empty());
    Command(dlg, IDOK);
  });
  ShowEditSpousesDlg(family_);
  // John stays with the children's family; Mary gets a family of her own.
  EXPECT_EQ(Long(REC_FAMILY, family_, TAG_HUSBAND), john_);
  EXPECT_EQ(Long(REC_FAMILY, family_, TAG_WIFE), 0);
  ASSERT_EQ(Spouses(mary_).size(), 1u);
  EXPECT_NE(Spouses(mary_)[0], family_);
  EXPECT_EQ(CheckLinks(false), "");
}

TEST_F(LinkDialogs, SelectSpouseAnswersAtOnceForNoneOrOneFamilyAndListsSeveral) {
  int32_t lone = Person(2, "Lone", "Ly");
  int32_t made = ShowSelectSpouseDlg(lone);
  EXPECT_GT(made, 0);
  EXPECT_EQ(Long(REC_FAMILY, made, TAG_WIFE), lone);
  EXPECT_EQ(ShowSelectSpouseDlg(lone), made);
  EXPECT_EQ(ShowSelectSpouseDlg(0), 0);

  MakeCouple();
  int32_t second = FamilyNew(john_, Person(2, "Ann", "Lee"));
  int32_t third = FamilyNew(john_, Person(2, "Rose", "Ray"));
  WhenShown("Select Spouse", [&](WinHandle dlg) {
    EXPECT_NE(DlgGetItemTextString(dlg, 101).find("John"), std::string::npos);
    EXPECT_EQ(RowIds(dlg, 100), (std::vector<int32_t>{family_, second, third}));
    SelectRow(dlg, 100, 2);
    Command(dlg, IDOK);
  });
  EXPECT_EQ(ShowSelectSpouseDlg(john_), third);
  WhenShown("Select Spouse", [&](WinHandle dlg) { Command(dlg, IDCANCEL); });
  EXPECT_EQ(ShowSelectSpouseDlg(john_), 0);
  EXPECT_EQ(CheckLinks(false), "");
}

TEST_F(LinkDialogs, FindIdRefusesWhatNamesNothingAndSaysWhenThePersonIsInTheTrash) {
  MakeCouple();
  int32_t loose = Person(1, "Otto", "Loose");
  ASSERT_EQ(TrashAddDropped(loose, 0, 3, 0), 1);
  ListDeleteRecord(REC_FAMILY, johnsParents_); // a gap among the family numbers
  struct Case {
    int16_t mode;
    int32_t typed;
    int16_t message; // 0: the dialog ends
    int32_t answer;
  };
  const Case cases[] = {
      {1, loose, 50, 0},         // in the Trash and without a family
      {1, john_, 0, family_},    // a person's preferred family
      {2, loose, 0, loose},      // the person id itself
      {0, johnsParents_, 22, 0}, // no such family
      {0, family_, 0, family_},  // a family
      {1, 9999, 76, 0},          // out of the range
  };
  for (const Case& c : cases) {
    MsgBoxTestReset(1);
    bool ended = true;
    WhenShown("Find ID#", [&](WinHandle dlg) {
      // Typed, as the control itself would keep a number within its range.
      WinSetText(WinGetItem(DlgGetItem(dlg, 100), NUMCTL_EDIT_ID), std::to_string(c.typed));
      Command(dlg, IDOK);
      if (DlgIsModalRunning(dlg)) {
        ended = false;
        Command(dlg, IDCANCEL);
      }
    });
    EXPECT_EQ(ShowFindIdDlg(1, c.mode), c.answer) << c.mode << " " << c.typed;
    EXPECT_EQ(ended, c.message == 0) << c.typed;
    EXPECT_EQ(MsgBoxLastShown(), c.message == 0 ? 0 : c.message) << c.typed;
  }
}

TEST_F(LinkDialogs, BeginEndsWithTheButtonPressed) {
  for (int32_t id : {102, 103, 104, 105, 1}) {
    WhenShown("Begin", [id](WinHandle dlg) { // as a button click does
      WinPostMessage(dlg, WM_COMMAND, static_cast<WParam>(id), 0);
    });
    EXPECT_EQ(ShowBeginDlg(), id);
  }
}
