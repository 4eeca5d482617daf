// Sources over a small family file built in the test: making and summarising sources, the
// menu text and endnote fields, citations in lists, items and note marks, who cites a source,
// the grid rows of the record pages, the recent-source menu, the batch operations and
// deleting a source without leaving citations that a new source could inherit.
#include "editing/sources.h"

#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/person_links.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/services/field_texts.h"
#include "core/services/messages.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "core/value_list.h"
#include "editing/definitions.h"
#include "platform/win.h"
#include "tests/test_util.h"
#include "tools/id_list.h"
#include "ui/dynalist.h"
#include "ui/popup_menu.h"
#include "ui/sys_palette.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

// One-character strings, not chars, so that O + "s12" + C joins into a std::string; a char added
// to a literal would move a pointer instead.
const std::string O(1, static_cast<char>(MARK_OPEN)), C(1, static_cast<char>(MARK_CLOSE));

// The lookup takes the kind by address, hence the local variable. It searches the catalogue that
// SetUp builds, so call it from a test body and not from a static initialiser.
int16_t Field(const char* tag) {
  int16_t kind = DEF_SOURCE_FIELD;
  return FieldFindByTag(&kind, tag);
}

// Returns a new list that the caller owns: the tests hold it in a MemOwned or hand it to
// PutCitedItem, which frees it. The entries share the detail "page 4", which the grid test reads
// back.
MemHandle Citations(std::initializer_list<int32_t> ids) {
  MemHandle list = ValueListNew();
  // Position -1 appends, so {3, 12, 7} stays in that order and gives the marker "e3,12,7".
  for (int32_t id : ids)
    ValueListInsert(list, -1, id, "page 4");
  return list;
}

// Each test gets a new family file, open and with the shared record buffers allocated. The helpers
// work through gPersonRec2, so a call to Source, Summary or HasSummaryTag replaces whatever record
// a test had read there; people and families are edited in gPersonRec and gFamilyRec.
struct Sources : testing::Test {
  void SetUp() override {
    WinTestReset();
    SysCreatePalette();
    PopupRegisterClass();
    MsgBoxTestReset(1);
    PathSpec spec;
    PathSplit(spec, (TestFolder() + "/family.kfw").c_str());
    // A failed ASSERT here ends SetUp and the test body is then skipped, but TearDown still runs.
    ASSERT_EQ(StoreNewFamilyFile(spec, 1), 0);
    ASSERT_EQ(StoreOpenFile(spec, 1), 0);
    ASSERT_EQ(RecBuffersAlloc(), 0);
    StoreResetSettings();
    FieldCatalogueBuild();
  }
  // Undoes SetUp from the end: the catalogue and the record buffers go while the file is still
  // open, then the file, then the windows and the palette.
  void TearDown() override {
    FieldCatalogueFree();
    RecBuffersFree();
    StoreCloseFile();
    WinTestReset();
    SysDeletePalette();
  }

  // A source with the given (field, text) items and memo.
  int32_t Source(std::vector<std::pair<int16_t, std::string>> fields, const std::string& memo = "",
                 int16_t type = SOURCE_TYPE_FREE_FORM) {
    // The new record holds just its type, so it is read back, filled in the buffer and written
    // again.
    int32_t id = SourceCreate(type);
    EXPECT_GT(id, 0);
    ListReadRecord(REC_SOURCE, gPersonRec2, id);
    // Fields take consecutive tags from SOURCE_TAG_FIELDS, in the order given: three fields lie at
    // +0, +1 and +2, and +3 is the first empty one. An empty text still takes a tag.
    int16_t tag = SOURCE_TAG_FIELDS;
    for (auto& [field, text] : fields) {
      MemOwned item(ItemNew(1, 0));
      // Part 0 is the two-byte field id and part 1 the text with its NUL, hence the size plus one:
      // "Smith" is stored as 6 bytes.
      ItemSetPart(item.get(), 0, 2, &field);
      ItemSetPart(item.get(), 1, static_cast<int16_t>(text.size() + 1), text.c_str());
      RecPutItem(gPersonRec2, tag++, item.get());
    }
    // The memo is a text record of its own and the source keeps its number. With no memo the tag
    // is left out altogether, not set to an empty text.
    if (!memo.empty()) RecSetLong(gPersonRec2, SOURCE_TAG_MEMO, Text(memo));
    ListWriteRecord(REC_SOURCE, gPersonRec2);
    // The update gets a number and not a buffer, so the fields must be written before it; called
    // earlier it would summarise a source without them.
    SourceUpdateSummary(id);
    return id;
  }
  // Returns the number of the text record, which is what a memo tag or a note item stores in place
  // of the text.
  static int32_t Text(const std::string& text) {
    return ListWriteText(REC_TEXT, 0, text.c_str(), 0);
  }
  // Reads the stored summary and does not rebuild it, so a test sees what the last operation on
  // the source left behind. The "?" would show if the call left the buffer alone.
  static std::string Summary(int32_t id) {
    char out[SOURCE_SUMMARY_SIZE] = "?";
    ListReadRecord(REC_SOURCE, gPersonRec2, id);
    RecGetString(gPersonRec2, SOURCE_TAG_SUMMARY, out, 400);
    return out;
  }
  static bool HasSummaryTag(int32_t id) {
    ListReadRecord(REC_SOURCE, gPersonRec2, id);
    // With a null buffer the call just tells whether the tag is there: 0 means absent, which is
    // different from a summary that is present but empty.
    return RecGetBytes(gPersonRec2, SOURCE_TAG_SUMMARY, 10, nullptr) > 0;
  }
  // An item of kind 1 with field id in part 0 and the citations in the given part.
  static void PutCitedItem(MemHandle rec, int16_t tag, int16_t field, int16_t part,
                           MemHandle citations) {
    // Takes over the citations and frees them at the end, so callers pass Citations(...) directly
    // and must not use the handle afterwards.
    MemOwned item(ItemNew(1, 0));
    ItemSetPart(item.get(), 0, 2, &field);
    // The parts between the field id and the citations are filled with empty strings, so that the
    // list lands at the part asked for. For part 3 the loop would fill 1 and 2.
    for (int16_t p = 1; p < part; ++p)
      ItemSetPart(item.get(), p, 1, "");
    ValueListStore(item.get(), part, citations, VALUE_LIST_IN_PART);
    RecPutItem(rec, tag, item.get());
    MemFree(citations);
  }
  // A note item holds the four-byte number of its text record in part 1, not the text itself.
  static void PutNote(MemHandle rec, int16_t field, const std::string& text) {
    MemOwned item(ItemNew(1, 0));
    ItemSetPart(item.get(), 0, 2, &field);
    int32_t id = Text(text);
    ItemSetPart(item.get(), 1, 4, &id);
    int16_t tag = TAG_NOTES;
    // Finds the first free note tag, so a second note goes to TAG_NOTES + 1 and does not replace
    // the first. RecGetItem hands out an item that must be freed, which the temporary MemOwned
    // does on each round.
    while (MemOwned(RecGetItem(rec, tag)))
      ++tag;
    RecPutItem(rec, tag, item.get());
  }
  // Reads the first note and no other. Reading at most 499 bytes leaves room for the NUL in the
  // 500-byte buffer.
  static std::string NoteText(MemHandle rec) {
    MemOwned item(RecGetItem(rec, TAG_NOTES));
    int32_t id = 0;
    ItemGetPart(item.get(), 1, 4, &id);
    char text[500] = {};
    int32_t n = ListReadText(REC_TEXT, id, text, 499);
    // A count of zero or a negative answer gives an empty string and never an index before the
    // buffer.
    text[n > 0 ? n : 0] = 0;
    return text;
  }
};

// Runs fn with the popup once it is open.
void WhenOpen(std::function<void(WinHandle)> fn) {
  // Must be called before the call that opens the menu, because that one does not return until the
  // menu closes. The queued function looks for the popup and, if there is none yet, queues itself
  // again. It holds fn by copy, since WhenOpen has returned long before it runs.
  WinTestCall([fn] {
    if (WinHandle p = WinFindWindow(POPUP_CLASS, nullptr))
      fn(p);
    else
      WhenOpen(fn);
  });
}

// Hovers row (0-based) of an open popup of rows rows and presses Enter.
void ChooseRow(int16_t row, int16_t rows) {
  // The rows count includes separators, as the height is shared out evenly among them. The 2 and
  // the 1 allow for a one-pixel border: a window 102 high with 5 rows gives h = 20, and row 4 is
  // hovered at 1 + 80 + 10 = 91, the middle of the last row.
  WhenOpen([row, rows](WinHandle p) {
    WinRect r;
    WinGetWindowRect(p, &r);
    int32_t h = (r.bottom - r.top - 2) / rows;
    WinTestMouseMove(p, 20, 1 + row * h + h / 2);
    WinTestKeyPress(VK_RETURN);
  });
}

} // namespace

// Also fixes the numbering other tests lean on: in a new file the first source is 1 and the next
// 2.
TEST_F(Sources, ANewSourceHoldsOnlyItsTypeAndAnEmptyOneHasNoSummary) {
  int32_t id = SourceCreate(SOURCE_TYPE_FREE_FORM);
  EXPECT_EQ(id, 1);
  ListReadRecord(REC_SOURCE, gPersonRec2, id);
  int16_t type = 0;
  RecGetShort(gPersonRec2, SOURCE_TAG_TYPE, &type);
  EXPECT_EQ(type, SOURCE_TYPE_FREE_FORM);
  EXPECT_FALSE(MemOwned(RecGetItem(gPersonRec2, SOURCE_TAG_FIELDS)));
  EXPECT_EQ(RecGetBytes(gPersonRec2, SOURCE_TAG_MEMO, 4, nullptr), 0);
  // The summary is looked for after an update, since that is the call that could have stored one.
  // With neither fields nor memo it must leave the tag out and not write an empty text.
  SourceUpdateSummary(id);
  EXPECT_FALSE(HasSummaryTag(id));
  EXPECT_EQ(SourceCreate(SOURCE_TYPE_FREE_FORM), 2);
}

// The 75-character limit works in two ways. Whole fields are added as long as the text so far is
// below it, so a field may run past; memo text is cut to fit exactly.
TEST_F(Sources, SummariesJoinFieldsAndMemoWithinTheirLimit) {
  int16_t author = Field("AUTH"), title = Field("TITL"), place = Field("PLAC");
  // The empty title is passed over together with its separator; otherwise the result would be
  // "Smith, , London".
  EXPECT_EQ(Summary(Source({{author, "Smith"}, {title, ""}, {place, "London"}})), "Smith, London");
  std::string eighty(80, 'x');
  // The first field is 80 characters and is kept whole. As it already exceeds 75, neither the
  // title nor the memo follows.
  EXPECT_EQ(Summary(Source({{author, eighty}, {title, "More"}}, "memo")), eighty);
  // Two memo lines after a short field; the whole is cut at 75 characters.
  std::string line2(80, 'b');
  // A line break in the memo becomes ", ". "Ab, Line one, " takes 2 + 2 + 8 + 2 = 14 characters,
  // which leaves 75 - 14 = 61 of the 80 b's.
  std::string s = Summary(Source({{author, "Ab"}}, "Line one\r\n" + line2));
  EXPECT_EQ(s, "Ab, Line one, " + std::string(75 - 14, 'b'));
  // With no field before it the memo starts the summary, without a leading separator.
  EXPECT_EQ(Summary(Source({}, "Line one\r\nLine two")), "Line one, Line two");
  EXPECT_EQ(s.size(), 75u);
  // Marks are removed after the cut.
  EXPECT_EQ(Summary(Source({{author, O + "b" + C + "Bold" + O + "b0" + C}})), "Bold");
  // A field runs past 75 by its own length: the next one is not taken.
  std::string seventy(70, 'c');
  // 70 characters are below 75, so the title is taken whole and makes 70 + 2 + 10 = 82. The limit
  // is then passed and "No" is left out, short as it is.
  EXPECT_EQ(Summary(Source({{author, seventy}, {title, "0123456789"}, {place, "No"}})),
            seventy + ", 0123456789");
}

TEST_F(Sources, MenuTextsAndEndnoteFields) {
  int32_t shortOne = Source({{Field("AUTH"), "Smith"}});
  int32_t longOne = Source({{Field("AUTH"), "A summary that is long enough"}});
  char text[SOURCE_MENU_TEXT_SIZE];
  SourceMenuText(shortOne, text);
  EXPECT_EQ(std::string(text), std::to_string(shortOne) + " Smith");
  // The summary has 29 characters; the menu shows the first 25 and three dots. The number in front
  // does not count towards the 25.
  SourceMenuText(longOne, text);
  EXPECT_EQ(std::string(text), std::to_string(longOne) + " A summary that is long en...");

  // Title is quoted, Book/Periodical Name italic; a field excluded from endnotes answers -1.
  int16_t book = Field("PERI"), excluded = Field("CALN");
  MemOwned def(MemAlloc(1000));
  ListReadRecord(REC_DEFINITION, def.get(), excluded);
  // On a source field this tag is the switch that keeps the field out of endnotes. The definition
  // has to be written back before the source is queried, since the query is given no definition.
  RecSetShort(def.get(), DEF_TAG_MEMO_ABBREV, 1);
  ListWriteRecord(REC_DEFINITION, def.get());
  int32_t id = Source({{Field("TITL"), "Roots"}, {book, "Annals"}, {excluded, "X1"}});
  ListReadRecord(REC_SOURCE, gPersonRec2, id);
  char out[SOURCE_FIELD_TEXT_MAX + 1];
  // Both start at -1, a value no answer uses, so the 0 expected below proves that the call set it.
  int16_t style = -1, quoted = -1;
  EXPECT_EQ(SourceGetCiteField(gPersonRec2, SOURCE_TAG_FIELDS, out, &style, &quoted), 1);
  EXPECT_STREQ(out, "Roots");
  EXPECT_EQ(style, 0);
  EXPECT_EQ(quoted, 1);
  EXPECT_EQ(SourceGetCiteField(gPersonRec2, SOURCE_TAG_FIELDS + 1, out, &style, &quoted), 1);
  EXPECT_EQ(style, 2);
  EXPECT_EQ(quoted, 0);
  // An excluded field answers -1 and a tag without a field 0, so a caller that walks the tags can
  // tell a field to pass over from the end of the fields.
  EXPECT_EQ(SourceGetCiteField(gPersonRec2, SOURCE_TAG_FIELDS + 2, out, &style, &quoted), -1);
  // The buffer is filled beforehand to show that the call leaves it untouched when there is no
  // field.
  std::strcpy(out, "keep");
  EXPECT_EQ(SourceGetCiteField(gPersonRec2, SOURCE_TAG_FIELDS + 3, out, &style, &quoted), 0);
  EXPECT_STREQ(out, "keep");
}

// A marker is made from a whole list and ends in a space after the closing mark; an empty list
// gives no marker at all, not an empty pair of marks.
TEST_F(Sources, MarkersAndMarksNameTheirSources) {
  MemOwned list(Citations({3, 12, 7}));
  char out[64];
  EXPECT_EQ(CiteFormatMarker(out, list.get()), 3);
  EXPECT_EQ(std::string(out), O + "e3,12,7" + C + " ");
  MemOwned empty(ValueListNew());
  EXPECT_EQ(CiteFormatMarker(out, empty.get()), 0);
  EXPECT_STREQ(out, "");
  EXPECT_EQ(CiteListHasSource(12, list.get()), 1);
  EXPECT_EQ(CiteListHasSource(1, list.get()), 0);

  // A source mark matches when the number ends where the digits end: "s12 page 4" names source 12
  // and "s123" does not. In the last case "e12" is a mark of another kind, and the plain " s12"
  // stands outside any mark.
  EXPECT_EQ(CiteTextHasSource(("See " + O + "s12 page 4" + C + ".").c_str(), 12), 1);
  EXPECT_EQ(CiteTextHasSource((O + "s123" + C).c_str(), 12), 0);
  EXPECT_EQ(CiteTextHasSource((O + "s12" + C).c_str(), 12), 1);
  EXPECT_EQ(CiteTextHasSource((O + "e12" + C + " s12").c_str(), 12), 0);
}

TEST_F(Sources, APersonCitesASourceAnywhereInTheirRecordsAndFamilies) {
  int32_t src = Source({{Field("AUTH"), "Parish"}});
  int32_t other = Source({{Field("AUTH"), "Other"}});
  EXPECT_EQ(SourceIsCitedByPerson(99, src), 0); // no such person

  // Each of the first five people cites the source in one kind of place, so a failure, printed
  // with the person's number, points at the place the search misses.
  int32_t general = PersonNew(1), name = PersonNew(1), event = PersonNew(1), fact = PersonNew(1),
          note = PersonNew(2), none = PersonNew(2);
  // The search is given a person's number and not a buffer, so a change counts only once it is
  // written back.
  auto edit = [](int32_t id, auto f) {
    ListReadRecord(REC_PERSON, gPersonRec, id);
    f(gPersonRec);
    ListWriteRecord(REC_PERSON, gPersonRec);
  };
  edit(general, [&](MemHandle r) {
    // The source comes second, behind another one, so a search that looked at the first entry
    // alone would fail. The two events below are arranged the same way.
    MemOwned l(Citations({other, src}));
    ValueListStore(r, TAG_CITATIONS, l.get(), VALUE_LIST_IN_FIELD);
  });
  edit(name, [&](MemHandle r) {
    MemOwned l(Citations({src}));
    ValueListStore(r, TAG_NAME_CITATIONS, l.get(), VALUE_LIST_IN_FIELD);
  });
  edit(event, [&](MemHandle r) {
    PutCitedItem(r, TAG_EVENTS, 10, CITE_PART_EVENT, Citations({other}));
    PutCitedItem(r, TAG_EVENTS + 1, 11, CITE_PART_EVENT, Citations({src}));
  });
  edit(fact,
       [&](MemHandle r) { PutCitedItem(r, TAG_FACTS, 60, CITE_PART_FACT, Citations({src})); });
  edit(note, [&](MemHandle r) {
    PutNote(r, 13, "Born at home " + O + "s" + std::to_string(src) + " p. 2" + C);
  });
  // The mark has the source's number with a 0 behind it, such as s10 for source 1, so a comparison
  // of leading digits would wrongly find it.
  edit(none, [&](MemHandle r) {
    PutNote(r, 13, "Cites " + O + "s" + std::to_string(src) + "0" + C + " only");
  });
  for (int32_t p : {general, name, event, fact, note})
    EXPECT_EQ(SourceIsCitedByPerson(p, src), 1) << p;
  EXPECT_EQ(SourceIsCitedByPerson(none, src), 0);

  // Three spouse families of which only the second cites the source, in a family event.
  int32_t husband = PersonNew(1);
  int32_t secondWife = 0;
  int32_t f1 = FamilyNew(husband, PersonNew(2)), f2 = FamilyNew(husband, secondWife = PersonNew(2)),
          f3 = FamilyNew(husband, PersonNew(2));
  ASSERT_GT(f3, 0);
  EXPECT_EQ(SourceIsCitedByPerson(husband, src), 0);
  ListReadRecord(REC_FAMILY, gFamilyRec, f2);
  PutCitedItem(gFamilyRec, TAG_EVENTS, 56, CITE_PART_EVENT, Citations({src}));
  ListWriteRecord(REC_FAMILY, gFamilyRec);
  EXPECT_EQ(SourceIsCitedByPerson(husband, src), 1);
  EXPECT_EQ(SourceIsCitedByPerson(husband, other), 0);
  // A gap in the spouse tags ends the search of families.
  ListReadRecord(REC_PERSON, gPersonRec, husband);
  // The families are put back at the first and the third spouse tag. The second is empty, so the
  // search stops there and never reaches f2, the one that cites the source.
  RecDeleteTags(gPersonRec, TAG_SPOUSES, TAG_SPOUSES + 3);
  RecSetLong(gPersonRec, TAG_SPOUSES, f1);
  RecSetLong(gPersonRec, TAG_SPOUSES + 2, f2);
  ListWriteRecord(REC_PERSON, gPersonRec);
  EXPECT_EQ(SourceIsCitedByPerson(husband, src), 0);
  // The couple status's citations count too.
  ListReadRecord(REC_FAMILY, gFamilyRec, f1);
  // f1 is still at the first spouse tag, ahead of the gap, so its citation of the other source is
  // found.
  PutCitedItem(gFamilyRec, TAG_MARRIAGE, FIELD_MARRIAGE, CITE_PART_COUPLE, Citations({other}));
  ListWriteRecord(REC_FAMILY, gFamilyRec);
  EXPECT_EQ(SourceIsCitedByPerson(husband, other), 1);

  // The list carries its source as a parameter, and the people come in the order they were
  // created. The person with the longer number in the note and the husband are absent from it.
  MemOwned found(SourceFindCitingPeople(src));
  ASSERT_TRUE(found);
  EXPECT_EQ(IdListGetKind(found.get()), IDLIST_KIND_SOURCE_LINKS);
  EXPECT_EQ(IdListGetParam(found.get()), src);
  std::vector<int32_t> ids;
  for (int32_t i = 0; i < IdListGetCount(found.get()); ++i)
    ids.push_back(static_cast<int32_t>(IdListGetAt(found.get(), i)));
  // The second wife cites it through the family the gap hid from her husband.
  EXPECT_EQ(ids, (std::vector<int32_t>{general, name, event, fact, note, secondWife}));
  int32_t unused = Source({{Field("AUTH"), "Nobody"}});
  // When nobody cites the source the answer is a null handle along with a message, not an empty
  // list, so callers must test the handle.
  EXPECT_EQ(SourceFindCitingPeople(unused), 0u);
  EXPECT_EQ(MsgBoxLastShown(), 43);
}

TEST_F(Sources, CitationsMoveBetweenRecordsAndGridRows) {
  MemHandle grid = DynaListCreate(0, 100, 4, 0);
  // The record and the item live in memory alone; loading and storing rows works on the handles
  // passed in and the test writes nothing to the file.
  MemOwned person(MemAlloc(5000));
  MemOwned general(Citations({5, 6}));
  ValueListStore(person.get(), TAG_CITATIONS, general.get(), VALUE_LIST_IN_FIELD);
  MemOwned item(ItemNew(1, 0));
  int16_t field = 10;
  ItemSetPart(item.get(), 0, 2, &field);
  MemOwned own(Citations({7}));
  ValueListStore(item.get(), CITE_PART_EVENT, own.get(), VALUE_LIST_IN_PART);

  // The record's general citations come first and the item's own after them: 5, 6, then 7. Part 2
  // of a row is 1 for a general citation and 0 for one of the item's, and it decides where the row
  // is stored later.
  CiteLoadToRows(person.get(), item.get(), CITE_PART_EVENT, grid);
  ASSERT_EQ(DynaListGetCount(grid), 3);
  int16_t flag = -1;
  ItemGetPart(DynaListGetRow(grid, 0), 2, 2, &flag);
  EXPECT_EQ(flag, 1);
  ItemGetPart(DynaListGetRow(grid, 2), 2, 2, &flag);
  EXPECT_EQ(flag, 0);
  // The new row goes to the end, is selected and has no detail. It counts as the item's own, which
  // is why 9 turns up behind 7 in the item's list.
  CiteListAddSource(grid, 9);
  EXPECT_EQ(DynaListGetCount(grid), 4);
  EXPECT_EQ(DynaListGetSel(grid), 3);
  MemFree(DynaListRemoveRow(grid, 0)); // the user removes the row of source 5

  // Storing replaces both lists with what the grid holds: of the rows 6, 7 and 9 left, 6 goes to
  // the record and 7 and 9 to the item.
  CiteStoreFromRows(person.get(), item.get(), CITE_PART_EVENT, grid);
  MemOwned back(ValueListLoad(person.get(), TAG_CITATIONS, VALUE_LIST_IN_FIELD));
  ASSERT_EQ(ValueListCount(back.get()), 1);
  int32_t id = 0;
  char detail[CITE_DETAIL_MAX + 1];
  ValueListGet(back.get(), 0, &id, detail, sizeof detail);
  EXPECT_EQ(id, 6);
  EXPECT_STREQ(detail, "page 4");
  MemOwned ownBack(ValueListLoad(item.get(), CITE_PART_EVENT, VALUE_LIST_IN_PART));
  ASSERT_EQ(ValueListCount(ownBack.get()), 2);
  ValueListGet(ownBack.get(), 1, &id, detail, sizeof detail);
  EXPECT_EQ(id, 9);
  EXPECT_STREQ(detail, "");

  // An empty grid deletes the stored lists.
  DynaListClear(grid);
  CiteStoreFromRows(person.get(), item.get(), CITE_PART_EVENT, grid);
  EXPECT_EQ(RecGetBytes(person.get(), TAG_CITATIONS, 10, nullptr), 0);
  EXPECT_EQ(ItemGetPart(item.get(), CITE_PART_EVENT, -1, nullptr), 0);
  DynaListDestroy(grid);
}

TEST_F(Sources, TheCitationMenuOffersTheSourcesLastCitedThatStillExist) {
  int32_t a = Source({{Field("AUTH"), "Alpha"}}), b = Source({{Field("AUTH"), "Beta"}}),
          gone = Source({{Field("AUTH"), "Gone"}});
  // The latest remembered comes first, so the order is a, b, gone. Deleting the oldest then shows
  // that a source that no longer exists leaves the menu.
  SourceRememberCitation(gone);
  SourceRememberCitation(b);
  SourceRememberCitation(a);
  ASSERT_EQ(SourceDelete(gone), 0);
  // Items: New Source..., Existing Source..., -, a, b: choose b.
  ChooseRow(4, 5);
  // The choice was queued above because this call waits for the menu to close. Picking b also
  // remembers it again, which moves it ahead of a; unused places read as 0.
  EXPECT_EQ(SourcePickForCitation(), b);
  int32_t recent[SOURCE_RECENT_CITE_COUNT];
  SourceGetRecent(recent, true);
  EXPECT_EQ(std::vector<int32_t>(recent, recent + 5), (std::vector<int32_t>{b, a, 0, 0, 0}));
  // Dismissing changes nothing.
  WhenOpen([](WinHandle) { WinTestKeyPress(VK_ESCAPE); });
  EXPECT_EQ(SourcePickForCitation(), 0);
  SourceGetRecent(recent, true);
  EXPECT_EQ(std::vector<int32_t>(recent, recent + 5), (std::vector<int32_t>{b, a, 0, 0, 0}));
  // Without a press the source button only answers its source; a missing one is none.
  EXPECT_EQ(SourcePickFromMenu(0, 100, a), a);
  EXPECT_EQ(SourcePickFromMenu(0, 100, gone), 0);
}

TEST_F(Sources, ListingRemovingFieldsAndConvertingTypes) {
  int16_t author = Field("AUTH"), title = Field("TITL");
  int16_t kind = DEF_SOURCE_TYPE;
  int16_t book = FieldFindByName(&kind, "Book");
  // The author stands before and after the title, so removing the field must take out both items
  // and move the title down to the first tag.
  int32_t s1 = Source({{author, "Ann"}, {title, "T"}, {author, "Bob"}}, "", book);
  int32_t s2 = Source({{title, "Only"}});
  MemOwned all(SourceListAll());
  EXPECT_EQ(IdListGetKind(all.get()), IDLIST_KIND_SOURCES);
  ASSERT_EQ(IdListGetCount(all.get()), 2);
  // Entries carry the IDLIST_SOURCE bits along with the number, so they cannot be compared with a
  // bare source number.
  EXPECT_EQ(IdListGetAt(all.get(), 0), IDLIST_SOURCE | static_cast<uint32_t>(s1));
  EXPECT_EQ(IdListGetAt(all.get(), 1), IDLIST_SOURCE | static_cast<uint32_t>(s2));

  // Reaches further than the sources: the field also leaves the types that list it, and its
  // definition is deleted. The stored summaries are rebuilt too, as Summary shows without an
  // update in between.
  SourceRemoveField(author);
  EXPECT_EQ(Summary(s1), "T"); // both items gone, the rest in order
  ListReadRecord(REC_SOURCE, gPersonRec2, s1);
  EXPECT_FALSE(MemOwned(RecGetItem(gPersonRec2, SOURCE_TAG_FIELDS + 1)));
  EXPECT_FALSE(ListRecordExists(REC_DEFINITION, author));
  MemOwned def(MemAlloc(1000));
  ListReadRecord(REC_DEFINITION, def.get(), book); // TITL,AUTH,PUBL,DATE,PAGE without AUTH
  std::vector<int16_t> fields;
  for (int16_t k = 0; k < SOURCE_MAX_FIELDS; ++k) {
    // Set to 0 for each tag, so the first tag without a field ends the list and no id is carried
    // over from the round before.
    int16_t id = 0;
    RecGetShort(def.get(), SOURCE_TAG_FIELDS + k, &id);
    if (!id) break;
    fields.push_back(id);
  }
  EXPECT_EQ(fields, (std::vector<int16_t>{title, Field("PUBL"), Field("DATE"), Field("PAGE")}));

  const int16_t deleted[] = {book};
  // Sources of the deleted type stay and become free form, and the type's definition goes in the
  // same call.
  SourceConvertDeletedTypes(deleted);
  ListReadRecord(REC_SOURCE, gPersonRec2, s1);
  int16_t type = 0;
  RecGetShort(gPersonRec2, SOURCE_TAG_TYPE, &type);
  EXPECT_EQ(type, SOURCE_TYPE_FREE_FORM);
  EXPECT_FALSE(ListRecordExists(REC_DEFINITION, book));
}

TEST_F(Sources, ADeletedSourcesCitationsNeverPointAtASourceThatTakesItsNumber) {
  int32_t old = Source({{Field("AUTH"), "Old"}});
  int32_t keep = Source({{Field("AUTH"), "Keep"}});
  int32_t person = PersonNew(1);
  ListReadRecord(REC_PERSON, gPersonRec, person);
  // The source is cited twice, on both sides of one that stays. Removing just the first match, or
  // skipping an entry after a removal, would leave more than one.
  MemOwned general(Citations({old, keep, old}));
  ValueListStore(gPersonRec, TAG_CITATIONS, general.get(), VALUE_LIST_IN_FIELD);
  PutCitedItem(gPersonRec, TAG_EVENTS, 10, CITE_PART_EVENT, Citations({old}));
  PutNote(gPersonRec, 13,
          "A " + O + "s" + std::to_string(old) + " p. 1" + C + "B " + O + "s" +
              std::to_string(keep) + C);
  ListWriteRecord(REC_PERSON, gPersonRec);
  int32_t family = FamilyNew(person, PersonNew(2));
  ListReadRecord(REC_FAMILY, gFamilyRec, family);
  PutCitedItem(gFamilyRec, TAG_MARRIAGE, FIELD_MARRIAGE, CITE_PART_COUPLE, Citations({old}));
  ListWriteRecord(REC_FAMILY, gFamilyRec);
  // Besides the lists, the event, the note and the couple item, the number is kept in the
  // automatic source setting and in the recent menu, so both must forget it as well.
  SettingsSetLong(FS_OFF_AUTOMATIC_SOURCE, old);
  SourceRememberCitation(old);

  ASSERT_EQ(SourceDelete(old), 0);
  EXPECT_FALSE(ListRecordExists(REC_SOURCE, old));
  // A second deletion finds no record and answers 1.
  EXPECT_EQ(SourceDelete(old), 1);
  int32_t reused = Source({{Field("AUTH"), "New"}});
  EXPECT_EQ(reused, old); // the number comes back, with nothing citing it
  EXPECT_EQ(SourceIsCitedByPerson(person, reused), 0);
  EXPECT_EQ(SourceIsCitedByPerson(person, keep), 1);
  // Read again, because the deletion changed the stored record and this test needs that state.
  ListReadRecord(REC_PERSON, gPersonRec, person);
  MemOwned left(ValueListLoad(gPersonRec, TAG_CITATIONS, VALUE_LIST_IN_FIELD));
  EXPECT_EQ(ValueListCount(left.get()), 1);
  // The whole mark goes, with its " p. 1", and the text around it closes up; the mark of the
  // source that stays is untouched.
  EXPECT_EQ(NoteText(gPersonRec), "A B " + O + "s" + std::to_string(keep) + C);
  EXPECT_EQ(SettingsGetLong(FS_OFF_AUTOMATIC_SOURCE), 0);
  int32_t recent[SOURCE_RECENT_CITE_COUNT];
  SourceGetRecent(recent, true);
  EXPECT_EQ(recent[0], 0);
}
