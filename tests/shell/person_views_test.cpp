// Person views over a new family file: the default views, entries and the status row, the
// stored bytes, fitting into the card's room, one person's texts (ages, dates and places,
// the status row), and the card drawing a view under each partner.
#include "shell/person_views.h"

#include "core/date_parse.h"
#include "core/date_today.h"
#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "core/value_list.h"
#include "platform/win.h"
#include "reports/report_layout.h"
#include "shell/card_couple.h"
#include "shell/card_elements.h"
#include "shell/card_window.h"
#include "tests/test_util.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shell.h"
#include "ui/msgbox.h"

#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class PersonViews : public testing::Test {
protected:
  void SetUp() override {
    WinTestReset();
    CtlRegisterClasses();
    MsgBoxTestReset(1);
    PathSpec spec;
    PathSplit(spec, (TestFolder() + "/views.kfw").c_str());
    ASSERT_EQ(StoreNewFamilyFile(spec, 1), 0);
    gFamilyFilePath = spec;
    ASSERT_EQ(StoreOpenFamilyFile(spec), 0);
    view_ = ViewLoad(0);
  }
  void TearDown() override {
    if (view_) MemFree(view_);
    if (gCardWnd) WinDestroy(gCardWnd);
    gCardWnd = 0;
    if (gFrameWnd) WinDestroy(gFrameWnd);
    gFrameWnd = 0;
    if (gCurrentView) MemFree(gCurrentView), gCurrentView = 0;
    gCurrentViewId = 0;
    ViewPopPreview();
    if (StoreIsOpen()) StoreCloseFamilyFile();
    WinTestReset();
  }
  PersonView View() const {
    MemLocked<PersonView> v(view_);
    return *v.get();
  }
  static int16_t Field(const char* tag) {
    int16_t kind = 0;
    return FieldFindByTag(&kind, tag);
  }
  static void SetEvent(int32_t person, int16_t field, const char* date, const char* place) {
    ListReadRecord(REC_PERSON, gPersonRec, person);
    DateEntry d{};
    if (date) DateParseText(date, &d, 0, 0);
    RecSetEvent(gPersonRec, field, &d, place, nullptr);
    ListReadRecord(REC_PERSON, 0, person);
    ListWriteRecord(REC_PERSON, gPersonRec);
  }
  // The view lines of person for the view under test, split at the NULs.
  std::vector<std::string> Lines(int32_t person) {
    ViewPushPreview(view_);
    MemHandle rec = MemAlloc(4000);
    ListReadRecord(REC_PERSON, rec, person);
    MemHandle block = ViewFormatPerson(person, rec);
    ViewPopPreview();
    MemFree(rec);
    std::vector<std::string> out;
    {
      MemLocked<char> p(block);
      size_t size = MemSize(block), at = 0;
      for (int16_t i = 0; i < ViewCountEntries(view_, 0) && at < size; ++i) {
        out.emplace_back(p.get() + at);
        at += out.back().size() + 1;
      }
    }
    MemFree(block);
    return out;
  }
  static int16_t ThisYear() {
    int16_t d, m, y;
    DateTodayParts(&d, &m, &y);
    return y;
  }
  MemHandle view_ = 0;
};

TEST_F(PersonViews, TheDefaultViewsAndTheirEntries) {
  char name[64] = {};
  const char* names[] = {"Default", "Misc. Notes", "User Notes", "General"};
  for (int16_t n = 0; n < 4; ++n) {
    ASSERT_EQ(ViewBuildDefault(view_, name, n), 1) << n;
    EXPECT_STREQ(name, names[n]);
  }
  EXPECT_EQ(ViewBuildDefault(view_, name, 4), 0) << "four default views";
  ASSERT_EQ(ViewBuildDefault(view_, name, 0), 1);
  PersonView v = View();
  EXPECT_EQ(v.entries[0].kind, VIEW_EVENT);
  EXPECT_EQ(v.entries[0].field, 10) << "BIRT";
  EXPECT_EQ(v.entries[0].lines, 2);
  EXPECT_EQ(v.entries[0].flags, VIEWF_LABEL | VIEWF_AGE);
  EXPECT_EQ(v.entries[5].kind, VIEW_NOTE);
  EXPECT_EQ(v.entries[5].flags, VIEWF_LABEL | VIEWF_WRAP);
  EXPECT_EQ(ViewGetStatusRowKind(view_), VIEW_ID);
  EXPECT_EQ(ViewCountEntries(view_, 1), 6);
  EXPECT_EQ(ViewCountEntries(view_, 0), 9);
  EXPECT_EQ(ViewGetSize(view_), 28 + 24 * 9);

  // Stored and read back byte for byte; the status row off and on again.
  int32_t id = ViewSave(view_, 0);
  ASSERT_GT(id, 1);
  MemHandle back = ViewLoad(id);
  EXPECT_EQ(
      std::memcmp(MemLocked<uint8_t>(back).get(), MemLocked<uint8_t>(view_).get(), 28 + 24 * 9), 0);
  MemFree(back);
  EXPECT_EQ(ViewSetStatusRow(view_, 0, 0), 1);
  EXPECT_EQ(ViewCountEntries(view_, 0), 6);
  EXPECT_EQ(ViewSetStatusRow(view_, 1, 1), 1);
  EXPECT_EQ(ViewGetStatusRowKind(view_), VIEW_USER_ID);
  EXPECT_EQ(ViewSetStatusRow(view_, 1, 0), 0) << "already there";

  // Inserting gives each kind its lines; removing a field takes every entry showing it.
  ViewDeleteEntry(view_, -1);
  EXPECT_EQ(ViewInsertEntry(view_, 0, VIEW_NOTE, 13, 16), 0);
  EXPECT_EQ(ViewInsertEntry(view_, 0, VIEW_EVENT, 10, 1), 0);
  EXPECT_EQ(ViewInsertEntry(view_, 0, VIEW_EVENT, 10, 0), -1);
  EXPECT_EQ(View().entries[0].lines, 1) << "no more than the free lines";
  EXPECT_EQ(View().entries[1].lines, 4);
  ViewInsertEntry(view_, 0, VIEW_EVENT, 10, 16);
  int32_t stored = ViewSave(view_, 0);
  MemOwned viewNames(LayoutLoadNameList(REPORT_CARD_VIEW));
  ValueListInsert(viewNames.get(), -1, stored, "Test");
  LayoutStoreNameList(REPORT_CARD_VIEW, viewNames.get());
  ViewRemoveField(10);
  MemHandle after = ViewLoad(stored);
  EXPECT_EQ(ViewCountEntries(after, 0), 1) << "two births in a row both went";
  EXPECT_EQ(ViewGetEntryKind(after, 0), VIEW_NOTE);
  MemFree(after);
}

TEST_F(PersonViews, FittingTrimsTheLongestLaterEntriesFirstAndLaysOutTheStatusRow) {
  // 5 + (12*4+2) + (12*4+2) + (12*3+2) + (12+2) + status 14 = 171.
  ViewInsertEntry(view_, 0, VIEW_NOTE, 13, 16);
  ViewInsertEntry(view_, 1, VIEW_NOTE, 20, 16);
  ViewInsertEntry(view_, 2, VIEW_EVENT, 10, 16);
  ViewSetEntryLines(view_, 2, 36);
  ViewInsertEntry(view_, 3, VIEW_FACT, Field("OCCU"), 16);
  ViewSetStatusRow(view_, 1, 0);
  ASSERT_EQ(ViewTotalHeight(view_, -1), 171);
  ViewTrimLines(view_, 150);
  PersonView v = View();
  EXPECT_LE(ViewTotalHeight(view_, -1), 150);
  EXPECT_EQ(v.entries[0].lines, 3);
  EXPECT_EQ(v.entries[1].lines, 3) << "the later of two equally long went first, then the other";
  EXPECT_EQ(v.entries[2].lines, 3);
  ViewTrimLines(view_, 30);
  EXPECT_EQ(ViewCountEntries(view_, 1), 0) << "one-line entries disappear";
  EXPECT_EQ(ViewGetStatusRowKind(view_), VIEW_ID) << "the status row stays";

  ViewDeleteEntry(view_, -1);
  ViewInsertEntry(view_, 0, VIEW_EVENT, 10, 16);
  ViewSetStatusRow(view_, 1, 0);
  int32_t h = ViewFitLines(view_, 300, 500);
  v = View();
  EXPECT_EQ(v.entries[0].rect[0], 3);
  EXPECT_EQ(v.entries[0].rect[2], 297);
  EXPECT_EQ(v.entries[1].rect[2], 96);
  EXPECT_EQ(v.entries[2].rect[0], 97);
  EXPECT_EQ(v.entries[3].rect[0], 204);
  EXPECT_EQ(v.entries[1].rect[1], v.entries[3].rect[1]) << "one row";
  EXPECT_EQ(h, 3 + 25 + 1 + 13 + 1 + 2);
}

TEST_F(PersonViews, OnePersonsTextsWithAgesDatesPlacesAndTheStatusRow) {
  RecBuffersAlloc();
  int32_t p = PersonNew(1);
  std::string born = "1 Jan " + std::to_string(ThisYear() - 34);
  SetEvent(p, 10, born.c_str(), "Boston");
  ViewInsertEntry(view_, 0, VIEW_EVENT, 10, 16);
  ViewInsertEntry(view_, 1, VIEW_EVENT, 10, 16);
  MemLocked<PersonView>(view_)->entries[0].lines = 1;
  MemLocked<PersonView>(view_)->entries[0].flags = VIEWF_AGE;
  MemLocked<PersonView>(view_)->entries[1].flags = 0;
  ViewSetStatusRow(view_, 1, 0);
  std::vector<std::string> lines = Lines(p);
  ASSERT_GE(lines.size(), 5u);
  EXPECT_EQ(lines[0], "Age: 34\r1 Jan " + std::to_string(ThisYear() - 34) + ", Boston");
  EXPECT_EQ(lines[1], "1 Jan " + std::to_string(ThisYear() - 34) + "\rBoston") << "two lines";
  EXPECT_EQ(lines[2], "ID: " + std::to_string(p));
  EXPECT_EQ(lines[4], "Mark: ");
  ListSetFlag(REC_PERSON, p, 1, 1);
  EXPECT_EQ(Lines(p)[4], "Mark:\xC3");

  // Dead: no age at birth any more; a death at 120 shows it, another event then "Age: ?".
  std::string died = "2 Jan " + std::to_string(ThisYear() - 34 + 120);
  SetEvent(p, 11, "5 Jan 1900", nullptr);
  EXPECT_EQ(Lines(p)[0].substr(0, 1), "\r");
  SetEvent(p, 10, "1 Jan 1780", nullptr);
  SetEvent(p, 11, "2 Jan 1900", nullptr);
  SetEvent(p, 21, "9 Jan 1900", "Salem");
  SettingsSetShort(FS_OFF_NOT_LIVING_AGE, 110);
  ViewDeleteEntry(view_, -1);
  ViewInsertEntry(view_, 0, VIEW_EVENT, 11, 1);
  ViewInsertEntry(view_, 1, VIEW_EVENT, 21, 1);
  for (int i = 0; i < 2; ++i)
    MemLocked<PersonView>(view_)->entries[i].flags = VIEWF_AGE;
  SetEvent(p, 21, nullptr, "Salem");
  lines = Lines(p);
  EXPECT_EQ(lines[0], "Age: 120\r2 Jan 1900");
  EXPECT_EQ(lines[1], "\rSalem") << "only a place: no separator, no age";
  SetEvent(p, 21, "9 Jan 1900", "Salem");
  EXPECT_EQ(Lines(p)[1], "Age: ?\r9 Jan 1900, Salem");
}

TEST_F(PersonViews, TheCardShowsTheViewUnderEachPartner) {
  // The card opens the file itself.
  MemFree(view_), view_ = 0;
  PathSpec spec = gFamilyFilePath;
  StoreCloseFamilyFile();
  gFamilyFilePath = spec;
  CardRegisterClass();
  WinClass cls{};
  cls.proc = WinDefProc;
  cls.className = "VIEWFRAME";
  cls.background = COLOR_BTNFACE + 1;
  WinRegisterClass(cls);
  gFrameWnd = WinCreate(0, "VIEWFRAME", "Kinweave", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 720,
                        560, 0, 0, 0);
  gCardWnd = CardOpenWindow();
  ASSERT_NE(gCardWnd, 0u) << "message " << MsgBoxLastShown();
  view_ = ViewLoad(0);
  char name[64];
  ASSERT_EQ(ViewBuildDefault(view_, name, 0), 1);
  gCurrentViewId = ViewSave(view_, 0);
  int32_t john = PersonNew(1), mary = PersonNew(2);
  auto names = [](int32_t id, const char* first, const char* last) {
    ListReadRecord(REC_PERSON, gPersonRec, id);
    std::string f = first, l = last;
    RecSetString(gPersonRec, TAG_FIRST_NAME, f.data());
    RecSetString(gPersonRec, TAG_LAST_NAME, l.data());
    ListReadRecord(REC_PERSON, 0, id);
    ListWriteRecord(REC_PERSON, gPersonRec);
  };
  names(john, "John", "Hartley");
  names(mary, "Mary", "Cole");
  SetEvent(john, 10, "3 Mar 1890", "Leeds, Yorkshire");
  SetEvent(john, 11, "8 Aug 1961", "Leeds, Yorkshire");
  SetEvent(mary, 10, "14 Feb 1895", "York");
  int32_t family = FamilyNew(john, mary);
  // A new size lays the card out again with the view.
  WinMove(gFrameWnd, 0, 0, 721, 560, true);
  WinMove(gCardWnd, 0, 0, 700, 500, true);
  CardBuildCouple(&gCurrentCouple, family, 1);
  WinMsg m{};
  while (WinPeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
    WinTranslateMessage(&m);
    WinDispatchMessage(&m);
  }
  WinUpdate(gCardWnd);
  WinRect box{};
  ASSERT_TRUE(CardGetElementRect(11, &box));
  EXPECT_GT(box.bottom - box.top, 40) << "the view box has its fitted height";
  const char* artifacts = std::getenv("KW_ARTIFACTS");
  std::string folder = artifacts ? artifacts : ".";
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(WinSaveScreenshot(gFrameWnd, folder + "/card_person_views.png"));
}

} // namespace
