/*
 * Checks the default definitions that a new family file receives, and the functions that count,
 * label, create, copy and remove definitions. The fixture makes a real file in the test folder,
 * opens it and builds the field catalogue, so lookups by name or tag go through the catalogue
 * while the reading helpers take stored records straight from the list. Expected ids are given as
 * numbers where they are fixed and looked up where the file assigns them. Tests that need no file
 * use a bare record or a text buffer. The last test closes and reopens the store itself, so it
 * must leave a file open with buffers and catalogue in place for TearDown.
 */
#include "editing/definitions.h"

#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/person_names.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/short_set.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "editing/def_labels.h"
#include "tests/test_util.h"

#include <cstring>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

namespace {

// The table's rows but the catalogue line, and the married-name fact.
constexpr int16_t DEFINITION_COUNT = 142;

// Adds the .kfw extension itself, so callers pass the bare name; two names in one folder give two
// separate family files.
PathSpec SpecIn(const std::string& folder, const char* name) {
  PathSpec spec;
  PathSplit(spec, (folder + "/" + name + ".kfw").c_str());
  return spec;
}

// A decoded copy of one record, holding no handle. The two shorts at the end come from the same
// tags as shortName and dateAbbrev: source fields and child statuses keep numbers there, other
// kinds text. Which member is meaningful therefore depends on kind.
struct Definition {
  bool exists = false;
  int16_t kind = 0;
  std::string name, tag, shortName, dateAbbrev, placeAbbrev, memoAbbrev, verb, preposition;
  int16_t format = 0, shortAt40 = 0, shortAt50 = 0;
};

// A missing or unreadable record gives the initial values with exists false, so a caller that goes
// on to compare fields should check exists first.
Definition ReadDefinition(int32_t id) {
  Definition d;
  MemOwned rec(MemAlloc(500));
  // The existence test comes first and short-circuits, so an empty slot is not read. A nonzero
  // result from the read counts as failure.
  if (!ListRecordExists(REC_DEFINITION, id) || ListReadRecord(REC_DEFINITION, rec.get(), id))
    return d;
  d.exists = true;
  auto text = [&](int16_t tag) {
    char out[256];
    RecGetString(rec.get(), tag, out, 255);
    return std::string(out);
  };
  RecGetShort(rec.get(), DEF_TAG_KIND, &d.kind);
  d.name = text(DEF_TAG_NAME);
  d.tag = text(DEF_TAG_GEDCOM);
  d.shortName = text(DEF_TAG_SHORT_NAME);
  d.dateAbbrev = text(DEF_TAG_DATE_ABBREV);
  d.placeAbbrev = text(DEF_TAG_PLACE_ABBREV);
  d.memoAbbrev = text(DEF_TAG_MEMO_ABBREV);
  d.verb = text(DEF_TAG_VERB);
  d.preposition = text(DEF_TAG_PREPOSITION);
  RecGetShort(rec.get(), DEF_TAG_FORMAT, &d.format);
  // Read a second time as numbers. For the child status Twin, shortAt50 is the colour 32, while
  // for Birth the same tag holds the text "bd".
  RecGetShort(rec.get(), DEF_TAG_SHORT_NAME, &d.shortAt40);
  RecGetShort(rec.get(), DEF_TAG_DATE_ABBREV, &d.shortAt50);
  return d;
}

// The field ids of a default list's items from firstTag on, up to the first missing one.
std::vector<int16_t> ListItems(int32_t listId, int16_t firstTag) {
  // An unreadable list record also gives an empty vector, so an empty result alone does not tell a
  // missing list from one without fields.
  std::vector<int16_t> ids;
  MemOwned rec(MemAlloc(500));
  if (ListReadRecord(REC_DEFINITION, rec.get(), listId)) return ids;
  // The loop has no upper bound and relies on a missing tag to end it. A hole in the list would
  // therefore hide the items after it, which is how the removal test notices a gap that was not
  // closed.
  for (int16_t tag = firstTag;; ++tag) {
    MemOwned item(RecGetItem(rec.get(), tag));
    if (!item) break;
    int16_t id = 0;
    // The field id is the first two bytes of the item, taken as a short.
    ItemGetPart(item.get(), 0, 2, &id);
    ids.push_back(id);
  }
  return ids;
}

// Unlike a default list, a source type keeps its fields as plain shorts rather than items,
// starting at TAG_EVENTS. The list ends at the first zero or after DEF_LIST_MAX tags, whichever
// comes first.
std::vector<int16_t> SourceTypeFields(int32_t typeId) {
  std::vector<int16_t> ids;
  MemOwned rec(MemAlloc(500));
  if (ListReadRecord(REC_DEFINITION, rec.get(), typeId)) return ids;
  for (int16_t tag = TAG_EVENTS; tag < TAG_EVENTS + DEF_LIST_MAX; ++tag) {
    // Set to zero on each pass so that the previous tag's id cannot carry over and be taken for
    // another field.
    int16_t id = 0;
    RecGetShort(rec.get(), tag, &id);
    if (!id) break;
    ids.push_back(id);
  }
  return ids;
}

// The lookup takes the kind by address. Passing the parameter's own copy lets callers give a
// constant such as DEF_FACT and keeps their value out of the lookup's reach.
int16_t ByTag(int16_t kind, const char* tag) {
  return FieldFindByTag(&kind, tag);
}

int16_t ByName(int16_t kind, const char* name) {
  return FieldFindByName(&kind, name);
}

// A new family file made with its default definitions, opened at the store with the shared
// buffers and the field catalogue.
struct DefinitionsTest : testing::Test {
  std::string folder;
  // The order matters: the file must exist before it is opened, and the catalogue is built from
  // the definitions of the open store. A failed ASSERT ends SetUp at that step, before the later
  // ones run.
  void SetUp() override {
    folder = TestFolder();
    PathSpec spec = SpecIn(folder, "family");
    ASSERT_EQ(StoreNewFamilyFile(spec, 1), 0);
    ASSERT_EQ(StoreOpenFile(spec, 1), 0);
    ASSERT_EQ(RecBuffersAlloc(), 0);
    FieldCatalogueBuild();
  }
  // Undoes SetUp backwards. A test that closes the store itself has to open one again and rebuild
  // these before it returns.
  void TearDown() override {
    FieldCatalogueFree();
    RecBuffersFree();
    StoreCloseFile();
  }
};

} // namespace

TEST_F(DefinitionsTest, ANewFileHoldsTheNumberedDefinitionsOfTheTable) {
  struct Event {
    int16_t id, kind;
    const char *name, *tag, *shortName, *date, *place, *memo;
    int16_t format;
    const char* verb;
  };
  // Expected rows for fixed ids. Id 15 has a date abbreviation but empty place and memo ones, so
  // empty text is an expected value here and not a gap. The preposition is "in" for each row and
  // is checked in the loop.
  const Event events[] = {
      {9, DEF_EVENT, "Undefined", "EVEN", "Udef", "ud", "up", "um", 10, "Some event"},
      {10, DEF_EVENT, "Birth", "BIRT", "Birth", "bd", "bp", "bm", 10, "Born"},
      {11, DEF_EVENT, "Death", "DEAT", "Death", "dd", "dp", "dm", 14, "died"},
      {14, DEF_COUPLE_STATUS, "Marriage", "MARR", "Marr", "m", "mp", "mm", 21, "married"},
      {15, DEF_COUPLE_STATUS, "Unmarried", "UMAR", "Umar", "um", "", "", 20, "did not marry"},
      {16, DEF_COUPLE_STATUS, "Common Law", "CLAW", "CmnLaw", "cld", "clp", "clm", 20,
       "common-law married"},
      {17, DEF_COUPLE_STATUS, "Separation", "SEPA", "Sep", "sd", "sp", "sm", 25,
       "They were separated"},
      {18, DEF_COUPLE_STATUS, "Annulment", "ANUL", "Annul", "and", "anp", "anm", 25,
       "Marriage was annulled"},
      {19, DEF_COUPLE_STATUS, "Divorce", "DIV", "Div", "dvd", "dvp", "dvm", 25,
       "They were divorced"},
      {21, DEF_EVENT, "Burial", "BURI", "Burial", "brd", "brp", "brm", 10, "Buried"},
  };
  for (const Event& e : events) {
    Definition d = ReadDefinition(e.id);
    // Stops at a missing id, since comparing the defaults of an absent definition would only add a
    // string of misleading failures.
    ASSERT_TRUE(d.exists) << e.id;
    EXPECT_EQ(d.kind, e.kind) << e.id;
    EXPECT_EQ(d.name, e.name);
    EXPECT_EQ(d.tag, e.tag);
    EXPECT_EQ(d.shortName, e.shortName);
    EXPECT_EQ(d.dateAbbrev, e.date);
    EXPECT_EQ(d.placeAbbrev, e.place);
    EXPECT_EQ(d.memoAbbrev, e.memo);
    EXPECT_EQ(d.format, e.format);
    EXPECT_EQ(d.verb, e.verb);
    EXPECT_EQ(d.preposition, "in");
  }

  Definition occupation = ReadDefinition(DEF_ID_OCCUPATION);
  EXPECT_EQ(occupation.kind, DEF_FACT);
  EXPECT_EQ(occupation.name, "Occupation");
  EXPECT_EQ(occupation.tag, "OCCU");
  EXPECT_EQ(occupation.shortName, "Occ");
  EXPECT_EQ(occupation.dateAbbrev, "occ");

  // The two notes share name, tag and short name and differ in kind, so a lookup by name or tag
  // must also give the kind to tell them apart.
  for (int16_t id : {DEF_ID_PERSON_NOTES, DEF_ID_FAMILY_NOTES}) {
    Definition note = ReadDefinition(id);
    EXPECT_EQ(note.kind, id == DEF_ID_PERSON_NOTES ? DEF_NOTE : DEF_FAMILY_NOTE);
    EXPECT_EQ(note.name, "Misc. Notes");
    EXPECT_EQ(note.tag, "NOTE");
    EXPECT_EQ(note.shortName, "Note");
  }

  Definition freeForm = ReadDefinition(DEF_ID_FREE_FORM);
  EXPECT_EQ(freeForm.kind, DEF_SOURCE_TYPE);
  EXPECT_EQ(freeForm.name, "Free Form");
  // An empty field list is the correct content here; the record's existence is already shown by
  // its kind and name above.
  EXPECT_TRUE(SourceTypeFields(DEF_ID_FREE_FORM).empty());
  EXPECT_EQ(ReadDefinition(DEF_ID_PERSON_DEFAULTS).kind, DEF_PERSON_DEFAULTS);
  EXPECT_EQ(ReadDefinition(DEF_ID_PERSON_DEFAULTS).name, "");
  EXPECT_EQ(ReadDefinition(DEF_ID_FAMILY_DEFAULTS).kind, DEF_FAMILY_DEFAULTS);

  const std::pair<const char*, int16_t> statuses[] = {
      {"Twin", 32},           {"Adopted", 18},       {"Illegitimate", 67}, {"Duplicate", 75},
      {"Stillborn", 50},      {"Foster", 35},        {"Adopted Twin", 3},  {"Step", 18},
      {"Died as Infant", 29}, {"Died as Child", 42}, {"Godchild", 67},     {"User-Defined 1", 1},
      {"User-Defined 2", 34}, {"User-Defined 3", 11}};
  // Child statuses take consecutive ids in the order of the array, from 120 for Twin to 133 for
  // User-Defined 3. Moving or inserting a row shifts the expected id of each one after it.
  int16_t id = 120;
  for (const auto& [name, colour] : statuses) {
    Definition d = ReadDefinition(id);
    EXPECT_EQ(d.kind, DEF_CHILD_STATUS) << id;
    EXPECT_EQ(d.name, name);
    // The colour is a short under the tag that holds the date abbreviation for events.
    EXPECT_EQ(d.shortAt50, colour) << name;
    EXPECT_EQ(d.tag, ""); // a child status has no GEDCOM tag
    ++id;
  }
}

TEST_F(DefinitionsTest, EveryRowBecomesItsOwnDefinitionAndNoneReplacesAnother) {
  // Kind 0 counts definitions of all kinds together.
  EXPECT_EQ(DefCountKind(0), DEFINITION_COUNT);
  const std::pair<int16_t, int16_t> kinds[] = {{DEF_EVENT, 29},
                                               {DEF_COUPLE_STATUS, 6},
                                               {DEF_FAMILY_EVENT, 6},
                                               {DEF_FACT, 24},
                                               {DEF_NOTE, 4},
                                               {DEF_FAMILY_NOTE, 1},
                                               {DEF_FLAG, 4},
                                               {DEF_CHILD_STATUS, 14},
                                               {DEF_SOURCE_FIELD, 34},
                                               {DEF_SOURCE_TYPE, 18},
                                               {DEF_PERSON_DEFAULTS, 1},
                                               {DEF_FAMILY_DEFAULTS, 1}};
  int16_t total = 0;
  for (auto [kind, count] : kinds) {
    EXPECT_EQ(DefCountKind(kind), count) << kind;
    total = static_cast<int16_t>(total + count);
  }
  // The twelve counts add up to 142, the same as the count over all kinds, so no definition can
  // have a kind that the table above leaves out.
  EXPECT_EQ(total, DEFINITION_COUNT);
  // A kind that no definition has gives zero rather than an error or the full count.
  EXPECT_EQ(DefCountKind(99), 0);

  // The family events made before the numbered Occupation row keep their place.
  int16_t residence = ByName(DEF_FAMILY_EVENT, "Residence");
  ASSERT_GT(residence, DEF_ID_LAST_BUILT_IN);
  // A family event that had landed on the Occupation id would have been replaced by that row, or
  // would have replaced it.
  EXPECT_NE(residence, DEF_ID_OCCUPATION);
  EXPECT_EQ(ReadDefinition(residence).tag, "RESI");
  // Rows without an id start after the built-in ids.
  EXPECT_EQ(ByName(DEF_EVENT, "Christen"), DEF_ID_LAST_BUILT_IN + 1);
  // Checks the gaps as well as the ids in use: 12 must be free though 9 to 21 are otherwise taken,
  // and so must 3 to 7 unless one of them is the married name. A row given a wrong fixed id shows
  // up as one id too many and one missing.
  for (int32_t n = 1; n <= DEF_ID_LAST_BUILT_IN; ++n) {
    bool builtIn =
        n == 1 || n == 2 || n == 8 || (n >= 9 && n <= 21 && n != 12) || n == FIELD_MARRIED_NAME;
    EXPECT_EQ(ReadDefinition(n).exists, builtIn) << n;
  }
}

TEST_F(DefinitionsTest, SourceFieldsTakeTheirStyleAndQuotesFromTheTable) {
  // Source fields reuse two abbreviation tags for numbers: shortAt40 is the style and shortAt50
  // the quotes. Title has 0 and 1, the book name 2 and 0, and Author 0 in both, so a swap of the
  // two would be caught.
  Definition title = ReadDefinition(ByTag(DEF_SOURCE_FIELD, "TITL"));
  EXPECT_EQ(title.name, "Title");
  EXPECT_EQ(title.shortAt40, 0);
  EXPECT_EQ(title.shortAt50, 1); // quotes around the title
  Definition book = ReadDefinition(ByTag(DEF_SOURCE_FIELD, "PERI"));
  EXPECT_EQ(book.name, "Book/Periodical Name");
  EXPECT_EQ(book.shortAt40, 2); // italic
  EXPECT_EQ(book.shortAt50, 0);
  Definition author = ReadDefinition(ByTag(DEF_SOURCE_FIELD, "AUTH"));
  EXPECT_EQ(author.shortAt40, 0);
  EXPECT_EQ(author.shortAt50, 0);
}

TEST_F(DefinitionsTest, DefaultListsHoldTheFieldsThatFitThem) {
  // The vectors are compared in order, since the stored order is part of what a default list
  // holds. Events, facts and notes are separate runs in the same record, each read from its own
  // first tag.
  EXPECT_EQ(ListItems(DEF_ID_PERSON_DEFAULTS, TAG_EVENTS),
            (std::vector<int16_t>{10, 11, DEF_ID_BURIAL}));
  EXPECT_EQ(ListItems(DEF_ID_PERSON_DEFAULTS, TAG_FACTS),
            (std::vector<int16_t>{DEF_ID_OCCUPATION, ByName(DEF_FACT, "Education"),
                                  ByName(DEF_FACT, "Religion")}));
  EXPECT_EQ(ListItems(DEF_ID_PERSON_DEFAULTS, TAG_NOTES),
            (std::vector<int16_t>{DEF_ID_PERSON_NOTES}));

  // NOTE names both Misc. Notes; the family list takes the family notes (the person notes,
  // first in name order, do not fit it), so a new file's Default Family Fields offer Misc.
  // Notes; both Misc. Notes end up active and in use.
  EXPECT_TRUE(ListItems(DEF_ID_FAMILY_DEFAULTS, TAG_EVENTS).empty());
  EXPECT_EQ(ListItems(DEF_ID_FAMILY_DEFAULTS, TAG_NOTES),
            (std::vector<int16_t>{DEF_ID_FAMILY_NOTES}));
  for (int16_t id : {DEF_ID_PERSON_NOTES, DEF_ID_FAMILY_NOTES}) {
    EXPECT_EQ(ListTestFlag(REC_DEFINITION, id, DEF_BIT_ACTIVE), 1) << id;
    EXPECT_EQ(ListTestFlag(REC_DEFINITION, id, DEF_BIT_IN_USE), 1) << id;
  }
}

TEST_F(DefinitionsTest, SourceTypesListTheirFieldsInOrderAndCensusHasDateTwice) {
  // Turns tags into the ids this file assigned, so the expected lists do not depend on the
  // numbering. A tag may repeat, as DATE does for Census, and then gives the same id twice.
  auto fields = [](std::initializer_list<const char*> tags) {
    std::vector<int16_t> ids;
    for (const char* tag : tags)
      ids.push_back(ByTag(DEF_SOURCE_FIELD, tag));
    return ids;
  };
  EXPECT_EQ(SourceTypeFields(ByName(DEF_SOURCE_TYPE, "Census")),
            fields({"TITL", "PLAC", "DATE", "MEDI", "LOCA", "DATE"}));
  EXPECT_EQ(SourceTypeFields(ByName(DEF_SOURCE_TYPE, "Web Site")),
            fields({"AUTH", "TITL", "URL", "DATE"}));
  EXPECT_EQ(SourceTypeFields(ByName(DEF_SOURCE_TYPE, "Marriage Certificate")),
            fields({"TITL", "DATE", "PLAC", "FILN", "REGI", "MEDI", "LOCA"}));
}

TEST_F(DefinitionsTest, ActiveAndInUseAreExactlyTheListedFieldsAndTheTwoNotes) {
  const std::set<std::string> listedSourceTags = {"TITL", "DATE", "INTE", "INTV", "LOCA", "AUTH",
                                                  "PUBL", "PAGE", "VOL",  "PLAC", "MEDI", "REGI",
                                                  "OWNR", "URL",  "FILE", "SUBM", "EDTN", "FILN"};
  std::set<int16_t> expected = {10,
                                11,
                                DEF_ID_BURIAL,
                                DEF_ID_OCCUPATION,
                                ByName(DEF_FACT, "Education"),
                                ByName(DEF_FACT, "Religion"),
                                DEF_ID_PERSON_NOTES,
                                DEF_ID_FAMILY_NOTES};
  for (const std::string& tag : listedSourceTags)
    expected.insert(ByTag(DEF_SOURCE_FIELD, tag.c_str()));
  // Guards the expected set itself: 8 fields named directly and 18 source tags make 26. Two
  // lookups that gave the same id would shrink the set, and one that gave 0 would put a 0 in it.
  ASSERT_EQ(expected.size(), 26u);
  ASSERT_EQ(expected.count(0), 0u);

  std::set<int16_t> active, inUse;
  int32_t last = 0;
  // Asks the scan for the last id alone; the null arguments are results not wanted here.
  ListScan(REC_DEFINITION, nullptr, &last, nullptr, nullptr, nullptr, nullptr);
  // Visits each id up to the last, including free ones, so a flag left on an empty slot would also
  // make the sets differ.
  for (int16_t id = 1; id <= last; ++id) {
    if (ListTestFlag(REC_DEFINITION, id, DEF_BIT_ACTIVE)) active.insert(id);
    if (ListTestFlag(REC_DEFINITION, id, DEF_BIT_IN_USE)) inUse.insert(id);
  }
  EXPECT_EQ(active, expected);
  EXPECT_EQ(inUse, expected);
}

TEST_F(DefinitionsTest, MakingDefaultsLeavesTheCurrentFilesCatalogueAlone) {
  MemHandle catalogue = gFieldCatalogue;
  int16_t count = FieldCatalogueCount();
  // Sets the open file aside and keeps its handle, so that the second file can be made with no
  // file current. It has to be switched back before TearDown, which closes the current file.
  MemHandle open = StoreSwitchFile(0);
  PathSpec other = SpecIn(folder, "other");
  ASSERT_EQ(StoreNewFamilyFile(other, 1), 0);
  StoreSwitchFile(open);
  // Comparing the handle as well as the count catches a catalogue that was rebuilt to the same
  // size.
  EXPECT_EQ(gFieldCatalogue, catalogue);
  EXPECT_EQ(FieldCatalogueCount(), count);
}

TEST_F(DefinitionsTest, FieldLabelsByForm) {
  // Form 0 is the plain name, 1 to 3 add Date, Place or Memo, and 4 to 7 give abbreviations, with
  // 4 and 5 both the date's. Forms outside that range, here 8 and -3, fall back to the name.
  const std::pair<int16_t, const char*> forms[] = {
      {0, "Birth"}, {1, "Birth Date"}, {2, "Birth Place"}, {3, "Birth Memo"}, {4, "bd"},
      {5, "bd"},    {6, "bp"},         {7, "bm"},          {8, "Birth"},      {-3, "Birth"}};
  for (auto [form, label] : forms) {
    char out[DEF_LABEL_MAX + 1];
    EXPECT_EQ(DefGetFieldLabel(10, out, form), static_cast<int16_t>(std::strlen(label)));
    EXPECT_STREQ(out, label) << form;
  }
  char pseudo[FIELD_NAME_MAX + 1];
  FieldGetKindAndName(DEF_ID_PSEUDO_FIRST, pseudo);
  // The lookup must give a real name; if it were "?", the comparisons below would prove nothing
  // about the label.
  ASSERT_STRNE(pseudo, "?");
  // A pseudo field has no date, place or memo wording, so the long and the abbreviated forms all
  // come out as its name.
  for (int16_t form : {0, 1, 4, 7}) {
    char out[DEF_LABEL_MAX + 1];
    DefGetFieldLabel(DEF_ID_PSEUDO_FIRST, out, form);
    EXPECT_STREQ(out, pseudo) << form;
  }
  for (int16_t id : {0, -1}) {
    // Filled beforehand, so the test shows that an id of zero or less empties the buffer and does
    // not merely leave it alone.
    char out[DEF_LABEL_MAX + 1] = "x";
    EXPECT_EQ(DefGetFieldLabel(id, out, 1), 0);
    EXPECT_STREQ(out, "");
  }
}

TEST_F(DefinitionsTest, GedcomTagsOfDefinitions) {
  char tag[DEF_GEDCOM_TAG_MAX + 1];
  EXPECT_EQ(DefGetGedcomTag(10, tag), 4);
  EXPECT_STREQ(tag, "BIRT");
  EXPECT_EQ(DefGetGedcomTag(19, tag), 3);
  EXPECT_STREQ(tag, "DIV");
  EXPECT_EQ(DefGetGedcomTag(199, tag), 0); // no such definition
  EXPECT_STREQ(tag, "");
  // Ids past the tagged definitions give an empty tag, not what the buffer held.
  for (int16_t id : {1000, 3000, INT16_MAX}) {
    // Renewed for each id, because the call before has already emptied the buffer.
    std::strcpy(tag, "keep");
    EXPECT_EQ(DefGetGedcomTag(id, tag), 0);
    EXPECT_STREQ(tag, "") << id;
  }
}

TEST_F(DefinitionsTest, CreatedDefinitionsTakeTheFirstFreeIdAndHoldOnlyTheirKind) {
  int32_t firstFree = 0;
  // Taken before anything is created, as creating a definition uses up this id.
  ListScan(REC_DEFINITION, nullptr, nullptr, nullptr, &firstFree, nullptr, nullptr);
  int16_t flag = DefCreate(DEF_FLAG);
  EXPECT_EQ(flag, firstFree);
  // Holds as long as the id after the first free one is free too, which is so in a new file
  // without deletions.
  EXPECT_EQ(DefCreate(DEF_EVENT), flag + 1);
  MemOwned rec(MemAlloc(100));
  ASSERT_EQ(ListReadRecord(REC_DEFINITION, rec.get(), flag), 0);
  // The exact length of 8 bytes shows that nothing besides the kind was stored; an item for an
  // empty name would make the record longer.
  EXPECT_EQ(RecGetLength(rec.get()), 2 + 4 + 2);
  int16_t kind = 0;
  RecGetShort(rec.get(), DEF_TAG_KIND, &kind);
  EXPECT_EQ(kind, DEF_FLAG);
  // The four flags of a new file and the one made above; the definition of kind DEF_EVENT must not
  // be counted.
  EXPECT_EQ(DefCountKind(DEF_FLAG), 5);
}

TEST_F(DefinitionsTest, FlagNamesFollowTheOrderTheFlagsWereSet) {
  int16_t research = ByName(DEF_FLAG, "Research Complete");
  int16_t clergy = ByName(DEF_FLAG, "Clergy");
  MemOwned person(MemAlloc(200));
  RecClear(person.get());
  char names[64] = "x";
  EXPECT_EQ(DefGetFlagNames(person.get(), names), 0);
  EXPECT_STREQ(names, "");
  // Set before Clergy so that the expected text is not in alphabetical order; sorted output would
  // fail the comparison below.
  RecSetUserFlag(person.get(), research, 1);
  RecSetUserFlag(person.get(), clergy, 1);
  // The result is the length of the text: 17 for the first name, 2 for the comma and space, 6 for
  // the second.
  EXPECT_EQ(DefGetFlagNames(person.get(), names), 25);
  EXPECT_STREQ(names, "Research Complete, Clergy");
  // Twelve bytes hold 11 characters and the null. The text is cut in the middle of a name, and the
  // result is the length stored, not the 25 of the full text.
  char small[12];
  EXPECT_EQ(DefGetFlagNames(person.get(), small), 11);
  EXPECT_STREQ(small, "Research Co");
}

TEST_F(DefinitionsTest, RemovingAFieldFromTheDefaultsClosesTheGap) {
  int16_t education = ByName(DEF_FACT, "Education");
  int16_t religion = ByName(DEF_FACT, "Religion");
  // Death is the middle one of three events. If its tag were left empty, ListItems would stop
  // there and give 10 alone, so finding the burial proves that it moved up.
  DefRemoveFromDefaults(11);
  EXPECT_EQ(ListItems(DEF_ID_PERSON_DEFAULTS, TAG_EVENTS),
            (std::vector<int16_t>{10, DEF_ID_BURIAL}));
  // Removing the first entry makes both later ones move, and they must keep their order.
  DefRemoveFromDefaults(DEF_ID_OCCUPATION);
  EXPECT_EQ(ListItems(DEF_ID_PERSON_DEFAULTS, TAG_FACTS),
            (std::vector<int16_t>{education, religion}));
  DefRemoveFromDefaults(DEF_ID_PERSON_NOTES);
  EXPECT_TRUE(ListItems(DEF_ID_PERSON_DEFAULTS, TAG_NOTES).empty());
  // Emptying the notes must not disturb the events, which are stored in the same record.
  EXPECT_EQ(ListItems(DEF_ID_PERSON_DEFAULTS, TAG_EVENTS),
            (std::vector<int16_t>{10, DEF_ID_BURIAL}));

  // A field that is not in its list, or whose kind has none, changes nothing.
  DefRemoveFromDefaults(DEF_ID_UNDEFINED);
  DefRemoveFromDefaults(ByTag(DEF_SOURCE_FIELD, "DATE"));
  EXPECT_EQ(ListItems(DEF_ID_PERSON_DEFAULTS, TAG_EVENTS),
            (std::vector<int16_t>{10, DEF_ID_BURIAL}));
  // DATE stands twice in Census, so an unchanged length of 6 shows that removal from the defaults
  // does not reach into source types.
  EXPECT_EQ(SourceTypeFields(ByName(DEF_SOURCE_TYPE, "Census")).size(), 6u);
}

TEST(Definitions, LinkStoreInFreeSlotTakesTheFirstEmptyFieldEvenForAValueAlreadyThere) {
  MemOwned rec(MemAlloc(100));
  RecClear(rec.get());
  RecSetLong(rec.get(), 60, 7);
  RecSetLong(rec.get(), 62, 9);
  // Slots 60 to 62 hold 7, nothing and 9. The 7 goes into 61 although 60 has it already, and the
  // tag used is returned, so a caller that wants no duplicates must check before the call.
  EXPECT_EQ(LinkStoreInFreeSlot(rec.get(), 60, 3, 7), 61);
  int32_t value = 0;
  RecGetLong(rec.get(), 61, &value);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(LinkStoreInFreeSlot(rec.get(), 60, 3, 5), 0); // all three taken
  // A fourth slot widens the range to tag 63, which is still empty; the third argument is a number
  // of slots, not the last tag.
  EXPECT_EQ(LinkStoreInFreeSlot(rec.get(), 60, 4, 5), 63);
}

TEST(Definitions, NewItemTitlesNameTheKind) {
  // Kinds for persons and families share their wording, as with New Event and New Note. The
  // numbers from 100 on are titles for other things than definitions, so they must stay clear of
  // the definition kinds.
  const std::pair<int16_t, const char*> titles[] = {{DEF_EVENT, "New Event"},
                                                    {DEF_FACT, "New Fact"},
                                                    {DEF_NOTE, "New Note"},
                                                    {DEF_FLAG, "New Flag"},
                                                    {DEF_FAMILY_EVENT, "New Event"},
                                                    {DEF_FAMILY_NOTE, "New Note"},
                                                    {DEF_CHILD_STATUS, "New Child Status"},
                                                    {DEF_SOURCE_FIELD, "New Source Field"},
                                                    {DEF_SOURCE_TYPE, "New Source Type"},
                                                    {100, "New Log"},
                                                    {101, "New View"},
                                                    {102, "New Layout"},
                                                    {103, "New Style"}};
  for (auto [kind, title] : titles) {
    char out[DEF_TITLE_SIZE];
    EXPECT_EQ(DefNewItemTitle(out, kind), static_cast<int16_t>(std::strlen(title)));
    EXPECT_STREQ(out, title) << kind;
  }
}

TEST(Definitions, CopyNamesKeepAtMost254CharactersOfTheName) {
  char out[DEF_COPY_NAME_SIZE];
  DefMakeCopyName(out, "Register");
  EXPECT_STREQ(out, "Register Copy");
  std::string longName(300, 'a');
  // The name is shortened before " Copy" is added, so the suffix survives: 254 and 5 make 259
  // characters, and the buffer needs 260 bytes with the null.
  DefMakeCopyName(out, longName.c_str());
  EXPECT_EQ(std::string(out), std::string(254, 'a') + " Copy");
}

TEST_F(DefinitionsTest, TheMarriedNameAndTheEventUndefinedNeverReadEachOthersData) {
  char name[FIELD_NAME_MAX + 1];
  EXPECT_EQ(FieldGetKindAndName(FIELD_MARRIED_NAME, name), DEF_FACT);
  EXPECT_STREQ(name, "Married Name");
  EXPECT_EQ(FieldGetKindAndName(DEF_ID_UNDEFINED, name), DEF_EVENT);
  // The two ids must differ, as equal ids would make one definition answer for both and the checks
  // below meaningless.
  EXPECT_NE(FIELD_MARRIED_NAME, DEF_ID_UNDEFINED);
  EXPECT_EQ(ListTestFlag(REC_DEFINITION, FIELD_MARRIED_NAME, DEF_BIT_ACTIVE), 0);

  // A person with both: each is found by its own kind and id, and changing one leaves the
  // other as it was.
  MemOwned rec(MemAlloc(5000));
  char married[] = "Jones";
  ASSERT_EQ(RecSetFact(rec.get(), FIELD_MARRIED_NAME, married), 0);
  DateEntry date{};
  date.value = DateMake(3, 4, 1900, 0);
  char place[] = "Paris";
  ASSERT_EQ(RecSetEvent(rec.get(), DEF_ID_UNDEFINED, &date, place, nullptr), 0);
  char out[NAME_PART_MAX + 1];
  PersonRecMarriedName(rec.get(), out);
  EXPECT_STREQ(out, "Jones");
  char memo[] = "Smith";
  // A null date and place leave the stored ones as they are; the place is still "Paris" when the
  // event is read back below.
  ASSERT_EQ(RecSetEvent(rec.get(), DEF_ID_UNDEFINED, nullptr, nullptr, memo), 0);
  PersonRecMarriedName(rec.get(), out);
  EXPECT_STREQ(out, "Jones");
  char eventPlace[ITEM_TEXT_MAX];
  DateEntry read{};
  EXPECT_GE(RecGetEvent(rec.get(), DEF_ID_UNDEFINED, &read, eventPlace, nullptr, nullptr), 0);
  EXPECT_STREQ(eventPlace, "Paris");
  // The person does have an event under this id, so a result of 0 shows that facts are searched
  // apart from events.
  EXPECT_EQ(RecGetFact(rec.get(), DEF_ID_UNDEFINED, out, nullptr), 0); // no fact 9
  int16_t kind = FieldGetKindAndName(FIELD_MARRIED_NAME, nullptr);
  // Each is the first of its kind and so sits at the start of its own range: the fact at
  // TAG_FACTS, the event at TAG_EVENTS. The kind given to the search decides which range is looked
  // through.
  EXPECT_EQ(RecFindFieldSlot(rec.get(), kind, FIELD_MARRIED_NAME), TAG_FACTS);
  kind = FieldGetKindAndName(DEF_ID_UNDEFINED, nullptr);
  EXPECT_EQ(RecFindFieldSlot(rec.get(), kind, DEF_ID_UNDEFINED), TAG_EVENTS);
}

namespace {

// Every definition's stored bytes with its slot flags, by id.
std::vector<std::pair<int32_t, std::vector<uint8_t>>> DefinitionBytes() {
  // The id is kept with the bytes, so a definition that moved to another id counts as a difference
  // even when its content is the same.
  std::vector<std::pair<int32_t, std::vector<uint8_t>>> all;
  int32_t last = 0;
  ListScan(REC_DEFINITION, nullptr, &last, nullptr, nullptr, nullptr, nullptr);
  MemOwned rec(MemAlloc(1000));
  for (int32_t id = 1; id <= last; ++id) {
    if (!ListRecordExists(REC_DEFINITION, id) || ListReadRecord(REC_DEFINITION, rec.get(), id))
      continue;
    // The lock lasts for one pass of the loop, and the bytes are copied out under it, so the
    // buffer can be reused for the next record.
    MemLocked<uint8_t> p(rec.get());
    std::vector<uint8_t> bytes(p.get(), p.get() + RecGetLength(rec.get()));
    // The active and in-use marks are kept outside the record's bytes; without these two the
    // comparison would miss a mark that was lost.
    bytes.push_back(static_cast<uint8_t>(ListTestFlag(REC_DEFINITION, id, DEF_BIT_ACTIVE)));
    bytes.push_back(static_cast<uint8_t>(ListTestFlag(REC_DEFINITION, id, DEF_BIT_IN_USE)));
    all.emplace_back(id, std::move(bytes));
  }
  return all;
}

} // namespace

TEST_F(DefinitionsTest, DefinitionsRoundTripThroughTheFileByteForByte) {
  auto before = DefinitionBytes();
  // Makes sure that the snapshot is complete, since two empty ones would compare equal too.
  ASSERT_EQ(before.size(), static_cast<size_t>(DEFINITION_COUNT));
  // Removals that find nothing and labels, tags and counts read nothing back.
  DefRemoveFromDefaults(DEF_ID_UNDEFINED);
  DefRemoveFromDefaults(ByTag(DEF_SOURCE_FIELD, "DATE"));
  char text[DEF_LABEL_MAX + 1];
  DefGetFieldLabel(10, text, 4);
  DefGetGedcomTag(10, text);
  DefCountKind(DEF_EVENT);
  EXPECT_EQ(DefinitionBytes(), before);

  // The buffers and the catalogue belong to the open file and are released before it closes. They
  // are then made anew, so the second snapshot comes from what was written to disk.
  FieldCatalogueFree();
  RecBuffersFree();
  ASSERT_EQ(StoreCloseFile(), 0);
  PathSpec spec = SpecIn(folder, "family");
  ASSERT_EQ(StoreOpenFile(spec, 1), 0);
  ASSERT_EQ(RecBuffersAlloc(), 0);
  FieldCatalogueBuild();
  EXPECT_EQ(DefinitionBytes(), before);

  // Two new files are made alike, byte for byte.
  FieldCatalogueFree();
  RecBuffersFree();
  StoreCloseFile();
  // This file stays open at the end, and TearDown closes it in place of the one SetUp opened.
  PathSpec other = SpecIn(folder, "other");
  ASSERT_EQ(StoreNewFamilyFile(other, 1), 0);
  ASSERT_EQ(StoreOpenFile(other, 1), 0);
  ASSERT_EQ(RecBuffersAlloc(), 0);
  FieldCatalogueBuild();
  EXPECT_EQ(DefinitionBytes(), before);
}
