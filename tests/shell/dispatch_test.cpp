// The command dispatcher over a small family file opened through it: the no-file guard, moving
// through the family by card presses and keys, opening and closing, adding relatives with the
// links they leave in the file, refusals that leave the file byte for byte as it was, dialog
// end codes, typed ids that name nobody, and the web button's address check.
#include "shell/dispatch.h"

#include "core/date_format.h"
#include "core/date_parse.h"
#include "core/family_file.h"
#include "core/item_block.h"
#include "core/person_names.h"
#include "core/record_items.h"
#include "core/settings_block.h"
#include "editing/edit_dialogs.h"
#include "editing/pref_dialogs.h"
#include "exchange/copy_file.h"
#include "exchange/ged_import.h"
#include "exchange/ged_import_dlg.h"
#include "media/image_items.h"
#include "media/players.h"
#include "platform/clipboard.h"
#include "platform/mm_stream.h"
#include "platform/win.h"
#include "shell/card_couple.h"
#include "shell/card_elements.h"
#include "shell/dispatch_internal.h"
#include "shell/ext_prog.h"
#include "shell/frame.h"
#include "shell/nav_history.h"
#include "shell/person_views.h"
#include "shell/preferences.h"
#include "tests/core/family_file_fixture.h"
#include "tests/platform/dlg_test_util.h"
#include "tools/id_list.h"
#include "tools/prev_lists.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shells.h"
#include "ui/file_box.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <iterator>
#include <set>
#include <string>
#include <vector>

std::string MmTestWav(int32_t ms); // tests/platform/mm_stream_test

namespace {

// The card window as the tests make it: the family file opened as the real card window
// opens it, under a plain window.
WinHandle TestCardOpener() {
  if (StoreOpenFamilyFile(gFamilyFilePath) != 0) return 0;
  return WinCreate(0, "STATIC", "card", WS_POPUP | WS_VISIBLE, 0, 0, 640, 420, 0, 0, 0);
}

// A dialog logic that ends its dialog at once with a chosen code, recording its values.
int16_t gEndCode = 1;
std::vector<DlgLogicArgs> gDialogArgs;
std::vector<std::string> gCaptions; // what Edit Person's caption line would say
int16_t EndingLogic(WinHandle dlg, int16_t code, const DlgLogicArgs& args) {
  switch (code) {
  case DLG_INIT: {
    gDialogArgs.push_back(args);
    char caption[EDIT_CAPTION_SIZE] = "";
    gCaptions.push_back(EditPersonCaptionText(caption) ? caption : "");
    WinPostMessage(dlg, WM_COMMAND, 100, 0);
    return 0;
  }
  case 100: return gEndCode;
  default: return 0;
  }
}

// The Begin dialog of a new file, ending with "add a husband".
int16_t BeginLogic(WinHandle dlg, int16_t code, const DlgLogicArgs&) {
  if (code == DLG_INIT) WinPostMessage(dlg, WM_COMMAND, 102, 0);
  return code == 102 ? 102 : 0;
}

int32_t gSelectedFamily = 0; // what Select Spouse chooses
int16_t SelectingLogic(WinHandle, int16_t code, const DlgLogicArgs& args) {
  if (code != DLG_PREPARE) return 0;
  *reinterpret_cast<int32_t*>(args.a) = gSelectedFamily;
  return 1; // chosen at once; the dialog is not shown
}

std::vector<std::pair<std::string, std::string>> gLaunched;
bool RecordLaunch(const char* program, const char* argument) {
  gLaunched.emplace_back(program, argument);
  return true;
}

class DispatchTest : public FamilyFileTest {
protected:
  void SetUp() override {
    WinTestReset();
    CtlRegisterClasses();
    DlgLogicRemoveAll();
    MsgBoxTestReset();
    gNavLastMatch = 0;
    gPersonWalk = 0;
    gDialogArgs.clear();
    gCaptions.clear();
    gLaunched.clear();
    folder_ = TestFolder();
    const char* windows = std::getenv("KW_WINDIR");
    windowsFolder_ = windows ? windows : "";
    PathSplit(spec_, (folder_ + "/dispatch.kfw").c_str());
    path_ = PathGetFullName(spec_);
    ASSERT_EQ(StoreNewFamilyFile(spec_, 1), 0);
    ASSERT_EQ(StoreOpenFamilyFile(spec_), 0);
    BuildFamily();
    SettingsSetHomeFamily(couple_);
    ASSERT_EQ(StoreCloseFamilyFile(), 1);
    CmdTestSetCardOpener(TestCardOpener);
    ExtProgTestSetLauncher(RecordLaunch);
    PathSpec open = spec_;
    ASSERT_EQ(CmdDispatchWith(CMD_OPEN_PATH, &open), 1);
    ASSERT_NE(gCardWnd, 0u);
  }
  void TearDown() override {
    gImageDescOpenCount = 0;
    CmdDispatch(103, 0);
    CmdTestSetCardOpener(nullptr);
    ExtProgTestSetLauncher(nullptr);
    DlgLogicRemoveAll();
    size_t count = 0;
    const DlgShellRow* rows = DlgShellRows(&count);
    for (size_t i = 0; i < count; ++i)
      DlgShellTestTemplate(rows[i].templateId, nullptr);
    OsSetKeyDown(0x11, false);
    setenv("KW_WINDIR", windowsFolder_.c_str(), 1); // the run's own folder
    gProgramFolder[0] = 0;
    MsgBoxTestReset();
    WinTestReset();
    while (StoreIsOpen())
      StoreCloseFile();
  }

  // Grandparents Adam and Eve with their son John; John and Mary with Tom and Liz, each with
  // a family of their own; Mary's father Carl; John's second wife Ann.
  void BuildFamily() {
    adam_ = Person(1, "Adam", "Smith");
    eve_ = Person(2, "Eve", "Brown");
    john_ = Person(1, "John", "Smith");
    mary_ = Person(2, "Mary", "Jones");
    tom_ = Person(1, "Tom", "Smith");
    liz_ = Person(2, "Liz", "Smith");
    carl_ = Person(1, "Carl", "Jones");
    ann_ = Person(2, "Ann", "Green");
    grandparents_ = FamilyNew(adam_, eve_);
    FamilyAddChild(grandparents_, john_);
    couple_ = FamilyNew(john_, mary_);
    FamilyAddChild(couple_, tom_);
    FamilyAddChild(couple_, liz_);
    tomFamily_ = FamilyNew(tom_, 0);
    lizFamily_ = FamilyNew(0, liz_);
    maryParents_ = FamilyNew(carl_, 0);
    FamilyAddChild(maryParents_, mary_);
    second_ = FamilyNew(john_, ann_);
  }

  std::string FileBytes() const {
    std::ifstream in(path_, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  static std::string Name(int32_t person) {
    char out[512] = {};
    PersonGetFullName(person, out, 0, 0);
    return out;
  }
  static int32_t PeopleCount() {
    int32_t used = 0;
    ListScan(REC_PERSON, nullptr, nullptr, &used, nullptr, nullptr, nullptr);
    return used;
  }
  static int32_t Typed(const char* name) { return CmdArgFromPointer(name); }
  void Show(int32_t family) { ASSERT_EQ(CmdDispatch(CMD_GO_FAMILY, family), 1); }
  void Ready(uint16_t templateId) {
    DlgLogicInstall(templateId, EndingLogic);
    DlgShellTestTemplate(templateId, &tmpl_);
  }

  std::string folder_, path_, windowsFolder_;
  PathSpec spec_;
  ResDlgTemplate tmpl_ = DlgTestTemplate(160, 60);
  int32_t adam_ = 0, eve_ = 0, john_ = 0, mary_ = 0, tom_ = 0, liz_ = 0, carl_ = 0, ann_ = 0;
  int32_t grandparents_ = 0, couple_ = 0, tomFamily_ = 0, lizFamily_ = 0, maryParents_ = 0,
          second_ = 0;
};

} // namespace

TEST_F(DispatchTest, OpeningShowsTheHomeFamilyAndClosingClosesTheFile) {
  EXPECT_EQ(gCurrentCouple.familyId, couple_);
  EXPECT_EQ(gCurrentCouple.husband, john_);
  EXPECT_EQ(gCurrentCouple.wife, mary_);
  EXPECT_EQ(gCurrentCouple.husbandParents, grandparents_);
  EXPECT_EQ(gCurrentCouple.wifeParents, maryParents_);
  EXPECT_STREQ(gFamilyFileName, "dispatch");
  EXPECT_EQ(CheckLinks(), "");

  // A close refused while an Image Description dialog is open says so and keeps the file.
  gImageDescOpenCount = 1;
  EXPECT_EQ(CmdDispatch(657, 0), 2);
  EXPECT_NE(gCardWnd, 0u);
  EXPECT_TRUE(StoreIsOpen());
  gImageDescOpenCount = 0;

  EXPECT_EQ(CmdDispatch(103, 0), 1);
  EXPECT_EQ(gCardWnd, 0u);
  EXPECT_FALSE(StoreIsOpen());
  EXPECT_EQ(gFamilyFileName[0], 0);
  // The file is closed cleanly: its open flag (byte 18) is cleared.
  std::string bytes = FileBytes();
  ASSERT_GT(bytes.size(), 18u);
  EXPECT_EQ(bytes[18], 0);

  // Opening again through the dispatcher; an argument that is no live address opens nothing.
  EXPECT_EQ(CmdDispatch(CMD_OPEN_PATH, 12345), 1);
  EXPECT_EQ(gCardWnd, 0u);
  PathSpec again = spec_;
  int32_t token = CmdArgFromPointer(&again);
  for (int i = 0; i < 64; ++i)
    CmdArgFromPointer(&again); // the token goes stale
  EXPECT_EQ(CmdArgToPointer(token), nullptr);
  EXPECT_EQ(CmdDispatch(CMD_OPEN_PATH, token), 1);
  EXPECT_EQ(gCardWnd, 0u);
  EXPECT_EQ(CmdDispatchWith(CMD_OPEN_PATH, &again), 1);
  ASSERT_NE(gCardWnd, 0u);
  EXPECT_EQ(gCurrentCouple.familyId, couple_);
  // The start command carries no address: 658 with 0 opens the file named on the command line.
  EXPECT_EQ(CmdDispatch(103, 0), 1);
  EXPECT_EQ(CmdDispatch(CMD_OPEN_PATH, 0), 1); // nothing named
  EXPECT_EQ(gCardWnd, 0u);
  gStartPath = spec_;
  EXPECT_EQ(CmdDispatch(CMD_OPEN_PATH, 0), 1);
  gStartPath = PathSpec{};
  ASSERT_NE(gCardWnd, 0u);
  EXPECT_EQ(gCurrentCouple.familyId, couple_);
}

TEST_F(DispatchTest, WithoutAFileOnlyTheFileCommandsAct) {
  ASSERT_EQ(CmdDispatch(103, 0), 1);
  struct Case {
    int16_t id;
    int16_t result;
  };
  // Ctrl+G and the card's own commands are refused; F1's help id is left to the frame.
  const Case cases[] = {{331, 0}, {307, 0}, {10, 0},  {401, 0}, {654, 0}, {700, 0}, {901, 0},
                        {9, 0},   {711, 0}, {103, 1}, {657, 1}, {116, 1}, {124, 1}, {643, 1},
                        {656, 1}, {101, 1}, {102, 1}, {647, 1}, {666, 1}}; // 666 with nothing named
                                                                           // reads no link file
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id);
    if (c.id == 101 || c.id == 102 || c.id == 647) WinTestKeyPress(VK_ESCAPE); // its file dialog
    EXPECT_EQ(CmdDispatch(c.id, c.id == 700 ? couple_ : 0), c.result);
    EXPECT_EQ(gCardWnd, 0u);
  }
  // With the file open, an id in range without a row is not handled either.
  PathSpec open = spec_;
  CmdDispatchWith(CMD_OPEN_PATH, &open);
  EXPECT_EQ(CmdDispatch(15, 0), 0);
  EXPECT_EQ(CmdDispatch(500, 0), 0);
  EXPECT_EQ(CmdDispatch(659, 0), 1);
}

TEST_F(DispatchTest, CardPressesAndKeysMoveThroughTheFamily) {
  int32_t family = 0;
  EXPECT_EQ(CmdDispatchWith(CMD_GET_FAMILY, &family), 1);
  EXPECT_EQ(family, couple_);
  struct Step {
    int16_t id;
    int32_t argument;
    int32_t* expected; // the family the card shows afterwards
  };
  int32_t stay = 0;
  const Step steps[] = {
      {12, 0, &grandparents_},       // the husband's father
      {308, 0, &couple_},            // Back
      {309, 0, &grandparents_},      // Forward
      {309, 0, &grandparents_},      // at the newest entry nothing changes
      {307, 0, &couple_},            // Home
      {32, 0, &maryParents_},        // the wife's father
      {307, 0, &couple_},            //
      {50, 0, &tomFamily_},          // the first child's own family
      {307, 0, &couple_},            //
      {51, 0, &lizFamily_},          //
      {307, 0, &couple_},            //
      {641, 0, &second_},            // Esc: the husband's next spouse family
      {641, 0, &couple_},            //
      {664, 0, &grandparents_},      // typed "hp"
      {307, 0, &couple_},            //
      {646, 2, &lizFamily_},         // typed "c 2"
      {307, 0, &couple_},            //
      {646, 99, &stay},              // past the last child: nothing
      {646, INT32_MIN, &tomFamily_}, // below the first: the first
      {307, 0, &couple_},            //
      {648, 0, &grandparents_},      // Shift+Home: the first family
      {650, 0, &couple_},            // Shift+PgUp: the next one
      {649, 0, &second_},            // Shift+End: the last family
      {651, 0, &maryParents_},       // Shift+PgDn: the one before
      {634, 0, &stay},               // typed "gf" without a number: Find ID# (not available)
      {634, couple_, &couple_},      // typed "gf" with the family's number
      {633, tom_, &tomFamily_},      // typed "gp" with Tom's number: his family
      {652, 0, &grandparents_},      // Home: the first person's first spouse family
      {653, 0, &second_},            // End: the last person's (Ann)
  };
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::Message() << "command " << s.id);
    int32_t before = gCurrentCouple.familyId;
    EXPECT_EQ(CmdDispatch(s.id, s.argument), 1);
    EXPECT_EQ(gCurrentCouple.familyId, s.expected == &stay ? before : *s.expected);
  }
  // "wp" on a card whose wife has no parents only beeps.
  Show(second_);
  EXPECT_EQ(CmdDispatch(665, 0), 1);
  EXPECT_EQ(gCurrentCouple.familyId, second_);
  // Back at the oldest entry leaves the card as it is.
  NavClearFamilyHistory();
  Show(couple_);
  EXPECT_EQ(CmdDispatch(308, 0), 1);
  EXPECT_EQ(gCurrentCouple.familyId, couple_);
  EXPECT_FALSE(gCurrentCouple.empty);
  EXPECT_EQ(CheckLinks(), "");
}

TEST_F(DispatchTest, ThePersonWalkGoesOnFromThePersonItReached) {
  // Partners 7 and 8 (Carl and Ann) on the card; person 9 married to person 15.
  int32_t pair = FamilyNew(carl_, ann_);
  int32_t nine = Person(1, "Nine", "N");
  std::vector<int32_t> fillers;
  for (int i = 10; i <= 14; ++i) {
    fillers.push_back(Person(1, "Filler", "F"));
    FamilyNew(fillers.back(), 0);
  }
  int32_t fifteen = Person(2, "Fifteen", "F");
  ASSERT_EQ(nine, 9);
  ASSERT_EQ(fifteen, 15);
  int32_t nineFamily = FamilyNew(nine, fifteen);
  Show(pair);
  ASSERT_EQ(gCurrentCouple.husband, 7);
  ASSERT_EQ(gCurrentCouple.wife, 8);
  EXPECT_EQ(CmdDispatch(654, 0), 1);
  EXPECT_EQ(gCurrentCouple.familyId, nineFamily);
  EXPECT_EQ(gPersonWalk, 9);
  EXPECT_EQ(CmdDispatch(654, 0), 1);
  EXPECT_EQ(gPersonWalk, 10);
  EXPECT_EQ(gCurrentCouple.husband, 10);
  EXPECT_EQ(CmdDispatch(655, 0), 1); // PgDn goes back to 9
  EXPECT_EQ(gPersonWalk, 9);
  EXPECT_EQ(gCurrentCouple.familyId, nineFamily);
  // Someone without a spouse family is walked past, not landed on at every key.
  int32_t single = Person(1, "Single", "S");
  int32_t after = Person(1, "After", "A");
  int32_t afterFamily = FamilyNew(after, 0);
  Show(nineFamily);
  gPersonWalk = 0;
  for (int i = 0; i < 6; ++i) // from 9 on to 10 .. 15, the last of them Fifteen's family again
    EXPECT_EQ(CmdDispatch(654, 0), 1);
  EXPECT_EQ(gPersonWalk, 15);
  EXPECT_EQ(CmdDispatch(654, 0), 1);
  EXPECT_NE(gPersonWalk, single);
  EXPECT_EQ(gPersonWalk, after);
  EXPECT_EQ(gCurrentCouple.familyId, afterFamily);
}

TEST_F(DispatchTest, TypedNamesAddPartnersChildrenAndParents) {
  // A new child from a typed name: linked, with an empty family of its own.
  EXPECT_EQ(CmdDispatch(404, Typed("Kate/Smith")), 1);
  ASSERT_EQ(gCurrentCouple.childCount, 3);
  int32_t kate = static_cast<int32_t>(gCurrentCouple.children[2] & LINK_ID_MASK);
  EXPECT_EQ(Name(kate), "Kate Smith");
  EXPECT_EQ(Parents(kate), std::vector<int32_t>{couple_});
  ASSERT_EQ(Spouses(kate).size(), 1u);
  EXPECT_EQ(Long(REC_FAMILY, Spouses(kate)[0], TAG_WIFE), kate);
  EXPECT_EQ(CmdDispatch(52, 0), 1); // her button: a card with her as partner
  EXPECT_EQ(gCurrentCouple.wife, kate);
  Show(couple_);
  // A new wife for a couple that has one: a new family of the husband and her, shown.
  EXPECT_EQ(CmdDispatch(402, Typed("Rose/Hill")), 1);
  int32_t rose = gCurrentCouple.wife;
  EXPECT_EQ(Name(rose), "Rose Hill");
  EXPECT_EQ(gCurrentCouple.husband, john_);
  EXPECT_NE(gCurrentCouple.familyId, couple_);
  EXPECT_EQ(Spouses(john_).size(), 3u);
  // A new father of the husband when he has no parents: the husband's surname comes along.
  Show(tomFamily_);
  EXPECT_EQ(CmdDispatch(405, Typed("Bill")), 1);
  EXPECT_EQ(Name(gCurrentCouple.husband), "Bill Smith");
  EXPECT_EQ(Children(gCurrentCouple.familyId), std::vector<int32_t>{tom_});
  // A new husband on a card without one but with children takes the first child's surname.
  int32_t lone = FamilyNew(0, Person(2, "Jane", "Doe"));
  int32_t kid = Person(1, "Max", "Roe");
  FamilyAddChild(lone, kid);
  Show(lone);
  EXPECT_EQ(CmdDispatch(401, Typed("Sam")), 1);
  EXPECT_EQ(gCurrentCouple.familyId, lone);
  EXPECT_EQ(Name(gCurrentCouple.husband), "Sam Roe");
  // Unrelated people get a family of their own.
  EXPECT_EQ(CmdDispatch(252, Typed("Una/Alone")), 1);
  EXPECT_EQ(Name(gCurrentCouple.wife), "Una Alone");
  EXPECT_EQ(gCurrentCouple.husband, 0);
  EXPECT_EQ(CheckLinks(), "");
}

TEST_F(DispatchTest, ExistingPeopleAreLinkedByTypedIds) {
  // On a card without partners, an existing woman chosen as "husband" goes into the wife's slot.
  int32_t empty = FamilyNew(0, 0);
  int32_t sue = Person(2, "Sue", "Smith");
  Show(empty);
  EXPECT_EQ(CmdDispatch(411, sue), 1);
  EXPECT_EQ(gCurrentCouple.familyId, empty);
  EXPECT_EQ(gCurrentCouple.wife, sue);
  EXPECT_EQ(gCurrentCouple.husband, 0);
  // An existing child who has parents: Duplicate keeps both families, Move takes it over.
  MsgBoxTestReset(7);
  EXPECT_EQ(CmdDispatch(644, tom_), 1);
  EXPECT_EQ(MsgBoxLastShown(), 18);
  EXPECT_EQ(Parents(tom_), (std::vector<int32_t>{couple_, empty}));
  Show(maryParents_);
  MsgBoxTestReset(1);
  EXPECT_EQ(CmdDispatch(413, liz_), 1);
  EXPECT_EQ(Parents(liz_), std::vector<int32_t>{maryParents_});
  EXPECT_EQ(Children(couple_), std::vector<int32_t>{tom_});
  // An existing father (Adam, through his one family) for Ann, who has no parents.
  Show(second_);
  gSelectedFamily = grandparents_;
  DlgLogicInstall(139, SelectingLogic);
  DlgShellTestTemplate(139, &tmpl_);
  EXPECT_EQ(CmdDispatch(416, adam_), 1);
  EXPECT_EQ(Parents(ann_), std::vector<int32_t>{grandparents_});
  EXPECT_EQ(CheckLinks(), "");
}

TEST_F(DispatchTest, RefusedAddsLeaveTheFileByteForByte) {
  std::string before = FileBytes();
  int32_t people = PeopleCount();
  struct Case {
    int16_t id;
    int32_t argument;
    int16_t message; // shown, 0 none
    int16_t answer;  // to the message
  };
  const Case cases[] = {
      {401, 0, 0, 1},    // Edit Person is not available: nothing is created
      {403, 0, 0, 1},    //
      {405, 0, 0, 1},    //
      {251, 0, 0, 1},    //
      {411, 0, 0, 1},    // the Index is not available: nobody is chosen
      {411, 999, 22, 1}, // typed ids of nobody
      {412, 999, 22, 1}, //
      {413, 999, 22, 1}, //
      {644, 999, 22, 1}, //
      {415, 999, 22, 1}, //
      {416, 999, 22, 1}, //
      {417, 999, 22, 1}, //
      {418, 999, 22, 1}, //
      {633, 999, 22, 1}, //
      {634, 999, 22, 1}, //
      {557, 999, 23, 1}, // a source number of nothing
      {644, 6, 18, 2},   // Liz has parents: Cancel in the Move Child dialog
      {416, 1, 0, 1},    // Select Spouse is not available
      {411, 3, 0, 1},    // the husband as his own wife's husband again
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "command " << c.id << " with " << c.argument);
    Show(c.id == 644 && c.argument == liz_ ? tomFamily_ : couple_);
    MsgBoxTestReset(c.answer);
    std::string bytes = FileBytes();
    EXPECT_EQ(CmdDispatch(c.id, c.argument), 1);
    EXPECT_EQ(MsgBoxShownCount(), c.message ? 1 : 0);
    if (c.message) {
      EXPECT_EQ(MsgBoxLastShown(), c.message);
    }
    EXPECT_EQ(FileBytes(), bytes);
    EXPECT_EQ(PeopleCount(), people);
  }
  EXPECT_EQ(FileBytes(), before);
  EXPECT_EQ(CheckLinks(), "");
}

TEST_F(DispatchTest, TheEditPersonDialogDecidesWhetherTheNewPersonStays) {
  Ready(194);
  int32_t people = PeopleCount();
  // Cancel: the person made for the dialog is deleted again.
  gEndCode = 2;
  EXPECT_EQ(CmdDispatch(407, 0), 1); // a new mother for John, who has parents
  EXPECT_EQ(PeopleCount(), people);
  ASSERT_EQ(gDialogArgs.size(), 1u);
  EXPECT_EQ(gCurrentCouple.familyId, couple_);
  // OK: she is linked as the mother of a new parents' family of John's, which is shown.
  gEndCode = 1;
  EXPECT_EQ(CmdDispatch(407, 0), 1);
  EXPECT_EQ(PeopleCount(), people + 1);
  ASSERT_EQ(gDialogArgs.size(), 2u);
  int32_t mother = static_cast<int32_t>(gDialogArgs[1].a);
  EXPECT_EQ(gDialogArgs[1].b, 0); // a mother takes no surname
  EXPECT_EQ(gCurrentCouple.wife, mother);
  EXPECT_EQ(Children(gCurrentCouple.familyId), std::vector<int32_t>{john_});
  EXPECT_EQ(Parents(john_).size(), 2u);
  // The father's button of a husband without parents: a new father with the husband's
  // surname preset; Cancel leaves nobody and the card as it was, OK a family holding him.
  int32_t bob = Person(1, "Bob", "Stone");
  int32_t bobFamily = FamilyNew(bob, 0);
  Show(bobFamily);
  people = PeopleCount();
  gEndCode = 2;
  EXPECT_EQ(CmdDispatch(12, 0), 1);
  EXPECT_EQ(gDialogArgs.back().b, bob);
  EXPECT_EQ(PeopleCount(), people);
  EXPECT_EQ(gCurrentCouple.familyId, bobFamily);
  gEndCode = 1;
  EXPECT_EQ(CmdDispatch(12, 0), 1);
  EXPECT_EQ(PeopleCount(), people + 1);
  EXPECT_EQ(gCurrentCouple.husband, gDialogArgs.back().a);
  EXPECT_EQ(Children(gCurrentCouple.familyId), std::vector<int32_t>{bob});
  // Clicking the empty husband's spot of a card adds one through the dialog.
  Show(lizFamily_);
  EXPECT_EQ(CmdDispatch(10, 0), 1);
  EXPECT_EQ(gDialogArgs.back().b, 0); // no children there: no surname donor
  EXPECT_NE(gCurrentCouple.husband, 0);
  EXPECT_EQ(gCurrentCouple.familyId, lizFamily_);
  // A new child of the card's couple.
  gEndCode = 2;
  EXPECT_EQ(CmdDispatch(403, 0), 1);
  EXPECT_EQ(CheckLinks(), "");
  // The dialog's caption line named each new person's relation.
  ASSERT_EQ(gCaptions.size(), 6u);
  const std::vector<std::string> captions{
      "Mother of John Smith", "Mother of John Smith", "Father of Bob Stone",
      "Father of Bob Stone",  "Spouse of Liz Smith",  "Male Child of UNNAMED && Liz Smith"};
  EXPECT_EQ(gCaptions, captions);
}

TEST_F(DispatchTest, LimitsAreRefusedWithTheirMessages) {
  // The 51st child.
  int32_t big = FamilyNew(Person(1, "Big", "B"), 0);
  for (int i = 0; i < 50; ++i)
    ASSERT_GE(FamilyAddChild(big, Person(1, "C", "B")), 0);
  Show(big);
  std::string bytes = FileBytes();
  MsgBoxTestReset(1);
  EXPECT_EQ(CmdDispatch(403, Typed("One/More")), 1);
  EXPECT_EQ(MsgBoxLastShown(), 15);
  EXPECT_EQ(FileBytes(), bytes);
  // A wife for a husband with 50 spouse families.
  int32_t many = Person(1, "Many", "M");
  int32_t last = 0;
  for (int i = 0; i < 50; ++i)
    ASSERT_GT(last = FamilyNew(many, 0), 0);
  Show(last);
  bytes = FileBytes();
  MsgBoxTestReset(1);
  EXPECT_EQ(CmdDispatch(402, Typed("Another/W")), 1);
  EXPECT_EQ(MsgBoxLastShown(), 13);
  EXPECT_EQ(FileBytes(), bytes);
  EXPECT_EQ(CheckLinks(), "");
}

TEST_F(DispatchTest, DialogEndCodesTheFrameDoesNotKnowAnswerDone) {
  Show(couple_);
  struct Case {
    int16_t id;
    uint16_t templateId;
    int16_t end;
    int16_t result;
  };
  const Case cases[] = {
      {110, 157, 104, 1}, // Delete People's Open Trash
      {110, 157, 100, 1}, {110, 157, 7, 1},   {114, 181, 58, 58}, {114, 181, 3, 1},
      {166, 135, 9, 1},   {212, 160, 104, 1}, {306, 141, 2, 2},   {306, 141, 105, 1},
      {558, 142, 7, 1},   {571, 150, 59, 59}, {572, 150, 12, 1},  {104, 153, 8, 1},
      {88, 153, 55, 55},  {345, 170, 55, 55}, {345, 170, 42, 1},  {551, 146, 77, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "command " << c.id << " ending with " << c.end);
    Ready(c.templateId);
    gEndCode = c.end;
    EXPECT_EQ(CmdDispatch(c.id, 0), c.result);
    DlgLogicInstall(c.templateId, nullptr);
  }
  // A report whose family lacks what it needs only beeps.
  Show(tomFamily_);
  Ready(170);
  gDialogArgs.clear();
  EXPECT_EQ(CmdDispatch(345, 0), 1);
  EXPECT_TRUE(gDialogArgs.empty());
  EXPECT_EQ(gReportToWeb, 0);
  Show(couple_);
  gEndCode = 56;
  EXPECT_EQ(CmdDispatch(364, 0), 56);
  EXPECT_EQ(gReportToWeb, 1);
}

TEST_F(DispatchTest, TheWebButtonOpensOnlyWebAddresses) {
  setenv("KW_WINDIR", folder_.c_str(), 1);
  SettingsSetShort(FS_OFF_WARN_INTERNET, 0);
  gPrefs.webBrowser[0] = 0; // no browser of one's own: the desktop's
  struct Case {
    const char* address;
    bool opened;
  };
  const Case cases[] = {
      {"https://example.org/family?id=1", true},
      {"HTTP://example.org/", true},
      {"file:///etc/passwd", false},
      {"/usr/bin/xterm", false},
      {"javascript:alert(1)", false},
      {"https://example.org/ --new-window", false},
      {"https://", false},
      {"ftp://example.org/", false},
      {"-https://example.org/", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    std::ofstream(folder_ + "/velmor.ini")
        << "[Kth7m]\nKth5Website=Our page\nKth5URL=" << c.address << "\n";
    gLaunched.clear();
    EXPECT_EQ(CmdDispatch(78, 0), 1);
    ASSERT_EQ(gLaunched.size(), c.opened ? 1u : 0u);
    if (c.opened) {
      EXPECT_EQ(gLaunched[0].first, "xdg-open");
      EXPECT_EQ(gLaunched[0].second, c.address);
    }
  }
  // Without a settings file the program's own page; the internet warning can stop it.
  std::remove((folder_ + "/velmor.ini").c_str());
  std::string title, address;
  ExtProgGetWebSite(title, address);
  EXPECT_EQ(title, "The Kithmark Web Page");
  EXPECT_TRUE(ExtProgIsWebAddress(address));
  SettingsSetShort(FS_OFF_WARN_INTERNET, 1);
  gLaunched.clear();
  MsgBoxTestReset(2);
  EXPECT_EQ(CmdDispatch(78, 0), 1);
  EXPECT_EQ(MsgBoxLastShown(), 17);
  EXPECT_TRUE(gLaunched.empty());
  MsgBoxTestReset(1);
  EXPECT_EQ(CmdDispatch(78, 0), 1);
  EXPECT_EQ(gLaunched.size(), 1u);
  // The browser the preferences name is handed the address instead.
  std::snprintf(gPrefs.webBrowser, sizeof gPrefs.webBrowser, "firefox");
  gLaunched.clear();
  EXPECT_EQ(CmdDispatch(78, 0), 1);
  gPrefs.webBrowser[0] = 0;
  ASSERT_EQ(gLaunched.size(), 1u);
  EXPECT_EQ(gLaunched[0].first, "firefox");
  EXPECT_EQ(gLaunched[0].second, address);
}

TEST_F(DispatchTest, CtrlOnTheHomeButtonMakesThisTheHomeCard) {
  Show(second_);
  OsSetKeyDown(0x11, true);
  EXPECT_EQ(CmdDispatch(81, 0), 1);
  OsSetKeyDown(0x11, false);
  EXPECT_EQ(SettingsHomeFamily(), second_);
  EXPECT_EQ(MsgBoxLastShown(), 47);
  Show(couple_);
  EXPECT_EQ(CmdDispatch(81, 0), 1);
  EXPECT_EQ(gCurrentCouple.familyId, second_);
  // The mark of a partner flips from the Find > Mark items.
  EXPECT_EQ(CmdDispatch(319, 0), 1);
  EXPECT_EQ(ListTestFlag(REC_PERSON, john_, 1), 1);
  EXPECT_EQ(CmdDispatch(319, 0), 1);
  EXPECT_EQ(ListTestFlag(REC_PERSON, john_, 1), 0);
}

TEST_F(DispatchTest, CtrlOnAChildButtonFlipsItsDirectLineAndStaysOnTheCard) {
  Show(couple_);
  OsSetKeyDown(0x11, true);
  EXPECT_EQ(CmdDispatch(51, 0), 1); // Liz, the second child
  EXPECT_EQ(gCurrentCouple.familyId, couple_);
  EXPECT_TRUE(LinkChildIsDirect(gCurrentCouple.children[1]));
  EXPECT_TRUE(CardGetElement(51).flags & ELEM_BOLD);
  int16_t mark = 0;
  FamilyGetChild(couple_, 1, &mark, nullptr);
  EXPECT_EQ(mark, 1); // written to the family
  EXPECT_EQ(CmdDispatch(51, 0), 1);
  EXPECT_FALSE(CardGetElement(51).flags & ELEM_BOLD);
  FamilyGetChild(couple_, 1, &mark, nullptr);
  EXPECT_EQ(mark, 0);
  uint32_t beeps = OsBeepCount();
  EXPECT_EQ(CmdDispatch(55, 0), 1); // an empty child button changes nothing
  EXPECT_EQ(OsBeepCount(), beeps);
  OsSetKeyDown(0x11, false);
}

TEST_F(DispatchTest, APartnerPressOnAnotherViewGoesBackToTheFirstView) {
  Ready(194);
  gEndCode = 1;
  int32_t firstView = gFirstViewId, view = gCurrentViewId;
  gFirstViewId = 7;
  gCurrentViewId = 8;
  EXPECT_EQ(CmdDispatch(10, 0), 1);
  EXPECT_TRUE(gDialogArgs.empty()); // no Edit Person this time
  gFirstViewId = firstView;
  gCurrentViewId = view;
  EXPECT_EQ(CmdDispatch(10, 0), 1);
  ASSERT_EQ(gDialogArgs.size(), 1u);
  EXPECT_EQ(gDialogArgs[0].a, john_);
  // A drop the card does not take changes nothing.
  EXPECT_EQ(CmdDispatch(CMD_DROP, 10 | (50 << 16)), 1);
  EXPECT_EQ(gCurrentCouple.familyId, couple_);
}

TEST_F(DispatchTest, ANewFileOpensOnItsFirstFamilyAndOffersTheBeginDialog) {
  Ready(194);
  gEndCode = 1;
  DlgLogicInstall(228, BeginLogic);
  DlgShellTestTemplate(228, &tmpl_);
  PathSpec chosen;
  PathSplit(chosen, (folder_ + "/new.kfw").c_str());
  CmdMakeFamilyFile(chosen);
  ASSERT_NE(gCardWnd, 0u);
  EXPECT_STREQ(gFamilyFileName, "new");
  int32_t families = 0;
  ListScan(REC_FAMILY, nullptr, nullptr, &families, nullptr, nullptr, nullptr);
  EXPECT_EQ(families, 1);
  EXPECT_EQ(SettingsHomeFamily(), gCurrentCouple.familyId);
  // Begin's "add a husband" went on to the Edit Person dialog, which made him.
  ASSERT_EQ(gDialogArgs.size(), 1u);
  EXPECT_EQ(gCurrentCouple.husband, gDialogArgs[0].a);
  EXPECT_EQ(PeopleCount(), 1);
  EXPECT_EQ(CheckLinks(), "");
  // The file it replaced was closed cleanly.
  EXPECT_EQ(FileBytes()[18], 0);
}

// The players go with the family file: command 643 closes them, and so does closing the file.
TEST_F(DispatchTest, ThePlayersCloseWithTheFamilyFile) {
  std::string wav = folder_ + "/voice.wav";
  std::ofstream(wav, std::ios::binary) << MmTestWav(300);
  PathSpec spec;
  PathSplit(spec, wav.c_str());
  MemHandle item = ImagesNewItem(spec, couple_);
  ASSERT_NE(item, 0u);
  ASSERT_NE(SoundOpenPlayer(item), 0u);
  EXPECT_EQ(CmdDispatch(CMD_CLOSE_PICTURES, 0), 1);
  EXPECT_EQ(WinFindWindow(SOUND_CLASS, nullptr), 0u);
  ASSERT_NE(SoundOpenPlayer(item), 0u);
  EXPECT_EQ(CmdDispatch(103, 0), 1);
  EXPECT_EQ(WinFindWindow(SOUND_CLASS, nullptr), 0u) << "closing the file closes its players";
  EXPECT_EQ(MmOpenCount(), 0);
  MemFree(item);
}

// Every id of the dispatcher's tables is handled, and no id from 10 to 710 crashes, breaks a
// link or takes the card away while the dialogs it reaches are not there yet and every
// question is answered with Cancel.
TEST_F(DispatchTest, EveryCommandIdIsRoutedAndNoneHarmsTheFile) {
  std::set<int> handled = {
      101, 121, 102, 122, 658, 104, 88,  105, 107, 131, 132, 133, 135, 136, 647, 110, 111, 113,
      114, 116, 124, 10,  30,  11,  31,  12,  14,  32,  34,  17,  37,  25,  26,  27,  69,  70,
      73,  74,  76,  77,  78,  79,  80,  81,  82,  85,  86,  87,  668, 669, 670, 671, 307, 308,
      309, 630, 636, 631, 637, 632, 640, 641, 646, 648, 649, 650, 651, 652, 653, 654, 655, 664,
      665, 700, 656, 251, 252, 644, 645, 201, 202, 203, 206, 208, 212, 213, 611, 231, 232, 241,
      242, 301, 302, 303, 304, 306, 312, 315, 319, 320, 331, 633, 635, 332, 634, 551, 552, 392,
      553, 393, 663, 554, 394, 555, 395, 557, 396, 391, 558, 571, 572, 662, 151, 152, 153, 154,
      155, 157, 158, 164, 165, 166, 167, 168, 169, 170, 171, 172, 173, 174, 175, 176, 341, 361,
      342, 362, 343, 345, 364, 346, 365, 347, 366, 348, 367, 349, 368, 351, 352, 353, 354, 356,
      371, 381, 660, 643, 659, 666, 667, 400, 710};
  for (int id = 50; id <= 68; ++id)
    handled.insert(id);
  for (int id = 401; id <= 408; ++id)
    handled.insert(id);
  for (int id = 411; id <= 418; ++id)
    handled.insert(id);
  const std::set<int> fileDialogs = {101, 121, 102, 122, 107, 647}; // cancelled with Esc
  MsgBoxTestReset(2);
  setenv("KW_WINDIR", folder_.c_str(), 1); // no settings file: the program's own page
  for (int id = 10; id <= 710; ++id) {
    if (id == 103 || id == 657) continue; // the close, tested on its own
    SCOPED_TRACE(id);
    Show(couple_);
    if (fileDialogs.count(id)) WinTestKeyPress(VK_ESCAPE);
    int16_t result = CmdDispatch(static_cast<int16_t>(id), 0);
    if (handled.count(id)) {
      EXPECT_NE(result, 0);
    } else if (id != 672) { // answers its argument to the Images dialog
      EXPECT_EQ(result, 0);
    }
    ASSERT_NE(gCardWnd, 0u);
    ASSERT_TRUE(StoreIsOpen());
  }
  EXPECT_EQ(CheckLinks(), "");
  // Copy Family Card left the card on the clipboard.
  ASSERT_TRUE(ClipOpenClipboard(0));
  ClipEmptyClipboard();
  ClipCloseClipboard();
}

TEST_F(DispatchTest, AWindowListItemShowsItsPreviousListOrRunsItsDialogFirst) {
  Ready(148); // Calendar
  Ready(205); // the list window
  gEndCode = 7;
  // No previous calendar list: the Window item runs the Calendar dialog, and no list follows.
  ASSERT_FALSE(PrevListExists(2));
  EXPECT_EQ(CmdDispatch(392, 0), 1);
  ASSERT_EQ(gDialogArgs.size(), 1u);
  // With one, the Window item goes straight to the list (its first value: the family).
  std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s/program", folder_.c_str());
  std::filesystem::create_directories(std::string(gProgramFolder));
  MemHandle list = IdListCreate(4);
  IdListAppend(list, static_cast<uint32_t>(couple_));
  ListViewSettings settings{};
  EXPECT_EQ(PrevListSave(2, list, &settings), 0);
  IdListFree(list);
  gDialogArgs.clear();
  EXPECT_EQ(CmdDispatch(392, 0), 1);
  ASSERT_EQ(gDialogArgs.size(), 1u);
  EXPECT_EQ(gDialogArgs[0].b, 2); // list 2
  // The List item always runs the dialog first; its "show the list" goes on to the list.
  gDialogArgs.clear();
  gEndCode = 55;
  EXPECT_EQ(CmdDispatch(552, 0), 55);
  EXPECT_EQ(gDialogArgs.size(), 2u);
}

// The File menu's New and Open through the real file dialogs, typed into as a user would.
TEST_F(DispatchTest, NewAndOpenGoThroughTheFileDialogs) {
  auto typeName = [](const std::string& text) {
    WinTestCall([] { WinSetFocus(DlgGetItem(WinGetActive(), FILEBOX_NAME)); });
    WinTestCall([] { DlgSendItemMessage(WinGetActive(), FILEBOX_NAME, EM_SETSEL, 0, -1); });
    WinTestText(text);
    WinTestKeyPress(VK_RETURN);
  };
  typeName(folder_ + "/fresh.kfw");
  EXPECT_EQ(CmdDispatch(101, 0), 1);
  ASSERT_NE(gCardWnd, 0u);
  EXPECT_STREQ(gFamilyFileName, "fresh");
  EXPECT_FALSE(gCurrentCouple.empty);
  EXPECT_EQ(gCurrentCouple.familyId, SettingsHomeFamily());
  typeName(path_);
  EXPECT_EQ(CmdDispatch(102, 0), 1);
  ASSERT_NE(gCardWnd, 0u);
  EXPECT_STREQ(gFamilyFileName, "dispatch");
  EXPECT_EQ(gCurrentCouple.familyId, couple_);
}

// File > Save a Copy writes the type chosen in the save dialog (an exact copy unless another
// is chosen) and refuses to write over the open file itself, leaving it as it was.
TEST_F(DispatchTest, SaveACopyWritesTheNamedCopyAndRefusesTheOpenFile) {
  auto typeName = [](const std::string& text) {
    WinTestCall([] { WinSetFocus(DlgGetItem(WinGetActive(), FILEBOX_NAME)); });
    WinTestCall([] { DlgSendItemMessage(WinGetActive(), FILEBOX_NAME, EM_SETSEL, 0, -1); });
    WinTestText(text);
    WinTestKeyPress(VK_RETURN);
  };
  const std::string copy = folder_ + "/copy.kfw";
  typeName(copy);
  EXPECT_EQ(CmdDispatch(107, 0), 1);
  EXPECT_EQ(MsgBoxShownCount(), 0);
  std::ifstream in(copy, std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()),
            FileBytes());

  const std::string before = FileBytes();
  typeName(path_);
  // The dialog asks whether to replace the file that is there: yes.
  WinTestCall([] { DlgSendItemMessage(WinGetActive(), IDYES, BM_CLICK, 0, 0); });
  EXPECT_EQ(CmdDispatch(107, 0), 1);
  EXPECT_EQ(MsgBoxLastShown(), MSG_COPY_IS_OPEN_FILE);
  EXPECT_EQ(FileBytes(), before);
  EXPECT_NE(gCardWnd, 0u);
  EXPECT_STREQ(gFamilyFileName, "dispatch");
}

// File > Import GEDCOM as the user goes through it: the question, the file dialog, the
// import dialog. The card then shows the first family of the file (not the last one the name
// index read), and a message says what came in and what was replaced.
TEST_F(DispatchTest, AGedcomImportShowsItsFirstFamilyAndSaysWhatCameIn) {
  ExchangeInstallImportDialog();
  std::string ged = folder_ + "/family.ged";
  {
    std::ofstream out(ged, std::ios::binary);
    out << "0 HEAD\n1 CHAR UTF-8\n1 GEDC\n2 VERS 5.5.1\n0 @I1@ INDI\n1 NAME Piotr /Nowak/\n"
           "1 SEX M\n1 FAMS @F1@\n1 BIRT\n2 DATE 1900\n2 RIN 4\n0 @I2@ INDI\n"
           "1 NAME \xC5\x81ucja /Nowak/\n1 SEX F\n1 FAMS @F1@\n0 @I3@ INDI\n1 NAME /Kowal/\n1 SEX "
           "F\n"
           "0 @F1@ FAM\n1 HUSB @I1@\n1 WIFE @I2@\n0 @S1@ SOUR\n1 TITL Parish book\n0 TRLR\n";
  }
  const char* artifacts = std::getenv("KW_ARTIFACTS");
  std::string shot = std::string(artifacts ? artifacts : ".") + "/gedcom_imported.png";
  std::filesystem::create_directories(std::filesystem::path(shot).parent_path());
  MsgBoxTestReset(0); // the messages as the user sees them
  int stage = 0, polls = 0;
  std::string question, summary;
  bool saved = false;
  std::function<void()> step = [&] {
    WinHandle w = WinGetActive();
    std::string caption = w && WinIsVisible(w) ? WinGetTextString(w) : "";
    if (stage == 0 && caption == "Message") {
      question = DlgGetItemTextString(w, 100);
      WinPostMessage(w, WM_COMMAND, IDOK, 0);
      ++stage;
    } else if (stage == 1 && w && DlgGetItem(w, FILEBOX_NAME)) {
      DlgSetItemText(w, FILEBOX_NAME, ged.c_str());
      WinPostMessage(w, WM_COMMAND, IDOK, 0);
      ++stage;
    } else if (stage == 2 && caption == "GEDCOM Import") {
      WinPostMessage(w, WM_COMMAND, IDOK, 0);
      ++stage;
    } else if (stage == 3 && caption == "Message") {
      summary = DlgGetItemTextString(w, 100);
      saved = WinSaveScreenshot(w, shot);
      WinPostMessage(w, WM_COMMAND, IDOK, 0);
      ++stage;
    }
    if (stage < 4 && ++polls < 5000) WinTestCall(step);
  };
  WinTestCall(step);
  EXPECT_EQ(CmdDispatch(131, 0), 1);
  MsgBoxTestReset(1);
  EXPECT_EQ(stage, 4);
  EXPECT_NE(question.find("8"), std::string::npos) << question;
  int32_t first = GedInFirstFamily();
  ASSERT_GT(first, second_);
  EXPECT_EQ(gCurrentCouple.familyId, first);
  EXPECT_EQ(Name(gCurrentCouple.husband), "Piotr Nowak");
  EXPECT_EQ(Name(gCurrentCouple.wife), "Lucja Nowak");
  EXPECT_EQ(summary, "The GEDCOM file has been imported.\r"
                     "People: 3, families: 1, sources: 1.\r"
                     "Lines with no place in the family file, left out: 1.\r"
                     "Characters without a Windows form, shown as their base letter or ?: 1.");
  EXPECT_TRUE(saved);
  EXPECT_EQ(CheckLinks(), "");
}

namespace {

// Works a dialog from inside its modal loop once the dialog with that caption is up.
void InsideDialog(const char* caption, std::function<void(WinHandle)> fn) {
  WinTestCall([caption, fn] {
    WinHandle dlg = WinGetActive();
    if (!dlg || !WinIsVisible(dlg) || WinGetTextString(dlg) != caption)
      return InsideDialog(caption, fn);
    fn(dlg);
  });
}

} // namespace

// The Dates and Display dialogs' choices show on the card as soon as they are saved, the date
// style is written to the preferences file and the colours go with the family file; Startup
// takes the family on the card as the home family.
TEST_F(DispatchTest, SavedPreferencesShowAtOnceAndLastBeyondTheSession) {
  std::snprintf(gProgramFolder, sizeof gProgramFolder, "%s", folder_.c_str());
  const int16_t savedStyle = gDateStyle;
  PrefDialogsInstall();
  PrefsInstallDialogServices();
  ListReadRecord(REC_FAMILY, gFamilyRec, couple_);
  MemOwned item(ItemNew(1, COUPLE_STATUS_MARRIAGE));
  DateEntry wedding{};
  ASSERT_EQ(DateParseQuiet("12 Jun 1925", &wedding, 0, 0), 0);
  ItemSetDate(item.get(), 0, &wedding);
  ItemSetPart(item.get(), 1, 7, "Boston");
  FamilyRecPutCoupleItem(gFamilyRec, 0, COUPLE_STATUS_MARRIAGE, item.get());
  ListWriteRecord(REC_FAMILY, gFamilyRec);
  gDateStyle = 0x11;
  Show(couple_);
  EXPECT_EQ(CardGetElementText(25), "12 Jun 1925  Boston");

  // Dates: the numeric order month, day, year with slashes.
  InsideDialog("Dates", [](WinHandle dlg) {
    DlgCheckRadioButton(dlg, 101, 104, 103);
    WinSendMessage(dlg, WM_COMMAND, 103, 0);
    DlgCheckRadioButton(dlg, 111, 114, 114);
    WinSendMessage(dlg, WM_COMMAND, 114, 0);
    WinPostMessage(dlg, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(CmdDispatch(166, 0), 1);
  EXPECT_EQ(gDateStyle, 0x72);
  EXPECT_EQ(CardGetElementText(25), "6/12/1925  Boston");
  char prefsPath[PATH_FULL_MAX + 1];
  PrefsGetPath(prefsPath);
  std::ifstream prefs(prefsPath, std::ios::binary);
  std::string bytes{std::istreambuf_iterator<char>(prefs), {}};
  ASSERT_EQ(bytes.size(), static_cast<size_t>(PREFS_SIZE));
  EXPECT_EQ(bytes[4], 0x72) << "the date style in the preferences file";

  // Display: the card background back to its default, kept by the family file.
  SettingsSetShort(FS_OFF_CARD_BACK_COLOR, 40);
  InsideDialog("Display", [](WinHandle dlg) {
    WinSendMessage(dlg, WM_COMMAND, 108, 0);
    WinPostMessage(dlg, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(CmdDispatch(168, 0), 1);
  EXPECT_EQ(SettingsGetShort(FS_OFF_CARD_BACK_COLOR), 96);
  CmdDispatch(103, 0);
  SettingsSetShort(FS_OFF_CARD_BACK_COLOR, 0);
  PathSpec open = spec_;
  ASSERT_EQ(CmdDispatchWith(CMD_OPEN_PATH, &open), 1);
  EXPECT_EQ(SettingsGetShort(FS_OFF_CARD_BACK_COLOR), 96);

  // Startup: the family on the card becomes the home family.
  Show(tomFamily_);
  InsideDialog("Startup", [](WinHandle dlg) {
    WinSendMessage(dlg, WM_COMMAND, 105, 0);
    WinPostMessage(dlg, WM_COMMAND, IDOK, 0);
  });
  EXPECT_EQ(CmdDispatch(175, 0), 1);
  EXPECT_EQ(SettingsHomeFamily(), tomFamily_);
  PrefDialogsInstallServices({});
  gDateStyle = savedStyle;
}
