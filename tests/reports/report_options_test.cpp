// The Report Options dialog, the "%s Layout" dialog and the Name Setup dialog driven headless
// through their real templates and shells: pages loaded from and stored into the working copy
// or the current layout, Save copying back every group, Cancel writing nothing.
#include "reports/report_options_dlg.h"

#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/path.h"
#include "core/record_buffers.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/value_list.h"
#include "platform/dlg.h"
#include "platform/win.h"
#include "reports/report_layout.h"
#include "reports/report_options.h"
#include "reports/services/report_prefs.h"
#include "tests/dialog_driving.h"
#include "tests/platform/dlg_test_util.h"
#include "tests/platform/win_test_util.h"
#include "tests/test_util.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shell.h"
#include "ui/dialog_shells.h"
#include "ui/dynalist.h"
#include "ui/file_dialogs.h"
#include "ui/msgbox.h"
#include "ui/numcontrol.h"
#include "ui/services/dialog_logic.h"
#include "ui/services/page_logic.h"
#include "ui/tab_pages.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

namespace {

void Click(WinHandle dlg, int32_t id) {
  WinSendMessage(DlgGetItem(dlg, id), BM_CLICK, 0, 0);
}
// Selects the row of the list whose id is id, as a click would, and tells the dialog.
void SelectId(WinHandle dlg, int16_t listId, int32_t id) {
  MemHandle list = DynaListGetHandle(dlg, listId);
  ASSERT_NE(list, 0u);
  ASSERT_GE(DynaListSelectById(list, id), 0) << id;
  DynaListRefresh(list, -1);
  Command(dlg, listId);
}
void SelectRow(WinHandle dlg, int16_t listId, int16_t row) {
  MemHandle list = DynaListGetHandle(dlg, listId);
  ASSERT_NE(list, 0u);
  DynaListSetSel(list, row);
  DynaListRefresh(list, -1);
  Command(dlg, listId);
}
std::string RowName(MemHandle list, int16_t row, int16_t part) {
  char name[256] = {};
  ItemGetPart(DynaListGetRow(list, row), part, sizeof name - 1, name);
  return name;
}
// A formatted-text field's text (such a field tells no length beforehand).
std::string FieldText(WinHandle dlg, int32_t id) {
  char text[ROPT_ADDRESS_MAX + 2] = {};
  DlgGetItemText(dlg, id, text, sizeof text);
  return text;
}
void Shot(WinHandle dlg, const char* file) {
  const char* folder = std::getenv("KW_ARTIFACTS");
  std::string dir = folder ? folder : ".";
  std::filesystem::create_directories(dir);
  WinUpdate(dlg);
  EXPECT_TRUE(WinTestSaveScreenPng({dlg}, dir + "/" + file));
}

// The preferences' report block as a fake shell keeps it.
uint8_t gPrefsBlock[REPORT_PREFS_BYTES];
int gPrefsWrites = 0;

class ReportDialogs : public DlgTest {
protected:
  void SetUp() override {
    DlgTest::SetUp();
    CtlRegisterClasses();
    TabPageTestReset();
    MsgBoxTestReset(1); // a message answers at once
    PathSpec spec;
    PathSplit(spec, (TestFolder() + "/options.kfw").c_str());
    ASSERT_EQ(StoreNewFamilyFile(spec, 1), 0);
    ASSERT_EQ(StoreOpenFile(spec, 1), 0);
    ASSERT_EQ(RecBuffersAlloc(), 0);
    FieldCatalogueBuild();
    ReportOptionsInstall();
    std::memset(gPrefsBlock, 0, sizeof gPrefsBlock);
    gPrefsWrites = 0;
    ReportPrefsServices prefs;
    prefs.read = [](uint8_t b[REPORT_PREFS_BYTES]) {
      std::memcpy(b, gPrefsBlock, REPORT_PREFS_BYTES);
    };
    prefs.write = [](const uint8_t b[REPORT_PREFS_BYTES]) {
      std::memcpy(gPrefsBlock, b, REPORT_PREFS_BYTES);
      ++gPrefsWrites;
    };
    ReportInstallPrefsServices(prefs);
  }
  void TearDown() override {
    ReportInstallPrefsServices({});
    DlgLogicRemoveAll();
    PageLogicRemoveAll();
    FieldCatalogueFree();
    RecBuffersFree();
    StoreCloseFile();
    DlgTest::TearDown();
  }
  static int16_t Block16(int32_t copyOffset) {
    int16_t v;
    std::memcpy(&v, gPrefsBlock + copyOffset - ROPT_PREFS, sizeof v);
    return v;
  }
  static std::string Address() {
    char text[ROPT_ADDRESS_MAX + 1] = {};
    int32_t n = ListReadText(REC_SETTING, 4, text, ROPT_ADDRESS_MAX);
    return n > 0 ? std::string(text, strnlen(text, static_cast<size_t>(n))) : std::string();
  }
};

TEST_F(ReportDialogs, ReportOptionsPagesEditTheCopyAndSaveStoresEveryGroup) {
  std::strcpy(SettingsText(FS_OFF_DIVIDER), "----");
  SettingsSetShort(RPT_OPT_RETURN_ADDRESS, 0);
  SettingsSetLong(CITE_OPT_DETAIL, CITE_DETAIL_WITH_CITATIONS);
  SettingsSetLong(CITE_OPT_RENUMBER, 0);
  int16_t counter = 7;
  std::memcpy(gPrefsBlock, &counter, sizeof counter);
  std::strcpy(reinterpret_cast<char*>(gPrefsBlock + ROPT_FOLDER - ROPT_PREFS), "/tmp/reports/");

  std::vector<std::string> names;
  int16_t firstPage = 0;
  std::string divider;
  bool renumberEnabledBefore = false, renumberEnabledAfter = true, renumberChecked = false;
  Steps({[&](WinHandle dlg) {
           MemHandle list = DynaListGetHandle(dlg, 10);
           for (int16_t i = 0; i < DynaListGetCount(list); ++i)
             names.push_back(RowName(list, i, 1));
           firstPage = TabPageCurrent();
           divider = FieldText(dlg, 100);
           DlgSetItemText(dlg, 100, "=====");
           SelectId(dlg, 10, 469);
         },
         [&](WinHandle dlg) {
           renumberEnabledBefore = WinIsEnabled(DlgGetItem(dlg, 103));
           Click(dlg, 104); // "With Endnotes" forces renumbering
           renumberEnabledAfter = WinIsEnabled(DlgGetItem(dlg, 103));
           renumberChecked = DlgIsButtonChecked(dlg, 103) == BST_CHECKED;
           Shot(dlg, "report_options_469.png");
           SelectId(dlg, 10, 465);
         },
         [&](WinHandle dlg) {
           DlgSetItemText(dlg, 100, "12 Elm Street\rSpringfield");
           Click(dlg, 101);
           Shot(dlg, "report_options_465.png");
           SelectId(dlg, 10, 462);
         },
         [&](WinHandle dlg) {
           NumCtlSetValue(dlg, 100, 42);
           SelectId(dlg, 10, 473);
         },
         [&](WinHandle dlg) {
           Click(dlg, 102);
           Shot(dlg, "report_options_473.png");
           Close(dlg, IDOK);
         }});
  EXPECT_EQ(ShowReportOptionsDlg(), IDOK);

  ASSERT_EQ(names.size(), 12u);
  EXPECT_EQ(names.front(), "Dividing Line") << "sorted by name";
  EXPECT_EQ(names.back(), "Word Processor");
  EXPECT_EQ(firstPage, 467);
  EXPECT_EQ(divider, "----");
  EXPECT_TRUE(renumberEnabledBefore);
  EXPECT_FALSE(renumberEnabledAfter);
  EXPECT_TRUE(renumberChecked);

  EXPECT_STREQ(SettingsText(FS_OFF_DIVIDER), "=====");
  EXPECT_EQ(SettingsGetLong(CITE_OPT_DETAIL), CITE_DETAIL_WITH_ENDNOTES);
  EXPECT_EQ(SettingsGetLong(CITE_OPT_RENUMBER), 1);
  EXPECT_EQ(SettingsGetShort(RPT_OPT_RETURN_ADDRESS), 1);
  EXPECT_EQ(SettingsGetShort(RPT_OPT_SENSITIVE_ON), 1);
  EXPECT_EQ(Address(), "12 Elm Street\rSpringfield");
  EXPECT_EQ(gPrefsWrites, 1);
  EXPECT_EQ(Block16(ROPT_COUNTER), 42);
  EXPECT_STREQ(reinterpret_cast<char*>(gPrefsBlock + ROPT_FOLDER - ROPT_PREFS), "/tmp/reports/");
}

TEST_F(ReportDialogs, CancelWritesNothingAndAnEmptiedAddressIsDeleted) {
  ASSERT_EQ(ListWriteText(REC_SETTING, 4, "Old Road 1", 0), 4);
  SettingsSetShort(RPT_OPT_SENSITIVE_ON, 0);
  auto clearAddress = [](int32_t end) {
    Steps({[](WinHandle dlg) { SelectId(dlg, 10, 465); },
           [](WinHandle dlg) {
             DlgSetItemText(dlg, 100, "");
             SelectId(dlg, 10, 473);
           },
           [end](WinHandle dlg) {
             Click(dlg, 102);
             Close(dlg, end);
           }});
  };
  clearAddress(IDCANCEL);
  EXPECT_EQ(ShowReportOptionsDlg(), IDCANCEL);
  EXPECT_EQ(Address(), "Old Road 1");
  EXPECT_EQ(SettingsGetShort(RPT_OPT_SENSITIVE_ON), 0);
  EXPECT_EQ(gPrefsWrites, 0);

  clearAddress(IDOK);
  EXPECT_EQ(ShowReportOptionsDlg(), IDOK);
  EXPECT_LE(ListTextLength(REC_SETTING, 4), 0);
  EXPECT_EQ(SettingsGetShort(RPT_OPT_SENSITIVE_ON), 1);
  int32_t next = ListWriteText(REC_SETTING, 0, "another text", 0);
  EXPECT_GT(next, 0);
  EXPECT_NE(next, 4) << "the address's slot stays reserved";
}

// Each page of the Report Options dialog loads a field of the copy and stores it back.
TEST_F(ReportDialogs, EachOptionPageRoundTripsItsFields) {
  ResDlgTemplate t = DlgTestTemplate(220, 140);
  WinHandle host = DlgCreateIndirectParam(
      t, 0, [](WinHandle, uint32_t m, WParam, LParam) -> intptr_t { return m == WM_INITDIALOG; },
      0);
  ASSERT_NE(host, 0u);
  MemHandle copy = MemAlloc(ROPT_COPY_BYTES);
  using PageFn = int16_t (*)(WinHandle, int16_t, intptr_t);
  auto set16 = [&](int32_t at, int16_t v) {
    MemLocked<uint8_t> p(copy);
    std::memcpy(p.get() + at, &v, sizeof v);
  };
  auto set32 = [&](int32_t at, int32_t v) {
    MemLocked<uint8_t> p(copy);
    std::memcpy(p.get() + at, &v, sizeof v);
  };
  auto get32 = [&](int32_t at, int width) {
    MemLocked<uint8_t> p(copy);
    int32_t v = 0;
    std::memcpy(&v, p.get() + at, static_cast<size_t>(width));
    return width == 2 ? static_cast<int16_t>(v) : v;
  };
  struct Case {
    int16_t page;
    PageFn logic;
    int32_t offset;
    int width;
    int32_t stored;
    std::vector<int32_t> clicks;
    int32_t expected;
  };
  const Case cases[] = {
      {468, IndexPageLogic, ROPT_INDEX_PER_PAGE, 2, 200, {}, 200},
      {468, IndexPageLogic, ROPT_INDEX_PER_PAGE, 2, 0, {}, 0},
      {468, IndexPageLogic, ROPT_INDEX_YEARS, 2, 0, {101}, 1},
      {473, SensitiveDataPageLogic, ROPT_SENSITIVE_DELIMS, 2, 1, {}, 1},
      {473, SensitiveDataPageLogic, ROPT_SENSITIVE_DELIMS, 2, 9, {}, 3},
      {470, EndnotesPageLogic, ROPT_AT_BATCH_END, 4, 0, {103}, 1},
      {470, EndnotesPageLogic, ROPT_IBIDS, 4, 1, {101}, 0},
      {469, SourceCitationsPageLogic, ROPT_CITE_STYLE, 2, 2, {101}, 1},
      {469, SourceCitationsPageLogic, ROPT_CITE_RENUMBER, 4, 0, {105}, 1},
      {462, ReportNumbersPageLogic, ROPT_COUNTER, 2, 0, {}, 1},
      {464, RtfPageLogic, ROPT_RTF_COLOR, 4, 0, {101}, 1},
  };
  for (const Case& c : cases) {
    {
      MemLocked<uint8_t> p(copy);
      std::memset(p.get(), 0, ROPT_COPY_BYTES);
    }
    if (c.width == 2)
      set16(c.offset, static_cast<int16_t>(c.stored));
    else
      set32(c.offset, c.stored);
    ASSERT_EQ(TabPageCreateControls(host, 0, static_cast<uint16_t>(c.page)), 1) << c.page;
    auto data = static_cast<intptr_t>(copy);
    c.logic(host, DLG_INIT, data);
    for (int32_t id : c.clicks) {
      WinSendMessage(DlgGetItem(host, id), BM_CLICK, 0, 0);
      c.logic(host, static_cast<int16_t>(id), data);
    }
    c.logic(host, DLG_SAVE, data);
    EXPECT_EQ(c.logic(host, DLG_DESTROY, data), DLG_DESTROY);
    TabPageDestroyControls(host);
    EXPECT_EQ(get32(c.offset, c.width), c.expected) << c.page << " at " << c.offset;
  }

  // The signature and the dividing line keep at most 49 characters; the signature page
  // shows today's date under it.
  set32(ROPT_SIGNATURE, 0);
  ASSERT_EQ(TabPageCreateControls(host, 0, 466), 1);
  SignaturePageLogic(host, DLG_INIT, static_cast<intptr_t>(copy));
  EXPECT_EQ(DlgGetItemTextString(host, 101).rfind("Created: ", 0), 0u);
  DlgSetItemText(host, 100, std::string(80, 'x'));
  SignaturePageLogic(host, DLG_SAVE, static_cast<intptr_t>(copy));
  SignaturePageLogic(host, DLG_DESTROY, static_cast<intptr_t>(copy));
  TabPageDestroyControls(host);
  {
    MemLocked<uint8_t> p(copy);
    EXPECT_EQ(strnlen(reinterpret_cast<char*>(p.get() + ROPT_SIGNATURE), 51), 49u);
    EXPECT_EQ(p[ROPT_SIGNATURE + 50], 0) << "the field keeps its ending NUL";
  }
  MemFree(copy);
  WinDestroy(host);
}

TEST_F(ReportDialogs, NameSetupDisablesTheStatesWithoutFieldsWhenFieldsAreChecked) {
  bool noFieldsEnabled[2] = {};
  Steps({[&](WinHandle dlg) {
    noFieldsEnabled[0] = WinIsEnabled(DlgGetItem(dlg, 104)) && WinIsEnabled(DlgGetItem(dlg, 108));
    Click(dlg, 106);
    Close(dlg, IDOK);
  }});
  EXPECT_EQ(ShowNameSetupDlg(1, 0), 3);
  EXPECT_TRUE(noFieldsEnabled[0]);

  bool checkedKept = false;
  Steps({[&](WinHandle dlg) {
    noFieldsEnabled[1] = WinIsEnabled(DlgGetItem(dlg, 104)) || WinIsEnabled(DlgGetItem(dlg, 108));
    checkedKept = DlgIsButtonChecked(dlg, 110) == BST_CHECKED;
    Click(dlg, 105);
    Close(dlg, IDCANCEL);
  }});
  EXPECT_EQ(ShowNameSetupDlg(7, 2), 7) << "Cancel answers the old state";
  EXPECT_FALSE(noFieldsEnabled[1]);
  EXPECT_TRUE(checkedKept);
}

// The descendant name setup page: the date forms only with life dates in the setup, and
// "Change..." taking the state the Name Setup dialog answers.
TEST_F(ReportDialogs, DescendantNameSetupPageOffersDateFormsOnlyWithLifeDates) {
  ResDlgTemplate t = DlgTestTemplate(220, 140);
  WinHandle host = DlgCreateIndirectParam(
      t, 0, [](WinHandle, uint32_t m, WParam, LParam) -> intptr_t { return m == WM_INITDIALOG; },
      0);
  ASSERT_NE(host, 0u);
  MemHandle layout = MemAlloc(LAYOUT_DEFAULT_BYTES);
  char name[256];
  ASSERT_EQ(LayoutParseDefault(layout, 116, name, 0), 1); // person fields checked
  auto data = static_cast<intptr_t>(layout);
  for (int16_t state = 0; state <= 7; ++state) {
    {
      MemLocked<ReportLayout> l(layout);
      l->nameSetup = state;
    }
    ASSERT_EQ(TabPageCreateControls(host, 0, 434), 1);
    DescendNameSetupPageLogic(host, DLG_INIT, data);
    EXPECT_EQ(WinIsEnabled(DlgGetItem(host, 102)), state >= 3) << state;
    EXPECT_EQ(WinIsEnabled(DlgGetItem(host, 103)), state >= 3) << state;
    EXPECT_FALSE(DlgGetItemTextString(host, 104).empty());
    EXPECT_EQ(DescendNameSetupPageLogic(host, DLG_DESTROY, data), DLG_DESTROY);
    TabPageDestroyControls(host);
  }

  // From state 0 to state 6 ("Name (b-d)" over "Spouse (b-d)") with the full dates; the
  // dialog is told fields are checked, so state 5 cannot be chosen there.
  bool fiveEnabled = true;
  Steps({[&](WinHandle dlg) {
    fiveEnabled = WinIsEnabled(DlgGetItem(dlg, 108));
    Click(dlg, 109);
    Close(dlg, IDOK);
  }});
  {
    MemLocked<ReportLayout> l(layout);
    l->nameSetup = 0;
  }
  ASSERT_EQ(TabPageCreateControls(host, 0, 434), 1);
  DescendNameSetupPageLogic(host, DLG_INIT, data);
  DescendNameSetupPageLogic(host, 105, data);
  EXPECT_FALSE(fiveEnabled);
  EXPECT_TRUE(WinIsEnabled(DlgGetItem(host, 102)));
  Click(host, 102);
  DescendNameSetupPageLogic(host, DLG_SAVE, data);
  DescendNameSetupPageLogic(host, DLG_DESTROY, data);
  TabPageDestroyControls(host);
  {
    MemLocked<ReportLayout> l(layout);
    EXPECT_EQ(l->nameSetup, 6);
    EXPECT_EQ(l->longDates, 1);
  }
  MemFree(layout);
  WinDestroy(host);
}

TEST_F(ReportDialogs, NameExtrasListKeepsTheOrderAndResetsABadOne) {
  ResDlgTemplate t = DlgTestTemplate(220, 140);
  WinHandle host = DlgCreateIndirectParam(
      t, 0, [](WinHandle, uint32_t m, WParam, LParam) -> intptr_t { return m == WM_INITDIALOG; },
      0);
  ASSERT_EQ(TabPageCreateControls(host, 0, 443), 1);
  MemHandle list = DynaListCreate(host, 100, 19, 0);
  uint8_t order[6] = {3 | NAME_EXTRA_SHOWN, 1, 2, 5, 4 | NAME_EXTRA_SHOWN, 0};
  NameExtrasFillList(list, order);
  ASSERT_EQ(DynaListGetCount(list), 5);
  EXPECT_EQ(RowName(list, 0, 0), "ID Number");
  DynaListMoveRow(list, 4, 0);
  NameExtrasReadList(list, order);
  const uint8_t moved[6] = {4 | NAME_EXTRA_SHOWN, 3 | NAME_EXTRA_SHOWN, 1, 2, 5, 0};
  EXPECT_EQ(std::memcmp(order, moved, 6), 0);

  uint8_t bad[6] = {1, 2, 6, 4, 5, 0};
  NameExtrasFillList(list, bad);
  NameExtrasReadList(list, bad);
  const uint8_t reset[6] = {1, 2, 3, 4, 5, 0};
  EXPECT_EQ(std::memcmp(bad, reset, 6), 0);
  // A list that memory ran out filling does not cost the stored order its extras.
  for (uint32_t n = 1; n <= 12; ++n) {
    SCOPED_TRACE(n);
    uint8_t kept[6];
    std::memcpy(kept, moved, 6);
    MemFailAfter(n);
    NameExtrasFillList(list, kept);
    MemFailAfter(0);
    NameExtrasReadList(list, kept);
    EXPECT_EQ(std::memcmp(kept, moved, 6), 0);
  }
  DynaListDestroy(list);
  TabPageDestroyControls(host);

  // The Ahnentafel's page breaks share the line switch: its page has no such box to clear it.
  MemHandle layout = MemAlloc(LAYOUT_DEFAULT_BYTES);
  for (int16_t kind : {114, 116}) {
    {
      MemLocked<ReportLayout> l(layout);
      l->kind = kind;
      l->lineSwitch = 1;
    }
    ASSERT_EQ(TabPageCreateControls(host, 0, 443), 1);
    auto data = static_cast<intptr_t>(layout);
    AppendToNamesPageLogic(host, DLG_INIT, data);
    EXPECT_EQ((WinGetStyle(DlgGetItem(host, 101)) & WS_VISIBLE) != 0, kind == 116) << kind;
    DlgCheckButton(host, 101, BST_UNCHECKED);
    AppendToNamesPageLogic(host, DLG_SAVE, data);
    EXPECT_EQ(AppendToNamesPageLogic(host, DLG_DESTROY, data), DLG_DESTROY);
    TabPageDestroyControls(host);
    MemLocked<ReportLayout> l(layout);
    EXPECT_EQ(l->lineSwitch, kind == 114 ? 1 : 0) << kind;
    EXPECT_EQ(l->nameExtras[0], 1) << "a zero set is reset when listed";
  }
  MemFree(layout);
  WinDestroy(host);
}

// The layout dialog over the Register report's layouts: add, rename, edit a page, duplicate,
// delete, and Save; then Cancel after an Add writes nothing.
TEST_F(ReportDialogs, LayoutDialogAddsDuplicatesDeletesAndSaves) {
  int16_t number = 0;
  std::string caption;
  int16_t pages = 0, firstPage = 0;
  bool deleteEnabledAtStart = true, editingNew = false, deleteEnabledLater = false;
  int32_t defaultNumber = 0;
  Steps({[&](WinHandle dlg) {
           caption = WinGetTextString(dlg);
           pages = DynaListGetCount(DynaListGetHandle(dlg, 25));
           firstPage = TabPageCurrent();
           deleteEnabledAtStart = WinIsEnabled(DlgGetItem(dlg, 22));
           MemHandle layouts = DynaListGetHandle(dlg, 20);
           ItemGetPart(DynaListGetRow(layouts, 0), 1, sizeof defaultNumber, &defaultNumber);
           Shot(dlg, "layout_dialog_425.png");
           Command(dlg, 21);
         },
         [&](WinHandle dlg) {
           MemHandle layouts = DynaListGetHandle(dlg, 20);
           editingNew = DynaListIsEditing(layouts) != 0 && DynaListGetSel(layouts) == 1;
           DynaListForceEndEdit(layouts);
           ItemSetPart(DynaListGetRow(layouts, 1), 0, 6, "Short");
           SelectId(dlg, 25, 432);
         },
         [&](WinHandle dlg) {
           Click(dlg, 101); // "Number People Without Children"
           Command(dlg, 101);
           Shot(dlg, "layout_dialog_432.png");
           Command(dlg, 23);
         },
         [&](WinHandle dlg) {
           MemHandle layouts = DynaListGetHandle(dlg, 20);
           DynaListForceEndEdit(layouts);
           SelectRow(dlg, 20, 0);
         },
         [&](WinHandle dlg) {
           Command(dlg, 22);
           deleteEnabledLater = WinIsEnabled(DlgGetItem(dlg, 22));
           Shot(dlg, "layout_dialog.png");
           Close(dlg, IDOK);
         }});
  EXPECT_EQ(ShowLayoutDlg(113, reinterpret_cast<intptr_t>(&number)), IDOK);
  EXPECT_EQ(caption, "Register Report Layout");
  EXPECT_EQ(pages, 6);
  EXPECT_EQ(firstPage, 425);
  EXPECT_FALSE(deleteEnabledAtStart) << "the only layout cannot be deleted";
  EXPECT_TRUE(editingNew);
  EXPECT_TRUE(deleteEnabledLater);

  MemHandle names = LayoutLoadNameList(113);
  ASSERT_NE(names, 0u);
  ASSERT_EQ(ValueListCount(names), 2);
  int32_t values[2];
  char name[2][256];
  for (int16_t i = 0; i < 2; ++i)
    ValueListGet(names, i, &values[i], name[i], sizeof name[i]);
  MemFree(names);
  EXPECT_STREQ(name[0], "Short");
  EXPECT_STREQ(name[1], "Short Copy");
  EXPECT_EQ(number, values[0]) << "the selected row's layout is chosen";
  // The deleted layout is gone; its number may have gone to a new one.
  if (ListTextLength(REC_LAYOUT, defaultNumber) > 0) {
    EXPECT_TRUE(defaultNumber == values[0] || defaultNumber == values[1]) << defaultNumber;
  }
  for (int32_t v : values) {
    MemHandle l = LayoutReadRecord(v);
    ASSERT_NE(l, 0u);
    {
      MemLocked<ReportLayout> r(l);
      EXPECT_EQ(r->kind, 113);
      EXPECT_EQ(r->childrenSwitch, 1) << "stored before the copy was made: " << v;
    }
    {
      MemLocked<uint8_t> bytes(l);
      std::span<const uint8_t> all(bytes.get(), MemSize(l));
      EXPECT_GT(LayoutGetCheckedField(all, LAYOUT_PERSON, -1), 0) << "the default's fields";
    }
    MemFree(l);
  }

  Steps({[](WinHandle dlg) { Command(dlg, 21); },
         [](WinHandle dlg) {
           DynaListForceEndEdit(DynaListGetHandle(dlg, 20));
           Close(dlg, IDCANCEL);
         }});
  int16_t kept = number;
  EXPECT_EQ(ShowLayoutDlg(113, reinterpret_cast<intptr_t>(&number)), IDCANCEL);
  EXPECT_EQ(number, kept);
  names = LayoutLoadNameList(113);
  EXPECT_EQ(ValueListCount(names), 2);
  MemFree(names);
}

} // namespace

namespace {

// A name the list already has is refused when editing ends: Save then keeps the dialog open.
TEST_F(ReportDialogs, LayoutDialogStaysOpenOnSaveWhileANameIsRefused) {
  int16_t number = 0;
  bool stayed = false;
  int16_t shown = 0;
  Steps({[](WinHandle dlg) { Command(dlg, 21); },
         [](WinHandle dlg) {
           MemHandle layouts = DynaListGetHandle(dlg, 20);
           DynaListForceEndEdit(layouts);
           ItemSetPart(DynaListGetRow(layouts, 1), 0, 8, "Default");
           DynaListEditCell(layouts, 1, 0);
           Close(dlg, IDOK);
         },
         [&](WinHandle dlg) {
           stayed = WinGetTextString(dlg) == "Register Report Layout";
           shown = MsgBoxLastShown();
           Close(dlg, IDCANCEL);
         }});
  EXPECT_EQ(ShowLayoutDlg(113, reinterpret_cast<intptr_t>(&number)), IDCANCEL);
  EXPECT_TRUE(stayed);
  EXPECT_NE(shown, 0) << "the used name was reported";
  MemHandle names = LayoutLoadNameList(113);
  EXPECT_EQ(ValueListCount(names), 1);
  MemFree(names);
}

// The program pages write the chooser's program into the copy at once; a new browser takes
// the Internet shortcut of the old one away, and a dismissed chooser changes nothing.
char* gChooserAnswer = nullptr;
bool gChooserPressed = false;
std::string gChooserShown;
char* FakeChooser(WinHandle, int16_t id, int16_t, char* path) {
  if (id < 0) return nullptr;
  if (gChooserPressed && gChooserAnswer) std::strcpy(path, gChooserAnswer);
  gChooserShown = path;
  return path;
}

TEST_F(ReportDialogs, ProgramPagesTakeTheChoiceIntoTheCopy) {
  ReportPrefsServices prefs = ReportGetPrefsServices();
  prefs.pickProgram = FakeChooser;
  ReportInstallPrefsServices(prefs);
  std::string folder = TestFolder() + "/program";
  std::filesystem::create_directories(folder);
  std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", folder.c_str());
  ResDlgTemplate t = DlgTestTemplate(220, 140);
  WinHandle host = DlgCreateIndirectParam(
      t, 0, [](WinHandle, uint32_t m, WParam, LParam) -> intptr_t { return m == WM_INITDIALOG; },
      0);
  MemHandle copy = MemAlloc(ROPT_COPY_BYTES);
  auto data = static_cast<intptr_t>(copy);
  auto text = [&](int32_t at) {
    MemLocked<char> p(copy);
    return std::string(p.get() + at);
  };
  const std::string shortcut = folder + "/~Web.url";
  struct Case {
    int16_t page;
    int16_t (*logic)(WinHandle, int16_t, intptr_t);
    int32_t at;
    const char* chosen; // null: the chooser is dismissed
    bool shortcutGoes;
  };
  const Case cases[] = {
      {460, WordProcessorPageLogic, ROPT_WORD_PROCESSOR, "/usr/bin/abiword", false},
      {461, WebBrowserPageLogic, ROPT_BROWSER, "/usr/bin/firefox", true},
      {461, WebBrowserPageLogic, ROPT_BROWSER, nullptr, false},
  };
  for (const Case& c : cases) {
    std::FILE* f = std::fopen(shortcut.c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
    {
      MemLocked<char> p(copy);
      std::memset(p.get(), 0, ROPT_COPY_BYTES);
      std::strcpy(p.get() + c.at, "/usr/bin/old");
    }
    gChooserAnswer = const_cast<char*>(c.chosen);
    ASSERT_EQ(TabPageCreateControls(host, 0, static_cast<uint16_t>(c.page)), 1);
    gChooserPressed = false;
    c.logic(host, DLG_INIT, data);
    EXPECT_EQ(gChooserShown, "/usr/bin/old") << "shown, not chosen";
    gChooserPressed = true;
    c.logic(host, 100, data);
    EXPECT_EQ(text(c.at), c.chosen ? c.chosen : "/usr/bin/old") << c.page;
    EXPECT_EQ(std::filesystem::exists(shortcut), !c.shortcutGoes) << c.page;
    EXPECT_EQ(c.logic(host, DLG_DESTROY, data), DLG_DESTROY);
    TabPageDestroyControls(host);
  }
  gChooserAnswer = nullptr;
  gProgramFolder[0] = 0;
  MemFree(copy);
  WinDestroy(host);
}

// The folder page: the chooser's folder is kept with its ending separator; a cancelled
// chooser leaves the folder as it was.
TEST_F(ReportDialogs, ReportFolderPageTakesTheChosenFolder) {
  std::string root = TestFolder() + "/chosen";
  std::filesystem::create_directories(root);
  std::snprintf(gStartFolder, sizeof gStartFolder, "%s", root.c_str());
  ResDlgTemplate t = DlgTestTemplate(220, 140);
  WinHandle host = DlgCreateIndirectParam(
      t, 0, [](WinHandle, uint32_t m, WParam, LParam) -> intptr_t { return m == WM_INITDIALOG; },
      0);
  MemHandle copy = MemAlloc(ROPT_COPY_BYTES);
  {
    MemLocked<char> p(copy);
    ASSERT_TRUE(p);
    std::strcpy(p.get() + ROPT_FOLDER, "/old/reports/");
  }
  auto data = static_cast<intptr_t>(copy);
  auto folder = [&] {
    MemLocked<char> p(copy);
    return std::string(p.get() + ROPT_FOLDER);
  };
  ASSERT_EQ(TabPageCreateControls(host, 0, 463), 1);
  ReportFolderPageLogic(host, DLG_INIT, data);
  EXPECT_EQ(DlgGetItemTextString(host, 100), "/old/reports/");
  Steps({[](WinHandle box) { Close(box, IDCANCEL); }});
  ReportFolderPageLogic(host, 101, data);
  EXPECT_EQ(folder(), "/old/reports/");
  Steps({[](WinHandle box) { DlgSendItemMessage(box, 100, BM_CLICK, 0, 0); }});
  ReportFolderPageLogic(host, 101, data);
  EXPECT_EQ(folder(), root + "/");
  EXPECT_EQ(DlgGetItemTextString(host, 100), root + "/");
  ReportFolderPageLogic(host, DLG_DESTROY, data);
  TabPageDestroyControls(host);
  gStartFolder[0] = '\0';
  MemFree(copy);
  WinDestroy(host);
}

} // namespace
