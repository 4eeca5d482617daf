// Find Anything over a small family file: every operator on text, number, date, check and
// multi fields, families in name order, the criteria texts of presets, and the dialogs.
#include "tools/find_anything.h"

#include "core/date_value.h"
#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/path.h"
#include "core/person_links.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/settings_block.h"
#include "core/short_set.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "core/value_list.h"
#include "platform/clipboard.h"
#include "platform/dlg.h"
#include "platform/gdi.h"
#include "platform/os_system.h"
#include "platform/win.h"
#include "tests/test_util.h"
#include "tests/tools/index_dlg_fixture.h"
#include "tools/id_list.h"
#include "tools/prev_lists.h"
#include "tools/tools_dialogs.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shells.h"
#include "ui/dynalist.h"
#include "ui/gattab.h"
#include "ui/msgbox.h"
#include "ui/services/dialog_logic.h"
#include "ui/sys_palette.h"

#include <array>
#include <cstring>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using Rows = std::array<FindCriterion, FIND_ROWS>;
using Ids = std::vector<int32_t>;

// The values are the record numbers PersonNew hands out in a new file, so Build must add the
// people in this order. The expected results below are written with these names.
enum Who : int32_t { ANGUS = 1, TOM, ANN, BOB, CAT, DAN, ELI, FAY };

// Builds a used row as the dialog would hold it. snprintf cuts a value that is too long for the
// row and keeps the closing zero.
FindCriterion Row(uint16_t field, int16_t op, const char* value) {
  FindCriterion c{};
  // Codes from 0x8000 up turn negative here but keep their sixteen bits, so comparisons with such
  // a field need the same cast.
  c.field = static_cast<int16_t>(field);
  c.op = op;
  std::snprintf(c.value, sizeof c.value, "%s", value);
  c.used = 1;
  return c;
}

std::string EditText(WinHandle dlg, int id) {
  char text[64] = {};
  DlgGetItemText(dlg, id, text, sizeof text);
  return text;
}

// Each test works on a freshly made family file in a test folder. The store, the record buffers,
// the settings and the index are globals, so SetUp and TearDown have to mirror each other.
class FindAnything : public testing::Test {
protected:
  // These three numbers are looked up by tag in SetUp, unlike the fixed ones on the next line.
  // Field codes are built from them, so a zero would aim a search at the wrong field.
  int16_t baptism = 0, religion = 0, clergy = 0;
  static constexpr int16_t kBirth = 10, kOccupation = 60, kNotes = 13;
  int32_t mcdonalds = 0, joneses = 0, smyths = 0;

  void SetUp() override {
    // The settings block is global and the dialog test writes to it; TearDown copies these bytes
    // back.
    std::memcpy(savedSettings_, gFileSettings, FS_SIZE);
    WinTestReset();
    MsgBoxTestReset(1);
    CtlRegisterClasses();
    if (!gPalette) SysCreatePalette();
    // A font is made only when none exists yet. boldMade_ remembers that, so TearDown deletes just
    // the font this fixture created.
    if (!gDialogBoldFont) gDialogBoldFont = boldMade_ = CtlCreateFont(102);
    folder_ = TestFolder();
    std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", folder_.c_str());
    PathSplit(spec_, (folder_ + "/family.kfw").c_str());
    // After a fatal failure here gtest skips the test body but still calls TearDown.
    ASSERT_EQ(StoreNewFamilyFile(spec_, 1), 0);
    ASSERT_EQ(StoreOpenFile(spec_, 1), 0);
    ASSERT_EQ(RecBuffersAlloc(), 0);
    FieldCatalogueBuild();
    PrevListInit();
    IndexLoad();
    ToolsInstallDialogLogic();
    // The dialog steps share these globals between tests, so what an earlier test left is cleared
    // before a new dialog runs.
    index_dlg_test::gPopupPending = false;
    index_dlg_test::gSettle = 0;
    index_dlg_test::gAwaited.clear();
    // kind is passed by address, so it goes back to 0 before every lookup; otherwise the answer to
    // one could steer the next.
    int16_t kind = 0;
    baptism = FieldFindByTag(&kind, "BAPM");
    kind = 0;
    religion = FieldFindByTag(&kind, "RELI");
    kind = 0;
    clergy = FieldFindByTag(&kind, "CLER");
    ASSERT_GT(baptism, 0);
    ASSERT_GT(religion, 0);
    ASSERT_GT(clergy, 0);
    Build();
    // The first index was loaded while the file was still empty. Loading it again gives the
    // searches one read after the people and families were written.
    IndexFree();
    IndexLoad();
  }
  void TearDown() override {
    // Shift may still be down if the dialog test stopped at a failed assertion.
    OsSetKeyDown(0x10, false);
    DlgLogicRemoveAll();
    // Index, catalogue and buffers go before the store is closed, the reverse of the order in
    // which SetUp made them.
    IndexFree();
    FieldCatalogueFree();
    RecBuffersFree();
    StoreCloseFile();
    gProgramFolder[0] = '\0';
    WinTestReset();
    if (boldMade_) {
      GdiDeleteObject(boldMade_);
      gDialogBoldFont = boldMade_ = 0;
    }
    std::memcpy(gFileSettings, savedSettings_, FS_SIZE);
  }

  static DateEntry Date(DateValue v) {
    DateEntry d{};
    d.value = v;
    return d;
  }
  // Creates the person, reads the new record into the shared gPersonRec, lets more change it there
  // and writes it back. Whatever more does to the record has to happen before that write; with
  // nullptr the person gets a name and nothing else.
  int32_t Add(const char* first, const char* last, int16_t sex, const std::function<void()>& more) {
    int32_t id = PersonNew(sex);
    EXPECT_EQ(ListReadRecord(REC_PERSON, gPersonRec, id), 0);
    // The copies give RecSetString writable text instead of the callers' literals.
    std::string f = first, l = last;
    RecSetString(gPersonRec, TAG_FIRST_NAME, f.data());
    RecSetString(gPersonRec, TAG_LAST_NAME, l.data());
    if (more) more();
    EXPECT_EQ(ListWriteRecord(REC_PERSON, gPersonRec), 0);
    return id;
  }
  // Gives the person in gPersonRec a birth with an empty place and no memo. A value of 0 still
  // makes the event, which is different from having no birth.
  void Birth(DateValue v) {
    DateEntry d = Date(v);
    RecSetEvent(gPersonRec, kBirth, &d, "", nullptr);
  }

  // Eight people born about 1850, with a Hebrew date, a range, a birth without a date and
  // nobody's birth at all; three families.
  void Build() {
    Add("Angus", "McDonald", 1, [&] {
      // DateMake takes month, day and year, so this is 10 May 1850.
      Birth(DateMake(5, 10, 1850, 0));
      // The baptism has a place but no date, so place searches have something to find that date
      // searches do not.
      DateEntry none{};
      RecSetEvent(gPersonRec, baptism, &none, "St. Mary's", nullptr);
      RecSetFact(gPersonRec, kOccupation, "Farmer");
      // The literal is split because b is a hex digit: written together, \xABb would be read as
      // one longer escape. With the marks left out the note reads "Went to sea", which is why a
      // search for "to sea" must find it.
      int32_t note = ListWriteText(REC_TEXT, 0,
                                   "Went to \xAB"
                                   "b\xBBsea\xAB"
                                   "b0\xBB",
                                   0);
      // The person holds just the number of the note, so the text record has to be written first.
      RecSetNoteId(gPersonRec, kNotes, note);
      RecSetUserFlag(gPersonRec, clergy, 1);
    });
    Add("Tom", "Tomcat", 1, [&] {
      // Day 0 means no day is known: April 1850. The last name Tomcat also contains "mc" in its
      // middle, which makes it a hit beside McDonald.
      Birth(DateMake(4, 0, 1850, 0));
      // \x92 is the typographic apostrophe of the Windows character set; a plain one typed in a
      // criterion must match it.
      RecSetFact(gPersonRec, kOccupation, "Smith\x92s helper");
    });
    Add("Ann", "Smith", 2, [&] {
      // Only the year is known, so the month counts as 0 when it is compared.
      Birth(DateMake(0, 0, 1850, 0));
      DateEntry none{};
      RecSetEvent(gPersonRec, baptism, &none, "", "at home");
      RecSetFact(gPersonRec, religion, "Quaker");
    });
    Add("Bob", "Smyth", 1, [&] {
      // The last day before 1850, so it tests the edge of a search by year.
      Birth(DateMake(12, 31, 1849, 0));
      RecSetFact(gPersonRec, kOccupation, "Sailor");
    });
    // Cat has a birth event without a date, while Dan below has no birth event. The "not born
    // 1850" case tells the two apart.
    Add("Cat", "Jones", 2, [&] { Birth(0); });
    Add("Dan", "Jones", 1, nullptr);
    // Shown in the Hebrew calendar; the value holds 12 September 1850.
    Add("Eli", "Cohen", 1, [&] { Birth(DateMake(9, 12, 1850, 0) | DATE_KIND_HEBREW); });
    // The qualifier is stored from bit 5 of the value upwards, so it can be joined to the date
    // with OR.
    Add("Fay", "Bell", 2,
        [&] { Birth(DateMake(0, 0, 1848, 0) | (static_cast<DateValue>(DATE_QUAL_BETWEEN) << 5)); });
    // The flag is cleared for everybody first, so Ann alone is marked.
    ListSetAllFlags(REC_PERSON, 1, 0);
    ListSetFlag(REC_PERSON, ANN, 1, 1);
    // Husband first, then wife; 0 stands for a missing husband. The families end up with one
    // child, two children and none, which the child count cases rely on.
    mcdonalds = FamilyNew(ANGUS, ANN);
    FamilyAddChild(mcdonalds, TOM);
    joneses = FamilyNew(0, CAT);
    FamilyAddChild(joneses, DAN);
    FamilyAddChild(joneses, ELI);
    smyths = FamilyNew(BOB, FAY);
  }

  // Runs the search and returns the bare record numbers in list order. A search that finds nothing
  // gives no list, which comes out as an empty vector; MemOwned frees the list either way.
  static Ids Found(const Rows& rows, int16_t families = 0) {
    MemOwned list(FindRunSearch(rows, families));
    Ids out;
    for (int32_t i = 0; list && i < IdListGetCount(list.get()); ++i)
      out.push_back(static_cast<int32_t>(IdListGetAt(list.get(), i) & IDLIST_ID_MASK));
    return out;
  }
  // The other rows stay zeroed, so their used is 0 and the search ends after the first one.
  static Rows One(FindCriterion c) {
    Rows rows{};
    rows[0] = c;
    return rows;
  }

  std::string folder_;
  PathSpec spec_{};
  uint8_t savedSettings_[FS_SIZE] = {};
  // Stays 0 when the bold font already existed.
  uint32_t boldMade_ = 0;
};

TEST_F(FindAnything, EveryOperatorOnTextNumberDateCheckAndMultiFields) {
  // The kind goes into the top four bits and the field number into the lower twelve: code(3, 10)
  // is 0x300A. The table uses kind 2 for a fact, 3 for an event's date, 4 for its place, 5 for its
  // memo, 6 for a note and 10 for a flag.
  auto code = [](int kind, int n) { return static_cast<uint16_t>(kind << 12 | n); };
  // People are expected in the order of their record numbers, not by name.
  const Ids everybody = {ANGUS, TOM, ANN, BOB, CAT, DAN, ELI, FAY};
  // Before May 1850 compares year and month alone. Tom's April (4 < 5) and Ann's unknown month (0
  // < 5) are hits, while Angus on 10 May ties and is left out. "Is not" needs the event, so Cat is
  // found for "not born 1850" and Dan is not; "Is" with nothing typed finds both. Smith and Smyth
  // share the Soundex code S530: M gives 5, T gives 3, the vowel, Y and H give nothing, and a zero
  // fills up.
  struct Case {
    const char* name;
    FindCriterion row;
    Ids want;
  } cases[] = {
      // The value is upper-cased and found exactly in the upper-cased text.
      {"contains mc", Row(0x7023, FIND_OP_CONTAINS, "mc"), {ANGUS, TOM}},
      {"is", Row(0x7023, FIND_OP_IS, "smith"), {ANN}},
      {"is not", Row(0x7023, FIND_OP_IS_NOT, "Jones"), {ANGUS, TOM, ANN, BOB, ELI, FAY}},
      {"before", Row(0x7023, FIND_OP_BEFORE, "C"), {FAY}},
      {"after", Row(0x7023, FIND_OP_AFTER, "smith"), {TOM, BOB}},
      {"doesn't contain", Row(0x7023, FIND_OP_NOT_CONTAINS, "o"), {ANN, BOB, FAY}},
      {"starts with", Row(0x7023, FIND_OP_STARTS_WITH, "sm"), {ANN, BOB}},
      {"soundex", Row(0x8002, FIND_OP_EQUAL, "s530"), {ANN, BOB}},
      // Dates: the components the criterion gives, year first; a Hebrew date by its value.
      {"born 1850", Row(code(3, kBirth), FIND_OP_IS, "1850"), {ANGUS, TOM, ANN, ELI}},
      {"born before May 1850",
       Row(code(3, kBirth), FIND_OP_BEFORE, "May 1850"),
       {TOM, ANN, BOB, FAY}},
      {"born after May 1850", Row(code(3, kBirth), FIND_OP_AFTER, "May 1850"), {ELI}},
      {"born after 1848", Row(code(3, kBirth), FIND_OP_AFTER, "1848"), {ANGUS, TOM, ANN, BOB, ELI}},
      {"born between 1848 and ...", Row(code(3, kBirth), FIND_OP_IS, "1848"), {FAY}},
      {"not born 1850", Row(code(3, kBirth), FIND_OP_IS_NOT, "1850"), {BOB, CAT, FAY}},
      {"no birth date", Row(code(3, kBirth), FIND_OP_IS, ""), {CAT, DAN}},
      {"birth date text", Row(code(3, kBirth), FIND_OP_CONTAINS, "may"), {ANGUS}},
      // "Is" with nothing typed also finds who lacks the field, even with other facts.
      {"no baptism place",
       Row(code(4, baptism), FIND_OP_IS, ""),
       {TOM, ANN, BOB, CAT, DAN, ELI, FAY}},
      {"baptism memo", Row(code(5, baptism), FIND_OP_STARTS_WITH, "AT"), {ANN}},
      {"no occupation", Row(code(2, kOccupation), FIND_OP_IS, ""), {ANN, CAT, DAN, ELI, FAY}},
      {"typographic quote", Row(code(2, kOccupation), FIND_OP_CONTAINS, "smith's"), {TOM}},
      {"note, marks left out", Row(code(6, kNotes), FIND_OP_CONTAINS, "to sea"), {ANGUS}},
      {"flag yes", Row(code(10, clergy), FIND_OP_YES, ""), {ANGUS}},
      {"flag no", Row(code(10, clergy), FIND_OP_NO, ""), {TOM, ANN, BOB, CAT, DAN, ELI, FAY}},
      {"marked", Row(0x8012, FIND_OP_YES, ""), {ANN}},
      {"any field", Row(0x9002, FIND_OP_CONTAINS, "quak"), {ANN}},
      {"any field place", Row(0x9002, FIND_OP_IS, "ST. MARY'S"), {ANGUS}},
      {"child's name", Row(0x9001, FIND_OP_IS, "tom"), {ANGUS, ANN}},
      {"every name", Row(0x7023, FIND_OP_CONTAINS, ""), everybody},
      {"nobody", Row(0x7023, FIND_OP_IS, "Nobody"), {}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(Found(One(c.row)), c.want) << c.name;

  // Rows are joined by AND and an unused row ends them.
  Rows two{};
  // The first row alone finds Ann and Bob. Bob and Fay were born before 1850, so Bob is the one
  // person who meets both rows.
  two[0] = Row(0x7023, FIND_OP_STARTS_WITH, "SM");
  two[1] = Row(code(3, kBirth), FIND_OP_BEFORE, "1850");
  EXPECT_EQ(Found(two), (Ids{BOB}));
  // Row 2 is used and would match nobody, but the unused row 1 ends the search before it, so Ann
  // and Bob come back.
  two[1].used = 0;
  two[2] = Row(0x7023, FIND_OP_IS, "x");
  EXPECT_EQ(Found(two), (Ids{ANN, BOB}));
  // The caller's rows stay as typed.
  EXPECT_STREQ(two[0].value, "SM");
  // "SM" would look the same after upper-casing. This value would show both a changed letter case
  // and a replaced apostrophe.
  two[0] = Row(0x7023, FIND_OP_CONTAINS, "o\x92n");
  Found(two);
  EXPECT_STREQ(two[0].value, "o\x92n");
}

TEST_F(FindAnything, FamiliesComeInTheNameOrderOfTheHusbandOrTheWife) {
  // McDonald has one child, Jones two and Smyth none. "Fewer than two" therefore finds McDonald
  // and Smyth, and "not one child" finds Jones and Smyth.
  struct Case {
    const char* name;
    FindCriterion row;
    Ids want;
  } cases[] = {
      // Jones (Cat, no husband) before McDonald.
      {"with children", Row(0xB00E, FIND_OP_MORE, "0"), {joneses, mcdonalds}},
      {"childless", Row(0xB00E, FIND_OP_EQUAL, "0"), {smyths}},
      {"fewer than two", Row(0xB00E, FIND_OP_LESS, "2"), {mcdonalds, smyths}},
      {"not one child", Row(0xB00E, FIND_OP_NOT_EQUAL, "1"), {joneses, smyths}},
      {"a child named", Row(0xC001, FIND_OP_IS, "eli"), {joneses}},
      {"any field", Row(0xC004, FIND_OP_CONTAINS, "x"), {}},
  };
  for (const Case& c : cases) {
    // The list is read here and not through Found, because Found strips the type bits that are
    // checked below.
    MemOwned list(FindRunSearch(One(c.row), 1));
    Ids got;
    for (int32_t i = 0; list && i < IdListGetCount(list.get()); ++i) {
      uint32_t e = IdListGetAt(list.get(), i);
      EXPECT_EQ(e & IDLIST_TYPE_MASK, IDLIST_FAMILY) << c.name;
      got.push_back(static_cast<int32_t>(e & IDLIST_ID_MASK));
    }
    EXPECT_EQ(got, c.want) << c.name;
    // The last case finds nothing, so there is no list whose kind could be read.
    if (list) {
      EXPECT_EQ(IdListGetKind(list.get()), IDLIST_KIND_FOUND);
    }
  }
  // Nothing found: message 14 and no list.
  MsgBoxTestReset(1);
  // The largest family has two children, so more than nine finds nothing. The box record was reset
  // just before, because the last table case also ended without a hit.
  EXPECT_EQ(FindRunSearch(One(Row(0xB00E, FIND_OP_MORE, "9")), 1), 0u);
  EXPECT_EQ(MsgBoxLastShown(), 14);
  // Esc ends a search with no list and no message (the progress steps at every 20th).
  for (int i = 0; i < 20; ++i)
    Add("More", "People", 1, nullptr);
  MsgBoxTestReset(1);
  // The key is waiting before the search starts. With the first eight people alone the search
  // would finish before its progress step looked for it, hence the twenty more.
  WinTestKeyPress(VK_ESCAPE);
  EXPECT_EQ(FindRunSearch(One(Row(0x7023, FIND_OP_CONTAINS, "")), 0), 0u);
  EXPECT_EQ(MsgBoxShownCount(), 0);
  MemOwned all(FindRunSearch(One(Row(0x7023, FIND_OP_CONTAINS, "")), 0));
  // 8 + 20 people. A full list also shows that the first search used up the Esc.
  EXPECT_EQ(IdListGetCount(all.get()), 28);
}

TEST_F(FindAnything, CriteriaTextsKeepEveryValueThroughSaveAndReload) {
  // A stored text starts with P for people or F for families. Each row then adds a carriage
  // return, the field in hex, the operator and the value, with bars between them. A tilde after
  // the operator says the value is escaped, as it must be when it holds a line break, since that
  // would start a new row. A bar needs no escape because the value comes last. "C:\r" typed as a
  // backslash and an r is stored with the backslash doubled, so it does not come back as a
  // carriage return.
  struct Case {
    const char* value;
    const char* stored; // the row as the text holds it
  } cases[] = {
      {"mc", "\r7023|4|mc"},
      {"a|b", "\r7023|4|a|b"},
      {"\"Bud\" O\x92Neil", "\r7023|4|\"Bud\" O\x92Neil"},
      {"two\rlines\n", "\r7023|4~|two\\rlines\\n"},
      {"C:\\r", "\r7023|4~|C:\\\\r"},
      {"", "\r7023|4|"},
      {"twenty-four characters!!", "\r7023|4|twenty-four characters!!"},
  };
  for (const Case& c : cases) {
    Rows rows{};
    rows[0] = Row(0x7023, FIND_OP_CONTAINS, c.value);
    MemOwned text(FindFormatCriteria(0, rows));
    ASSERT_TRUE(text);
    EXPECT_EQ(std::string(MemLocked<const char>(text.get()).get()), std::string("P") + c.stored);
    // Item 0 asks for a new settings item, and the number returned is what FindLoadPreset needs.
    int32_t item = FindSavePreset(text.get(), 0);
    ASSERT_GT(item, 3);
    MemOwned back(FindLoadPreset(item));
    Rows read{};
    EXPECT_EQ(FindParseCriteria(back.get(), read), 0);
    EXPECT_STREQ(read[0].value, c.value) << c.stored;
    EXPECT_EQ(read[0].field, 0x7023);
    // A parsed text must leave the row after its last one unused, because that is what ends a
    // search.
    EXPECT_EQ(read[1].used, 0);
  }
  // Families, every used row in order up to the first unused one.
  Rows rows{};
  rows[0] = Row(0xB00E, FIND_OP_MORE, "2");
  rows[1] = Row(0xC001, FIND_OP_IS, "Eli");
  // Row 2 is unused, so this row lies behind the gap and must not show up in the text.
  rows[3] = Row(0xB004, FIND_OP_IS, "x");
  MemOwned text(FindFormatCriteria(1, rows));
  // Field 0xB00E is negative as a 16-bit number; the text must hold its four hex digits b00e
  // without any sign extension.
  EXPECT_STREQ(MemLocked<const char>(text.get()).get(), "F\rb00e|3|2\rc001|0|Eli");
  EXPECT_EQ(FindCriteriaIsFamily(text.get()), 1);
  // The built-in Marked preset, and a text without rows.
  for (const char* t : {"P\r8012|0|", "P"}) {
    // One byte more than the length, for the closing zero that is copied along.
    MemOwned block(MemAlloc(static_cast<uint32_t>(std::strlen(t) + 1)));
    std::memcpy(MemLocked<char>(block.get()).get(), t, std::strlen(t) + 1);
    Rows read{};
    EXPECT_EQ(FindParseCriteria(block.get(), read), 0);
    // For the bare "P" t[1] is the closing zero, so no row may be marked as used.
    EXPECT_EQ(read[0].used, t[1] ? 1 : 0) << t;
    if (t[1]) {
      EXPECT_EQ(read[0].field, static_cast<int16_t>(0x8012));
    }
  }
  EXPECT_EQ(FindLoadPreset(1), 0u);
}

TEST_F(FindAnything, APresetCommandRunsItsSearchAndOneNamingADeletedFieldIsReported) {
  int16_t gone = 0;
  {
    int16_t kind = 0;
    gone = FieldFindByTag(&kind, "EDUC");
    ASSERT_GT(gone, 0);
  }
  // Saves the criteria under a new item, adds its name at the end of the preset names and stores
  // them again. It returns the preset's place in that list, counted from 0, because
  // FindRunPresetCommand takes the place and not the item number.
  auto save = [](const char* criteria, const char* name) {
    MemOwned block(MemAlloc(static_cast<uint32_t>(std::strlen(criteria) + 1)));
    std::memcpy(MemLocked<char>(block.get()).get(), criteria, std::strlen(criteria) + 1);
    int32_t item = FindSavePreset(block.get(), 0);
    MemOwned names(ValueListLoad(FIND_PRESET_NAMES_ITEM, REC_SETTING, VALUE_LIST_IN_TEXT));
    ValueListInsert(names.get(), -1, item, name);
    ValueListStore(FIND_PRESET_NAMES_ITEM, REC_SETTING, names.get(), VALUE_LIST_IN_TEXT);
    return static_cast<int32_t>(ValueListCount(names.get()) - 1);
  };
  char education[40];
  // 0x2000 is kind 2, a fact, in the top four bits. The code is printed in hex without a prefix,
  // the form the criteria text uses.
  std::snprintf(education, sizeof education, "P\r%x|0|college", 0x2000 | gone);
  int32_t smiths = save("P\r7023|6|sm", "Smiths");
  int32_t schooled = save(education, "Schooled");
  // The dialog also returns 55 after a successful find, and in both cases the result is fetched
  // with PrevListLoad.
  EXPECT_EQ(FindRunPresetCommand(smiths), 55);
  MemOwned found(PrevListLoad(1, nullptr));
  ASSERT_TRUE(found);
  // Ann Smith and Bob Smyth.
  EXPECT_EQ(IdListGetCount(found.get()), 2);

  // The definition is deleted: the preset is not run on whatever now has that number.
  ASSERT_EQ(ListDeleteRecord(REC_DEFINITION, gone), 0);
  MsgBoxTestReset(1);
  EXPECT_EQ(FindRunPresetCommand(schooled), 0);
  EXPECT_EQ(MsgBoxLastShown(), 2800);
  // Two presets exist, so place 99 is beyond the list and nothing runs.
  EXPECT_EQ(FindRunPresetCommand(99), 0);
}

TEST_F(FindAnything, TheDialogKeepsRowsWithoutGapsSavesPresetsAndFindsTheList) {
  using namespace index_dlg_test;
  SettingsSetShort(FS_OFF_FIND_TAB, 0);
  // Zeroed rows make the dialog start from its defaults and not from rows kept by an earlier run.
  std::memset(gFileSettings + FS_OFF_FIND_PEOPLE, 0, 320);
  std::string shot = Artifacts() + "/find_anything.png";
  // An old picture would let the check for the file pass without a new one being saved.
  std::filesystem::remove(shot);
  OsSetKeyDown(0x10, true); // Shift: the saved criteria also go to the clipboard
  // The defaults: Last Name Contains. Rows 1 to 3 are brought in, then row 1 left out
  // again: rows 2 and 3 move up one place each.
  Steps({[&](WinHandle dlg) {
           // Counting rows from 0, the value edit is 109 + 4 * row and the check box that brings a
           // row in is 110 + 4 * row: row 2 has 117 and 118. At first only row 0 and the check box
           // of row 1 can be seen.
           EXPECT_TRUE(WinIsVisible(DlgGetItem(dlg, 109)));
           EXPECT_FALSE(WinIsVisible(DlgGetItem(dlg, 111)));
           EXPECT_TRUE(WinIsVisible(DlgGetItem(dlg, 114)));
           EXPECT_FALSE(WinIsVisible(DlgGetItem(dlg, 118)));
           EXPECT_FALSE(WinIsEnabled(DlgGetItem(dlg, 106)));
           DlgSetItemText(dlg, 109, "sm");
         },
         ClickOn(114), ClickOn(118), ClickOn(122),
         [&](WinHandle dlg) {
           for (int16_t id : {111, 115, 119, 113, 117, 121})
             EXPECT_TRUE(WinIsVisible(DlgGetItem(dlg, id))) << id;
           // Different letters in each row show which one disappears and where the others go.
           DlgSetItemText(dlg, 113, "a");
           DlgSetItemText(dlg, 117, "b");
           DlgSetItemText(dlg, 121, "c");
           EXPECT_TRUE(WinSaveScreenshot(dlg, shot));
         },
         ClickOn(114),
         [&](WinHandle dlg) {
           // Rows 2 and 3 moved up one place: only row 3 is unused now.
           EXPECT_TRUE(DlgButtonIsOn(dlg, 114));
           EXPECT_TRUE(DlgButtonIsOn(dlg, 118));
           EXPECT_FALSE(DlgButtonIsOn(dlg, 122));
           // "b" was typed in 117 and now stands one row higher; the "a" of the row left out is
           // gone.
           EXPECT_EQ(EditText(dlg, 113), "b");
           EXPECT_EQ(EditText(dlg, 117), "c");
         },
         // Save Preset...: the presets dialog with the new entry; Save keeps it.
         Choose(102, 1, 2), Await("Find Anything Presets"),
         [&](WinHandle dlg) {
           MemHandle list = DynaListGetHandle(dlg, 101);
           EXPECT_EQ(DynaListGetCount(list), 1);
           EXPECT_EQ(DlgGetItemTextString(dlg, 102), "Total Presets: 1");
           Click(dlg, IDOK);
         },
         Await("Find Anything"), [](WinHandle) { gSettle = 2000; }, ClickOn(122),
         [](WinHandle dlg) { DlgSetItemText(dlg, 121, "x"); }, ClickOn(IDCANCEL)});
  // The steps are set up beforehand because this call returns only when the dialog closes. Cancel
  // is the result although a preset was saved on the way.
  EXPECT_EQ(ShowFindAnythingDlg(), IDCANCEL);
  OsSetKeyDown(0x10, false);
  EXPECT_TRUE(std::filesystem::exists(shot));

  // Row 2 (Last Name Contains b) and row 3 (Last Name Is c) moved up.
  const char* want = "P\r7023|4|sm\r7023|4|b\r7023|0|c";
  MemOwned names(ValueListLoad(FIND_PRESET_NAMES_ITEM, REC_SETTING, VALUE_LIST_IN_TEXT));
  ASSERT_GT(ValueListCount(names.get()), 0);
  int32_t item = 0;
  char name[64] = {};
  // New names go to the end of the list, so the last entry is the one just saved.
  ValueListGet(names.get(), static_cast<int16_t>(ValueListCount(names.get()) - 1), &item, name,
               sizeof name);
  EXPECT_STREQ(name, "*New Preset");
  MemOwned saved(FindLoadPreset(item));
  ASSERT_TRUE(saved);
  EXPECT_STREQ(MemLocked<const char>(saved.get()).get(), want);
  ASSERT_TRUE(ClipOpenClipboard(0));
  // A plain handle and not a MemOwned, since the block belongs to the clipboard.
  MemHandle dif = ClipGetData(CF_DIF);
  ASSERT_TRUE(dif);
  EXPECT_STREQ(MemLocked<const char>(dif).get(), want);
  ClipEmptyClipboard(); // the clipboard owns what it holds until emptied
  ClipCloseClipboard();
  // Cancel kept the rows as they were typed, the fourth one with it.
  Rows stored;
  // The settings hold the rows as raw bytes, so they can be copied straight into an array of the
  // same type.
  std::memcpy(stored.data(), gFileSettings + FS_OFF_FIND_PEOPLE, sizeof stored);
  EXPECT_STREQ(stored[0].value, "sm");
  EXPECT_EQ(stored[3].used, 1);
  EXPECT_STREQ(stored[3].value, "x");

  // Find... with rows 1 to 3 left out. On the way the Couples tab shows the family rows and
  // keeps what was typed on the People tab for its own.
  auto tab = [](int16_t n) {
    // Selects the tab and then sends the tab control's command by hand, so the dialog changes its
    // rows. n is captured by value because the returned step runs after this call has ended.
    return [n](WinHandle dlg) {
      GatTabSetSel(DlgGetItem(dlg, 104), n);
      WinSendMessage(dlg, WM_COMMAND, 104, 1);
    };
  };
  // The rows are left out from the last to the first, so none moves up under the next click.
  Steps({ClickOn(122), ClickOn(118), ClickOn(114),
         [](WinHandle dlg) { DlgSetItemText(dlg, 109, "smy"); }, tab(1),
         [](WinHandle dlg) {
           char field[80] = {};
           DlgGetItemText(dlg, 107, field, sizeof field);
           EXPECT_NE(std::string(field).find("Children"), std::string::npos) << field;
           EXPECT_EQ(EditText(dlg, 109), "");
         },
         tab(0), [](WinHandle dlg) { EXPECT_EQ(EditText(dlg, 109), "smy"); }, ClickOn(IDOK)});
  // "smy" fits Smyth but not Smith, so the list holds Bob alone.
  EXPECT_EQ(ShowFindAnythingDlg(), 55);
  MemOwned list(PrevListLoad(1, nullptr));
  ASSERT_TRUE(list);
  ASSERT_EQ(IdListGetCount(list.get()), 1);
  // A person entry has no type bits, so it equals the bare record number.
  EXPECT_EQ(IdListGetAt(list.get(), 0), static_cast<uint32_t>(BOB));
}

} // namespace

namespace {

TEST_F(FindAnything, ThePresetsDialogRenamesAndDeletesPresetsAndTheirTexts) {
  using namespace index_dlg_test;
  MemOwned names(ValueListNew());
  int32_t items[2] = {};
  for (int i = 0; i < 2; ++i) {
    MemOwned text(MemAlloc(12));
    // Ten characters and the closing zero.
    std::memcpy(MemLocked<char>(text.get()).get(), "P\r7023|4|a", 11);
    items[i] = FindSavePreset(text.get(), 0);
    ASSERT_GT(items[i], 3);
    ValueListInsert(names.get(), -1, items[i], i ? "Second" : "First");
  }
  ASSERT_EQ(ValueListStore(FIND_PRESET_NAMES_ITEM, REC_SETTING, names.get(), VALUE_LIST_IN_TEXT),
            FIND_PRESET_NAMES_ITEM);
  // The dialog gets the address of this struct and writes its answer there, so the struct must
  // outlive the call.
  FindPresetsChoice choice;
  Steps({[](WinHandle dlg) {
           EXPECT_EQ(WinGetTextString(dlg), "Find Anything Presets");
           EXPECT_EQ(DlgGetItemTextString(dlg, 102), "Total Presets: 2");
           EXPECT_TRUE(WinSaveScreenshot(dlg, Artifacts() + "/find_presets.png"));
           MemHandle list = DynaListGetHandle(dlg, 101);
           DynaListSetSel(list, 0);
         },
         ClickOn(100),
         [](WinHandle dlg) {
           EXPECT_EQ(DlgGetItemTextString(dlg, 102), "Total Presets: 1");
           // After the deletion "Second" has moved up to row 0, so that is the name being edited.
           DynaListEditCell(DynaListGetHandle(dlg, 101), 0, 0);
         },
         Type("Renamed"), ClickOn(IDOK)});
  EXPECT_EQ(ShowFindPresetsDlg(reinterpret_cast<intptr_t>(&choice), 0), IDOK);
  // OK hands back the item of the preset that is left, not its place in the list.
  EXPECT_EQ(choice.result, items[1]);
  MemOwned saved(ValueListLoad(FIND_PRESET_NAMES_ITEM, REC_SETTING, VALUE_LIST_IN_TEXT));
  ASSERT_EQ(ValueListCount(saved.get()), 1);
  int32_t item = 0;
  char name[64] = {};
  ValueListGet(saved.get(), 0, &item, name, sizeof name);
  // Renaming keeps the item number, so the name still leads to the same criteria.
  EXPECT_EQ(item, items[1]);
  EXPECT_STREQ(name, "Renamed");
  // The deleted preset's criteria went with it; the other's stayed.
  EXPECT_LE(ListTextLength(REC_SETTING, items[0]), 0);
  EXPECT_GT(ListTextLength(REC_SETTING, items[1]), 0);
}

} // namespace
