// The source dialogs over a new family file: Edit Source builds a new source's rows from its
// type, previews the endnote from what is typed and writes only on Save; the Source List
// deletes a source with its citations, duplicates one with its own copy of the memo and
// stays open when nobody cites a source; Find Sources' criteria as a table.
#include "editing/source_dialogs.h"

#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "core/value_list.h"
#include "editing/definitions.h"
#include "editing/sources.h"
#include "platform/dlg.h"
#include "platform/os_file.h"
#include "platform/win.h"
#include "tests/popup_steps.h"
#include "tests/test_util.h"
#include "tools/id_list.h"
#include "tools/list_view.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shell.h"
#include "ui/dialog_shells.h"
#include "ui/dynalist.h"
#include "ui/ftext_ops.h"
#include "ui/gattab.h"
#include "ui/msgbox.h"
#include "ui/popup_menu.h"
#include "ui/services/dialog_logic.h"
#include "ui/sys_palette.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// Looked up afresh each time a step needs it, because the steps are handed over before the dialog
// they drive exists.
WinHandle Active() {
  return WinGetActive();
}

using Step = PopupStep;

// A command to the active dialog, posted as a click of the control would send it.
void Command(int16_t id) {
  // The call returns before the dialog has handled the command, so its effect can be relied on
  // only in a later step, not further down the same one.
  WinPostMessage(Active(), WM_COMMAND, static_cast<WParam>(id), 0);
}

std::string Artifact(const char* name) {
  const char* artifacts = std::getenv("KW_ARTIFACTS");
  std::string folder = artifacts ? artifacts : ".";
  // Without KW_ARTIFACTS the pictures go to the current folder. The folder is made first, so that
  // a screenshot can be saved on a first run.
  std::filesystem::create_directories(folder);
  return folder + "/" + name;
}

std::string FieldText(int32_t id) {
  // Starts empty, so a control that gives no text yields an empty string instead of stray bytes.
  char text[2000] = "";
  DlgGetItemText(Active(), id, text, sizeof text);
  return text;
}

class SourceDialogs : public testing::Test {
protected:
  // Each test starts with clean windows and its own family file. The window classes and the
  // palette have to be there before a dialog opens, and the file has to be open before the
  // catalogue is searched for names. The palette outlives a test, so it is made only once.
  void SetUp() override {
    WinTestReset();
    CtlRegisterClasses();
    PopupRegisterClass();
    IndexListRegisterClass();
    if (!gPalette) SysCreatePalette();
    MsgBoxTestReset(1);
    PathSpec spec;
    PathSplit(spec, (TestFolder() + "/sources.kfw").c_str());
    ASSERT_EQ(StoreNewFamilyFile(spec, 1), 0);
    ASSERT_EQ(StoreOpenFamilyFile(spec), 0);
    EditingInstallSourceDialogs();
    // FieldFindByName takes the kind by address, hence a variable that is set again before the
    // second search. Book and Author come with a new family file and are found by name, so no test
    // depends on their numbers.
    int16_t kind = DEF_SOURCE_TYPE;
    book_ = FieldFindByName(&kind, "Book");
    kind = DEF_SOURCE_FIELD;
    author_ = FieldFindByName(&kind, "Author");
    ASSERT_GT(book_, 0);
    ASSERT_GT(author_, 0);
  }
  void TearDown() override {
    DlgLogicRemoveAll();
    // TearDown runs even when an assertion in SetUp failed, so the file may not be open here.
    if (StoreIsOpen()) StoreCloseFamilyFile();
    WinTestReset();
  }
  // A source of type with an author and a memo.
  int32_t NewSource(int16_t type, const char* author, const char* memo) {
    // Builds the source through the record layer, not the dialog, so a test of the dialog doesn't
    // depend on that dialog for its own data. A null author or memo leaves that tag out
    // altogether.
    int32_t id = SourceCreate(type);
    MemOwned rec(MemAlloc(5000));
    ListReadRecord(REC_SOURCE, rec.get(), id);
    if (author) {
      MemOwned item(ItemNew(1, 0));
      // A field item has two parts: part 0 is the two-byte field number and part 1 the text with
      // its closing zero, so "Pepys" takes 6 bytes.
      ItemSetPart(item.get(), 0, 2, &author_);
      ItemSetPart(item.get(), 1, static_cast<int16_t>(std::strlen(author) + 1), author);
      RecPutItem(rec.get(), SOURCE_TAG_FIELDS, item.get());
    }
    // The source record holds only the number of the memo. The text itself is written first as a
    // record of its own in REC_TEXT.
    if (memo)
      RecSetLong(rec.get(), SOURCE_TAG_MEMO,
                 ListWriteText(REC_TEXT, 0, memo, static_cast<int32_t>(std::strlen(memo) + 1)));
    // ListWriteRecord is given no number: this read without a buffer makes id the current source,
    // and the write goes there. Leaving it out, or reading another source in between, would put
    // the record in the wrong place.
    ListReadRecord(REC_SOURCE, 0, id);
    ListWriteRecord(REC_SOURCE, rec.get());
    // The summary is stored in the record and built from its fields, so it has to be renewed after
    // a write that bypasses the dialog.
    SourceUpdateSummary(id);
    return id;
  }
  // Answers the number of the memo's text record, or 0 for a source without a memo, because n
  // keeps its start value when the tag is missing.
  static int32_t Memo(int32_t source) {
    MemOwned rec(MemAlloc(5000));
    ListReadRecord(REC_SOURCE, rec.get(), source);
    int32_t n = 0;
    RecGetLong(rec.get(), SOURCE_TAG_MEMO, &n);
    return n;
  }
  static std::string Text(int32_t number) {
    // Zero-filled and read one byte short of its size, so the text always ends in a zero. Number
    // 0, meaning no memo, gives an empty string.
    char buf[300] = {};
    if (number > 0) ListReadText(REC_TEXT, number, buf, sizeof buf - 1);
    return buf;
  }
  int16_t book_ = 0, author_ = 0;
};

TEST_F(SourceDialogs, EditSourceShowsTheTypesFieldsPreviewsAndWritesOnlyOnSave) {
  int32_t id = SourceCreate(book_);
  int16_t rows = 0;
  std::string preview, caption;
  // Puts the text straight into the grid's row item, which is laid out like a stored field: number
  // in part 0, text in part 1. The row is found by its field number, so the order of Book's fields
  // doesn't matter. The 9 is the eight characters of "Pepys, S" and the closing zero.
  auto typeAuthor = [this] {
    MemHandle grid = DynaListGetHandle(Active(), 102);
    for (int16_t i = 0; i < DynaListGetCount(grid); ++i) {
      MemHandle row = DynaListGetRow(grid, i);
      int16_t f = 0;
      ItemGetPart(row, 0, 2, &f);
      if (f == author_) ItemSetPart(row, 1, 9, "Pepys, S");
    }
    FtextInsertText(Active(), 103, "Diary kept in London.", 0);
  };
  // RunSteps only lines the steps up. They run one after another once ShowEditSourceDlg below is
  // waiting for input, which is why each list has to end with a command that closes the dialog.
  RunSteps({
      [&] {
        rows = DynaListGetCount(DynaListGetHandle(Active(), 102));
        caption = WinGetTextString(Active());
      },
      typeAuthor,
      [] { GatTabSetSel(DlgGetItem(Active(), 100), 2), Command(100); },
      [&] {
        // A step of its own, because the tab command posted by the step before is handled only
        // after that step has returned.
        preview = FieldText(104);
        EXPECT_TRUE(WinSaveScreenshot(Active(), Artifact("edit_source_preview.png")));
      },
      [] { Command(IDCANCEL); },
  });
  EXPECT_EQ(ShowEditSourceDlg(id), IDCANCEL);
  EXPECT_EQ(rows, 5) << "one empty row per field of Book";
  EXPECT_EQ(caption, "Edit Source (" + std::to_string(id) + ")");
  EXPECT_NE(preview.find("Pepys"), std::string::npos) << preview;
  EXPECT_NE(preview.find("Diary kept in London."), std::string::npos) << preview;
  // Read back from the file, so this checks what was stored and not what the dialog held.
  MemOwned rec(MemAlloc(5000));
  ListReadRecord(REC_SOURCE, rec.get(), id);
  MemOwned none(RecGetItem(rec.get(), SOURCE_TAG_FIELDS));
  EXPECT_EQ(none.get(), 0u) << "Cancel wrote nothing";

  // The second run is on the same, still empty source and differs in its ending: the same typing
  // is now followed by Save.
  RunSteps({[] { GatTabSetSel(DlgGetItem(Active(), 100), 0), Command(100); },
            [&] { EXPECT_TRUE(WinSaveScreenshot(Active(), Artifact("edit_source_fields.png"))); },
            typeAuthor, [] { Command(IDOK); }});
  EXPECT_EQ(ShowEditSourceDlg(id), IDOK);
  EXPECT_EQ(Text(Memo(id)), "Diary kept in London.");
  char summary[SOURCE_SUMMARY_SIZE] = "";
  ListReadRecord(REC_SOURCE, rec.get(), id);
  RecGetString(rec.get(), SOURCE_TAG_SUMMARY, summary, SOURCE_SUMMARY_SIZE - 1);
  // A rfind from position 0 that answers 0 means that the summary begins with the author.
  EXPECT_EQ(std::string(summary).rfind("Pepys, S", 0), 0u) << summary;
}

// A field with text that the new type does not list stays, after the new type's fields.
TEST_F(SourceDialogs, ChangingTheTypeKeepsAFieldWithText) {
  int32_t id = NewSource(book_, "Pepys", nullptr);
  // The catalogue mixes types with fields, so only the types are counted. At the end count is the
  // number of types and n the place of Census among them, starting at 1, which is also its row in
  // the type popup.
  int16_t census = 0, n = 0, count = 0;
  for (int16_t i = 0; i < FieldCatalogueCount(); ++i) {
    int16_t def = 0;
    char name[FIELD_NAME_MAX + 1];
    if (FieldGetNth(i, &def, name) != DEF_SOURCE_TYPE) continue;
    ++count;
    if (std::strcmp(name, "Census") == 0) census = def, n = count;
  }
  ASSERT_GT(census, 0);
  std::vector<int16_t> fields;
  std::string last;
  RunSteps({
      [] {
        WinHandle dlg = Active();
        WinRect r;
        WinGetWindowRect(DlgGetItem(dlg, 101), &r);
        // The type control is opened by a real mouse click, 5 pixels inside its corner. Its
        // rectangle comes in screen coordinates, while the click needs those of the dialog.
        WinPoint p{r.left + 5, r.top + 5};
        WinScreenToClient(dlg, &p);
        WinTestClick(dlg, p.x, p.y);
      },
      Step(
          [n, count] {
            if (WinHandle p = WinFindWindow(POPUP_CLASS, nullptr)) {
              WinRect r;
              WinGetWindowRect(p, &r);
              // The row height is worked out from the popup's own height, less a pixel at the top
              // and the bottom. With 10 types and a height of 202 a row is 20 high, and for n = 3
              // the mouse goes to 1 + 40 + 10 = 51, the middle of the third row.
              int32_t row = (r.bottom - r.top - 2) / count;
              WinTestMouseMove(p, 30, 1 + (n - 1) * row + row / 2);
              WinTestKeyPress(VK_RETURN);
            }
          },
          true),
      [&] {
        // Collected while the dialog is open, since the grid belongs to it. Had the popup not
        // appeared, Book's five rows would still be here and the count below would fail.
        MemHandle grid = DynaListGetHandle(Active(), 102);
        for (int16_t i = 0; i < DynaListGetCount(grid); ++i) {
          int16_t f = 0;
          ItemGetPart(DynaListGetRow(grid, i), 0, 2, &f);
          fields.push_back(f);
        }
        char text[20] = "";
        if (!fields.empty())
          ItemGetPart(DynaListGetRow(grid, static_cast<int16_t>(fields.size() - 1)), 1, 19, text);
        last = text;
      },
      [] { Command(IDCANCEL); },
  });
  EXPECT_EQ(ShowEditSourceDlg(id), IDCANCEL);
  // Of Book's fields only the author had text, so the empty ones gave way to those of Census and
  // the author alone was carried over.
  ASSERT_EQ(fields.size(), 7u) << "Census's six fields, then the author";
  EXPECT_EQ(fields.back(), author_);
  EXPECT_EQ(last, "Pepys");
}

TEST_F(SourceDialogs, SourceListDeletesWithCitationsDuplicatesTheMemoAndShowsNoLinks) {
  int32_t kept = NewSource(book_, "Kept", nullptr);
  int32_t gone = NewSource(book_, "Gone", nullptr);
  int32_t copied = NewSource(book_, "Copied", "The memo");
  int32_t person = PersonNew(1);
  MemOwned rec(MemAlloc(5000));
  ListReadRecord(REC_PERSON, rec.get(), person);
  // The person cites both the source to be deleted and one that stays, so the test can tell
  // removing one source's citations from emptying the whole list.
  MemOwned cites(ValueListNew());
  ValueListInsert(cites.get(), -1, gone, "p. 4");
  ValueListInsert(cites.get(), -1, kept, "");
  ValueListStore(rec.get(), TAG_CITATIONS, cites.get(), VALUE_LIST_IN_FIELD);
  ListReadRecord(REC_PERSON, 0, person);
  ListWriteRecord(REC_PERSON, rec.get());

  // Selects by record number, so the steps don't depend on how the list is sorted or on rows
  // moving after a delete.
  auto select = [](int32_t source) { ListViewSelectId(SourceListModel(), source); };
  int16_t followUp = 0;
  int32_t shown = MsgBoxShownCount();
  // The order matters. The delete comes first so that its number is free when the duplicate is
  // made, and Show Links comes last because it ends the list.
  RunSteps({
      [&] { EXPECT_TRUE(WinSaveScreenshot(Active(), Artifact("source_list.png"))); },
      [&] { select(gone), Command(103); },   // Delete..., confirmed
      [&] { select(copied), Command(104); }, // Duplicate
      [&] { select(kept), Command(105); },   // Show Links: the person cites it
  });
  int32_t result =
      ShowSourceListDlg(2, reinterpret_cast<intptr_t>(&followUp), 0); // the List menu's mode
  EXPECT_EQ(result, -1) << "Show Links ends the list for the card's list of people";
  EXPECT_GT(MsgBoxShownCount(), shown) << "the delete was asked";
  // The buffer still holds the person as written before the delete, so the record is read again.
  ListReadRecord(REC_PERSON, rec.get(), person);
  MemOwned left(ValueListLoad(rec.get(), TAG_CITATIONS, VALUE_LIST_IN_FIELD));
  // This matters all the more because the number is used again: a citation left behind would now
  // point to the copy, a source the person never cited.
  EXPECT_EQ(CiteListHasSource(gone, left.get()), 0) << "its citations went with it";
  EXPECT_EQ(CiteListHasSource(kept, left.get()), 1);
  // The copy's number isn't handed back, so it is searched for. Kept has no memo and Copied is
  // skipped, which leaves the copy as the only source with one.
  int32_t copy = 0, last = 0;
  ListScan(REC_SOURCE, nullptr, &last, nullptr, nullptr, nullptr, nullptr);
  for (int32_t id = 1; id <= last; ++id)
    if (id != copied && ListRecordExists(REC_SOURCE, id) && Memo(id) > 0) copy = id;
  ASSERT_GT(copy, 0);
  EXPECT_EQ(copy, gone) << "the copy took the deleted source's number, which nobody cites now";
  EXPECT_NE(Memo(copy), Memo(copied)) << "the copy has its own memo text";
  EXPECT_EQ(Text(Memo(copy)), "The memo");

  // Nobody cites the copy: message 43, and the list stays open until it is closed.
  shown = MsgBoxShownCount();
  // Needs a second step to close the list, unlike the run above, where Show Links ended it.
  RunSteps({[&] { select(copy), Command(105); }, [] { Command(IDOK); }});
  EXPECT_EQ(ShowSourceListDlg(2, reinterpret_cast<intptr_t>(&followUp), 0), 0);
  EXPECT_EQ(MsgBoxShownCount(), shown + 1);
}

// Report... from the Source List opened to choose a source for a citation tells the user
// where the report is made (message 74) and keeps the list open.
TEST_F(SourceDialogs, ReportFromTheChoosingListTellsWhereReportsAreMade) {
  int32_t id = NewSource(book_, "Pepys", nullptr);
  int16_t followUp = 0;
  bool open = false;
  RunSteps({[&] { ListViewSelectId(SourceListModel(), id), Command(106); },
            [&] { open = Active() && WinGetTextString(Active()) == "Source List"; },
            [] { Command(IDCANCEL); }});
  EXPECT_EQ(ShowSourceListDlg(SOURCE_LIST_CHOOSE_MODE, reinterpret_cast<intptr_t>(&followUp), 0),
            0);
  EXPECT_EQ(MsgBoxLastShown(), 74);
  EXPECT_TRUE(open) << "the list stayed open";
}

// One search and its expected result. Type 0 and field 3 stand for Book and Author, whose numbers
// are known only once the family file is open; the loop puts in the real ones.
struct FindCase {
  const char* name;
  int16_t type; // 0 the Book type, 1 any
  bool byText;
  int16_t field; // 1 any field, 2 the free-form text, 3 Author
  const char* text;
  std::vector<int> found; // indexes of the sources below
};

TEST_F(SourceDialogs, FindSourcesMatchesByTypeFieldAndText) {
  int16_t kind = DEF_SOURCE_TYPE;
  int16_t freeForm = SOURCE_TYPE_FREE_FORM, other = FieldFindByName(&kind, "Census");
  ASSERT_GT(other, 0);
  // The three sources differ in where a text can match: "smith" is in the author of the first but
  // in the memo of the second, and the third has no fields at all. The \x92 is the typographic
  // apostrophe of the Windows character set, there to be matched by a plain one.
  std::vector<int32_t> ids = {
      NewSource(book_, "Smith, John", "A diary"),
      NewSource(other, "Jones", "census of smith\x92s street"),
      NewSource(freeForm, nullptr, "Nothing here"),
  };
  const FindCase cases[] = {
      {"any type, no text: everything", 1, false, 1, "", {0, 1, 2}},
      {"a type alone", 0, false, 1, "", {0}},
      {"any field finds fields, then the memo", 1, true, 1, "SMITH", {0, 1}},
      {"the free-form text only, in any case", 1, true, 2, "smith's", {1}},
      {"free-form ignores the fields", 1, true, 2, "john", {}},
      {"one field", 1, true, 3, "jones", {1}},
      {"a type and a text", 0, true, 1, "diary", {0}},
      {"one field never reads the memo", 1, true, 3, "diary", {}},
      {"a typographic quote typed finds a plain one", 1, true, 2, "SMITH\x92S", {1}},
      {"a type with the box off ignores the text", 0, false, 2, "nobody", {0}},
  };
  for (const FindCase& c : cases) {
    SCOPED_TRACE(c.name);
    // FindSourcesRun takes no arguments and reads its criteria from the settings block, so each
    // case sets all four of them; otherwise one would leak in from the case before.
    SettingsSetShort(FS_OFF_FIND_SOURCE_TYPE, c.type == 0 ? book_ : FIND_ANY_TYPE);
    SettingsSetLong(FS_OFF_FIND_SOURCE_BY_TEXT, c.byText ? 1 : 0);
    SettingsSetShort(FS_OFF_FIND_SOURCE_FIELD, c.field == 3 ? author_ : c.field);
    // Copied into the settings block itself with no check of length, so a new case's text has to
    // fit the room it has there.
    std::strcpy(SettingsText(FS_OFF_FIND_SOURCE_TEXT), c.text);
    MemHandle list = FindSourcesRun();
    std::vector<int> found;
    // No list at all counts as nothing found, which is what the cases with an empty result expect.
    for (int32_t i = 0; list && i < IdListGetCount(list); ++i) {
      // An entry carries more than the record number, so the other bits are masked off before
      // comparing.
      int32_t id = static_cast<int32_t>(IdListGetAt(list, i) & IDLIST_ID_MASK);
      for (size_t k = 0; k < ids.size(); ++k)
        if (ids[k] == id) found.push_back(static_cast<int>(k));
    }
    if (list) IdListFree(list);
    // Compares the order as well, so the hits have to come in the order in which the sources were
    // made.
    EXPECT_EQ(found, c.found);
  }
}

TEST_F(SourceDialogs, FindSourcesStaysOpenWithoutAMatchAndHandsBackTheList) {
  NewSource(book_, "Smith", nullptr);
  int32_t shown = MsgBoxShownCount();
  RunSteps({
      [] {
        // Setting the check mark doesn't tell the dialog about it, so the command a click would
        // send follows.
        DlgCheckButton(Active(), 104, BST_CHECKED);
        Command(104);
        DlgSetItemText(Active(), 103, "nobody");
      },
      [] { Command(IDOK); },
      [] { EXPECT_TRUE(WinSaveScreenshot(Active(), Artifact("find_sources.png"))); },
      [] {
        // The dialog is still open after the failed search, so the same one is used again. "smi"
        // finds "Smith" as part of a word and in any case, and this OK closes it.
        DlgSetItemText(Active(), 103, "smi");
        Command(IDOK);
      },
  });
  int32_t list = ShowFindSourcesDlg();
  EXPECT_EQ(MsgBoxShownCount(), shown + 1) << "'nobody' not found";
  // Stops the test here if no list came back, as the lines below use the handle. The list now
  // belongs to the caller, which frees it.
  ASSERT_NE(list, 0);
  EXPECT_EQ(IdListGetCount(static_cast<MemHandle>(list)), 1);
  EXPECT_STREQ(SettingsText(FS_OFF_FIND_SOURCE_TEXT), "smi") << "kept as typed";
  IdListFree(static_cast<MemHandle>(list));
}

TEST_F(SourceDialogs, AddSourceAnswersTheChosenTypeAndRemembersIt) {
  // The remembered type is set beforehand, so OK without choosing anything has to answer it.
  // Cancel answers 0, which is no type's number.
  SettingsSetShort(SOURCE_OFF_LAST_TYPE, book_);
  RunSteps({[] { EXPECT_TRUE(WinSaveScreenshot(Active(), Artifact("add_source.png"))); },
            [] { Command(IDOK); }});
  EXPECT_EQ(ShowAddSourceDlg(0), book_) << "the last type is selected first";
  RunSteps({[] { Command(IDCANCEL); }});
  EXPECT_EQ(ShowAddSourceDlg(0), 0);
}

// Selects the row of a named-entry list whose definition is id, as a click would.
void SelectDefinition(int16_t listId, int32_t id) {
  // In these lists the definition's number is a four-byte value in part 1, unlike the grid of Edit
  // Source, where part 0 holds a two-byte field number. If no row matches, the selection stays as
  // it was and the command is posted all the same.
  MemHandle list = DynaListGetHandle(Active(), listId);
  for (int16_t i = 0; i < DynaListGetCount(list); ++i) {
    int32_t value = 0;
    ItemGetPart(DynaListGetRow(list, i), 1, 4, &value);
    if (value == id) DynaListSetSel(list, i);
  }
  DynaListRefresh(list, -1);
  Command(listId);
}

TEST_F(SourceDialogs, DeletingASourceTypeConvertsItsSourcesOnlyOnSave) {
  ASSERT_GT(book_, 30) << "not a built-in type";
  int32_t source = NewSource(book_, "Pepys", nullptr);
  // Reads the source from the file at each call, so it can be compared after Cancel and again
  // after Save.
  auto typeOf = [source] {
    MemOwned rec(MemAlloc(5000));
    ListReadRecord(REC_SOURCE, rec.get(), source);
    int16_t type = 0;
    RecGetShort(rec.get(), SOURCE_TAG_TYPE, &type);
    return type;
  };
  // A local copy, because a lambda can't capture a member by value on its own.
  int16_t book = book_;
  RunSteps({[book] { SelectDefinition(100, book); },
            [] { EXPECT_TRUE(WinSaveScreenshot(Active(), Artifact("define_source_types.png"))); },
            [] { Command(102); }, [] { Command(IDCANCEL); }});
  EXPECT_EQ(ShowDefineSourceTypesDlg(), IDCANCEL);
  EXPECT_EQ(typeOf(), book_) << "Cancel keeps everything";
  EXPECT_TRUE(ListRecordExists(REC_DEFINITION, book_));

  // The same delete as before, now kept with Save. Only then is the definition gone and the source
  // of that type turned into Free Form, so no source is left with a type that doesn't exist.
  RunSteps({[book] { SelectDefinition(100, book); }, [] { Command(102); }, [] { Command(IDOK); }});
  EXPECT_EQ(ShowDefineSourceTypesDlg(), IDOK);
  EXPECT_EQ(typeOf(), SOURCE_TYPE_FREE_FORM);
  EXPECT_FALSE(ListRecordExists(REC_DEFINITION, book_));
}

// The copy of a type is a new, deletable type with the same fields in the same order.
TEST_F(SourceDialogs, DuplicateTypeSavesACopyWithTheSameFields) {
  int16_t book = book_;
  RunSteps({[book] { SelectDefinition(100, book); }, [] { Command(103); }, [] { Command(IDOK); }});
  EXPECT_EQ(ShowDefineSourceTypesDlg(), IDOK);
  int16_t kind = DEF_SOURCE_TYPE;
  int16_t copy = FieldFindByName(&kind, "Book Copy");
  ASSERT_GT(copy, 30) << "a new type, not a built-in one";
  // A type keeps its fields as short values under consecutive tags from SOURCE_TAG_FIELDS on. The
  // list ends at the first tag that is missing or holds 0: with Book's five fields, k runs from 0
  // to 4 and stops at 5.
  auto fields = [](int16_t type) {
    std::vector<int16_t> out;
    MemOwned def(MemAlloc(2000));
    ListReadRecord(REC_DEFINITION, def.get(), type);
    int16_t f = 0;
    for (int16_t k = 0;
         RecGetShort(def.get(), static_cast<int16_t>(SOURCE_TAG_FIELDS + k), &f) == 0 && f; ++k)
      out.push_back(f);
    return out;
  };
  EXPECT_EQ(fields(copy), fields(book_));
  // Without this, two empty lists would pass as equal.
  EXPECT_EQ(fields(copy).size(), 5u);
}

// Save Default writes the grid's fields, in their order, as the type's own list, at once.
TEST_F(SourceDialogs, SaveDefaultMakesTheGridTheTypesFieldList) {
  auto fields = [](int16_t type) {
    std::vector<int16_t> out;
    MemOwned def(MemAlloc(2000));
    ListReadRecord(REC_DEFINITION, def.get(), type);
    int16_t f = 0;
    for (int16_t k = 0;
         RecGetShort(def.get(), static_cast<int16_t>(SOURCE_TAG_FIELDS + k), &f) == 0 && f; ++k)
      out.push_back(f);
    return out;
  };
  std::vector<int16_t> before = fields(book_);
  ASSERT_EQ(before.size(), 5u);
  int32_t id = SourceCreate(book_);
  RunSteps({[] {
              // The first row is selected and taken out with 106, then 107 saves what is left as
              // the default. Each command has its own step, so the row is gone before the grid is
              // saved.
              DynaListSetSel(DynaListGetHandle(Active(), 102), 0);
              Command(106);
            },
            [] { Command(107); }, [] { Command(IDCANCEL); }});
  EXPECT_EQ(ShowEditSourceDlg(id), IDCANCEL);
  EXPECT_EQ(MsgBoxLastShown(), 72);
  // The dialog was cancelled, yet the type has its last four fields: Save Default had already
  // written the definition, and Cancel gives up only the changes to the source.
  EXPECT_EQ(fields(book_), std::vector<int16_t>(before.begin() + 1, before.end()));
}

// A source whose type was lost reads, and is saved, as Free Form.
TEST_F(SourceDialogs, ASourceOfAMissingTypeIsSavedAsFreeForm) {
  int32_t id = NewSource(book_, "Pepys", nullptr);
  MemOwned rec(MemAlloc(5000));
  ListReadRecord(REC_SOURCE, rec.get(), id);
  // No definition has this number, which gives a source like one whose type is gone.
  RecSetShort(rec.get(), SOURCE_TAG_TYPE, 9999);
  ListReadRecord(REC_SOURCE, 0, id);
  ListWriteRecord(REC_SOURCE, rec.get());
  // Nothing is edited, so the change of type comes from saving alone.
  RunSteps({[] { Command(IDOK); }});
  EXPECT_EQ(ShowEditSourceDlg(id), IDOK);
  ListReadRecord(REC_SOURCE, rec.get(), id);
  int16_t type = 0;
  RecGetShort(rec.get(), SOURCE_TAG_TYPE, &type);
  EXPECT_EQ(type, SOURCE_TYPE_FREE_FORM);
  MemOwned author(RecGetItem(rec.get(), SOURCE_TAG_FIELDS));
  EXPECT_NE(author.get(), 0u) << "its fields stay";
}

// A memo that cannot be written (a full disk) is said, and the dialog stays open with it, instead
// of the source being saved without it as if all went well.
TEST_F(SourceDialogs, AMemoThatCannotBeWrittenKeepsTheDialogOpen) {
  int32_t id = NewSource(book_, "Pepys", nullptr);
  bool open = false;
  int16_t said = 0;
  RunSteps({
      [&] {
        WinHandle dlg = Active();
        FtextInsertText(dlg, 103, "Diary kept in London.", 0);
        // Forgets earlier messages, so the one read below was shown by this Save.
        MsgBoxTestReset(1);
        OsSimulateDiskFull(0);
        // Sent, not posted, so the Save runs while the disk is full.
        WinSendMessage(dlg, WM_COMMAND, IDOK, 0);
        // Writing has to work again before the dialog is closed and the test cleans up. The
        // message and the window are looked at before Cancel is posted, while they still show what
        // Save did.
        OsSimulateDiskFull(-1);
        said = MsgBoxLastShown();
        open = WinIsWindow(dlg) && WinIsVisible(dlg);
        Command(IDCANCEL);
      },
  });
  EXPECT_EQ(ShowEditSourceDlg(id), IDCANCEL);
  EXPECT_EQ(said, 36);
  EXPECT_TRUE(open);
  EXPECT_EQ(Memo(id), 0) << "nothing saved";
}

TEST_F(SourceDialogs, AFieldInUseIsNotDeletedAndANewFieldIsSaved) {
  // The mark is set directly, so no source has to use the field for the dialog to refuse the
  // delete.
  ListSetFlag(REC_DEFINITION, author_, DEF_BIT_IN_USE, 1);
  int32_t shown = MsgBoxShownCount();
  int16_t author = author_;
  // Delete is refused with a message, then 101 adds a field in the same dialog, so this also shows
  // that a refusal doesn't stop later changes from being saved.
  RunSteps({[author] { SelectDefinition(100, author); }, [] { Command(102); }, [] { Command(101); },
            [] { EXPECT_TRUE(WinSaveScreenshot(Active(), Artifact("define_source_fields.png"))); },
            [] { Command(IDOK); }});
  EXPECT_EQ(ShowDefineSourceFieldsDlg(0), IDOK);
  EXPECT_EQ(MsgBoxShownCount(), shown + 1) << "message 46";
  EXPECT_TRUE(ListRecordExists(REC_DEFINITION, author_));
  int16_t kind = DEF_SOURCE_FIELD;
  int16_t added = FieldFindByName(&kind, "New Source Field");
  EXPECT_GT(added, 0);
  EXPECT_TRUE(ListTestFlag(REC_DEFINITION, added, DEF_BIT_ACTIVE)) << "a new field is active";
}

} // namespace
