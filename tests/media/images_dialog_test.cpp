// The Images dialog driven by clicks over a small family file: the couple and the preferred
// labels, the details of the selected row, Remove Link, Add Image through the Open dialog, the
// memo, the limit of "Add Image..." counted from the rows, the rows stored when it closes
// (and not when the family file closed first); the small dialogs; and a screenshot.
#include "media/images_dialog.h"

#include "core/item_block.h"
#include "core/record_items.h"
#include "core/value_list.h"
#include "media/image_items.h"
#include "media/image_kit.h"
#include "platform/dlg.h"
#include "platform/gdi.h"
#include "platform/win.h"
#include "tests/core/family_file_fixture.h"
#include "tests/platform/dlg_test_util.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shell.h"
#include "ui/dialog_shells.h"
#include "ui/dynalist.h"
#include "ui/file_box.h"
#include "ui/file_dialogs.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

int32_t gCardFamily = 0;
std::vector<int32_t> gWentTo;

class ImagesDialog : public FamilyFileTest {
protected:
  void SetUp() override {
    FamilyFileTest::SetUp();
    ASSERT_EQ(ListCreate(REC_SETTING, 80, 10), 0);
    folder_ = TestFolder();
    ImagesTestSetCurrentFolder("/nowhere/here");
    ImageKitTestQuietBoxes(true);
    WinTestReset();
    CtlRegisterClasses();
    if (!gDialogBoldFont) gDialogBoldFont = boldMade_ = CtlCreateFont(102);
    ImagesInstallDialogs();
    gFrameWnd = WinCreate(0, "STATIC", "frame", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, 0, 0, 0);
    WinSetActive(gFrameWnd);
    husband_ = Person(1, "John", "Smith");
    wife_ = Person(2, "Mary", "Jones");
    family_ = FamilyNew(husband_, wife_);
    gCardFamily = family_;
    gWentTo.clear();
    ImagesInstallShellServices(
        {[] { return gCardFamily; }, [](int32_t f) { gWentTo.push_back(f); }, nullptr, nullptr});
    std::snprintf(gStartFolder, sizeof gStartFolder, "%s", folder_.c_str());
  }
  void TearDown() override {
    if (gImagesDlg) WinDestroy(gImagesDlg);
    if (boldMade_) { // other tests draw with the layer's fonts alone
      GdiDeleteObject(boldMade_);
      gDialogBoldFont = boldMade_ = 0;
    }
    gStartFolder[0] = 0;
    ImagesInstallShellServices({});
    DlgLogicRemoveAll();
    WinTestReset();
    gFrameWnd = 0;
    gCardFamily = 0;
    ImageKitTestQuietBoxes(false);
    ImagesTestSetCurrentFolder(nullptr);
    FamilyFileTest::TearDown();
  }
  std::string Png(const std::string& name, int32_t w, int32_t h) {
    std::string p = folder_ + "/" + name;
    GdiBitmap bmp = GdiCreateBitmap(w, h, 1, 32);
    EXPECT_TRUE(GdiSaveBitmapPng(bmp, p));
    GdiDeleteObject(bmp);
    return p;
  }
  std::string Touch(const std::string& name) {
    std::string p = folder_ + "/" + name;
    std::ofstream(p, std::ios::binary) << "RIFF....WAVE";
    return p;
  }
  void Link(const std::vector<std::string>& paths) {
    ASSERT_EQ(ListReadRecord(REC_FAMILY, gFamilyRec, family_), 0);
    for (const std::string& path : paths) {
      PathSpec spec;
      PathSplit(spec, path.c_str());
      MemHandle item = ImagesNewItem(spec, family_);
      ASSERT_NE(item, 0u) << path;
      ASSERT_EQ(ImagesAppendItem(gFamilyRec, item), 0);
      MemFree(item);
    }
    ASSERT_EQ(ListWriteRecord(REC_FAMILY, gFamilyRec), 0);
  }
  std::vector<std::string> Stored() {
    std::vector<std::string> out;
    ListReadRecord(REC_FAMILY, gFamilyRec, family_);
    for (int16_t i = 0; i < ImagesCountItems(gFamilyRec, 0); ++i) {
      MemHandle item = RecGetItem(gFamilyRec, static_cast<int16_t>(IMAGE_FIRST_TAG + i));
      char path[PATH_FULL_MAX + 1] = {};
      ItemGetPart(item, IMAGE_PART_PATH, PATH_FULL_MAX, path);
      out.push_back(fs::path(path).filename().string());
      MemFree(item);
    }
    return out;
  }
  static MemHandle Rows() {
    MemHandle list = 0;
    ImagesGetDialogState(nullptr, &list);
    return list;
  }
  static std::string Text(int32_t id) { return DlgGetItemTextString(gImagesDlg, id); }
  static bool Enabled(int32_t id) { return WinIsEnabled(DlgGetItem(gImagesDlg, id)); }
  // A click on a control of the dialog, as the user gives it; then, when given, what the
  // user does in the dialog the click opens, and the pump.
  static void Click(int32_t id, std::function<void()> then = nullptr) {
    WinHandle dlg = gImagesDlg;
    WinRect r;
    WinGetWindowRect(DlgGetItem(dlg, id), &r);
    WinPoint p{r.left + 6, r.top + 5};
    WinScreenToClient(dlg, &p);
    WinTestClick(dlg, p.x, p.y);
    if (then) then();
    DlgTestPump(dlg);
  }
  // A click on row of the list.
  static void ClickRow(int16_t row) {
    GdiRect r{};
    ASSERT_EQ(DynaListGetRowRect(Rows(), row, &r), 0);
    WinHandle list = DlgGetItem(gImagesDlg, IMAGES_ID_LIST);
    WinTestClick(list, r.left + 60, (r.top + r.bottom) / 2);
    DlgTestPump(gImagesDlg);
  }
  // Runs fn on the active dialog once it has control id (a modal dialog opened later).
  static void WhenActiveHas(int32_t id, std::function<void(WinHandle)> fn) {
    WinTestCall([id, fn] {
      WinHandle active = WinGetActive();
      if (active && active != gImagesDlg && DlgGetItem(active, id))
        fn(active);
      else
        WhenActiveHas(id, fn);
    });
  }
  static void Open() {
    ASSERT_EQ(ShowImagesDlg(), 1);
    ASSERT_NE(gImagesDlg, 0u);
    DlgTestPump(gImagesDlg);
  }

  std::string folder_;
  int32_t husband_ = 0, wife_ = 0, family_ = 0;
  uint32_t boldMade_ = 0;
};

} // namespace

TEST_F(ImagesDialog, ShowsTheCoupleAndTheSelectedRowsDetails) {
  std::string a = Png("a.png", 30, 20);
  Link({a, Touch("b.wav")});
  // The picture is the husband's preferred one.
  ListReadRecord(REC_FAMILY, gFamilyRec, family_);
  MemHandle first = RecGetItem(gFamilyRec, IMAGE_FIRST_TAG);
  int16_t one = 1;
  ItemSetPart(first, IMAGE_PART_HUSBAND, 2, &one);
  RecPutItem(gFamilyRec, IMAGE_FIRST_TAG, first);
  MemFree(first);
  ListWriteRecord(REC_FAMILY, gFamilyRec);
  Open();
  EXPECT_EQ(Text(IMAGES_ID_COUPLE), "John Smith & Mary Jones");
  EXPECT_EQ(Text(IMAGES_ID_HUSBAND), "Preferred image for John");
  EXPECT_EQ(Text(IMAGES_ID_WIFE), "Preferred image for Mary");
  EXPECT_EQ(DynaListGetCount(Rows()), 2);
  EXPECT_EQ(DynaListGetSel(Rows()), 0);
  EXPECT_EQ(Text(IMAGES_ID_FILE), a);
  EXPECT_NE(Text(IMAGES_ID_SIZE), "UNKNOWN");
  EXPECT_TRUE(Enabled(IMAGES_ID_PRINT)) << "a picture";
  WinSetFocus(DlgGetItem(gImagesDlg, IMAGES_ID_MEMO));
  WinTestText("Grandfather's wedding portrait, 1921");
  DlgTestPump(gImagesDlg);
  if (const char* artifacts = std::getenv("KW_ARTIFACTS")) {
    fs::create_directories(artifacts);
    EXPECT_TRUE(WinSaveScreenshot(gImagesDlg, std::string(artifacts) + "/images_dialog.png"));
  }
  ClickRow(1);
  EXPECT_EQ(DynaListGetSel(Rows()), 1);
  EXPECT_EQ(Text(IMAGES_ID_FILE), folder_ + "/b.wav");
  EXPECT_FALSE(Enabled(IMAGES_ID_PRINT)) << "a sound is not printed";
  // A file that is gone has no size.
  fs::remove(a);
  ClickRow(0);
  EXPECT_EQ(Text(IMAGES_ID_SIZE), "UNKNOWN");
}

TEST_F(ImagesDialog, RemoveAddAndMemoAreStoredWhenTheDialogCloses) {
  Link({Png("a.png", 8, 8), Touch("b.wav"), Png("c.png", 8, 8)});
  Png("new.png", 12, 10);
  Open();
  // Remove Link on the first row: the file stays.
  Click(IMAGES_ID_REMOVE);
  EXPECT_EQ(DynaListGetCount(Rows()), 2);
  EXPECT_TRUE(fs::exists(folder_ + "/a.png"));
  EXPECT_EQ(Stored().size(), 3u) << "stored only at the close";
  // Add Image...: the Open dialog takes the typed name.
  // The Open dialog of pictures begins in the documents folder: the full name is typed.
  Click(IMAGES_ID_ADD, [this] {
    std::string typed = folder_ + "/new.png";
    WhenActiveHas(FILEBOX_NAME, [typed](WinHandle box) {
      WinSetFocus(DlgGetItem(box, FILEBOX_NAME));
      WinTestCall([box] { DlgSendItemMessage(box, FILEBOX_NAME, EM_SETSEL, 0, -1); });
      WinTestText(typed);
      WinTestKeyPress(VK_RETURN);
    });
  });
  ASSERT_EQ(DynaListGetCount(Rows()), 3);
  EXPECT_EQ(DynaListGetSel(Rows()), 2) << "the new row is selected";
  EXPECT_EQ(Text(IMAGES_ID_FILE), folder_ + "/new.png");
  // The memo is kept in the current row.
  WinSetFocus(DlgGetItem(gImagesDlg, IMAGES_ID_MEMO));
  WinTestText("Taken at the wedding");
  DlgTestPump(gImagesDlg);
  // Close.
  Click(IDCANCEL);
  EXPECT_EQ(gImagesDlg, 0u);
  EXPECT_EQ(Stored(), (std::vector<std::string>{"b.wav", "c.png", "new.png"}));
  EXPECT_EQ(gWentTo, (std::vector<int32_t>{family_})) << "the card is rebuilt";
  ListReadRecord(REC_FAMILY, gFamilyRec, family_);
  MemHandle added = RecGetItem(gFamilyRec, 302);
  char memo[100] = {};
  ItemGetPart(added, IMAGE_PART_MEMO, 99, memo);
  EXPECT_STREQ(memo, "Taken at the wedding");
  ImagePlacement p;
  ImagesGetPlacement(added, p);
  EXPECT_EQ(p.familyId, family_);
  EXPECT_EQ(p.viewWidth, 27);
  EXPECT_EQ(p.viewHeight, 25);
  MemFree(added);
}

TEST_F(ImagesDialog, AddImageIsLimitedByThePicturesCountedFromTheRows) {
  // 200 pictures and a sound, in small items.
  ASSERT_EQ(ListReadRecord(REC_FAMILY, gFamilyRec, family_), 0);
  MemHandle item = ItemNew(1, 0);
  ItemSetPart(item, IMAGE_PART_PATH, 7, "/p.png");
  int16_t kind = IMAGE_KIND_SOUND;
  ItemSetPart(item, IMAGE_PART_KIND, 2, &kind);
  ASSERT_EQ(ImagesAppendItem(gFamilyRec, item), 0);
  kind = IMAGE_KIND_PICTURE;
  ItemSetPart(item, IMAGE_PART_KIND, 2, &kind);
  for (int i = 0; i < 200; ++i)
    ASSERT_EQ(ImagesAppendItem(gFamilyRec, item), 0);
  MemFree(item);
  ASSERT_EQ(ListWriteRecord(REC_FAMILY, gFamilyRec), 0);
  Open();
  EXPECT_FALSE(Enabled(IMAGES_ID_ADD));
  // Removing the sound leaves 200 pictures: still no Add.
  Click(IMAGES_ID_REMOVE);
  EXPECT_EQ(DynaListGetCount(Rows()), 200);
  EXPECT_EQ(ImagesDialogCountPictures(Rows()), 200);
  EXPECT_FALSE(Enabled(IMAGES_ID_ADD));
  Click(IMAGES_ID_REMOVE);
  EXPECT_TRUE(Enabled(IMAGES_ID_ADD));
}

TEST_F(ImagesDialog, AFamilyWithThreeHundredItemsTakesNoMore) {
  ASSERT_EQ(ListReadRecord(REC_FAMILY, gFamilyRec, family_), 0);
  MemHandle item = ItemNew(1, 0);
  ItemSetPart(item, IMAGE_PART_PATH, 7, "/s.wav");
  int16_t kind = IMAGE_KIND_SOUND;
  ItemSetPart(item, IMAGE_PART_KIND, 2, &kind);
  for (int i = 0; i < IMAGE_MAX_ITEMS; ++i)
    ASSERT_EQ(ImagesAppendItem(gFamilyRec, item), 0);
  MemFree(item);
  ASSERT_EQ(ListWriteRecord(REC_FAMILY, gFamilyRec), 0);
  Open();
  EXPECT_EQ(DynaListGetCount(Rows()), 300);
  EXPECT_FALSE(Enabled(IMAGES_ID_ADD)) << "no pictures, but every slot is taken";
  WinSendMessage(gImagesDlg, WM_COMMAND, IMAGES_ID_ADD, 0); // even when sent
  EXPECT_EQ(DynaListGetCount(Rows()), 300);
  Click(IMAGES_ID_REMOVE);
  EXPECT_TRUE(Enabled(IMAGES_ID_ADD));
}

TEST_F(ImagesDialog, ASecondRequestDoesNothingAndAClosedFileIsNotWritten) {
  Link({Touch("b.wav")});
  Open();
  EXPECT_EQ(ShowImagesDlg(), 0);
  Click(IMAGES_ID_REMOVE);
  StoreCloseFile();
  Click(IDCANCEL);
  EXPECT_EQ(gImagesDlg, 0u);
  EXPECT_TRUE(gWentTo.empty());
}

TEST_F(ImagesDialog, TheImageFoldersAreEditedAndSaved) {
  fs::create_directories(folder_ + "/pics");
  WinTestCall([] {
    WinHandle dlg = WinGetActive();
    EXPECT_FALSE(WinIsEnabled(DlgGetItem(dlg, 201))) << "no rows to remove";
  });
  // Add...: the folder chooser's Select answers the folder it shows.
  std::snprintf(gStartFolder, sizeof gStartFolder, "%s/pics", folder_.c_str());
  WinTestCall([] { WinPostMessage(WinGetActive(), WM_COMMAND, 202, 0); });
  WinTestCall([] { DlgSendItemMessage(WinGetActive(), 100, BM_CLICK, 0, 0); });
  WinTestCall([] { WinPostMessage(WinGetActive(), WM_COMMAND, IDOK, 0); });
  ShowImageFoldersDlg();
  MemHandle list = ValueListLoad(21, REC_SETTING, VALUE_LIST_IN_TEXT);
  ASSERT_NE(list, 0u);
  ASSERT_EQ(ValueListCount(list), 1);
  char text[PATH_FULL_MAX + 1] = {};
  ValueListGet(list, 0, nullptr, text, sizeof text);
  EXPECT_EQ(fs::path(text).parent_path().filename().string() + "|" +
                fs::path(text).filename().string(),
            "pics|");
  MemFree(list);
}

TEST_F(ImagesDialog, TheDescriptionKeepsFortyFourCharactersAndTheMissingFileNamesThePath) {
  char caption[100] = "Old";
  WinTestCall([] {
    WinHandle dlg = WinGetActive();
    DlgSetItemText(dlg, 103, std::string(60, 'x'));
    WinPostMessage(dlg, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(ShowImageDescriptionDlg(reinterpret_cast<intptr_t>("/a/b.png"),
                                    reinterpret_cast<intptr_t>(caption)),
            1);
  EXPECT_EQ(std::string(caption), std::string(44, 'x'));
  PathSpec spec;
  PathSplit(spec, "/photos/grandad.jpg");
  std::string shown;
  WinTestCall([&shown] {
    WinHandle dlg = WinGetActive();
    shown = DlgGetItemTextString(dlg, 104);
    if (const char* artifacts = std::getenv("KW_ARTIFACTS")) {
      fs::create_directories(artifacts);
      EXPECT_TRUE(WinSaveScreenshot(dlg, std::string(artifacts) + "/image_missing.png"));
    }
    WinPostMessage(dlg, WM_COMMAND, 102, 0);
  });
  EXPECT_EQ(ShowImageMissingDlg(reinterpret_cast<intptr_t>(&spec)), 102);
  // The path in bold between quotation marks, on a line of its own.
  EXPECT_EQ(shown, "Kinweave can't find the image file:\r\xAB"
                   "b\xBB\"/photos/grandad.jpg\"\xAB"
                   "b0\xBB");
}

TEST_F(ImagesDialog, OpenAllStopsAtAMissingFileTheUserCancelsAndRemoveLinkTakesTheRow) {
  static std::vector<std::string> opened;
  opened.clear();
  ImagesTestSetViewer([](const char* path) {
    opened.push_back(fs::path(path).filename().string());
    return true;
  });
  std::string gone = Png("gone.png", 4, 4);
  Link({gone, Png("kept.png", 4, 4)});
  fs::remove(gone);
  Open();
  Click(IMAGES_ID_OPEN_ALL, [] {
    WhenActiveHas(103, [](WinHandle box) { WinPostMessage(box, WM_COMMAND, IDCANCEL, 0); });
  });
  EXPECT_TRUE(opened.empty()) << "the loop stopped at the first file";
  EXPECT_EQ(DynaListGetCount(Rows()), 2);
  Click(IMAGES_ID_OPEN_ALL,
        [] { WhenActiveHas(103, [](WinHandle box) { WinPostMessage(box, WM_COMMAND, 103, 0); }); });
  EXPECT_EQ(opened, (std::vector<std::string>{"kept.png"})) << "and went on after Remove Link";
  EXPECT_EQ(DynaListGetCount(Rows()), 1);
  ImagesTestSetViewer(nullptr);
}
