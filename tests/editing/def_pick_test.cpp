// The field pick-up pop-up: the default fields in their stored order, the other active fields
// of the kind by name, "Other..."; a field picked is marked in use.
#include "editing/def_pick.h"
#include "editing/definitions.h"

#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/list.h"
#include "core/record_buffers.h"
#include "core/store.h"
#include "platform/win.h"
#include "tests/test_util.h"
#include "ui/popup_menu.h"
#include "ui/sys_palette.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

struct DefPick : testing::Test {
  void SetUp() override {
    WinTestReset();
    SysCreatePalette();
    PopupRegisterClass();
    PathSpec spec;
    PathSplit(spec, (TestFolder() + "/family.kfw").c_str());
    ASSERT_EQ(StoreNewFamilyFile(spec, 1), 0);
    ASSERT_EQ(StoreOpenFile(spec, 1), 0);
    ASSERT_EQ(RecBuffersAlloc(), 0);
    FieldCatalogueBuild();
    list = ItemListCreate();
  }
  void TearDown() override {
    ItemListFree(list);
    FieldCatalogueFree();
    RecBuffersFree();
    StoreCloseFile();
    WinTestReset();
    SysDeletePalette();
  }
  // The items as texts, separators as "-".
  std::vector<std::string> Items(int16_t kind) {
    DefFillPickList(list, kind);
    std::vector<std::string> out;
    for (int16_t n = 1; n <= ItemListGetCount(list); ++n) {
      char text[300];
      ItemListGetText(list, n, text, sizeof text);
      out.push_back(ItemListIsSeparator(list, n) ? "-" : text);
    }
    return out;
  }
  static int16_t ByName(int16_t kind, const char* name) { return FieldFindByName(&kind, name); }
  ItemList list = 0;
};

using Texts = std::vector<std::string>;

// Runs fn with the popup once it is open.
void WhenOpen(std::function<void(WinHandle)> fn) {
  WinTestCall([fn] {
    if (WinHandle p = WinFindWindow(POPUP_CLASS, nullptr))
      fn(p);
    else
      WhenOpen(fn);
  });
}

} // namespace

TEST_F(DefPick, DefaultsFirstThenTheOtherActiveFieldsThenOther) {
  EXPECT_EQ(Items(DEF_EVENT), (Texts{"Birth", "Death", "Burial", "-", "Other..."}));
  EXPECT_EQ(Items(DEF_FACT), (Texts{"Occupation", "Education", "Religion", "-", "Other..."}));
  EXPECT_EQ(Items(DEF_NOTE), (Texts{"Misc. Notes", "-", "Other..."}));
  EXPECT_EQ(Items(DEF_FAMILY_NOTE), (Texts{"Misc. Notes", "-", "Other..."}));
  EXPECT_EQ(Items(DEF_FAMILY_EVENT), (Texts{"Other..."}));

  // Made active, a field joins the second group in name order; inactive ones stay out.
  ListSetFlag(REC_DEFINITION, ByName(DEF_EVENT, "Census"), DEF_BIT_ACTIVE, 1);
  ListSetFlag(REC_DEFINITION, ByName(DEF_EVENT, "Baptism"), DEF_BIT_ACTIVE, 1);
  EXPECT_EQ(Items(DEF_EVENT),
            (Texts{"Birth", "Death", "Burial", "-", "Baptism", "Census", "-", "Other..."}));
  ListSetFlag(REC_DEFINITION, ByName(DEF_FAMILY_EVENT, "Engagement"), DEF_BIT_ACTIVE, 1);
  EXPECT_EQ(Items(DEF_FAMILY_EVENT), (Texts{"Engagement", "-", "Other..."}));

  // Source fields have no default list: the active ones by name.
  Texts sources = Items(DEF_SOURCE_FIELD);
  ASSERT_EQ(sources.size(), 18u + 2u);
  EXPECT_EQ(sources.front(), "Author");
  EXPECT_EQ(sources.back(), "Other...");

  // A field's data is its id, "Other..." -1.
  DefFillPickList(list, DEF_EVENT);
  EXPECT_EQ(ItemListGetData(list, 1), 10);
  EXPECT_EQ(ItemListGetData(list, ItemListGetCount(list)), -1);
}

TEST_F(DefPick, APickedFieldIsMarkedInUseAndADismissalPicksNothing) {
  int16_t census = ByName(DEF_EVENT, "Census");
  ListSetFlag(REC_DEFINITION, census, DEF_BIT_ACTIVE, 1);
  ASSERT_EQ(ListTestFlag(REC_DEFINITION, census, DEF_BIT_IN_USE), 0);
  // Items: Birth, Death, Burial, -, Census, -, Other...: choose row 4 (Census) with the keys.
  auto choose = [](int16_t row) {
    WhenOpen([row](WinHandle p) {
      WinRect r;
      WinGetWindowRect(p, &r);
      int32_t h = (r.bottom - r.top - 2) / 7;
      WinTestMouseMove(p, 20, 1 + row * h + h / 2);
      WinTestKeyPress(VK_RETURN);
    });
  };
  choose(4);
  EXPECT_EQ(DefPickField(DEF_EVENT), census);
  EXPECT_EQ(ListTestFlag(REC_DEFINITION, census, DEF_BIT_IN_USE), 1);
  WhenOpen([](WinHandle) { WinTestKeyPress(VK_ESCAPE); });
  EXPECT_EQ(DefPickField(DEF_EVENT), 0);
}
