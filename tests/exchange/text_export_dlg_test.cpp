// The Export Text File dialog as a user works it: the field rows, the saved fields back on top
// and ticked (also after Cancel), the options read from and kept in the family file, Export
// through the save dialog, and the message when nothing is ticked; with a picture of it.
#include "exchange/text_export.h"

#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/record_buffers.h"
#include "core/record_tags.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "editing/definitions.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "tests/artifacts.h"
#include "tests/dialog_driving.h"
#include "tests/new_family_file.h"
#include "tests/test_util.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shells.h"
#include "ui/dynalist.h"
#include "ui/file_box.h"
#include "ui/msgbox.h"
#include "ui/progress.h"
#include "ui/services/dialog_logic.h"
#include "ui/sys_palette.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Works the export dialog through scripted steps and checks what it shows, what it stores and what
// it writes. A step pairs a window title with a handler; the steps are queued before the modal
// call and run in turn while it blocks. The fixture opens a new family file with Ada and Bo and
// marks Bo, so the two counts differ. Choices are checked afterwards in the stored field list and
// settings, which outlast the dialog. A field code holds a kind in its high bits and a number
// below: 0x7000 | 35 is 0x7023.
constexpr FieldCode kLast = 0x7000 | 35, kBirthPlace = 0x4000 | FIELD_BIRTH;

class TextExportDialog : public testing::Test {
protected:
  std::string folder;
  void SetUp() override {
    WinTestReset();
    MsgBoxTestReset(1);
    folder = TestFolder();
    ASSERT_NO_FATAL_FAILURE(OpenNewFamilyFile(folder));
    CtlRegisterClasses();
    // Created by the first test that needs it and reused by later ones, since TearDown leaves it
    // in place.
    if (!gPalette) SysCreatePalette();
    TextExportInstallDialogLogic();
    for (const char* first : {"Ada", "Bo"}) {
      int32_t id = PersonNew(1);
      ListReadRecord(REC_PERSON, gPersonRec, id);
      // Copies of the literals, so that the record call gets writable buffers.
      std::string f = first, l = "Lind";
      RecSetString(gPersonRec, TAG_FIRST_NAME, f.data());
      RecSetString(gPersonRec, TAG_LAST_NAME, l.data());
      // Until this write the names are only in the shared buffer, which the next round reads over.
      ListWriteRecord(REC_PERSON, gPersonRec);
    }
    ListSetFlag(REC_PERSON, 2, 1, 1);
  }
  void TearDown() override {
    DlgLogicRemoveAll();
    FieldCatalogueFree();
    RecBuffersFree();
    StoreCloseFile();
    // The path and name are globals, cleared so the next test does not start with those of a
    // closed file.
    gFamilyFilePath = PathSpec{};
    gFamilyFileName[0] = '\0';
    ProgressClose();
    WinTestReset();
  }
};

// One line of the field list as read from the dialog. The defaulted comparison covers label, code
// and tick together, so one expectation checks all three.
struct Row {
  std::string label;
  int32_t code;
  int16_t ticked;
  bool operator==(const Row&) const = default;
};

// Reads list 100 row by row: part 0 is the label, part 1 a two-byte tick, and the item's ID is the
// field code. Without a list the result is empty, which the first test refuses before it uses
// front().
std::vector<Row> Rows(WinHandle dlg) {
  std::vector<Row> rows;
  MemHandle list = DynaListGetHandle(dlg, 100);
  for (int16_t r = 0; list && r < DynaListGetCount(list); ++r) {
    MemHandle row = DynaListGetRow(list, r);
    char text[128] = {};
    int16_t on = 0;
    // One byte less than the buffer, which starts zeroed, so the text stays terminated.
    ItemGetPart(row, 0, sizeof text - 1, text);
    ItemGetPart(row, 1, 2, &on);
    rows.push_back({text, ItemGetId(row), on});
  }
  return rows;
}

// Writes the tick straight into the row's data, without a click, and redraws the list once at the
// end. A label that matches no row changes nothing.
void Tick(WinHandle dlg, const std::string& label, int16_t on) {
  MemHandle list = DynaListGetHandle(dlg, 100);
  for (int16_t r = 0; r < DynaListGetCount(list); ++r) {
    MemHandle row = DynaListGetRow(list, r);
    char text[128] = {};
    ItemGetPart(row, 0, sizeof text - 1, text);
    if (label == text) ItemSetPart(row, 1, 2, &on);
  }
  DynaListRefresh(list, -1);
}

// Posts the click, so the calling handler finishes before the dialog reacts and perhaps closes.
void Press(WinHandle dlg, int32_t id) {
  WinPostMessage(DlgGetItem(dlg, id), BM_CLICK, 0, 0);
}

// Copies the stored codes, in their stored order, into plain 16-bit values that compare with the
// expected lists.
std::vector<uint16_t> Saved() {
  std::vector<uint16_t> out;
  for (FieldCode c : TextOutSavedFields())
    out.push_back(c);
  return out;
}

TEST_F(TextExportDialog, ListsEveryFieldAndKeepsTheChoiceEvenOnCancel) {
  std::vector<Row> first, second;
  std::string all, marked;
  bool shot = false;
  Steps({
      {"Export Text File",
       [&](WinHandle dlg) {
         first = Rows(dlg);
         all = DlgGetItemTextString(dlg, 101);
         marked = DlgGetItemTextString(dlg, 102);
         Tick(dlg, "Last Name", 1);
         Tick(dlg, "Birth Place", 1);
         DlgCheckRadioButton(dlg, 104, 105, 105);
         DlgCheckButton(dlg, 106, BST_CHECKED);
         shot = WinSaveScreenshot(dlg, Artifacts() + "/export_text_file.png");
         Press(dlg, IDCANCEL);
       }},
  });
  EXPECT_EQ(ShowExportTextFileDlg(), IDCANCEL);
  EXPECT_TRUE(shot);
  EXPECT_EQ(all, "All Individuals (2)");
  EXPECT_EQ(marked, "Marked Individuals (1)");
  ASSERT_FALSE(first.empty());
  EXPECT_EQ(first.front(), (Row{"Person ID", 0x8001, 0}));
  // Counts instead of searching, so a field listed twice fails as well as a missing one.
  auto has = [&](const std::string& label) {
    return std::count_if(first.begin(), first.end(), [&](auto& r) { return r.label == label; });
  };
  for (const char* label : {"First Name", "Last Name", "Family ID", "Marriage Date", "Birth Date",
                            "Birth Place", "Death Date", "Occupation"})
    EXPECT_EQ(has(label), 1) << label;
  EXPECT_EQ(has("Child's Name"), 0) << "kind 9 fields are no person's";
  EXPECT_EQ(has("F"), 0);
  EXPECT_EQ(has("-"), 0);
  EXPECT_TRUE(std::all_of(first.begin(), first.end(), [](auto& r) { return r.ticked == 0; }));

  // Cancel kept the ticks in list order and the options.
  EXPECT_EQ(Saved(), (std::vector<uint16_t>{kLast, kBirthPlace}));
  EXPECT_EQ(SettingsGetLong(FS_OFF_TEXT_EXPORT_COMMA), 1);
  EXPECT_EQ(SettingsGetLong(FS_OFF_TEXT_EXPORT_QUOTES), 1);
  // The sort order was not touched in the dialog; 4 is the order by ID.
  EXPECT_EQ(SettingsGetShort(FS_OFF_TEXT_EXPORT_SORT), 4);

  // Saved in another order (and with a code no row has), they come back first in that order.
  std::vector<uint16_t> codes{kBirthPlace, 0x2000 | 499, kLast};
  // Three codes of two bytes each make the length 6.
  ListWriteText(REC_LAYOUT, TEXT_EXPORT_FIELDS_ITEM, reinterpret_cast<const char*>(codes.data()),
                6);
  std::string comma;
  uint32_t quotes = 0;
  SettingsSetShort(FS_OFF_TEXT_EXPORT_SORT, 9); // no order of the menu: ID Number
  Steps({
      {"Export Text File",
       [&](WinHandle dlg) {
         second = Rows(dlg);
         comma = DlgIsButtonChecked(dlg, 105) == BST_CHECKED ? "comma" : "tab";
         quotes = DlgIsButtonChecked(dlg, 106);
         Press(dlg, IDCANCEL);
       }},
  });
  EXPECT_EQ(ShowExportTextFileDlg(), IDCANCEL);
  // The same number of rows means that the unknown code added none and that the two fields moved
  // to the top are not listed a second time.
  ASSERT_EQ(second.size(), first.size());
  EXPECT_EQ(second[0], (Row{"Birth Place", kBirthPlace, 1}));
  EXPECT_EQ(second[1], (Row{"Last Name", kLast, 1}));
  // Behind the saved fields the others follow from the start of the usual order, so Person ID is
  // now third.
  EXPECT_EQ(second[2], first[0]);
  // Cancel replaced the stored 9 with the order the dialog had fallen back to.
  EXPECT_EQ(SettingsGetShort(FS_OFF_TEXT_EXPORT_SORT), 4);
  EXPECT_EQ(comma, "comma");
  EXPECT_EQ(quotes, static_cast<uint32_t>(BST_CHECKED));
}

TEST_F(TextExportDialog, ExportWritesTheChosenFileAndNothingTickedOnlyAsks) {
  const std::string target = folder + "/people.txt";
  int16_t afterNothing = 0;
  // The same title stands twice because the first Export leaves the dialog open, and the second
  // step then finds it again.
  Steps({
      {"Export Text File",
       [&](WinHandle dlg) {
         DlgCheckRadioButton(dlg, 101, 102, 102);
         Press(dlg, IDOK); // nothing ticked: message 86, the dialog stays
       }},
      {"Export Text File",
       [&](WinHandle dlg) {
         // Read one step later, since the click posted before is handled only after its handler
         // has returned.
         afterNothing = MsgBoxLastShown();
         Tick(dlg, "First Name", 1);
         Press(dlg, IDOK);
       }},
      {"Save Data File",
       [&](WinHandle box) {
         FileBoxSetName(box, target);
         Press(box, IDOK);
       }},
  });
  EXPECT_EQ(ShowExportTextFileDlg(), IDOK);
  EXPECT_EQ(afterNothing, 86);
  std::ifstream in(target, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  EXPECT_EQ(s.str(), "\xEF\xBB\xBF"
                     "First Name\r\nBo\r\n"); // the marked one
  // Export keeps the choice of people as well, just as Cancel keeps the other options.
  EXPECT_EQ(SettingsGetLong(FS_OFF_TEXT_EXPORT_MARKED), 1);
}

} // namespace
