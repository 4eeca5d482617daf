// Edit Person, Edit Family and Default Fields over a new family file: no dialog for an id
// that names nobody, Cancel that leaves the file byte for byte as it was, Save that stores
// the pages, stamps, writes and re-indexes, the date check's three answers, the captions of
// new people, the default lists edited in the dialog's own copy, the record pages, and the
// feasibility page and warning.
#include "tests/editing/edit_dialogs_fixture.h"

#include "core/field_catalogue.h"
#include "core/person_names.h"
#include "core/person_queries.h"
#include "core/record_fields.h"
#include "core/short_set.h"
#include "core/value_list.h"
#include "editing/def_pick.h"
#include "editing/definitions.h"
#include "editing/sources.h"
#include "platform/res_dialog.h"
#include "platform/resource.h"
#include "tests/platform/dlg_test_util.h"
#include "ui/numcontrol.h"
#include "ui/tab_pages.h"

namespace {

TEST_F(EditDialogs, AnIdThatNamesNobodyShowsNothingAndAnswersCancel) {
  bool shown = false;
  Steps({[&](WinHandle) { shown = true; }, Key(VK_ESCAPE)});
  for (int32_t id : {-1, 0, 9999}) {
    EXPECT_EQ(ShowEditPersonDlg(id, 0, EDIT_PAGE_NAME), IDCANCEL) << id;
    EXPECT_EQ(ShowEditFamilyDlg(id, EDIT_PAGE_MARRIAGE), IDCANCEL) << id;
    EXPECT_EQ(gEditPersonRec, 0u);
    EXPECT_EQ(gEditFamilyRec, 0u);
    EXPECT_EQ(gEditingFamily, 0);
  }
  EXPECT_FALSE(shown);
}

TEST_F(EditDialogs, CancelLeavesTheFamilyFileByteForByte) {
  int32_t ada = Person("Ada", "Lovelace", 2, {{FIELD_BIRTH, "10 Dec 1815"}});
  const std::vector<uint8_t> before = FileBytes();
  Steps({Focus(101), Type("Grace"), Tab(EDIT_PAGE_EVENTS), Type("1816"), Tab(EDIT_PAGE_FACTS),
         Shot("edit_person_facts.png"), Tab(EDIT_PAGE_FLAGS), Key(VK_ESCAPE)});
  EXPECT_EQ(ShowEditPersonDlg(ada, 0, EDIT_PAGE_NAME), IDCANCEL);
  EXPECT_EQ(FileBytes(), before);
  MemOwned rec(Read(ada));
  EXPECT_EQ(Text(rec.get(), TAG_FIRST_NAME), "Ada");
  EXPECT_EQ(gEditPersonRec, 0u);
}

TEST_F(EditDialogs, SaveStoresThePagesStampsWritesAndReindexes) {
  int32_t ada = Person("ada", "lovelace", 2);
  SettingsSetLong(FS_OFF_NAME_INITIAL_CAPS, 1);
  SettingsSetLong(FS_OFF_NAME_UPPER_SURNAME, 0);
  std::string caption, soundex;
  Steps({Focus(102), Key(VK_END), Type(" king"), Check([&](WinHandle dlg) {
           caption = DlgGetItemTextString(dlg, 20);
           soundex = DlgGetItemTextString(dlg, 109);
         }),
         Shot("edit_person_name.png"), Tab(EDIT_PAGE_EVENTS),
         // The default rows are there, the editor open on Birth's date.
         Type("10 Dec 1815"), Shot("edit_person_events.png"), ClickOn(IDOK)});
  EXPECT_EQ(ShowEditPersonDlg(ada, 0, EDIT_PAGE_NAME), IDOK);
  EXPECT_EQ(caption, "Ada Lovelace King") << "previewed with the capitals Save gives";
  EXPECT_EQ(soundex, "L142");
  MemOwned rec(Read(ada));
  EXPECT_EQ(Text(rec.get(), TAG_FIRST_NAME), "Ada");
  EXPECT_EQ(Text(rec.get(), TAG_LAST_NAME), "Lovelace King");
  int32_t changed = 0;
  RecGetLong(rec.get(), TAG_CHANGED, &changed);
  EXPECT_GT(static_cast<DateValue>(changed), DATE_HAS_YEAR) << "stamped with today";
  using E = std::vector<std::pair<int16_t, DateValue>>;
  EXPECT_EQ(Events(rec.get()),
            (E{{FIELD_BIRTH, Date("10 Dec 1815")}, {FIELD_DEATH, 0}, {DEF_ID_BURIAL, 0}}))
      << "the default rows are stored as items holding their field";
}

} // namespace

namespace {

// Ada died in 1899; the Birth row typed as 1900 fails "Birth after Death" on Save.
TEST_F(EditDialogs, TheDateCheckOnSaveGoesBackSavesAsIsOrIsTurnedOff) {
  struct Case {
    const char* name;
    int16_t choice; // the warning's button
    bool turnOff;
    bool saved;
  } cases[] = {
      {"Edit Entries", IDOK, false, false},
      {"Save, As Is", IDCANCEL, false, true},
      {"turned off, Edit Entries", IDOK, true, true},
  };
  for (const Case& c : cases) {
    FeasSetSettings({FEAS_ALL, 110, 12, 12, 70, 110});
    int32_t ada = Person("Ada", "Byron", 2, {{FIELD_DEATH, "1899"}});
    std::string caption, message;
    int16_t pageAfter = 0;
    std::vector<Step> steps = {Type("1900"), Tab(EDIT_PAGE_FACTS), ClickOn(IDOK),
                               Check([&](WinHandle w) {
                                 caption = WinGetTextString(w);
                                 message = DlgGetItemTextString(w, 100);
                                 if (c.turnOff) DlgCheckButton(w, 102, BST_CHECKED);
                                 Click(w, c.choice);
                               })};
    if (c.choice == IDOK) {
      steps.push_back(Check([&](WinHandle) { pageAfter = TabPageCurrent(); }));
      // Back on the Events page: Save again warns no more once checking is off.
      steps.push_back(c.turnOff ? ClickOn(IDOK) : Key(VK_ESCAPE));
    }
    Steps(steps);
    EditPersonSetStartField(FIELD_BIRTH);
    EXPECT_EQ(ShowEditPersonDlg(ada, 0, EDIT_PAGE_EVENTS), c.saved ? IDOK : IDCANCEL) << c.name;
    EXPECT_EQ(caption, "Date Feasibility Warning") << c.name;
    EXPECT_EQ(message, "The birth date for Ada Byron is after the death date.") << c.name;
    if (c.choice == IDOK) {
      EXPECT_EQ(pageAfter, EDIT_PAGE_EVENTS) << c.name;
    }
    EXPECT_EQ((FeasGetSettings().flags & FEAS_ON) == 0, c.turnOff) << c.name;
    MemOwned rec(Read(ada));
    DateEntry birth{};
    RecGetEvent(rec.get(), FIELD_BIRTH, &birth, nullptr, nullptr, nullptr);
    EXPECT_EQ(birth.value, c.saved ? Date("1900") : 0u) << c.name;
  }
}

TEST_F(EditDialogs, DatesNotTypedInTheDialogAreNotChecked) {
  int32_t ada = Person("Ada", "Byron", 2, {{FIELD_BIRTH, "1900"}, {FIELD_DEATH, "1899"}});
  Steps({Focus(101), Type("x"), ClickOn(IDOK)});
  EXPECT_EQ(ShowEditPersonDlg(ada, 0, EDIT_PAGE_NAME), IDOK) << "no warning stood in the way";
  MemOwned rec(Read(ada));
  EXPECT_EQ(Text(rec.get(), TAG_FIRST_NAME), "Adax");
}

TEST_F(EditDialogs, ANewPersonsCaptionNamesTheRoleAndTheRelative) {
  int32_t john = Person("John", "Smith", 1);
  int32_t mary = Person("Mary", "Jones", 2);
  int32_t family = FamilyNew(john, mary);
  struct Case {
    int16_t role;
    int32_t related;
    const char* caption; // null: none
  } cases[] = {
      {251, 0, "New Male"},
      {252, 0, "New Female"},
      {401, john, "Spouse of John Smith"},
      {401, 0, "New Male"},
      {402, 0, "New Female"},
      {403, family, "Male Child of John Smith && Mary Jones"},
      {404, family, "Female Child of John Smith && Mary Jones"},
      {645, family, "Unknown Sex Child of John Smith && Mary Jones"},
      {405, john, "Father of John Smith"},
      {408, mary, "Mother of Mary Jones"},
      {700, john, nullptr},
  };
  for (const Case& c : cases) {
    char text[EDIT_CAPTION_SIZE] = "x";
    EXPECT_EQ(EditPersonSetNewRole(c.role, c.related), 0);
    EXPECT_EQ(EditPersonCaptionText(text), c.caption ? 1 : 0) << c.role;
    EXPECT_EQ(std::string(text), c.caption ? c.caption : "") << c.role;
    EXPECT_EQ(EditPersonCaptionText(text), 0) << "the role is used once";
  }

  // A new child opened for its parents: the caption and the father's surname.
  int32_t child = PersonNew(1);
  EditPersonSetNewRole(403, family);
  std::string caption, last;
  Steps({Check([&](WinHandle dlg) {
           caption = DlgGetItemTextString(dlg, 20);
           char text[256] = "";
           DlgGetItemText(dlg, 102, text, sizeof text);
           last = text;
         }),
         Key(VK_ESCAPE)});
  EXPECT_EQ(ShowEditPersonDlg(child, john, EDIT_PAGE_NAME), IDCANCEL);
  EXPECT_EQ(caption, "Male Child of John Smith && Mary Jones");
  EXPECT_EQ(last, "Smith");
}

// The default lists are edited in the dialog's own copy: whatever the shared person buffer
// holds meanwhile (a sentence preview reads people into it) cannot reach the definition.
int16_t gDefaultsSeen = 0;
MemHandle gDefaultsData = 0;
int16_t FakeDefaultEvents(WinHandle, int16_t code, intptr_t data) {
  gDefaultsData = static_cast<MemHandle>(data);
  if (code == IDCANCEL) ++gDefaultsSeen;
  if (code == DLG_DESTROY) {
    ListReadRecord(REC_PERSON, gPersonRec, 1);                    // what a preview does
    RecDeleteTags(gDefaultsData, TAG_EVENTS + 2, TAG_EVENTS + 3); // the page's own change
    return DLG_DESTROY;
  }
  return 0;
}

TEST_F(EditDialogs, DefaultFieldsKeepTheirOwnCopyAndWriteItBackOnEsc) {
  Person("Ada", "Byron", 2);
  gDefaultsSeen = 0;
  gDefaultsData = 0;
  PageLogicInstall(EDIT_PAGE_DEFAULT_EVENTS, FakeDefaultEvents);
  // The stand-in page makes no list for the real page's grid (which would take Esc for its own
  // list): it is built from a plain test page.
  TabPageTestTemplate(EDIT_PAGE_DEFAULT_EVENTS, ResFindRaw(RT_DIALOG, 9403));
  std::string caption;
  // Esc as the dialog hears it (the fake page made no list to take keys).
  Steps({Check([&](WinHandle dlg) { caption = WinGetTextString(dlg); }),
         [](WinHandle dlg) { WinPostMessage(dlg, WM_COMMAND, IDCANCEL, 0); }});
  EXPECT_EQ(ShowDefaultFieldsDlg(0), IDCANCEL);
  TabPageTestTemplate(EDIT_PAGE_DEFAULT_EVENTS, {});
  EXPECT_EQ(caption, "Default Person Fields");
  EXPECT_EQ(gDefaultsSeen, 1) << "Esc reaches the page";
  EXPECT_NE(gDefaultsData, 0u);
  EXPECT_NE(gDefaultsData, gPersonRec);
  MemOwned def(MemAlloc(10000));
  ASSERT_EQ(ListReadRecord(REC_DEFINITION, def.get(), DEF_ID_PERSON_DEFAULTS), 0);
  EXPECT_EQ(Text(def.get(), TAG_FIRST_NAME), "") << "no person in the definition";
  int16_t kind = 0;
  RecGetShort(def.get(), DEF_TAG_KIND, &kind);
  EXPECT_EQ(kind, DEF_PERSON_DEFAULTS);
  EXPECT_EQ(Events(def.get()).size(), 2u) << "Birth and Death; Burial taken out by the page";
  EXPECT_EQ(gEditingFamily, 0);
}

TEST_F(EditDialogs, EditFamilyCancelWritesNothingAndSaveStampsAndWrites) {
  int32_t john = Person("John", "Smith", 1);
  int32_t mary = Person("Mary", "Jones", 2);
  int32_t family = FamilyNew(john, mary);
  const std::vector<uint8_t> before = FileBytes();
  std::string caption;
  Steps({Check([&](WinHandle dlg) { caption = DlgGetItemTextString(dlg, 20); }),
         Tab(EDIT_PAGE_NOTES), Tab(EDIT_PAGE_EVENTS), Key(VK_ESCAPE)});
  EXPECT_EQ(ShowEditFamilyDlg(family, EDIT_PAGE_EVENTS), IDCANCEL);
  EXPECT_EQ(caption, "John Smith && Mary Jones");
  EXPECT_EQ(FileBytes(), before);
  EXPECT_EQ(gEditingFamily, 0);

  Steps({Shot("edit_family_events.png"), ClickOn(IDOK)});
  EXPECT_EQ(ShowEditFamilyDlg(family, EDIT_PAGE_EVENTS), IDOK);
  MemOwned rec(MemAlloc(EDIT_FAMILY_REC_BYTES));
  ASSERT_EQ(ListReadRecord(REC_FAMILY, rec.get(), family), 0);
  int32_t changed = 0;
  RecGetLong(rec.get(), TAG_CHANGED, &changed);
  EXPECT_GT(static_cast<DateValue>(changed), DATE_HAS_YEAR);
  int32_t husband = 0;
  RecGetLong(rec.get(), TAG_HUSBAND, &husband);
  EXPECT_EQ(husband, john) << "the links are kept";
}

} // namespace

namespace {

MemHandle Grid(WinHandle dlg, int16_t id) {
  return DynaListGetHandle(dlg, id);
}
bool HasTag(MemHandle rec, int16_t tag) {
  MemLocked<uint8_t> p(rec);
  int16_t length = 0;
  RecFindTag(std::span<const uint8_t>(p.get(), MemSize(rec)), tag, &length);
  return length > 0;
}

TEST_F(EditDialogs, TheNamePageUppercasesTheSurnameAndMovesCitationsByTheirGeneralTick) {
  SettingsSetShort(FS_OFF_SHOW_SOURCE_CITATIONS, 1);
  SettingsSetLong(FS_OFF_NAME_INITIAL_CAPS, 0);
  SettingsSetLong(FS_OFF_NAME_UPPER_SURNAME, 1);
  int32_t source = SourceCreate(0);
  ASSERT_GT(source, 0);
  int32_t ada = Person("Ada", "Byron", 2);
  {
    MemOwned rec(Read(ada));
    MemOwned list(ValueListNew());
    ValueListInsert(list.get(), -1, source, "p. 5");
    ValueListStore(rec.get(), TAG_NAME_CITATIONS, list.get(), VALUE_LIST_IN_FIELD);
    std::string lady = "Lady";
    RecSetString(rec.get(), TAG_PREFIX_TITLE, lady.data());
    ListReadRecord(REC_PERSON, 0, ada);
    ListWriteRecord(REC_PERSON, rec.get());
  }
  int16_t rows = 0;
  Steps({Check([&](WinHandle dlg) {
           MemHandle grid = Grid(dlg, 111);
           rows = DynaListGetCount(grid);
           int16_t general = 1; // the tick in the General column
           ItemSetPart(DynaListGetRow(grid, 0), 2, 2, &general);
           DlgSetItemText(dlg, 103, "");
         }),
         Shot("edit_person_name_citations.png"), ClickOn(IDOK)});
  EXPECT_EQ(ShowEditPersonDlg(ada, 0, EDIT_PAGE_NAME), IDOK);
  EXPECT_EQ(rows, 1);
  MemOwned rec(Read(ada));
  EXPECT_EQ(Text(rec.get(), TAG_LAST_NAME), "BYRON");
  EXPECT_FALSE(HasTag(rec.get(), TAG_PREFIX_TITLE)) << "an empty name part leaves no field";
  MemOwned general(ValueListLoad(rec.get(), TAG_CITATIONS, VALUE_LIST_IN_FIELD));
  MemOwned own(ValueListLoad(rec.get(), TAG_NAME_CITATIONS, VALUE_LIST_IN_FIELD));
  EXPECT_EQ(ValueListCount(general.get()), 1);
  EXPECT_EQ(ValueListFind(general.get(), source), 0);
  EXPECT_EQ(ValueListCount(own.get()), 0) << "an emptied list leaves no tag";
  EXPECT_FALSE(HasTag(rec.get(), TAG_NAME_CITATIONS));
}

// A Name page row whose control a template lacks would read as empty and be deleted on Save.
TEST_F(EditDialogs, BothNamePageTemplatesHoldEveryNameRowsControl) {
  for (uint16_t id : {uint16_t{400}, uint16_t{410}}) {
    ResDlgTemplate t;
    ASSERT_TRUE(ResLoadDialog(id, t)) << id;
    for (const RecordField& f : kPersonFields) {
      if (f.page != FIELD_PAGE_NAME) continue;
      bool found = false;
      for (const ResDlgItem& item : t.items)
        found |= item.id == f.control;
      EXPECT_TRUE(found) << "template " << id << " control " << f.control;
    }
  }
}

TEST_F(EditDialogs, TheFlagsPageTicksThePersonsFlagsAndAnEmptySetLeavesNoTag) {
  std::vector<int16_t> flags;
  for (const char* name : {"Adopted", "Twin"}) {
    int16_t id = DefCreate(DEF_FLAG);
    ASSERT_GT(id, 0);
    MemOwned def(MemAlloc(2000));
    ListReadRecord(REC_DEFINITION, def.get(), id);
    std::string n = name;
    RecSetString(def.get(), DEF_TAG_NAME, n.data());
    ListWriteRecord(REC_DEFINITION, def.get());
    flags.push_back(id);
  }
  FieldCatalogueBuild();
  int32_t ada = Person("Ada", "Byron", 2);
  // The rows are every flag of the file in name order, ours among them.
  auto tick = [](int16_t id, int16_t on) {
    return Check([id, on](WinHandle dlg) {
      MemHandle grid = Grid(dlg, 101);
      ItemSetPart(DynaListGetRow(grid, DynaListFindById(grid, id)), 1, 2, &on);
    });
  };
  bool buttonHidden = false;
  Steps({Check([&](WinHandle dlg) { buttonHidden = !CtlIsVisible(dlg, 25); }), tick(flags[1], 1),
         tick(flags[0], 1), Shot("edit_person_flags.png"), ClickOn(IDOK)});
  EXPECT_EQ(ShowEditPersonDlg(ada, 0, EDIT_PAGE_FLAGS), IDOK);
  EXPECT_TRUE(buttonHidden);
  MemOwned rec(Read(ada));
  MemOwned set(ShortSetLoad(rec.get(), TAG_FLAGS));
  ASSERT_TRUE(set);
  EXPECT_EQ(ShortSetGet(set.get(), 0), flags[0]) << "in list order (by name)";
  EXPECT_EQ(ShortSetGet(set.get(), 1), flags[1]);

  Steps({tick(flags[0], 0), tick(flags[1], 0), ClickOn(IDOK)});
  EXPECT_EQ(ShowEditPersonDlg(ada, 0, EDIT_PAGE_FLAGS), IDOK);
  MemOwned after(Read(ada));
  MemOwned none(ShortSetLoad(after.get(), TAG_FLAGS));
  EXPECT_TRUE(!none || ShortSetGet(none.get(), 0) == 0);
  EXPECT_FALSE(HasTag(after.get(), TAG_FLAGS));
}

} // namespace

namespace {

intptr_t Quiet(WinHandle, uint32_t msg, WParam, LParam) {
  return msg == WM_INITDIALOG ? 1 : 0;
}

TEST_F(EditDialogs, TheFeasibilityPageShowsAndStoresEveryRuleAndLimit) {
  ResDlgTemplate t = DlgTestTemplate(300, 190);
  WinHandle host = DlgCreateIndirectParam(t, 0, Quiet, 0);
  ASSERT_NE(host, 0u);
  ASSERT_EQ(TabPageCreateControls(host, 0, 476), 1);
  FeasibilitySettings s{
      static_cast<int16_t>(FEAS_ALL & ~FEAS_ON & ~FEAS_CHILD_AFTER_AGE), 100, 14, 13, 60, 105};
  FeasibilityPageLogic(host, DLG_INIT, reinterpret_cast<intptr_t>(&s));
  EXPECT_EQ(DlgIsButtonChecked(host, 122), BST_CHECKED) << "Off";
  EXPECT_EQ(DlgIsButtonChecked(host, 121), BST_UNCHECKED);
  EXPECT_EQ(DlgIsButtonChecked(host, 109), BST_UNCHECKED) << "Child born after age";
  EXPECT_EQ(DlgIsButtonChecked(host, 101), BST_CHECKED);
  EXPECT_EQ(NumCtlGetValue(host, 115), 14);
  EXPECT_EQ(NumCtlGetValue(host, 111), 100);
  DlgCheckButton(host, 121, BST_CHECKED);
  DlgCheckButton(host, 122, BST_UNCHECKED);
  DlgCheckButton(host, 101, BST_UNCHECKED);
  NumCtlSetValue(host, 119, 120);
  FeasibilitySettings out{};
  FeasibilityPageLogic(host, DLG_SAVE, reinterpret_cast<intptr_t>(&out));
  EXPECT_EQ(out.flags,
            static_cast<int16_t>(FEAS_ALL & ~FEAS_BIRTH_AFTER_DEATH & ~FEAS_CHILD_AFTER_AGE));
  EXPECT_EQ(out.notLivingAge, 100);
  EXPECT_EQ(out.marriageAge, 14);
  EXPECT_EQ(out.minParentAge, 13);
  EXPECT_EQ(out.maxParentAge, 60);
  EXPECT_EQ(out.maxDeathAge, 120);
  WinDestroy(host);
}

TEST_F(EditDialogs, TheWarningShowsTheProblemAndItsTitle) {
  int32_t ada = Person("Ada", "Byron", 2, {{FIELD_BIRTH, "1900"}, {FIELD_DEATH, "1899"}});
  FeasCheck check;
  check.personId = ada;
  ASSERT_EQ(FeasCheckPerson(check, FEAS_MODE_PERSON), FEAS_PROBLEM_BIRTH_AFTER_DEATH);
  std::string title;
  Steps({Check([&](WinHandle dlg) { title = DlgGetItemTextString(dlg, 101); }),
         Shot("feasibility_warning.png"), ClickOn(IDCANCEL)});
  EXPECT_EQ(ShowDateFeasibilityWarningDlg(reinterpret_cast<intptr_t>(&check)), IDCANCEL);
  EXPECT_EQ(title.substr(0, title.find('\xB0')), "Birth after Death");
}

} // namespace

namespace {

// A field clicked on the card: its row is selected, and added when the person lacks it; the
// citation button remakes the page from its citation form with the rows kept.
TEST_F(EditDialogs, TheStartFieldsRowIsChosenAndTheCitationButtonKeepsTheRows) {
  int16_t kind = DEF_EVENT;
  const int16_t kBaptism = FieldFindByTag(&kind, "BAPM");
  ASSERT_GT(kBaptism, DEF_ID_LAST_BUILT_IN);
  int32_t ada = Person("Ada", "Byron", 2, {{FIELD_BIRTH, "1815"}});
  int16_t selectedField = 0, rowsBefore = 0, rowsAfter = 0;
  bool citationList = false;
  Steps({Check([&](WinHandle dlg) {
           MemHandle grid = Grid(dlg, 101);
           rowsBefore = DynaListGetCount(grid);
           int16_t id = 0;
           ItemGetPart(DynaListGetRow(grid, DynaListGetSel(grid)), 0, 2, &id);
           selectedField = id;
         }),
         Type("1816"), ClickOn(25), Check([&](WinHandle dlg) {
           citationList = DlgGetItem(dlg, 107) != 0;
           rowsAfter = DynaListGetCount(Grid(dlg, 101));
         }),
         Shot("edit_person_events_citations.png"), ClickOn(IDOK)});
  EditPersonSetStartField(kBaptism);
  EXPECT_EQ(ShowEditPersonDlg(ada, 0, EDIT_PAGE_EVENTS), IDOK);
  EXPECT_EQ(selectedField, kBaptism);
  EXPECT_EQ(rowsBefore, 4) << "Birth, the defaults Death and Burial, and Baptism";
  EXPECT_TRUE(citationList);
  EXPECT_EQ(rowsAfter, rowsBefore);
  EXPECT_EQ(SettingsGetShort(FS_OFF_SHOW_SOURCE_CITATIONS), 1);
  EXPECT_EQ(gEditStartField, 0) << "the page took the start field";
  MemOwned rec(Read(ada));
  DateEntry baptism{};
  RecGetEvent(rec.get(), kBaptism, &baptism, nullptr, nullptr, nullptr);
  EXPECT_EQ(baptism.value, Date("1816", kBaptism)) << "typed before the page was remade";
}

} // namespace

namespace {

// "Events for": an edit of an existing event stays in the page after Cancel.
TEST_F(EditDialogs, EventsForKeepsAnEditOfAnEventAfterCancel) {
  int32_t ada = Person("Ada", "Byron", 2, {{FIELD_BIRTH, "1815"}});
  std::string caption, title;
  Steps({[](WinHandle dlg) { WinPostMessage(dlg, WM_COMMAND, 103, 0); }, Await("Events for Ada"),
         Check([&](WinHandle dlg) {
           caption = WinGetTextString(dlg);
           title = DlgGetItemTextString(dlg, 107);
           DlgSetItemText(dlg, 103, "London");
         }),
         Shot("events_for.png"), ClickOn(106), // Next stores Birth's fields
         ClickOn(IDCANCEL), Await("Edit Person"), ClickOn(IDOK)});
  EXPECT_EQ(ShowEditPersonDlg(ada, 0, EDIT_PAGE_EVENTS), IDOK);
  EXPECT_EQ(caption, "Events for Ada");
  EXPECT_EQ(title.substr(0, 5), "Birth");
  char place[256] = "";
  MemOwned rec(Read(ada));
  DateEntry birth{};
  RecGetEvent(rec.get(), FIELD_BIRTH, &birth, place, nullptr, nullptr);
  EXPECT_STREQ(place, "London");
  EXPECT_EQ(birth.value, Date("1815"));
}

} // namespace

namespace {

// A date the parser refuses keeps the Events page shown: the tab goes back to it.
TEST_F(EditDialogs, ARefusedDateKeepsTheEventsPage) {
  int32_t ada = Person("Ada", "Byron", 2);
  int16_t shown = 0, selected = 0;
  Steps({Type("31 Feb 1900"), AnswerCustomDate(IDCANCEL), Tab(EDIT_PAGE_FACTS),
         Check([&](WinHandle dlg) {
           shown = TabPageCurrent();
           selected = GatTabGetSel(DlgGetItem(dlg, 23));
         }),
         ClickOn(IDCANCEL)});
  EXPECT_EQ(ShowEditPersonDlg(ada, 0, EDIT_PAGE_EVENTS), IDCANCEL);
  EXPECT_EQ(shown, EDIT_PAGE_EVENTS);
  EXPECT_EQ(selected, EDIT_PAGE_EVENTS);
}

// A date typed in a grid cell or in Edit Event that the parser cannot read opens Custom Date:
// Save Custom Date keeps the text, sorted by the date read from it; Try Again leaves the
// dialog open with the text where it was typed, so the user can mend it.
TEST_F(EditDialogs, AnUnreadableDateIsKeptAsTextOrTypedAgain) {
  constexpr const char* kTyped = "spring of 1850";
  for (int32_t answer : {IDOK, IDCANCEL}) {
    SCOPED_TRACE(answer == IDOK ? "Save Custom Date" : "Try Again");
    auto kept = [](const DateEntry& d) {
      EXPECT_EQ(d.value & 3, DATE_KIND_TEXT);
      EXPECT_STREQ(d.text, kTyped);
      DateParts p{};
      DateUnpack(&d, &p);
      EXPECT_EQ(p.year, 1850) << "sorted by the year read from the text";
    };
    std::string retyped; // what the field holds after Try Again
    auto typedAgain = [&retyped](WinHandle) {
      char text[100] = "";
      WinGetText(WinGetFocus(), text, sizeof text);
      retyped = text;
    };

    // The Birth cell of Edit Person's Events page.
    int32_t ada = Person("Ada", "Byron", 2);
    std::vector<Step> steps = {Type(kTyped), AnswerCustomDate(answer), ClickOn(IDOK)};
    if (answer == IDCANCEL)
      steps.insert(steps.end(), {Await("Edit Person"), typedAgain, ClickOn(IDCANCEL)});
    Steps(steps);
    EXPECT_EQ(ShowEditPersonDlg(ada, 0, EDIT_PAGE_EVENTS), answer);
    MemOwned rec(Read(ada));
    DateEntry birth{};
    char place[256] = "";
    RecGetEvent(rec.get(), FIELD_BIRTH, &birth, place, nullptr, nullptr);
    if (answer == IDOK) kept(birth);
    if (answer == IDCANCEL) {
      EXPECT_EQ(birth.value, 0u);
      EXPECT_EQ(retyped, kTyped) << "the cell's editor has the focus and the text back";
    }

    // The date of Edit Event.
    retyped.clear();
    MemOwned item(ItemNew(1, STATUS_MARRIAGE));
    steps = {Focus(101), Type(kTyped), AnswerCustomDate(answer), ClickOn(IDOK)};
    if (answer == IDCANCEL)
      steps.insert(steps.end(), {Await("Edit Marriage"), typedAgain, ClickOn(IDCANCEL)});
    Steps(steps);
    EXPECT_EQ(ShowEditEventDlg(STATUS_MARRIAGE, static_cast<intptr_t>(item.get())), answer);
    DateEntry date{};
    ItemGetDate(item.get(), 0, &date);
    if (answer == IDOK) kept(date);
    if (answer == IDCANCEL) {
      EXPECT_EQ(date.value, 0u);
      EXPECT_EQ(retyped, kTyped);
    }
  }
}

// Save writes the record before it lets go of the texts of deleted notes: when the write fails
// (a full disk) and the user then cancels, the stored person or family still names texts that
// are there, and a new text cannot take their numbers; a later Save that succeeds lets them go.
TEST_F(EditDialogs, ADeletedNotesTextOutlivesASaveWhoseWriteFails) {
  struct FullDiskOff {
    ~FullDiskOff() { OsSimulateDiskFull(-1); }
  } off;
  for (bool family : {false, true}) {
    for (int32_t then : {IDCANCEL, IDOK}) {
      SCOPED_TRACE(testing::Message() << (family ? "Edit Family, " : "Edit Person, ")
                                      << (then == IDOK ? "then saved" : "then cancelled"));
      int32_t ada = Person("Ada", "Byron", 2);
      int32_t id = family ? FamilyNew(Person("John", "Smith", 1), ada) : ada;
      int16_t type = family ? REC_FAMILY : REC_PERSON;
      int32_t first = ListWriteText(REC_TEXT, 0, "First", 6);
      int32_t second = ListWriteText(REC_TEXT, 0, "Second", 7);
      MemOwned rec(MemAlloc(EDIT_PERSON_REC_BYTES));
      ASSERT_EQ(ListReadRecord(type, rec.get(), id), 0);
      int16_t field = family ? DEF_ID_FAMILY_NOTES : DEF_ID_PERSON_NOTES;
      for (int32_t number : {first, second}) {
        MemOwned note(ItemNew(1, 0));
        ItemSetPart(note.get(), 0, 2, &field);
        ItemSetPart(note.get(), 1, 4, &number);
        RecPutItem(rec.get(), static_cast<int16_t>(TAG_NOTES + (number == second)), note.get());
      }
      ASSERT_EQ(ListWriteRecord(type, rec.get()), 0);

      bool stayed = false; // the dialog stayed open after the Save whose write failed
      Steps({ClickOn(104), // the first note, selected, goes without a question
             Check([](WinHandle) { OsSimulateDiskFull(16); }), ClickOn(IDOK),
             Await(family ? "Edit Family" : "Edit Person"), Check([&stayed](WinHandle) {
               stayed = true;
               OsSimulateDiskFull(-1);
             }),
             ClickOn(then)});
      EXPECT_EQ(family ? ShowEditFamilyDlg(id, EDIT_PAGE_NOTES)
                       : ShowEditPersonDlg(id, 0, EDIT_PAGE_NOTES),
                then);
      EXPECT_TRUE(stayed);
      ASSERT_EQ(ListReadRecord(type, rec.get(), id), 0);
      MemOwned note(RecGetItem(rec.get(), TAG_NOTES));
      int32_t named = 0;
      ItemGetPart(note.get(), 1, 4, &named);
      if (then == IDCANCEL) {
        EXPECT_EQ(named, first) << "the stored record is as it was";
        char text[16] = "";
        ListReadText(REC_TEXT, first, text, sizeof text - 1);
        EXPECT_STREQ(text, "First") << "and its note's text is still there";
        int32_t fresh = ListWriteText(REC_TEXT, 0, "New", 4);
        EXPECT_NE(fresh, first) << "a new text does not take a named text's number";
        EXPECT_NE(fresh, second);
      } else {
        EXPECT_EQ(named, second);
        EXPECT_LE(ListTextLength(REC_TEXT, first), 0) << "let go once the record was written";
      }
    }
  }
}

// Add Event: the chosen field becomes a new row with its date open for typing.
TEST_F(EditDialogs, AddEventAppendsTheChosenFieldReadyForItsDate) {
  int32_t ada = Person("Ada", "Byron", 2);
  ItemList items = ItemListCreate();
  int16_t count = DefFillPickList(items, DEF_EVENT);
  ItemListFree(items);
  ASSERT_GT(count, 3);
  Steps({Choose(102, 1, count), Type("1820"), ClickOn(IDOK)});
  EXPECT_EQ(ShowEditPersonDlg(ada, 0, EDIT_PAGE_EVENTS), IDOK);
  MemOwned rec(Read(ada));
  auto events = Events(rec.get());
  ASSERT_EQ(events.size(), 4u) << "the three default rows and the added one";
  EXPECT_EQ(events[3].second, Date("1820", events[3].first));
}

} // namespace

namespace {

std::vector<int32_t> MarriedOrder() {
  MemOwned list(IndexGetOrderedList(INDEX_MARRIED_FIRST, INDEX_SEX_ALL, 0));
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < IdListGetCount(list.get()); ++i)
    ids.push_back(static_cast<int32_t>(IdListGetAt(list.get(), i)));
  return ids;
}

// Saving a husband re-indexes his wife: her married name follows his new last name.
TEST_F(EditDialogs, SavingAManReindexesHisWifesMarriedName) {
  int32_t john = Person("John", "Smith", 1);
  int32_t mary = Person("Mary", "Jones", 2);
  int32_t zed = Person("Zed", "Brown", 1);
  FamilyNew(john, mary);
  for (int32_t id : {john, mary, zed})
    IndexUpdatePerson(id);
  ASSERT_EQ(MarriedOrder(), (std::vector<int32_t>{zed, john, mary}));
  Steps({Check([](WinHandle dlg) { DlgSetItemText(dlg, 102, "Adams"); }), ClickOn(IDOK)});
  EXPECT_EQ(ShowEditPersonDlg(john, 0, EDIT_PAGE_NAME), IDOK);
  EXPECT_EQ(MarriedOrder(), (std::vector<int32_t>{john, mary, zed}));
}

} // namespace

namespace {

// The dialogs with every page of the program: Default Person Fields through its three pages
// and Done keeps the lists; Edit Family through Marriage, Children, Notes and Events, then
// Cancel, leaves the file as it was.
TEST_F(EditDialogs, EveryPageOfTheDefaultFieldsAndEditFamilyDialogsCanBeWalked) {
  MemOwned before(MemAlloc(10000));
  ASSERT_EQ(ListReadRecord(REC_DEFINITION, before.get(), DEF_ID_PERSON_DEFAULTS), 0);
  auto tab20 = [](int16_t page) {
    return [page](WinHandle dlg) {
      GatTabSetSel(DlgGetItem(dlg, 20), page);
      WinSendMessage(dlg, WM_COMMAND, 20, 0);
    };
  };
  Steps({Shot("default_fields_events.png"), tab20(EDIT_PAGE_DEFAULT_FACTS),
         tab20(EDIT_PAGE_DEFAULT_NOTES), Shot("default_fields_notes.png"), ClickOn(IDOK)});
  EXPECT_EQ(ShowDefaultFieldsDlg(0), IDOK);
  MemOwned after(MemAlloc(10000));
  ASSERT_EQ(ListReadRecord(REC_DEFINITION, after.get(), DEF_ID_PERSON_DEFAULTS), 0);
  EXPECT_EQ(Events(after.get()), Events(before.get()));

  int32_t john = Person("John", "Smith", 1);
  int32_t mary = Person("Mary", "Jones", 2);
  int32_t family = FamilyNew(john, mary);
  const std::vector<uint8_t> bytes = FileBytes();
  Steps({Shot("edit_family_marriage.png"), Tab(EDIT_PAGE_CHILDREN),
         Shot("edit_family_children.png"), Tab(EDIT_PAGE_NOTES), Tab(EDIT_PAGE_EVENTS),
         ClickOn(IDCANCEL)});
  EXPECT_EQ(ShowEditFamilyDlg(family, EDIT_PAGE_MARRIAGE), IDCANCEL);
  EXPECT_EQ(FileBytes(), bytes);
}

} // namespace
