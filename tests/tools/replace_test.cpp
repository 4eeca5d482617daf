// Replace and Case over a small family file built by the test: the walk of one text (case,
// whole words, texts that contain the find text, the growth limits), every kind of field a run
// reaches and the ones it leaves alone, the marked-only run, the warning and the count, Esc part
// way, the name index after a change, and the two dialogs with their kept choices.
#include "tools/replace.h"

#include "core/family_file.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/services/messages.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "platform/dlg.h"
#include "platform/gdi.h"
#include "platform/win.h"
#include "tests/artifacts.h"
#include "tests/dialog_driving.h"
#include "tests/test_util.h"
#include "tools/id_list.h"
#include "tools/name_index.h"
#include "tools/tools_dialogs.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shells.h"
#include "ui/services/dialog_logic.h"
#include "ui/sys_palette.h"

#include <cstdlib>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int16_t kBirth = 10, kOccupation = 40, kNoteField = 1;

// Reads the message dialogs as they come up and answers each with its first button.
void ReadMessages(std::vector<std::string>& texts, size_t count) {
  std::vector<Step> steps;
  for (size_t i = 0; i < count; ++i)
    steps.push_back([&texts](WinHandle dlg) {
      texts.push_back(DlgGetItemTextString(dlg, 100));
      DlgSendItemMessage(dlg, IDOK, BM_CLICK, 0, 0);
    });
  Steps(std::move(steps));
}

ReplaceSpec Spec(const char* find, const char* with, bool words) {
  return ReplaceSpec{find, with, words};
}

class Replace : public testing::Test {
protected:
  void SetUp() override {
    std::memcpy(savedSettings_, gFileSettings, FS_SIZE);
    WinTestReset();
    MsgBoxTestReset(1);
    CtlRegisterClasses();
    if (!gPalette) SysCreatePalette();
    if (!gDialogBoldFont) gDialogBoldFont = boldMade_ = CtlCreateFont(102);
    folder_ = TestFolder();
    PathSplit(spec_, (folder_ + "/family.kfw").c_str());
    ASSERT_EQ(StoreNewFamilyFile(spec_, 1), 0);
    ASSERT_EQ(StoreOpenFile(spec_, 1), 0);
    ASSERT_EQ(RecBuffersAlloc(), 0);
    IndexLoad();
    ToolsInstallDialogLogic();
  }
  void TearDown() override {
    DlgLogicRemoveAll();
    IndexFree();
    RecBuffersFree();
    StoreCloseFile();
    WinTestReset();
    MsgBoxTestReset(1);
    if (boldMade_) {
      GdiDeleteObject(boldMade_);
      gDialogBoldFont = boldMade_ = 0;
    }
    std::memcpy(gFileSettings, savedSettings_, FS_SIZE);
  }

  static int32_t Person(const char* first, const char* last, int16_t sex = 1) {
    int32_t id = PersonNew(sex);
    EXPECT_GT(id, 0);
    Set(REC_PERSON, id, TAG_FIRST_NAME, first);
    Set(REC_PERSON, id, TAG_LAST_NAME, last);
    IndexUpdatePerson(id);
    return id;
  }
  static void Set(int16_t type, int32_t id, int16_t tag, const std::string& text) {
    MemOwned rec(MemAlloc(100));
    ASSERT_EQ(ListReadRecord(type, rec.get(), id), 0);
    std::string copy = text;
    RecSetString(rec.get(), tag, copy.data());
    ASSERT_EQ(ListWriteRecord(type, rec.get()), 0);
  }
  static std::string Get(int16_t type, int32_t id, int16_t tag) {
    MemOwned rec(MemAlloc(100));
    ListReadRecord(type, rec.get(), id);
    char text[300] = {};
    RecGetString(rec.get(), tag, text, 255);
    return text;
  }
  // Edits a loaded record and writes it back.
  static void Edit(int16_t type, int32_t id, const std::function<void(MemHandle)>& edit) {
    MemOwned rec(MemAlloc(100));
    ASSERT_EQ(ListReadRecord(type, rec.get(), id), 0);
    edit(rec.get());
    ASSERT_EQ(ListWriteRecord(type, rec.get()), 0);
  }
  static void AddNote(MemHandle rec, const char* text) {
    int32_t textId = ListWriteText(REC_TEXT, 0, text, 0);
    ASSERT_GT(textId, 0);
    RecSetNoteId(rec, kNoteField, textId);
  }
  static std::string Note(int16_t type, int32_t id) {
    MemOwned rec(MemAlloc(100));
    ListReadRecord(type, rec.get(), id);
    int32_t textId = RecGetNoteId(rec.get(), kNoteField);
    std::vector<char> buf(static_cast<size_t>(std::max(ListTextLength(REC_TEXT, textId), 1)) + 1);
    ListReadText(REC_TEXT, textId, buf.data(), static_cast<int32_t>(buf.size() - 1));
    return buf.data();
  }
  // "place|memo|date" of an event, or of couple slot 95 or 96 (field < 0).
  static std::string Event(int16_t type, int32_t id, int16_t field) {
    MemOwned rec(MemAlloc(100));
    ListReadRecord(type, rec.get(), id);
    DateEntry date{};
    char place[ITEM_TEXT_MAX] = {}, memo[ITEM_TEXT_MAX] = {};
    if (field < 0)
      FamilyRecGetCoupleEvent(rec.get(), static_cast<int16_t>(-field - 1), &date, place, memo,
                              nullptr);
    else
      RecGetEvent(rec.get(), field, &date, place, memo, nullptr);
    return std::string(place) + "|" + memo + "|" + std::to_string(date.value);
  }
  static void SetCouple(MemHandle family, int16_t which, int16_t status, const char* place,
                        const char* memo) {
    int16_t old = 0;
    MemOwned item(FamilyRecLoadCoupleItem(family, which, &old));
    ItemSetPart(item.get(), 1, static_cast<int16_t>(std::strlen(place) + 1), place);
    ItemSetPart(item.get(), 2, static_cast<int16_t>(std::strlen(memo) + 1), memo);
    FamilyRecPutCoupleItem(family, which, status, item.get());
  }
  static int16_t Run(const char* find, const char* with, bool words, bool marked = false) {
    return ReplaceRun(Spec(find, with, words), marked);
  }

  uint8_t savedSettings_[FS_SIZE];
  std::string folder_;
  PathSpec spec_{};
  uint32_t boldMade_ = 0;
};

} // namespace

TEST(ReplaceText, WalksTheTextByTheRules) {
  struct Case {
    const char *find, *with;
    bool words;
    const char *text, *want;
    int32_t count;
  } cases[] = {
      {"st", "Saint", true, "St Mary, Stone", "Saint Mary, Stone", 1},
      {"st", "Saint", false, "St Mary, Stone", "Saint Mary, Saintone", 2},
      {"Ann", "Anne", false, "Ann and ann", "Anne and Anne", 2}, // not scanned again
      {"Ann", "Anne", true, "Anne Ann", "Anne Anne", 1},
      {"", "x", false, "text", "text", 0},
      {"x", "", false, "xaxbx", "ab", 3},
      {"ab", "c", true, "(ab)-ab.\"ab\" ab's", "(c)-c.\"c\" c's", 4},
      {"ab", "c", true,
       "\x93"
       "ab\x94 \x91"
       "ab\x92",
       "\x93"
       "c\x94 \x91"
       "c\x92",
       2},
      {"ab", "c", true, "abab xab abx", "abab xab abx", 0},
      {"\xe9t\xe9", "summer", false, "\xc9T\xc9", "summer", 1}, // accented letters fold too
      {"aa", "b", false, "aaa", "ba", 1},
      // Marks of notes and memos stay whole, and stand between words.
      {"b", "x", false,
       "\xab"
       "b\xbb"
       "bob\xab"
       "b0\xbb",
       "\xab"
       "b\xbb"
       "xox\xab"
       "b0\xbb",
       2},
      {"s1", "t", false,
       "\xab"
       "s12 p. s1\xbb"
       "s1",
       "\xab"
       "s12 p. s1\xbb"
       "t",
       1},
      {"ann", "Anne", true,
       "\xab"
       "b\xbb"
       "Ann\xab"
       "b0\xbb",
       "\xab"
       "b\xbb"
       "Anne\xab"
       "b0\xbb",
       1},
  };
  for (const Case& c : cases) {
    std::string text = c.text;
    EXPECT_EQ(ReplaceInText(Spec(c.find, c.with, c.words), text, REPLACE_FIELD_MAX), c.count)
        << c.text;
    EXPECT_EQ(text, c.want) << c.text;
  }
}

TEST(ReplaceText, AGrowingTextIsCutAtItsLimitAndTheCrossingReplacementCounts) {
  struct Case {
    size_t dots; // filler before the text
    const char *text, *with;
    size_t limit;
    int32_t count;
  } cases[] = {
      {250, "a.a", "xxx", 255, 2},      // the second replacement crosses the limit
      {250, "a.a", "xxxxxxxx", 255, 1}, // the first crosses it: the rest lies past the limit
      {254, "a", "zzz", 255, 1},
      {0, "a", "123456789", 5, 1},
  };
  for (const Case& c : cases) {
    std::string text = std::string(c.dots, '.') + c.text;
    int32_t n = ReplaceInText(Spec("a", c.with, false), text, c.limit);
    EXPECT_EQ(text.size(), c.limit) << c.dots << c.with;
    EXPECT_EQ(n, c.count) << c.dots << c.with;
    EXPECT_EQ(text.substr(0, c.dots), std::string(c.dots, '.'));
    EXPECT_EQ(text[c.dots], c.with[0]);
  }
  // A field of 255 characters that grows stays 255 long in the record.
  MemOwned rec(MemAlloc(64));
  RecClear(rec.get());
  std::string name(255, 'a');
  RecSetString(rec.get(), TAG_LAST_NAME, name.data());
  EXPECT_EQ(ReplaceInField(Spec("a", "bb", false), rec.get(), TAG_LAST_NAME), 128);
  char out[400] = {};
  EXPECT_EQ(RecGetString(rec.get(), TAG_LAST_NAME, out, 399), 255);
  EXPECT_EQ(std::string(out), std::string(255, 'b'));
}

TEST_F(Replace, ReachesEveryTextFieldAndLeavesDatesAndSourcesAlone) {
  int32_t h = Person("Ann", "Ann");
  int32_t w = Person("Mary", "Smith", 2);
  Set(REC_PERSON, h, TAG_PREFIX_TITLE, "Ann");
  Set(REC_PERSON, h, TAG_SUFFIX_TITLE, "Ann");
  Set(REC_PERSON, h, TAG_USER_ID, "Ann-1");
  for (int16_t tag = 82; tag <= 89; ++tag)
    Set(REC_PERSON, h, tag, "Ann");
  Edit(REC_PERSON, h, [](MemHandle rec) {
    DateEntry d{DateMake(1, 1, 1900, 0), {}};
    RecSetEvent(rec, kBirth, &d, "Ann Arbor", "Ann");
    RecSetFact(rec, kOccupation, "Ann");
    AddNote(rec, "Ann wrote to Ann.");
  });
  int32_t f = FamilyNew(h, w);
  Set(REC_FAMILY, f, TAG_MAIL_NAME, "Ann and Mary");
  Edit(REC_FAMILY, f, [](MemHandle rec) {
    DateEntry d{DateMake(2, 2, 1920, 0), {}};
    RecSetEvent(rec, 12, &d, "Ann Arbor", "Ann");
    SetCouple(rec, 0, COUPLE_STATUS_MARRIAGE, "Ann Arbor", "Ann");
    SetCouple(rec, 1, 16, "Ann", "Ann");
    AddNote(rec, "Ann");
  });
  std::string birthBefore = Event(REC_PERSON, h, kBirth);

  EXPECT_EQ(Run("ann", "Anne", true), 1);
  EXPECT_EQ(MsgBoxLastShown(), 6);
  for (int16_t tag : {30, 35, 40, 45, 82, 83, 84, 85, 86, 87, 88, 89})
    EXPECT_EQ(Get(REC_PERSON, h, tag), "Anne") << tag;
  EXPECT_EQ(Get(REC_PERSON, h, TAG_USER_ID), "Anne-1");
  std::string date = birthBefore.substr(birthBefore.rfind('|'));
  EXPECT_EQ(Event(REC_PERSON, h, kBirth), "Anne Arbor|Anne" + date);
  char fact[ITEM_TEXT_MAX] = {};
  MemOwned rec(MemAlloc(100));
  ListReadRecord(REC_PERSON, rec.get(), h);
  RecGetFact(rec.get(), kOccupation, fact, nullptr);
  EXPECT_STREQ(fact, "Anne");
  EXPECT_EQ(Note(REC_PERSON, h), "Anne wrote to Anne.");
  EXPECT_EQ(Get(REC_PERSON, w, TAG_LAST_NAME), "Smith");
  EXPECT_EQ(Get(REC_FAMILY, f, TAG_MAIL_NAME), "Anne and Mary");
  EXPECT_EQ(Event(REC_FAMILY, f, 12).substr(0, 15), "Anne Arbor|Anne");
  EXPECT_EQ(Event(REC_FAMILY, f, -1).substr(0, 15), "Anne Arbor|Anne");
  EXPECT_EQ(Event(REC_FAMILY, f, -2).substr(0, 10), "Anne|Anne|");
  EXPECT_EQ(Note(REC_FAMILY, f), "Anne");
}

TEST_F(Replace, ChangedNamesAreFoundInTheIndexUnderTheirNewSpelling) {
  int32_t a = Person("John", "St Clair");
  Person("Ruth", "Stone", 2);
  EXPECT_EQ(Run("St", "Saint", true), 1);
  MemOwned list(IndexGetOrderedList(INDEX_LAST_FIRST, 0, 0));
  ASSERT_TRUE(list);
  char prefix[] = "SAINT CLAIR";
  int32_t row = IndexFindPrefix(list.get(), prefix);
  ASSERT_GE(row, 0);
  EXPECT_EQ(static_cast<int32_t>(IdListGetAt(list.get(), row)), a);
  EXPECT_EQ(Get(REC_PERSON, 2, TAG_LAST_NAME), "Stone");
}

TEST_F(Replace, MarkedPeopleOnlyAndFamiliesThroughAMarkedPartner) {
  int32_t a = Person("Ann", "Gray"), b = Person("Ann", "Gray", 2);
  int32_t c = Person("Ann", "Gray"), d = Person("Ann", "Gray", 2);
  int32_t marked = FamilyNew(c, b), other = FamilyNew(a, d);
  for (int32_t f : {marked, other})
    Set(REC_FAMILY, f, TAG_MAIL_NAME, "Gray");
  ListSetFlag(REC_PERSON, b, 1, 1);
  EXPECT_EQ(Run("Gray", "Grey", false, true), 1);
  EXPECT_EQ(Get(REC_PERSON, b, TAG_LAST_NAME), "Grey");
  for (int32_t p : {a, c, d})
    EXPECT_EQ(Get(REC_PERSON, p, TAG_LAST_NAME), "Gray") << p;
  EXPECT_EQ(Get(REC_FAMILY, marked, TAG_MAIL_NAME), "Grey");
  EXPECT_EQ(Get(REC_FAMILY, other, TAG_MAIL_NAME), "Gray");
}

TEST_F(Replace, DecliningChangesNothingAndNothingFoundStillTellsTheCount) {
  int32_t a = Person("Ann", "Gray");
  MsgBoxTestReset(2);
  EXPECT_EQ(Run("Gray", "Grey", false), 2);
  EXPECT_EQ(MsgBoxShownCount(), 1);
  EXPECT_EQ(Get(REC_PERSON, a, TAG_LAST_NAME), "Gray");

  MsgBoxTestReset(0);
  std::vector<std::string> texts;
  ReadMessages(texts, 2);
  EXPECT_EQ(Run("Brown", "Green", false), 2);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_NE(texts[0].find("can"), std::string::npos);
  EXPECT_EQ(texts[1], "There were 0 changes made.");
  MsgBoxTestReset(0);
  texts.clear();
  ReadMessages(texts, 2);
  EXPECT_EQ(Run("Gray", "Grey", false), 1);
  ASSERT_EQ(texts.size(), 2u);
  EXPECT_EQ(texts[1], "There were 1 changes made.");
}

TEST_F(Replace, EscStopsPartWayKeepsWhatWasWrittenAndTellsTheTotalSoFar) {
  for (int i = 0; i < 30; ++i)
    Person("Ann", "Gray");
  WinTestKeyPress(VK_ESCAPE); // seen at the first step of the progress bar, at person 20
  EXPECT_EQ(Run("Gray", "Grey", false), 1);
  EXPECT_EQ(MsgBoxLastShown(), 6);
  EXPECT_EQ(Get(REC_PERSON, 19, TAG_LAST_NAME), "Grey");
  EXPECT_EQ(Get(REC_PERSON, 20, TAG_LAST_NAME), "Gray");
  EXPECT_EQ(Get(REC_PERSON, 30, TAG_LAST_NAME), "Gray");
}

TEST_F(Replace, CaseConvertsEveryLastNameAndKeepsTheMc) {
  struct Case {
    const char* name;
    bool upper;
    const char* want;
  } cases[] = {
      {"mcdonald", true, "McDONALD"},     {"MACDONALD", false, "Macdonald"},
      {"van DYKE", false, "Van Dyke"},    {"McDONALD", false, "McDonald"},
      {"O'Brien", false, "O'brien"},      {"Smith-Jones", false, "Smith-Jones"},
      {"de la cruz", true, "DE LA CRUZ"}, {"\xe9mile", true, "\xc9MILE"},
  };
  for (const Case& c : cases) {
    int32_t id = Person("X", c.name);
    EXPECT_EQ(ReplaceLastNameCase(c.upper), std::strcmp(c.name, c.want) != 0 ? 1 : 0) << c.name;
    EXPECT_EQ(Get(REC_PERSON, id, TAG_LAST_NAME), c.want) << c.name;
    ListDeleteRecord(REC_PERSON, id);
  }
  int32_t id = Person("Ann", "mcdonald");
  ReplaceLastNameCase(true);
  MemOwned list(IndexGetOrderedList(INDEX_LAST_FIRST, 0, 0));
  char prefix[] = "MCDONALD";
  int32_t row = IndexFindPrefix(list.get(), prefix);
  ASSERT_GE(row, 0);
  EXPECT_EQ(static_cast<int32_t>(IdListGetAt(list.get(), row)), id);
}

TEST_F(Replace, TheDialogShowsTheCountsKeepsItsChoicesAndStaysOpenWhenNothingChanged) {
  int32_t a = Person("Ann", "Gray");
  Person("Bob", "Gray");
  ListSetFlag(REC_PERSON, a, 1, 1);
  SettingsSetShort(FS_OFF_REPLACE_WORDS, 1);
  std::string all, marked;
  bool words = false;
  int32_t stillOpen = 0;
  Steps({[&](WinHandle dlg) {
           all = DlgGetItemTextString(dlg, 102);
           marked = DlgGetItemTextString(dlg, 103);
           words = DlgButtonIsOn(dlg, 104);
           WinSaveScreenshot(dlg, ArtifactsOrTestFolder() + "/replace.png");
           DlgSetItemText(dlg, 100, "Brown");
           DlgSetItemText(dlg, 101, "Green");
           DlgCheckRadioButton(dlg, 102, 103, 103);
           DlgSetButtonOn(dlg, 104, false);
           DlgSendItemMessage(dlg, IDOK, BM_CLICK, 0, 0); // finds nothing
         },
         [&](WinHandle dlg) {
           stillOpen = WinGetTextString(dlg) == "Replace";
           DlgSetItemText(dlg, 100, "Gray");
           DlgSetItemText(dlg, 101, "Grey");
           DlgSendItemMessage(dlg, IDOK, BM_CLICK, 0, 0);
         }});
  EXPECT_EQ(ShowReplaceDlg(), 1);
  EXPECT_EQ(all, "All People (2)");
  EXPECT_EQ(marked, "Marked People (1)");
  EXPECT_TRUE(words);
  EXPECT_TRUE(stillOpen);
  EXPECT_EQ(Get(REC_PERSON, a, TAG_LAST_NAME), "Grey");
  EXPECT_EQ(Get(REC_PERSON, 2, TAG_LAST_NAME), "Gray"); // marked people only
  EXPECT_EQ(SettingsGetShort(FS_OFF_REPLACE_MARKED), 1);
  EXPECT_EQ(SettingsGetShort(FS_OFF_REPLACE_WORDS), 0);
  EXPECT_STREQ(SettingsText(234), "Gray");
  EXPECT_STREQ(SettingsText(334), "Grey");

  // Cancel keeps the texts too, and the next opening shows them.
  std::string find;
  Steps({[&](WinHandle dlg) {
           DlgSetItemText(dlg, 100, "Black");
           DlgSendItemMessage(dlg, IDCANCEL, BM_CLICK, 0, 0);
         },
         [&](WinHandle dlg) {
           char text[100] = "";
           DlgGetItemText(dlg, 100, text, sizeof text);
           find = text;
           DlgSendItemMessage(dlg, IDCANCEL, BM_CLICK, 0, 0);
         }});
  EXPECT_EQ(ShowReplaceDlg(), 2);
  EXPECT_EQ(ShowReplaceDlg(), 2);
  EXPECT_EQ(find, "Black");
}

TEST_F(Replace, TheCaseDialogRemembersItsChoice) {
  int32_t id = Person("Ann", "mcdonald");
  bool mixedFirst = false, upperAfter = false;
  Steps({[&](WinHandle dlg) {
           mixedFirst = DlgButtonIsOn(dlg, 101);
           WinSaveScreenshot(dlg, ArtifactsOrTestFolder() + "/case.png");
           DlgCheckRadioButton(dlg, 100, 101, 100);
           DlgSendItemMessage(dlg, IDOK, BM_CLICK, 0, 0);
         },
         [&](WinHandle dlg) {
           upperAfter = DlgButtonIsOn(dlg, 100);
           DlgCheckRadioButton(dlg, 100, 101, 101); // back to the choice of a new program
           DlgSendItemMessage(dlg, IDOK, BM_CLICK, 0, 0);
         }});
  EXPECT_EQ(ShowCaseDlg(), 1);
  EXPECT_EQ(Get(REC_PERSON, id, TAG_LAST_NAME), "McDONALD");
  EXPECT_EQ(ShowCaseDlg(), 1);
  EXPECT_TRUE(mixedFirst);
  EXPECT_TRUE(upperAfter);
  EXPECT_EQ(Get(REC_PERSON, id, TAG_LAST_NAME), "McDonald");
}

TEST_F(Replace, ANoteGrowsAtMostFiveThousandBytesAndTheItemPartsStayInTheirRoom) {
  int32_t p = Person("Ann", "Gray");
  std::string note;
  for (int i = 0; i < 100; ++i)
    note += "a ";
  std::string place(440, '.');
  place += "a";
  Edit(REC_PERSON, p, [&](MemHandle rec) {
    AddNote(rec, note.c_str());
    RecSetEvent(rec, kBirth, nullptr, place.c_str(), nullptr);
  });
  EXPECT_EQ(Run("a", std::string(99, 'x').c_str(), false), 1);
  // The note's 201 bytes (with the NUL) grow into at most 5,000 more.
  EXPECT_EQ(Note(REC_PERSON, p).size(), 201u + 5000u - 1u);
  std::string event = Event(REC_PERSON, p, kBirth);
  EXPECT_EQ(event.substr(0, event.find('|')).size(), REPLACE_PART_MAX);
}
