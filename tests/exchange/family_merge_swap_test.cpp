// A family file written on a machine of the other byte order, built byte by byte, merges with
// its numbers turned and its texts converted from the Mac character set; a copied source
// type's field list names this file's source fields; damaged copies of it never crash the
// merge nor touch what the open file holds.
#include "tests/core/store_fixture.h"
#include "tests/core/tagged_record_fixture.h"
#include "tests/exchange/family_merge_fixture.h"

#include "core/services/field_texts.h"
#include "exchange/merge_internal.h"

namespace {

// Big-endian writers of the stored structures.
Bytes S(int32_t v) {
  // The high byte comes first: 301 is 0x012D and gives 01 2D.
  return {static_cast<uint8_t>((v >> 8) & 0xFF), static_cast<uint8_t>(v & 0xFF)};
}
Bytes L(int64_t v) {
  return {static_cast<uint8_t>((v >> 24) & 0xFF), static_cast<uint8_t>((v >> 16) & 0xFF),
          static_cast<uint8_t>((v >> 8) & 0xFF), static_cast<uint8_t>(v & 0xFF)};
}
Bytes F(int16_t tag, const Bytes& data) {
  // The length counts itself and the tag: F(27, S(1)) has 2 bytes of data and gives 00 06 00 1B 00
  // 01.
  return Cat({S(static_cast<int32_t>(data.size() + 4)), S(tag), data});
}
Bytes Rec(std::initializer_list<Bytes> fields) {
  Bytes body = Cat(fields);
  // The record's length counts its own two bytes, so a record with one 6-byte field says 8.
  return Cat({S(static_cast<int32_t>(body.size() + 2)), body});
}
Bytes Item(std::initializer_list<Bytes> parts) {
  // Each part has a 4-byte head, counted in its length, so an empty part takes 4 bytes. The item's
  // own head is 12 bytes: S(13) and L(1) make parts of 6 and 8, and the item says 26.
  Bytes body;
  for (const Bytes& p : parts)
    body = Cat({body, S(static_cast<int32_t>(p.size() + 4)), W16(0), p});
  return Cat({S(static_cast<int32_t>(body.size() + 12)), S(117), S(1), S(0), L(0), body});
}
Bytes List(int32_t value, const char* text) {
  // The 9 is two shorts, the long value and the text's closing zero. "s. 4" makes an entry of 13
  // bytes and a list of 21.
  Bytes entry = Cat(
      {S(static_cast<int32_t>(std::strlen(text) + 9)), S(0x464C), L(value), ::Text(text, true)});
  return Cat({L(static_cast<int64_t>(entry.size() + 8)), L(1), entry});
}
Bytes TextItem(const char* text) {
  // The length counts its own 4 bytes and the closing zero.
  return Cat({L(static_cast<int64_t>(std::strlen(text) + 5)), ::Text(text, true)});
}

// These numbers hold in the other file only. kWriter is the highest and so sizes the definitions'
// slot table below.
constexpr int16_t kEmigration = 301, kLetter = 302, kWriter = 303;

// Mac OS Roman: 0x9A o with diaeresis, 0x8A a with diaeresis, 0x81 A with ring, 0xC7 and 0xC8
// the guillemets that open and close a mark.
std::vector<uint8_t> OtherOrderFile() {
  FileImage f;
  f.swapped = true;
  int32_t block = 0;
  auto place = [&](int16_t type, int32_t number, const Bytes& data) {
    uint32_t at = f.Record(block, type, number, data);
    // A record takes whole 128-byte blocks, its 20-byte head included: 108 bytes of data fill one
    // block, 109 need two.
    block += static_cast<int32_t>((20 + data.size() + 127) / 128);
    return at;
  };
  // The flag goes on the records with data; the index records further down are placed under the
  // plain type, with number -1.
  const int16_t item = REC_ITEM_FLAG;
  // Numbers start at 1, so entry 0 stays unused; a 0 elsewhere is a number without a record.
  std::vector<uint32_t> people(3, 0), families(2, 0), defs(kWriter + 1, 0), sources(2, 0),
      texts(3, 0);
  // He cites source 1, is a partner in family 1, has an event of kind kEmigration, and his note is
  // text 1. Each of these numbers has to be mapped by the merge.
  people[1] = place(
      REC_PERSON + item, 1,
      Rec({F(27, S(1)), F(30, ::Text("Bj\x9Arn")), F(35, ::Text("\x81sen")), F(32, List(1, "s. 4")),
           F(100, L(1)), F(1000, Item({S(kEmigration), L(0), ::Text("Troms\x9A", true), {}, {}})),
           F(200, Item({S(13), L(1)}))}));
  people[2] =
      place(REC_PERSON + item, 2,
            Rec({F(27, S(2)), F(30, ::Text("Kari")), F(35, ::Text("\x81sen")), F(100, L(1)),
                 F(3000, Item({S(DEF_ID_OCCUPATION), ::Text("Fiskerk\x9Ana", true), {}}))}));
  // Two longs and eight shorts make 24 bytes. The second long has four different bytes, so a value
  // turned wrongly or not at all shows.
  Bytes placement =
      Cat({L(1), L(0x01020304), S(0), S(100), S(120), S(300), S(200), S(100), S(0), S(0)});
  // The placement is part 7 of the picture's item, counting from 0.
  families[1] = place(
      REC_FAMILY + item, 1,
      Rec({F(80, L(1)), F(81, L(2)), F(95, Item({L(0), ::Text("Troms\x9A kirke", true), {}, {}})),
           F(300, Item({S(1), ::Text("a.jpg", true), S(1), S(0), S(0), ::Text("", true),
                        ::Text("a.jpg", true), placement}))}));
  defs[DEF_ID_OCCUPATION] = place(REC_DEFINITION + item, DEF_ID_OCCUPATION,
                                  Rec({F(10, S(DEF_FACT)), F(20, ::Text("Occupation"))}));
  defs[kEmigration] = place(REC_DEFINITION + item, kEmigration,
                            Rec({F(10, S(DEF_EVENT)), F(20, ::Text("Went to America"))}));
  // Field 1000 holds another definition's number, which must become the open file's number for
  // Writer.
  defs[kLetter] =
      place(REC_DEFINITION + item, kLetter,
            Rec({F(10, S(DEF_SOURCE_TYPE)), F(20, ::Text("Postcard")), F(1000, S(kWriter))}));
  defs[kWriter] = place(REC_DEFINITION + item, kWriter,
                        Rec({F(10, S(DEF_SOURCE_FIELD)), F(20, ::Text("Writer"))}));
  sources[1] = place(REC_SOURCE + item, 1,
                     Rec({F(10, S(kLetter)), F(20, ::Text("Brev fr\x8A Bergen")), F(100, L(2)),
                          F(1000, Item({S(kWriter), ::Text("Bj\x9Arn", true)}))}));
  // The source number stands inside the text as s1, so the merge has to rewrite the text itself to
  // renumber it.
  texts[1] = place(REC_TEXT + item, 1, TextItem("Om \xC7s1 s. 3\xC8 i Troms\x9A"));
  texts[2] = place(REC_TEXT + item, 2, TextItem("Skrevet av Bj\x9Arn"));
  auto index = [&](int16_t type, const std::vector<uint32_t>& slots) {
    // Entry 0 is dropped, since the stored index begins with number 1.
    std::vector<uint32_t> s(slots.begin() + 1, slots.end());
    // An index needs the places of its records, so the indexes come last; Dir then enters where
    // each one lies.
    f.Dir(type, place(type, -1, f.Index(type, 10, s)));
  };
  index(REC_PERSON, people);
  index(REC_FAMILY, families);
  index(REC_DEFINITION, defs);
  index(REC_SOURCE, sources);
  index(REC_TEXT, texts);
  return f.Finish();
}

// The other file comes from bytes kept in image, which the tests can spoil and write again. The
// open file holds two definitions that match by name under its own numbers, and one person who
// must come through unchanged.
class FamilyMergeSwapped : public FamilyMergeTest {
protected:
  int32_t existing = 0;
  int16_t myEmigration = 0, myWriter = 0;
  std::vector<uint8_t> image;

  void SetUp() override {
    // The base class comes first, because it sets the paths that WriteOther and MakeFile use.
    FamilyMergeTest::SetUp();
    image = OtherOrderFile();
    WriteOther(image);
    MakeFile(
        currentSpec,
        [&] {
          // Writer and the event are to be found by name; Postcard is left out here, so the merge
          // has to copy it.
          myWriter = Definition(DEF_SOURCE_FIELD, "Writer");
          myEmigration = Definition(DEF_EVENT, "Went to America");
          existing = Person(1, "Old", "Timer");
        },
        true);
  }
  void WriteOther(const std::vector<uint8_t>& bytes) {
    // The old contents are replaced whole, so the other file must be closed before this is called.
    std::ofstream out(PathGetFullName(otherSpec), std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }
  static std::vector<std::pair<int16_t, std::string>> SourceFields(int32_t source) {
    MemOwned rec(MemAlloc(256));
    ListReadRecord(REC_SOURCE, rec.get(), source);
    std::vector<std::pair<int16_t, std::string>> out;
    // The fields lie under consecutive tags and the first missing one ends the list. The caller
    // owns each item, hence the MemFree.
    for (int16_t tag = SOURCE_TAG_FIELDS; MemHandle item = RecGetItem(rec.get(), tag); ++tag) {
      int16_t id = 0;
      char text[256] = "";
      ItemGetPart(item, 0, 2, &id);
      ItemGetPart(item, 1, 255, text);
      out.push_back({id, text});
      MemFree(item);
    }
    return out;
  }
};

TEST_F(FamilyMergeSwapped, MergesWithNumbersTurnedAndTextsConverted) {
  OpenOther(otherSpec);
  {
    // The lock has a block of its own, so it is released before the merge works with the handle.
    MemLocked<FamilyFileCtx> ctx(other);
    ASSERT_EQ(ctx->swapped, 1);
  }
  ASSERT_EQ(Merge(), 1);
  // Mac 0x9A has become 0xF6 and 0x81 has become 0xC5, so these names are found only if the texts
  // were converted.
  int32_t bjorn = Find("Bj\xF6rn \xC5sen"), kari = Find("Kari \xC5sen");
  ASSERT_GT(bjorn, 0);
  ASSERT_GT(kari, 0);
  int32_t family = Long(REC_PERSON, bjorn, TAG_SPOUSES);
  EXPECT_EQ(Long(REC_FAMILY, family, TAG_HUSBAND), bjorn);
  EXPECT_EQ(Long(REC_FAMILY, family, TAG_WIFE), kari);

  MemOwned rec(MemAlloc(256));
  ListReadRecord(REC_PERSON, rec.get(), bjorn);
  char place[ITEM_TEXT_MAX];
  EXPECT_GE(RecGetEvent(rec.get(), myEmigration, nullptr, place, nullptr, nullptr), 0)
      << "the event takes this file's definition by name";
  EXPECT_STREQ(place, "Troms\xF6");
  // With at(), an empty list fails the test instead of reading past its end.
  int32_t source = Cites(bjorn, TAG_CITATIONS).at(0).first;
  EXPECT_EQ(Cites(bjorn, TAG_CITATIONS),
            (std::vector<std::pair<int32_t, std::string>>{{source, "s. 4"}}));
  EXPECT_EQ(SourceSummary(source), "Brev fr\xE4 Bergen");
  // The mark must carry the number the source got here, and its guillemets turn from 0xC7 and 0xC8
  // into 0xAB and 0xBB.
  EXPECT_EQ(Text(RecGetNoteId(rec.get(), DEF_ID_PERSON_NOTES)),
            "Om \xABs" + std::to_string(source) + " s. 3\xBB i Troms\xF6");

  // The source's memo and field, and its type's field list, name this file's records.
  MemOwned src(MemAlloc(256));
  ListReadRecord(REC_SOURCE, src.get(), source);
  int32_t memo = 0;
  RecGetLong(src.get(), SOURCE_TAG_MEMO, &memo);
  EXPECT_EQ(Text(memo), "Skrevet av Bj\xF6rn");
  EXPECT_EQ(SourceFields(source),
            (std::vector<std::pair<int16_t, std::string>>{{myWriter, "Bj\xF6rn"}}));
  int16_t type = 0;
  RecGetShort(src.get(), SOURCE_TAG_TYPE, &type);
  EXPECT_EQ(DefName(type), "Postcard");
  MemOwned def(MemAlloc(256));
  ListReadRecord(REC_DEFINITION, def.get(), type);
  int16_t listed = 0;
  // A source type uses the same tag as a source's fields, but holds a plain number there instead
  // of an item.
  RecGetShort(def.get(), SOURCE_TAG_FIELDS, &listed);
  EXPECT_EQ(listed, myWriter) << "the source type lists this file's Writer";
  EXPECT_EQ(ListTestFlag(REC_DEFINITION, type, DEF_BIT_ACTIVE), 1);

  char fact[ITEM_TEXT_MAX];
  ListReadRecord(REC_PERSON, rec.get(), kari);
  RecGetFact(rec.get(), DEF_ID_OCCUPATION, fact, nullptr);
  EXPECT_STREQ(fact, "Fiskerk\xF6na");
  MemOwned fam(MemAlloc(256));
  ListReadRecord(REC_FAMILY, fam.get(), family);
  FamilyRecGetCoupleEvent(fam.get(), 0, nullptr, place, nullptr, nullptr);
  EXPECT_STREQ(place, "Troms\xF6 kirke");
  // Pictures are never copied.
  EXPECT_EQ(RecGetBytes(fam.get(), TAG_IMAGES, 10, nullptr), 0);
}

// The picture placement of a family read from the other order: every field turned, the window
// tag and the reserved word too.
TEST_F(FamilyMergeSwapped, PicturePlacementReadsWhole) {
  OpenOther(otherSpec);
  // The merge leaves pictures out of its copies, so the record is read as the merge gets it,
  // already turned.
  MemOwned rec(MergeReadOther(current, other, REC_FAMILY, 1));
  ASSERT_TRUE(rec);
  MemOwned item(RecGetItem(rec.get(), TAG_IMAGES));
  ASSERT_TRUE(item);
  struct {
    int32_t familyId, windowTag;
    int16_t reserved, x, y, w, h, zoom, sx, sy;
  } p{};
  // The struct is filled straight from the item's bytes, so it must have no padding: 2 x 4 + 8 x 2
  // = 24.
  static_assert(sizeof p == 24);
  ASSERT_EQ(ItemGetPart(item.get(), 7, 24, &p), 24);
  EXPECT_EQ(p.familyId, 1);
  EXPECT_EQ(p.windowTag, 0x01020304);
  EXPECT_EQ(p.reserved, 0);
  EXPECT_EQ(p.x, 100);
  EXPECT_EQ(p.y, 120);
  EXPECT_EQ(p.zoom, 100);
}

// Bytes of the other file spoiled one at a time: the merge may leave things out, but it never
// crashes, and what the open file held reads as before.
TEST_F(FamilyMergeSwapped, ADamagedOtherFileNeverCrashesTheMerge) {
  std::string mine = Name(existing);
  int merged = 0;
  // 31 shares no factor with the 128-byte blocks, so the spoiled bytes fall at varying places in
  // them. What lies before STORE_DATA_START is left whole.
  for (size_t at = STORE_DATA_START; at < image.size(); at += 31) {
    std::vector<uint8_t> spoiled = image;
    // XOR with a value other than 0 changes the byte whatever it was.
    spoiled[at] ^= 0x5A;
    WriteOther(spoiled);
    // OpenOther would fail the test when a file does not open; here a refused copy is a fair
    // outcome and is passed over.
    MemHandle keep = StoreSwitchFile(0);
    int16_t rc = StoreOpenFile(otherSpec, 0);
    other = StoreSwitchFile(keep);
    if (rc != 0) {
      // Cleared so that neither CloseOther nor TearDown tries to close a file that did not open.
      other = 0;
      continue;
    }
    merged += Merge();
    // The file is closed before the next round writes over it. People already merged stay in the
    // open file, so it grows from round to round.
    CloseOther();
    ASSERT_EQ(Name(existing), mine) << at;
  }
  // If no copy had merged, the loop would have shown nothing about merging damaged data.
  EXPECT_GT(merged, 0);
}

} // namespace
