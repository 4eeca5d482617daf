// Mailing addresses over a small family file built by the test: which records have the chosen
// data, the address list and its dialog, and the Mailing Address dialog's tabs, Save, UPPERCASE
// and Cancel.
#include "tests/editing/mailing_address_fixture.h"

#include "platform/clipboard.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

TEST_F(Addresses, EachChoiceLooksForItsOwnDataAndTheNameLineAloneIsNone) {
  // One row for each tag: the flags say which choices must find a record holding that tag alone.
  // Tag 85, for example, counts for any and mailing but not for phone, fax, email or web.
  struct Case {
    int16_t tag;
    bool any, mailing, phone, fax, email, web;
  } cases[] = {
      {82, false, false, false, false, false, false}, {83, true, true, false, false, false, false},
      {85, true, true, false, false, false, false},   {86, true, false, true, false, false, false},
      {87, true, false, false, true, false, false},   {88, true, false, false, false, true, false},
      {89, true, false, false, false, false, true},
  };
  for (const Case& c : cases) {
    MemOwned rec(MemAlloc(64));
    // The record is emptied first, so the tag set below is the only data a choice can find.
    RecClear(rec.get());
    std::string text = "x";
    RecSetString(rec.get(), c.tag, text.data());
    // The position in this array is the choice number, 0 for any up to 5 for web, so the order
    // must match the choices AddressHasField takes.
    const bool want[] = {c.any, c.mailing, c.phone, c.fax, c.email, c.web};
    for (int16_t choice = 0; choice < 6; ++choice)
      EXPECT_EQ(AddressHasField(rec.get(), choice), want[choice] ? 1 : 0) << c.tag << choice;
  }
}

TEST_F(Addresses, TheListHoldsPeopleAndFamiliesInNameOrderAndMarkedOnlyGoesByThePartners) {
  int32_t zoe = Person("Zoe", "Young", 2), adam = Person("Adam", "Baker");
  // Neither of these two may appear as a person: Carl gets only the name line, tag 82, and Eve
  // gets nothing herself, though her family does.
  int32_t nameOnly = Person("Carl", "Cole"), wife = Person("Eve", "Dale", 2);
  Set(REC_PERSON, zoe, 83, "1 High Street");
  Set(REC_PERSON, adam, 86, "555");
  Set(REC_PERSON, nameOnly, 82, "Carl Cole");
  // With no husband the family is filed under the wife, so Dale falls between Baker and Young in
  // the expected list.
  int32_t family = FamilyNew(0, wife);
  Set(REC_FAMILY, family, 84, "2 Low Road");
  MemOwned list(AddressBuildList());
  ASSERT_TRUE(list);
  EXPECT_EQ(Entries(list.get()),
            (std::vector<uint32_t>{static_cast<uint32_t>(adam), ADDRESS_FAMILY_BIT | family,
                                   static_cast<uint32_t>(zoe)}));

  // Only Eve is marked. Adam and Zoe drop out although they have data, and the family stays
  // because one of its partners carries the mark.
  SettingsSetLong(FS_OFF_ADDRESS_MARKED, 1);
  ListSetFlag(REC_PERSON, wife, 1, 1);
  MemOwned marked(AddressBuildList());
  ASSERT_TRUE(marked);
  EXPECT_EQ(Entries(marked.get()), (std::vector<uint32_t>{ADDRESS_FAMILY_BIT | family}));

  // No record holds tag 89, so there is nothing to list: the result is 0 and message 14 is shown.
  SettingsSetShort(FS_OFF_ADDRESS_CHOICE, ADDRESS_WEB);
  EXPECT_EQ(AddressBuildList(), 0u);
  EXPECT_EQ(MsgBoxLastShown(), 14);
}

TEST_F(Addresses, TheListDialogSavesPreviousListFourOrStaysWhenNothingIsFound) {
  int32_t a = Person("Ann", "Gray", 2);
  Set(REC_PERSON, a, 88, "ann@example.org");
  SettingsSetShort(FS_OFF_ADDRESS_CHOICE, ADDRESS_EMAIL);
  std::string all;
  // Starts as true so that the later check fails if the step never ran.
  bool previousOn = true;
  // The step runs while the dialog is open, so it stores what it sees in locals, which are checked
  // after the dialog has returned.
  Steps({[&](WinHandle dlg) {
    all = DlgGetItemTextString(dlg, 100);
    // Button 104 is off here because no earlier list has been saved in this new file.
    previousOn = WinIsEnabled(DlgGetItem(dlg, 104));
    DlgSendItemMessage(dlg, IDOK, BM_CLICK, 0, 0);
  }});
  // A list that was built and saved ends the dialog with 55, not with IDOK.
  EXPECT_EQ(ShowMailingAddressesDlg(), 55);
  EXPECT_EQ(all, "All Individuals (1)");
  EXPECT_FALSE(previousOn);
  MemOwned saved(PrevListLoad(ADDRESS_PREV_LIST, nullptr));
  ASSERT_TRUE(saved);
  EXPECT_EQ(Entries(saved.get()), (std::vector<uint32_t>{static_cast<uint32_t>(a)}));

  // Ann has only an e-mail address, so a search for fax numbers finds nobody.
  SettingsSetShort(FS_OFF_ADDRESS_CHOICE, ADDRESS_FAX);
  int32_t shown = 0;
  Steps({[&](WinHandle dlg) {
           DlgSendItemMessage(dlg, IDOK, BM_CLICK, 0, 0); // no fax anywhere: message 14
           shown = MsgBoxLastShown();
           WinSetActive(dlg);
         },
         [&](WinHandle dlg) { DlgSendItemMessage(dlg, IDCANCEL, BM_CLICK, 0, 0); }});
  // The answer comes from the second step's Cancel, which shows that OK left the dialog open after
  // the message.
  EXPECT_EQ(ShowMailingAddressesDlg(), IDCANCEL);
  EXPECT_EQ(shown, 14);
}

TEST_F(Addresses, AFamilyWithoutHusbandShowsTheWifesTabAndSaveWritesHerBlock) {
  int32_t wife = Person("Mary", "Hart", 2);
  int32_t family = FamilyNew(0, wife);
  std::vector<std::string> captions;
  std::string nameLine, idText;
  Steps({[&](WinHandle dlg) {
    WinHandle strip = DlgGetItem(dlg, 100);
    {
      // The table is locked only inside this block, so it is released before the strip's selection
      // is changed below.
      MemLocked<GatTabTable> t(GatTabGetTable(strip));
      for (int16_t i = 0; i < t->count; ++i)
        captions.push_back(t->entries[i].caption);
    }
    // Setting the selection and then sending the strip's command stands for a click on tab 1, the
    // wife's.
    GatTabSetSel(strip, 1);
    WinSendMessage(dlg, WM_COMMAND, 100, 0);
    nameLine = FieldText(dlg, 102); // filled in from her name
    idText = DlgGetItemTextString(dlg, 110);
    DlgSetItemText(dlg, 103, "3 Mill Lane");
    DlgSetItemText(dlg, 108, "Mary@Example.org");
    DlgSetButtonOn(dlg, 114, true);
    WinSaveScreenshot(dlg, ArtifactsOrTestFolder() + "/mailing_address.png");
    DlgSendItemMessage(dlg, IDOK, BM_CLICK, 0, 0);
  }});
  EXPECT_EQ(ShowMailingAddressDlg(family), IDOK);
  EXPECT_EQ(captions, (std::vector<std::string>{"Family", "Mary"}));
  EXPECT_EQ(nameLine, "Mary Hart");
  EXPECT_EQ(idText, "Person ID: " + std::to_string(wife));
  // The name line was filled in by the dialog and never typed, yet it is stored and put into
  // capitals like the typed lines.
  EXPECT_EQ(Get(REC_PERSON, wife, 82), "MARY HART");
  EXPECT_EQ(Get(REC_PERSON, wife, 83), "3 MILL LANE");
  EXPECT_EQ(Get(REC_PERSON, wife, 88), "Mary@Example.org"); // addresses keep their case
  EXPECT_EQ(SettingsGetLong(FS_OFF_ADDRESS_UPPERCASE), 1);
}

TEST_F(Addresses, CancelLeavesTheRecordsButKeepsTheCheckBoxes) {
  int32_t h = Person("John", "Hart"), w = Person("Mary", "Hart", 2);
  int32_t family = FamilyNew(h, w);
  Set(REC_PERSON, w, 83, "3 Mill Lane");
  int32_t tabs = 0, shownFirst = -1;
  std::string copied;
  Steps({[&](WinHandle dlg) {
    WinHandle strip = DlgGetItem(dlg, 100);
    {
      MemLocked<GatTabTable> t(GatTabGetTable(strip));
      // Three tabs are expected, the family, John and Mary at indexes 0 to 2, so a first selection
      // of 2 is Mary.
      tabs = t->count;
    }
    shownFirst = GatTabGetSel(strip); // the first entry with an address: the wife
    DlgSetItemText(dlg, 103, "changed");
    DlgSendItemMessage(dlg, 111, BM_CLICK, 0, 0); // Copy All: the shown block as typed
    if (ClipOpenClipboard(0)) {
      // This h is the clipboard's handle and hides John's id of the same name until the block
      // ends.
      if (MemHandle h = ClipGetData(CF_OEMTEXT)) {
        MemLocked<char> p(h);
        copied = p.get();
      }
      ClipEmptyClipboard();
      ClipCloseClipboard();
    }
    // The box is ticked just before Cancel, so the setting checked at the end can only have been
    // kept by the Cancel path.
    DlgSetButtonOn(dlg, 113, true);
    DlgSendItemMessage(dlg, IDCANCEL, BM_CLICK, 0, 0);
  }});
  EXPECT_EQ(ShowMailingAddressDlg(family), IDCANCEL);
  // The block starts with the empty name line, then the typed address line. Mary already has an
  // address, and here her name is not filled in for her.
  EXPECT_EQ(copied, "\r\nchanged");
  EXPECT_EQ(tabs, 3);
  EXPECT_EQ(shownFirst, 2);
  EXPECT_EQ(Get(REC_PERSON, w, 83), "3 Mill Lane");
  // John and the family never had a name line; these checks show that Cancel did not store one for
  // the tabs the user was not on.
  EXPECT_EQ(Get(REC_PERSON, h, 82), "");
  EXPECT_EQ(Get(REC_FAMILY, family, 82), "");
  EXPECT_EQ(SettingsGetLong(FS_OFF_ADDRESS_INITIAL_CAPS), 1);
}
