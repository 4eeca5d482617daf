// The cover page settings: record 3 of the definition list read back as stored, empty texts
// left out of the record, long texts cut to their fields.
#include "reports/web_cover.h"

#include "core/list.h"
#include "core/tagged_record.h"
#include "reports/report_options.h"
#include "tests/core/family_file_fixture.h"

#include <gtest/gtest.h>

namespace {

// Stores a filled cover and loads it into a fresh WebCover, so the values compared come from the
// stored record and not from the object that was filled. HasTag looks at the raw record, since a
// loaded cover shows an absent text and an empty one alike. The second store starts from the
// loaded copy, so the tags then missing were removed from a record that had held them.
class WebCoverTest : public FamilyFileTest {};

bool HasTag(int16_t tag) {
  MemOwned rec(MemAlloc(64));
  if (ListReadRecord(REC_DEFINITION, rec.get(), WEB_COVER_RECORD) != 0) return false;
  MemLocked<uint8_t> p(rec.get());
  int16_t length = 0;
  RecFindTag({p.get(), MemSize(rec.get())}, tag, &length);
  // A tag that is not found gives length 0, so it counts as absent, as does a record that cannot
  // be read.
  return length > 0;
}

TEST_F(WebCoverTest, SettingsRoundTripAndEmptyTextsLeaveTheirTagsOut) {
  WebCover none;
  EXPECT_EQ(WebCoverLoad(none), 1);
  EXPECT_TRUE(none.author.empty());
  EXPECT_EQ(none.styleId, 0);

  WebCover cover;
  cover.author = "The Smith Family";
  cover.graphicOn = 1;
  cover.graphicPath = "/home/u/Pictures/crest.png";
  cover.styleId = 57;
  // The literal is split because b is a hex digit: \xABb would be read as one escape.
  cover.introduction = std::string("Welcome \xAB"
                                   "b\xBB"
                                   "home\xAB/b\xBB") +
                       "\r\nLine two";
  cover.email = "ann@example.org";
  cover.webPage = "example.org";
  cover.address = "1 Main St\r\nSpringfield";
  cover.phone = "555-0100";
  ASSERT_EQ(WebCoverStore(cover), 0);
  WebCover back;
  ASSERT_EQ(WebCoverLoad(back), 0);
  EXPECT_EQ(back.author, cover.author);
  EXPECT_EQ(back.graphicOn, 1);
  EXPECT_EQ(back.graphicPath, cover.graphicPath);
  EXPECT_EQ(back.styleId, 57);
  EXPECT_EQ(back.introduction, cover.introduction);
  EXPECT_EQ(back.email, cover.email);
  EXPECT_EQ(back.webPage, cover.webPage);
  EXPECT_EQ(back.address, cover.address);
  EXPECT_EQ(back.phone, cover.phone);
  EXPECT_TRUE(back.fax.empty());
  for (int16_t tag : {10, 20, 25, 30, 40, 50, 60, 70, 80})
    EXPECT_TRUE(HasTag(tag)) << tag;
  EXPECT_FALSE(HasTag(WEB_COVER_TAG_FAX));

  // Emptied fields are deleted; texts longer than their fields are cut.
  back.author.clear();
  // Zero is kept as no tag at all, like an empty text.
  back.graphicOn = 0;
  back.introduction = std::string(6000, 'x');
  back.fax = std::string(300, '9');
  ASSERT_EQ(WebCoverStore(back), 0);
  WebCover again;
  ASSERT_EQ(WebCoverLoad(again), 0);
  EXPECT_FALSE(HasTag(WEB_COVER_TAG_AUTHOR));
  EXPECT_FALSE(HasTag(WEB_COVER_TAG_GRAPHIC_ON));
  EXPECT_EQ(again.introduction.size(), 5000u);
  EXPECT_EQ(again.fax.size(), 255u);
  EXPECT_EQ(again.email, cover.email);
}

TEST_F(WebCoverTest, SeparateSurnamePageIsAReportIndexOption) {
  WebCoverSetSeparateSurnames(1);
  EXPECT_EQ(WebCoverSeparateSurnames(), 1);
  // Read by its settings key, past the cover's own getter, to show where the value is kept.
  EXPECT_EQ(SettingsGetShort(RIDX_OPT_SURNAME_PAGE), 1);
  WebCoverSetSeparateSurnames(0);
  EXPECT_EQ(WebCoverSeparateSurnames(), 0);
}

} // namespace
