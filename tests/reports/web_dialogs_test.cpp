// The web site's dialogs and pictures: the program's own pictures installed once without
// touching the user's files and every one loading with the imaging kit; the Define HTML Style
// dialog's New, Duplicate (" Copy"), Delete (only with more than one style) and Save of the
// 206-byte styles byte for byte, its text colour and background choices; the Cover Page
// dialog storing every field and leaving out the tag of an emptied text; and the cover
// graphic chooser's popup.
#include "reports/web_dialogs.h"

#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/path.h"
#include "core/record_buffers.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "core/value_list.h"
#include "media/image_kit.h"
#include "output/html_writer.h"
#include "platform/dlg.h"
#include "platform/gdi.h"
#include "platform/os_system.h"
#include "platform/win.h"
#include "reports/report_layout.h"
#include "reports/web_cover.h"
#include "reports/web_graphics.h"
#include "tests/artifacts.h"
#include "tests/dialog_driving.h"
#include "tests/test_util.h"
#include "ui/buttons.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shells.h"
#include "ui/dynalist.h"
#include "ui/file_box.h"
#include "ui/popup_menu.h"
#include "ui/services/dialog_logic.h"
#include "ui/sys_palette.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The drop-down buttons draw their own copy of a new text and keep no window text, so the
// test watches the texts they are given.
std::map<WinHandle, std::string> gShown;
LResult WatchTexts(WinHandle w, uint32_t msg, WParam wp, LParam lp) {
  if (msg == WM_SETTEXT) gShown[w] = lp ? reinterpret_cast<const char*>(lp) : "";
  return PopupCtrlWndProc(w, msg, wp, lp);
}
void Watch(WinHandle dlg, std::initializer_list<int32_t> ids) {
  for (int32_t id : ids)
    WinSetProc(DlgGetItem(dlg, id), WatchTexts);
}

// The text of a control (a buffer is read: the formatted-text fields answer no length).
std::string TextOf(WinHandle dlg, int32_t id) {
  if (auto at = gShown.find(DlgGetItem(dlg, id)); at != gShown.end()) return at->second;
  char text[1000] = {};
  DlgGetItemText(dlg, id, text, sizeof text);
  return text;
}

// As a click on the button: its command comes after what is already queued.
void Click(WinHandle dlg, int32_t id) {
  WinPostMessage(dlg, WM_COMMAND, static_cast<WParam>(id), 0);
}

void WhenOpen(std::function<void(WinHandle)> fn) {
  WinTestCall([fn] {
    if (WinHandle p = WinFindWindow(POPUP_CLASS, nullptr))
      fn(p);
    else
      WhenOpen(fn);
  });
}

void WhenBox(std::function<void(WinHandle)> fn) {
  WinTestCall([fn] {
    if (WinHandle box = FileBoxCurrent(); box && WinIsVisible(box))
      fn(box);
    else
      WhenBox(fn);
  });
}

// The rows of the open popup (each a line; separators are as high here) and a click on row r.
void ClickRow(WinHandle popup, int16_t rows, int16_t r) {
  WinRect w{};
  WinGetWindowRect(popup, &w);
  int32_t height = (w.bottom - w.top - 2) / rows;
  WinPoint at{20, 1 + r * height + height / 2};
  WinPoint screen = at;
  WinClientToScreen(popup, &screen);
  WinTestMouseMove(popup, at.x, at.y);
  WinTestMouseButton(VK_LBUTTON, true, popup, at.x, at.y);
  WinTestMouseButton(VK_LBUTTON, false, 0, screen.x, screen.y);
}

// The button is down when the popup is asked for, and let go (the popup opens once it is).
// Test input is taken one event per query of the input state: the move is taken where the
// button's state is asked, the release where the pointer is.
void Hold(WinHandle control, const GdiRect& r) {
  OsSetKeyDown(VK_LBUTTON, true);
  WinTestMouseMove(control, 5, 5);
  WinTestMouseButton(VK_LBUTTON, false, 0, r.left + 5, r.top + 5);
}

// A press on a popup button of the dialog: the popup opens, pick runs on it, and the command
// is over when this returns.
void PressAndPick(WinHandle dlg, int16_t id, std::function<void(WinHandle)> pick) {
  GdiRect r{};
  CtlGetScreenRect(dlg, id, r);
  WinSetCursorPos(r.left + 5, r.top + 5);
  CtlSetFocus(dlg, id);
  ASSERT_EQ(WinGetFocus(), DlgGetItem(dlg, id));
  Hold(DlgGetItem(dlg, id), r);
  WhenOpen(pick);
  WinSendMessage(dlg, WM_COMMAND, static_cast<WParam>(id), 0);
}

std::vector<uint8_t> Pattern(uint8_t seed) {
  std::vector<uint8_t> bytes(sizeof(HtmlStyle));
  for (size_t i = 0; i < bytes.size(); ++i)
    bytes[i] = static_cast<uint8_t>(seed + i * 7);
  HtmlStyle s{};
  std::memcpy(&s, bytes.data(), sizeof s);
  s.kind = LAYOUT_STYLE_KIND;
  s.textColor = -83; // the default, keeping code 17
  s.backColor = 40;
  std::memset(s.background, 0, sizeof s.background);
  std::strcpy(s.background, "Gone.gif"); // no longer in the folder
  s.ruleStyle = 3;
  std::memcpy(bytes.data(), &s, sizeof s);
  return bytes;
}

class WebDialogs : public testing::Test {
protected:
  void SetUp() override {
    WinTestReset();
    CtlRegisterClasses();
    if (!gPalette) SysCreatePalette();
    folder_ = TestFolder();
    PathSpec spec;
    PathSplit(spec, (folder_ + "/family.kfw").c_str());
    ASSERT_EQ(StoreNewFamilyFile(spec, 1), 0);
    ASSERT_EQ(StoreOpenFile(spec, 1), 0);
    ASSERT_EQ(RecBuffersAlloc(), 0);
    FieldCatalogueBuild();
    std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s/program/deeper", folder_.c_str());
    WebInstallDialogLogic();
  }
  void TearDown() override {
    gShown.clear();
    OsSetKeyDown(VK_LBUTTON, false);
    OsSetKeyDown(VK_SHIFT, false);
    DlgLogicRemoveAll();
    gProgramFolder[0] = 0;
    FieldCatalogueFree();
    RecBuffersFree();
    StoreCloseFile();
    StoreResetSettings(); // the separate-surnames option is a program-wide setting meanwhile
    WinTestReset();
  }
  static std::string Folder(int16_t kind) {
    char out[PATH_FULL_MAX + 1];
    PathGetProgramSubfolder(out, kind);
    return out;
  }
  struct Stored {
    int32_t number;
    std::string name;
    std::vector<uint8_t> bytes;
  };
  static std::vector<Stored> StoredStyles() {
    std::vector<Stored> out;
    MemOwned names(LayoutLoadNameList(LAYOUT_STYLE_KIND));
    for (int16_t i = 0; i < ValueListCount(names.get()); ++i) {
      Stored s{};
      char name[256] = {};
      ValueListGet(names.get(), i, &s.number, name, sizeof name);
      s.name = name;
      int32_t length = ListTextLength(REC_LAYOUT, s.number);
      s.bytes.resize(static_cast<size_t>(std::max(length, 0)));
      if (length > 0)
        ListReadText(REC_LAYOUT, s.number, reinterpret_cast<char*>(s.bytes.data()), length);
      out.push_back(s);
    }
    return out;
  }
  static std::vector<std::string> GridNames(WinHandle dlg) {
    std::vector<std::string> out;
    MemHandle grid = DynaListGetHandle(dlg, 100);
    for (int16_t r = 0; r < DynaListGetCount(grid); ++r) {
      char name[256] = {};
      ItemGetPart(DynaListGetRow(grid, r), 0, sizeof name - 1, name);
      out.push_back(name);
    }
    return out;
  }
  // The selected row's record as the dialog holds it.
  static HtmlStyle SelectedStyle(WinHandle dlg) {
    MemHandle grid = DynaListGetHandle(dlg, 100);
    char name[256];
    MemHandle record = LayoutGetEntryRecord(grid, DynaListGetSel(grid), name);
    HtmlStyle s{};
    if (record) std::memcpy(&s, MemLocked<uint8_t>(record).get(), sizeof s);
    return s;
  }
  static void PutSelected(WinHandle dlg, const std::vector<uint8_t>& bytes) {
    MemHandle grid = DynaListGetHandle(dlg, 100);
    char name[256];
    MemHandle record = LayoutGetEntryRecord(grid, DynaListGetSel(grid), name);
    ASSERT_NE(record, 0u);
    std::memcpy(MemLocked<uint8_t>(record).get(), bytes.data(), bytes.size());
    WinSendMessage(dlg, WM_COMMAND, 100, 0); // as a click on the row: a refresh
  }
  std::string folder_;
};

TEST_F(WebDialogs, ThePicturesAreInstalledOnceAndTheUsersOwnAreKept) {
  fs::create_directories(Folder(6));
  { std::ofstream(Folder(6) + "/Home.gif") << "my own"; }
  int16_t expected = static_cast<int16_t>(WebShippedGraphics().size() - 1);
  EXPECT_EQ(WebInstallGraphics(), expected);
  EXPECT_EQ(WebInstallGraphics(), 0); // nothing missing any more
  std::ifstream mine(Folder(6) + "/Home.gif");
  std::string kept((std::istreambuf_iterator<char>(mine)), {});
  EXPECT_EQ(kept, "my own");
  // A deleted picture comes back at the next start; no passing file stays behind.
  fs::remove(Folder(5) + "/Paper.gif");
  EXPECT_EQ(WebInstallGraphics(), 1);
  for (const auto& e : fs::recursive_directory_iterator(folder_ + "/program"))
    EXPECT_EQ(e.path().extension(), e.is_directory() ? "" : ".gif") << e.path();
}

TEST_F(WebDialogs, EveryShippedPictureLoadsWithTheImagingKitAndTheIconsMakeAContactSheet) {
  ASSERT_GE(WebInstallGraphics(), 0);
  GdiDC dc = GdiCreateCompatibleDC(0);
  const int32_t cell = 72, width = cell * 7 + 8;
  GdiBitmap sheet = GdiCreateBitmap(width, 2 * cell + 8, 1, 32);
  GdiObject old = GdiSelectObject(dc, sheet);
  GdiBrush page = GdiCreateSolidBrush(GdiRgb(244, 236, 214));
  GdiFillRect(dc, WinRect{0, 0, width, 2 * cell + 8}, page);
  int32_t icon = 0, other = 0;
  for (const WebGraphic& g : WebShippedGraphics()) {
    std::string path = Folder(g.folderKind) + "/" + g.fileName;
    KitImage image;
    ImageKitInit(image);
    ASSERT_EQ(ImageKitLoad(image, path.c_str()), KIT_OK) << path;
    int32_t w = ImageKitGetWidth(image), h = ImageKitGetHeight(image);
    if (g.folderKind == 6) {
      EXPECT_EQ(w, 32) << g.fileName;
      EXPECT_EQ(h, 32) << g.fileName;
      // Twice the size, as a user would look at them closely.
      WinRect dest{8 + icon * cell, 8, 8 + icon * cell + 64, 8 + 64};
      ImageKitPaint(image, dc, WinRect{0, 0, w, h}, dest, WinRect{0, 0, width, 2 * cell + 8});
      ++icon;
    } else {
      EXPECT_GE(w, 32) << g.fileName;
      EXPECT_LE(w, 200) << g.fileName;
      WinRect dest{8 + other * cell, cell + 4, 8 + other * cell + 64, cell + 4 + 64};
      ImageKitPaint(image, dc, WinRect{0, 0, w, h}, dest, WinRect{0, 0, width, 2 * cell + 8});
      ++other;
    }
    EXPECT_LT(fs::file_size(path), 10000u) << path;
    ImageKitDestroy(image);
  }
  EXPECT_EQ(icon, 7);
  GdiSelectObject(dc, old);
  EXPECT_TRUE(GdiSaveBitmapPng(sheet, Artifacts() + "/web_graphics_sheet.png"));
  GdiDeleteObject(page);
  GdiDeleteObject(sheet);
  GdiDeleteDC(dc);
}

TEST_F(WebDialogs, PlainFileNamesOnly) {
  struct Case {
    const char* name;
    bool plain;
  } cases[] = {{"Paper.gif", true},
               {"my back.jpg", true},
               {"", false},
               {"..", false},
               {".", false},
               {"../../etc/passwd", false},
               {"C:\\Windows\\x.gif", false},
               {"/tmp/x.gif", false},
               {"a/b.gif", false}};
  for (const Case& c : cases)
    EXPECT_EQ(WebIsPlainFileName(c.name), c.plain) << c.name;
}

TEST_F(WebDialogs, StylesAreAddedDuplicatedDeletedAndSavedByteForByte) {
  std::vector<Stored> before = StoredStyles(); // the file's first use makes the default
  ASSERT_EQ(before.size(), 1u);
  EXPECT_EQ(before[0].name, "Web Style");
  int16_t number = static_cast<int16_t>(before[0].number);
  std::vector<uint8_t> first = Pattern(1), second = Pattern(90);
  std::vector<std::string> names, afterNew;
  bool deleteAtOne = true, deleteAtTwo = false;
  Steps({{"Define HTML Style",
          [&](WinHandle dlg) {
            names = GridNames(dlg);
            deleteAtOne = WinIsEnabled(DlgGetItem(dlg, 102));
            PutSelected(dlg, first);
            Click(dlg, 101); // New...
          }},
         {"Define HTML Style",
          [&](WinHandle dlg) {
            DynaListEndEdit(DynaListGetHandle(dlg, 100));
            afterNew = GridNames(dlg);
            deleteAtTwo = WinIsEnabled(DlgGetItem(dlg, 102));
            HtmlStyle fresh = SelectedStyle(dlg);
            EXPECT_EQ(fresh.kind, LAYOUT_STYLE_KIND);
            EXPECT_EQ(fresh.background[0], 0);
            PutSelected(dlg, second);
            DynaListSetSel(DynaListGetHandle(dlg, 100), 0);
            WinSendMessage(dlg, WM_COMMAND, 100, 0);
            Click(dlg, 103); // Duplicate... the first
          }},
         {"Define HTML Style", [&](WinHandle dlg) {
            DynaListEndEdit(DynaListGetHandle(dlg, 100));
            WinSaveScreenshot(dlg, Artifacts() + "/web_style_dialog.png");
            Click(dlg, IDOK);
          }}});
  EXPECT_EQ(ShowDefineHtmlStyleDlg(reinterpret_cast<intptr_t>(&number)), IDOK);
  EXPECT_EQ(names, std::vector<std::string>{"Web Style"});
  EXPECT_FALSE(deleteAtOne);
  EXPECT_EQ(afterNew, (std::vector<std::string>{"Web Style", "New Web Style"}));
  EXPECT_TRUE(deleteAtTwo);
  std::vector<Stored> saved = StoredStyles();
  ASSERT_EQ(saved.size(), 3u);
  EXPECT_EQ(saved[0].name, "Web Style");
  EXPECT_EQ(saved[1].name, "New Web Style");
  EXPECT_EQ(saved[2].name, "Web Style Copy");
  EXPECT_EQ(saved[0].number, before[0].number);
  EXPECT_EQ(saved[0].bytes, first);
  EXPECT_EQ(saved[1].bytes, second);
  EXPECT_EQ(saved[2].bytes, first);
  EXPECT_EQ(number, saved[2].number); // the selected one goes back to the caller

  // Delete the middle one; Cancel first changes nothing.
  Steps({{"Define HTML Style", [&](WinHandle dlg) {
            DynaListSetSel(DynaListGetHandle(dlg, 100), 1);
            WinSendMessage(dlg, WM_COMMAND, 100, 0);
            Click(dlg, 102);
            Click(dlg, IDCANCEL);
          }}});
  EXPECT_EQ(ShowDefineHtmlStyleDlg(reinterpret_cast<intptr_t>(&number)), IDCANCEL);
  EXPECT_EQ(StoredStyles().size(), 3u);
  Steps({{"Define HTML Style", [&](WinHandle dlg) {
            DynaListSetSel(DynaListGetHandle(dlg, 100), 1);
            WinSendMessage(dlg, WM_COMMAND, 100, 0);
            Click(dlg, 102);
            Click(dlg, IDOK);
          }}});
  EXPECT_EQ(ShowDefineHtmlStyleDlg(reinterpret_cast<intptr_t>(&number)), IDOK);
  std::vector<Stored> left = StoredStyles();
  ASSERT_EQ(left.size(), 2u);
  EXPECT_EQ(left[1].name, "Web Style Copy");
  EXPECT_EQ(number, left[1].number);                         // the row at the deleted one's place
  EXPECT_LE(ListTextLength(REC_LAYOUT, saved[1].number), 0); // its record went too
}

TEST_F(WebDialogs, TheColourAndBackgroundChoicesOfAStyle) {
  ASSERT_GE(WebInstallGraphics(), 0);
  int16_t number = 0;
  struct Seen {
    std::string backText;
    bool textColorShown, backColorShown;
    HtmlStyle style;
  };
  std::vector<Seen> seen;
  auto look = [&](WinHandle dlg) {
    seen.push_back({TextOf(dlg, 107), WinIsVisible(DlgGetItem(dlg, 106)),
                    WinIsVisible(DlgGetItem(dlg, 108)), SelectedStyle(dlg)});
  };
  const int16_t backRows = 3 + 4; // Default, Custom Color, a separator, our four pictures
  Steps({{"Define HTML Style",
          [](WinHandle dlg) {
            Watch(dlg, {105, 107, 109});
          }},
         {"Define HTML Style", [&](WinHandle dlg) {
            PutSelected(dlg, Pattern(5));
            look(dlg); // 0: a picture no longer there keeps its name
            PressAndPick(dlg, 105, [](WinHandle p) { ClickRow(p, 2, 1); }); // Custom Color
            look(dlg);                                                      // 1
            PressAndPick(dlg, 105, [](WinHandle p) { ClickRow(p, 2, 0); }); // Default
            look(dlg);                                                      // 2
            PressAndPick(dlg, 107, [&](WinHandle p) { ClickRow(p, backRows, 1); });
            look(dlg); // 3: a colour
            PressAndPick(dlg, 107, [&](WinHandle p) { ClickRow(p, backRows, 3); });
            look(dlg); // 4: the first picture
            WinSaveScreenshot(dlg, Artifacts() + "/web_style_picture.png");
            PressAndPick(dlg, 107, [&](WinHandle p) { ClickRow(p, backRows, 0); });
            look(dlg); // 5: none
            PressAndPick(dlg, 109, [](WinHandle p) { ClickRow(p, 8, 7); });
            look(dlg); // 6: Double Trouble
            PressAndPick(dlg, 107, [&](WinHandle p) { ClickRow(p, backRows, 1); });
            Click(dlg, IDOK);
          }}});
  EXPECT_EQ(ShowDefineHtmlStyleDlg(reinterpret_cast<intptr_t>(&number)), IDOK);
  ASSERT_EQ(seen.size(), 7u);
  EXPECT_EQ(seen[0].backText, "Gone.gif");
  EXPECT_STREQ(seen[0].style.background, "Gone.gif");
  EXPECT_FALSE(seen[0].textColorShown);
  EXPECT_FALSE(seen[0].backColorShown);
  EXPECT_EQ(seen[1].style.textColor, 17); // the kept code comes back
  EXPECT_TRUE(seen[1].textColorShown);
  EXPECT_EQ(seen[2].style.textColor, -83);
  EXPECT_FALSE(seen[2].textColorShown);
  EXPECT_EQ(seen[3].backText, "Custom Color");
  EXPECT_EQ(seen[3].style.background[0], 1);
  EXPECT_EQ(seen[3].style.background[1], 0);
  EXPECT_TRUE(seen[3].backColorShown);
  EXPECT_EQ(seen[3].style.backColor, 40);
  EXPECT_TRUE(WebIsPlainFileName(seen[4].style.background)) << seen[4].style.background;
  EXPECT_TRUE(fs::exists(Folder(5) + "/" + seen[4].style.background));
  EXPECT_EQ(seen[4].backText, seen[4].style.background);
  EXPECT_FALSE(seen[4].backColorShown);
  EXPECT_EQ(seen[5].backText, "Default");
  EXPECT_EQ(seen[5].style.background[0], 0);
  EXPECT_EQ(seen[6].style.ruleStyle, 7);
  // The rest of the record is carried through untouched.
  std::vector<uint8_t> want = Pattern(5);
  std::vector<Stored> saved = StoredStyles();
  ASSERT_EQ(saved.size(), 1u);
  ASSERT_EQ(saved[0].bytes.size(), sizeof(HtmlStyle));
  HtmlStyle s{};
  std::memcpy(&s, saved[0].bytes.data(), sizeof s);
  EXPECT_EQ(s.background[0], 1);
  EXPECT_EQ(s.ruleStyle, 7);
  EXPECT_EQ(s.textColor, -83);
  EXPECT_EQ(0, std::memcmp(s.rest, want.data() + offsetof(HtmlStyle, rest), sizeof s.rest));
}

TEST_F(WebDialogs, TheCoverPageStoresEveryFieldAndAnEmptiedTextLosesItsTag) {
  WebCover cover;
  cover.author = "The Harlow family";
  cover.email = "old@example.org";
  cover.fax = "555 0100";
  cover.graphicOn = 1;
  cover.graphicPath = Folder(4) + "/FamTree.gif";
  ASSERT_EQ(WebCoverStore(cover), 0);
  ASSERT_GE(WebInstallGraphics(), 0);
  Steps({{"Cover Page", [&](WinHandle dlg) {
            EXPECT_EQ(TextOf(dlg, 100), "The Harlow family");
            DlgSetItemText(dlg, 100, "Harlows of Kent");
            DlgSetItemText(dlg, 103, "Three centuries of farmers.");
            DlgSetItemText(dlg, 105, "harlow@example.org");
            DlgSetItemText(dlg, 106, "www.example.org/harlow");
            DlgSetItemText(dlg, 107, "1 Mill Lane\rAshford");
            DlgSetItemText(dlg, 108, "555 0199");
            DlgSetItemText(dlg, 109, ""); // emptied
            DlgSetButtonOn(dlg, 112, true);
            WinSaveScreenshot(dlg, Artifacts() + "/web_cover_dialog.png");
            Click(dlg, IDOK);
          }}});
  EXPECT_EQ(ShowCoverPageDlg(), IDOK);
  WebCover back;
  ASSERT_EQ(WebCoverLoad(back), 0);
  EXPECT_EQ(back.author, "Harlows of Kent");
  EXPECT_EQ(back.introduction, "Three centuries of farmers.");
  EXPECT_EQ(back.email, "harlow@example.org");
  EXPECT_EQ(back.webPage, "www.example.org/harlow");
  EXPECT_EQ(back.address, "1 Mill Lane\rAshford");
  EXPECT_EQ(back.phone, "555 0199");
  EXPECT_EQ(back.fax, "");
  EXPECT_EQ(back.graphicOn, 1);
  EXPECT_EQ(back.graphicPath, cover.graphicPath);
  EXPECT_NE(back.styleId, 0); // the first web style stands for a style not chosen yet
  EXPECT_EQ(WebCoverSeparateSurnames(), 1);
  MemOwned rec(MemAlloc(2048));
  ASSERT_EQ(ListReadRecord(REC_DEFINITION, rec.get(), WEB_COVER_RECORD), 0);
  {
    MemLocked<uint8_t> bytes(rec.get());
    std::span<const uint8_t> all(bytes.get(), MemSize(rec.get()));
    int16_t length = -1;
    RecFindTag(all, WEB_COVER_TAG_FAX, &length);
    EXPECT_EQ(length, 0); // no fax field at all
    RecFindTag(all, WEB_COVER_TAG_PHONE, &length);
    EXPECT_GT(length, 0);
  }
  // Cancel writes nothing.
  Steps({{"Cover Page", [&](WinHandle dlg) {
            DlgSetItemText(dlg, 100, "Not kept");
            Click(dlg, IDCANCEL);
          }}});
  EXPECT_EQ(ShowCoverPageDlg(), IDCANCEL);
  ASSERT_EQ(WebCoverLoad(back), 0);
  EXPECT_EQ(back.author, "Harlows of Kent");
}

TEST_F(WebDialogs, TheGraphicChooserOffersNoneTheGraphicsPicturesTheCurrentOneAndChoose) {
  ASSERT_GE(WebInstallGraphics(), 0);
  { std::ofstream(Folder(4) + "/Oak.jpg") << "not really a picture"; }
  std::string current = folder_ + "/elsewhere/Portrait.gif";
  std::string chosen = folder_ + "/elsewhere/Chosen.jpg";
  std::string tooLong = folder_ + "/" + std::string(200, 'd') + "/Far.jpg";
  for (const std::string& file : {chosen, tooLong}) {
    fs::create_directories(fs::path(file).parent_path());
    std::ofstream(file) << "picture";
  }
  std::vector<std::string> shown;
  std::vector<int16_t> on;
  std::vector<std::string> paths;
  Steps({{"Cover Page", [](WinHandle dlg) { Watch(dlg, {101}); }},
         {"Cover Page", [&](WinHandle dlg) {
            char path[PATH_FULL_MAX + 1] = {};
            std::strcpy(path, current.c_str());
            int16_t graphicOn = 1;
            auto note = [&] {
              shown.push_back(TextOf(dlg, 101));
              on.push_back(graphicOn);
              paths.push_back(path);
            };
            // 1 None, 2 separator, 3 Oak.jpg, 4 FamTree.gif, 5
            // separator, 6 current, 7 Choose
            WebChooseGraphic(dlg, 101, path, &graphicOn);
            note(); // 0: shown without a press
            GdiRect r{};
            CtlGetScreenRect(dlg, 101, r);
            WinSetCursorPos(r.left + 5, r.top + 5);
            CtlSetFocus(dlg, 101);
            Hold(DlgGetItem(dlg, 101), r);
            WhenOpen([](WinHandle p) { ClickRow(p, 7, 2); });
            WebChooseGraphic(dlg, 101, path, &graphicOn);
            note(); // 1: Oak.jpg
            Hold(DlgGetItem(dlg, 101), r);
            WhenOpen([](WinHandle p) { ClickRow(p, 7, 0); });
            WebChooseGraphic(dlg, 101, path, &graphicOn);
            note(); // 2: None
            Hold(DlgGetItem(dlg, 101), r);
            WhenOpen([](WinHandle p) { ClickRow(p, 6, 3); });
            WebChooseGraphic(dlg, 101, path, &graphicOn);
            note(); // 3: FamTree.gif (no current row while off)
            Hold(DlgGetItem(dlg, 101), r);
            WhenOpen([](WinHandle p) { ClickRow(p, 7, 5); });
            WebChooseGraphic(dlg, 101, path, &graphicOn);
            note(); // 4: the current one again: nothing changes
            for (const std::string& file : {chosen, tooLong}) {
              Hold(DlgGetItem(dlg, 101), r);
              WhenOpen([](WinHandle p) { ClickRow(p, 7, 6); }); // Choose...
              WhenBox([file](WinHandle box) {
                FileBoxSetName(box, file);
                WinPostMessage(DlgGetItem(box, IDOK), BM_CLICK, 0, 0);
              });
              WebChooseGraphic(dlg, 101, path, &graphicOn);
              note(); // 5: a file of the user's; 6: one whose path the settings cannot hold
            }
            Click(dlg, IDCANCEL);
          }}});
  EXPECT_EQ(ShowCoverPageDlg(), IDCANCEL);
  ASSERT_EQ(shown.size(), 7u);
  EXPECT_EQ(shown[0], "Portrait.gif");
  EXPECT_EQ(paths[0], current);
  EXPECT_EQ(shown[1], "Oak.jpg");
  EXPECT_EQ(paths[1], Folder(4) + "/Oak.jpg");
  EXPECT_EQ(on[1], 1);
  EXPECT_EQ(shown[2], "None");
  EXPECT_EQ(on[2], 0);
  EXPECT_EQ(shown[3], "FamTree.gif");
  EXPECT_EQ(paths[3], Folder(4) + "/FamTree.gif");
  EXPECT_EQ(shown[4], "FamTree.gif");
  EXPECT_EQ(on[4], 1);
  EXPECT_EQ(shown[5], "Chosen.jpg");
  EXPECT_EQ(paths[5], chosen);
  EXPECT_EQ(paths[6], chosen); // refused: a cut path would name another file
}

} // namespace

namespace {

TEST_F(WebDialogs, TheCoverPagesStylePopupDefinesAStyleAndTheNewOneIsKept) {
  std::string shown;
  Steps({{"Cover Page", [&](WinHandle dlg) {
            Watch(dlg, {102});
            // Shift takes the define entry at once: the Define HTML Style dialog.
            Steps({{"Define HTML Style", [](WinHandle style) {
                      WinSendMessage(style, WM_COMMAND, 101, 0); // New...
                      DynaListEndEdit(DynaListGetHandle(style, 100));
                      Click(style, IDOK);
                    }}});
            GdiRect r{};
            CtlGetScreenRect(dlg, 102, r);
            WinSetCursorPos(r.left + 5, r.top + 5);
            CtlSetFocus(dlg, 102);
            OsSetKeyDown(VK_SHIFT, true);
            Hold(DlgGetItem(dlg, 102), r);
            WinSendMessage(dlg, WM_COMMAND, 102, 0);
            OsSetKeyDown(VK_SHIFT, false);
            shown = TextOf(dlg, 102);
            Click(dlg, IDOK);
          }}});
  EXPECT_EQ(ShowCoverPageDlg(), IDOK);
  EXPECT_EQ(shown, "New Web Style");
  std::vector<Stored> styles = StoredStyles();
  ASSERT_EQ(styles.size(), 2u);
  WebCover cover;
  ASSERT_EQ(WebCoverLoad(cover), 0);
  EXPECT_EQ(cover.styleId, styles[1].number);
}

} // namespace
