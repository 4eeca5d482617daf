// The definition dialogs over a new family file: the sample sentence of a person event and of
// a couple status, a new row written on Save and nothing on Cancel, deleting a flag (off every
// person) and a field people use (refused with their count), Choose Field and Flag Definition.
#include "editing/define_fields.h"

#include "tests/editing/edit_dialogs_fixture.h"

#include "core/field_catalogue.h"
#include "core/settings_block.h"
#include "core/short_set.h"
#include "core/tagged_record.h"
#include "editing/def_delete_move.h"
#include "editing/definitions.h"
#include "ui/dialog_shells.h"
#include "ui/msgbox.h"
#include "ui/sys_palette.h"

#include <string>
#include <vector>

namespace {

class DefineFields : public EditDialogs {
protected:
  void SetUp() override {
    EditDialogs::SetUp();
    EditingInstallDefinitionDialogs();
  }
  static int16_t Field(int16_t kind, const char* name, bool inUse) {
    int16_t id = DefCreate(kind);
    MemOwned rec(MemAlloc(500));
    EXPECT_EQ(ListReadRecord(REC_DEFINITION, rec.get(), id), 0);
    std::string n = name;
    RecSetString(rec.get(), DEF_TAG_NAME, n.data());
    EXPECT_EQ(ListWriteRecord(REC_DEFINITION, rec.get()), 0);
    ListSetFlag(REC_DEFINITION, id, DEF_BIT_ACTIVE, 1);
    ListSetFlag(REC_DEFINITION, id, DEF_BIT_IN_USE, inUse ? 1 : 0);
    FieldCatalogueBuild();
    return id;
  }
  static void Write(int32_t id, const std::function<void(MemHandle)>& change) {
    MemOwned rec(Read(id));
    change(rec.get());
    ASSERT_EQ(ListReadRecord(REC_PERSON, 0, id), 0);
    ASSERT_EQ(ListWriteRecord(REC_PERSON, rec.get()), 0);
  }
  // Selects the row of a definition in the open dialog's list of kind (as a click does).
  static Step Select(int16_t kind, int16_t id) {
    return [kind, id](WinHandle dlg) {
      MemHandle list = DefineFieldsList(kind);
      ASSERT_NE(list, 0u);
      for (int16_t r = 0; r < DynaListGetCount(list); ++r) {
        int32_t rowId = 0;
        ItemGetPart(DynaListGetRow(list, r), 1, 4, &rowId);
        if (rowId == id) DynaListSetSel(list, r);
      }
      DynaListRefresh(list, -1);
      WinSendMessage(dlg, WM_COMMAND, 13, 0);
    };
  }
  static Step Command(int32_t id) {
    return [id](WinHandle dlg) { WinSendMessage(dlg, WM_COMMAND, static_cast<WParam>(id), 0); };
  }
  // Posted: the dialog's loop takes it as the next message, so it sees the dialog end even
  // when nothing else is on its way (a pass with its progress window leaves nothing behind).
  static Step Post(int32_t id) {
    return [id](WinHandle dlg) { WinPostMessage(dlg, WM_COMMAND, static_cast<WParam>(id), 0); };
  }
  static Step SetText(int32_t id, const char* text) {
    return [id, text](WinHandle dlg) {
      DlgSetItemText(dlg, id, text);
      WinSendMessage(dlg, WM_COMMAND, static_cast<WParam>(id), 0);
    };
  }
  static std::string DefText(int16_t id, int16_t tag) {
    MemOwned rec(MemAlloc(500));
    char t[256] = "";
    if (ListReadRecord(REC_DEFINITION, rec.get(), id) == 0) RecGetString(rec.get(), tag, t, 255);
    return t;
  }
};

TEST_F(DefineFields, TheSampleTellsTheEventAsTypedAndTheCoupleWithTheSpouse) {
  int16_t voyage = Field(DEF_EVENT, "Voyage", false);
  std::string person, couple;
  Steps({Select(DEF_EVENT, voyage), SetText(105, "emigrated"), SetText(106, "to"),
         Check([&](WinHandle dlg) { person = DlgGetItemTextString(dlg, 107); }),
         Shot("define_fields_event.png"), Command(IDCANCEL)});
  EXPECT_EQ(ShowDefineFieldsDlg(DEF_EVENT), IDCANCEL);
  EXPECT_NE(person.find("emigrated"), std::string::npos) << person;
  EXPECT_NE(person.find("to Pennsylvania"), std::string::npos) << person;
  EXPECT_EQ(DefText(voyage, DEF_TAG_VERB), "") << "Cancel wrote nothing";

  Steps({Select(DEF_COUPLE_STATUS, FIELD_MARRIAGE),
         Check([&](WinHandle dlg) { couple = DlgGetItemTextString(dlg, 107); }),
         Check([](WinHandle dlg) {
           EXPECT_FALSE(WinIsVisible(DlgGetItem(dlg, 17))) << "no Add for couple statuses";
         }),
         Shot("define_fields_marriage.png"), Command(IDCANCEL)});
  EXPECT_EQ(ShowDefineFieldsDlg(DEF_COUPLE_STATUS), IDCANCEL);
  EXPECT_NE(couple.find("Maren"), std::string::npos) << couple;
  EXPECT_NE(couple.find("Pennsylvania"), std::string::npos) << couple;
}

TEST_F(DefineFields, SaveWritesTheRowsAndANewOneActiveCancelWritesNothing) {
  int16_t events = DefCountKind(DEF_EVENT);
  Steps({Command(17), Command(IDCANCEL)});
  EXPECT_EQ(ShowDefineFieldsDlg(DEF_EVENT), IDCANCEL);
  EXPECT_EQ(DefCountKind(DEF_EVENT), events);

  int16_t voyage = Field(DEF_EVENT, "Voyage", false);
  Steps({Select(DEF_EVENT, voyage), SetText(100, "Voy."), SetText(105, "sailed"), Command(17),
         Type("Apprenticeship"), SetText(100, "Appr."), Command(IDOK)});
  EXPECT_EQ(ShowDefineFieldsDlg(DEF_EVENT), IDOK);
  EXPECT_EQ(DefText(voyage, DEF_TAG_SHORT_NAME), "Voy.");
  EXPECT_EQ(DefText(voyage, DEF_TAG_VERB), "sailed");
  int16_t kind = DEF_EVENT;
  int16_t added = FieldFindByName(&kind, "Apprenticeship");
  ASSERT_GT(added, 0) << "the new row under the name typed, in the catalogue at once";
  EXPECT_EQ(DefText(added, DEF_TAG_SHORT_NAME), "Appr.");
  EXPECT_NE(ListTestFlag(REC_DEFINITION, added, DEF_BIT_ACTIVE), 0) << "a new row starts active";
}

// A deleted flag's number is free for the next flag: nobody may carry it into that one.
TEST_F(DefineFields, DeletingAFlagTakesItOffEveryPerson) {
  int16_t flag = Field(DEF_FLAG, "Adopted", false);
  int32_t ada = Person("Ada", "Byron", 2), bob = Person("Bob", "Byron", 1);
  for (int32_t id : {ada, bob})
    Write(id, [flag](MemHandle r) { RecSetUserFlag(r, flag, 1); });
  Steps({Select(DEF_FLAG, flag), Command(18), Command(17), Type("Fostered"), Post(IDOK)});
  EXPECT_EQ(ShowDefineFieldsDlg(DEF_FLAG), IDOK);
  EXPECT_EQ(ListRecordExists(REC_DEFINITION, flag), 0);
  int16_t kind = DEF_FLAG;
  int16_t added = FieldFindByName(&kind, "Fostered");
  EXPECT_GT(added, 0);
  EXPECT_NE(added, flag) << "a flag added in the same Save takes another number";
  EXPECT_EQ(DefCreate(DEF_FLAG), flag);
  for (int32_t id : {ada, bob}) {
    MemOwned rec(Read(id));
    EXPECT_EQ(RecSetUserFlag(rec.get(), flag, -1), 0) << "person " << id;
  }
}

// A field people use cannot go, even when its in-use mark was lost: the user is told how many
// use it, and the definition stays.
TEST_F(DefineFields, AFieldPeopleUseIsRefusedWithTheirCount) {
  int16_t trade = Field(DEF_FACT, "Trade", false);
  for (int i = 0; i < 2; ++i)
    Write(Person("Ada", "Byron", 2), [trade](MemHandle r) {
      std::string t = "Weaver";
      RecSetFact(r, trade, t.data());
    });
  Steps({Select(DEF_FACT, trade), Command(18), Command(IDOK)});
  EXPECT_EQ(ShowDefineFieldsDlg(DEF_FACT), IDOK);
  EXPECT_EQ(MsgBoxLastShown(), 2923);
  EXPECT_NE(ListRecordExists(REC_DEFINITION, trade), 0);
}

TEST_F(DefineFields, ChooseFieldOffersEveryFieldAndMarksTheChoiceInUse) {
  int16_t idle = Field(DEF_FACT, "Idle Fact", false);
  ListSetFlag(REC_DEFINITION, idle, DEF_BIT_ACTIVE, 0);
  FieldCatalogueBuild();
  std::string caption;
  Steps({Check([&](WinHandle dlg) {
           MemHandle list = DynaListGetHandle(dlg, 100);
           ASSERT_GE(DynaListSelectById(list, idle), 0) << "inactive fields are offered";
           caption = WinGetTextString(dlg);
         }),
         Shot("choose_field.png"), Post(IDOK)});
  EXPECT_EQ(ShowChooseFieldDlg(DEF_FACT), idle);
  EXPECT_NE(ListTestFlag(REC_DEFINITION, idle, DEF_BIT_ACTIVE), 0);
  EXPECT_NE(ListTestFlag(REC_DEFINITION, idle, DEF_BIT_IN_USE), 0);
  Steps({Post(IDCANCEL)});
  EXPECT_EQ(ShowChooseFieldDlg(DEF_FACT), 0);
  EXPECT_EQ(caption, "Choose Fact");
}

TEST_F(DefineFields, FlagDefinitionWritesTheFlag) {
  int16_t flag = Field(DEF_FLAG, "Flag", false);
  Steps({SetText(100, "Twin"), SetText(101, "Tw"), SetText(103, "was a twin"), Command(IDOK)});
  EXPECT_EQ(ShowFlagDefinitionDlg(flag), IDOK);
  EXPECT_EQ(DefText(flag, DEF_TAG_NAME), "Twin");
  EXPECT_EQ(DefText(flag, DEF_TAG_SHORT_NAME), "Tw");
  EXPECT_EQ(DefText(flag, DEF_TAG_DATE_ABBREV), "was a twin");
}

// Substitute Events: an event chosen in the pop-up is saved; "Other..." with Choose Field
// cancelled changes neither the control nor the stored value.
TEST_F(DefineFields, SubstituteEventsKeepsTheValueWhenOtherIsCancelled) {
  std::vector<int16_t> offered; // the pop-up's events, in its order
  for (int16_t i = 0; i < FieldCatalogueCount(); ++i) {
    int16_t id = 0;
    if (FieldGetNth(i, &id, nullptr) == DEF_EVENT && id != FIELD_BIRTH && id != FIELD_DEATH &&
        ListTestFlag(REC_DEFINITION, id, DEF_BIT_ACTIVE))
      offered.push_back(id);
  }
  ASSERT_FALSE(offered.empty());
  auto count =
      static_cast<int16_t>(offered.size() + 4); // None, a line, the events, a line, Other...
  Steps({Choose(5, 3, count), Post(IDOK)});
  EXPECT_EQ(ShowSubstituteEventsDlg(), IDOK);
  EXPECT_EQ(SettingsGetShort(FS_OFF_SUBSTITUTE_BIRTH_EVENT), offered[0]);
  Steps({Choose(5, count, count), Await("Choose Event"), Post(IDCANCEL), Await("Substitute Events"),
         Shot("substitute_events.png"), Post(IDOK)});
  EXPECT_EQ(ShowSubstituteEventsDlg(), IDOK);
  EXPECT_EQ(SettingsGetShort(FS_OFF_SUBSTITUTE_BIRTH_EVENT), offered[0]);
}

// Child Status writes each row's name and colour into its definition, keeping its kind.
TEST_F(DefineFields, ChildStatusWritesNamesAndColours) {
  if (!gPalette) SysCreatePalette(); // the swatches' colours in the picture
  Steps({SetText(106, "Birth child"), Check([](WinHandle dlg) {
           DlgSendItemMessage(dlg, 108 + 3, 1034, 42, 0); // the second row's swatch
         }),
         Shot("child_status.png"), Post(IDOK)});
  EXPECT_EQ(ShowChildStatusDlg(), IDOK);
  EXPECT_EQ(DefText(120, DEF_TAG_NAME), "Birth child");
  MemOwned rec(MemAlloc(500));
  ASSERT_EQ(ListReadRecord(REC_DEFINITION, rec.get(), 121), 0);
  int16_t color = 0, kind = 0;
  RecGetShort(rec.get(), 50, &color);
  RecGetShort(rec.get(), DEF_TAG_KIND, &kind);
  EXPECT_EQ(color, 42);
  EXPECT_EQ(kind, DEF_CHILD_STATUS);
  char name[FIELD_NAME_MAX + 1] = "";
  FieldGetKindAndName(120, name);
  EXPECT_STREQ(name, "Birth child") << "the catalogue is built again";
}

} // namespace
