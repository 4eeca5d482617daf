// Image items of families over a small family file made here: the relative path form and its
// limits, items made, counted, appended up to the 300 slots and removed byte for byte, the
// image folders finding a file that moved, the preferred-picture lookup, the web picture of
// a picture never shown, and the card's image menu.
#include "media/image_items.h"

#include "core/item_block.h"
#include "core/record_items.h"
#include "core/value_list.h"
#include "media/image_kit.h"
#include "media/images_dialog.h"
#include "platform/dlg.h"
#include "platform/gdi.h"
#include "platform/os_system.h"
#include "platform/win.h"
#include "tests/core/family_file_fixture.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shell.h"
#include "ui/dialog_shells.h"
#include "ui/dynalist.h"
#include "ui/popup_menu.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string Relative(const char* path) {
  char buffer[PATH_FULL_MAX + 1];
  std::snprintf(buffer, sizeof buffer, "%s", path);
  ImagesMakeRelativePath(buffer);
  return buffer;
}

std::string Expanded(const char* path) {
  char buffer[PATH_FULL_MAX + 1];
  std::snprintf(buffer, sizeof buffer, "%s", path);
  ImagesExpandPath(buffer);
  return buffer;
}

class ImagePaths : public testing::Test {
protected:
  void TearDown() override { ImagesTestSetCurrentFolder(nullptr); }
};

} // namespace

TEST_F(ImagePaths, FullPathsBecomeRelativeAndExpandBack) {
  struct Case {
    const char* here;
    const char* full;
    const char* stored;
  } cases[] = {
      // A file in the current folder: one backslash, the folder's own name, the file.
      {"/a/b/c", "/a/b/c/pic.jpg", "\\c\\pic.jpg"},
      {"/a/b/c", "/a/b/c/sub/deep/pic.jpg", "\\c\\sub\\deep\\pic.jpg"},
      {"/a/b/c", "/a/b/x/pic.jpg", "\\x\\pic.jpg"},
      {"/a/b/c/d", "/a/y/pic.jpg", "\\\\\\y\\pic.jpg"},
      // Nothing but the root in common: the other drive of Windows, kept absolute.
      {"/a/b/c", "/z/pic.jpg", "/z/pic.jpg"},
      // Two backslashes would read as a network name: kept absolute.
      {"/a/b/c", "/a/y/pic.jpg", "/a/y/pic.jpg"},
      // Names keep their case: "/A" is another folder.
      {"/a/b/c", "/A/b/c/pic.jpg", "/A/b/c/pic.jpg"},
      // A Windows path from another program's file is kept as it came.
      {"/a/b/c", "C:\\a\\b\\pic.jpg", "C:\\a\\b\\pic.jpg"},
  };
  for (const Case& c : cases) {
    ImagesTestSetCurrentFolder(c.here);
    std::string stored = Relative(c.full);
    EXPECT_EQ(stored, c.stored) << c.full;
    EXPECT_EQ(Expanded(stored.c_str()), c.full) << stored;
  }
}

TEST_F(ImagePaths, ANetworkNameOrAClimbAboveTheRootIsNotReadAsRelative) {
  ImagesTestSetCurrentFolder("/home/user/tree/files");
  EXPECT_EQ(Expanded("\\\\server\\x"), "\\\\server\\x");
  EXPECT_EQ(Expanded("\\\\server\\share\\pic.jpg"), "\\\\server\\share\\pic.jpg");
  EXPECT_EQ(Expanded("\\\\\\\\\\x.jpg"), "\\\\\\\\\\x.jpg") << "five levels up from four";
  EXPECT_EQ(Expanded("\\\\\\\\x.jpg"), "/x.jpg") << "four levels up: the root";
  EXPECT_EQ(Expanded("/plain/pic.jpg"), "/plain/pic.jpg");
  EXPECT_EQ(Expanded(""), "");
  EXPECT_EQ(Expanded("\\files\\"), "/home/user/tree/files");
}

TEST_F(ImagePaths, ACurrentFolderLongerThanAShortBufferStillGivesTheRightPath) {
  std::string here = "/data";
  for (int i = 0; i < 12; ++i)
    here += "/folder_with_a_long_name_" + std::to_string(i);
  ASSERT_GT(here.size(), 200u);
  ImagesTestSetCurrentFolder(here.c_str());
  std::string full = here + "/pic.jpg";
  std::string stored = Relative(full.c_str());
  EXPECT_EQ(stored, "\\folder_with_a_long_name_11\\pic.jpg");
  EXPECT_EQ(Expanded(stored.c_str()), full);
  std::string sibling = here.substr(0, here.rfind('/')) + "/other/pic.jpg";
  EXPECT_EQ(Expanded(Relative(sibling.c_str()).c_str()), sibling);
}

namespace {

// A family file with a couple, the settings list for the image folders, pictures made here.
class ImageItems : public FamilyFileTest {
protected:
  void SetUp() override {
    FamilyFileTest::SetUp();
    ASSERT_EQ(ListCreate(REC_SETTING, 80, 10), 0);
    folder_ = TestFolder();
    ImagesTestSetCurrentFolder("/nowhere/here");
    ImageKitTestQuietBoxes(true);
    husband_ = Person(1, "John", "Smith");
    wife_ = Person(2, "Mary", "Jones");
    family_ = FamilyNew(husband_, wife_);
    ASSERT_GT(family_, 0);
  }
  void TearDown() override {
    ImageKitTestQuietBoxes(false);
    ImagesTestSetCurrentFolder(nullptr);
    ImagesTestSetViewer(nullptr);
    FamilyFileTest::TearDown();
  }
  std::string Png(const std::string& relative, int32_t w, int32_t h) {
    fs::path p = fs::path(folder_) / relative;
    fs::create_directories(p.parent_path());
    GdiBitmap bmp = GdiCreateBitmap(w, h, 1, 32);
    EXPECT_TRUE(GdiSaveBitmapPng(bmp, p.string()));
    GdiDeleteObject(bmp);
    return p.string();
  }
  std::string Touch(const std::string& relative) {
    fs::path p = fs::path(folder_) / relative;
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary) << "RIFF....WAVE";
    return p.string();
  }
  static MemHandle New(const std::string& path, int32_t family) {
    PathSpec spec;
    EXPECT_EQ(PathSplit(spec, path.c_str()), 0);
    return ImagesNewItem(spec, family);
  }
  static std::string Part(MemHandle item, int16_t part) {
    char text[PATH_FULL_MAX + 1] = {};
    ItemGetPart(item, part, PATH_FULL_MAX, text);
    return text;
  }
  static int16_t Short(MemHandle item, int16_t part) {
    int16_t v = 0;
    ItemGetPart(item, part, 2, &v);
    return v;
  }
  void Append(int32_t family, MemHandle item, bool preferHusband = false, bool preferWife = false) {
    int16_t one = 1;
    if (preferHusband) ItemSetPart(item, IMAGE_PART_HUSBAND, 2, &one);
    if (preferWife) ItemSetPart(item, IMAGE_PART_WIFE, 2, &one);
    ASSERT_EQ(ListReadRecord(REC_FAMILY, gFamilyRec, family), 0);
    ASSERT_EQ(ImagesAppendItem(gFamilyRec, item), 0);
    ASSERT_EQ(ListWriteRecord(REC_FAMILY, gFamilyRec), 0);
    MemFree(item);
  }
  static int16_t Count(int32_t family, int16_t kind) {
    ListReadRecord(REC_FAMILY, gFamilyRec, family);
    return ImagesCountItems(gFamilyRec, kind);
  }
  static MemHandle Slot(int32_t family, int16_t index) {
    ListReadRecord(REC_FAMILY, gFamilyRec, family);
    return RecGetItem(gFamilyRec, static_cast<int16_t>(IMAGE_FIRST_TAG + index));
  }
  void SetFolders(const std::vector<std::string>& folders) {
    MemHandle list = ValueListNew();
    for (const std::string& f : folders)
      ValueListInsert(list, -1, 0, f.c_str());
    ValueListStore(21, REC_SETTING, list, VALUE_LIST_IN_TEXT);
    MemFree(list);
  }

  std::string folder_;
  int32_t husband_ = 0, wife_ = 0, family_ = 0;
};

} // namespace

TEST_F(ImageItems, ANewPictureItemIsStoredByteForByte) {
  std::string path = Png("pics/a.png", 40, 30);
  MemHandle item = New(path, family_);
  ASSERT_NE(item, 0u);
  // Header, then the parts: kind, caption (the full path), the two flags, the spare short,
  // the empty memo, the absolute path and the 24-byte placement.
  std::vector<uint8_t> want(12);
  auto put16 = [&](int16_t v) {
    want.push_back(static_cast<uint8_t>(v & 0xFF));
    want.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
  };
  auto part = [&](const void* data, int16_t length) {
    put16(static_cast<int16_t>(length + 4));
    put16(0);
    auto* p = static_cast<const uint8_t*>(data);
    want.insert(want.end(), p, p + length);
  };
  int16_t kind = 1238, zero = 0;
  part(&kind, 2);
  part(path.c_str(), static_cast<int16_t>(path.size() + 1));
  part(&zero, 2);
  part(&zero, 2);
  part(&zero, 2);
  part("", 1);
  part(path.c_str(), static_cast<int16_t>(path.size() + 1));
  const uint8_t placement[24] = {static_cast<uint8_t>(family_),
                                 0,
                                 0,
                                 0,
                                 0,
                                 0,
                                 0,
                                 0, // family id, tag 0
                                 0,
                                 0,
                                 100,
                                 0,
                                 100,
                                 0, // reserved, x 100, y 100
                                 55,
                                 0,
                                 45,
                                 0, // 40 + 15 by 30 + 15
                                 100,
                                 0,
                                 0,
                                 0,
                                 0,
                                 0}; // zoom 100, no scroll
  part(placement, 24);
  int16_t used = static_cast<int16_t>(want.size());
  const int16_t head[4] = {used, 117, 1, 0};
  std::memcpy(want.data(), head, 8);
  ASSERT_EQ(ItemGetSize(item), used);
  std::vector<uint8_t> got(static_cast<size_t>(used));
  std::memcpy(got.data(), MemLock(item), got.size());
  MemUnlock(item);
  EXPECT_EQ(got, want);
  MemFree(item);
}

TEST_F(ImageItems, KindsCountedAndAPictureTheKitCannotLoadIsNotMade) {
  Append(family_, New(Png("a.png", 8, 8), family_));
  Append(family_, New(Touch("voice.wav"), family_));
  Append(family_, New(Touch("notes.txt"), family_));
  EXPECT_EQ(Count(family_, 0), 3);
  EXPECT_EQ(Count(family_, 1238), 1);
  EXPECT_EQ(Count(family_, 1239), 1);
  EXPECT_EQ(Count(family_, 404), 1);
  // A damaged picture shows the kit's box and gives no item.
  std::ofstream(folder_ + "/broken.jpg", std::ios::binary) << "\xFF\xD8\xFF\xE0 not a jpeg";
  int32_t boxes = ImageKitTestBoxCount();
  EXPECT_EQ(New(folder_ + "/broken.jpg", family_), 0u);
  EXPECT_EQ(ImageKitTestBoxCount(), boxes + 1);
  // A path longer than the item keeps is refused rather than cut.
  std::string longName(300, 'n');
  PathSpec spec;
  PathSplit(
      spec,
      (folder_ + "/" + longName.substr(0, 200) + "/" + longName.substr(0, 240) + ".txt").c_str());
  EXPECT_EQ(ImagesNewItem(spec, family_), 0u);
}

TEST_F(ImageItems, ThreeHundredItemsFillTheSlotsAndRemovingClosesTheGap) {
  // Small items, so that three hundred fit a record.
  ASSERT_EQ(ListReadRecord(REC_FAMILY, gFamilyRec, family_), 0);
  MemHandle item = ItemNew(1, 0);
  int16_t kind = 404;
  ItemSetPart(item, IMAGE_PART_KIND, 2, &kind);
  ItemSetPart(item, IMAGE_PART_PATH, 7, "/n.txt");
  for (int i = 0; i < IMAGE_MAX_ITEMS; ++i) {
    std::string caption = "item " + std::to_string(i);
    ItemSetPart(item, IMAGE_PART_CAPTION, static_cast<int16_t>(caption.size() + 1),
                caption.c_str());
    ASSERT_EQ(ImagesAppendItem(gFamilyRec, item), 0) << i;
  }
  EXPECT_EQ(ImagesAppendItem(gFamilyRec, item), 1) << "no 301st item";
  EXPECT_EQ(RecGetItem(gFamilyRec, 600), 0u) << "slot 600 is not written";
  EXPECT_EQ(ImagesCountItems(gFamilyRec, 0), 300);
  MemFree(item);
  ASSERT_EQ(ImagesRemoveItem(gFamilyRec, 1), 0);
  EXPECT_EQ(ImagesCountItems(gFamilyRec, 0), 299);
  MemHandle second = RecGetItem(gFamilyRec, 301);
  EXPECT_EQ(Part(second, IMAGE_PART_CAPTION), "item 2");
  MemFree(second);
  EXPECT_EQ(RecGetItem(gFamilyRec, 599), 0u);
  EXPECT_EQ(ImagesRemoveItem(gFamilyRec, 299), 1);
}

TEST_F(ImageItems, AMovedFileIsFoundInTheImageFoldersAndStoredRelative) {
  std::string was = Png("old/p.png", 10, 10);
  MemHandle item = New(was, family_);
  fs::create_directories(folder_ + "/cwd/new");
  std::string now = folder_ + "/cwd/new/p.png";
  fs::rename(was, now);
  EXPECT_EQ(ImagesLocateFile(0, item, 0), 1) << "no folders yet";
  // The first folder does not exist, the second lacks the file, the third has it.
  SetFolders({folder_ + "/gone/", folder_ + "/old/", folder_ + "/cwd/new/"});
  ImagesTestSetCurrentFolder((folder_ + "/cwd").c_str());
  EXPECT_EQ(ImagesLocateFile(0, item, 0), 102);
  EXPECT_EQ(Part(item, IMAGE_PART_PATH), "\\cwd\\new\\p.png");
  char full[PATH_FULL_MAX + 1];
  ImagesGetFullPath(item, full);
  EXPECT_EQ(std::string(full), now);
  EXPECT_EQ(ImagesLocateFile(0, item, 0), 0) << "now where it is stored";
  // A folder of the same name is not the file.
  fs::create_directories(folder_ + "/old/q.png");
  ItemSetPart(item, IMAGE_PART_PATH, 11, "/x/y/q.png");
  SetFolders({folder_ + "/old"});
  EXPECT_EQ(ImagesLocateFile(0, item, 0), 1);
  MemFree(item);
}

TEST_F(ImageItems, ThePreferredPictureIsTheFirstPreferredItemOfTheSpouseFamilies) {
  std::string pic = Png("p.png", 12, 12);
  Append(family_, New(pic, family_), false, true);
  MemHandle found = ImagesFindPersonPicture(wife_);
  ASSERT_NE(found, 0u);
  EXPECT_EQ(Part(found, IMAGE_PART_PATH), pic);
  MemFree(found);
  EXPECT_EQ(ImagesFindPersonPicture(husband_), 0u) << "preferred for the wife only";
  // The husband's first family prefers a sound for him: no picture, even though his second
  // family prefers a picture.
  Append(family_, New(Touch("s.wav"), family_), true, false);
  int32_t second = FamilyNew(husband_, Person(2, "Ann", "Brown"));
  Append(second, New(pic, second), true, false);
  EXPECT_EQ(ImagesFindPersonPicture(husband_), 0u);
  // A missing file is absent for the lookup; found in a folder it is stored back.
  fs::create_directories(folder_ + "/moved");
  fs::rename(pic, folder_ + "/moved/p.png");
  EXPECT_EQ(ImagesFindPersonPicture(wife_), 0u);
  SetFolders({folder_ + "/moved/"});
  found = ImagesFindPersonPicture(wife_);
  ASSERT_NE(found, 0u);
  MemFree(found);
  MemHandle stored = Slot(family_, 0);
  EXPECT_EQ(Part(stored, IMAGE_PART_PATH), folder_ + "/moved/p.png");
  MemFree(stored);
}

TEST_F(ImageItems, TheWebPictureOfAPictureNeverShownIsSavedWhole) {
  MemHandle item = New(Png("w.png", 64, 48), family_);
  struct Case {
    int16_t zoom, viewW, viewH, scrollX;
    int32_t wantW, wantH;
  } cases[] = {
      {0, 0, 0, 0, 64, 48},     // never shown: no division by a zero zoom
      {100, 10, 10, 0, 64, 48}, // a view narrower than its strip: no negative width
      {100, 47, 39, 8, 32, 24}, // the shown part at its own resolution
      {200, 47, 39, 0, 16, 12},
  };
  for (const Case& c : cases) {
    ImagePlacement p;
    ImagesGetPlacement(item, p);
    p.zoom = c.zoom, p.viewWidth = c.viewW, p.viewHeight = c.viewH, p.scrollX = c.scrollX;
    ImagesSetPlacement(item, p);
    PathSpec target;
    PathSplit(target, (folder_ + "/web.jpg").c_str());
    EXPECT_EQ(ImagesSaveWebImage(item, target), 0);
    int32_t w = 0, h = 0;
    EXPECT_EQ(ImagesGetImageSize(target, &w, &h), 0);
    EXPECT_EQ(w, c.wantW) << c.zoom << " " << c.viewW;
    EXPECT_EQ(h, c.wantH);
  }
  ItemSetPart(item, IMAGE_PART_PATH, 11, "/no/such.x");
  PathSpec target;
  PathSplit(target, (folder_ + "/none.jpg").c_str());
  EXPECT_EQ(ImagesSaveWebImage(item, target), 1);
  MemFree(item);
}

TEST_F(ImageItems, OpeningStampsAWindowTagAndHandsThePathToTheViewer) {
  static std::vector<std::string> opened;
  opened.clear();
  ImagesTestSetViewer([](const char* path) {
    opened.push_back(path);
    return true;
  });
  std::string pic = Png("v.png", 5, 5);
  MemHandle item = New(pic, family_);
  EXPECT_EQ(ImagesGetWindowTag(item), 0);
  EXPECT_EQ(ImagesOpenItem(item), 0);
  EXPECT_NE(ImagesGetWindowTag(item), 0);
  int32_t tag = ImagesGetWindowTag(item);
  EXPECT_EQ(ImagesOpenItem(item), 0);
  EXPECT_EQ(ImagesGetWindowTag(item), tag) << "the tag is kept";
  EXPECT_EQ(opened, (std::vector<std::string>{pic, pic}));
  ImagesTestSetViewer([](const char*) { return false; });
  EXPECT_EQ(ImagesOpenItem(item), 6) << "no viewer for a picture";
  MemFree(item);
}

namespace {

// The card menu needs a window system: its pop-up is the program's own.
class ImageCardMenu : public ImageItems {
protected:
  void SetUp() override {
    ImageItems::SetUp();
    WinTestReset();
    CtlRegisterClasses();
    ImagesInstallDialogs();
    gFrameWnd = WinCreate(0, "STATIC", "frame", WS_POPUP | WS_VISIBLE, 0, 0, 600, 400, 0, 0, 0);
    WinSetActive(gFrameWnd);
    ImagesInstallShellServices({[] { return gCardFamily; }, nullptr,
                                [](WinRect* r) {
                                  *r = WinRect{100, 100, 140, 130};
                                  return true;
                                },
                                nullptr});
    opened_.clear();
    ImagesTestSetViewer([](const char* path) {
      opened_.push_back(fs::path(path).filename().string());
      return true;
    });
  }
  void TearDown() override {
    if (gImagesDlg) WinDestroy(gImagesDlg);
    OsSetKeyDown(0x11, false);
    ImagesInstallShellServices({});
    DlgLogicRemoveAll();
    WinTestReset();
    gFrameWnd = 0;
    ImageItems::TearDown();
  }
  // Chooses the popup's row (0-based) once it is open.
  static void ChooseRow(int16_t row, int16_t rows) {
    WinTestCall([row, rows] { ClickWhenOpen(row, rows); });
  }
  static void ClickWhenOpen(int16_t row, int16_t rows) {
    WinHandle p = WinFindWindow(POPUP_CLASS, nullptr);
    if (!p) {
      WinTestCall([row, rows] { ClickWhenOpen(row, rows); });
      return;
    }
    WinRect r;
    WinGetWindowRect(p, &r);
    int32_t h = (r.bottom - r.top - 2) / rows;
    WinPoint at{20, 1 + row * h + h / 2}, screen = at;
    WinClientToScreen(p, &screen);
    WinTestMouseMove(p, at.x, at.y);
    WinTestMouseButton(VK_LBUTTON, true, p, at.x, at.y);
    WinTestMouseButton(VK_LBUTTON, false, 0, screen.x, screen.y);
  }
  // Runs fn on the active dialog once it has control id (a modal dialog opened later).
  static void WhenActiveHas(int32_t id, std::function<void(WinHandle)> fn) {
    WinTestCall([id, fn] {
      WinHandle active = WinGetActive();
      if (active && active != gFrameWnd && DlgGetItem(active, id))
        fn(active);
      else
        WhenActiveHas(id, fn);
    });
  }
  std::vector<std::string> Captions(int32_t family) {
    std::vector<std::string> out;
    for (int16_t i = 0; i < Count(family, 0); ++i) {
      MemHandle item = Slot(family, i);
      out.push_back(fs::path(Part(item, IMAGE_PART_PATH)).filename().string());
      MemFree(item);
    }
    return out;
  }

  static inline int32_t gCardFamily = 0;
  static inline std::vector<std::string> opened_; // what the viewer was given
};

} // namespace

TEST_F(ImageCardMenu, ACaptionOpensItsItemCtrlRemovesItAndOpenAllOpensEveryOne) {
  for (const char* n : {"a.png", "b.png", "c.png"})
    Append(family_, New(Png(n, 6, 6), family_));
  // Rows: Image Window, separator, three captions, separator, Open All.
  ChooseRow(3, 7);
  EXPECT_EQ(ImagesCardMenu(family_), 0);
  EXPECT_EQ(opened_, (std::vector<std::string>{"b.png"}));
  // Ctrl with a caption removes that link and opens nothing.
  OsSetKeyDown(0x11, true);
  ChooseRow(2, 7);
  EXPECT_EQ(ImagesCardMenu(family_), 0);
  OsSetKeyDown(0x11, false);
  EXPECT_EQ(Captions(family_), (std::vector<std::string>{"b.png", "c.png"}));
  EXPECT_EQ(opened_.size(), 1u);
  // A file gone from everywhere, whose message the user cancels, does not stop Open All.
  fs::remove(folder_ + "/b.png");
  opened_.clear();
  ChooseRow(5, 6);
  WhenActiveHas(103, [](WinHandle box) { WinPostMessage(box, WM_COMMAND, IDCANCEL, 0); });
  EXPECT_EQ(ImagesCardMenu(family_), 0);
  EXPECT_EQ(opened_, (std::vector<std::string>{"c.png"}));
  EXPECT_EQ(Captions(family_), (std::vector<std::string>{"b.png", "c.png"})) << "kept";
  // Remove Link in the message takes the link away.
  ChooseRow(2, 6);
  WhenActiveHas(103, [](WinHandle box) { WinPostMessage(box, WM_COMMAND, 103, 0); });
  EXPECT_EQ(ImagesCardMenu(family_), 0);
  EXPECT_EQ(Captions(family_), (std::vector<std::string>{"c.png"}));
}

TEST_F(ImageCardMenu, WithTheDialogOpenTheMenuChangesTheDialogsRowsSoClosingKeepsThem) {
  for (const char* n : {"a.png", "b.png", "c.png"})
    Append(family_, New(Png(n, 6, 6), family_));
  gCardFamily = family_;
  ASSERT_EQ(ShowImagesDlg(), 1);
  ASSERT_NE(gImagesDlg, 0u);
  // Ctrl-choose "a.png" from the card: the link goes from the record and from the rows.
  OsSetKeyDown(0x11, true);
  ChooseRow(2, 7);
  EXPECT_EQ(ImagesCardMenu(family_), 0);
  OsSetKeyDown(0x11, false);
  EXPECT_EQ(Captions(family_), (std::vector<std::string>{"b.png", "c.png"}));
  int32_t dlgFamily = 0;
  MemHandle rows = 0;
  ImagesGetDialogState(&dlgFamily, &rows);
  EXPECT_EQ(DynaListGetCount(rows), 2);
  // Closing the dialog writes its rows: the removed link stays removed.
  WinSendMessage(gImagesDlg, WM_COMMAND, IDCANCEL, 0);
  EXPECT_EQ(gImagesDlg, 0u);
  EXPECT_EQ(Captions(family_), (std::vector<std::string>{"b.png", "c.png"}));
  gCardFamily = 0;
}

TEST_F(ImageCardMenu, AFamilyWithoutItemsOpensTheDialogAtOnce) {
  gCardFamily = family_;
  EXPECT_EQ(ImagesCardMenu(family_), 1);
  EXPECT_NE(gImagesDlg, 0u);
  gCardFamily = 0;
}

TEST_F(ImageItems, APictureWindowsPlacementGoesBackIntoTheStoredItem) {
  Append(family_, New(Png("a.png", 8, 8), family_));
  MemHandle item = New(Png("b.png", 8, 8), family_);
  int32_t tag = ImagesNewWindowTag(item);
  Append(family_, item);
  ImagePlacement shown;
  shown.familyId = family_, shown.windowTag = tag;
  shown.x = 40, shown.y = 50, shown.viewWidth = 300, shown.viewHeight = 200, shown.zoom = 150;
  shown.scrollX = 7, shown.scrollY = 9;
  EXPECT_EQ(ImagesStorePlacement(shown, "The garden"), 0);
  MemHandle stored = Slot(family_, 1);
  ImagePlacement p;
  ImagesGetPlacement(stored, p);
  EXPECT_EQ(p.windowTag, tag);
  EXPECT_EQ(p.familyId, family_);
  EXPECT_EQ(p.x, 40);
  EXPECT_EQ(p.zoom, 150);
  EXPECT_EQ(p.scrollY, 9);
  EXPECT_EQ(Part(stored, IMAGE_PART_CAPTION), "The garden");
  MemFree(stored);
  shown.windowTag = tag + 1;
  EXPECT_EQ(ImagesStorePlacement(shown, "x"), 1) << "no item with that tag";
}
