// The typed-command line and the link file over a small family file opened through the
// dispatcher: what each typed line sends (a table, caught by a stand-in frame), typed lines
// that change the family (a new husband by name, a person's family by id), the line's limits,
// the stored strings, and link files (accepted, ignored, deleted or left alone).
#include "shell/typed_commands.h"

#include "core/family_file.h"
#include "core/field_codes.h"
#include "core/person_names.h"
#include "platform/win.h"
#include "shell/card_couple.h"
#include "shell/card_elements.h"
#include "shell/dispatch.h"
#include "shell/dispatch_internal.h"
#include "shell/ext_prog.h"
#include "shell/frame.h"
#include "tests/core/family_file_fixture.h"
#include "ui/ctl_basics.h"
#include "ui/dialog_shell.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

WinHandle TestCardOpener() {
  if (StoreOpenFamilyFile(gFamilyFilePath) != 0) return 0;
  return WinCreate(0, "STATIC", "card", WS_POPUP | WS_VISIBLE, 0, 0, 640, 420, 0, 0, 0);
}

// A stand-in frame that records the commands sent to it.
struct Sent {
  int id;
  LParam argument;
};
std::vector<Sent> gSent;
LResult RecordingFrame(WinHandle hwnd, uint32_t msg, WParam wp, LParam lp) {
  if (msg == WM_COMMAND) {
    gSent.push_back({static_cast<int>(WinLoWord(wp)), lp});
    return 0;
  }
  return WinDefProc(hwnd, msg, wp, lp);
}

std::vector<std::pair<std::string, std::string>> gLaunched;
bool RecordLaunch(const char* program, const char* argument) {
  gLaunched.emplace_back(program, argument);
  return true;
}

int16_t Type(const std::string& text) {
  int16_t result = 0;
  for (unsigned char c : text)
    result = CmdTypeKey(static_cast<int16_t>(c));
  return result;
}

class TypedCommandsTest : public FamilyFileTest {
protected:
  void SetUp() override {
    WinTestReset();
    CtlRegisterClasses();
    DlgLogicRemoveAll();
    MsgBoxTestReset();
    gSent.clear();
    gLaunched.clear();
    CmdRevealStrings();
    folder_ = TestFolder();
    PathSplit(spec_, (folder_ + "/typed.kfw").c_str());
    ASSERT_EQ(StoreNewFamilyFile(spec_, 1), 0);
    ASSERT_EQ(StoreOpenFamilyFile(spec_), 0);
    john_ = Person(1, "John", "Smith");
    mary_ = Person(2, "Mary", "Jones");
    tom_ = Person(1, "Tom", "Smith");
    couple_ = FamilyNew(john_, mary_);
    FamilyAddChild(couple_, tom_);
    tomFamily_ = FamilyNew(tom_, 0);
    lone_ = FamilyNew(0, Person(2, "Jane", "Doe"));
    SettingsSetHomeFamily(couple_);
    ASSERT_EQ(StoreCloseFamilyFile(), 1);
    CmdTestSetCardOpener(TestCardOpener);
    ExtProgTestSetLauncher(RecordLaunch);
    PathSpec open = spec_;
    ASSERT_EQ(CmdDispatchWith(CMD_OPEN_PATH, &open), 1);
    ASSERT_NE(gCardWnd, 0u);
    CmdTypeKey(0);
  }
  void TearDown() override {
    StopRecording();
    CmdDispatch(103, 0);
    CmdTestSetCardOpener(nullptr);
    ExtProgTestSetLauncher(nullptr);
    OsSetKeyDown(VK_SHIFT, false);
    MsgBoxTestReset();
    WinTestReset();
    while (StoreIsOpen())
      StoreCloseFile();
  }

  void RecordCommands() {
    WinClass c{};
    c.proc = RecordingFrame;
    c.className = "TYPEDFRAME";
    WinRegisterClass(c);
    gFrameWnd = WinCreate(0, "TYPEDFRAME", "", WS_POPUP, 0, 0, 10, 10, 0, 0, 0);
    ASSERT_NE(gFrameWnd, 0u);
  }
  void StopRecording() {
    if (gFrameWnd) WinDestroy(gFrameWnd);
    gFrameWnd = 0;
  }
  static std::string Name(int32_t person) {
    char out[512] = {};
    PersonGetFullName(person, out, 0, 0);
    return out;
  }
  // A link file in the test folder with the given text; its path.
  PathSpec LinkFile(const std::string& text, const char* name = "link.txt") {
    std::string path = folder_ + "/" + name;
    std::ofstream(path, std::ios::binary) << text;
    PathSpec spec;
    PathSplit(spec, path.c_str());
    return spec;
  }

  std::string folder_;
  PathSpec spec_;
  int32_t john_ = 0, mary_ = 0, tom_ = 0, couple_ = 0, tomFamily_ = 0, lone_ = 0;
};

} // namespace

TEST_F(TypedCommandsTest, EachLineSendsItsCommandAndArgument) {
  RecordCommands();
  struct Case {
    const char* typed;
    int16_t command;
    int32_t number; // the argument, when it is no text
    const char* text;
  };
  const Case cases[] = {
      {"gp12\r", 331, 12, nullptr},     // a number after the keyword
      {"gp\r", 331, 0, nullptr},        // none: Find ID#
      {"GP7\r", 331, 7, nullptr},       // Caps Lock: the keyword in capitals without Shift
      {"LOG\r", 212, 0, nullptr},       // exactly the keyword
      {"logx\r", -1, 0, nullptr},       // kind 0 wants the keyword alone
      {"c\r", 392, 0, nullptr},         // "c" alone: the Calendar list
      {"c2\r", 646, 2, nullptr},        // "c" and a number: that child's family
      {"ch\r", 105, 0, nullptr},        // "ch" before "c": the charting program
      {"he\r", 11, 2, nullptr},         // kind 100 and up: the argument is kind - 100
      {"wn\r", 31, 4, nullptr},         //
      {"nh\r", 401, 0, nullptr},        // a text keyword with nothing after it
      {"zz\r", -1, 0, nullptr},         // no match
      {"gp12  \t\r", 331, 12, nullptr}, // trailing blanks and tabs go
      {"\r", 0, 0, nullptr},            // an empty line does nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    gSent.clear();
    EXPECT_EQ(Type(c.typed), c.command);
    EXPECT_EQ(CmdTypeKey(-1), 0); // the line is empty after Enter
    if (c.command <= 0) {
      EXPECT_TRUE(gSent.empty());
      continue;
    }
    ASSERT_EQ(gSent.size(), 1u);
    EXPECT_EQ(gSent[0].id, c.command);
    EXPECT_EQ(gSent[0].argument, c.number);
  }
  // A name typed straight after its keyword gets a blank before its capital, which the
  // argument then drops; a text argument travels as a token.
  struct TextCase {
    const char* typed;
    int16_t command;
    const char* text;
  };
  const TextCase texts[] = {
      {"nhJohn/Smith/\r", 401, "John/Smith/"},
      {"ufUna/Alone\r", 252, "Una/Alone"},
      {"nmcBob\r", 403, "Bob"},  // a three-letter keyword needs no blank
      {"hSmith\r", 10, "Smith"}, // a one-letter keyword: the capital is second
  };
  OsSetKeyDown(VK_SHIFT, true); // capitals typed with Shift stay capitals
  for (const TextCase& c : texts) {
    SCOPED_TRACE(c.typed);
    gSent.clear();
    EXPECT_EQ(Type(c.typed), c.command);
    ASSERT_EQ(gSent.size(), 1u);
    const char* text =
        static_cast<const char*>(CmdArgToPointer(static_cast<int32_t>(gSent[0].argument)));
    ASSERT_NE(text, nullptr);
    EXPECT_STREQ(text, c.text);
  }
  OsSetKeyDown(VK_SHIFT, false);
  // The line is shown in the status bar's first part after every key (with no status bar
  // there, nothing); Backspace takes back a character, and on an empty line goes back.
  gSent.clear();
  Type("gpx");
  CmdTypeKey(8);
  EXPECT_STREQ(gTypedLine, "gp");
  CmdTypeKey(8);
  CmdTypeKey(8);
  EXPECT_TRUE(gSent.empty());
  CmdTypeKey(8);
  ASSERT_EQ(gSent.size(), 1u);
  EXPECT_EQ(gSent[0].id, 308);
  EXPECT_EQ(CmdTypeKey(16), 0); // ignored
  EXPECT_EQ(CmdTypeKey(-1), 0);
}

TEST_F(TypedCommandsTest, TheLineHoldsFiftyOneCharactersAndTheBlankNeverOverflowsIt) {
  RecordCommands();
  OsSetKeyDown(VK_SHIFT, true);
  std::string name = "nh" + std::string("J") + std::string(60, 'o');
  Type(name);
  EXPECT_EQ(CmdTypeKey(-1), CMD_TYPED_LINE_MAX); // the 52nd character and later are ignored
  EXPECT_EQ(std::string(gTypedLine), name.substr(0, CMD_TYPED_LINE_MAX));
  // Full, the blank goes in all the same and the whole name reaches the command.
  EXPECT_EQ(CmdTypeKey(13), 401);
  ASSERT_EQ(gSent.size(), 1u);
  const char* text =
      static_cast<const char*>(CmdArgToPointer(static_cast<int32_t>(gSent[0].argument)));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(std::string(text), name.substr(2, CMD_TYPED_LINE_MAX - 2));
}

TEST_F(TypedCommandsTest, TypedLinesChangeTheFamilyAsTheirCommandsDo) {
  // A new husband typed by name on a card without one.
  ASSERT_EQ(CmdDispatch(CMD_GO_FAMILY, lone_), 1);
  OsSetKeyDown(VK_SHIFT, true);
  EXPECT_EQ(Type("nhJohn/Smith/"), 0);
  OsSetKeyDown(VK_SHIFT, false);
  EXPECT_EQ(CmdTypeKey(13), 401);
  EXPECT_EQ(gCurrentCouple.familyId, lone_);
  EXPECT_EQ(Name(gCurrentCouple.husband), "John Smith");
  EXPECT_EQ(CheckLinks(), "");
  // "gp" and a person's id shows that person's family, "gf" and an id that family.
  EXPECT_EQ(Type("gp" + std::to_string(tom_) + "\r"), 331);
  EXPECT_EQ(gCurrentCouple.familyId, tomFamily_);
  EXPECT_EQ(Type("gf" + std::to_string(couple_) + "\r"), 332);
  EXPECT_EQ(gCurrentCouple.familyId, couple_);
  // Backspace on an empty line goes back one family.
  CmdTypeKey(8);
  EXPECT_EQ(gCurrentCouple.familyId, tomFamily_);
  // Nothing is typed while no family file is open.
  ASSERT_EQ(CmdDispatch(103, 0), 1);
  EXPECT_EQ(CmdTypeKey('g'), 0);
  EXPECT_EQ(CmdTypeKey(-1), 0);
}

TEST_F(TypedCommandsTest, StoredStringsAreReadableOnceAndActOnTheirKeywords) {
  // Made readable once: a second call changes nothing.
  std::string keyword = CmdStoredKeyword(0), text = CmdStoredText(0);
  CmdRevealStrings();
  EXPECT_EQ(CmdStoredKeyword(0), keyword);
  EXPECT_EQ(CmdStoredText(0), text);
  for (int i = 0; i < 5; ++i) {
    std::string k = CmdStoredKeyword(i);
    EXPECT_FALSE(k.empty());
    for (char c : k)
      EXPECT_TRUE(c >= 'a' && c <= 'z') << k;
  }
  for (int i = 0; i < 3; ++i)
    EXPECT_NE(std::string(CmdStoredText(i)).find(' '), std::string::npos);
  // The first keyword flips the zodiac signs after dates.
  int16_t zodiac = gShowZodiac;
  EXPECT_EQ(Type(keyword + "\r"), 0);
  EXPECT_EQ(gShowZodiac, zodiac ? 0 : 1);
  Type(keyword + "\r");
  EXPECT_EQ(gShowZodiac, zodiac);
  // The second shows its text with a question mark, in a plain box.
  std::string shown;
  WinTestCall([&shown] {
    WinEnumChildren(WinGetActive(), [&shown](WinHandle child) {
      std::string text = WinGetTextString(child);
      if (text.find(' ') != std::string::npos) shown = text;
      return true;
    });
  });
  WinTestKeyPress(VK_RETURN);
  EXPECT_EQ(Type(std::string(CmdStoredKeyword(1)) + "\r"), 0);
  EXPECT_EQ(shown, std::string(CmdStoredText(0)) + "?");
  // A web address typed on the line opens in the browser (xdg-open without one of one's own);
  // the fourth keyword with it opens the maker's page.
  Type("www.example.org\r");
  ASSERT_EQ(gLaunched.size(), 1u);
  EXPECT_EQ(gLaunched[0].second, "http://www.example.org");
  std::string title, address;
  ExtProgGetWebSite(title, address);
  Type("www." + std::string(CmdStoredKeyword(3)) + "\r");
  ASSERT_EQ(gLaunched.size(), 2u);
  EXPECT_EQ(gLaunched[1].second, address);
}

TEST_F(TypedCommandsTest, LinkFilesLeadToTheirPersonOrFamily) {
  std::string self = PathGetFullName(spec_);
  struct Case {
    std::string text;
    int16_t result;
    int32_t family; // shown afterwards
    bool deleted;
  };
  const std::string F = std::to_string(tomFamily_), P = std::to_string(tom_);
  const Case cases[] = {
      {"GLINK\r" + self + "\rF" + F + "\r", 0, tomFamily_, true},
      {"glink\r\n  " + self + "\r\n\tP" + P + "\r\n", 0, tomFamily_, true}, // any case, LFs, blanks
      {"GLINK\r" + self + "\rp" + P + "\r", 1, couple_, true},        // a lower-case p: ignored
      {"GLINK\r" + folder_ + "/missing.kfw\rF1\r", 1, couple_, true}, // no such family file
      {"GLINK\r\rF1\r", 1, couple_, true},                            // no path at all
      {"GLINK\r" + folder_ + "/" + std::string(900, 'x') + "\rF1\r", 1, couple_, true}, // too long
      {"Dear diary\r" + self + "\rF" + F + "\r", 1, couple_, false}, // no link file: left alone
      {"", 1, couple_, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    ASSERT_EQ(CmdDispatch(CMD_GO_FAMILY, couple_), 1);
    PathSpec link = LinkFile(c.text);
    std::string linkPath = PathGetFullName(link);
    EXPECT_EQ(CmdOpenLinkFile(link), c.result);
    EXPECT_EQ(gCurrentCouple.familyId, c.family);
    EXPECT_EQ(!std::filesystem::exists(linkPath), c.deleted);
    std::filesystem::remove(linkPath);
  }
  PathSpec none;
  PathSplit(none, (folder_ + "/no-such-link.txt").c_str());
  EXPECT_EQ(CmdOpenLinkFile(none), 1);
  // Command 666 reads a link file too.
  PathSpec link = LinkFile("GLINK\r" + self + "\rF" + F + "\r");
  EXPECT_EQ(CmdDispatchWith(CMD_OPEN_LINK, &link), 1);
  EXPECT_EQ(gCurrentCouple.familyId, tomFamily_);
}

TEST_F(TypedCommandsTest, ALinkFileNamingAnotherFamilyFileOpensIt) {
  // A second family file with one family; the link names its second person.
  PathSpec other;
  PathSplit(other, (folder_ + "/other.kfw").c_str());
  ASSERT_EQ(CmdDispatch(103, 0), 1);
  ASSERT_EQ(StoreNewFamilyFile(other, 1), 0);
  ASSERT_EQ(StoreOpenFamilyFile(other), 0);
  int32_t a = Person(1, "Al", "Other"), b = Person(2, "Bea", "Other");
  FamilyNew(a, 0);
  int32_t second = FamilyNew(0, b);
  ASSERT_EQ(StoreCloseFamilyFile(), 1);
  PathSpec open = spec_;
  ASSERT_EQ(CmdDispatchWith(CMD_OPEN_PATH, &open), 1);
  // The name in another letter case is another file on Linux: not found, nothing changes.
  std::string otherPath = PathGetFullName(other);
  std::string upper = folder_ + "/OTHER.kfw";
  PathSpec link = LinkFile("GLINK\r" + upper + "\rP" + std::to_string(b) + "\r");
  EXPECT_EQ(CmdOpenLinkFile(link), 1);
  EXPECT_STREQ(gFamilyFileName, "typed");
  link = LinkFile("GLINK\r" + otherPath + "\rP" + std::to_string(b) + "\r");
  EXPECT_EQ(CmdOpenLinkFile(link), 0);
  EXPECT_STREQ(gFamilyFileName, "other");
  EXPECT_EQ(gCurrentCouple.familyId, second);
  // The start command of a program started with a link file: no family file is open yet.
  ASSERT_EQ(CmdDispatch(103, 0), 1);
  ASSERT_EQ(gCardWnd, 0u);
  link = LinkFile(std::string("GLINK\r") + PathGetFullName(spec_) + "\rF" +
                  std::to_string(tomFamily_) + "\r");
  gStartPath = link;
  EXPECT_EQ(CmdDispatch(CMD_OPEN_LINK, 0), 1);
  gStartPath = PathSpec{};
  ASSERT_NE(gCardWnd, 0u);
  EXPECT_STREQ(gFamilyFileName, "typed");
  EXPECT_EQ(gCurrentCouple.familyId, tomFamily_);
}
