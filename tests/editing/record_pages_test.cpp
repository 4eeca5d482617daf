// The notes, marriage, children and default-list pages, each hosted through the tab pages in
// a small tabbed dialog over a working record the test makes: what the pages show, what the
// user's clicks and keys change in the working record, and that nothing reaches the file
// before the record dialog's Save (the edit cache and the pending children commit it).
#include "editing/record_pages.h"

#include "core/date_parse.h"
#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/person_names.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/record_tags.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "editing/definitions.h"
#include "editing/edit_cache.h"
#include "editing/edit_state.h"
#include "platform/dlg.h"
#include "platform/os_system.h"
#include "platform/win.h"
#include "tests/platform/dlg_test_util.h"
#include "tests/popup_steps.h"
#include "tests/test_util.h"
#include "tools/list_view.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shell.h"
#include "ui/dialog_shells.h"
#include "ui/dynalist.h"
#include "ui/ftext_ops.h"
#include "ui/gattab.h"
#include "ui/item_list.h"
#include "ui/msgbox.h"
#include "ui/popup_menu.h"
#include "ui/services/dialog_logic.h"
#include "ui/services/page_logic.h"
#include "ui/sys_palette.h"
#include "ui/tab_pages.h"

#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

constexpr int32_t kStrip = 23;

// The host: a tab strip, the page area, OK and Cancel; pages get the working record.
struct Host {
  int16_t tabSet = 0, first = 0;
  MemHandle rec = 0;
  // What the page answered to the save sent by OK. Cancel sends no save, and the value is then
  // left at 0.
  int16_t saveAnswer = 0;
};
// Global because HostProc is a plain callback; Run and SetUp fill it before the dialog opens.
Host gHost;

// Stands in for a record dialog. It loads the tabs and passes each event to the page that is
// showing, with the working record as its data. Commands other than the strip, OK and Cancel go to
// the page by control id. Every WM_COMMAND is reported as handled.
intptr_t HostProc(WinHandle w, uint32_t msg, WParam wp, LParam) {
  intptr_t data = static_cast<intptr_t>(gHost.rec);
  if (msg == WM_INITDIALOG) {
    // The tabs have to be loaded first, since the page to set up is the one selected in the strip.
    GatTabLoadTabs(w, kStrip, gHost.tabSet, gHost.first);
    TabPageDispatch(w, DLG_INIT, kStrip, data);
    return 1;
  }
  if (msg != WM_COMMAND) return 0;
  int16_t id = static_cast<int16_t>(WinLoWord(wp));
  if (id == kStrip) {
    // The save comes before the destroy because the typed text is still in the page's controls;
    // only then is the new page built and filled.
    TabPageDispatch(w, DLG_SAVE, kStrip, data);
    TabPageDispatch(w, DLG_DESTROY, kStrip, data);
    TabPageDispatch(w, DLG_INIT, kStrip, data);
    TabPageDispatch(w, DLG_REFRESH, kStrip, data);
  } else if (id == IDOK || id == IDCANCEL) {
    // Cancel skips the save but still destroys the page, so a page that writes when it closes does
    // so either way.
    if (id == IDOK) gHost.saveAnswer = TabPageDispatch(w, DLG_SAVE, kStrip, data);
    TabPageDispatch(w, DLG_DESTROY, kStrip, data);
    DlgEnd(w, id);
  } else if (TabPageDispatch(w, id, kStrip, data) == DLG_REFRESH) {
    // A page answers DLG_REFRESH when a command changed what it shows, and the host sends that
    // code back to have it drawn again.
    TabPageDispatch(w, DLG_REFRESH, kStrip, data);
  }
  return 1;
}

ResDlgTemplate HostTemplate(const char* title) {
  ResDlgTemplate t = DlgTestTemplate(340, 236);
  t.title = title;
  t.faceName = "Helv";
  // The strip ends at 4 + 16 = 20 and the buttons begin at 216, which leaves 196 dialog units
  // between them for the page.
  t.items.push_back(DlgTestItem("GATTAB", 0, kStrip, 4, 4, 332, 16));
  t.items.push_back(DlgTestItem("RWBUTT", WS_TABSTOP, IDOK, 220, 216, 54, 14, "Save"));
  t.items.push_back(DlgTestItem("RWBUTT", WS_TABSTOP, IDCANCEL, 280, 216, 54, 14, "Cancel"));
  return t;
}

WinHandle Active() {
  return WinGetActive();
}
WinHandle OpenPopup() {
  return WinFindWindow(POPUP_CLASS, nullptr);
}

using Step = PopupStep;

// Item n (1-based) of the open pop-up of count rows: the pointer moves over it, then Enter
// takes it, or for a pop-up that stays open while the button is held, the release.
Step Take(int16_t n, int16_t count, bool held = false) {
  return Step(
      [n, count, held] {
        WinHandle p = OpenPopup();
        // With no pop-up open the step does nothing, and the test's later checks fail instead.
        if (!p) return;
        WinRect r;
        WinGetWindowRect(p, &r);
        // Takes off the border of one pixel at top and bottom, then aims at the middle of the row.
        // For a window 62 high with 3 rows a row is 20, and item 2 is at 1 + 20 + 10 = 31.
        int32_t row = (r.bottom - r.top - 2) / count, y = 1 + (n - 1) * row + row / 2;
        WinTestMouseMove(p, 30, y);
        if (held)
          WinTestMouseButton(VK_LBUTTON, false, p, 30, y);
        else
          WinTestKeyPress(VK_RETURN);
      },
      true);
}
Step TakeHeld(int16_t n, int16_t count) {
  return Take(n, count, true);
}

// The rectangle comes in screen coordinates, while the simulated mouse calls below are given
// points in the dialog, hence the conversion.
WinPoint Centre(WinHandle dlg, int32_t id) {
  WinRect r;
  WinGetWindowRect(DlgGetItem(dlg, id), &r);
  WinPoint p{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  WinScreenToClient(dlg, &p);
  return p;
}

Step Click(int32_t id) {
  // The position is worked out when the step runs, not when it is made, because the page holding
  // the control may not exist until then.
  return Step([id] {
    WinHandle dlg = Active();
    WinPoint p = Centre(dlg, id);
    WinTestClick(dlg, p.x, p.y);
  });
}

// Presses a pop-up control (a Take follows); held, the button stays down for a TakeHeld.
Step Press(int32_t id, bool held = false) {
  return Step([id, held] {
    WinHandle dlg = Active();
    WinPoint p = Centre(dlg, id);
    WinTestMouseButton(VK_LBUTTON, true, dlg, p.x, p.y);
    // A held press leaves the button down, so a TakeHeld must follow to release it over an item.
    if (!held) WinTestMouseButton(VK_LBUTTON, false, dlg, p.x, p.y);
  });
}
Step Hold(int32_t id) {
  return Press(id, true);
}

// A click on row n of a grid list.
Step ClickRow(int32_t id, int16_t n) {
  return Step([id, n] {
    WinHandle list = DlgGetItem(Active(), id);
    GdiRect r{};
    // The row's rectangle is relative to the list, so the click is sent to the list window and not
    // to the dialog.
    DynaListGetRowRect(DynaListGetHandle(Active(), static_cast<int16_t>(id)), n, &r);
    WinTestClick(list, r.left + 10, (r.top + r.bottom) / 2);
  });
}

// A formatted-text field's text (it gives no length of its own).
std::string FieldText(int32_t id) {
  char text[1000] = "";
  DlgGetItemText(Active(), id, text, sizeof text);
  return text;
}

std::string Artifact(const char* name) {
  const char* artifacts = std::getenv("KW_ARTIFACTS");
  std::string folder = artifacts ? artifacts : ".";
  std::filesystem::create_directories(folder);
  return folder + "/" + name;
}
Step Screenshot(const char* name) {
  return Step([name] {
    // Forces a full repaint first, so the picture shows the effect of the steps before it.
    WinInvalidateRect(Active(), nullptr, true);
    WinUpdate(Active());
    EXPECT_TRUE(WinSaveScreenshot(Active(), Artifact(name)));
  });
}

bool Visible(int32_t id) {
  WinHandle w = DlgGetItem(Active(), id);
  // A control that is not on the page counts as not visible, just like a hidden one.
  return w && WinIsVisible(w);
}

// Gives each test an empty family file, a cleared working record and an open edit cache for note
// texts. A test fills rec_, lets Run show a page over it, and then looks at both the record and
// the file to tell pending changes from written ones.
class RecordPages : public testing::Test {
protected:
  void SetUp() override {
    WinTestReset();
    CtlRegisterClasses();
    PopupRegisterClass();
    if (!gPalette) SysCreatePalette();
    MsgBoxTestReset(1);
    TabPageTestReset();
    PathSpec spec;
    PathSplit(spec, (TestFolder() + "/pages.kfw").c_str());
    ASSERT_EQ(StoreNewFamilyFile(spec, 1), 0);
    ASSERT_EQ(StoreOpenFamilyFile(spec), 0);
    EditingInstallRecordPages();
    rec_ = MemAlloc(EDIT_PERSON_REC_BYTES);
    RecClear(rec_);
    // Starts from a fresh host, so a save answer from an earlier test cannot pass for this one's.
    gHost = Host{};
    gHost.rec = rec_;
    gEditingFamily = 0;
    gEditStartField = 0;
    // The pages remember their selected row in these globals; -1 means no row is remembered, so a
    // page opens as if for the first time.
    gNotesPageRow = gFactsPageRow = -1;
    EditCacheOpen(REC_TEXT);
  }
  void TearDown() override {
    // The cache and the pending children are closed while the family file is still open.
    EditCacheClose();
    EditFamilyChildrenClose();
    MemFree(rec_);
    PageLogicRemoveAll();
    DlgLogicRemoveAll();
    SettingsSetShort(FS_OFF_SHOW_SOURCE_CITATIONS, 0);
    gEditingFamily = 0;
    // Google Test calls TearDown even when an assertion in SetUp failed, so the file may never
    // have been opened.
    if (StoreIsOpen()) StoreCloseFamilyFile();
    TabPageTestReset();
    WinTestReset();
  }
  // The steps are queued first because the dialog call returns only after DlgEnd; every step runs
  // inside it. The result is the id of the button that ended the dialog, IDOK or IDCANCEL.
  int16_t Run(int16_t tabSet, int16_t first, std::vector<Step> steps, const char* title) {
    gHost.tabSet = tabSet, gHost.first = first;
    RunSteps(std::move(steps));
    return static_cast<int16_t>(DlgBoxIndirectParam(HostTemplate(title), 0, HostProc, 0));
  }
  static int32_t NewPerson(int16_t sex, const char* first, const char* last) {
    int32_t id = PersonNew(sex);
    MemOwned p(MemAlloc(5000));
    ListReadRecord(REC_PERSON, p.get(), id);
    std::string f = first, l = last;
    RecSetString(p.get(), TAG_FIRST_NAME, f.data());
    RecSetString(p.get(), TAG_LAST_NAME, l.data());
    // Names the id again just before the write, which is passed none. With 0 for a buffer, this
    // read cannot overwrite the names just set in p.
    ListReadRecord(REC_PERSON, 0, id);
    ListWriteRecord(REC_PERSON, p.get());
    return id;
  }
  void LoadFamily(int32_t family) {
    // Tells the pages that the working record is a family; SetUp and TearDown set it back to 0.
    gEditingFamily = 1;
    ListReadRecord(REC_FAMILY, rec_, family);
  }
  static std::string Text(int32_t number) {
    char buf[300] = {};
    // Numbers of 0 and below are not texts in the file: a pending new note has a negative number,
    // and its text lives in the cache. They read as "".
    if (number > 0) ListReadText(REC_TEXT, number, buf, sizeof buf - 1);
    return buf;
  }
  // The text number is the four-byte part 1 of the item. A missing item also gives 0, so a test
  // that must tell the two apart looks for the item itself.
  int32_t NoteNumber(int16_t tag) const {
    MemOwned item(RecGetItem(rec_, tag));
    int32_t n = 0;
    if (item) ItemGetPart(item.get(), 1, 4, &n);
    return n;
  }
  // The item's id is the status itself; -1 stands for no item in the slot.
  int16_t CoupleStatus(int16_t tag) const {
    MemOwned item(RecGetItem(rec_, tag));
    return item ? static_cast<int16_t>(ItemGetId(item.get())) : -1;
  }
  MemHandle rec_ = 0;
};

// ---- Notes

TEST_F(RecordPages, NotesAreEditedInTheCacheAndWrittenOnlyByTheCommit) {
  int32_t person = NewPerson(1, "John", "Smith");
  // The length counts the closing zero: eight letters and one more.
  int32_t old = ListWriteText(REC_TEXT, 0, "Old text", 9);
  ListReadRecord(REC_PERSON, rec_, person);
  RecSetNoteId(rec_, DEF_ID_PERSON_NOTES, old);
  int16_t answer = Run(1, 401,
                       {
                           [] {
                             EXPECT_EQ(FieldText(102), "Old text");
                             EXPECT_FALSE(WinIsEnabled(DlgGetItem(Active(), 104)))
                                 << "the only note cannot be deleted";
                             // Puts the caret after the eighth and last character, so the
                             // insertion is appended to the old text.
                             DlgSendItemMessage(Active(), 102, EM_SETSEL, 8, 8);
                             FtextInsertText(Active(), 102, " and more", 0);
                           },
                           Screenshot("notes_page.png"),
                           [] { WinSetCursorPos(200, 200); },
                           Click(103), // Add Note: the field pop-up at the pointer
                           Take(1, 3), // Misc. Notes
                           [] {
                             EXPECT_EQ(FieldText(102), "");
                             EXPECT_TRUE(WinIsEnabled(DlgGetItem(Active(), 104)));
                             FtextInsertText(Active(), 102, "A new note", 0);
                           },
                           Click(IDOK),
                       },
                       "Edit Person");
  ASSERT_EQ(answer, IDOK);
  EXPECT_EQ(gHost.saveAnswer, PAGE_STORED);
  // The added note is the second row, index 1, and it was the selected one when the dialog closed.
  EXPECT_EQ(gNotesPageRow, 1);
  int32_t kept = NoteNumber(TAG_NOTES), added = NoteNumber(TAG_NOTES + 1);
  EXPECT_EQ(kept, old);
  EXPECT_LT(added, 0) << "a new text is numbered from -1 until the commit";
  EXPECT_EQ(Text(old), "Old text") << "nothing written before the commit";

  EditCacheCommit(rec_);
  // Read again because the commit replaces the temporary negative number in the working record
  // with the real one.
  added = NoteNumber(TAG_NOTES + 1);
  EXPECT_GT(added, 0);
  EXPECT_EQ(Text(old), "Old text and more");
  EXPECT_EQ(Text(added), "A new note");
}

TEST_F(RecordPages, ADeletedNoteGoesOnceTheRecordIsWrittenAndAnEmptyNewOneKeepsNumberZero) {
  int32_t person = NewPerson(2, "Mary", "Jones");
  int32_t first = ListWriteText(REC_TEXT, 0, "First", 6);
  int32_t second = ListWriteText(REC_TEXT, 0, "Second", 7);
  ListReadRecord(REC_PERSON, rec_, person);
  MemOwned a(ItemNew(1, 0)), b(ItemNew(1, 0));
  int16_t field = DEF_ID_PERSON_NOTES;
  // A note item has the field it belongs to in part 0, two bytes, and the number of its text in
  // part 1, four bytes.
  ItemSetPart(a.get(), 0, 2, &field);
  ItemSetPart(a.get(), 1, 4, &first);
  ItemSetPart(b.get(), 0, 2, &field);
  ItemSetPart(b.get(), 1, 4, &second);
  // The rows are stored under consecutive tags from TAG_NOTES on, so a deletion moves the later
  // ones down.
  RecPutItem(rec_, TAG_NOTES, a.get());
  RecPutItem(rec_, TAG_NOTES + 1, b.get());
  Run(1, 401,
      {
          Click(104), // the first row is selected: it goes without a question
          [] {
            // The second note has moved up to be the only row, which also turns the Delete button
            // off.
            EXPECT_EQ(FieldText(102), "Second");
            EXPECT_FALSE(WinIsEnabled(DlgGetItem(Active(), 104)));
            WinSetCursorPos(200, 200);
          },
          Click(103),
          Take(1, 3), // a second Misc. Notes row whose text stays empty
          Click(IDOK),
      },
      "Edit Person");
  // The remaining note now sits under the first tag, while its text keeps its own number.
  EXPECT_EQ(NoteNumber(TAG_NOTES), second);
  EXPECT_EQ(Text(first), "First") << "still there until the commit";
  EditCacheCommit(rec_);
  EXPECT_EQ(Text(first), "First") << "still there until the record is written";
  // The old text goes only in this last step, so a record in the file never points at a text that
  // is already gone.
  EditCacheReleaseOld();
  EXPECT_LE(ListTextLength(REC_TEXT, first), 0) << "the deleted note's text is gone";
  EXPECT_EQ(NoteNumber(TAG_NOTES), second);
  // The number 0 alone could mean a missing item, so the item is checked first.
  MemOwned empty(RecGetItem(rec_, TAG_NOTES + 1));
  ASSERT_NE(empty.get(), 0u) << "the added field is kept";
  EXPECT_EQ(NoteNumber(TAG_NOTES + 1), 0);
}

TEST_F(RecordPages, TheNotesPageWithCitationsShowsTheMarkAtTheCaret) {
  // Set before the dialog opens, because it decides which form of the notes page is built;
  // TearDown clears it.
  SettingsSetShort(FS_OFF_SHOW_SOURCE_CITATIONS, 1);
  int32_t person = NewPerson(1, "John", "Smith");
  ListReadRecord(REC_PERSON, rec_, person);
  Run(1, 401,
      {
          [] {
            EXPECT_NE(DlgGetItem(Active(), 109), 0u) << "the citation form";
            EXPECT_EQ(FieldText(102), "") << "a Misc. Notes row of its own";
            EXPECT_FALSE(WinIsEnabled(DlgGetItem(Active(), 114)));
          },
          Screenshot("notes_page_citations.png"),
          Click(IDCANCEL),
      },
      "Edit Person");
  MemOwned row(RecGetItem(rec_, TAG_NOTES));
  // The page showed a row of its own making for a person without notes, and that row must not turn
  // up in the record.
  EXPECT_EQ(row.get(), 0u) << "Cancel took nothing into the record";
}

// ---- Marriage

struct MarriageCase {
  // The name is used as the trace text, so a failure says which of the cases it came from.
  const char* name;
  bool wife;         // both partners, or the husband alone
  int16_t startPick; // item of the start pop-up (0 none): 1 Unmarried, 3 Marriage, 4 Common Law
  int16_t endPick;   // item of the end pop-up (0 none): 1 None, 3 Divorce, 4 Separation ...
  int16_t slot95;    // status stored, -1 no item
  int16_t slot96;
};

TEST_F(RecordPages, MarriageStatusesAreStoredAsTheCoupleItems) {
  const MarriageCase cases[] = {
      {"an empty slot shows Marriage for a couple", true, 0, 0, STATUS_MARRIAGE, -1},
      {"and Unmarried for a partner alone", false, 0, 0, -1, -1},
      {"married then divorced", true, 3, 3, STATUS_MARRIAGE, STATUS_DIVORCE},
      {"common law, separated", true, 4, 4, STATUS_COMMON_LAW, STATUS_SEPARATION},
      {"unmarried with both partners", true, 1, 0, STATUS_UNMARRIED, -1},
      {"unmarried with a partner missing", false, 1, 0, -1, -1},
  };
  for (const MarriageCase& c : cases) {
    SCOPED_TRACE(c.name);
    int32_t john = NewPerson(1, "John", "Smith");
    // Without a wife the second partner is 0, the case in which the page does not show the couple
    // list.
    int32_t family = FamilyNew(john, c.wife ? NewPerson(2, "Mary", "Jones") : 0);
    LoadFamily(family);
    // The cases share one test body, and SetUp does not run between them, so the remembered row is
    // cleared by hand.
    gFactsPageRow = -1;
    // The step holds a reference to the case, which is fine because the dialog has ended before
    // the loop moves on.
    std::vector<Step> steps{
        [&c] { EXPECT_EQ(Visible(100), c.wife) << "the couple list only for a couple"; }};
    if (c.startPick) {
      // These pop-ups stay open only while the button is down, hence the pair of a hold and a
      // release. The start pop-up has 4 rows and the end one 5.
      steps.push_back(Hold(101));
      steps.push_back(TakeHeld(c.startPick, 4));
    }
    if (c.endPick) {
      // Typed before the end status is chosen, so it lands in the start row; the check at the end
      // of the loop looks for it there.
      steps.push_back([] { WinTestText("3 Sep 1950"); });
      steps.push_back(Hold(102));
      steps.push_back(TakeHeld(c.endPick, 5));
      steps.push_back([] {
        MemHandle list = DynaListGetHandle(Active(), 100);
        EXPECT_EQ(DynaListGetCount(list), 2) << "an end status adds its row";
        EXPECT_TRUE(Visible(102));
      });
    } else if (c.startPick == 1) {
      // Unmarried leaves nothing to list, so both the couple list and the end status control
      // disappear.
      steps.push_back([] {
        EXPECT_FALSE(Visible(100));
        EXPECT_FALSE(Visible(102));
      });
    }
    steps.push_back(Click(IDOK));
    EXPECT_EQ(Run(2, 405, steps, "Edit Family"), IDOK);
    EXPECT_EQ(gHost.saveAnswer, PAGE_STORED);
    // Unmarried is stored as an item only when both partners exist; with one missing, the expected
    // -1 means the slot stays empty.
    EXPECT_EQ(CoupleStatus(TAG_MARRIAGE), c.slot95);
    EXPECT_EQ(CoupleStatus(TAG_COUPLE_END), c.slot96);
    if (c.endPick) {
      DateEntry date{};
      FamilyRecGetCoupleEvent(rec_, 0, &date, nullptr, nullptr, nullptr);
      EXPECT_NE(date.value, 0u) << "the date typed into the start row";
    }
  }
}

TEST_F(RecordPages, UnmarriedEmptiesTheStartRowAndMarriageStartsAfresh) {
  int32_t family = FamilyNew(NewPerson(1, "John", "Smith"), NewPerson(2, "Mary", "Jones"));
  LoadFamily(family);
  MemOwned item(ItemNew(1, STATUS_MARRIAGE));
  DateEntry date{};
  // The status is passed along with the date, and the result must be 0 before the date is put into
  // the item.
  ASSERT_EQ(DateParseQuiet("1 Jun 1890", &date, STATUS_MARRIAGE, 0), 0);
  ItemSetDate(item.get(), 0, &date);
  ItemSetPart(item.get(), 1, 6, "Leeds");
  RecPutItem(rec_, TAG_MARRIAGE, item.get());
  // A marriage that has already ended gives the page two rows, which the first step checks.
  MemOwned end(ItemNew(1, STATUS_ANNULMENT));
  RecPutItem(rec_, TAG_COUPLE_END, end.get());
  SettingsSetShort(FS_OFF_SHOW_SOURCE_CITATIONS, 1);
  Run(2, 405,
      {
          [] { EXPECT_EQ(DynaListGetCount(DynaListGetHandle(Active(), 100)), 2); },
          Screenshot("marriage_page.png"),
          Hold(101),
          TakeHeld(1, 4), // Unmarried
          Hold(101),
          TakeHeld(3, 4), // Marriage again
          [] { EXPECT_EQ(DynaListGetCount(DynaListGetHandle(Active(), 100)), 1); },
          Click(IDOK),
      },
      "Edit Family");
  EXPECT_EQ(CoupleStatus(TAG_MARRIAGE), STATUS_MARRIAGE);
  EXPECT_EQ(CoupleStatus(TAG_COUPLE_END), -1);
  // Filled with "x" beforehand, and date still holds 1890, so empty results show that the call
  // really wrote them.
  char place[ITEM_TEXT_MAX] = "x";
  FamilyRecGetCoupleEvent(rec_, 0, &date, place, nullptr, nullptr);
  EXPECT_EQ(date.value, 0u);
  EXPECT_STREQ(place, "");
}

TEST_F(RecordPages, EditStatusDialogStoresDatePlaceAndMemo) {
  MemOwned item(ItemNew(1, STATUS_MARRIAGE));
  // Part 1 is the place, and its length of 5 includes the closing zero of "York".
  ItemSetPart(item.get(), 1, 5, "York");
  RunSteps({
      [] {
        WinHandle dlg = Active();
        EXPECT_EQ(WinGetTextString(dlg), "Edit Marriage");
        EXPECT_EQ(FieldText(102), "York");
        // Sets the focus by hand, because the simulated typing goes to whichever control has it.
        CtlSetFocus(dlg, 101);
        WinTestText("12 May 1901");
      },
      [] {
        CtlSetFocus(Active(), 103);
        WinTestText("In the chapel");
      },
      Screenshot("edit_status_dialog.png"),
      Click(IDOK),
  });
  // The dialog is handed the item itself and edits it in place, so the results are read from the
  // same handle afterwards.
  EXPECT_EQ(ShowEditEventDlg(STATUS_MARRIAGE, static_cast<intptr_t>(item.get())), IDOK);
  DateEntry date{};
  ItemGetDate(item.get(), 0, &date);
  EXPECT_NE(date.value, 0u);
  char memo[ITEM_TEXT_MAX] = "";
  ItemGetPart(item.get(), 2, sizeof memo - 1, memo);
  EXPECT_STREQ(memo, "In the chapel");
}

// ---- Children

TEST_F(RecordPages, ChildrenPageRemovesAndAddsChildrenOnlyThroughTheTable) {
  int32_t john = NewPerson(1, "John", "Smith"), mary = NewPerson(2, "Mary", "Jones");
  int32_t tom = NewPerson(1, "Tom", "Smith"), ann = NewPerson(2, "Ann", "Smith");
  int32_t family = FamilyNew(john, mary);
  FamilyAddChild(family, tom);
  FamilyAddChild(family, ann);
  LoadFamily(family);
  // Opened after Tom and Ann have been linked, so the pending table starts with both of them.
  EditFamilyChildrenOpen(family);
  Run(2, 406,
      {
          [] {
            MemHandle list = DynaListGetHandle(Active(), 101);
            EXPECT_EQ(DynaListGetCount(list), 2);
            EXPECT_TRUE(WinIsEnabled(DlgGetItem(Active(), 105)));
          },
          Screenshot("children_page.png"),
          Click(104), // Tom, the selected row, loses the family
          [] { WinSetCursorPos(200, 200); },
          Click(102),
          Take(1, 7), // New Male Child...
          [] { WinTestText("Peter"); },
          Click(IDOK),
      },
      "Edit Family");
  EXPECT_EQ(gHost.saveAnswer, PAGE_STORED);
  EXPECT_EQ(EditFamilyChildrenChanged(), 1);
  // A separate record read from the file, since rec_ is the working copy and would not show what
  // is on disk.
  MemOwned stored(MemAlloc(EDIT_FAMILY_REC_BYTES));
  ListReadRecord(REC_FAMILY, stored.get(), family);
  int32_t first = 0;
  RecGetLong(stored.get(), TAG_CHILDREN, &first);
  // A child's entry holds more than the id, so the mask is needed before it can be compared with
  // one.
  EXPECT_EQ(first & static_cast<int32_t>(LINK_ID_MASK), tom) << "the file is untouched so far";

  EditFamilyChildrenCommit(rec_);
  std::vector<int32_t> kids;
  // The children stand without gaps from the first tag, so the first 0 ends the list.
  for (int16_t i = 0; i < LINK_MAX_CHILDREN; ++i) {
    int32_t v = 0;
    RecGetLong(rec_, static_cast<int16_t>(TAG_CHILDREN + i), &v);
    if (!v) break;
    kids.push_back(v & static_cast<int32_t>(LINK_ID_MASK));
  }
  ASSERT_EQ(kids.size(), 2u);
  // Ann has moved up into Tom's place, and the new child comes after her.
  EXPECT_EQ(kids[0], ann);
  char first_[NAME_TEXT_SIZE] = "", last[NAME_TEXT_SIZE] = "";
  PersonGetFirstName(kids[1], first_);
  PersonGetLastName(kids[1], last);
  EXPECT_STREQ(first_, "Peter");
  EXPECT_STREQ(last, "Smith") << "a new child takes the husband's surname";
  // The commit also changes the child's side of the link: Tom no longer has a parent family.
  EXPECT_EQ(PersonGetParentFamily(tom), 0);
}

// The Index dialog in its choose-a-person mode, answering the person the test names.
int32_t gChosen = 0;
// Posts its own OK while starting, so the dialog closes as soon as it handles messages. OK then
// writes the chosen id through the caller's pointer before it answers.
int16_t ChooseLogic(WinHandle dialog, int16_t code, const DlgLogicArgs& args) {
  if (code == DLG_INIT) WinPostMessage(dialog, WM_COMMAND, IDOK, 0);
  if (code != IDOK) return code == IDCANCEL ? IDCANCEL : 0;
  *reinterpret_cast<int32_t*>(args.a) = gChosen;
  return IDOK;
}

TEST_F(RecordPages, AnExistingPersonIsListedOnceAndLinkedOnSave) {
  int32_t john = NewPerson(1, "John", "Smith"), mary = NewPerson(2, "Mary", "Jones");
  int32_t tom = NewPerson(1, "Tom", "Smith"), carl = NewPerson(1, "Carl", "Brown");
  int32_t family = FamilyNew(john, mary);
  FamilyAddChild(family, tom);
  LoadFamily(family);
  EditFamilyChildrenOpen(family);
  IndexListRegisterClass();
  // Replaces dialog 146 for this test only; TearDown removes all installed dialog logic.
  DlgLogicInstall(146, ChooseLogic);
  uint32_t beeps = OsBeepCount();
  auto addExisting = [](int32_t person) {
    return std::vector<Step>{[person] {
                               // Set inside the step, because both lists of steps are made before
                               // the dialog runs, and a value set then would be Carl for both.
                               gChosen = person;
                               WinSetCursorPos(200, 200);
                             },
                             Click(102), Take(4, 7)}; // Existing Male Child...
  };
  std::vector<Step> steps = addExisting(tom);
  for (Step& s : addExisting(carl))
    steps.push_back(s);
  // Two rows, Tom and Carl: choosing Tom a second time added nothing.
  steps.push_back([] { EXPECT_EQ(DynaListGetCount(DynaListGetHandle(Active(), 101)), 2); });
  steps.push_back(Click(IDOK));
  Run(2, 406, steps, "Edit Family");
  // Compared with the count taken at the start, so beeps from earlier tests do not matter.
  EXPECT_EQ(OsBeepCount(), beeps + 1) << "Tom is a child already";
  EditFamilyChildrenCommit(rec_);
  int32_t second = 0;
  RecGetLong(rec_, TAG_CHILDREN + 1, &second);
  EXPECT_EQ(second & static_cast<int32_t>(LINK_ID_MASK), carl);
  EXPECT_EQ(PersonGetParentFamily(carl), family);
}

// ---- Default lists

TEST_F(RecordPages, DefaultListsAreWrittenBackWhenThePageCloses) {
  ASSERT_EQ(ListReadRecord(REC_DEFINITION, rec_, DEF_ID_PERSON_DEFAULTS), 0);
  // Collects the field numbers from consecutive tags and stops at the first missing item, so the
  // result is the list in its stored order.
  auto fields = [this](int16_t first) {
    std::vector<int16_t> out;
    for (int16_t tag = first;; ++tag) {
      MemOwned item(RecGetItem(rec_, tag));
      if (!item) break;
      int16_t f = 0;
      ItemGetPart(item.get(), 0, 2, &f);
      out.push_back(f);
    }
    return out;
  };
  std::vector<int16_t> events = fields(TAG_EVENTS);
  // With fewer than two events, moving the first one to the end would change nothing and prove
  // nothing.
  ASSERT_GE(events.size(), 2u);
  Run(3, 421,
      {
          Screenshot("default_events_page.png"),
          ClickRow(100, 0),
          Click(102), // the first default event goes
          [] { WinSetCursorPos(200, 200); },
          Click(101),
          Take(1, 5), // and comes back at the end
          Click(IDCANCEL),
      },
      "Default Person Fields");
  // The expected list is the old one turned by one place: a, b, c becomes b, c, a.
  std::vector<int16_t> expected(events.begin() + 1, events.end());
  expected.push_back(events.front());
  EXPECT_EQ(fields(TAG_EVENTS), expected) << "written even when the dialog is cancelled";
  // The last row's tag is the first plus the count less one; with three events that is TAG_EVENTS
  // + 2.
  MemOwned last(RecGetItem(rec_, static_cast<int16_t>(TAG_EVENTS + expected.size() - 1)));
  DateEntry date{};
  // In these items part 0 is the field number, so the date is part 1, unlike the marriage items,
  // which have it in part 0.
  ItemGetDate(last.get(), 1, &date);
  EXPECT_EQ(date.value, 0u) << "a new event row has no date";
}

} // namespace
