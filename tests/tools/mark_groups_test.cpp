#include "tests/tools/marks_fixture.h"

#include "core/item_block.h"
#include "core/res_strings.h"
#include "core/settings_block.h"
#include "core/value_list.h"
#include "platform/os_system.h"
#include "ui/dynalist.h"
#include "ui/gattab.h"
#include "ui/msgbox.h"

#include <cstring>

using People = std::set<int32_t>;

TEST_F(MarksTest, GroupsMarkAncestorsAndDescendantsEachOnceAndLeaveTheStartAlone) {
  struct Case {
    const char* name;
    std::function<void()> run;
    People before, after;
  } cases[] = {
      // Ben's ancestors, George and Martha reached twice; Ben keeps his mark, Ida hers.
      {"ancestors marked",
       [] { MarkGroupAncestors(BEN, 1); },
       {BEN, IDA},
       {BEN, IDA, TOM, CLARA, JOHN, ANNA, HENRY, EDITH, GEORGE, MARTHA, KARL, ILSE}},
      {"ancestors unmarked",
       [] { MarkGroupAncestors(BEN, 0); },
       {BEN, TOM, GEORGE, RUTH},
       {BEN, RUTH}},
      {"no parents: nothing", [] { MarkGroupAncestors(GEORGE, 1); }, {}, {}},
      // George and Martha's descendants, Ben through both his parents; the couple and those
      // who married in keep their marks.
      {"descendants marked",
       [this] { MarkGroupDescendants(grandparents, 1); },
       {GEORGE},
       {GEORGE, JOHN, HENRY, TOM, RUTH, CLARA, BEN}},
      {"descendants unmarked",
       [this] { MarkGroupDescendants(parents, 0); },
       {JOHN, ANNA, TOM, RUTH, BEN, CLARA},
       {JOHN, ANNA, CLARA}},
      {"descendants stopped by Esc",
       [this] {
         WinTestKeyPress(VK_ESCAPE);
         MarkGroupDescendants(grandparents, 1);
       },
       {RUTH},
       {RUTH}},
  };
  for (const Case& c : cases) {
    MarkOnly(c.before);
    c.run();
    EXPECT_EQ(Marked(), c.after) << c.name;
  }
}

TEST_F(MarksTest, RelativesAreThePeopleWithARelationshipCode) {
  for (int32_t id : {TOM, ANNA, IDA}) {
    ASSERT_EQ(ListReadRecord(REC_PERSON, gPersonRec, id), 0);
    RecSetLong(gPersonRec, TAG_RELATIONSHIP, 0x01000001);
    ASSERT_EQ(ListWriteRecord(REC_PERSON, gPersonRec), 0);
  }
  MarkOnly({GEORGE});
  MarkGroupRelatives(1);
  EXPECT_EQ(Marked(), (People{GEORGE, TOM, ANNA, IDA}));
  MarkGroupRelatives(0);
  EXPECT_EQ(Marked(), (People{GEORGE}));
}

TEST_F(MarksTest, AMarkedSetRestoresTheMarksAndSaysWhenItNamedDeletedPeople) {
  MarkOnly({TOM, RUTH, LONER});
  BitSet set = MarkGroupGetMarked();
  ASSERT_NE(set, 0u);
  EXPECT_EQ(BitSetGetSize(set), LONER + 1);
  EXPECT_EQ(BitSetCount(set), 3);
  BitSet again = MarkGroupGetMarked();
  ListSetAllFlags(REC_PERSON, 1, 0);
  EXPECT_EQ(MarkGroupApplySet(set, 1), 0);
  EXPECT_EQ(Marked(), (People{TOM, RUTH, LONER}));
  // Ruth is deleted after the set was made: the others are marked, and the answer says so.
  ListSetAllFlags(REC_PERSON, 1, 0);
  ASSERT_EQ(ListDeleteRecord(REC_PERSON, RUTH), 0);
  EXPECT_EQ(MarkGroupApplySet(again, 1), 1);
  EXPECT_EQ(Marked(), (People{TOM, LONER}));
  EXPECT_EQ(MarkGroupApplySet(0, 1), 0);
}

TEST_F(MarksTest, MarkGroupsDialogOffersWhatTheFamilyAllowsAndWidensTheActionAsAsked) {
  using namespace index_dlg_test;
  SettingsSetLong(FS_OFF_MARK_MODE, 1);
  SettingsSetLong(FS_OFF_MARK_GROUP, MARK_GROUP_RELATIVES);
  SettingsSetLong(FS_OFF_REL_REFERENCE, 0);
  MarkOnly({IDA});
  std::string shot = Artifacts() + "/mark_groups.png";
  std::filesystem::remove(shot);
  // The parents' card: John has parents, Anna too; two children; no reference person, so the
  // stored Relationships choice falls back to Everybody, where Everybody First is off.
  Steps({[&](WinHandle dlg) {
           EXPECT_EQ(DlgGetItemTextString(dlg, 111), "John Hale");
           EXPECT_EQ(DlgGetItemTextString(dlg, 112), "Anna Voss");
           EXPECT_EQ(DlgGetItemTextString(dlg, 113), "John Hale & Anna Voss");
           EXPECT_FALSE(WinIsEnabled(DlgGetItem(dlg, 108)));
           EXPECT_TRUE(DlgButtonIsOn(dlg, 109));
           EXPECT_FALSE(WinIsEnabled(DlgGetItem(dlg, 115)));
           EXPECT_FALSE(WinIsEnabled(DlgGetItem(dlg, 116)));
           EXPECT_EQ(DlgGetItemTextString(dlg, 100), "16");
           EXPECT_EQ(DlgGetItemTextString(dlg, 101), "1");
           EXPECT_EQ(DlgGetItemTextString(dlg, IDOK), "Mark");
           EXPECT_EQ(DlgGetItemTextString(dlg, 115), "Unmark Everybody First");
           EXPECT_EQ(DlgGetItemTextString(dlg, 116), "Mark Current Couple");
         },
         // Descendants with both boxes: everybody else unmarked first, the couple marked too.
         ClickOn(107), ClickOn(115), ClickOn(116),
         [&](WinHandle dlg) {
           EXPECT_TRUE(WinIsEnabled(DlgGetItem(dlg, 115)));
           EXPECT_TRUE(WinIsEnabled(DlgGetItem(dlg, 116)));
           EXPECT_TRUE(WinSaveScreenshot(dlg, shot));
         },
         ClickOn(IDOK), Await("Mark Groups"),
         [&](WinHandle dlg) {
           EXPECT_EQ(DlgGetItemTextString(dlg, 101), "5");
           // The Unmark tab turns the words round.
           GatTabSetSel(DlgGetItem(dlg, 102), 1);
           WinSendMessage(dlg, WM_COMMAND, 102, 1);
         },
         [&](WinHandle dlg) {
           EXPECT_EQ(DlgGetItemTextString(dlg, IDOK), "Unmark");
           EXPECT_EQ(DlgGetItemTextString(dlg, 115), "Mark Everybody First");
           EXPECT_EQ(DlgGetItemTextString(dlg, 116), "Unmark Current Couple");
           Click(dlg, IDCANCEL);
         }});
  EXPECT_EQ(ShowMarkGroupsDlg(parents), 2);
  EXPECT_EQ(Marked(), (People{JOHN, ANNA, TOM, RUTH, BEN}));
  EXPECT_EQ(SettingsGetLong(FS_OFF_MARK_GROUP), MARK_GROUP_DESCENDANTS);
  EXPECT_EQ(SettingsGetLong(FS_OFF_MARK_EVERYBODY_FIRST), 1);
  EXPECT_EQ(SettingsGetLong(FS_OFF_MARK_CURRENT_COUPLE), 1);
  EXPECT_EQ(SettingsGetLong(FS_OFF_MARK_MODE), 0);
  EXPECT_TRUE(std::filesystem::exists(shot));

  // Otto and Vera: no parents and one child; a reference person allows Relationships; the
  // Unmark tab is remembered. Find Anything... ends the dialog with its code.
  SettingsSetLong(FS_OFF_REL_REFERENCE, TOM);
  Steps({[&](WinHandle dlg) {
    EXPECT_FALSE(WinIsEnabled(DlgGetItem(dlg, 106)));
    EXPECT_FALSE(WinIsEnabled(DlgGetItem(dlg, 111)));
    EXPECT_TRUE(WinIsEnabled(DlgGetItem(dlg, 107)));
    EXPECT_TRUE(WinIsEnabled(DlgGetItem(dlg, 108)));
    EXPECT_EQ(GatTabGetSel(DlgGetItem(dlg, 102)), 1);
    Click(dlg, 105);
  }});
  EXPECT_EQ(ShowMarkGroupsDlg(linds), 105);
}

TEST_F(MarksTest, TheSetPopupSavesTheMarksAsANamedSetAndApplyingOneRestoresThem) {
  using namespace index_dlg_test;
  MemOwned names(ValueListNew());
  ValueListInsert(names.get(), -1, 7, "Cousins");
  ValueListInsert(names.get(), -1, 9, "Hales");
  // The saved sets' names are text item 2 of the settings list.
  ASSERT_EQ(ValueListStore(2, REC_SETTING, names.get(), VALUE_LIST_IN_TEXT), 2);
  SettingsSetShort(FS_OFF_MARK_SET, 0);
  SettingsSetLong(FS_OFF_MARK_GROUP, MARK_GROUP_EVERYBODY);
  SettingsSetLong(FS_OFF_MARK_MODE, 1);
  MarkOnly({IDA, OTTO});
  uint32_t beeps = OsBeepCount();
  // "Save Marked Set...", "Edit Unmarked Sets...", a separator, then the two sets.
  Steps({Choose(114, 5, 5),
         [&](WinHandle dlg) {
           EXPECT_TRUE(DlgButtonIsOn(dlg, 110));
           EXPECT_EQ(SettingsGetShort(FS_OFF_MARK_SET), 9);
         },
         Choose(114, 1, 5), Await("Marked Sets"),
         [&](WinHandle dlg) {
           // The saved sets and the new one, named with its count, which Save stores.
           MemHandle list = DynaListGetHandle(dlg, 101);
           ASSERT_EQ(DynaListGetCount(list), 3);
           char name[64] = {};
           ItemGetPart(DynaListGetRow(list, 2), 0, sizeof name - 1, name);
           EXPECT_STREQ(name, "New Marked Set, 2 People");
           EXPECT_EQ(DlgGetItemTextString(dlg, 102), "Total Sets: 3");
           Click(dlg, IDOK);
         },
         // The presets dialog's loop may take the next step: wait until Mark Groups has it.
         Await("Mark Groups"), [](WinHandle) { gSettle = 2000; },
         [&](WinHandle dlg) {
           EXPECT_GT(SettingsGetShort(FS_OFF_MARK_SET), 9);
           ListSetAllFlags(REC_PERSON, 1, 0);
           Click(dlg, IDOK);
         },
         Await("Mark Groups"), ClickOn(IDCANCEL)});
  EXPECT_EQ(ShowMarkGroupsDlg(parents), 2);
  EXPECT_EQ(OsBeepCount(), beeps);
  EXPECT_EQ(Marked(), (People{IDA, OTTO}));
  EXPECT_EQ(SettingsGetLong(FS_OFF_MARK_GROUP), MARK_GROUP_SET);
  MemOwned saved(ValueListLoad(2, REC_SETTING, VALUE_LIST_IN_TEXT));
  ASSERT_EQ(ValueListCount(saved.get()), 3);
  int32_t item = 0;
  char savedName[64] = {};
  ValueListGet(saved.get(), 2, &item, savedName, sizeof savedName);
  EXPECT_STREQ(savedName, "New Marked Set, 2 People");
  EXPECT_EQ(item, SettingsGetShort(FS_OFF_MARK_SET));

  // Otto is deleted since: the set marks Ida and says it named somebody who is gone.
  MsgBoxTestReset(1);
  ASSERT_EQ(ListDeleteRecord(REC_PERSON, OTTO), 0);
  MarkOnly({});
  Steps({ClickOn(IDOK), Await("Mark Groups"), ClickOn(IDCANCEL)});
  EXPECT_EQ(ShowMarkGroupsDlg(parents), 2);
  EXPECT_EQ(MsgBoxLastShown(), 10);
  EXPECT_EQ(Marked(), (People{IDA}));
}

TEST_F(MarksTest, MarkingRelativesShowsAProgressTextOfItsOwn) {
  char text[RES_STRING_MAX + 1] = {};
  EXPECT_GT(ResLoadString(text, 1340, 0), 0);
}
