// The family card window under the headless back end: a family file built here is opened
// through the card window, which paints it, turns clicks and drags into commands for the
// frame and applies drops to the file's links.
#include "shell/card_window.h"

#include "core/date_parse.h"
#include "core/family_file.h"
#include "core/field_codes.h"
#include "core/item_block.h"
#include "core/list_internal.h"
#include "core/path.h"
#include "core/person_links.h"
#include "core/record_items.h"
#include "core/services/field_texts.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/value_list.h"
#include "output/print_file.h"
#include "output/print_preview.h"
#include "output/printer_setup.h"
#include "platform/dlg.h"
#include "platform/gdi.h"
#include "platform/os_system.h"
#include "platform/win.h"
#include "reports/pedigree.h"
#include "shell/card_couple.h"
#include "shell/card_drag.h"
#include "shell/card_draw.h"
#include "shell/card_layout.h"
#include "shell/card_menus.h"
#include "shell/card_mouse.h"
#include "shell/nav_history.h"
#include "shell/person_views.h"
#include "shell/trash.h"
#include "shell/trash_drop.h"
#include "tests/core/family_file_fixture.h"
#include "tests/output/out_capture.h"
#include "tools/relationships.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shell.h"
#include "ui/dialog_shells.h"
#include "ui/dynalist.h"
#include "ui/msgbox.h"
#include "ui/popup_menu.h"
#include "ui/services/dialog_logic.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

struct FrameCommand {
  int id;
  int32_t argument;
};
std::vector<FrameCommand> gFrameCommands;

// A frame that records the commands it receives and applies drops as the dispatcher does.
LResult TestFrameProc(WinHandle hwnd, uint32_t msg, WParam wParam, LParam lParam) {
  if (msg == WM_COMMAND) {
    int id = WinLoWord(wParam);
    gFrameCommands.push_back({id, static_cast<int32_t>(lParam)});
    if (id == CMD_DROP && CardDropElement(static_cast<int16_t>(lParam & 0xFFFF),
                                          static_cast<int16_t>((lParam >> 16) & 0xFFFF), 0)) {
      int32_t p = CardPendingFamily(0);
      if (p != -1) {
        int32_t family = p ? p : FamilyValidateId(gCurrentCouple.familyId);
        CardBuildCouple(&gCurrentCouple, family, 0);
      }
    }
    return 0;
  }
  return WinDefProc(hwnd, msg, wParam, lParam);
}

// Runs fn with the popup once it is open.
void WhenPopupOpen(std::function<void(WinHandle)> fn) {
  WinTestCall([fn] {
    if (WinHandle p = WinFindWindow(POPUP_CLASS, nullptr))
      fn(p);
    else
      WhenPopupOpen(fn);
  });
}

std::string Artifact(const char* name) {
  const char* artifacts = std::getenv("KW_ARTIFACTS");
  std::string folder = artifacts ? artifacts : ".";
  std::filesystem::create_directories(folder);
  return folder + "/" + name;
}

class CardWindowTest : public FamilyFileTest {
protected:
  void SetUp() override {
    WinTestReset();
    CtlRegisterClasses();
    CardRegisterClass();
    WinClass cls{};
    cls.proc = TestFrameProc;
    cls.className = "TESTFRAME";
    cls.background = COLOR_BTNFACE + 1;
    WinRegisterClass(cls);
    gFrameCommands.clear();
    MsgBoxTestReset(1);
    while (TrashCount() > 0)
      TrashRemoveAt(0);
    PathSpec spec;
    PathSplit(spec, (TestFolder() + "/card.kfw").c_str());
    ASSERT_EQ(StoreNewFamilyFile(spec, 1), 0);
    gFamilyFilePath = spec;
  }
  void TearDown() override {
    gCurrentViewId = 0;
    OsSetKeyDown(VK_CONTROL, false);
    if (gCardWnd) WinDestroy(gCardWnd);
    gCardWnd = 0;
    if (gFrameWnd) WinDestroy(gFrameWnd);
    gFrameWnd = 0;
    if (StoreIsOpen()) StoreCloseFamilyFile();
    WinTestReset();
  }

  // The frame at a size (the card covers its client area) and the card over the open file.
  void Open(int32_t width = 640, int32_t height = 480) {
    gFrameWnd = WinCreate(0, "TESTFRAME", "Kinweave", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, width,
                          height, 0, 0, 0);
    ASSERT_NE(gFrameWnd, 0u);
    gCardWnd = CardOpenWindow();
    ASSERT_NE(gCardWnd, 0u);
    ASSERT_TRUE(StoreIsOpen());
  }
  void Show(int32_t family) {
    CardBuildCouple(&gCurrentCouple, family, 1);
    Pump();
  }
  static void Pump() {
    WinMsg m{};
    for (int guard = 0; guard < 100000; ++guard) {
      if (!WinPeekMessage(&m, 0, 0, 0, PM_REMOVE)) {
        if (WinTestPending() == 0) break;
        continue;
      }
      WinTranslateMessage(&m);
      WinDispatchMessage(&m);
    }
    if (gCardWnd) WinUpdate(gCardWnd);
  }
  // Shows the next message dialog for real: its text goes into text and its picture among the
  // artifacts, and Enter ends it. Dialogs before it (a rebuild's progress) are waited out.
  void ReadNextMessage(std::string& text, std::string png) {
    MsgBoxTestReset(0);
    tries_ = 0;
    look_ = [this, &text, png] {
      WinHandle box = WinGetActive();
      text = DlgGetItemTextString(box, 100);
      if (text.empty() && ++tries_ < 50) {
        WinTestCall(look_);
        return;
      }
      WinSaveScreenshot(box, Artifact(png.c_str()));
      WinTestKeyPress(VK_RETURN);
    };
    WinTestCall(look_);
  }
  std::function<void()> look_;
  int tries_ = 0;
  static WinRect Rect(int16_t id) {
    WinRect r{};
    CardGetElementRect(id, &r);
    return r;
  }
  static WinPoint Centre(int16_t id) {
    WinRect r = Rect(id);
    return WinPoint{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
  }
  static GdiColor Pixel(int32_t x, int32_t y) {
    GdiDC dc = WinGetDC(gCardWnd);
    GdiColor c = GdiGetPixel(dc, x, y);
    WinReleaseDC(gCardWnd, dc);
    return c;
  }
  static GdiColor Code(int16_t code) { return CardColorOfCode(code); }
  static void Save(const char* name) { EXPECT_TRUE(WinSaveScreenshot(gFrameWnd, Artifact(name))); }
  static std::vector<int> Commands() {
    std::vector<int> ids;
    for (const FrameCommand& c : gFrameCommands)
      if (c.id != 671) ids.push_back(c.id);
    return ids;
  }
  static void SetMarriage(int32_t family, const char* date, const char* place) {
    ListReadRecord(REC_FAMILY, gFamilyRec, family);
    MemOwned item(ItemNew(1, COUPLE_STATUS_MARRIAGE));
    DateEntry entry{};
    DateParseText(date, &entry, 0, 0);
    ItemSetDate(item.get(), 0, &entry);
    ItemSetPart(item.get(), 1, static_cast<int16_t>(std::strlen(place) + 1), place);
    FamilyRecPutCoupleItem(gFamilyRec, 0, COUPLE_STATUS_MARRIAGE, item.get());
    ListWriteRecord(REC_FAMILY, gFamilyRec);
  }

  // Grandparents on both sides, a couple married in 1925 and `children` children.
  int32_t MakeFamily(int16_t children) {
    int32_t adam = Person(1, "Adam", "Smith"), eve = Person(2, "Eve", "Brown");
    int32_t carl = Person(1, "Carl", "Jones"), ida = Person(2, "Ida", "Miller");
    int32_t john = Person(1, "John", "Smith"), mary = Person(2, "Mary", "Jones");
    FamilyAddChild(FamilyNew(adam, eve), john);
    FamilyAddChild(FamilyNew(carl, ida), mary);
    int32_t family = FamilyNew(john, mary);
    SetMarriage(family, "12 Jun 1925", "Boston, Massachusetts");
    static const char* kNames[] = {"Tom", "Ann", "Kim", "Lee", "Sue", "Bob", "Joe", "Amy"};
    for (int16_t i = 0; i < children; i++) {
      std::string name = kNames[i % 8];
      if (i >= 8) name += std::to_string(i / 8 + 1);
      FamilyAddChild(
          family, Person(static_cast<int16_t>(i % 3 == 2 ? 0 : 1 + i % 2), name.c_str(), "Smith"));
    }
    return family;
  }
};

} // namespace

TEST_F(CardWindowTest, OpeningTheFileMakesTheCardAndClosingItClosesTheFile) {
  Open();
  EXPECT_EQ(WinGetParent(gCardWnd), gFrameWnd);
  EXPECT_EQ(WinGetId(gCardWnd), 3001u);
  EXPECT_EQ(WinGetTextString(gFrameWnd), "Kinweave - card");
  WinDestroy(gCardWnd);
  EXPECT_EQ(gCardWnd, 0u);
  EXPECT_FALSE(StoreIsOpen());
  EXPECT_EQ(WinGetTextString(gFrameWnd), "Kinweave");
}

// The width the user gives the item lists' first column is the family file's: it is there at
// the next opening, and a file that never had one gives none.
TEST_F(CardWindowTest, TheItemListsFirstColumnWidthIsKeptInTheFamilyFile) {
  gItemListFirstColWidth = 0;
  Open();
  PathSpec file = gFamilyFilePath;
  EXPECT_EQ(gItemListFirstColWidth, 0);
  MemHandle list = DynaListCreate(gFrameWnd, 100, 1, 0);
  ASSERT_NE(list, 0u);
  int16_t width = 200;
  DynaListSetColWidths(list, &width, 1);
  DynaListKeepFirstColWidth(list, 1);
  DynaListDestroy(list);
  WinDestroy(gCardWnd); // closes the file
  ASSERT_FALSE(StoreIsOpen());
  gItemListFirstColWidth = 0;
  gFamilyFilePath = file;
  gCardWnd = CardOpenWindow();
  ASSERT_NE(gCardWnd, 0u);
  EXPECT_EQ(gItemListFirstColWidth, 200);
  EXPECT_EQ(SettingsGetShort(FS_OFF_ITEM_LIST_FIRST_COL_WIDTH), 200);
  gItemListFirstColWidth = 0;
}

TEST_F(CardWindowTest, TheTitleShowsAFileNameOfTheSystemInTheProgramsCharacters) {
  PathSpec spec;
  PathSplit(spec, (TestFolder() + "/M\xC3\xBCller.kfw").c_str()); // UTF-8 on disk
  ASSERT_EQ(StoreNewFamilyFile(spec, 1), 0);
  gFamilyFilePath = spec;
  Open();
  EXPECT_EQ(WinGetTextString(gFrameWnd), "Kinweave - M\xFCller");
}

// With relationships computed from a grandchild, the card words both partners of the
// family shown beside their names: the parents, then the grandparents.
TEST_F(CardWindowTest, TheCardShowsTheRelationshipWords) {
  Open();
  int32_t family = MakeFamily(3);
  int32_t tom = FamilyGetChild(family, 0, nullptr, nullptr);
  int32_t john = 0, mary = 0;
  FamilyGetPartners(family, &john, &mary);
  ASSERT_GT(tom, 0);
  ASSERT_EQ(RelCalculate(tom), 1);
  Show(family);
  EXPECT_EQ(CardGetElementText(17), "Father");
  EXPECT_EQ(CardGetElementText(37), "Mother");
  Save("card_relationships.png");
  Show(PersonGetParentFamily(john));
  EXPECT_EQ(CardGetElementText(17), "Grandfather");
  EXPECT_EQ(CardGetElementText(37), "Grandmother");
  Save("card_relationships_grandparents.png");
}

TEST_F(CardWindowTest, TheFramesStatusBarStaysInSightOverTheCard) {
  WinClass bar{};
  bar.proc = WinDefProc;
  bar.className = "TESTBAR";
  bar.background = COLOR_HIGHLIGHT + 1;
  WinRegisterClass(bar);
  gFrameWnd = WinCreate(0, "TESTFRAME", "Kinweave", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640,
                        480, 0, 0, 0);
  WinRect client{};
  WinGetClientRect(gFrameWnd, &client);
  WinHandle status = WinCreate(0, "TESTBAR", "", WS_CHILD | WS_VISIBLE, 0, client.bottom - 20,
                               client.right, 20, gFrameWnd, 3000, 0);
  gCardWnd = CardOpenWindow();
  ASSERT_NE(gCardWnd, 0u);
  Show(MakeFamily(1));
  WinUpdate(gFrameWnd);
  GdiDC dc = WinGetDC(gFrameWnd);
  EXPECT_EQ(GdiGetPixel(dc, 100, client.bottom - 10), GdiGetSysColor(COLOR_HIGHLIGHT));
  WinReleaseDC(gFrameWnd, dc);
  WinDestroy(status);
}

TEST_F(CardWindowTest, AFileThatCannotBeOpenedLeavesNoCardAndShowsItsMessage) {
  gFrameWnd = WinCreate(0, "TESTFRAME", "Kinweave", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640,
                        480, 0, 0, 0);
  PathSplit(gFamilyFilePath, (TestFolder() + "/missing.kfw").c_str());
  EXPECT_EQ(CardOpenWindow(), 0u);
  EXPECT_FALSE(StoreIsOpen());
  EXPECT_GT(MsgBoxShownCount(), 0);
}

// The user is told which file could not be opened and why, not only that it could not be.
TEST_F(CardWindowTest, AFileThatCannotBeOpenedIsNamedWithItsCause) {
  gFrameWnd = WinCreate(0, "TESTFRAME", "Kinweave", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0, 640,
                        480, 0, 0, 0);
  std::string good = PathGetFullName(gFamilyFilePath);
  std::vector<char> whole(std::filesystem::file_size(good));
  std::ifstream(good, std::ios::binary)
      .read(whole.data(), static_cast<std::streamsize>(whole.size()));
  struct {
    const char* name;
    std::string bytes; // none: the file is missing
    int16_t message;
  } const cases[] = {
      {"missing.kfw", "", 91},
      {"README.md", "# Read me\n", 93},
      {"cut.kfw", std::string(whole.data(), 5000), 94},
  };
  const std::string folder = TestFolder();
  for (const auto& c : cases) {
    std::string path = folder + "/" + c.name;
    if (!c.bytes.empty()) std::ofstream(path, std::ios::binary) << c.bytes;
    PathSplit(gFamilyFilePath, path.c_str());
    std::string text;
    ReadNextMessage(text, std::string("card_open_failed_") + c.name + ".png");
    EXPECT_EQ(CardOpenWindow(), 0u) << c.name;
    EXPECT_FALSE(StoreIsOpen()) << c.name;
    EXPECT_EQ(MsgBoxShownCount(), 1) << c.name;
    EXPECT_EQ(MsgBoxLastShown(), c.message) << c.name;
    EXPECT_NE(text.find(path), std::string::npos) << text;
    MsgBoxTestReset(1);
  }
}

// A family file that ends before some of its records opens with the rest, and says how many
// were lost before the user works on.
TEST_F(CardWindowTest, AFileCutShortOpensAndSaysHowManyRecordsItLost) {
  PathSpec spec = gFamilyFilePath;
  ASSERT_EQ(StoreOpenFamilyFile(spec), 0);
  int32_t ann = PersonNew(2), bob = PersonNew(1);
  ASSERT_GT(bob, ann);
  StoreCloseFamilyFile();
  // Bob's record lay past the point where the file now ends: his slot names a place past the
  // end, and no copy of him is left inside.
  ASSERT_EQ(StoreOpenFile(spec, 1), 0);
  int32_t record = ListRecordExists(REC_PERSON, bob);
  {
    MemLocked<ListIndex> index(ListIndexHandle(REC_PERSON));
    ListSlot(index.get(), bob) = static_cast<uint32_t>(StoreGetFileSize() + 128 * 40);
  }
  ASSERT_EQ(StoreFreeRecord(record, REC_PERSON + REC_ITEM_FLAG), 0);
  ASSERT_EQ(ListSaveIndex(REC_PERSON, 1), 0);
  ASSERT_EQ(StoreCloseFile(), 0);

  gFamilyFilePath = spec; // the close forgot it
  MsgBoxTestReset(0);     // the real dialog, to read and to see
  std::string text;
  ReadNextMessage(text, "card_file_cut_short.png");
  Open();
  EXPECT_EQ(MsgBoxLastShown(), 95);
  EXPECT_EQ(MsgBoxShownCount(), 1);
  MsgBoxTestReset(1);
  EXPECT_NE(text.find("card"), std::string::npos) << text;
  EXPECT_NE(text.find("1 of its records"), std::string::npos) << text;
  EXPECT_EQ(StoreLostRecords(), 1);
  EXPECT_NE(ListRecordExists(REC_PERSON, ann), 0);
  EXPECT_EQ(ListRecordExists(REC_PERSON, bob), 0);
}

TEST_F(CardWindowTest, TheCardPaintsPartnersByTheirSexWithTheBackgroundAndTheToolbar) {
  Open();
  int32_t family = MakeFamily(5);
  Show(family);
  Save("card_couple.png");

  WinRect husband = Rect(CARD_ID_HUSBAND), wife = Rect(CARD_ID_WIFE);
  // A man's button has square corners; a woman's is rounded, so her corner shows the card.
  EXPECT_EQ(Pixel(husband.left, husband.top), Code(CARD_BLACK));
  EXPECT_EQ(Pixel(wife.left + 1, wife.top + 1), Code(SettingsGetShort(FS_OFF_CARD_BACK_COLOR)));
  EXPECT_EQ(Pixel(husband.left + 4, husband.top + 4),
            Code(SettingsGetShort(FS_OFF_CARD_BUTTON_COLOR)));
  // The toolbar band is the menu colour; the card below it the background colour.
  EXPECT_EQ(Pixel(Rect(CARD_ID_TRASH).left - 3, 20), GdiGetSysColor(COLOR_MENU));
  EXPECT_EQ(Pixel(2, 100), Code(SettingsGetShort(FS_OFF_CARD_BACK_COLOR)));
  // Kim (the third child) is of unknown sex: a hexagon, whose top-left corner is card.
  WinRect kim = Rect(52);
  EXPECT_EQ(Pixel(kim.left + 1, kim.top + 1), Code(SettingsGetShort(FS_OFF_CARD_BACK_COLOR)));
  // The name is drawn in the button: some pixels there are darker than the fill.
  int dark = 0;
  for (int32_t x = husband.left + 10; x < husband.right - 10; x++)
    for (int32_t y = husband.top + 3; y < husband.bottom - 3; y++)
      if (GdiRed(Pixel(x, y)) < 100) dark++;
  EXPECT_GT(dark, 20);
  EXPECT_EQ(gCardDropCouple.familyId, family);
}

TEST_F(CardWindowTest, TheTrashCanShowsTheBandAroundItAndHomeTakesTheZodiacPicture) {
  Open();
  int32_t family = MakeFamily(1);
  Show(family);
  WinRect can = Rect(CARD_ID_TRASH);
  EXPECT_EQ(Pixel(can.left, can.top), GdiGetSysColor(COLOR_MENU)); // through the mask
  EXPECT_NE(Pixel(can.left + 12, can.top + 14), GdiGetSysColor(COLOR_MENU));
  WinRect home = Rect(CARD_ID_HOME);
  GdiColor plain = Pixel(home.left + 37, home.top + 5);
  gShowZodiac = 1;
  CardInvalidate();
  Pump();
  GdiColor zodiac = Pixel(home.left + 37, home.top + 5);
  gShowZodiac = 0;
  EXPECT_NE(plain, zodiac); // the star of the zodiac Home picture
}

TEST_F(CardWindowTest, ACitedPartnerShowsItsSourcesAfterTheName) {
  Open();
  int32_t family = MakeFamily(1);
  int32_t john = Long(REC_FAMILY, family, TAG_HUSBAND);
  ListReadRecord(REC_PERSON, gPersonRec, john);
  MemOwned list(ValueListNew());
  ValueListInsert(list.get(), -1, 7, "p. 3");
  ValueListInsert(list.get(), -1, 12, "");
  ValueListStore(gPersonRec, TAG_NAME_CITATIONS, list.get(), VALUE_LIST_IN_FIELD);
  ListWriteRecord(REC_PERSON, gPersonRec);
  Show(family);
  Save("card_citations.png");
  EXPECT_EQ(CardGetElementText(CARD_ID_HUSBAND), "John Smith\xAB"
                                                 "e7,12\xBB ");
  SettingsSetShort(FS_OFF_SHOW_CITATION_NUMBERS, 0);
  Show(family);
  EXPECT_EQ(CardGetElementText(CARD_ID_HUSBAND), "John Smith");
  EXPECT_EQ(gCardDropCouple.husband, john);
}

TEST_F(CardWindowTest, LongNamesAreCutAtAWordInsideTheirButtons) {
  Open();
  int32_t husband = Person(1, "Bartholomew Maximilian Frederick", "Montgomery-Fitzwilliam");
  int32_t wife = Person(2, "Wilhelmina Konstanze", "Oberhausen-Rheinfelden");
  int32_t family = FamilyNew(husband, wife);
  FamilyNew(husband, 0); // an arrow on the husband's button
  for (const char* first : {"Christopherson", "Maximiliana", "Bo"})
    FamilyAddChild(family, Person(1, first, "Montgomery"));
  Show(family);
  Save("card_long_names.png");
  // Nothing of the name reaches the arrow's room at the button's right end.
  WinRect h = Rect(CARD_ID_HUSBAND);
  GdiColor fill = Code(SettingsGetShort(FS_OFF_CARD_BUTTON_COLOR));
  for (int32_t x = h.right - 30; x < h.right - 16; x++)
    for (int32_t y = h.top + 3; y < h.bottom - 3; y++)
      EXPECT_EQ(Pixel(x, y), fill) << x << "," << y;
}

TEST_F(CardWindowTest, ASoundexCodeIsDrawnAfterThePartnersName) {
  Open();
  Show(MakeFamily(1));
  WinRect h = Rect(CARD_ID_HUSBAND);
  auto darkRight = [&] { // the rightmost column of the button that holds text
    for (int32_t x = h.right - 4; x > h.left; x--)
      for (int32_t y = h.top + 3; y < h.bottom - 3; y++)
        if (GdiRed(Pixel(x, y)) < 100) return x;
    return h.left;
  };
  int32_t plain = darkRight();
  char last[] = "Smith";
  CardSetElementCode(CARD_ID_HUSBAND, static_cast<int32_t>(SoundexEncodeName(last)));
  CardInvalidate();
  Pump();
  EXPECT_GT(darkRight(), plain + 10); // " -S530" follows the name; the centred line grows
}

TEST_F(CardWindowTest, MoreThanTwentyChildrenShowMoreInTheLastButton) {
  Open(700, 560);
  int32_t family = MakeFamily(23);
  Show(family);
  Save("card_many_children.png");
  EXPECT_EQ(CardGetElementText(69), "More...");
  EXPECT_EQ(CardIsElementPlaced(69), 1);
  EXPECT_EQ(CardGetElementText(68), "Kim3");
  // "More..." stands for nobody: it is not dragged, takes no child and is not trashed.
  EXPECT_EQ(CardDragStarts(69, WinPoint{0, 0}), 0);
  EXPECT_EQ(CardDropElement(69, 50, 1), 0);
  EXPECT_EQ(CardDropElement(50, 69, 1), 0);
  EXPECT_EQ(CardDropOnTrash(69, 1), 0);
  EXPECT_EQ(CardDropElement(68, 50, 1), 1);
}

// The last child button of a family of exactly twenty is the twentieth child, dragged, dropped
// and trashed like any other; of a larger family it is "More...", which is nobody.
TEST_F(CardWindowTest, TheLastChildButtonIsAChildUpToTwentyChildren) {
  const struct {
    int16_t children;
    const char* text;
    int16_t taken; // what a drop on another child and on the Trash answer
  } cases[] = {{20, "Lee3", 1}, {21, "More...", 0}};
  Open(700, 560);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.children);
    Show(MakeFamily(c.children));
    EXPECT_EQ(CardGetElementText(69), c.text);
    EXPECT_EQ(CardDropElement(69, 50, 1), c.taken);
    EXPECT_EQ(CardDropElement(50, 69, 1), c.taken);
    EXPECT_EQ(CardDropOnTrash(69, 1), c.taken);
  }
}

TEST_F(CardWindowTest, ANarrowCardHidesToolbarButtonsAndKeepsTheTrashCan) {
  Open(470, 450);
  int32_t family = MakeFamily(3);
  Show(family);
  Save("card_narrow.png");
  WinRect client{};
  WinGetClientRect(gCardWnd, &client);
  ASSERT_LT(client.right, 565);
  EXPECT_EQ(CardIsElementPlaced(78), 0);
  EXPECT_EQ(CardIsElementPlaced(CARD_ID_TRASH), 1);
  EXPECT_EQ(CardIsElementPlaced(70), 1);
}

TEST_F(CardWindowTest, ResizingLaysTheCardOutAgainWithoutAHistoryEntry) {
  Open();
  Show(MakeFamily(4));
  int16_t back = NavFamilyCount(0), forward = NavFamilyCount(1);
  WinRect before = Rect(CARD_ID_WIFE);
  WinMove(gFrameWnd, 0, 0, 800, 600, true);
  WinRect client{};
  WinGetClientRect(gFrameWnd, &client);
  WinMove(gCardWnd, 0, 0, client.right, client.bottom, true);
  Pump();
  EXPECT_NE(Rect(CARD_ID_WIFE).left, before.left);
  EXPECT_EQ(CardIsElementPlaced(53), 1); // the children are placed on the new grid
  EXPECT_EQ(NavFamilyCount(0), back);
  EXPECT_EQ(NavFamilyCount(1), forward);
  // A minimised frame leaves the card no room at all: laid out and painted all the same.
  WinMove(gCardWnd, 0, 0, 0, 0, true);
  Pump();
  WinMove(gCardWnd, 0, 0, 20, 10, true);
  Pump();
  EXPECT_EQ(NavFamilyCount(0), back);
}

TEST_F(CardWindowTest, ClicksBecomeCommandsForTheFrame) {
  Open();
  int32_t family = MakeFamily(3);
  int32_t tom = Children(family)[0];
  FamilyNew(tom, 0);
  FamilyNew(tom, 0); // two spouse families: Tom's button gets the pop-up arrow
  Show(family);
  WinRect tomRect = Rect(50);

  WinPoint kim = Centre(52);
  WinTestClick(gCardWnd, kim.x, kim.y);
  WinPoint husband = Centre(CARD_ID_HUSBAND);
  WinTestMouseButton(VK_RBUTTON, true, gCardWnd, husband.x, husband.y);
  WinTestMouseButton(VK_RBUTTON, false, gCardWnd, husband.x, husband.y);
  WinTestClick(gCardWnd, tomRect.right - 5, (tomRect.top + tomRect.bottom) / 2);
  WinTestClick(gCardWnd, tomRect.left + 8, (tomRect.top + tomRect.bottom) / 2);
  WinPoint home = Centre(CARD_ID_HOME); // not the home family: Home is enabled
  WinTestClick(gCardWnd, home.x, home.y);
  WinTestClick(gCardWnd, 300, 200); // nothing there
  Pump();
  ASSERT_EQ(Commands(), (std::vector<int>{52, CMD_POPUP_RIGHT, CMD_POPUP_LEFT, 50, 81}));
  EXPECT_EQ(gFrameCommands[1].argument, CARD_ID_HUSBAND);
  EXPECT_EQ(gFrameCommands[2].argument, 50);
}

TEST_F(CardWindowTest, APressShowsTheButtonPressedUntilTheRelease) {
  Open();
  Show(MakeFamily(1));
  WinRect h = Rect(CARD_ID_HUSBAND);
  WinPoint at = Centre(CARD_ID_HUSBAND);
  GdiColor during = 0;
  WinTestMouseMove(gCardWnd, at.x, at.y);
  WinTestMouseButton(VK_LBUTTON, true, gCardWnd, at.x, at.y);
  WinTestMouseMove(gCardWnd, at.x + 1, at.y);
  WinTestCall([&] { during = Pixel(h.left + 1, h.top + 5); });
  WinTestMouseButton(VK_LBUTTON, false, gCardWnd, at.x + 1, at.y);
  Pump();
  EXPECT_EQ(during, Code(CARD_DARK_GREY)); // the highlight edge turns dark
  EXPECT_EQ(Pixel(h.left + 1, h.top + 5), Code(CARD_WHITE));
  EXPECT_EQ(Commands(), (std::vector<int>{CARD_ID_HUSBAND}));
}

TEST_F(CardWindowTest, MovingTheMouseShowsTheElementsHints) {
  Open();
  Show(MakeFamily(2));
  struct Case {
    WinPoint at;
    const char* hint;
  };
  WinRect trash = Rect(CARD_ID_TRASH);
  const Case cases[] = {{Centre(CARD_ID_HUSBAND), "Husband"},
                        {Centre(14), "Husband's Mother"},
                        {Centre(CARD_ID_MARRIAGE), "Marriage"},
                        {WinPoint{trash.left + 3, trash.top + 3}, "Trash can"},
                        {WinPoint{300, 250}, ""},
                        {Centre(CARD_ID_ADD_CHILD), "Add Child"}};
  for (const Case& c : cases) {
    WinTestMouseMove(gCardWnd, c.at.x, c.at.y);
    Pump();
    EXPECT_STREQ(CardShownHint(), c.hint) << c.hint;
  }
}

TEST_F(CardWindowTest, EscAndCtrlBracketAskForTheNextSpouseFamilies) {
  Open();
  Show(MakeFamily(1));
  WinPostMessage(gCardWnd, WM_CHAR, 27, 0);
  WinPostMessage(gCardWnd, WM_CHAR, 29, 0);
  Pump();
  EXPECT_EQ(Commands(), (std::vector<int>{641, 640}));
}

TEST_F(CardWindowTest, DraggingAChildOntoAnotherReordersTheChildren) {
  Open();
  int32_t family = MakeFamily(5);
  std::vector<int32_t> before = Children(family);
  Show(family);
  // Child 5 onto child 2: it becomes the second child.
  WinTestDrag(gCardWnd, Centre(54), Centre(51), 12);
  Pump();
  ASSERT_EQ(Commands(), (std::vector<int>{CMD_DROP}));
  EXPECT_EQ(gFrameCommands.back().argument, 54 | (51 << 16));
  std::vector<int32_t> after = Children(family);
  EXPECT_EQ(after, (std::vector<int32_t>{before[0], before[4], before[1], before[2], before[3]}));
  EXPECT_EQ(CheckLinks(false), "");
  Save("card_after_drag.png");
}

TEST_F(CardWindowTest, ADragDrawsAnOutlineThatFollowsTheCursorAndLeavesNoTrace) {
  Open();
  // An empty person view, so the card between the partners' names is bare background.
  MemHandle empty = ViewLoad(0);
  gCurrentViewId = ViewSave(empty, 0);
  MemFree(empty);
  WinSendMessage(gCardWnd, WM_SIZE, 0, 0);
  int32_t family = MakeFamily(5);
  Show(family);
  WinRect r = Rect(50); // Tom, a man: a plain rectangle
  WinPoint from = Centre(50);
  WinPoint to{from.x + 40, from.y - 120}; // over the empty card between the partners
  GdiColor back = Code(SettingsGetShort(FS_OFF_CARD_BACK_COLOR));
  // The outline is grabbed where the cursor was when the drag began, kept inside the button.
  WinPoint mid{to.x, (from.y + to.y) / 2};
  int32_t grabX = std::clamp(mid.x - r.left, 3, r.right - r.left - 3);
  int32_t grabY = std::clamp(mid.y - r.top, 3, r.bottom - r.top - 3);
  WinPoint corner{to.x - grabX, to.y - grabY};
  ASSERT_EQ(Pixel(corner.x, corner.y), back);
  GdiColor during = back;
  WinTestMouseMove(gCardWnd, from.x, from.y);
  WinTestMouseButton(VK_LBUTTON, true, gCardWnd, from.x, from.y);
  WinTestMouseMove(gCardWnd, mid.x, mid.y);
  WinTestMouseMove(gCardWnd, to.x, to.y);
  WinTestMouseMove(gCardWnd, to.x, to.y);
  WinTestCall([&] { during = Pixel(corner.x, corner.y); });
  WinTestMouseButton(VK_LBUTTON, false, gCardWnd, to.x, to.y);
  Pump();
  EXPECT_NE(during, back); // the inverting frame passes through the corner
  EXPECT_EQ(Pixel(corner.x, corner.y), back);
  EXPECT_TRUE(Commands().empty()); // nothing there takes a child
}

TEST_F(CardWindowTest, OverTheTrashDialogADragAimsAtTheTrashCan) {
  Open();
  int32_t family = MakeFamily(3);
  int32_t ann = Children(family)[1];
  Show(family);
  gTrashDlg = WinCreate(0, "TESTFRAME", "Trash", WS_POPUP | WS_VISIBLE, 700, 100, 200, 200,
                        gFrameWnd, 0, 0);
  ASSERT_NE(gTrashDlg, 0u);
  WinPoint from = Centre(51);
  WinPoint over{760, 150}; // client points of the card that lie on the Trash dialog
  WinScreenToClient(gCardWnd, &over);
  WinTestDrag(gCardWnd, from, over, 8);
  Pump();
  WinDestroy(gTrashDlg);
  gTrashDlg = 0;
  ASSERT_EQ(Commands(), (std::vector<int>{CMD_DROP}));
  EXPECT_EQ(gFrameCommands.back().argument, 51 | (CARD_ID_TRASH << 16));
  EXPECT_EQ(Children(family).size(), 2u);
  EXPECT_TRUE(Parents(ann).empty());
  EXPECT_EQ(TrashCount(), 1);
  EXPECT_EQ(CheckLinks(false), "");
}

TEST_F(CardWindowTest, APressMovedOutLessThanTheThresholdIsNeitherADragNorAClick) {
  Open();
  int32_t family = MakeFamily(5);
  std::vector<int32_t> before = Children(family);
  Show(family);
  WinRect r = Rect(54);
  WinPoint from = Centre(54);
  WinTestDrag(gCardWnd, from, WinPoint{from.x, r.bottom + 10}, 4);
  // Out past the threshold and back inside: the drag is given up and so is the click.
  WinTestMouseMove(gCardWnd, from.x, from.y);
  WinTestMouseButton(VK_LBUTTON, true, gCardWnd, from.x, from.y);
  WinTestMouseMove(gCardWnd, from.x, r.bottom + 40);
  WinTestMouseMove(gCardWnd, from.x, from.y);
  WinTestMouseButton(VK_LBUTTON, false, gCardWnd, from.x, from.y);
  Pump();
  EXPECT_TRUE(Commands().empty());
  EXPECT_EQ(Children(family), before);
}

TEST_F(CardWindowTest, TheCoupleDraggedOntoTheTrashCanAsksFirst) {
  Open();
  int32_t family = MakeFamily(2);
  int32_t husband = Long(REC_FAMILY, family, TAG_HUSBAND);
  Show(family);
  WinRect can = Rect(CARD_ID_TRASH);
  MsgBoxTestReset(2); // Cancel
  WinTestDrag(gCardWnd, Centre(CARD_ID_MARRIAGE), WinPoint{can.left + 5, can.top + 5}, 10);
  Pump();
  EXPECT_EQ(MsgBoxLastShown(), 19);
  EXPECT_TRUE(Exists(REC_FAMILY, family));
  EXPECT_EQ(Children(family).size(), 2u);

  MsgBoxTestReset(1);
  WinTestDrag(gCardWnd, Centre(CARD_ID_MARRIAGE), WinPoint{can.left + 5, can.top + 5}, 10);
  Pump();
  EXPECT_EQ(MsgBoxLastShown(), 19);
  // The family record is gone; each partner, being somebody's child, keeps a family of
  // his or her own (the freed number may be taken again for one of them).
  ASSERT_EQ(Spouses(husband).size(), 1u);
  int32_t own = Spouses(husband)[0];
  EXPECT_EQ(Long(REC_FAMILY, own, TAG_WIFE), 0);
  EXPECT_TRUE(Children(own).empty());
  EXPECT_EQ(TrashCount(), 2);
  EXPECT_EQ(CardIsElementAlt(CARD_ID_TRASH), 1);
  EXPECT_EQ(CheckLinks(false), "");
}

TEST_F(CardWindowTest, TrashRowsDropOntoPartnerParentAndChildSpots) {
  Open();
  int32_t family = MakeFamily(1);
  int32_t john = Long(REC_FAMILY, family, TAG_HUSBAND);
  int32_t mary = Long(REC_FAMILY, family, TAG_WIFE);
  int32_t extra = Person(2, "Rose", "Hill"), kid = Person(1, "Ned", "Hill");
  int32_t loose = FamilyNew(Person(1, "Otto", "Loose"), 0);
  Show(family);
  ASSERT_EQ(TrashAddDropped(extra, 0, 3, 0), 1);
  ASSERT_EQ(TrashAddDropped(loose, 0, 1, 0), 1);
  ASSERT_EQ(TrashAddDropped(kid, 0, 3, 0), 1);

  // A family row carries nobody for a person spot: refused, and it stays in the Trash.
  for (int16_t spot : {CARD_ID_HUSBAND, CARD_ID_WIFE, CARD_ID_CHILD_AREA})
    EXPECT_EQ(CardDropElement(1001, spot, 1), 0) << spot;
  EXPECT_EQ(CardDropElement(1001, CARD_ID_WIFE, 0), 0);
  EXPECT_EQ(TrashCount(), 3);
  // A Trash row is never dropped on a child slot; children are not dragged onto partners.
  EXPECT_EQ(CardDropElement(1000, 50, 1), 0);
  EXPECT_EQ(CardDropElement(50, CARD_ID_WIFE, 1), 0);

  // Ned into the child area becomes a child of the couple.
  ASSERT_EQ(CardDropElement(1002, CARD_ID_CHILD_AREA, 0), 1);
  EXPECT_EQ(Children(family).back(), kid);
  EXPECT_EQ(TrashCount(), 2);
  CardBuildCouple(&gCurrentCouple, family, 0);

  // Rose onto the wife's spot of a couple with a wife: a new family of John and Rose.
  ASSERT_EQ(CardDropElement(1000, CARD_ID_WIFE, 0), 1);
  int32_t pending = CardPendingFamily(0);
  ASSERT_GT(pending, 0);
  EXPECT_EQ(Long(REC_FAMILY, pending, TAG_HUSBAND), john);
  EXPECT_EQ(Long(REC_FAMILY, pending, TAG_WIFE), extra);
  EXPECT_EQ(Long(REC_FAMILY, family, TAG_WIFE), mary);
  EXPECT_EQ(CheckLinks(false), "");
}

TEST_F(CardWindowTest, AskingAboutAnyDropChangesNothing) {
  Open();
  int32_t family = MakeFamily(3);
  Show(family);
  ASSERT_EQ(TrashAddDropped(Person(1, "Odd", "Row"), 0, 3, 0), 1);
  int32_t home = SettingsHomeFamily();
  std::vector<int32_t> children = Children(family);
  std::vector<int16_t> sources = {-1, 0, 1000, 1001, 1199, 2000, 32767};
  for (int16_t id = 1; id < 100; id++)
    sources.push_back(id);
  int accepted = 0;
  for (int16_t source : sources)
    for (int16_t target = -1; target < 100; target++)
      accepted += CardDropElement(source, target, 1);
  EXPECT_GT(accepted, 0);
  EXPECT_EQ(TrashCount(), 1);
  EXPECT_EQ(Children(family), children);
  EXPECT_EQ(SettingsHomeFamily(), home);
  EXPECT_EQ(MsgBoxShownCount(), 0);
  EXPECT_EQ(CheckLinks(false), "");
}

TEST_F(CardWindowTest, HomeAndRecallsTakeDropsOnlyWhenTheyMeanSomething) {
  Open();
  int32_t family = MakeFamily(2);
  SettingsSetHomeFamily(family);
  Show(family);
  EXPECT_EQ(CardIsElementShown(CARD_ID_HOME), 0);
  EXPECT_EQ(CardDropElement(CARD_ID_MARRIAGE, CARD_ID_HOME, 1), 0); // already home
  int32_t other = FamilyNew(Person(1, "Al", "Other"), 0);
  Show(other);
  EXPECT_EQ(CardDropElement(CARD_ID_MARRIAGE, CARD_ID_HOME, 0), 1);
  EXPECT_EQ(SettingsHomeFamily(), other);
  NavSetRecallsOn(0);
  EXPECT_EQ(CardDropElement(CARD_ID_HUSBAND, CARD_ID_RECALLS, 0), 1);
  EXPECT_EQ(CardPendingFamily(0), -1);
  EXPECT_EQ(NavHistoryGetAt(gRecalls, 0), Long(REC_FAMILY, other, TAG_HUSBAND));
  EXPECT_EQ(NavRecallsOn(), 0); // recording was switched on for that drop only
}

TEST_F(CardWindowTest, TheViewButtonPopsUpTheViewsBelowItself) {
  Open();
  Show(MakeFamily(1));
  WinPoint view = Centre(72);
  WinTestClick(gCardWnd, view.x, view.y);
  Pump();
  ASSERT_EQ(Commands(), (std::vector<int>{CMD_POPUP_LEFT}));
  EXPECT_EQ(gFrameCommands.back().argument, 72);

  WinRect popup{};
  WhenPopupOpen([&](WinHandle p) {
    WinGetWindowRect(p, &popup);
    WinTestKeyPress(VK_ESCAPE);
  });
  EXPECT_EQ(CardRunElementMenu(CMD_POPUP_LEFT, 72, &gCurrentCouple), 0);
  WinRect button = Rect(72);
  WinPoint below{button.left, button.bottom};
  WinClientToScreen(gCardWnd, &below);
  EXPECT_EQ(popup.top, below.y);
  EXPECT_EQ(popup.left, below.x);
  EXPECT_EQ(Commands().size(), 1u); // dismissed: nothing more for the frame
}

TEST(CardDraw, ColourCodesOfThePrintEngine) {
  struct Case {
    int16_t code;
    GdiColor rgb;
  };
  const Case cases[] = {{0, GdiRgb(255, 255, 255)}, {8, GdiRgb(0, 0, 0)},
                        {20, GdiRgb(255, 0, 0)},    {57, GdiRgb(0, 0, 255)},
                        {84, GdiRgb(255, 0, 255)},  {99, GdiRgb(192, 192, 192)}};
  for (const Case& c : cases)
    EXPECT_EQ(CardColorIndexToRgb(c.code), c.rgb) << c.code;
}

// The card on a real X server: painted through its own DC, a child dragged onto another.
class X11SmokeCard : public CardWindowTest {};

TEST_F(X11SmokeCard, TheCardPaintsAndTakesADragOnTheDesktop) {
  const char* backend = std::getenv("KW_BACKEND");
  if (!backend || std::string(backend) != "x11" || WinBackendIsHeadless())
    GTEST_SKIP() << "needs KW_BACKEND=x11 and a display";
  Open();
  int32_t family = MakeFamily(5);
  std::vector<int32_t> before = Children(family);
  Show(family);
  WinTestDrag(gCardWnd, Centre(54), Centre(51), 12);
  Pump();
  Save("card_x11.png");
  EXPECT_EQ(Children(family),
            (std::vector<int32_t>{before[0], before[4], before[1], before[2], before[3]}));
  WinRect husband = Rect(CARD_ID_HUSBAND);
  EXPECT_EQ(Pixel(husband.left, husband.top), Code(CARD_BLACK));
  EXPECT_EQ(CheckLinks(false), "");
}

TEST_F(CardWindowTest, ARowDraggedOutOfTheTrashDialogBecomesAChildOfTheCouple) {
  Open();
  int32_t family = MakeFamily(1);
  int32_t ned = Person(1, "Ned", "Hill");
  Show(family);
  ASSERT_EQ(TrashAddDropped(ned, 0, 3, 0), 1);
  TrashInstallDialogs();
  ASSERT_EQ(ShowTrashDlg(), 1);
  WinMove(gTrashDlg, 660, 60, 300, 240, true); // beside the card
  Pump();
  WinHandle list = DlgGetItem(gTrashDlg, 105);
  MemHandle rows = DynaListGetHandle(gTrashDlg, 105);
  ASSERT_EQ(DynaListGetCount(rows), 1);
  GdiRect row{};
  DynaListGetRowRect(rows, 0, &row);
  WinPoint from{row.left + 30, (row.top + row.bottom) / 2};
  WinPoint to = Centre(CARD_ID_CHILD_AREA);
  WinClientToScreen(gCardWnd, &to);
  WinScreenToClient(list, &to);
  WinTestDrag(list, from, to, 12);
  Pump();
  EXPECT_EQ(Children(family).back(), ned);
  EXPECT_EQ(TrashCount(), 0);
  EXPECT_EQ(DynaListGetCount(rows), 0);
  EXPECT_EQ(CheckLinks(false), "");
  DlgLogicRemoveAll();
}

namespace {

class NoPrinters final : public PrinterBackend {
public:
  std::vector<PrinterQueue> List() override { return {}; }
  std::vector<PrinterPaper> Papers(const std::string&) override { return {}; }
  bool IsColor(const std::string&) override { return false; }
  int32_t Submit(const std::string&, const char*, const char*, int16_t, bool) override { return 0; }
};

} // namespace

// The Images dialog's Print and Preview end in the card window with the print file written.
TEST_F(CardWindowTest, ThePrintFileOfTheImagesDialogIsPrintedOrPreviewed) {
  Open();
  Show(MakeFamily(1));
  PreviewRegisterClasses();
  auto previous = PrinterSetBackend(std::make_unique<NoPrinters>());
  PrinterFreeSetup(gPrinter);
  std::string folder = TestFolder();
  std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", folder.c_str());
  std::string path = folder + "/~Print.fil";
  std::filesystem::remove(path);

  // Printing with no print file says so in a box of its own.
  std::string told;
  WinTestCall([&] {
    told = WinGetTextString(WinGetItem(WinGetActive(), 0xFFFF));
    WinPostMessage(WinGetActive(), WM_COMMAND, IDOK, 0);
  });
  WinSendMessage(gCardWnd, WM_COMMAND, 672, 58);
  EXPECT_NE(told.find("could not be read"), std::string::npos) << told;

  std::string file = Capture(OUT_PRINTER, [] {
    PrintFileWriteHeader();
    PrintFileWriteSetup();
    PrintFileWriteTitle(110, 0, 0, "Images", "", "");
    PrintFileWriteTextBlock("Pictures of the family");
    PrintFileWriteCode(PRINT_CODE_END);
  });
  std::ofstream(path, std::ios::binary)
      .write(file.data(), static_cast<std::streamsize>(file.size()));
  gPreviewWnd = 0;
  WinSendMessage(gCardWnd, WM_COMMAND, 672, 59);
  ASSERT_NE(gPreviewWnd, 0u);
  EXPECT_EQ(WinGetTextString(gPreviewWnd), "Print Preview");
  EXPECT_FALSE(std::filesystem::exists(path)); // read and gone
  WinDestroy(gPreviewWnd);
  gProgramFolder[0] = 0;
  PrinterFreeSetup(gPrinter);
  PrinterSetBackend(std::move(previous));
}

// A person dropped on the Overview button opens the Overview on that person; the family
// chosen there is the one the card shows next. Nobody ("More...") is not taken.
TEST_F(CardWindowTest, APersonDroppedOnTheOverviewButtonOpensTheOverview) {
  constexpr int16_t kOverviewButton = 74, kHusband = 10;
  Open(700, 560);
  const int32_t family = MakeFamily(21);
  Show(family);
  EXPECT_EQ(CardDropElement(69, kOverviewButton, 1), 0);
  EXPECT_EQ(CardDropElement(kHusband, kOverviewButton, 1), 1);
  OverviewInstallDialogLogic();
  std::string centre;
  std::function<void()> look = [&] {
    WinHandle dlg = WinGetActive();
    if (!dlg || !WinIsVisible(dlg) || WinGetTextString(dlg) != "Overview - Click Names To Navigate")
      return WinTestCall(look);
    centre = DlgGetItemTextString(dlg, 6);
    WinPostMessage(dlg, WM_COMMAND, IDOK, 0);
  };
  WinTestCall(look);
  EXPECT_EQ(CardDropElement(kHusband, kOverviewButton, 0), 1);
  EXPECT_EQ(centre, "John Smith");
  EXPECT_EQ(CardPendingFamily(0), family) << "OK ends with John's family";
  DlgLogicRemoveAll();
}
