// The place list over a small family built in the test: groups per place text (case-blind,
// under the spelling met first), each person once per place and under every place of theirs,
// the marriage places, the marked-only list, the messages when nothing is ticked or found, the
// list's title, and the ticks and choice kept in the family file across a close and open.
#include "tools/places.h"

#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/services/messages.h"
#include "core/services/prev_lists.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "platform/dlg.h"
#include "platform/gdi.h"
#include "platform/win.h"
#include "tests/dialog_driving.h"
#include "tests/test_util.h"
#include "tools/id_list.h"
#include "tools/list_view.h"
#include "tools/name_index.h"
#include "tools/prev_lists.h"
#include "tools/tools_dialogs.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shells.h"
#include "ui/dynalist.h"
#include "ui/services/dialog_logic.h"
#include "ui/sys_palette.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int16_t kBirth = 10, kDeath = 11, kMarriage = 14;

// The entries of a list as text: "[place]" for a header, the id for a person.
std::vector<std::string> Entries(MemHandle list) {
  std::vector<std::string> out;
  for (int32_t i = 0; i < IdListGetCount(list); ++i) {
    uint32_t e = IdListGetAt(list, i);
    if ((e & IDLIST_TYPE_MASK) == IDLIST_GROUP) {
      char text[500] = {};
      IdListGetText(list, static_cast<int32_t>(e & IDLIST_NUMBER_MASK), text, sizeof text);
      out.push_back("[" + std::string(text) + "]");
    } else {
      out.push_back(std::to_string(e));
    }
  }
  return out;
}

class Places : public testing::Test {
protected:
  void SetUp() override {
    std::memcpy(savedSettings_, gFileSettings, FS_SIZE);
    WinTestReset();
    MsgBoxTestReset(1);
    CtlRegisterClasses();
    if (!gPalette) SysCreatePalette();
    if (!gDialogBoldFont) gDialogBoldFont = boldMade_ = CtlCreateFont(102);
    folder_ = TestFolder();
    std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", folder_.c_str());
    PathSplit(spec_, (folder_ + "/family.kfw").c_str());
    ASSERT_EQ(StoreNewFamilyFile(spec_, 1), 0);
    Open();
    ToolsInstallDialogLogic();
  }
  void TearDown() override {
    DlgLogicRemoveAll();
    Close();
    gProgramFolder[0] = '\0';
    WinTestReset();
    if (boldMade_) {
      GdiDeleteObject(boldMade_);
      gDialogBoldFont = boldMade_ = 0;
    }
    std::memcpy(gFileSettings, savedSettings_, FS_SIZE);
  }
  void Open() {
    ASSERT_EQ(StoreOpenFile(spec_, 1), 0);
    ASSERT_EQ(RecBuffersAlloc(), 0);
    FieldCatalogueBuild();
    PrevListInit();
  }
  void Close() {
    FieldCatalogueFree();
    RecBuffersFree();
    StoreCloseFile();
  }

  struct Event {
    int16_t field;
    const char* place;
  };
  static int32_t Person(int16_t sex, std::initializer_list<Event> events) {
    int32_t id = PersonNew(sex);
    EXPECT_GT(id, 0);
    EXPECT_EQ(ListReadRecord(REC_PERSON, gPersonRec, id), 0);
    for (const Event& e : events) {
      DateEntry d{DateMake(1, 1, 1900, 0), {}};
      EXPECT_EQ(RecSetEvent(gPersonRec, e.field, &d, e.place, nullptr), 0);
    }
    EXPECT_EQ(ListWriteRecord(REC_PERSON, gPersonRec), 0);
    return id;
  }
  static void Marry(int32_t h, int32_t w, const char* place) {
    int32_t id = FamilyNew(h, w);
    ASSERT_EQ(ListReadRecord(REC_FAMILY, gFamilyRec, id), 0);
    int16_t old = 0;
    MemOwned item(FamilyRecLoadCoupleItem(gFamilyRec, 0, &old));
    ItemSetPart(item.get(), 1, static_cast<int16_t>(std::strlen(place) + 1), place);
    FamilyRecPutCoupleItem(gFamilyRec, 0, kMarriage, item.get());
    ASSERT_EQ(ListWriteRecord(REC_FAMILY, gFamilyRec), 0);
  }
  // Ticks the rows of the ids in the dialog's list and answers the ids the list offers.
  static std::vector<int16_t> TickRows(WinHandle dlg, std::initializer_list<int16_t> ids) {
    MemHandle list = DynaListGetHandle(dlg, 100);
    std::vector<int16_t> offered;
    for (int16_t r = 0; r < DynaListGetCount(list); ++r) {
      MemHandle row = DynaListGetRow(list, r);
      auto id = static_cast<int16_t>(ItemGetId(row));
      offered.push_back(id);
      for (int16_t want : ids)
        if (want == id) {
          int16_t on = 1;
          ItemSetPart(row, 1, 2, &on);
        }
    }
    return offered;
  }
  static std::vector<int16_t> TickedRows(WinHandle dlg) {
    MemHandle list = DynaListGetHandle(dlg, 100);
    std::vector<int16_t> out;
    for (int16_t r = 0; r < DynaListGetCount(list); ++r) {
      int16_t on = 0;
      ItemGetPart(DynaListGetRow(list, r), 1, 2, &on);
      if (on) out.push_back(static_cast<int16_t>(ItemGetId(DynaListGetRow(list, r))));
    }
    return out;
  }
  // Runs the dialog: ticks the ids, picks marked (101) or all (102), presses List...
  static int16_t RunList(std::initializer_list<int16_t> ids, int16_t radio = 102,
                         const char* png = nullptr) {
    Steps({{"Places",
            [=](WinHandle dlg) {
              TickRows(dlg, ids);
              DlgCheckRadioButton(dlg, 101, 102, radio);
              if (png) {
                DynaListRefresh(DynaListGetHandle(dlg, 100), -1);
                const char* dir = std::getenv("KW_ARTIFACTS");
                WinSaveScreenshot(dlg, std::string(dir ? dir : ".") + "/" + png);
              }
              DlgSendItemMessage(dlg, IDOK, BM_CLICK, 0, 0);
            }},
           {"Places", [](WinHandle dlg) { DlgSendItemMessage(dlg, IDCANCEL, BM_CLICK, 0, 0); }}});
    return ShowPlacesDlg();
  }
  static std::vector<std::string> SavedList() {
    MemHandle list = PrevListLoad(PLACES_PREV_LIST, nullptr);
    std::vector<std::string> out = Entries(list);
    IdListFree(list);
    return out;
  }

  uint8_t savedSettings_[FS_SIZE] = {};
  uint32_t boldMade_ = 0;
  std::string folder_;
  PathSpec spec_{};
};

TEST_F(Places, OneGroupPerPlaceWithEachPersonOnceInDescendingIds) {
  int32_t ann = Person(2, {{kBirth, "Salem"}, {kDeath, "Salem"}});  // twice in one place
  int32_t bob = Person(1, {{kBirth, "boston"}, {kDeath, "Leeds"}}); // met first: "boston"
  int32_t cy = Person(1, {{kBirth, "BOSTON"}});
  int32_t dee = Person(2, {{kBirth, ""}, {kDeath, "Arles"}}); // an empty place: none
  Marry(bob, ann, "York");
  ASSERT_EQ(RunList({kBirth, kDeath, kMarriage}, 102, "places_dialog.png"), 55);
  EXPECT_EQ(SavedList(),
            (std::vector<std::string>{"[Arles]", std::to_string(dee), "[boston]",
                                      std::to_string(cy), std::to_string(bob), "[Leeds]",
                                      std::to_string(bob), "[Salem]", std::to_string(ann), "[York]",
                                      std::to_string(bob), std::to_string(ann)}));
  MemHandle list = PrevListLoad(PLACES_PREV_LIST, nullptr);
  EXPECT_EQ(IdListGetKind(list), PLACES_LIST_KIND);
  EXPECT_EQ(IdListGetFamilyFlag(list), 0);
  std::string title;
  PlacesListTitle(list, title);
  char birth[FIELD_NAME_MAX + 1], death[FIELD_NAME_MAX + 1], marriage[FIELD_NAME_MAX + 1];
  FieldGetKindAndName(kBirth, birth);
  FieldGetKindAndName(kDeath, death);
  FieldGetKindAndName(kMarriage, marriage);
  std::vector<std::string> names = {birth, death, marriage};
  EXPECT_NE(title.find(names[0]), std::string::npos) << title;
  EXPECT_EQ(std::count(title.begin(), title.end(), ','), 2) << title;
  IdListFree(list);
}

TEST_F(Places, TheListWindowNamesTheKindsInItsTitle) {
  Person(2, {{kBirth, "Salem"}});
  ASSERT_EQ(RunList({kBirth, kDeath}), 55);
  char birth[FIELD_NAME_MAX + 1], death[FIELD_NAME_MAX + 1];
  FieldGetKindAndName(kBirth, birth);
  FieldGetKindAndName(kDeath, death);
  IndexListRegisterClass();
  IndexLoad(); // the list window shows the people in name order
  const std::string want = "Places - " + std::string(birth) + ", " + death + " List";
  std::string caption;
  Steps({{"", [&](WinHandle dlg) {
            caption = WinGetTextString(dlg);
            DlgSendItemMessage(dlg, IDCANCEL, BM_CLICK, 0, 0);
          }}});
  int32_t family = 0;
  EXPECT_EQ(ShowListDlg(reinterpret_cast<intptr_t>(&family), PLACES_PREV_LIST), IDCANCEL);
  IndexFree();
  EXPECT_EQ(caption, want);
}

TEST_F(Places, MarkedOnlyListsTheMarkedAndOnlyTheTickedKinds) {
  int32_t ann = Person(2, {{kBirth, "Salem"}, {kDeath, "Rome"}});
  Person(1, {{kBirth, "Salem"}});
  ListSetFlag(REC_PERSON, ann, 1, 1);
  ASSERT_EQ(RunList({kBirth}, 101), 55);
  EXPECT_EQ(SavedList(), (std::vector<std::string>{"[Salem]", std::to_string(ann)}));
}

TEST_F(Places, NothingTickedOrNothingFoundKeepsTheDialogWithItsMessage) {
  Person(1, {{kBirth, "Salem"}});
  EXPECT_EQ(RunList({}), IDCANCEL);
  EXPECT_EQ(MsgBoxLastShown(), 2);
  EXPECT_FALSE(PrevListExists(PLACES_PREV_LIST));
  MsgBoxTestReset(1);
  EXPECT_EQ(RunList({kDeath}), IDCANCEL) << "no death has a place";
  EXPECT_EQ(MsgBoxLastShown(), 14);
  EXPECT_FALSE(PrevListExists(PLACES_PREV_LIST));
}

TEST_F(Places, TheTicksAndTheChoiceComeBackAfterTheFileWasClosed) {
  int32_t ann = Person(2, {{kBirth, "Salem"}});
  ListSetFlag(REC_PERSON, ann, 1, 1);
  ASSERT_EQ(RunList({kDeath, kMarriage}, 101), IDCANCEL) << "nothing found, the dialog stays";
  PrevListStoreAll();
  Close();
  Open();
  std::vector<int16_t> ticked;
  bool marked = false, previous = true;
  std::string all;
  Steps({{"Places", [&](WinHandle dlg) {
            ticked = TickedRows(dlg);
            marked = DlgButtonIsOn(dlg, 101);
            previous = WinIsEnabled(DlgGetItem(dlg, 104));
            all = DlgGetItemTextString(dlg, 102);
            DlgSendItemMessage(dlg, IDCANCEL, BM_CLICK, 0, 0);
          }}});
  EXPECT_EQ(ShowPlacesDlg(), IDCANCEL);
  std::sort(ticked.begin(), ticked.end());
  EXPECT_EQ(ticked, (std::vector<int16_t>{kDeath, kMarriage}));
  EXPECT_TRUE(marked);
  EXPECT_FALSE(previous) << "no place list yet";
  EXPECT_EQ(all, "All Individuals (1)");
}

TEST_F(Places, TheTitleNamesSixKindsAndDotsWhenMoreWereTicked) {
  struct Case {
    std::vector<int16_t> ticked;
    int names;
    bool dots;
  } cases[] = {{{kBirth}, 1, false},
               {{10, 11, 12, 13, 14, 15, 16}, 7, false},
               {{10, 11, 12, 13, 14, 15, 16, 17}, 6, true}};
  for (const Case& c : cases) {
    int16_t params[PLACES_PARAMS];
    PlacesSetParams(c.ticked, params);
    PlacesCollector none;
    MemHandle list = PlacesMakeList(none, params);
    std::string title = "Places - ";
    PlacesListTitle(list, title);
    IdListFree(list);
    EXPECT_EQ(std::count(title.begin(), title.end(), ','), c.names - 1) << title;
    EXPECT_EQ(title.ends_with("..."), c.dots) << title;
    EXPECT_EQ(title.find(", ..."), std::string::npos) << title;
  }
}

TEST_F(Places, ADamagedSavedSelectionCountsAsNone) {
  PlacesSelectionHead head{12 + 2 * 40, 0, 1, 40, 0}; // says 40 ids, holds none
  ASSERT_EQ(ListWriteText(REC_LAYOUT, PLACES_TEXT_ITEM, reinterpret_cast<const char*>(&head),
                          sizeof head),
            PLACES_TEXT_ITEM);
  PlacesSelection s;
  EXPECT_FALSE(PlacesLoadSelection(s));
  ASSERT_EQ(PlacesSaveSelection({true, {kBirth, kMarriage}}), 0);
  ASSERT_TRUE(PlacesLoadSelection(s));
  EXPECT_TRUE(s.markedOnly);
  EXPECT_EQ(s.ids, (std::vector<int16_t>{kBirth, kMarriage}));
  EXPECT_EQ(ListTextLength(REC_LAYOUT, PLACES_TEXT_ITEM), 16);
}

} // namespace
