// The Index, Find Person, Indexing Options and the list window driven by keys and clicks over
// a family file of a few dozen people: type-ahead within the pause and after it, a sort
// change that keeps the person, the sex filter, Go in every kind of mode, Delete, Find ID#,
// the Mark popup, Find Person's walk that wraps once, the letter count's range, the list
// window's sort, columns and Go; screenshots of the Index and the list window.
#include "tests/tools/index_dlg_fixture.h"

namespace {

TEST_F(IndexDialog, TypeAheadTakesKeysWithinThePauseAndStartsAfreshAfterIt) {
  Family();
  WinTestUseManualClock(true);
  struct Case {
    const char* name;
    std::vector<Step> typing;
    int32_t person;
  } cases[] = {
      {"one go", {Type("smith")}, 7},
      {"within 300 ms", {Type("sm"), Type("y", 100)}, 10},
      {"after a pause", {Type("sm"), Type("d", 400)}, 5},
      {"no match leaves the row", {Type("sno"), Type("x", 100)}, 11},
  };
  for (Case& c : cases) {
    ListViewTestResetTyping();
    WinTestAdvanceClock(1000);
    std::vector<Step> steps = c.typing;
    steps.push_back(Key(VK_RETURN));
    Steps(steps);
    int32_t result = 0;
    EXPECT_EQ(ShowIndexDlg(reinterpret_cast<intptr_t>(&result), INDEX_MODE_GO), 1) << c.name;
    EXPECT_EQ(result, FamilyOf(c.person)) << c.name;
    EXPECT_EQ(SettingsGetLong(FS_OFF_INDEX_LAST_PERSON), c.person) << c.name;
  }
}

TEST_F(IndexDialog, ASortChangeKeepsThePersonAndTheRememberedOneIsSelectedNextTime) {
  Family();
  int32_t result = 0;
  // "First Name, Last Name" is item 2 of the sort popup (11 rows with the separator).
  Steps({Type("smy"), Choose(105, 2, 11), Key(VK_RETURN)});
  EXPECT_EQ(ShowIndexDlg(reinterpret_cast<intptr_t>(&result), INDEX_MODE_GO), 1);
  EXPECT_EQ(result, FamilyOf(10));
  EXPECT_EQ(IndexSettings().sortKind, INDEX_FIRST_LAST);
  EXPECT_EQ(IndexSettings().listKind, INDEX_LIST_KIND);

  // Reopened: Rose Smythe is selected again; Down goes to the next first name (Ruth Lowe).
  Steps({Key(VK_DOWN), Key(VK_RETURN)});
  EXPECT_EQ(ShowIndexDlg(reinterpret_cast<intptr_t>(&result), INDEX_MODE_GO), 1);
  EXPECT_EQ(result, FamilyOf(28));
}

TEST_F(IndexDialog, TheSexFilterListsOnlyThatSexAndIsRememberedInTheGoMode) {
  Family();
  std::string count;
  int32_t result = 0;
  // Menu 140: All, Males, Females, Unknown Sex.
  Steps({Choose(106, 3, 4), [&](WinHandle dlg) { count = DlgGetItemTextString(dlg, 107); },
         Key(VK_HOME), Key(VK_RETURN)});
  EXPECT_EQ(ShowIndexDlg(reinterpret_cast<intptr_t>(&result), INDEX_MODE_GO), 1);
  EXPECT_EQ(count, "15");
  EXPECT_EQ(result, FamilyOf(2)) << "Mary Adams heads the women";
  EXPECT_EQ(IndexSettings().word4, INDEX_SEX_FEMALE);

  // A link mode starts with its own filter and leaves the remembered one alone.
  Steps({[&](WinHandle dlg) { count = DlgGetItemTextString(dlg, 107); }, Key(VK_ESCAPE)});
  EXPECT_EQ(ShowIndexDlg(reinterpret_cast<intptr_t>(&result), INDEX_MODE_LINK_UNKNOWN), IDCANCEL);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(IndexSettings().word4, INDEX_SEX_FEMALE);
}

TEST_F(IndexDialog, GoAnswersThePersonOrOneOfHisFamiliesByTheMode) {
  Family();
  struct Case {
    int16_t mode;
    const char* typed;
    int32_t person;
    bool family;
  } cases[] = {
      {411, "sno", 11, false}, {412, "sno", 12, false}, {644, "u", kUnknownSex, false},
      {175, "smy", 10, true},  {415, "sno", 11, true},  {418, "sno", 12, true},
  };
  for (const Case& c : cases) {
    ListViewTestResetTyping();
    WinTestAdvanceClock(1000);
    Steps({Type(c.typed), Key(VK_RETURN)});
    int32_t result = 0;
    EXPECT_EQ(ShowIndexDlg(reinterpret_cast<intptr_t>(&result), c.mode), 1) << c.mode;
    EXPECT_EQ(result, c.family ? FamilyOf(c.person) : c.person) << c.mode;
  }

  // 413 gives a man without a family one, and answers the man.
  ListViewTestResetTyping();
  Steps({Type("smithe"), Key(VK_RETURN)});
  int32_t result = 0;
  EXPECT_EQ(ShowIndexDlg(reinterpret_cast<intptr_t>(&result), 413), 1);
  EXPECT_EQ(result, kNoFamily);
  EXPECT_GT(PersonGetPreferredFamily(kNoFamily), 0);
}

TEST_F(IndexDialog, GoOnAPersonWithoutAFamilyStaysUnlessHeIsTakenOutOfTheTrash) {
  Family();
  int32_t result = 0;
  // Ulf Smithers has no family and is not in the Trash: Go stays, Esc cancels.
  Steps({Type("smithe"), Key(VK_RETURN), Key(VK_ESCAPE)});
  EXPECT_EQ(ShowIndexDlg(reinterpret_cast<intptr_t>(&result), INDEX_MODE_GO), IDCANCEL);
  EXPECT_EQ(result, 0);

  // Zack Trask is in the Trash: declined, the dialog stays; accepted, he gets a family.
  ListViewTestResetTyping();
  MsgBoxTestReset(2);
  Steps({Type("tr"), Key(VK_RETURN), Key(VK_ESCAPE)});
  EXPECT_EQ(ShowIndexDlg(reinterpret_cast<intptr_t>(&result), INDEX_MODE_GO), IDCANCEL);
  EXPECT_EQ(MsgBoxLastShown(), 51);
  EXPECT_EQ(gTrash.size(), 1u);
  ListViewTestResetTyping();
  MsgBoxTestReset(1);
  Steps({Type("tr"), Key(VK_RETURN)});
  EXPECT_EQ(ShowIndexDlg(reinterpret_cast<intptr_t>(&result), INDEX_MODE_GO), 1);
  EXPECT_EQ(MsgBoxLastShown(), 51);
  EXPECT_GT(result, 0);
  EXPECT_EQ(result, FamilyOf(kInTrash));
  EXPECT_TRUE(gTrash.empty());
}

TEST_F(IndexDialog, DeleteAsksThenUnlinksAndDeletesAndTheListFollows) {
  Family();
  std::string before, after;
  Steps({[&](WinHandle dlg) { before = DlgGetItemTextString(dlg, 107); }, Type("dal"),
         Key(VK_RETURN), [&](WinHandle dlg) { after = DlgGetItemTextString(dlg, 107); },
         Key(VK_ESCAPE)});
  int32_t result = 0;
  EXPECT_EQ(ShowIndexDlg(reinterpret_cast<intptr_t>(&result), INDEX_MODE_DELETE), IDCANCEL);
  EXPECT_EQ(MsgBoxLastShown(), 3);
  EXPECT_EQ(before, "33");
  EXPECT_EQ(after, "32");
  EXPECT_EQ(ListReadRecord(REC_PERSON, 0, 5), 0) << "the current record moves on";
  MemOwned list(IndexGetOrderedList(INDEX_LAST_FIRST, 0, 0));
  EXPECT_EQ(IdListFindId(list.get(), 5), -1);
}

TEST_F(IndexDialog, FindIdSelectsAnIdInTheListOrSaysItIsNot) {
  Family();
  ResDlgTemplate t;
  t.style = WS_POPUP | WS_CAPTION;
  t.cx = 60, t.cy = 30;
  t.title = "Find ID#";
  DlgShellTestTemplate(130, &t);
  DlgLogicInstall(130, FakeFindId);
  int32_t result = 0;
  gFindIdAnswer = 12;
  std::string shown;
  Steps({ClickOn(109), [&](WinHandle dlg) { shown = DlgGetItemTextString(dlg, 109); },
         Key(VK_RETURN)});
  EXPECT_EQ(ShowIndexDlg(reinterpret_cast<intptr_t>(&result), INDEX_MODE_GO), 1);
  EXPECT_EQ(shown, "12");
  EXPECT_EQ(result, FamilyOf(12));

  // Men only: woman 12 is not in the list.
  gFindIdAnswer = 12;
  Steps({ClickOn(109), Key(VK_ESCAPE)});
  EXPECT_EQ(ShowIndexDlg(reinterpret_cast<intptr_t>(&result), 411), IDCANCEL);
  EXPECT_EQ(MsgBoxLastShown(), 77);
}

TEST_F(IndexDialog, TheMarkPopupMarksTheListOrTheFileAndTheMarkBoxesToggleOne) {
  Family();
  std::string marked;
  // With All the family-file items are disabled: item 4 does nothing, item 1 marks the list.
  Steps({Choose(110, 4, 5), [&](WinHandle dlg) { marked = DlgGetItemTextString(dlg, 108); },
         Key(VK_ESCAPE)});
  ShowIndexDlg(0, INDEX_MODE_GO);
  EXPECT_EQ(marked, "0");
  EXPECT_EQ(PersonCountMarked(), 0);
  Steps({Choose(106, 2, 4), Choose(110, 1, 5),
         [&](WinHandle dlg) { marked = DlgGetItemTextString(dlg, 108); }, Key(VK_ESCAPE)});
  ShowIndexDlg(0, INDEX_MODE_GO);
  EXPECT_EQ(marked, "17") << "the 17 men";
  EXPECT_EQ(ListTestFlag(REC_PERSON, 2, 1), 0);
  // Men still filtered (remembered): the family-file item is enabled now.
  Steps({Choose(110, 4, 5), [&](WinHandle dlg) { marked = DlgGetItemTextString(dlg, 108); },
         Key(VK_ESCAPE)});
  ShowIndexDlg(0, INDEX_MODE_GO);
  EXPECT_EQ(marked, "33");

  // A press in a row's mark box unmarks him, and the count follows.
  Steps({Key(VK_HOME),
         [&](WinHandle dlg) {
           GdiRect r{};
           ListViewGetRowRect(ModelOf(dlg), 0, &r);
           int32_t left = MemLocked<ListViewModel>(ModelOf(dlg))->rowsRect.left;
           WinTestClick(DlgGetItem(dlg, 104), left + 7, (r.top + r.bottom) / 2);
           gSettle = 100; // the list follows the button until its release
         },
         [&](WinHandle dlg) { marked = DlgGetItemTextString(dlg, 108); }, Key(VK_ESCAPE)});
  ShowIndexDlg(0, INDEX_MODE_GO);
  EXPECT_EQ(marked, "32");
}

TEST_F(IndexDialog, FindPersonWalksTheMatchesWithAFamilyAndWrapsOnce) {
  Family();
  MakeCard();
  std::vector<std::string> shown;
  auto read = [&](WinHandle dlg) { shown.push_back(DlgGetItemTextString(dlg, 104)); };
  Steps({[](WinHandle dlg) {
           DlgSetItemText(dlg, 102, "");
           DlgSetItemText(dlg, 103, "smith");
         },
         ClickOn(IDOK), read, ClickOn(IDOK), read, ClickOn(IDOK), read, ClickOn(IDOK), read,
         ClickOn(IDCANCEL)});
  // The card shows Mary Smith's family: the walk starts after her.
  EXPECT_EQ(ShowFindPersonDlg(FamilyOf(8)), IDCANCEL);
  std::vector<std::string> expected = {"Person ID: 9", "Person ID: 7", "Person ID: 8",
                                       "Person ID: 9"};
  EXPECT_EQ(shown, expected) << "Ulf Smithers has no family and is never found";
  ASSERT_EQ(gCardFamilies.size(), 4u);
  EXPECT_EQ(gCardFamilies[1], FamilyOf(7));
  EXPECT_STREQ(SettingsText(FS_OFF_FIND_PERSON_1), "smith");

  // The mark button of the found person: a click marks him and tells the card.
  bool unmarkedShown = false, markedShown = false;
  Steps({[](WinHandle dlg) { DlgSetItemText(dlg, 103, "smy"); }, ClickOn(IDOK),
         [&](WinHandle dlg) { unmarkedShown = WinIsVisible(DlgGetItem(dlg, 105)); }, ClickOn(105),
         [&](WinHandle dlg) {
           markedShown = WinIsVisible(DlgGetItem(dlg, 101));
           WinUpdate(dlg);
           WinSaveScreenshot(dlg, Artifacts() + "/find_person.png");
         },
         ClickOn(IDCANCEL)});
  gCardFamilies.clear();
  EXPECT_EQ(ShowFindPersonDlg(FamilyOf(8)), IDCANCEL);
  EXPECT_TRUE(unmarkedShown);
  EXPECT_TRUE(markedShown);
  EXPECT_EQ(ListTestFlag(REC_PERSON, 10, 1), 1);
  EXPECT_EQ(gCardFamilies.size(), 2u) << "the find and the mark";

  // A first name alone, and no match at all.
  shown.clear();
  Steps({[](WinHandle dlg) {
           DlgSetItemText(dlg, 102, "Luc");
           DlgSetItemText(dlg, 103, "");
         },
         ClickOn(IDOK), read, [](WinHandle dlg) { DlgSetItemText(dlg, 103, "Zzz"); }, ClickOn(IDOK),
         ClickOn(IDCANCEL)});
  EXPECT_EQ(ShowFindPersonDlg(0), IDCANCEL);
  EXPECT_EQ(shown, std::vector<std::string>{"Person ID: 12"});
  EXPECT_EQ(MsgBoxLastShown(), 8);
}

TEST_F(IndexDialog, IndexingOptionsChecksTheLetterCountBeforeItRebuilds) {
  Family();
  auto letters = [](const char* text) {
    return [text](WinHandle dlg) {
      WinSetText(WinGetItem(DlgGetItem(dlg, 104), NUMCTL_EDIT_ID), text);
    };
  };
  Steps({letters("30"), ClickOn(IDOK), [](WinHandle dlg) { Click(dlg, 103); }, letters("3"),
         ClickOn(IDOK)});
  EXPECT_EQ(ShowIndexingOptionsDlg(), IDOK);
  EXPECT_EQ(MsgBoxLastShown(), 76) << "30 is outside 1 to 25";
  EXPECT_EQ(SettingsGetShort(FS_OFF_INDEX_SKIP_PREFIXES), 1);
  EXPECT_EQ(SettingsGetShort(FS_OFF_INDEX_PREFIX_LETTERS), 3);
  EXPECT_NE(gIndexEntries, 0u) << "rebuilt";
}

class ListWindow : public IndexDialog {
protected:
  void SetUp() override {
    IndexDialog::SetUp();
    std::string path = FullPath();
    std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s/program",
                  path.substr(0, path.rfind('/')).c_str());
    std::filesystem::create_directories(std::string(gProgramFolder));
  }
  void TearDown() override {
    gProgramFolder[0] = '\0';
    IndexDialog::TearDown();
  }
  // Previous list 1: a found list of the Smiths, Dale and the man without a family.
  void SaveFound() {
    MemHandle list = IdListCreate(8);
    for (uint32_t id : {8u, 5u, 7u, static_cast<uint32_t>(kNoFamily), 10u})
      IdListAppend(list, id);
    {
      MemLocked<IdListHeader> h(list);
      h->listKind = IDLIST_KIND_FOUND;
      h->sortKind = 1;
    }
    ASSERT_EQ(PrevListSave(1, list, nullptr), 0);
    IdListFree(list);
  }
};

TEST_F(ListWindow, SortsGoesAndKeepsItsSettingsWithTheList) {
  Family();
  PrevListInit();
  SaveFound();
  std::string caption, count;
  int32_t family = 0;
  Steps({[&](WinHandle dlg) {
           caption = WinGetTextString(dlg);
           count = DlgGetItemTextString(dlg, 107);
         },
         Key(VK_HOME), Key(VK_RETURN)});
  EXPECT_EQ(ShowListDlg(reinterpret_cast<intptr_t>(&family), 1), IDOK);
  EXPECT_EQ(caption, "Found List");
  EXPECT_EQ(count, "5");
  EXPECT_EQ(family, FamilyOf(5)) << "Dale heads the last-name order";

  // First name order: Mary Smith, Rose Smythe, Tom Dale, Ulf ... the last has no family.
  ListViewSettings settings{};
  Steps({Choose(105, 2, 11), Key(VK_END), Key(VK_RETURN),
         [&](WinHandle dlg) { count = DlgGetItemTextString(dlg, 107); }, Key(VK_HOME),
         Key(VK_RETURN)});
  EXPECT_EQ(ShowListDlg(reinterpret_cast<intptr_t>(&family), 1), IDOK);
  EXPECT_EQ(family, FamilyOf(7)) << "John Smith first by first name; Ulf kept it open";
  MemOwned again(PrevListLoad(1, &settings));
  EXPECT_EQ(settings.sortKind, INDEX_FIRST_LAST);
  EXPECT_EQ(settings.listKind, IDLIST_KIND_FOUND);
  EXPECT_EQ(IdListGetCount(again.get()), 5);
  PrevListStoreAll();
}

TEST_F(ListWindow, AColumnTitleChoosesTheColumnsField) {
  Family();
  PrevListInit();
  SaveFound();
  FieldCode before = 0, after = 0;
  int16_t items = 0;
  Steps({[&](WinHandle) { items = ListViewChooserCount(); },
         [&](WinHandle dlg) {
           // The title of column 2 (after the mark strip and columns 0 and 1).
           WinHandle list = DlgGetItem(dlg, 104);
           before = static_cast<FieldCode>(gListViewSettings.codes[2]);
           int32_t x = 1 + LISTVIEW_MARK_BOX + gListViewSettings.widths[0] +
                       gListViewSettings.widths[1] + 20;
           gPopupPending = true;
           WinTestClick(list, x, 7);
           WhenPopup([items](WinHandle popup) {
             WinRect r;
             WinGetWindowRect(popup, &r);
             int32_t row = (r.bottom - r.top - 2) / std::max<int16_t>(items, 1);
             WinTestMouseMove(popup, 30, 1 + row + row / 2); // the second item
             WinTestKeyPress(VK_RETURN);
             WinTestCall([] {
               gPopupPending = false;
               gSettle = 12000;
             });
           });
         },
         [&](WinHandle) { after = static_cast<FieldCode>(gListViewSettings.codes[2]); },
         Key(VK_ESCAPE)});
  int32_t family = 0;
  EXPECT_EQ(ShowListDlg(reinterpret_cast<intptr_t>(&family), 1), IDCANCEL);
  EXPECT_GT(items, 20);
  EXPECT_EQ(before, 0x300A);
  EXPECT_NE(after, before);
  PrevListStoreAll();
}

TEST_F(ListWindow, ScreenshotsOfTheIndexAndTheListWindow) {
  Family();
  PrevListInit();
  SaveFound();
  std::string folder = Artifacts();
  bool savedIndex = false, savedList = false;
  Steps({Type("smi"),
         [&](WinHandle dlg) {
           WinUpdate(dlg);
           savedIndex = WinSaveScreenshot(dlg, folder + "/index_dialog.png");
         },
         Key(VK_ESCAPE)});
  ShowIndexDlg(0, INDEX_MODE_GO);
  Steps({[&](WinHandle dlg) {
           WinUpdate(dlg);
           savedList = WinSaveScreenshot(dlg, folder + "/list_window.png");
         },
         Key(VK_ESCAPE)});
  int32_t family = 0;
  ShowListDlg(reinterpret_cast<intptr_t>(&family), 1);
  EXPECT_TRUE(savedIndex);
  EXPECT_TRUE(savedList);
  PrevListStoreAll();
}

} // namespace
