// Delete/Move Fields over a new family file: one person per kind of move as a table, a pass
// that a full disk stops half way (every person moved or not, the field kept, the same move
// then finishing it), and the dialog's first warning, which counts the people before any of
// them is changed.
#include "editing/def_delete_move.h"

#include "tests/editing/edit_dialogs_fixture.h"

#include "core/date_format.h"
#include "core/field_catalogue.h"
#include "core/short_set.h"
#include "core/tagged_record.h"
#include "editing/definitions.h"
#include "ui/msgbox.h"
#include "ui/services/dialog_logic.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// Fixture with helpers in two groups. Field, Put, Event, Fact and Note prepare definitions and
// record items; Fields, FactText, NoteText and UsedTexts read back what a move left. The item
// helpers change a person's record only in memory, so a test has to write the record to the file
// itself.
class DeleteMove : public EditDialogs {
protected:
  void SetUp() override {
    EditDialogs::SetUp();
    EditingInstallDeleteMoveFields();
  }
  // A definition of kind in use, named.
  static int16_t Field(int16_t kind, const char* name) {
    int16_t id = DefCreate(kind);
    EXPECT_GT(id, DEF_ID_LAST_BUILT_IN);
    MemOwned rec(MemAlloc(500));
    // The read by id also makes the new definition current, which is where the write below goes.
    EXPECT_EQ(ListReadRecord(REC_DEFINITION, rec.get(), id), 0);
    // RecSetString takes a char pointer that is not const, so the literal is copied first.
    std::string n = name;
    RecSetString(rec.get(), DEF_TAG_NAME, n.data());
    EXPECT_EQ(ListWriteRecord(REC_DEFINITION, rec.get()), 0);
    ListSetFlag(REC_DEFINITION, id, DEF_BIT_ACTIVE, 1);
    ListSetFlag(REC_DEFINITION, id, DEF_BIT_IN_USE, 1);
    // The catalogue is built from the definitions, so it has to be built again before it knows the
    // new field.
    FieldCatalogueBuild();
    return id;
  }
  static void Put(MemHandle rec, int16_t tag, std::function<void(MemHandle)> parts) {
    MemOwned item(ItemNew(1, 0));
    parts(item.get());
    ASSERT_EQ(RecPutItem(rec, tag, item.get()), 0);
  }
  // Parts 0 to 3 are the field id, date, place and memo, with citations as part 4 only if given.
  // An empty place or memo is stored as a lone NUL, and a null date as a DateEntry of zeros.
  static void Event(MemHandle rec, int16_t tag, int16_t field, const char* date, const char* place,
                    const char* memo, std::vector<uint8_t> citations = {}) {
    Put(rec, tag, [&](MemHandle item) {
      DateEntry d{};
      if (date) DateParseQuiet(date, &d, field, 0);
      ItemSetPart(item, 0, 2, &field);
      ItemSetDate(item, 1, &d);
      ItemSetPart(item, 2, static_cast<int16_t>(std::strlen(place) + 1), place);
      ItemSetPart(item, 3, static_cast<int16_t>(std::strlen(memo) + 1), memo);
      if (!citations.empty())
        ItemSetPart(item, 4, static_cast<int16_t>(citations.size()), citations.data());
    });
  }
  static void Fact(MemHandle rec, int16_t tag, int16_t field, const char* text) {
    Put(rec, tag, [&](MemHandle item) {
      ItemSetPart(item, 0, 2, &field);
      ItemSetPart(item, 1, static_cast<int16_t>(std::strlen(text) + 1), text);
    });
  }
  // The words go to a text item of their own and the record keeps only its four-byte number. A
  // move therefore has to deal with both, and UsedTexts shows whether a text was left over.
  static int32_t Note(MemHandle rec, int16_t tag, int16_t field, const char* text) {
    int32_t number = ListWriteText(REC_TEXT, 0, text, 0);
    EXPECT_GT(number, 0);
    Put(rec, tag, [&](MemHandle item) {
      ItemSetPart(item, 0, 2, &field);
      ItemSetPart(item, 1, 4, &number);
    });
    return number;
  }
  static std::string NoteText(MemHandle rec, int16_t field) {
    int32_t n = RecGetNoteId(rec, field);
    // Zero-filled, and one byte is held back in the read, so the text ends in a NUL.
    char buf[600] = "";
    if (n > 0) ListReadText(REC_TEXT, n, buf, sizeof buf - 1);
    return buf;
  }
  // The fields of a range's items, in order.
  static std::vector<int16_t> Fields(MemHandle rec, int16_t first) {
    std::vector<int16_t> out;
    // Tags of a range run without gaps, so the first absent one ends the walk. An item left behind
    // a gap would not be listed, and the comparison in the test would fail.
    for (int16_t tag = first;; ++tag) {
      MemOwned item(RecGetItem(rec, tag));
      if (!item) break;
      int16_t f = 0;
      ItemGetPart(item.get(), 0, 2, &f);
      out.push_back(f);
    }
    return out;
  }
  static std::string FactText(MemHandle rec, int16_t field) {
    char text[ITEM_TEXT_MAX] = "";
    RecGetFact(rec, field, text, nullptr);
    return text;
  }
  static int32_t UsedTexts() {
    int32_t used = 0;
    ListScan(REC_TEXT, nullptr, nullptr, &used, nullptr, nullptr, nullptr);
    return used;
  }
};

TEST_F(DeleteMove, EachKindOfMoveChangesItsPersonAsTheUserExpects) {
  // Citation bytes that must reach the fact unchanged; the test does not look inside them.
  const std::vector<uint8_t> cites{1, 0, 0, 0, 7, 0, 0, 0, 'p', '.', '4', 0};
  std::string june;
  {
    DateEntry d{};
    // The expected date is formatted with the current style, so the test does not depend on how
    // that style looks.
    DateParseQuiet("1 JUN 1990", &d, FIELD_BIRTH, 0);
    char shown[DATE_FORMAT_SIZE] = "";
    DateFormat(shown, &d, gDateStyle, 0);
    june = shown;
  }
  struct Case {
    const char* what;
    int16_t fromKind, toKind; // toKind 0 delete, 1 User ID
    // give fills the person's record before the move, and check looks at the record read back from
    // the file after it.
    std::function<void(MemHandle, int16_t from, int16_t to)> give;
    std::function<void(MemHandle, int16_t from, int16_t to)> check;
  };
  const Case cases[] = {
      {"event to fact keeps the citations", DEF_EVENT, DEF_FACT,
       [&](MemHandle r, int16_t from, int16_t) {
         Event(r, TAG_EVENTS, FIELD_BIRTH, "2 MAR 1970", "Salem", "");
         Event(r, TAG_EVENTS + 1, from, "1 JUN 1990", "Boston", "cum laude", cites);
         Event(r, TAG_EVENTS + 2, FIELD_DEATH, "5 MAY 2020", "", "");
       },
       [&](MemHandle r, int16_t, int16_t to) {
         EXPECT_EQ(Fields(r, TAG_EVENTS), (std::vector<int16_t>{FIELD_BIRTH, FIELD_DEATH}))
             << "the rest close up";
         // Date, place and memo are joined with a comma and a space. In the next case only the
         // place has words, and no separators are added.
         EXPECT_EQ(FactText(r, to), june + ", Boston, cum laude");
         MemOwned fact(RecGetItem(r, TAG_FACTS));
         std::vector<uint8_t> got(cites.size());
         ASSERT_EQ(ItemGetPart(fact.get(), 2, static_cast<int16_t>(got.size()), got.data()),
                   static_cast<int16_t>(cites.size()));
         EXPECT_EQ(got, cites);
       }},
      {"event to a note the person has appends after a CR", DEF_EVENT, DEF_NOTE,
       [&](MemHandle r, int16_t from, int16_t to) {
         Event(r, TAG_EVENTS, from, nullptr, "Boston", "");
         Note(r, TAG_NOTES, to, "Earlier words");
       },
       [&](MemHandle r, int16_t, int16_t to) {
         EXPECT_EQ(NoteText(r, to), "Earlier words\rBoston");
         EXPECT_TRUE(Fields(r, TAG_EVENTS).empty());
       }},
      {"note to fact takes the first line without marks", DEF_NOTE, DEF_FACT,
       [&](MemHandle r, int16_t from, int16_t) {
         // The literal is split because a hex escape takes every hex digit after it, so \xAB
         // followed by b would become one longer escape. Leading blanks and line ends are skipped
         // before the first line is taken.
         Note(r, TAG_NOTES, from,
              " \r\t\xAB"
              "b\xBB"
              "Bold\xAB"
              "b0\xBB first line\rsecond line");
       },
       [&](MemHandle r, int16_t, int16_t to) {
         EXPECT_EQ(FactText(r, to), "Bold first line");
         EXPECT_TRUE(Fields(r, TAG_NOTES).empty());
       }},
      {"note to a note the person lacks keeps its text", DEF_NOTE, DEF_NOTE,
       [&](MemHandle r, int16_t from, int16_t) { Note(r, TAG_NOTES, from, "Kept words"); },
       [&](MemHandle r, int16_t, int16_t to) {
         EXPECT_EQ(NoteText(r, to), "Kept words");
         EXPECT_EQ(Fields(r, TAG_NOTES), std::vector<int16_t>{to});
       }},
      {"fact to User ID replaces the one there", DEF_FACT, DEF_TARGET_USER_ID,
       [&](MemHandle r, int16_t from, int16_t) {
         std::string old = "OLD-1";
         RecSetString(r, TAG_USER_ID, old.data());
         Fact(r, TAG_FACTS, from, "REF-77");
       },
       [&](MemHandle r, int16_t, int16_t) {
         EXPECT_EQ(Text(r, TAG_USER_ID), "REF-77");
         EXPECT_TRUE(Fields(r, TAG_FACTS).empty());
       }},
      {"delete drops the field's items only", DEF_EVENT, DEF_TARGET_DELETE,
       [&](MemHandle r, int16_t from, int16_t) {
         // The field stands on both sides of the birth, so both its items have to go and the birth
         // has to move up. The result of the move is still 1, since it counts people, not items.
         Event(r, TAG_EVENTS, from, "1 JUN 1990", "", "");
         Event(r, TAG_EVENTS + 1, FIELD_BIRTH, "2 MAR 1970", "", "");
         Event(r, TAG_EVENTS + 2, from, "1 JUN 1991", "", "");
       },
       [&](MemHandle r, int16_t, int16_t) {
         EXPECT_EQ(Fields(r, TAG_EVENTS), std::vector<int16_t>{FIELD_BIRTH});
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    int16_t from = Field(c.fromKind, "From field");
    // 0 asks for deletion and DEF_MOVE_TO_USER_ID for the User ID; any other target is a field
    // made for this case.
    int16_t to = c.toKind == DEF_TARGET_DELETE    ? 0
                 : c.toKind == DEF_TARGET_USER_ID ? DEF_MOVE_TO_USER_ID
                                                  : Field(c.toKind, "To field");
    int32_t id = Person("Ada", "Byron", 2);
    int32_t bystander = Person("Bob", "Byron", 1);
    {
      MemOwned rec(Read(id));
      c.give(rec.get(), from, to);
      // Reading id with no block makes it the current record without touching the copy in rec. The
      // write takes no number, so it depends on this.
      ASSERT_EQ(ListReadRecord(REC_PERSON, 0, id), 0);
      ASSERT_EQ(ListWriteRecord(REC_PERSON, rec.get()), 0);
    }
    // Taken after give has written its notes, so a move may free a text but must not end up with
    // more than before.
    int32_t texts = UsedTexts();
    EXPECT_EQ(DefCountFieldUsers(from), 1);
    EXPECT_EQ(DefApplyDeleteMove(from, to), 1) << "the one person with the field";
    MemOwned rec(Read(id));
    c.check(rec.get(), from, to);
    EXPECT_EQ(ListRecordExists(REC_DEFINITION, from), 0) << "the From definition is gone";
    char name[FIELD_NAME_MAX + 1];
    EXPECT_EQ(FieldGetKindAndName(from, name), 0) << "and out of the catalogue";
    EXPECT_LE(UsedTexts(), texts) << "no text is left behind";
    MemOwned other(Read(bystander));
    EXPECT_TRUE(Fields(other.get(), TAG_EVENTS).empty());
  }
}

// A full disk stops the pass on the person it could not write: every person is then moved or
// not, no new text is left behind, the field stays for the people not yet moved, and the same
// move run again finishes.
TEST_F(DeleteMove, AFullDiskLeavesEachPersonMovedOrNotAndTheFieldKept) {
  // The destructor lifts the limit even when an assertion returns early, so later tests do not run
  // on a full disk.
  struct FullDiskOff {
    ~FullDiskOff() { OsSimulateDiskFull(-1); }
  } off;
  int16_t from = Field(DEF_EVENT, "Voyage");
  int16_t to = Field(DEF_NOTE, "Travels");
  std::vector<int32_t> people;
  for (int i = 0; i < 6; ++i) {
    people.push_back(Person("Ada", "Byron", 2));
    MemOwned rec(Read(people.back()));
    // 305 characters make each move need room for a good deal of text. Every other person also has
    // a note already, so the passes cover both a new note and an appended one.
    std::string place = "Port " + std::string(300, static_cast<char>('a' + i));
    Event(rec.get(), TAG_EVENTS, from, "1 JUN 1850", place.c_str(), "");
    if (i % 2) Note(rec.get(), TAG_NOTES, to, "Before");
    ASSERT_EQ(ListReadRecord(REC_PERSON, 0, people.back()), 0);
    ASSERT_EQ(ListWriteRecord(REC_PERSON, rec.get()), 0);
  }
  bool stoppedOnce = false;
  // Each pass goes on from where the last one stopped, with more room. The limit is lifted again
  // before the checks read the file.
  for (int64_t room : {0, 700, 1500, 3000}) {
    SCOPED_TRACE(testing::Message() << room << " bytes of room");
    OsSimulateDiskFull(room);
    int32_t done = DefApplyDeleteMove(from, to);
    OsSimulateDiskFull(-1);
    int moved = 0;
    for (int32_t id : people) {
      MemOwned rec(Read(id));
      bool hasEvent = !Fields(rec.get(), TAG_EVENTS).empty();
      std::string note = NoteText(rec.get(), to);
      bool hasMoved = note.find("Port") != std::string::npos;
      // Exactly one of the two must hold: both would mean a copy without a removal, neither a lost
      // event.
      EXPECT_NE(hasEvent, hasMoved) << "person " << id << ": " << note;
      moved += hasMoved;
    }
    // A negative result means the pass stopped early, and then the definition has to stay for
    // those who still have the field.
    if (done < 0) {
      stoppedOnce = true;
      EXPECT_LT(moved, 6);
      EXPECT_NE(ListRecordExists(REC_DEFINITION, from), 0) << "kept while people have it";
    }
    if (moved == 6) break;
  }
  EXPECT_TRUE(stoppedOnce) << "some room ran out half way";
  // Runs without a limit. The result is not checked, since the loop may already have moved all
  // six.
  DefApplyDeleteMove(from, to);
  for (int32_t id : people) {
    MemOwned rec(Read(id));
    EXPECT_TRUE(Fields(rec.get(), TAG_EVENTS).empty());
    EXPECT_NE(NoteText(rec.get(), to).find("Port"), std::string::npos);
  }
  EXPECT_EQ(ListRecordExists(REC_DEFINITION, from), 0);
}

// Deleting a flag takes it off every person, so a flag made later at the same number is
// carried by nobody.
TEST_F(DeleteMove, ADeletedFlagLeavesEveryPerson) {
  int16_t flag = Field(DEF_FLAG, "Adopted");
  int32_t ada = Person("Ada", "Byron", 2), bob = Person("Bob", "Byron", 1);
  for (int32_t id : {ada, bob}) {
    MemOwned rec(Read(id));
    RecSetUserFlag(rec.get(), flag, 1);
    ASSERT_EQ(ListReadRecord(REC_PERSON, 0, id), 0);
    ASSERT_EQ(ListWriteRecord(REC_PERSON, rec.get()), 0);
  }
  EXPECT_EQ(DefCountFieldUsers(flag), 2);
  EXPECT_EQ(DefApplyDeleteMove(flag, 0), 2);
  // The new definition takes the freed number, so a flag left on a person would now count as this
  // new one.
  EXPECT_EQ(DefCreate(DEF_FLAG), flag) << "the number is free again";
  for (int32_t id : {ada, bob}) {
    MemOwned rec(Read(id));
    // -1 only asks for the flag and changes nothing.
    EXPECT_EQ(RecSetUserFlag(rec.get(), flag, -1), 0) << "person " << id;
  }
}

// The pop-ups offer only fields in use from id 30 on; Misc. Notes and the User ID only as
// targets, the User ID only for a fact.
TEST_F(DeleteMove, ThePopupsOfferWhatTheUserCanMove) {
  int16_t used = Field(DEF_EVENT, "Used event");
  int16_t idle = Field(DEF_EVENT, "Idle event");
  ListSetFlag(REC_DEFINITION, idle, DEF_BIT_IN_USE, 0);
  auto values = [](DefPopupWants w) {
    std::vector<DefPopupEntry> e(600);
    // 600 is the room offered; the call returns how many entries it gives, and the rest are cut
    // off.
    e.resize(static_cast<size_t>(DefFieldPopupEntries(w, e.data(), 600)));
    std::vector<int16_t> v;
    for (const DefPopupEntry& x : e)
      v.push_back(x.value);
    return v;
  };
  auto has = [](const std::vector<int16_t>& v, int16_t x) {
    return std::find(v.begin(), v.end(), x) != v.end();
  };
  std::vector<int16_t> from = values({true, true, true, false, false, false, false});
  EXPECT_TRUE(has(from, used));
  EXPECT_FALSE(has(from, idle)) << "not in use";
  EXPECT_FALSE(has(from, FIELD_BIRTH)) << "built in";
  EXPECT_FALSE(has(from, DEF_ID_PERSON_NOTES)) << "Misc. Notes only as a target";
  std::vector<int16_t> to = values({false, true, true, true, false, true, false});
  // These two entries carry the negated kind, which cannot be mistaken for a field id above 0.
  EXPECT_EQ(to[0], -DEF_FACT) << "Fact... first";
  EXPECT_EQ(to[1], -DEF_NOTE);
  EXPECT_TRUE(has(to, DEF_MOVE_TO_USER_ID));
  EXPECT_TRUE(has(to, DEF_ID_PERSON_NOTES));
  EXPECT_FALSE(has(to, used)) << "events are no target";
  // Nor does the whole-file step take a built-in field out when asked directly.
  int32_t ada = Person("Ada", "Byron", 2, {{FIELD_BIRTH, "1815"}});
  EXPECT_EQ(DefApplyDeleteMove(FIELD_BIRTH, 0), 0);
  EXPECT_NE(ListRecordExists(REC_DEFINITION, FIELD_BIRTH), 0);
  MemOwned rec(Read(ada));
  EXPECT_EQ(Fields(rec.get(), TAG_EVENTS), std::vector<int16_t>{FIELD_BIRTH});
}

// The first warning counts the people the move reaches; declining it changes nobody.
TEST_F(DeleteMove, TheWarningCountsThePeopleBeforeAnyIsChanged) {
  int16_t from = Field(DEF_FACT, "Badge");
  std::vector<int32_t> people;
  for (int i = 0; i < 3; ++i) {
    people.push_back(Person("Ada", "Byron", 2));
    MemOwned rec(Read(people.back()));
    Fact(rec.get(), TAG_FACTS, from, "B-1");
    ASSERT_EQ(ListReadRecord(REC_PERSON, 0, people.back()), 0);
    ASSERT_EQ(ListWriteRecord(REC_PERSON, rec.get()), 0);
  }
  MsgBoxTestReset(2); // every warning declined
  // The From pop-up's entries: the fact is the only one in use from id 30 on among facts.
  std::vector<DefPopupEntry> e(600);
  e.resize(static_cast<size_t>(
      DefFieldPopupEntries({true, true, true, false, false, false, false}, e.data(), 600)));
  auto at =
      std::find_if(e.begin(), e.end(), [&](const DefPopupEntry& x) { return x.value == from; });
  ASSERT_NE(at, e.end());
  // Pop-up items count from 1, while the iterator distance starts at 0.
  auto n = static_cast<int16_t>(at - e.begin() + 1);
  // Queued before the dialog opens, because its modal loop does not return until the dialog ends.
  // The click on 100 brings up the warning, which the scripted answer 2 declines, and the last
  // step then cancels the dialog itself.
  Steps({Choose(101, n, static_cast<int16_t>(e.size())), ClickOn(100),
         Shot("delete_move_fields.png"), ClickOn(IDCANCEL)});
  EXPECT_EQ(ShowDeleteMoveFieldsDlg(), IDCANCEL);
  EXPECT_EQ(MsgBoxLastShown(), 2920) << "the counted warning";
  for (int32_t id : people) {
    MemOwned rec(Read(id));
    EXPECT_EQ(FactText(rec.get(), from), "B-1");
  }
  EXPECT_NE(ListRecordExists(REC_DEFINITION, from), 0);
}

} // namespace
