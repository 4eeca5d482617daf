// Citation numbers and endnotes over a small family file built in the test: numbering by
// source and detail under each detail and renumber option, the three marker styles, endnote
// texts by source fields, details and memos, ibids, and a marked text's citation marks.
#include "reports/report_cite.h"

#include "core/family_file.h"
#include "core/field_catalogue.h"
#include "core/item_block.h"
#include "core/list.h"
#include "core/record_buffers.h"
#include "core/record_items.h"
#include "core/services/field_texts.h"
#include "core/settings_block.h"
#include "core/store.h"
#include "core/tagged_record.h"
#include "editing/definitions.h"
#include "editing/sources.h"
#include "reports/report_body.h"
#include "reports/report_options.h"
#include "tests/output/out_capture.h"
#include "ui/msgbox.h"

#include <gtest/gtest.h>

namespace {

int16_t Field(const char* tag) {
  int16_t kind = DEF_SOURCE_FIELD;
  return FieldFindByTag(&kind, tag);
}

struct CiteOptions {
  int16_t style;
  int32_t detail, renumber, endnotes, ibids;
};

class ReportCite : public testing::Test {
protected:
  void SetUp() override {
    MsgBoxTestReset(1);
    PathSpec spec;
    PathSplit(spec, (TestFolder() + "/cite.kfw").c_str());
    ASSERT_EQ(StoreNewFamilyFile(spec, 1), 0);
    ASSERT_EQ(StoreOpenFile(spec, 1), 0);
    ASSERT_EQ(RecBuffersAlloc(), 0);
    StoreResetSettings();
    FieldCatalogueBuild();
    ASSERT_EQ(CiteNumCreate(), 0);
  }
  void TearDown() override {
    CiteNumFree();
    FieldCatalogueFree();
    RecBuffersFree();
    StoreCloseFile();
  }
  static void Options(const CiteOptions& o) {
    SettingsSetShort(CITE_OPT_STYLE, o.style);
    SettingsSetLong(CITE_OPT_DETAIL, o.detail);
    SettingsSetLong(CITE_OPT_RENUMBER, o.renumber);
    SettingsSetLong(CITE_OPT_ENDNOTES, o.endnotes);
    SettingsSetLong(CITE_OPT_IBIDS, o.ibids);
  }
  int32_t Source(std::vector<std::pair<int16_t, std::string>> fields,
                 const std::string& memo = "") {
    int32_t id = SourceCreate(SOURCE_TYPE_FREE_FORM);
    EXPECT_GT(id, 0);
    ListReadRecord(REC_SOURCE, gPersonRec2, id);
    int16_t tag = SOURCE_TAG_FIELDS;
    for (auto& [field, text] : fields) {
      MemOwned item(ItemNew(1, 0));
      ItemSetPart(item.get(), 0, 2, &field);
      ItemSetPart(item.get(), 1, static_cast<int16_t>(text.size() + 1), text.c_str());
      RecPutItem(gPersonRec2, tag++, item.get());
    }
    if (!memo.empty())
      RecSetLong(gPersonRec2, SOURCE_TAG_MEMO, ListWriteText(REC_TEXT, 0, memo.c_str(), 0));
    ListWriteRecord(REC_SOURCE, gPersonRec2);
    return id;
  }
  static std::string Marker(int32_t source, const char* detail, int32_t* number = nullptr) {
    char marker[CITE_MARKER_SIZE];
    int32_t n = CiteNumGetMarker(source, detail, marker);
    if (number) *number = n;
    return marker;
  }
};

TEST_F(ReportCite, NumbersFollowTheDetailAndRenumberOptions) {
  struct Case {
    const char* what;
    CiteOptions options;
    std::vector<std::pair<int32_t, const char*>> citations;
    std::vector<int32_t> numbers;
  } cases[] = {
      {"details with endnotes: one number per detail",
       {0, 0, 0, 1, 0},
       {{57, "p. 1"}, {57, "p. 2"}, {57, "p. 1"}, {9, ""}},
       {1, 2, 1, 3}},
      {"details with endnotes: case counts", {0, 0, 0, 1, 0}, {{4, "Page"}, {4, "page"}}, {1, 2}},
      {"details with citations: one per source",
       {0, 1, 1, 1, 0},
       {{57, "p. 1"}, {57, "p. 2"}, {9, ""}},
       {1, 1, 2}},
      {"ignored details, no renumbering: the source's number",
       {0, 2, 0, 1, 0},
       {{57, "x"}, {9, "y"}, {57, ""}},
       {57, 9, 57}},
      {"ignored details, renumbering", {0, 2, 1, 1, 0}, {{57, "x"}, {9, "y"}, {57, ""}}, {1, 2, 1}},
      {"endnotes off: the source's number", {0, 0, 1, 0, 0}, {{57, "a"}, {57, "b"}}, {57, 57}},
  };
  for (const Case& c : cases) {
    Options(c.options);
    CiteNumReset();
    std::vector<int32_t> got;
    for (auto& [source, detail] : c.citations) {
      int32_t n = 0;
      Marker(source, detail, &n);
      got.push_back(n);
    }
    EXPECT_EQ(got, c.numbers) << c.what;
  }
  CiteNumFree();
  EXPECT_EQ(Marker(3, ""), "") << "no table, no number";
  EXPECT_EQ(CiteNumExists(), 0);
}

TEST_F(ReportCite, MarkersByStyleAndDestination) {
  struct Case {
    int16_t style, dest;
    int32_t detail;
    const char* text;
    std::string marker;
  } cases[] = {
      {0, OUT_RTF_FILE, 0, "", "3"},
      {0, OUT_TEXT_FILE, 0, "", "[3]"}, // superscript cannot be shown in plain text
      {0, OUT_WORDPROC_TEXT, 0, "", "[3]"},
      {1, OUT_RTF_FILE, 0, "", "[3]"},
      {2, OUT_RTF_FILE, 0, "",
       " \xAE"
       "3"},
      {1, OUT_RTF_FILE, 1, "p. 5", "[3, p. 5]"},
      {0, OUT_RTF_FILE, 0, "p. 5", "3"},
  };
  for (const Case& c : cases) {
    Options({c.style, c.detail, 0, 1, 0});
    CiteNumReset();
    gCiteNextNumber = 3;
    SettingsSetLong(CITE_OPT_RENUMBER, 1);
    gOutDest = c.dest;
    EXPECT_EQ(Marker(12, c.text), c.marker) << c.style << " on " << c.dest;
  }
  // A long detail is cut so that the marker keeps its closing bracket.
  Options({1, 1, 1, 1, 0});
  CiteNumReset();
  std::string marker = Marker(12, std::string(300, 'd').c_str());
  EXPECT_EQ(marker.size(), static_cast<size_t>(CITE_MARKER_SIZE - 1));
  EXPECT_EQ(marker.substr(0, 4), "[1, ");
  EXPECT_EQ(marker.back(), ']');
  gOutDest = OUT_NONE;
}

TEST_F(ReportCite, EndnoteTextsBySourceFields) {
  int16_t author = Field("AUTH"), title = Field("TITL"), book = Field("PERI");
  int32_t two = Source({{author, "Smith"}, {title, "Roots"}});
  int32_t one = Source({{author, "Jones."}}, "A memo");
  int32_t none = Source({});
  struct Case {
    int32_t source;
    const char* detail;
    std::string text;
  } cases[] = {
      {two, "", "4. Smith, \x93Roots.\x94\r\n"},
      {two, "p. 5", "4. Smith, \x93Roots,\x94 p. 5.\r\n"},
      {one, "", "4. Jones.\r\nA memo\r\n"}, // a doubled period is dropped
      {one, "p. 5.", "4. Jones.\r\nA memo p. 5.\r\n"},
      {none, "p. 5", "4.  p. 5.\r\n"},
      {0, "p. 5", "4. Ibid.  p. 5.\r\n"},
      {0, "", "4. Ibid. \r\n"},
  };
  for (const Case& c : cases) {
    MemHandle rec = 0;
    if (c.source) {
      rec = gPersonRec2;
      ListReadRecord(REC_SOURCE, rec, c.source);
    }
    std::string text =
        Capture(OUT_TEXT_FILE, [&] { ReportWriteSourceEndnote(4, rec, nullptr, c.detail); });
    EXPECT_EQ(text, c.text) << c.source << " " << c.detail;
  }
  // A field's style and an anchor to the endnote on a web page.
  int32_t styled = Source({{book, "Annals <1>"}, {title, "A \"quote\""}});
  ListReadRecord(REC_SOURCE, gPersonRec2, styled);
  std::string rtf =
      Capture(OUT_RTF_FILE, [&] { ReportWriteSourceEndnote(2, gPersonRec2, nullptr, ""); });
  EXPECT_NE(rtf.find("\\i Annals <1>,"), std::string::npos) << rtf;
  EXPECT_NE(rtf.find("\\b 2. "), std::string::npos) << rtf;
}

TEST_F(ReportCite, EndnotesInNumberOrderWithIbids) {
  int32_t a = Source({{Field("AUTH"), "Smith"}});
  int32_t b = Source({{Field("AUTH"), "Brown"}});
  struct Case {
    int32_t ibids;
    std::string text;
  } cases[] = {
      {1, "1. Smith. p. 1.\r\n2. Ibid.  p. 2.\r\n3. Ibid.  p. 3.\r\n4. Brown.\r\n"},
      {0, "1. Smith. p. 1.\r\n2. Smith. p. 2.\r\n3. Smith. p. 3.\r\n4. Brown.\r\n"},
  };
  for (const Case& c : cases) {
    Options({1, 0, 0, 1, c.ibids});
    std::string text = Capture(OUT_TEXT_FILE, [&] {
      for (const char* detail : {"p. 1", "p. 2", "p. 3"})
        Marker(a, detail);
      Marker(b, "");
      EXPECT_EQ(ReportWriteEndnotes(1, 1, 0), 0);
    });
    EXPECT_NE(text.find(c.text), std::string::npos) << text;
    int32_t source = 0;
    EXPECT_EQ(CiteNumNext(0, &source, nullptr), 0) << "the table is reset after writing";
    EXPECT_EQ(gCiteNextNumber, 1);
  }
  // Nothing is written with endnotes off, after a failed step or with nothing numbered.
  Marker(a, "x");
  EXPECT_EQ(Capture(OUT_TEXT_FILE, [] { EXPECT_EQ(ReportWriteEndnotes(1, 1, 1), 1); }), "");
  EXPECT_EQ(Capture(OUT_TEXT_FILE, [] { EXPECT_EQ(ReportWriteEndnotes(0, 1, 0), 0); }), "");
  CiteNumReset();
  EXPECT_EQ(Capture(OUT_TEXT_FILE, [] { EXPECT_EQ(ReportWriteEndnotes(1, 1, 0), 0); }), "");
}

TEST_F(ReportCite, MarkedTextNumbersItsCitations) {
  Options({1, 0, 1, 1, 0});
  const std::string O(1, static_cast<char>(MARK_OPEN)), C(1, static_cast<char>(MARK_CLOSE));
  std::string note =
      "Born here" + O + "s7 p. 2" + C + " and" + O + "s7 p. 2" + C + "." + O + "s5" + C;
  std::string text = Capture(OUT_TEXT_FILE, [&] { ReportWriteMarkedText(note.data(), 0, -1); });
  EXPECT_EQ(text, "Born here[1] and[1].[2]");
}

TEST_F(ReportCite, TenThousandCitationsKeepTheirNumbers) {
  Options({0, 0, 1, 1, 0});
  for (int32_t i = 0; i < 10000; ++i) {
    std::string detail = "page " + std::to_string(i % 2500);
    int32_t n = 0;
    Marker(1 + i % 4, detail.c_str(), &n);
    ASSERT_GT(n, 0);
  }
  int32_t count = 0, number = 0, last = 0;
  while ((number = CiteNumNext(number, nullptr, nullptr)) != 0) {
    EXPECT_EQ(number, last + 1);
    last = number;
    ++count;
  }
  EXPECT_EQ(count, 2500); // a detail's number decides its source: 2500 distinct citations
}

} // namespace
