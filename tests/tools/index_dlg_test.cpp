// The Index, Find Person, Indexing Options and the list window driven by keys and clicks over
// a family file of a few dozen people: type-ahead within the pause and after it, a sort
// change that keeps the person, the sex filter, Go in every kind of mode, Delete, Find ID#,
// the Mark popup, Find Person's walk that wraps once, the letter count's range, the list
// window's sort, columns and Go; screenshots of the Index and the list window.
#include "tests/tools/name_index_fixture.h"

#include "core/person_links.h"
#include "core/person_queries.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "reports/list_report.h"
#include "tools/id_list.h"
#include "tools/list_view.h"
#include "tools/list_view_internal.h"
#include "tools/prev_lists.h"
#include "tools/services/tools_shell.h"
#include "tools/tools_dialogs.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shells.h"
#include "ui/numcontrol.h"
#include "ui/popup_menu.h"
#include "ui/services/dialog_logic.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>

namespace {

// The Trash as the shell keeps it, for the dialogs' questions.
std::vector<int32_t> gTrash;
int16_t TrashFind(int32_t id) {
  auto it = std::find(gTrash.begin(), gTrash.end(), id);
  return it == gTrash.end() ? -1 : static_cast<int16_t>(it - gTrash.begin());
}
void TrashRemove(int16_t at) {
  gTrash.erase(gTrash.begin() + at);
}

// The card window: what it was told.
std::vector<LParam> gCardFamilies;
WinHandle gCard = 0;
intptr_t CardProc(WinHandle, uint32_t msg, WParam wParam, LParam lParam) {
  if (msg == WM_COMMAND && WinLoWord(wParam) == 700) gCardFamilies.push_back(lParam);
  return msg == WM_INITDIALOG ? 1 : 0;
}

// Steps run one after the other inside the modal loops; each one's input comes before the
// next step.
using Step = std::function<void(WinHandle)>;
bool gPopupPending = false; // a step's popup has not taken its keys yet
int32_t gSettle = 0;        // calls to let pass before the next step
void RunFrom(std::shared_ptr<std::vector<Step>> steps, size_t i) {
  if (i >= steps->size()) return;
  WinTestCall([steps, i] {
    // A dialog's initialisation may take queued input (a pick list asks for the mouse
    // buttons): wait until the dialog is up.
    if (!WinGetActive() || !WinIsVisible(WinGetActive()) || gPopupPending)
      return RunFrom(steps, i);
    // A closed popup lets the windows behind it repaint for a while, taking queued input
    // as it does: the next step waits until its caller has the choice.
    if (gSettle > 0 && gSettle--) return RunFrom(steps, i);
    (*steps)[i](WinGetActive());
    RunFrom(steps, i + 1);
  });
}
void Steps(std::vector<Step> steps) {
  RunFrom(std::make_shared<std::vector<Step>>(std::move(steps)), 0);
}

WinPoint ControlPoint(WinHandle dlg, int32_t id) {
  WinRect r;
  WinGetWindowRect(DlgGetItem(dlg, id), &r);
  WinPoint p{r.left + 6, (r.top + r.bottom) / 2};
  WinScreenToClient(dlg, &p);
  return p;
}
void Click(WinHandle dlg, int32_t id) {
  WinPoint p = ControlPoint(dlg, id);
  WinTestClick(dlg, p.x, p.y);
}

// Presses a drop-down control and takes item n of the popup it opens (0: Esc).
void WhenPopup(std::function<void(WinHandle)> fn) {
  WinTestCall([fn] {
    if (WinHandle p = WinFindWindow(POPUP_CLASS, nullptr))
      fn(p);
    else
      WhenPopup(fn);
  });
}
Step Choose(int32_t id, int16_t n, int16_t count) {
  return [id, n, count](WinHandle dlg) {
    WinPoint p = ControlPoint(dlg, id);
    gPopupPending = true;
    WinTestMouseButton(VK_LBUTTON, true, dlg, p.x, p.y);
    WinTestMouseButton(VK_LBUTTON, false, dlg, p.x, p.y);
    WhenPopup([n, count](WinHandle popup) {
      WinRect r;
      WinGetWindowRect(popup, &r);
      int32_t row = (r.bottom - r.top - 2) / count;
      if (n > 0) WinTestMouseMove(popup, 30, 1 + (n - 1) * row + row / 2);
      WinTestKeyPress(n > 0 ? VK_RETURN : VK_ESCAPE);
      WinTestCall([] {
        gPopupPending = false;
        gSettle = 12000;
      });
    });
  };
}
Step Type(const char* text, uint32_t pauseBefore = 0) {
  return [text, pauseBefore](WinHandle) {
    if (pauseBefore) WinTestAdvanceClock(pauseBefore);
    WinTestText(text);
  };
}
Step Key(int32_t vk) {
  return [vk](WinHandle) { WinTestKeyPress(vk); };
}
Step ClickOn(int32_t id) {
  return [id](WinHandle dlg) { Click(dlg, id); };
}

// The model of the dialog's list, read through its window.
MemHandle ModelOf(WinHandle dlg) {
  MemHandle state = gIndexListWnds.Get(DlgGetItem(dlg, 104));
  return state ? MemLocked<IndexListWnd>(state)->model : 0;
}

std::string Artifacts() {
  const char* a = std::getenv("KW_ARTIFACTS");
  std::string folder = a ? a : ".";
  std::filesystem::create_directories(folder);
  return folder;
}

// The Find ID# dialog, answering the id the test chose.
int32_t gFindIdAnswer = 0;
int16_t FakeFindId(WinHandle w, int16_t code, const DlgLogicArgs& args) {
  if (code == DLG_INIT) {
    *reinterpret_cast<int32_t*>(args.a) = gFindIdAnswer;
    WinPostMessage(w, WM_COMMAND, IDOK, 0);
  }
  return code == IDOK ? IDOK : 0;
}

constexpr int16_t M = 1, F = 2;
struct Someone {
  const char* first;
  const char* last;
  int16_t sex;
};
// Ids 1 to 30 in this order; every one of them has a family of his own.
const Someone kPeople[] = {
    {"John", "Adams", M},    {"Mary", "Adams", F},    {"Peter", "Baker", M},  {"Anne", "Baker", F},
    {"Tom", "Dale", M},      {"Jane", "Doe", F},      {"John", "Smith", M},   {"Mary", "Smith", F},
    {"Paul", "Smithson", M}, {"Rose", "Smythe", F},   {"Carl", "Snow", M},    {"Lucy", "Snow", F},
    {"Adam", "Evans", M},    {"Eve", "Evans", F},     {"Fred", "Ford", M},    {"Gina", "Ford", F},
    {"Hank", "Grant", M},    {"Ida", "Grant", F},     {"Jack", "Hale", M},    {"Kate", "Hale", F},
    {"Luke", "Irwin", M},    {"Maud", "Irwin", F},    {"Ned", "Jones", M},    {"Olga", "Jones", F},
    {"Otto", "Klein", M},    {"Pia", "Klein", F},     {"Quin", "Lowe", M},    {"Ruth", "Lowe", F},
    {"Sam", "Moore", M},     {"Tess", "Moore", F},
};
constexpr int32_t kCount = 30;
constexpr int32_t kInTrash = 31;    // Zack Trask, no family, in the Trash
constexpr int32_t kNoFamily = 32;   // Ulf Smithers, no family
constexpr int32_t kUnknownSex = 33; // Val Unwin, sex unknown, with a family

class IndexDialog : public NameIndexTest {
protected:
  void SetUp() override {
    NameIndexTest::SetUp();
    WinTestReset();
    CtlRegisterClasses();
    IndexListRegisterClass();
    ToolsInstallDialogLogic();
    ListReportInstallDialogLogic();
    ToolsInstallShellServices({[] { return gCard; }, TrashFind, TrashRemove});
    ListViewTestResetTyping();
    MsgBoxTestReset(1);
    gTrash.clear();
    gCardFamilies.clear();
    gCard = 0;
    gPopupPending = false;
    gSettle = 0;
  }
  void TearDown() override {
    DlgShellTestTemplate(130, nullptr);
    DlgLogicRemoveAll();
    ToolsInstallShellServices({});
    WinTestUseManualClock(false);
    WinTestReset();
    gCard = 0;
    NameIndexTest::TearDown();
  }

  void Family() {
    CreateFamilyFile();
    int32_t id = 1;
    for (const Someone& p : kPeople)
      Person(id++, p.first, p.last, p.sex);
    Person(kInTrash, "Zack", "Trask", M);
    Person(kNoFamily, "Ulf", "Smithers", M);
    Person(kUnknownSex, "Val", "Unwin", 0);
    OpenIndex();
    for (int32_t i = 1; i <= kCount; ++i)
      ASSERT_GT(PersonEnsureFamily(i), 0);
    ASSERT_GT(PersonEnsureFamily(kUnknownSex), 0);
    gTrash = {kInTrash};
    std::memset(gFileSettings + FS_OFF_INDEX_OPTIONS, 0, 32);
    SettingsSetLong(FS_OFF_INDEX_LAST_PERSON, 0);
  }
  static int32_t FamilyOf(int32_t person) { return PersonGetPreferredFamily(person); }
  static ListViewSettings IndexSettings() {
    ListViewSettings s;
    std::memcpy(&s, gFileSettings + FS_OFF_INDEX_OPTIONS, sizeof s);
    return s;
  }
  void MakeCard() {
    ResDlgTemplate t;
    t.style = WS_POPUP;
    t.cx = 40, t.cy = 20;
    gCard = DlgCreateIndirectParam(t, 0, CardProc, 0);
  }
};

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
      {411, "sno", 11, false},
      {412, "sno", 12, false},
      {644, "u", kUnknownSex, false},
      {175, "smy", 10, true},
      {415, "sno", 11, true},
      {418, "sno", 12, true},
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

  // A first name alone, and no match at all.
  shown.clear();
  Steps({[](WinHandle dlg) {
           DlgSetItemText(dlg, 102, "Luc");
           DlgSetItemText(dlg, 103, "");
         },
         ClickOn(IDOK), read,
         [](WinHandle dlg) { DlgSetItemText(dlg, 103, "Zzz"); }, ClickOn(IDOK),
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
  Steps({Type("smi"), [&](WinHandle dlg) {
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
