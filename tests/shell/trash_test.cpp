// The Trash over a small family file: what each kind of drop unlinks, the stored form and its
// refusals, pruning, the Trash dialog's buttons and the Delete People dialog, each followed
// by the link invariants; and a screenshot of the Trash.
#include "shell/trash.h"

#include "core/item_block.h"
#include "core/person_queries.h"
#include "core/services/progress.h"
#include "platform/dlg.h"
#include "platform/gdi.h"
#include "platform/os_system.h"
#include "platform/win.h"
#include "shell/card_drag.h"
#include "tests/core/family_file_fixture.h"
#include "tests/platform/dlg_test_util.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shell.h"
#include "ui/dialog_shells.h"
#include "ui/dynalist.h"
#include "ui/msgbox.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

class TrashTest : public FamilyFileTest {
protected:
  void SetUp() override {
    FamilyFileTest::SetUp();
    WinTestReset();
    CtlRegisterClasses();
    TrashInstallDialogs();
    TrashCreate();
    gFrameWnd = WinCreate(0, "STATIC", "frame", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, 0, 0, 0);
    WinSetActive(gFrameWnd);
    CardPendingFamily(0);
  }
  void TearDown() override {
    OsSetKeyDown(VK_CONTROL, false);
    if (gTrashDlg) WinDestroy(gTrashDlg);
    gTrashDlg = 0;
    TrashFree();
    DlgLogicRemoveAll();
    WinTestReset();
    gFrameWnd = 0;
    FamilyFileTest::TearDown();
  }
  // Parents, a couple and its children.
  void MakeFamily(int16_t children) {
    father_ = Person(1, "Adam", "Smith");
    mother_ = Person(2, "Eve", "Brown");
    john_ = Person(1, "John", "Smith");
    mary_ = Person(2, "Mary", "Jones");
    parents_ = FamilyNew(father_, mother_);
    FamilyAddChild(parents_, john_);
    family_ = FamilyNew(john_, mary_);
    for (int16_t i = 0; i < children; ++i)
      FamilyAddChild(family_, Person(1, ("Kid" + std::to_string(i)).c_str(), "Smith"));
  }
  static std::vector<uint8_t> Blob() {
    int32_t size = 0;
    if (StoreGetBlobSize(TRASH_BLOB, size) != 0 || size <= 0) return {};
    std::vector<uint8_t> out(static_cast<size_t>(size));
    StoreGetBlob(TRASH_BLOB, out.data(), size);
    return out;
  }
  static std::vector<int32_t> Ids() {
    std::vector<int32_t> out;
    for (int16_t i = 0; i < TrashCount(); ++i)
      out.push_back(TrashEntryAt(i).id);
    return out;
  }
  static MemHandle Rows() { return DynaListGetHandle(gTrashDlg, 105); }
  static int16_t RowIcon(int16_t row) {
    int16_t icon = 0;
    ItemGetPart(DynaListGetRow(Rows(), row), 0, 2, &icon);
    return icon;
  }
  static std::string RowText(int16_t row) {
    char text[300] = {};
    ItemGetPart(DynaListGetRow(Rows(), row), 1, sizeof text - 1, text);
    return text;
  }
  static bool Enabled(int32_t id) { return WinIsEnabled(DlgGetItem(gTrashDlg, id)); }
  static void OpenDialog() {
    ASSERT_EQ(ShowTrashDlg(), 1);
    ASSERT_NE(gTrashDlg, 0u);
    DlgTestPump(gTrashDlg);
  }
  static void Press(int32_t id) {
    WinSendMessage(gTrashDlg, WM_COMMAND, static_cast<WParam>(id), 0);
    DlgTestPump(gTrashDlg);
  }
  static void Select(int16_t row) {
    DynaListSetSel(Rows(), row);
    DynaListRefresh(Rows(), -1);
    Press(105);
  }

  int32_t father_ = 0, mother_ = 0, john_ = 0, mary_ = 0, parents_ = 0, family_ = 0;
};

std::string Artifact(const char* name) {
  const char* artifacts = std::getenv("KW_ARTIFACTS");
  std::string folder = artifacts ? artifacts : ".";
  std::filesystem::create_directories(folder);
  return folder + "/" + name;
}

} // namespace

TEST_F(TrashTest, ADroppedChildIsUnlinkedAndWithCtrlOnlyReferenced) {
  MakeFamily(2);
  std::vector<int32_t> kids = Children(family_);
  ASSERT_EQ(TrashAddDropped(kids[0], family_, 3, 0), 1);
  EXPECT_TRUE(Parents(kids[0]).empty());
  EXPECT_EQ(Children(family_), std::vector<int32_t>{kids[1]});
  EXPECT_EQ(TrashEntryAt(0).linked, 0); // nothing else links the child
  // With Ctrl held the child stays where it is.
  OsSetKeyDown(VK_CONTROL, true);
  ASSERT_EQ(TrashAddDropped(kids[1], family_, 3, 0), 1);
  OsSetKeyDown(VK_CONTROL, false);
  EXPECT_EQ(Children(family_), std::vector<int32_t>{kids[1]});
  EXPECT_EQ(TrashEntryAt(1).linked, 1);
  // The same person twice keeps one entry; asking changes nothing.
  ASSERT_EQ(TrashAddDropped(kids[1], family_, 3, 0), 1);
  ASSERT_EQ(TrashAddDropped(john_, family_, 2, 1), 1);
  EXPECT_EQ(Ids(), (std::vector<int32_t>{kids[0], kids[1]}));
  EXPECT_EQ(Spouses(john_), std::vector<int32_t>{family_});
  EXPECT_EQ(CheckLinks(false), "");
}

TEST_F(TrashTest, TheOnlyPartnerOfAChildlessFamilyTakesTheFamilyWithHimAndShowsHisParents) {
  father_ = Person(1, "Adam", "Smith");
  john_ = Person(1, "John", "Smith");
  parents_ = FamilyNew(father_, 0);
  FamilyAddChild(parents_, john_);
  family_ = FamilyNew(john_, 0);
  ASSERT_EQ(TrashAddDropped(john_, family_, 2, 0), 1);
  EXPECT_FALSE(Exists(REC_FAMILY, family_));
  EXPECT_EQ(CardPendingFamily(0), parents_);
  EXPECT_TRUE(Spouses(john_).empty());
  EXPECT_TRUE(Parents(john_).empty());
  EXPECT_EQ(TrashEntryAt(0).linked, 0);
  EXPECT_EQ(CheckLinks(false), "");
}

TEST_F(TrashTest, APartnerLeavingAFamilyWithChildrenKeepsAFamilyOfHisOwnWhenHeHasParents) {
  MakeFamily(1);
  ASSERT_EQ(TrashAddDropped(john_, family_, 2, 0), 1);
  EXPECT_TRUE(Exists(REC_FAMILY, family_));
  EXPECT_EQ(Long(REC_FAMILY, family_, TAG_HUSBAND), 0);
  ASSERT_EQ(Spouses(john_).size(), 1u);
  EXPECT_NE(Spouses(john_)[0], family_);
  EXPECT_EQ(TrashEntryAt(0).linked, 1);
  // Mary has no parents: once her family is gone she is unlinked.
  FamilyUnlinkChildren(family_);
  FamilyDelete(family_);
  ASSERT_EQ(TrashAddDropped(mary_, family_, 4, 0), 1);
  EXPECT_TRUE(Spouses(mary_).empty());
  EXPECT_EQ(TrashEntryAt(1).linked, 0);
  EXPECT_EQ(CheckLinks(false), "");
}

TEST_F(TrashTest, StoredAsEightBytesAnEntryAndRejectedWhenTheSizeIsWrong) {
  MakeFamily(1);
  int32_t kid = Children(family_)[0];
  TrashAddDropped(kid, family_, 3, 0);
  TrashAddDropped(parents_, 0, 1, 0);
  const std::vector<uint8_t> expect = {
      0, 0, 1, 0, static_cast<uint8_t>(kid),      0, 0, 0,  // unlinked person
      1, 0, 0, 0, static_cast<uint8_t>(parents_), 0, 0, 0}; // a family is always linked
  EXPECT_EQ(Blob(), expect);
  TrashCreate();
  TrashLoad();
  EXPECT_EQ(Ids(), (std::vector<int32_t>{kid, parents_}));
  // An emptied Trash is stored as no blob.
  while (TrashCount() > 0)
    TrashRemoveAt(0);
  EXPECT_TRUE(Blob().empty());

  struct Case {
    int32_t size;
    int16_t count;
  };
  for (Case c : {Case{8, 1}, Case{7, 0}, Case{12, 0}, Case{1600, 1}, Case{1608, 0}}) {
    std::vector<uint8_t> bytes(static_cast<size_t>(c.size), 0);
    if (c.size >= 8) bytes[2] = 1, bytes[4] = static_cast<uint8_t>(kid); // one real entry
    ASSERT_EQ(StorePutBlob(TRASH_BLOB, bytes.data(), c.size), 0);
    TrashLoad();
    EXPECT_EQ(TrashCount(), c.count) << c.size; // the zero entries name nobody and go
  }
}

TEST_F(TrashTest, EntriesOfRecordsDeletedElsewhereGoAtTheNextRefresh) {
  MakeFamily(0);
  int32_t a = Person(1, "A", "One"), b = Person(1, "B", "Two"), c = Person(1, "C", "Three");
  for (int32_t p : {a, b, c})
    TrashAddDropped(p, 0, 3, 0);
  PersonDelete(b);
  OpenDialog();
  EXPECT_EQ(DynaListGetCount(Rows()), 2);
  EXPECT_EQ(Ids(), (std::vector<int32_t>{a, c}));
}

TEST_F(TrashTest, TheDialogShowsRowsAndItsButtonsFollowTheSelection) {
  MakeFamily(1);
  int32_t kid = Children(family_)[0];
  OsSetKeyDown(VK_CONTROL, true);
  TrashAddDropped(family_, 0, 1, 0);
  OsSetKeyDown(VK_CONTROL, false);
  TrashAddDropped(kid, family_, 3, 0);
  int32_t nameless = Person(2);
  TrashAddDropped(nameless, 0, 3, 0);
  OpenDialog();
  ASSERT_EQ(DynaListGetCount(Rows()), 3);
  EXPECT_EQ(RowText(0), "John Smith & Mary Jones");
  EXPECT_EQ(RowText(1), "Kid0 Smith");
  EXPECT_EQ(RowText(2), "UNNAMED");
  EXPECT_EQ(RowIcon(0), TRASH_ICON_LINKED);
  EXPECT_EQ(RowIcon(1), TRASH_ICON_UNLINKED);
  EXPECT_TRUE(Enabled(104));
  Select(0);
  EXPECT_TRUE(Enabled(101));
  EXPECT_TRUE(Enabled(103));
  EXPECT_FALSE(Enabled(102));
  Select(1);
  EXPECT_FALSE(Enabled(101));
  EXPECT_FALSE(Enabled(103));
  EXPECT_TRUE(Enabled(102));
  EXPECT_TRUE(WinSaveScreenshot(gTrashDlg, Artifact("trash_dialog.png")));

  // Delete Person deletes the unlinked child; Remove Link only takes the family out.
  Press(102);
  EXPECT_FALSE(Exists(REC_PERSON, kid));
  ASSERT_EQ(DynaListGetCount(Rows()), 2);
  Select(0);
  Press(103);
  EXPECT_TRUE(Exists(REC_FAMILY, family_));
  EXPECT_EQ(Ids(), std::vector<int32_t>{nameless});
  EXPECT_EQ(CheckLinks(false), "");
}

TEST_F(TrashTest, EmptyDeletesOnlyTheUnlinkedPeopleAndAsksFirst) {
  MakeFamily(1);
  int32_t kid = Children(family_)[0];
  OsSetKeyDown(VK_CONTROL, true);
  TrashAddDropped(john_, family_, 2, 0); // linked, only referenced
  OsSetKeyDown(VK_CONTROL, false);
  TrashAddDropped(kid, family_, 3, 0); // unlinked
  TrashAddDropped(parents_, 0, 1, 0);  // a family
  OpenDialog();
  MsgBoxTestReset(2);
  Press(104);
  EXPECT_EQ(MsgBoxLastShown(), 41);
  EXPECT_EQ(TrashCount(), 3);
  MsgBoxTestReset(1);
  Press(104);
  EXPECT_EQ(TrashCount(), 0);
  EXPECT_EQ(DynaListGetCount(Rows()), 0);
  EXPECT_FALSE(Exists(REC_PERSON, kid));
  EXPECT_TRUE(Exists(REC_PERSON, john_));
  EXPECT_TRUE(Exists(REC_FAMILY, parents_));
  EXPECT_FALSE(Enabled(104));
  EXPECT_TRUE(Blob().empty());
  EXPECT_EQ(CheckLinks(false), "");
}

TEST_F(TrashTest, AFullTrashRefusesEveryDrop) {
  for (int i = 0; i < TRASH_CAPACITY; ++i)
    ASSERT_EQ(TrashAddDropped(Person(1), 0, 3, 0), 1) << i;
  int32_t one_more = Person(1);
  EXPECT_EQ(TrashIsFull(), 1);
  EXPECT_EQ(TrashAddDropped(one_more, 0, 3, 1), 0);
  EXPECT_EQ(TrashAddDropped(one_more, 0, 3, 0), 0);
  EXPECT_EQ(Blob().size(), 1600u);
}

TEST_F(TrashTest, DeleteThisFamilyRecordPutsBothPartnersInTheTrashFirst) {
  MakeFamily(2);
  std::vector<int32_t> kids = Children(family_);
  MsgBoxTestReset(2);
  EXPECT_EQ(DeletePeopleDlgLogic(0, 100, family_), 0); // the question refused: all stays
  EXPECT_EQ(MsgBoxLastShown(), 19);
  EXPECT_EQ(Children(family_), kids);
  MsgBoxTestReset(1);
  EXPECT_EQ(DeletePeopleDlgLogic(0, 100, family_), 100);
  EXPECT_EQ(Ids(), (std::vector<int32_t>{john_, mary_}));
  EXPECT_TRUE(Parents(kids[0]).empty());
  EXPECT_TRUE(Parents(kids[1]).empty());
  EXPECT_EQ(Parents(john_), std::vector<int32_t>{parents_});
  EXPECT_TRUE(Spouses(mary_).empty());
  EXPECT_EQ(CheckLinks(false), "");
}

TEST_F(TrashTest, DeleteMarkedOrUnmarkedPeopleAsksTwiceAndKeepsOneFamily) {
  MakeFamily(2);
  ListSetFlag(REC_PERSON, mary_, 1, 1);
  MsgBoxTestReset(2); // the warning refused: nobody is deleted
  EXPECT_EQ(DeletePeopleDlgLogic(0, 102, family_), 0);
  EXPECT_EQ(MsgBoxLastShown(), 39);
  EXPECT_TRUE(Exists(REC_PERSON, mary_));
  MsgBoxTestReset(1);
  EXPECT_EQ(DeletePeopleDlgLogic(0, 102, family_), 102);
  EXPECT_FALSE(Exists(REC_PERSON, mary_));
  EXPECT_TRUE(Exists(REC_PERSON, john_));
  EXPECT_EQ(Long(REC_FAMILY, family_, TAG_WIFE), 0);
  EXPECT_EQ(CheckLinks(false), "");

  // Nobody is marked now: Delete Unmarked People deletes everyone and leaves family 1, empty.
  EXPECT_EQ(DeletePeopleDlgLogic(0, 103, family_), 103);
  int32_t people = 0, families = 0;
  ListScan(REC_PERSON, nullptr, nullptr, &people, nullptr, nullptr, nullptr);
  ListScan(REC_FAMILY, nullptr, nullptr, &families, nullptr, nullptr, nullptr);
  EXPECT_EQ(people, 0);
  EXPECT_EQ(families, 1);
  EXPECT_TRUE(Exists(REC_FAMILY, 1));
  EXPECT_EQ(Long(REC_FAMILY, 1, TAG_HUSBAND), 0);
  EXPECT_EQ(CheckLinks(false), "");
}

TEST_F(TrashTest, TheDeletePeopleDialogEndsWithOpenTrashOrItsCancelButton) {
  MakeFamily(0);
  for (int32_t button : {104, 1}) {
    // Runs on the dialog once it is up; the click is posted, as a button posts it.
    std::function<void()> when = [&when, button] {
      WinHandle active = WinGetActive();
      if (active && WinIsVisible(active) && WinGetTextString(active) == "Delete People")
        WinPostMessage(active, WM_COMMAND, static_cast<WParam>(button), 0);
      else
        WinTestCall(when);
    };
    WinTestCall(when);
    EXPECT_EQ(ShowDeletePeopleDlg(family_), button);
  }
  EXPECT_EQ(Spouses(john_), std::vector<int32_t>{family_}); // nothing was deleted
}
