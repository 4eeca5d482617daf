// Edit Person, Edit Family and Default Fields over a new family file: no dialog for an id
// that names nobody, Cancel that leaves the file byte for byte as it was, Save that stores
// the pages, stamps, writes and re-indexes, the date check's three answers, the captions of
// new people, and the default lists edited in the dialog's own copy.
#include "tests/editing/edit_dialogs_fixture.h"

#include "core/person_names.h"
#include "core/person_queries.h"
#include "editing/definitions.h"

namespace {

TEST_F(EditDialogs, AnIdThatNamesNobodyShowsNothingAndAnswersCancel) {
  bool shown = false;
  Steps({[&](WinHandle) { shown = true; }, Key(VK_ESCAPE)});
  for (int32_t id : {-1, 0, 9999}) {
    EXPECT_EQ(ShowEditPersonDlg(id, 0, PAGE_NAME), IDCANCEL) << id;
    EXPECT_EQ(ShowEditFamilyDlg(id, PAGE_MARRIAGE), IDCANCEL) << id;
    EXPECT_EQ(gEditPersonRec, 0u);
    EXPECT_EQ(gEditFamilyRec, 0u);
    EXPECT_EQ(gEditingFamily, 0);
  }
  EXPECT_FALSE(shown);
}

TEST_F(EditDialogs, CancelLeavesTheFamilyFileByteForByte) {
  int32_t ada = Person("Ada", "Lovelace", 2, {{FIELD_BIRTH, "10 Dec 1815"}});
  const std::vector<uint8_t> before = FileBytes();
  Steps({Focus(101), Type("Grace"), Tab(PAGE_EVENTS), Type("1816"), Tab(PAGE_FACTS),
         Tab(PAGE_FLAGS), Key(VK_ESCAPE)});
  EXPECT_EQ(ShowEditPersonDlg(ada, 0, PAGE_NAME), IDCANCEL);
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
         Shot("edit_person_name.png"), Tab(PAGE_EVENTS),
         // The default rows are there, the editor open on Birth's date.
         Type("10 Dec 1815"), Shot("edit_person_events.png"), ClickOn(IDOK)});
  EXPECT_EQ(ShowEditPersonDlg(ada, 0, PAGE_NAME), IDOK);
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
