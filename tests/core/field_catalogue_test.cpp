#include "core/date_value.h"
#include "core/field_catalogue.h"
#include "core/field_codes.h"
#include "core/person_names.h"
#include "core/record_items.h"
#include "core/res_strings.h"
#include "tests/core/family_file_fixture.h"

#include <string>
#include <vector>

class Fields : public FamilyFileTest {
protected:
  void TearDown() override {
    FieldCatalogueFree();
    FamilyFileTest::TearDown();
  }
  static void Define(int32_t id, int16_t kind, const char* name, const char* tag = "",
                     const char* font = "") {
    RecClear(gDefRec);
    RecSetShort(gDefRec, DEF_TAG_KIND, kind);
    std::string n = name, t = tag, f = font;
    RecSetString(gDefRec, DEF_TAG_NAME, n.data());
    RecSetString(gDefRec, DEF_TAG_GEDCOM, t.data());
    RecSetString(gDefRec, DEF_TAG_FONT, f.data());
    ListReadRecord(REC_DEFINITION, 0, id);
    ASSERT_EQ(ListWriteRecord(REC_DEFINITION, gDefRec), 0);
  }
  static std::vector<int16_t> Order() {
    std::vector<int16_t> ids;
    for (int16_t i = 0; i < FieldCatalogueCount(); ++i) {
      int16_t id = 0;
      FieldGetNth(i, &id, nullptr);
      ids.push_back(id);
    }
    return ids;
  }
  static std::string Title(FieldCode code) {
    char out[FIELD_TITLE_SIZE];
    FieldCodeGetTitle(code, out);
    return out;
  }
};

TEST_F(Fields, CatalogueListsDefinitionsByNameWithEqualNamesInIdOrder) {
  Define(1, DEF_PERSON_DEFAULTS, "Defaults");
  Define(10, DEF_EVENT, "Birth", "BIRT");
  Define(11, DEF_EVENT, "Death", "DEAT");
  Define(21, DEF_EVENT, "Burial", "BURI");
  Define(40, DEF_FACT, "Occupation", "OCCU");
  Define(41, DEF_FACT, "birth", "");
  Define(42, DEF_NOTE, "Occupation", "NOTE");
  EXPECT_EQ(FieldCatalogueBuild(), 6);
  EXPECT_EQ(Order(), (std::vector<int16_t>{41, 10, 21, 11, 40, 42}));
  char name[FIELD_NAME_MAX + 1];
  EXPECT_EQ(FieldGetNth(2, nullptr, name), DEF_EVENT);
  EXPECT_STREQ(name, "Burial");
  EXPECT_EQ(FieldGetNth(6, nullptr, name), 0);
  int16_t kind = 0;
  EXPECT_EQ(FieldFindByTag(&kind, "DEAT"), 11);
  EXPECT_EQ(kind, DEF_EVENT);
  kind = DEF_NOTE;
  EXPECT_EQ(FieldFindByName(&kind, "Occupation"), 42);
  EXPECT_EQ(FieldFindByName(nullptr, "Occupation"), 40);
  EXPECT_EQ(FieldFindByName(nullptr, "occupation"), 0);
  char tag[6] = "x";
  EXPECT_EQ(FieldGetTag(21, tag), DEF_EVENT);
  EXPECT_STREQ(tag, "BURI");
  EXPECT_EQ(FieldGetTag(99, tag), 0);
  EXPECT_EQ(FieldGetStyle(40, 7), 7);
}

TEST_F(Fields, PseudoFieldsAndUnlistedIds) {
  FieldCatalogueBuild();
  char name[FIELD_NAME_MAX + 1];
  struct Case {
    int16_t id;
    int16_t kind;
    const char* name;
  } cases[] = {{4, DEF_FLAG, "Flags"},
               {5, DEF_COUPLE_STATUS, "Marriage"},
               {6, DEF_COUPLE_STATUS, "Divorce/Annulled/Separated"},
               {500, 16, "Address"},
               {501, 16, "Phone/FAX"},
               {502, 16, "e-mail"},
               {503, 16, "Web Page"},
               {505, 16, "User ID"},
               {9999, 0, "?"}};
  for (const Case& c : cases) {
    EXPECT_EQ(FieldGetKindAndName(c.id, name), c.kind) << c.id;
    EXPECT_STREQ(name, c.name);
  }
}

TEST_F(Fields, CatalogueGrowsPastItsFirstBlockInOrder) {
  for (int i = 0; i < 150; ++i) {
    char name[40];
    std::snprintf(name, sizeof name, "Field number %03d", 149 - i);
    Define(100 + i, DEF_FACT, name);
  }
  EXPECT_EQ(FieldCatalogueBuild(), 150);
  EXPECT_GT(MemSize(gFieldCatalogue), 3000u);
  EXPECT_EQ((MemSize(gFieldCatalogue) - 3000) % 500, 0u);
  std::vector<int16_t> order = Order();
  for (int i = 0; i < 150; ++i)
    EXPECT_EQ(order[i], 249 - i);
}

TEST_F(Fields, DamagedDefinitionNamesAreCutToTheirLimit) {
  std::string longName(2000, 'x');
  Define(50, DEF_FACT, longName.c_str());
  EXPECT_EQ(FieldCatalogueBuild(), 1);
  char name[FIELD_NAME_MAX + 1];
  EXPECT_EQ(FieldGetKindAndName(50, name), DEF_FACT);
  EXPECT_EQ(std::string(name), std::string(FIELD_NAME_MAX, 'x'));
}

TEST_F(Fields, SpecsParseToTheirCodes) {
  char spec[] = "Married Name,P20";
  EXPECT_EQ(FieldCodeParseSpec(spec), 0x8014);
  EXPECT_STREQ(spec, "Married Name");
  char dash[] = "-";
  EXPECT_EQ(FieldCodeParseSpec(dash), 0);
  EXPECT_STREQ(dash, "-");
  char unknown[] = "Odd,Z3";
  EXPECT_EQ(FieldCodeParseSpec(unknown), 3);
}

// Every named field of the spec strings is found again by its code.
TEST_F(Fields, EveryNamedFieldHasItsLabelAndTitle) {
  int named = 0;
  for (int16_t id = 2405; id <= 2409; ++id) {
    char text[RES_STRING_MAX + 1];
    ResLoadString(text, id, 0);
    std::string specs = text;
    ASSERT_FALSE(specs.empty()) << id;
    size_t pos = 0;
    while (pos <= specs.size()) {
      size_t bar = specs.find('|', pos);
      std::string entry = specs.substr(pos, bar == std::string::npos ? bar : bar - pos);
      std::string label = entry.substr(0, entry.find(','));
      FieldCode code = FieldCodeParseSpec(entry.data());
      if (code) {
        ++named;
        char out[FIELD_TITLE_SIZE];
        FieldCodeGetLabel(code, out);
        EXPECT_EQ(std::string(out), label);
        int kind = code >> 12;
        if (kind == 7 || kind == 8 || kind == 11) {
          EXPECT_EQ(Title(code), label);
        }
        EXPECT_NE(FieldCodeGetClass(code), FIELD_CLASS_NONE) << label;
      }
      if (bar == std::string::npos) break;
      pos = bar + 1;
    }
  }
  EXPECT_EQ(named, 52);
  char out[FIELD_TITLE_SIZE];
  EXPECT_EQ(FieldCodeGetLabel(0x8063, out), 0);
}

TEST_F(Fields, TitlesByKind) {
  Define(10, DEF_EVENT, "Birth");
  Define(60, DEF_FLAG, "Adopted");
  Define(120, DEF_CHILD_STATUS, "Foster Child");
  FieldCatalogueBuild();
  EXPECT_EQ(Title(0x3000 + 10), "Birth Date");
  EXPECT_EQ(Title(0x4000 + 10), "Birth Place");
  EXPECT_EQ(Title(0xA000 + 60), "Adopted Checked");
  EXPECT_EQ(Title(0xD000 + 1), "# of Foster Childs");
  EXPECT_EQ(Title(0x1001), "None");
  EXPECT_EQ(Title(0x1003), "Last Name");
  EXPECT_EQ(Title(0x1004), "Married Name");
  EXPECT_EQ(Title(0x1007), "First Name");
  EXPECT_EQ(Title(0x1008), "Name");
  EXPECT_EQ(Title(0x5000 + 10), "");
  EXPECT_EQ(Title(0), "");
}

TEST_F(Fields, ValueClasses) {
  struct Case {
    FieldCode code;
    int16_t cls;
  } cases[] = {{0x8012, FIELD_CLASS_CHECK},  {0x5000 + 10, FIELD_CLASS_NONE},
               {0x8001, FIELD_CLASS_NUMBER}, {0x8007, FIELD_CLASS_DATE},
               {0x800B, FIELD_CLASS_DATE},   {0x8006, FIELD_CLASS_TEXT},
               {0xB00B, FIELD_CLASS_DATE},   {0xB00E, FIELD_CLASS_NUMBER},
               {0xB004, FIELD_CLASS_TEXT},   {0x3000 + 10, FIELD_CLASS_DATE},
               {0x1003, FIELD_CLASS_TEXT},   {0x1002, FIELD_CLASS_NONE},
               {0xD001, FIELD_CLASS_NUMBER}, {0xA005, FIELD_CLASS_CHECK},
               {0x0FFF, FIELD_CLASS_NONE},   {0xE000, FIELD_CLASS_NONE}};
  for (const Case& c : cases)
    EXPECT_EQ(FieldCodeGetClass(c.code), c.cls) << std::hex << c.code;
}

TEST_F(Fields, ValuesOfALoadedPerson) {
  for (int i = 0; i < 11; ++i)
    Person(1);
  int32_t p = Person(1, "John", "Smith");
  ASSERT_EQ(p, 12);
  ListReadRecord(REC_PERSON, gPersonRec, p);
  char out[300];
  FieldCodeGetValue(0x1005, gPersonRec, out, 255);
  EXPECT_STREQ(out, "12-Smith");
  FieldCodeGetValue(0x1007, gPersonRec, out, 255);
  EXPECT_STREQ(out, "12-John");
  FieldCodeGetValue(0x1003, gPersonRec, out, 255);
  EXPECT_STREQ(out, "S530-SMITH");
  FieldCodeGetValue(0x7000 | TAG_FIRST_NAME, gPersonRec, out, 255);
  EXPECT_STREQ(out, "John");
  EXPECT_EQ(FieldCodeGetValue(0x7000 | TAG_FIRST_NAME, gPersonRec, out, 2), 2);
  EXPECT_STREQ(out, "Jo");
  FieldCodeGetValue(0x1001, gPersonRec, out, 255);
  EXPECT_STREQ(out, "");
  int32_t f = FamilyNew(p, 0);
  FamilyAddChild(f, Person(0));
  ListReadRecord(REC_FAMILY, gFamilyRec, f);
  FieldCodeGetValue(0xD000, gFamilyRec, out, 255);
  EXPECT_STREQ(out, "1");
  FieldCodeGetValue(0x1008, gFamilyRec, out, 255);
  EXPECT_STREQ(out, "John Smith");
}

TEST_F(Fields, NoteValuesAreCutStrippedAndUnbroken) {
  int32_t p = Person(1);
  std::string text = "First \xAB"
                     "b\xBBline\rsecond line";
  int32_t note = ListWriteText(REC_TEXT, 0, text.c_str(), 0);
  ListReadRecord(REC_PERSON, gPersonRec, p);
  RecSetNoteId(gPersonRec, 50, note);
  std::vector<char> out(64001);
  EXPECT_EQ(FieldCodeGetValue(0x6000 | 50, gPersonRec, out.data(), 255), 22);
  EXPECT_STREQ(out.data(), "First line second line");
  FieldCodeGetValue(0x6000 | 50, gPersonRec, out.data(), FIELD_NOTE_SOFT_BREAKS);
  EXPECT_STREQ(out.data(), "First line\vsecond line");
  EXPECT_EQ(FieldCodeGetValue(0x6000 | 50, gPersonRec, out.data(), 8), 6);
  EXPECT_STREQ(out.data(), "First "); // the cut falls inside the mark
  EXPECT_EQ(FieldCodeGetValue(0x6000 | 51, gPersonRec, out.data(), 255), 0);
}

TEST_F(Fields, EventValuesWithAndWithoutTheZodiacSign) {
  int32_t p = Person(1);
  ListReadRecord(REC_PERSON, gPersonRec, p);
  DateEntry date{};
  date.value = DateMake(3, 25, 1900, 0, nullptr);
  RecSetEvent(gPersonRec, 10, &date, "Leeds", "born at home");
  char out[300];
  FieldCodeGetValue(0x3000 | 10, gPersonRec, out, 255);
  std::string plain = out;
  EXPECT_NE(plain.find("1900"), std::string::npos);
  gShowZodiac = 1;
  FieldCodeGetValue(0x3000 | 10, gPersonRec, out, 255);
  gShowZodiac = 0;
  EXPECT_EQ(std::string(out).rfind(plain + " ( ", 0), 0u);
  EXPECT_EQ(std::string(out).substr(std::string(out).size() - 3), " ) ");
  FieldCodeGetValue(0x4000 | 10, gPersonRec, out, 255);
  EXPECT_STREQ(out, "Leeds");
  FieldCodeGetValue(0x5000 | 10, gPersonRec, out, 255);
  EXPECT_STREQ(out, "born at home");
  RecSetFact(gPersonRec, 40, "Miller");
  FieldCodeGetValue(0x2000 | 40, gPersonRec, out, 255);
  EXPECT_STREQ(out, "Miller");
}
