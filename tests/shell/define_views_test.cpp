// The Define Views dialog through its shell over a new family file (four built-in views):
// Delete View and what Save deletes, Add View dropped before Save, Duplicate with unsaved
// changes, the preview's presses and drags (select, resize by the corner, move), Shift +
// Delete Field, the status row; and a screenshot.
#include "shell/define_views.h"

#include "core/family_file.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/store.h"
#include "core/value_list.h"
#include "platform/dlg.h"
#include "platform/gdi.h"
#include "platform/os_system.h"
#include "platform/win.h"
#include "reports/report_layout.h"
#include "shell/person_views.h"
#include "tests/dialog_driving.h"
#include "tests/test_util.h"
#include "ui/color_pick.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shell.h"
#include "ui/dialog_shells.h"
#include "ui/dynalist.h"
#include "ui/msgbox.h"

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

std::string Artifact(const char* name) {
  const char* artifacts = std::getenv("KW_ARTIFACTS");
  std::string folder = artifacts ? artifacts : ".";
  std::filesystem::create_directories(folder);
  return folder + "/" + name;
}

// Each test runs against its own newly created family file, and SetUp records the starting views
// in views_. A test first queues its steps with Steps, then calls Open, which runs them inside the
// dialog and returns once it closes. Checks after Open therefore look at what reached the store.
class DefineViews : public testing::Test {
protected:
  void SetUp() override {
    WinTestReset();
    CtlRegisterClasses();
    ColorPickRegisterClass(); // the card's colours
    // boldMade_ is set only when the font is created here, so TearDown deletes this font and
    // leaves one that already existed alone.
    if (!gDialogBoldFont) gDialogBoldFont = boldMade_ = CtlCreateFont(102);
    MsgBoxTestReset(1);
    PathSpec spec;
    PathSplit(spec, (TestFolder() + "/views.kfw").c_str());
    ASSERT_EQ(StoreNewFamilyFile(spec, 1), 0);
    gFamilyFilePath = spec;
    ASSERT_EQ(StoreOpenFamilyFile(spec), 0);
    DefineViewsInstall();
    gFrameWnd = WinCreate(0, "STATIC", "frame", WS_POPUP | WS_VISIBLE, 0, 0, 800, 600, 0, 0, 0);
    WinSetActive(gFrameWnd);
    views_ = Views();
    // The tests index views_[0] to views_[3] without checking, so a different number of views must
    // stop the test here.
    ASSERT_EQ(views_.size(), 4u);
  }
  // This runs even when an ASSERT in SetUp stopped halfway, which is why the font, window, view
  // block and store are each tested before being released.
  void TearDown() override {
    OsSetKeyDown(VK_SHIFT, false);
    if (boldMade_) {
      GdiDeleteObject(boldMade_);
      gDialogBoldFont = boldMade_ = 0;
    }
    DlgLogicRemoveAll();
    if (gFrameWnd) WinDestroy(gFrameWnd);
    gFrameWnd = 0;
    if (gCurrentView) MemFree(gCurrentView), gCurrentView = 0;
    gCurrentViewId = 0;
    if (StoreIsOpen()) StoreCloseFamilyFile();
    WinTestReset();
  }
  struct Named {
    int32_t id;
    std::string name;
    // Comparing two lists of Named checks ids, names and order together, so a renamed or reordered
    // view fails as well as a missing one.
    bool operator==(const Named&) const = default;
  };
  static std::vector<Named> Views() {
    std::vector<Named> out;
    // The list belongs to this function once loaded. The names are copied into std::string, so it
    // can be freed before returning.
    MemHandle list = LayoutLoadNameList(REPORT_CARD_VIEW);
    for (int16_t i = 0; i < ValueListCount(list); ++i) {
      int32_t id = 0;
      char name[256] = {};
      ValueListGet(list, i, &id, name, sizeof name);
      out.push_back({id, name});
    }
    MemFree(list);
    return out;
  }
  static bool Stored(int32_t id) { return ListTextLength(REC_LAYOUT, id) > 0; }
  static MemHandle Rows(WinHandle dlg) { return DynaListGetHandle(dlg, 100); }
  // Setting the row from code is followed by the list's own command, 100, so that the dialog
  // reacts as it does to a user's choice.
  static void Select(WinHandle dlg, int16_t row) {
    DynaListSetSel(Rows(dlg), row);
    DynaListRefresh(Rows(dlg), -1);
    Command(dlg, 100);
  }
  static bool Visible(WinHandle dlg, int32_t id) { return WinIsVisible(DlgGetItem(dlg, id)); }
  // The preview's entry rectangle, in the control's coordinates.
  static WinRect Entry(int16_t index) {
    // The rectangle depends on the view currently pushed as the preview. Callers put this between
    // ViewPushPreview and ViewPopPreview.
    WinRect r{};
    ViewGetEntryRect(r, nullptr, index);
    return r;
  }
  // The view block of the row shown in the preview, as the preview holds it.
  static PersonView Shown(WinHandle dlg) {
    MemHandle row = DynaListGetSelRow(Rows(dlg));
    MemLocked<PersonView> v(static_cast<MemHandle>(ItemGetId(row)));
    return *v.get();
  }
  // The dialog gets the address of the local view and writes the chosen id back through it. Any
  // result other than 1, such as after Cancel, becomes -1.
  static int32_t Open(int32_t view) {
    return ShowDefineViewsDlg(reinterpret_cast<intptr_t>(&view)) == 1 ? view : -1;
  }

  std::vector<Named> views_;
  uint32_t boldMade_ = 0;
};

} // namespace

TEST_F(DefineViews, SaveDeletesExactlyTheDeletedViewAndSkipsANewRowDeletedBeforeIt) {
  int32_t kept = 0;
  Steps("Define Views", {[&](WinHandle dlg) {
                           EXPECT_EQ(DynaListGetCount(Rows(dlg)), 4);
                           EXPECT_EQ(DynaListGetSel(Rows(dlg)), 1); // the current view
                           Select(dlg, 1);
                           Command(dlg, 102); // "Misc. Notes" goes
                           EXPECT_EQ(DynaListGetCount(Rows(dlg)), 3);
                           // The count goes from 4 to 3, back to 4, then to 3 again. The second
                           // delete has to hit the new row, otherwise the list of stored views
                           // below would not match.
                           Command(dlg, 101); // a new view, then deleted again before Save
                           EXPECT_EQ(DynaListGetCount(Rows(dlg)), 4);
                           Command(dlg, 102);
                           Select(dlg, 0);
                           kept = views_[0].id;
                         },
                         [&](WinHandle dlg) { Close(dlg, IDOK); }});
  // kept is still 0 when this line starts. The first step fills it while Open runs, and the
  // comparison reads it afterwards.
  EXPECT_EQ(Open(views_[1].id), kept);
  EXPECT_EQ(Views(), (std::vector<Named>{views_[0], views_[2], views_[3]}));
  // The record is checked apart from the name list, since a view could vanish from the list and
  // still leave its text behind.
  EXPECT_FALSE(Stored(views_[1].id));
  for (int i : {0, 2, 3})
    EXPECT_TRUE(Stored(views_[static_cast<size_t>(i)].id)) << i;
  EXPECT_EQ(gFirstViewId, views_[0].id);
}

TEST_F(DefineViews, WithOneViewLeftDeleteViewIsDisabledAndCancelKeepsEverything) {
  Steps("Define Views", {[&](WinHandle dlg) {
                           for (int n = 0; n < 3; ++n)
                             Command(dlg, 102);
                           EXPECT_EQ(DynaListGetCount(Rows(dlg)), 1);
                           EXPECT_FALSE(Enabled(dlg, 102));
                           // The command is sent although the button is disabled, and the last row
                           // must still survive.
                           Command(dlg, 102);
                           EXPECT_EQ(DynaListGetCount(Rows(dlg)), 1);
                         },
                         [&](WinHandle dlg) { Close(dlg, IDCANCEL); }});
  EXPECT_EQ(Open(views_[0].id), -1);
  EXPECT_EQ(Views(), views_);
}

TEST_F(DefineViews, TheCornerOfANoteGrowsItAndShiftDeleteFieldEmptiesTheView) {
  Steps("Define Views",
        {[&](WinHandle dlg) {
           Select(dlg, 1); // Misc. Notes: one note entry
           EXPECT_EQ(Shown(dlg).entries[0].kind, VIEW_NOTE);
           // A press less than 4 pixels from where it started only selects.
           WinHandle preview = DlgGetItem(dlg, 105);
           ViewPushPreview(static_cast<MemHandle>(ItemGetId(DynaListGetSelRow(Rows(dlg)))));
           WinRect e = Entry(0);
           ViewPopPreview();
           WinPoint mid{(e.left + e.right) / 2, (e.top + e.bottom) / 2};
           // The press moves 3 pixels, under the limit of 4. The next step expects entry 0
           // selected and its 12 lines unchanged.
           WinTestDrag(preview, mid, WinPoint{mid.x, mid.y + 3}, 3);
         },
         [&](WinHandle dlg) {
           EXPECT_EQ(ViewPreviewGetSel(), 0);
           EXPECT_TRUE(Enabled(dlg, 107));
           EXPECT_TRUE(Visible(dlg, 108)) << "a note has its Title box";
           EXPECT_EQ(Shown(dlg).entries[0].lines, 12);
           // Shrink it by its corner to three lines.
           WinHandle preview = DlgGetItem(dlg, 105);
           ViewPushPreview(static_cast<MemHandle>(ItemGetId(DynaListGetSelRow(Rows(dlg)))));
           WinRect e = Entry(0);
           ViewPopPreview();
           // The right and bottom edges lie just outside a rectangle, so the press goes 2 pixels
           // inside: with right 200 and bottom 100 it lands at 198, 98.
           WinPoint corner{e.right - 2, e.bottom - 2};
           // The drag covers the present height less three lines. An entry 12 line heights tall
           // would be dragged up by 9 of them.
           int32_t up = (e.bottom - e.top) - 3 * VIEW_LINE_HEIGHT;
           WinTestDrag(preview, corner, WinPoint{corner.x, corner.y - up}, 6);
         },
         [&](WinHandle dlg) {
           EXPECT_EQ(Shown(dlg).entries[0].lines, 3);
           // Shift is held only around this one command, so the commands after it run without it.
           OsSetKeyDown(VK_SHIFT, true);
           Command(dlg, 107);
           OsSetKeyDown(VK_SHIFT, false);
           EXPECT_EQ(Shown(dlg).entries[0].kind, 0);
           EXPECT_FALSE(Enabled(dlg, 107));
           Close(dlg, IDCANCEL);
         }});
  Open(views_[0].id);
  // Nothing of it was saved.
  MemHandle stored = ViewLoad(views_[1].id);
  EXPECT_EQ(ViewCountEntries(stored, 0), 1);
  MemFree(stored);
}

TEST_F(DefineViews, AnEventIsMovedByDraggingAndTheDuplicateKeepsTheUnsavedChange) {
  Steps("Define Views",
        {[&](WinHandle dlg) {
           Select(dlg, 0); // Default: birth, death, three facts, a note, the status row
           PersonView v = Shown(dlg);
           ASSERT_EQ(v.entries[0].field, 10);
           WinHandle preview = DlgGetItem(dlg, 105);
           ViewPushPreview(static_cast<MemHandle>(ItemGetId(DynaListGetSelRow(Rows(dlg)))));
           WinRect birth = Entry(0), fact = Entry(3);
           ViewPopPreview();
           // The press and the drop are both 4 pixels below an entry's top, so the distance
           // dragged is exactly fact.top - birth.top.
           WinPoint from{(birth.left + birth.right) / 2, birth.top + 4};
           WinTestDrag(preview, from, WinPoint{from.x, fact.top + 4}, 8);
         },
         [&](WinHandle dlg) {
           PersonView v = Shown(dlg);
           EXPECT_EQ(v.entries[3].field, 10) << "birth moved down to the fourth place";
           EXPECT_EQ(ViewPreviewGetSel(), 3);
           EXPECT_TRUE(WinSaveScreenshot(dlg, Artifact("define_views.png")));
           // The copy is made before Save, so the move exists only in the dialog's block at this
           // point.
           Command(dlg, 103); // Duplicate View
           EXPECT_EQ(DynaListGetCount(Rows(dlg)), 5);
           Close(dlg, IDOK);
         }});
  int32_t chosen = Open(views_[0].id);
  std::vector<Named> now = Views();
  ASSERT_EQ(now.size(), 5u);
  EXPECT_EQ(now[4].name, "Default Copy");
  EXPECT_EQ(chosen, now[4].id);
  // Both the original and the copy must have birth in the fourth place, index 3, once reloaded.
  for (int32_t id : {now[0].id, now[4].id}) {
    MemHandle v = ViewLoad(id);
    int16_t kind = 0, field = 0;
    ViewGetEntry(v, 3, &kind, &field);
    EXPECT_EQ(field, 10) << id;
    MemFree(v);
  }
}

TEST_F(DefineViews, TheStatusRowFollowsItsCheckBoxes) {
  Steps("Define Views", {[&](WinHandle dlg) {
          Select(dlg, 0);
          EXPECT_TRUE(DlgIsButtonChecked(dlg, 112));
          EXPECT_TRUE(Visible(dlg, 113));
          DlgCheckButton(dlg, 113, 1);
          // Setting a check box from code sends no notification, so the command has to follow for
          // the dialog to take up the new state.
          Command(dlg, 113);
          EXPECT_EQ(
              ViewGetStatusRowKind(static_cast<MemHandle>(ItemGetId(DynaListGetSelRow(Rows(dlg))))),
              VIEW_USER_ID);
          DlgCheckButton(dlg, 112, 0);
          Command(dlg, 112);
          EXPECT_EQ(
              ViewGetStatusRowKind(static_cast<MemHandle>(ItemGetId(DynaListGetSelRow(Rows(dlg))))),
              0);
          EXPECT_FALSE(Visible(dlg, 113));
          Close(dlg, IDOK);
        }});
  Open(views_[0].id);
  MemHandle v = ViewLoad(views_[0].id);
  EXPECT_EQ(ViewGetStatusRowKind(v), 0);
  MemFree(v);
}

TEST_F(DefineViews, AFullViewRefusesAnotherField) {
  Steps("Define Views", {[&](WinHandle dlg) {
          Select(dlg, 1); // Misc. Notes: one note, grown here to fill the preview
          // This is the handle of the dialog's own block, not a copy as Shown gives, so growing
          // the note here changes the view the dialog is editing.
          auto view = static_cast<MemHandle>(ItemGetId(DynaListGetSelRow(Rows(dlg))));
          WinRect r{};
          WinGetClientRect(DlgGetItem(dlg, 105), &r);
          // The preview's height in pixels is passed as the line count, deliberately more than
          // fits. The next line confirms that no free line is left.
          ViewSetEntryLines(view, 0, r.bottom - r.top);
          ASSERT_EQ(ViewPreviewFreeLines(view, -1), 0);
          // Clearing the record first means the box number checked below can only come from this
          // Add Field command.
          MsgBoxTestReset(1);
          Command(dlg, 106);
          EXPECT_EQ(MsgBoxLastShown(), 9);
          EXPECT_EQ(ViewCountEntries(view, 0), 1);
          Close(dlg, IDCANCEL);
        }});
  Open(views_[1].id);
}
