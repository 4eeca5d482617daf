// The speed-name lists as a family file keeps them (a stored list that does not hold together
// loads empty) and the Speed Names dialog: both lists in their grids, New, Duplicate, Delete,
// Clear and Fill, the switch, Save making the first row the most recent name, and Cancel.
#include "editing/speed_names.h"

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
#include "editing/edit_dialogs.h"
#include "platform/dlg.h"
#include "platform/gdi.h"
#include "platform/os_system.h"
#include "platform/win.h"
#include "tests/artifacts.h"
#include "tests/dialog_driving.h"
#include "tests/test_util.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shells.h"
#include "ui/dynalist.h"
#include "ui/gattab.h"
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

// A stored list block: {i32 total, u16 capacity, u16 count} and the entries as given.
struct Entry {
  // The size counts these four bytes as well as the text, so "Leeds" with its NUL is 4 + 6 = 10.
  // Rank 1 is the most recent name.
  uint16_t size, rank;
  std::string bytes; // the text with its NUL and padding
};
// By default the header agrees with the entries; the other arguments falsify one figure each, and
// a count of -1 means the true one. Boston (12 bytes) and Leeds (10) give a total of 8 + 12 + 10 =
// 30.
std::vector<uint8_t> Block(const std::vector<Entry>& entries, int32_t totalDelta = 0,
                           uint16_t capacity = 100, int32_t count = -1) {
  // Room for the header, filled in last because the total is known only then.
  std::vector<uint8_t> b(8);
  for (const Entry& e : entries) {
    size_t at = b.size();
    b.resize(at + 4);
    // The size is written as the entry states it, while the bytes go in at their real length, so a
    // case can make the two disagree.
    std::memcpy(&b[at], &e.size, 2);
    std::memcpy(&b[at + 2], &e.rank, 2);
    b.insert(b.end(), e.bytes.begin(), e.bytes.end());
  }
  int32_t total = static_cast<int32_t>(b.size()) + totalDelta;
  auto n = static_cast<uint16_t>(count < 0 ? static_cast<int32_t>(entries.size()) : count);
  std::memcpy(&b[0], &total, 4);
  std::memcpy(&b[4], &capacity, 2);
  std::memcpy(&b[6], &n, 2);
  return b;
}
// Makes a sound entry: the text is ended and padded to an even length. "Boston" needs 7 bytes, is
// padded to 8 and gets the size 12.
Entry Name(const char* text, uint16_t rank) {
  std::string bytes(text);
  bytes.push_back('\0');
  if (bytes.size() % 2) bytes.push_back('\0');
  return Entry{static_cast<uint16_t>(4 + bytes.size()), rank, bytes};
}

// Text and rank are joined as "Leeds:1", so one comparison checks order, names and ranks together.
std::vector<std::string> Names(MemHandle list) {
  std::vector<std::string> out;
  char name[SPEED_NAME_MAX + 1];
  for (int16_t i = 0; i < SpeedListCount(list); ++i) {
    int16_t rank = SpeedListGetName(list, name, i);
    out.push_back(std::string(name) + ":" + std::to_string(rank));
  }
  return out;
}

// Reads what the grid shows at this moment, which is not in the speed list until the dialog is
// saved.
std::vector<std::string> GridNames(WinHandle dlg, int16_t id) {
  std::vector<std::string> out;
  MemHandle grid = DynaListGetHandle(dlg, id);
  for (int16_t r = 0; r < DynaListGetCount(grid); ++r) {
    char name[300] = "";
    ItemGetPart(DynaListGetRow(grid, r), 0, 299, name);
    out.push_back(name);
  }
  return out;
}

class SpeedNames : public testing::Test {
protected:
  // The settings and the program folder are globals shared with other tests in the process, so
  // they are copied first and put back in TearDown.
  void SetUp() override {
    std::memcpy(savedSettings_, gFileSettings, FS_SIZE);
    std::snprintf(savedFolder_, sizeof savedFolder_, "%s", gProgramFolder);
    std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", TestFolder().c_str());
    WinTestReset();
    MsgBoxTestReset(1);
    CtlRegisterClasses();
    if (!gPalette) SysCreatePalette();
    // boldMade_ stays 0 if the font already existed, so that TearDown deletes a font made here and
    // never someone else's.
    if (!gDialogBoldFont) gDialogBoldFont = boldMade_ = CtlCreateFont(102);
    PathSplit(spec_, (TestFolder() + "/family.kfw").c_str());
    ASSERT_EQ(StoreNewFamilyFile(spec_, 1), 0);
    ASSERT_EQ(StoreOpenFamilyFile(spec_), 0); // makes and loads both lists
    EditingInstallDialogLogic();
  }
  void TearDown() override {
    DlgLogicRemoveAll();
    // A test may have closed the file itself, so this is checked first.
    if (StoreIsOpen()) StoreCloseFamilyFile();
    WinTestReset();
    MsgBoxTestReset(1);
    if (boldMade_) {
      GdiDeleteObject(boldMade_);
      gDialogBoldFont = boldMade_ = 0;
    }
    std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", savedFolder_);
    std::memcpy(gFileSettings, savedSettings_, FS_SIZE);
  }
  // Stores the bytes as the file's places list and loads them the way an opened file would. The
  // caller uses the handle returned, not the one passed in, and frees it.
  static MemHandle Loaded(const std::vector<uint8_t>& blob) {
    EXPECT_EQ(StorePutBlob(BLOB_SPEED_PLACES, blob.data(), static_cast<int32_t>(blob.size())), 0);
    return SpeedListLoad(SpeedListCreate(), BLOB_SPEED_PLACES);
  }
  static int32_t Person(const char* last) {
    int32_t id = PersonNew(1);
    MemOwned rec(MemAlloc(100));
    ListReadRecord(REC_PERSON, rec.get(), id);
    // The record call needs writable characters, which a const char* cannot give.
    std::string copy = last;
    RecSetString(rec.get(), TAG_LAST_NAME, copy.data());
    ListWriteRecord(REC_PERSON, rec.get());
    return id;
  }
  static void Click(WinHandle dlg, int16_t id) { DlgSendItemMessage(dlg, id, BM_CLICK, 0, 0); }

  uint8_t savedSettings_[FS_SIZE];
  PathSpec spec_{};
  uint32_t boldMade_ = 0;
  char savedFolder_[sizeof gProgramFolder] = {};
};

} // namespace

TEST_F(SpeedNames, AStoredListIsCheckedEntryByEntryBeforeUse) {
  Entry boston = Name("Boston", 2), leeds = Name("Leeds", 1);
  Entry odd = leeds;
  odd.size = 9;
  Entry longer = leeds; // a size past what its text needs
  longer.size = 12, longer.bytes += "\0\0";
  // Size and length agree, 4 + 6 = 10, so the missing NUL is the one thing wrong with this entry.
  Entry unended = Entry{10, 1, std::string("Leedsx")};
  // The list stands or falls as a whole: a bad second entry loses the good first one too. The
  // header must fit exactly as well; with a count of 1 for two entries, the 10 bytes of Leeds
  // would be left over.
  struct Case {
    const char* what;
    std::vector<uint8_t> blob;
    size_t names;
  } cases[] = {
      {"sound", Block({boston, leeds}), 2},
      {"total differs from size", Block({boston, leeds}, 2), 0},
      {"count beyond the entries", Block({boston, leeds}, 0, 100, 3), 0},
      {"count below the entries", Block({boston, leeds}, 0, 100, 1), 0},
      {"count above the capacity", Block({}, 0, 100, 101), 0},
      {"capacity other than 100", Block({boston, leeds}, 0, 50), 0},
      {"odd entry size", Block({boston, odd}), 0},
      {"entry larger than its text", Block({boston, longer}), 0},
      {"text without its end", Block({boston, unended}), 0},
      {"rank repeated", Block({Name("Boston", 1), leeds}), 0},
      {"rank beyond the count", Block({Name("Boston", 3), leeds}), 0},
      {"entry past the total", Block({Entry{200, 1, "Leeds"}}), 0},
  };
  for (const Case& c : cases) {
    MemHandle list = Loaded(c.blob);
    EXPECT_EQ(static_cast<size_t>(SpeedListCount(list)), c.names) << c.what;
    if (c.names == 0) {
      // A rejected list is cut back to its 8-byte header and must still work, so a name is added
      // to it.
      EXPECT_EQ(MemSize(list), 8u) << c.what; // reset to the empty header
      EXPECT_EQ(SpeedListAddName(list, "Paris"), 0) << c.what;
      EXPECT_EQ(SpeedListCount(list), 1) << c.what;
    }
    SpeedListFree(list);
  }
  MemHandle list = Loaded(Block({boston, leeds}));
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Boston:2", "Leeds:1"}));
  SpeedListFree(list);
}

TEST_F(SpeedNames, TheDialogEditsBothListsAndSaveMakesTheFirstRowTheMostRecent) {
  // Names added later are more recent, so the ranks start as Brown 1, Jones 2, Smith 3, while the
  // grid shows them sorted.
  for (const char* n : {"Smith", "Jones", "Brown"})
    SpeedListAddName(gSpeedSurnames, n);
  SpeedListAddName(gSpeedPlaces, "Leeds");
  SettingsSetLong(FS_OFF_SPEED_NAMES_ON, 1);
  std::vector<std::string> shown, places, afterEdits;
  std::string count;
  bool duplicateOn = false;
  // The dialog is modal, so its steps are set up before it is shown. They collect values by
  // reference and the checks follow once it has closed.
  Steps({[&](WinHandle dlg) {
    shown = GridNames(dlg, 101);
    count = DlgGetItemTextString(dlg, 103);
    duplicateOn = WinIsEnabled(DlgGetItem(dlg, 109));
    WinSaveScreenshot(dlg, ArtifactsOrTestFolder() + "/speed_names.png");
    Click(dlg, 109); // Brown Copy, appended and opened for editing
    MemHandle grid = DynaListGetHandle(dlg, 101);
    DynaListEndEdit(grid);
    // The copy was appended, so Smith is still the third row. The edit is ended first, as
    // Duplicate leaves the new row open.
    DynaListSetSel(grid, 2); // Smith
    Click(dlg, 108);
    afterEdits = GridNames(dlg, 101);
    // The tab is moved by code, and the WM_COMMAND after it tells the dialog to switch lists.
    GatTabSetSel(DlgGetItem(dlg, 100), 1);
    WinSendMessage(dlg, WM_COMMAND, 100, 0);
    places = GridNames(dlg, 102);
    // Clear works on the list of the current tab; the surnames keep their three rows.
    Click(dlg, 110); // the places cleared
    DlgCheckRadioButton(dlg, 105, 106, 106);
    Click(dlg, IDOK);
  }});
  EXPECT_EQ(ShowSpeedNamesDlg(), IDOK);
  EXPECT_EQ(shown, (std::vector<std::string>{"Brown", "Jones", "Smith"}));
  EXPECT_EQ(count, "3");
  EXPECT_TRUE(duplicateOn);
  // Saving ranks the rows from the top: Brown 1, Jones 2, Brown Copy 3. The list itself is kept
  // sorted, so Brown Copy comes before Jones there with the higher rank.
  EXPECT_EQ(afterEdits, (std::vector<std::string>{"Brown", "Jones", "Brown Copy"}));
  EXPECT_EQ(places, (std::vector<std::string>{"Leeds"}));
  // The grid's first row is the most recent name, the last the oldest.
  EXPECT_EQ(Names(gSpeedSurnames),
            (std::vector<std::string>{"Brown:1", "Brown Copy:3", "Jones:2"}));
  EXPECT_EQ(SpeedListCount(gSpeedPlaces), 0);
  EXPECT_EQ(SettingsGetLong(FS_OFF_SPEED_NAMES_ON), 0);

  // Cancel changes nothing, whatever was done in the grids.
  Steps({[&](WinHandle dlg) {
    // Clears the surnames and turns the switch on in the dialog, so that both a list and the
    // setting would differ if Cancel saved anything.
    Click(dlg, 110);
    DlgCheckRadioButton(dlg, 105, 106, 105);
    Click(dlg, IDCANCEL);
  }});
  EXPECT_EQ(ShowSpeedNamesDlg(), IDCANCEL);
  EXPECT_EQ(SpeedListCount(gSpeedSurnames), 3);
  EXPECT_EQ(SettingsGetLong(FS_OFF_SPEED_NAMES_ON), 0);
}

TEST_F(SpeedNames, FillTakesTheFirstHundredDistinctNamesOfTheFile) {
  // 120 people share 110 names, the last ten repeating Name1000 to Name1009. Taking the first
  // hundred distinct ones ends at Name1099 and leaves out the other ten, as well as Hart and Wood.
  for (int i = 0; i < 120; ++i)
    Person(("Name" + std::to_string(1000 + i % 110)).c_str());
  Person("Al"); // too short to be a speed name
  int32_t h = Person("Hart"), w = Person("Wood");
  int32_t f = FamilyNew(h, w);
  MemOwned rec(MemAlloc(100));
  ListReadRecord(REC_FAMILY, rec.get(), f);
  int16_t old = 0;
  MemOwned item(FamilyRecLoadCoupleItem(rec.get(), 0, &old));
  // The place goes into part 1 of the couple item, 5 letters and the NUL. It must be put back and
  // written, since Fill reads the file.
  ItemSetPart(item.get(), 1, 6, "Leeds");
  FamilyRecPutCoupleItem(rec.get(), 0, COUPLE_STATUS_MARRIAGE, item.get());
  ListWriteRecord(REC_FAMILY, rec.get());
  std::vector<std::string> surnames, placeNames;
  Steps({[&](WinHandle dlg) {
    // Fill serves the current tab, so it is clicked once for surnames and again after the switch
    // to places.
    Click(dlg, 111);
    surnames = GridNames(dlg, 101);
    GatTabSetSel(DlgGetItem(dlg, 100), 1);
    WinSendMessage(dlg, WM_COMMAND, 100, 0);
    Click(dlg, 111);
    placeNames = GridNames(dlg, 102);
    Click(dlg, IDOK);
  }});
  EXPECT_EQ(ShowSpeedNamesDlg(), IDOK);
  // Must be fatal, since front and back of an empty vector are undefined.
  ASSERT_EQ(surnames.size(), 100u);
  EXPECT_EQ(surnames.front(), "Name1000");
  EXPECT_EQ(surnames.back(), "Name1099");
  EXPECT_EQ(placeNames, (std::vector<std::string>{"Leeds"}));
  EXPECT_EQ(SpeedListCount(gSpeedSurnames), 100);
  char out[SPEED_NAME_MAX + 1];
  EXPECT_EQ(SpeedListComplete(gSpeedPlaces, "le", out), 0);
  EXPECT_STREQ(out, "Leeds");
}

TEST_F(SpeedNames, WhatSaveMakesIsThereAfterTheFileIsClosedAndOpenedAgain) {
  SettingsSetLong(FS_OFF_SPEED_NAMES_ON, 1);
  Steps({[&](WinHandle dlg) {
    Click(dlg, 107); // a new row, opened for editing
    MemHandle grid = DynaListGetHandle(dlg, 101);
    DynaListEndEdit(grid);
    // The list was empty, so the new row is row 0. The text is put straight into the row once the
    // edit has ended, 6 letters and the NUL.
    ItemSetPart(DynaListGetRow(grid, 0), 0, 7, "Hartly");
    WinSendMessage(dlg, WM_COMMAND, 112, 0); // as the grid says after an edit
    DlgCheckRadioButton(dlg, 105, 106, 106);
    Click(dlg, IDOK);
  }});
  EXPECT_EQ(ShowSpeedNamesDlg(), IDOK);
  // Closing answers 1 on success, while opening answers 0. The names checked below therefore come
  // from the file and not from memory.
  ASSERT_EQ(StoreCloseFamilyFile(), 1);
  ASSERT_EQ(StoreOpenFamilyFile(spec_), 0);
  EXPECT_EQ(Names(gSpeedSurnames), (std::vector<std::string>{"Hartly:1"}));
  EXPECT_EQ(SettingsGetLong(FS_OFF_SPEED_NAMES_ON), 0);
}

TEST_F(SpeedNames, DuplicateRefusesANameWithNoRoomForItsCopyWithABeep) {
  // With " Copy" added the name would have 255 characters, more than Duplicate accepts.
  const std::string longName(250, 'x');
  SpeedListAddName(gSpeedSurnames, longName.c_str());
  SpeedListAddName(gSpeedSurnames, "Smith");
  // The beeps are counted as a difference, because the counter may not start at zero.
  uint32_t beeps = OsBeepCount();
  std::vector<std::string> after;
  Steps({[&](WinHandle dlg) {
    DynaListSetSel(DynaListGetHandle(dlg, 101), 1); // the long name sorts after "Smith"
    Click(dlg, 109);
    // The refusal must leave the dialog usable: the short name is duplicated right after it, and
    // without a further beep.
    DynaListSetSel(DynaListGetHandle(dlg, 101), 0);
    Click(dlg, 109);
    DynaListEndEdit(DynaListGetHandle(dlg, 101));
    after = GridNames(dlg, 101);
    Click(dlg, IDCANCEL);
  }});
  EXPECT_EQ(ShowSpeedNamesDlg(), IDCANCEL);
  EXPECT_EQ(OsBeepCount() - beeps, 1u);
  EXPECT_EQ(after, (std::vector<std::string>{"Smith", longName, "Smith Copy"}));
}
