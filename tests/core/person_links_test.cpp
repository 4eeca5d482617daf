/*
 * Checks the links between people and families, which are stored twice: a person lists spouse and
 * parent families, and a family names its husband, wife and children. The tests make records
 * through the fixture's helpers, run link operations and read the stored values back; many end
 * with CheckLinks, whose empty answer means that the two sides agree. Stored fields are changed by
 * reading a record into gPersonRec or gFamilyRec, editing it there and writing it back. Further
 * tests run random operations, make writes fail halfway and check how record numbers are given
 * out.
 */
#include "core/item_block.h"
#include "core/person_links.h"
#include "core/person_queries.h"
#include "core/record_items.h"
#include "core/services/card.h"
#include "core/value_list.h"
#include "tests/core/family_file_fixture.h"

#include <random>

using Links = FamilyFileTest;
using V = std::vector<int32_t>;

TEST_F(Links, FamilyNewTakesThePartnersFirstFreeSpouseSlot) {
  int32_t h = Person(1, "Al", "Smith");
  int32_t f1 = FamilyNew(h, 0), f2 = FamilyNew(h, 0), f3 = FamilyNew(h, 0);
  EXPECT_EQ(Spouses(h), (V{f1, f2, f3}));
  // The spouse slots are consecutive tags, so index 2 is tag TAG_SPOUSES + 2. With slots 0 to 2
  // taken, the first free one is 3.
  EXPECT_EQ(Long(REC_PERSON, h, TAG_SPOUSES + 2), f3);
  EXPECT_EQ(PersonGetSpouseFamily(h, 2), f3);
  EXPECT_EQ(PersonFreeSpouseSlot(h), 3);
  EXPECT_NE(Long(REC_PERSON, h, TAG_CHANGED), 0);
  EXPECT_EQ(CheckLinks(), "");
}

TEST_F(Links, FamilyNewRefusesAPartnerWithFiftySpouseFamilies) {
  int32_t h = Person(1);
  for (int i = 0; i < 50; ++i)
    ASSERT_GT(FamilyNew(h, Person(2)), 0);
  int32_t w = Person(2);
  int32_t before = 0;
  // ListScan fills only the results it gets a pointer for. The fourth argument receives the number
  // of records in use.
  ListScan(REC_FAMILY, nullptr, nullptr, &before, nullptr, nullptr, nullptr);
  // The partner h is full while w still has room. The refusal must come before anything stays
  // written: no new family record, and no link in w's list.
  EXPECT_EQ(FamilyNew(h, w), 0);
  int32_t after = 0;
  ListScan(REC_FAMILY, nullptr, nullptr, &after, nullptr, nullptr, nullptr);
  EXPECT_EQ(after, before);
  EXPECT_TRUE(Spouses(w).empty());
  // Putting the full person into an existing family is refused as well, here with 1.
  EXPECT_EQ(FamilySetPartner(FamilyNew(0, w), h, 1), 1);
  EXPECT_EQ(CheckLinks(), "");
}

TEST_F(Links, RemovingASpouseFamilyMovesThePreferredIndexWithIt) {
  // The preferred index must go on pointing at the same family. Removing slot 1 moves an index of
  // 2 down to 1; removing the preferred family itself, slot 2, sets it back to 0; removing a later
  // slot leaves it alone.
  struct Case {
    int removeIndex;
    int16_t prefBefore;
    int16_t prefAfter;
  } cases[] = {{1, 2, 1}, {2, 2, 0}, {0, 1, 0}, {1, 0, 0}};
  for (const Case& c : cases) {
    int32_t h = Person(1);
    V fams = {FamilyNew(h, 0), FamilyNew(h, 0), FamilyNew(h, 0)};
    ListReadRecord(REC_PERSON, gPersonRec, h);
    RecSetShort(gPersonRec, TAG_PREF_SPOUSE, c.prefBefore);
    ListWriteRecord(REC_PERSON, gPersonRec);
    int32_t removed = fams[c.removeIndex];
    // Each of the two calls clears one side of the link. The second answers how many spouse
    // families are left, 2 of 3, and gives -1 when there is no such person.
    FamilyRemovePartner(removed, h);
    EXPECT_EQ(PersonRemoveSpouseFamily(h, removed), 2);
    fams.erase(fams.begin() + c.removeIndex);
    EXPECT_EQ(Spouses(h), fams);
    EXPECT_EQ(Short(REC_PERSON, h, TAG_PREF_SPOUSE), c.prefAfter) << c.removeIndex;
    FamilyDelete(removed);
  }
  EXPECT_EQ(PersonRemoveSpouseFamily(0, 1), -1);
  EXPECT_EQ(CheckLinks(), "");
}

TEST_F(Links, MoveChildPutsTheChildBeforeTheTarget) {
  // Both numbers count from 0. Child 1 with target 2 makes B the third child, giving ACBD. Target
  // 4 equals the number of children and means the end, while 9 lies beyond it and changes nothing.
  struct Case {
    int16_t target, child;
    const char* order;
  } cases[] = {{0, 3, "DABC"}, {4, 1, "ACDB"}, {2, 1, "ACBD"},
               {1, 1, "ABCD"}, {4, 3, "ABCD"}, {9, 1, "ABCD"}};
  for (const Case& c : cases) {
    int32_t f = FamilyNew(Person(1), Person(2));
    V kids;
    for (int i = 0; i < 4; ++i) {
      kids.push_back(Person(0));
      // FamilyAddChild answers the slot the child got, so this also proves that children are
      // appended in order.
      ASSERT_EQ(FamilyAddChild(f, kids.back()), i);
    }
    FamilyMoveChild(f, c.target, c.child);
    V want;
    for (const char* p = c.order; *p; ++p)
      want.push_back(kids[*p - 'A']);
    EXPECT_EQ(Children(f), want) << c.order;
  }
  EXPECT_EQ(CheckLinks(), "");
}

// The marker stands in the first child slot. Loading and counting must not take it for a child,
// and the first real child overwrites it and gets slot 0. Adding the same child again answers that
// slot without a second entry.
TEST_F(Links, AChildReplacesTheNoChildrenMarker) {
  int32_t f = FamilyNew(Person(1), Person(2));
  ListReadRecord(REC_FAMILY, gFamilyRec, f);
  RecSetLong(gFamilyRec, TAG_CHILDREN, static_cast<int32_t>(LINK_NO_CHILDREN));
  ListWriteRecord(REC_FAMILY, gFamilyRec);
  EXPECT_EQ(FamilyIsEmpty(f, 1), 0);
  CardCouple couple{};
  ListReadRecord(REC_FAMILY, gFamilyRec, f);
  EXPECT_EQ(FamilyRecLoadChildren(gFamilyRec, &couple), 0);
  EXPECT_EQ(couple.noChildren, 1);
  EXPECT_EQ(FamilyRecCountChildren(gFamilyRec, 0), 0);
  int32_t c = Person(0);
  EXPECT_EQ(FamilyAddChild(f, c), 0);
  EXPECT_EQ(Long(REC_FAMILY, f, TAG_CHILDREN), c);
  EXPECT_EQ(FamilyAddChild(f, c), 0); // already there
  EXPECT_EQ(Children(f), V{c});
  EXPECT_EQ(CheckLinks(), "");
}

TEST_F(Links, AnIdWithNoPersonLeavesTheNoChildrenMarker) {
  int32_t p = Person(1);
  int32_t f = FamilyNew(p, Person(2));
  ListReadRecord(REC_FAMILY, gFamilyRec, f);
  RecSetLong(gFamilyRec, TAG_CHILDREN, static_cast<int32_t>(LINK_NO_CHILDREN));
  ListWriteRecord(REC_FAMILY, gFamilyRec);
  // The second value has only the mark bit of a child link set; the bits that hold the person
  // number are 0, so it names nobody, just as 0 does.
  for (int32_t none : {0, 0x01000000}) {
    EXPECT_EQ(FamilyAddChildLink(f, none), -1) << none;
    FamilyRemoveChild(f, none);
    EXPECT_EQ(static_cast<uint32_t>(Long(REC_FAMILY, f, TAG_CHILDREN)), LINK_NO_CHILDREN) << none;
    // The person's side refuses these values too, with 0 for nothing added.
    ListReadRecord(REC_PERSON, gPersonRec, p);
    EXPECT_EQ(LinkAddId(gPersonRec, none, TAG_PARENTS, LINK_MAX_PARENTS), 0) << none;
  }
  EXPECT_EQ(CheckLinks(), "");
}

// A child link packs three values into one word: the person number in the low bits, the mark at
// bit 24 and the status in the top four bits. Number 0x12345 with mark 1 and status 9 gives
// 0x91012345.
TEST_F(Links, ChildLinkValuesSplitAndJoin) {
  ChildLink link = 0x12345;
  int16_t mark = 1, status = 9;
  LinkJoinChild(&link, &mark, &status);
  EXPECT_EQ(link, 0x91012345u);
  EXPECT_EQ(LinkChildStatus(link), 9);
  EXPECT_EQ(LinkChildIsDirect(link), 1);
  int16_t m = 0, s = 0;
  // The split also strips the mark and status from the link itself, so the variable holds the bare
  // number afterwards.
  LinkSplitChild(&link, &m, &s);
  EXPECT_EQ(link, 0x12345u);
  EXPECT_EQ(m, 1);
  EXPECT_EQ(s, 9);
  // Null pointers add nothing, so the number stays as it is.
  LinkJoinChild(&link, nullptr, nullptr);
  EXPECT_EQ(link, 0x12345u);
}

TEST_F(Links, ChildWithStatusNineCountsAsPresent) {
  int32_t h = Person(1), w = Person(2), c = Person(0);
  int32_t f = FamilyNew(h, w);
  FamilyNew(h, 0); // h has another family
  FamilyAddChild(f, c);
  ListReadRecord(REC_FAMILY, gFamilyRec, f);
  // Status 9 is written straight into the link without the mark. FamilyGetChild must still answer
  // the bare number.
  RecSetLong(gFamilyRec, TAG_CHILDREN,
             static_cast<int32_t>(0x90000000u | static_cast<uint32_t>(c)));
  ListWriteRecord(REC_FAMILY, gFamilyRec);
  EXPECT_EQ(FamilyGetChild(f, 0, nullptr, nullptr), c);
  ListReadRecord(REC_FAMILY, gFamilyRec, f);
  // A mode above 0 counts the children with that status; mode 0 counts them whatever their status.
  EXPECT_EQ(FamilyRecCountChildren(gFamilyRec, 9), 1);
  EXPECT_EQ(FamilyRecCountChildren(gFamilyRec, 0), 1);
  // The family has a child, so h stays in it.
  FamilyUnlinkSpouse(h, f);
  EXPECT_TRUE(Exists(REC_FAMILY, f));
  EXPECT_EQ(Long(REC_FAMILY, f, TAG_HUSBAND), h);
  EXPECT_EQ(Long(REC_FAMILY, f, TAG_WIFE), 0);
  EXPECT_EQ(Spouses(w).size(), 1u); // w got a family of her own
  EXPECT_NE(Spouses(w)[0], f);
  EXPECT_EQ(Long(REC_FAMILY, Spouses(w)[0], TAG_WIFE), w);
  EXPECT_EQ(CheckLinks(), "");
}

// The family f has no child and p has another family, so f is deleted instead of keeping p. The
// other partner would be left without a family and gets a new one, in the wife's place.
TEST_F(Links, UnlinkSpouseDissolvesAChildlessFamilyOfAPersonWithAnother) {
  int32_t p = Person(1), q = Person(2);
  int32_t other = FamilyNew(p, 0);
  int32_t f = FamilyNew(p, q);
  FamilyUnlinkSpouse(p, f);
  EXPECT_FALSE(Exists(REC_FAMILY, f));
  EXPECT_EQ(Spouses(p), V{other});
  ASSERT_EQ(Spouses(q).size(), 1u);
  EXPECT_EQ(Long(REC_FAMILY, Spouses(q)[0], TAG_WIFE), q);
  // A person who is not a partner changes nothing.
  int32_t stranger = Person(1);
  FamilyUnlinkSpouse(stranger, other);
  EXPECT_EQ(Long(REC_FAMILY, other, TAG_HUSBAND), p);
  EXPECT_EQ(CheckLinks(), "");
}

TEST_F(Links, CheckNewChildRefusesAPartnerOrAPartnersParent) {
  int32_t gf = Person(1, "Old", "Smith"), gm = Person(2, "Ma", "Jones");
  int32_t h = Person(1, "Al", "Smith"), w = Person(2, "Bea", "Brown");
  int32_t grandparents = FamilyNew(gf, gm);
  FamilyAddChild(grandparents, w);
  int32_t f = FamilyNew(h, w);
  // Each of these would close a loop. If gf became a child of f, his new mother w would also be
  // his daughter.
  for (int32_t p : {h, w, gf, gm}) {
    // Forgets the boxes shown so far, so that each pass has to show its own message 34.
    MsgBoxTestReset();
    EXPECT_EQ(FamilyCheckNewChild(f, p), 1) << p;
    EXPECT_EQ(MsgBoxLastShown(), 34);
  }
  // With no husband the wife still cannot become her own child.
  int32_t lone = FamilyNew(0, Person(2, "Cy", "Lone"));
  int32_t loneWife = Long(REC_FAMILY, lone, TAG_WIFE);
  MsgBoxTestReset();
  EXPECT_EQ(FamilyCheckNewChild(lone, loneWife), 1);
  EXPECT_EQ(MsgBoxLastShown(), 34);
  MsgBoxTestReset();
  EXPECT_EQ(FamilyCheckNewChild(lone, Person(0, "Di", "Other")), 0);
  EXPECT_EQ(MsgBoxShownCount(), 0);
}

TEST_F(Links, CheckNewChildAsksOnlyForAStrangerWithAnotherName) {
  int32_t f = FamilyNew(Person(1, "Al", "Smith"), Person(2));
  // The argument is the answer given to a question box: with 2 the child is refused, with 1
  // accepted. The surname is compared without regard to case, so "SMITH" raises no question in a
  // Smith family.
  MsgBoxTestReset(2);
  EXPECT_EQ(FamilyCheckNewChild(f, Person(0, "Ed", "SMITH")), 0);
  EXPECT_EQ(MsgBoxShownCount(), 0);
  int32_t stranger = Person(0, "Ed", "Jones");
  EXPECT_EQ(FamilyCheckNewChild(f, stranger), 1);
  EXPECT_EQ(MsgBoxLastShown(), 33);
  MsgBoxTestReset(1);
  EXPECT_EQ(FamilyCheckNewChild(f, stranger), 0);
  // A person with parents already is not asked about.
  FamilyAddChild(FamilyNew(0, 0), stranger);
  // The refusing answer is set on purpose: if a question were asked after all, the result would be
  // 1.
  MsgBoxTestReset(2);
  EXPECT_EQ(FamilyCheckNewChild(f, stranger), 0);
  EXPECT_EQ(MsgBoxShownCount(), 0);
}

TEST_F(Links, FullFamilyRefusesAChild) {
  int32_t f = FamilyNew(Person(1), Person(2));
  for (int i = 0; i < 50; ++i)
    ASSERT_EQ(FamilyAddChild(f, Person(0)), i);
  int32_t extra = Person(0);
  // All 50 child slots are taken. The person must not be left with a parent link to a family that
  // does not list them.
  EXPECT_EQ(FamilyAddChild(f, extra), -1);
  EXPECT_TRUE(Parents(extra).empty());
  MsgBoxTestReset();
  EXPECT_EQ(FamilyCheckNewChild(f, extra), 1);
  EXPECT_EQ(MsgBoxLastShown(), 15);
  EXPECT_EQ(CheckLinks(), "");
}

TEST_F(Links, APersonWithTenParentFamiliesIsRefusedWithNoHalfLink) {
  int32_t c = Person(0);
  for (int i = 0; i < 10; ++i)
    ASSERT_GE(FamilyAddChild(FamilyNew(0, 0), c), 0);
  int32_t f = FamilyNew(Person(1), Person(2));
  // The family has room, but the person's ten parent slots are full. The child must not stay in
  // the family's list when the other side cannot be written.
  EXPECT_EQ(FamilyAddChild(f, c), -1);
  EXPECT_TRUE(Children(f).empty());
  EXPECT_EQ(Parents(c).size(), 10u);
  EXPECT_EQ(CheckLinks(), "");
}

TEST_F(Links, EmptyFamilyModes) {
  int32_t f = FamilyNew(0, 0);
  EXPECT_EQ(FamilyIsEmpty(f, 0), 1);
  EXPECT_EQ(FamilyIsEmpty(f, 1), 1);
  int32_t a = Person(0);
  FamilyAddChild(f, a);
  EXPECT_EQ(FamilyIsEmpty(f, 1), 0);
  // Mode 2 still calls a family empty when it holds a single child, which mode 1 does not. A
  // second child makes it count as used.
  EXPECT_EQ(FamilyIsEmpty(f, 2), 1);
  FamilyAddChild(f, Person(0));
  EXPECT_EQ(FamilyIsEmpty(f, 2), 0);
  int32_t g = FamilyNew(Person(1), 0);
  EXPECT_EQ(FamilyIsEmpty(g, 0), 0);
}

// The file must not end up without a family. When the last one is dissolved, an empty one takes
// its place and becomes the home family.
TEST_F(Links, DissolvingTheOnlyEmptyHomeFamilyLeavesANewHomeFamily) {
  int32_t f = FamilyNew(0, 0);
  SettingsSetHomeFamily(f);
  FamilyDissolve(f);
  int32_t used = 0, first = 0;
  ListScan(REC_FAMILY, &first, nullptr, &used, nullptr, nullptr, nullptr);
  EXPECT_EQ(used, 1);
  EXPECT_EQ(SettingsHomeFamily(), first);
  EXPECT_EQ(FamilyIsEmpty(first, 0), 1);
}

TEST_F(Links, DeletingTheHomeFamilyChoosesAnExistingOne) {
  int32_t a = FamilyNew(0, 0), b = FamilyNew(0, 0), c = FamilyNew(0, 0);
  SettingsSetHomeFamily(b);
  FamilyDelete(b);
  EXPECT_EQ(SettingsHomeFamily(), a);
  // A number that is still in use comes back unchanged. For the deleted b the answer is a, by now
  // the home family.
  EXPECT_EQ(FamilyValidateId(c), c);
  EXPECT_EQ(FamilyValidateId(b), a);
}

TEST_F(Links, SetPartnerPrunesEmptyFamiliesAndAddsTheSpouseLink) {
  int32_t p = Person(1);
  // Answers the number of the family it made, or 0 when the person already has one and nothing was
  // done.
  int32_t own = PersonEnsureFamily(p);
  EXPECT_GT(own, 0);
  EXPECT_EQ(PersonEnsureFamily(p), 0);
  int32_t w = Person(2);
  int32_t f = FamilyNew(0, w);
  // Role 1 is the husband and role 2 the wife. Role 3 below is neither and is refused with 1.
  EXPECT_EQ(FamilySetPartner(f, p, 1), 0);
  EXPECT_FALSE(Exists(REC_FAMILY, own)); // held only p
  EXPECT_EQ(Spouses(p), V{f});
  EXPECT_EQ(FamilySetPartner(f, p, 3), 1);
  EXPECT_EQ(CheckLinks(), "");
}

TEST_F(Links, PartnerOrderFollowsSex) {
  int32_t a = Person(2), b = Person(1);
  int32_t f = FamilyNew(a, b); // wrong way round
  // CheckLinks also reports partners in the wrong order by sex, even when the links themselves
  // match on both sides.
  EXPECT_NE(CheckLinks(), "");
  PersonFixPartnerOrder(a);
  EXPECT_EQ(Long(REC_FAMILY, f, TAG_HUSBAND), b);
  EXPECT_EQ(Long(REC_FAMILY, f, TAG_WIFE), a);
  EXPECT_EQ(CheckLinks(), "");
  // A woman set as husband beside a man: the check swaps them; a stranger only beeps.
  FamilySetPartner(f, a, 1);
  FamilySetPartner(f, b, 2);
  // For a partner of the family the answer is 0, whether or not a swap was needed. Somebody who is
  // not in it gets 1.
  EXPECT_EQ(FamilyCheckPartnerSex(a, f), 0);
  EXPECT_EQ(Long(REC_FAMILY, f, TAG_HUSBAND), b);
  uint32_t beeps = OsBeepCount();
  EXPECT_EQ(FamilyCheckPartnerSex(Person(1), f), 1);
  EXPECT_EQ(OsBeepCount(), beeps + 1);
  // Two women stay as they are.
  int32_t g = FamilyNew(Person(2), Person(2));
  int32_t gh = Long(REC_FAMILY, g, TAG_HUSBAND);
  EXPECT_EQ(FamilyCheckPartnerSex(gh, g), 0);
  EXPECT_EQ(Long(REC_FAMILY, g, TAG_HUSBAND), gh);
}

TEST_F(Links, OneSidedLinksAndTheChildrensPartnerOrder) {
  // A son married to a woman entered as the husband: fixing the children's couples swaps them.
  int32_t son = Person(1), wife = Person(2), daughter = Person(2), husband = Person(1);
  int32_t parents = FamilyNew(Person(1), Person(2));
  int32_t hisCouple = FamilyNew(wife, son);
  int32_t herCouple = FamilyNew(daughter, husband);
  for (int32_t child : {son, daughter}) {
    // FamilyAddChildLink writes the family's side alone, so the parent family has to be added to
    // the person separately. The second attempt answers 0 and leaves one entry.
    ASSERT_GE(FamilyAddChildLink(parents, child), 0);
    EXPECT_EQ(PersonAddParentFamily(child, parents), 1);
    EXPECT_EQ(PersonAddParentFamily(child, parents), 0); // already listed
    EXPECT_EQ(Parents(child), V{parents});
  }
  // Goes from the family through its children to the couples they belong to. Both couples here
  // were entered the wrong way round, one with the son as wife and one with the daughter as
  // husband.
  FamilyFixChildrenPartnerOrder(parents);
  EXPECT_EQ(Long(REC_FAMILY, hisCouple, TAG_HUSBAND), son);
  EXPECT_EQ(Long(REC_FAMILY, hisCouple, TAG_WIFE), wife);
  EXPECT_EQ(Long(REC_FAMILY, herCouple, TAG_HUSBAND), husband);
  EXPECT_EQ(Long(REC_FAMILY, herCouple, TAG_WIFE), daughter);
  EXPECT_EQ(CheckLinks(), "");
}

TEST_F(Links, UnlinkingAndDeletingAPersonLeavesNoLinkToIt) {
  int32_t h = Person(1), w = Person(2), c = Person(0), d = Person(0);
  int32_t f = FamilyNew(h, w);
  FamilyAddChild(f, c);
  FamilyAddChild(f, d);
  int32_t parentsOfH = FamilyNew(0, 0);
  FamilyAddChild(parentsOfH, h);
  // The links go before the record, because the person's own lists are what leads to the families
  // to be changed. Family f stays, since w and the children are still in it.
  PersonUnlinkSpouses(h);
  PersonUnlinkParents(h);
  PersonDelete(h);
  EXPECT_FALSE(Exists(REC_PERSON, h));
  EXPECT_FALSE(Exists(REC_FAMILY, parentsOfH)); // no partners left
  EXPECT_EQ(Children(f), (V{c, d}));
  EXPECT_EQ(CheckLinks(), "");
  // With its last partner gone, the family is deleted although it has two children, and their
  // parent links go with it.
  PersonUnlinkSpouses(w);
  EXPECT_FALSE(Exists(REC_FAMILY, f));
  EXPECT_TRUE(Parents(c).empty());
  EXPECT_EQ(CheckLinks(), "");
}

TEST_F(Links, QuestionsAnswerFromTheRightRecords) {
  int32_t h = Person(1), w = Person(2), c = Person(0);
  int32_t f = FamilyNew(h, w), g = FamilyNew(h, 0);
  FamilyAddChild(f, c);
  int32_t father = 0, mother = 0;
  EXPECT_EQ(PersonGetParents(c, &father, &mother), f);
  EXPECT_EQ(father, h);
  EXPECT_EQ(mother, w);
  EXPECT_EQ(PersonGetSpouse(h, 0), w);
  EXPECT_EQ(PersonGetSpouse(w, 0), h);
  EXPECT_EQ(FamilyPickPartner(g, 1), 0);
  EXPECT_EQ(FamilyPickPartner(FamilyNew(0, w), 0), w);
  // The search goes round in a circle: after g, the last family, comes f again. Someone without
  // spouse families gets 0.
  EXPECT_EQ(PersonNextSpouseFamily(h, f), g);
  EXPECT_EQ(PersonNextSpouseFamily(h, g), f);
  EXPECT_EQ(PersonNextSpouseFamily(c, f), 0);
  // There are two families but only one spouse, because g has no second partner.
  EXPECT_EQ(PersonCountSpouses(h), 1);
  EXPECT_EQ(PersonCountChildren(h), 1);
  ListReadRecord(REC_PERSON, gPersonRec, h);
  EXPECT_EQ(PersonRecHasChildren(gPersonRec), 1);
  // While key 0x10 is held, the question is answered with 0 although there is a child. The key is
  // released again below so that the later questions are not affected.
  OsSetKeyDown(0x10, true);
  EXPECT_EQ(PersonRecHasChildren(gPersonRec), 0);
  OsSetKeyDown(0x10, false);
  EXPECT_EQ(PersonRecLastHusband(gPersonRec), h);
  ListSetFlag(REC_PERSON, w, 1, 1);
  ListReadRecord(REC_PERSON, gPersonRec, c);
  EXPECT_EQ(PersonRecCountParents(gPersonRec, 0), 1);
  EXPECT_EQ(PersonRecCountParents(gPersonRec, 1), 1);
  EXPECT_EQ(PersonGetPreferredFamily(h), f);
  EXPECT_EQ(PersonGetSpouseFamily(0, 0), 0);
  // Family 0 answers 1 and clears the results. The father still held h from the call above, so a
  // value left untouched would show.
  EXPECT_EQ(FamilyGetPartners(0, &father, &mother), 1);
  EXPECT_EQ(father, 0);
}

// Random sequences of link operations as the dialogs and the card make them; the invariants
// must hold after every step.
TEST_F(Links, RandomLinkOperationsKeepTheInvariants) {
  // The seed is fixed and the numbers are taken straight from the generator, whose sequence the
  // C++ standard defines, so a failing step can be repeated.
  std::mt19937 rng(20261221);
  // Gives 0 to n - 1. The argument must not be 0, because it is used as a divisor.
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<uint32_t>(n)); };
  std::vector<int32_t> people;
  for (int i = 0; i < 40; ++i)
    people.push_back(Person(static_cast<int16_t>(pick(3))));
  // Deleted people stay in the vector, so the draw is repeated up to 20 times. It can still end
  // with 0, and the operations below have to allow for that.
  auto anyPerson = [&]() -> int32_t {
    for (int tries = 0; tries < 20; ++tries) {
      int32_t p = people[pick(static_cast<int>(people.size()))];
      if (Exists(REC_PERSON, p)) return p;
    }
    return 0;
  };
  auto anyFamily = [&]() -> int32_t {
    int32_t last = 0;
    ListScan(REC_FAMILY, nullptr, &last, nullptr, nullptr, nullptr, nullptr);
    // Family numbers run from 1 to last with gaps where families were deleted. The test of last
    // also keeps pick from being called with 0.
    for (int tries = 0; tries < 20 && last > 0; ++tries) {
      int32_t f = 1 + pick(last);
      if (Exists(REC_FAMILY, f)) return f;
    }
    return 0;
  };
  // Both partners are read before either is handled, since the first call may swap them.
  // CheckLinks counts a wrong order as an error, so this has to follow each operation that can
  // cause one.
  auto fixOrder = [&](int32_t f) {
    int32_t h = 0, w = 0;
    FamilyGetPartners(f, &h, &w);
    if (h) PersonFixPartnerOrder(h);
    if (w) PersonFixPartnerOrder(w);
  };
  for (int step = 0; step < 3000; ++step) {
    int op = pick(12);
    int32_t p = anyPerson(), q = anyPerson(), f = anyFamily();
    switch (op) {
    case 1:
      if (p) PersonEnsureFamily(p);
      break;
    case 0: {
      // One time in four a place is left empty, which gives families with one partner or none. The
      // two draws can hit the same person, who may not be both partners.
      int32_t h = pick(4) ? p : 0, w = pick(4) ? q : 0;
      if (h && w && h == w) w = 0;
      // A swap is made for a woman in the first place or a man in the second. People of sex 0 stay
      // where they were drawn.
      if (Short(REC_PERSON, h, TAG_SEX) == 2 || Short(REC_PERSON, w, TAG_SEX) == 1) std::swap(h, w);
      fixOrder(FamilyNew(h, w));
      break;
    }
    case 2:
    case 3:
      if (f && p) FamilyAddChild(f, p);
      break;
    case 4:
      // The two were drawn independently, so p may not be a child of f at all. Both removals must
      // then leave the records as they are.
      if (f && p) {
        FamilyRemoveChild(f, p);
        PersonRemoveParentFamily(p, f);
      }
      break;
    case 5:
      if (f && p) {
        int16_t role = static_cast<int16_t>(1 + pick(2));
        int32_t old = Long(REC_FAMILY, f, role == 1 ? TAG_HUSBAND : TAG_WIFE);
        int32_t other = Long(REC_FAMILY, f, role == 1 ? TAG_WIFE : TAG_HUSBAND);
        // Leaves the switch only, so the links are still checked for this step.
        if (old == p || other == p || PersonFreeSpouseSlot(p) >= 50) break;
        // The replaced partner's own list still names f, so that side is cleared before p takes
        // the place. Afterwards a family is made for that partner if none is left.
        if (old) PersonRemoveSpouseFamily(old, f);
        FamilySetPartner(f, p, role);
        if (Exists(REC_FAMILY, f)) FamilyCheckPartnerSex(p, f);
        fixOrder(f);
        if (old) PersonEnsureFamily(old);
      }
      break;
    case 6: {
      int32_t h = 0, w = 0;
      // Family 0 gives two zeros here, so a draw that found no family does nothing.
      FamilyGetPartners(f, &h, &w);
      int32_t who = pick(2) ? h : w;
      if (who) {
        FamilyUnlinkSpouse(who, f);
        PersonFixPartnerOrder(who);
      }
      break;
    }
    case 7:
      if (f) FamilyDissolve(f);
      break;
    case 8:
      if (p) PersonUnlinkParents(p);
      break;
    case 9:
      // Nobody is added during the run, so each deletion leaves fewer people to draw from. The
      // extra draw lets only one in three of these steps delete.
      if (p && pick(3) == 0) {
        // The partners left behind are put in order by sex, as Delete People does.
        std::vector<int32_t> partners;
        // Collected first, because after the unlinking the person's list no longer leads to the
        // partners.
        for (int32_t g : Spouses(p))
          partners.push_back(FamilyGetSpouseOf(p, g));
        PersonUnlinkSpouses(p);
        for (int32_t other : partners)
          if (other) PersonFixPartnerOrder(other);
        PersonUnlinkParents(p);
        PersonDelete(p);
      }
      break;
    case 10:
      // The ranges reach past the end of small families, so targets and children that do not exist
      // are tried as well.
      if (f) FamilyMoveChild(f, static_cast<int16_t>(pick(6)), static_cast<int16_t>(pick(5)));
      break;
    case 11:
      if (p) PersonPruneEmptyFamilies(p);
      break;
    }
    std::string errors = CheckLinks();
    // Stops at the first broken step, since any later error could be a mere result of it.
    ASSERT_EQ(errors, "") << "step " << step << " op " << op << " p " << p << " q " << q << " f "
                          << f;
  }
}

TEST_F(Links, APartnerWhoseRecordIsGoneGetsNoNewFamily) {
  int32_t h = Person(1), w = Person(2), gone = Person(2);
  int32_t f = FamilyNew(h, w), g = FamilyNew(h, gone);
  // Removes just the record and leaves the links to it, unlike the calls that unlink a person
  // first.
  ListDeleteRecord(REC_PERSON, w); // damaged: f still names her
  ListDeleteRecord(REC_PERSON, gone);
  EXPECT_EQ(FamilyNew(0, w), 0);
  EXPECT_EQ(FamilyNew(h, gone), 0);
  // A partner left behind normally gets a new family. Here that partner has no record, and a new
  // family would again name a missing person.
  FamilyUnlinkSpouse(h, g);
  FamilyDissolve(f);
  int32_t last = 0;
  ListScan(REC_FAMILY, nullptr, &last, nullptr, nullptr, nullptr, nullptr);
  // Goes through the numbers up to the last, past the gaps, and accepts for each partner either an
  // empty place or a person who exists.
  for (int32_t id = 1; id <= last; ++id) {
    if (!Exists(REC_FAMILY, id)) continue;
    for (int16_t tag : {TAG_HUSBAND, TAG_WIFE}) {
      int32_t partner = Long(REC_FAMILY, id, tag);
      EXPECT_TRUE(partner == 0 || Exists(REC_PERSON, partner)) << "family " << id;
    }
  }
  ASSERT_EQ(Spouses(h).size(), 1u); // the family of his own
  EXPECT_EQ(Long(REC_FAMILY, Spouses(h)[0], TAG_HUSBAND), h);
  EXPECT_EQ(CheckLinks(), "");
}

TEST_F(Links, DeletingRecordsDeletesTheirNoteTexts) {
  int32_t p = Person(1);
  int32_t f = FamilyNew(p, 0);
  // Number 0 asks for a new text, and the answer is the number it was stored under.
  int32_t personNote = ListWriteText(REC_TEXT, 0, "about him", 0);
  int32_t familyNote = ListWriteText(REC_TEXT, 0, "about them", 0);
  ListReadRecord(REC_PERSON, gPersonRec, p);
  RecSetNoteId(gPersonRec, 50, personNote);
  ListWriteRecord(REC_PERSON, gPersonRec);
  ListReadRecord(REC_FAMILY, gFamilyRec, f);
  RecSetNoteId(gFamilyRec, 60, familyNote);
  ListWriteRecord(REC_FAMILY, gFamilyRec);
  PersonUnlinkSpouses(p); // the family is left with no partner and goes
  PersonDelete(p);
  // A length of 0 shows that the text is gone. The family's note has to go too, although the
  // family was deleted only as a result of the unlinking.
  EXPECT_EQ(ListTextLength(REC_TEXT, personNote), 0);
  EXPECT_EQ(ListTextLength(REC_TEXT, familyNote), 0);
  EXPECT_FALSE(Exists(REC_FAMILY, f));
}

TEST_F(Links, NewPeopleCiteTheAutomaticSource) {
  // The control case: with the settings untouched, a new person has no citation.
  EXPECT_EQ(Long(REC_PERSON, Person(1), TAG_CITATIONS), 0);
  SettingsSetShort(FS_OFF_SHOW_SOURCE_CITATIONS, 1);
  SettingsSetLong(FS_OFF_AUTOMATIC_SOURCE, 7);
  int32_t p = Person(1);
  ListReadRecord(REC_PERSON, gPersonRec, p);
  // The citations are a value list kept inside the field. The loaded copy belongs to the caller,
  // and MemOwned frees it.
  MemOwned list(ValueListLoad(gPersonRec, TAG_CITATIONS, VALUE_LIST_IN_FIELD));
  ASSERT_EQ(ValueListCount(list.get()), 1);
  int32_t value = 0;
  ValueListGet(list.get(), 0, &value, nullptr, 0);
  EXPECT_EQ(value, 7);
  EXPECT_EQ(Short(REC_PERSON, p, TAG_SEX), 1);
}

TEST_F(Links, RemovingAPartnerDropsOnlyAnUnmarriedStatus) {
  for (int16_t status : {FIELD_UNMARRIED, FIELD_MARRIAGE}) {
    int32_t h = Person(1), w = Person(2);
    int32_t f = FamilyNew(h, w);
    ListReadRecord(REC_FAMILY, gFamilyRec, f);
    MemOwned item(ItemNew(1, status));
    // Either status is stored as the couple's first item, which is read back below under
    // TAG_MARRIAGE. An unmarried status goes when a partner leaves, while a marriage stays on
    // record.
    FamilyRecPutCoupleItem(gFamilyRec, 0, status, item.get());
    ListWriteRecord(REC_FAMILY, gFamilyRec);
    EXPECT_EQ(FamilyRemovePartner(f, w), 1);
    // FamilyRemovePartner clears only the family's side; without this call CheckLinks would find w
    // still listing f.
    PersonRemoveSpouseFamily(w, f);
    ListReadRecord(REC_FAMILY, gFamilyRec, f);
    EXPECT_EQ(RecGetBytes(gFamilyRec, TAG_MARRIAGE, 20, nullptr) > 0, status != FIELD_UNMARRIED);
    EXPECT_EQ(FamilyRemovePartner(f, w), 0);
  }
  EXPECT_EQ(CheckLinks(), "");
}

TEST_F(Links, StoredIndexesOutsideTheirListsAreIgnored) {
  int32_t h = Person(1), c = Person(0);
  int32_t f = FamilyNew(h, 0), g = FamilyNew(h, 0);
  FamilyAddChild(f, c);
  ListReadRecord(REC_PERSON, gPersonRec, h);
  // Only two slots are in use, so 200 points at nothing. The preferred family then falls back to
  // the first, and the next removal stores 0.
  RecSetShort(gPersonRec, TAG_PREF_SPOUSE, 200);
  ListWriteRecord(REC_PERSON, gPersonRec);
  ListReadRecord(REC_PERSON, gPersonRec, c);
  RecSetShort(gPersonRec, TAG_PREF_PARENTS, -5);
  ListWriteRecord(REC_PERSON, gPersonRec);
  EXPECT_EQ(PersonGetPreferredFamily(h), f);
  // Unlike the spouse index, a bad parent index does not fall back to the first entry: the answer
  // is 0 although c has parents.
  EXPECT_EQ(PersonGetParentFamily(c), 0);
  FamilyRemovePartner(g, h);
  EXPECT_EQ(PersonRemoveSpouseFamily(h, g), 1);
  EXPECT_EQ(Short(REC_PERSON, h, TAG_PREF_SPOUSE), 0);
  // The child slots run from 0 to 49, so 50 is the first index past them.
  EXPECT_EQ(FamilyGetChild(f, 50, nullptr, nullptr), 0);
  EXPECT_EQ(FamilyGetChild(f, -1, nullptr, nullptr), 0);
  EXPECT_EQ(PersonGetSpouseFamily(h, 77), 0);
}

TEST_F(Links, ChildrenAreCountedByMarkDirectLineAndStatus) {
  int32_t f = FamilyNew(Person(1), Person(2));
  V kids;
  for (int i = 0; i < 4; ++i) {
    kids.push_back(Person(0));
    FamilyAddChild(f, kids.back());
  }
  // A: direct line with status 2; B: a marked person; C: status 2; D: plain.
  auto join = [](int32_t id, int16_t mark, int16_t status) {
    ChildLink link = static_cast<ChildLink>(id);
    LinkJoinChild(&link, &mark, &status);
    return static_cast<int32_t>(link);
  };
  ListReadRecord(REC_FAMILY, gFamilyRec, f);
  RecSetLong(gFamilyRec, TAG_CHILDREN, join(kids[0], 1, 2));
  RecSetLong(gFamilyRec, TAG_CHILDREN + 2, join(kids[2], 0, 2));
  ListWriteRecord(REC_FAMILY, gFamilyRec);
  // This mark sits on the person record, not in the family's child link, so the counting has to
  // look at the person as well.
  ListSetFlag(REC_PERSON, kids[1], 1, 1);
  struct Case {
    int16_t mode, count;
  } cases[] = {{-2, 1}, {-1, 1}, {0, 4}, {2, 2}, {3, 0}};
  for (const Case& c : cases) {
    ListReadRecord(REC_FAMILY, gFamilyRec, f);
    EXPECT_EQ(FamilyRecCountChildren(gFamilyRec, c.mode), c.count) << c.mode;
  }
  int16_t mark = -1, status = -1;
  EXPECT_EQ(FamilyGetChild(f, 0, &mark, &status), kids[0]);
  EXPECT_EQ(mark, 1);
  EXPECT_EQ(status, 2);
  EXPECT_EQ(FamilyGetChild(f, 4, &mark, &status), 0);
  CardCouple couple{};
  // Every slot starts with all bits set, so the load must clear the unused ones itself. Slots 4
  // and 49 are the first and last of these.
  std::fill(std::begin(couple.children), std::end(couple.children), 0xFFFFFFFFu);
  ListReadRecord(REC_FAMILY, gFamilyRec, f);
  EXPECT_EQ(FamilyRecLoadChildren(gFamilyRec, &couple), 4);
  EXPECT_EQ(couple.childCount, 4);
  EXPECT_EQ(couple.noChildren, 0);
  // The loaded list keeps the mark and status bits in the link, whereas FamilyGetChild above hands
  // them out separately.
  EXPECT_EQ(couple.children[0], static_cast<uint32_t>(join(kids[0], 1, 2)));
  EXPECT_EQ(couple.children[3], static_cast<uint32_t>(kids[3]));
  EXPECT_EQ(couple.children[4], 0u);
  EXPECT_EQ(couple.children[49], 0u);
  EXPECT_EQ(CheckLinks(), "");
}

// Wherever a write fails while a new person or family is written, the new record exists
// whole, with every link on both sides, or not at all. In batch work (write-through off, as
// imports run) only the records themselves take room, so every byte of them is tried.
class NewRecordFailures : public FamilyFileTest {
protected:
  void SetUp() override {
    FamilyFileTest::SetUp();
    h_ = Person(1, "John", std::string(100, 'J').c_str());
    w_ = Person(2, "Mary", std::string(100, 'M').c_str());
    StoreSetWriteThrough(0);
  }
  // The simulated failures are lifted and write-through is restored first, so that the fixture's
  // own cleanup runs under normal conditions.
  void TearDown() override {
    OsSimulateDiskFull(-1);
    MemFailAfter(0);
    StoreSetWriteThrough(1);
    FamilyFileTest::TearDown();
  }
  static int32_t Count(int16_t type) {
    int32_t used = 0;
    ListScan(type, nullptr, nullptr, &used, nullptr, nullptr, nullptr);
    return used;
  }
  // One attempt under a failure that fail() sets up; answers whether the family was made.
  template <typename Fail> bool Attempt(Fail fail, const std::string& round) {
    int32_t people = Count(REC_PERSON), families = Count(REC_FAMILY);
    fail(true);
    // Only these two calls run under the failure. The checks come after fail(false), so they read
    // and count without it.
    int32_t p = PersonNew(2);
    int32_t f = FamilyNew(h_, w_);
    fail(false);
    // The count and the answer must agree: a number means one more record, and 0 means that none
    // was left behind.
    EXPECT_EQ(Count(REC_PERSON), people + (p ? 1 : 0)) << round;
    if (p) {
      EXPECT_EQ(Short(REC_PERSON, p, TAG_SEX), 2) << round;
    }
    if (f) {
      EXPECT_EQ(Count(REC_FAMILY), families + 1) << round;
      for (int32_t who : {h_, w_}) {
        std::vector<int32_t> spouses = Spouses(who);
        // A new family goes into the first free slot, so it must be the last entry in both
        // partners' lists.
        EXPECT_TRUE(!spouses.empty() && spouses.back() == f) << round << ": " << who;
      }
    }
    // No partner may list a family that is gone: its number would be handed out again.
    for (int32_t who : {h_, w_})
      for (int32_t s : Spouses(who))
        EXPECT_TRUE(Exists(REC_FAMILY, s)) << round << ": " << who << " lists " << s;
    // Each round starts again from partners without families.
    for (int32_t who : {h_, w_}) {
      for (int32_t s : Spouses(who))
        ListDeleteRecord(REC_FAMILY, s);
      ListReadRecord(REC_PERSON, gPersonRec, who);
      // Clears all 50 spouse slots, from TAG_SPOUSES to TAG_SPOUSES + 49.
      RecDeleteTags(gPersonRec, TAG_SPOUSES, TAG_SPOUSES + 49);
      // ListWriteRecord takes no number, so the record to write is selected by a read. Passing 0
      // for the buffer keeps the edited copy from being overwritten.
      ListReadRecord(REC_PERSON, 0, who);
      EXPECT_EQ(ListWriteRecord(REC_PERSON, gPersonRec), 0);
    }
    if (p) ListDeleteRecord(REC_PERSON, p);
    return f != 0;
  }
  int32_t h_ = 0, w_ = 0;
};

TEST_F(NewRecordFailures, WhereverTheDiskFills) {
  int made = 0, refused = 0;
  // The free room grows from 0 to 1192 bytes in steps of eight, and -1 lifts the limit again.
  for (int64_t room = 0; room < 1200; room += 8) {
    bool f = Attempt([room](bool on) { OsSimulateDiskFull(on ? room : -1); },
                     "room " + std::to_string(room));
    (f ? made : refused)++;
  }
  // Both outcomes must occur. Otherwise the range of rooms would have missed the point where
  // success begins, and the test would prove little.
  EXPECT_GT(made, 0);
  EXPECT_GT(refused, 0);
}

// One write failing alone, as on a real full disk where the blocks a rewrite has just freed
// take the undo: then the links hold on both sides.
TEST_F(NewRecordFailures, WhereverOneWriteFails) {
  int made = 0, refused = 0;
  for (uint32_t n = 1; n <= 40; ++n) {
    int32_t families = Count(REC_FAMILY);
    // The count of families is captured before the attempt, so the checks inside can tell whether
    // one was added.
    bool f = Attempt(
        [n, this, families](bool on) {
          if (on) {
            MemFailAfter(n);
            return;
          }
          // This part runs right after the two calls and before Attempt clears the families, so
          // CheckLinks sees the state the failure left.
          MemFailAfter(0);
          EXPECT_EQ(CheckLinks(false), "") << n;
          EXPECT_TRUE(Count(REC_FAMILY) == families || Count(REC_FAMILY) == families + 1);
        },
        "allocation " + std::to_string(n));
    (f ? made : refused)++;
  }
  EXPECT_GT(made, 0);
  EXPECT_GT(refused, 0);
}

// New numbers come from a kept hint, not a walk from 1: the numbers must still be the lowest
// free ones, whatever was deleted, reserved or reloaded in between.
TEST_F(Links, NewPeopleAndFamiliesTakeTheLowestFreeNumber) {
  V people;
  for (int i = 0; i < 120; ++i)
    people.push_back(PersonNew(1));
  EXPECT_EQ(people.front(), 1);
  EXPECT_EQ(people.back(), 120);
  // The higher number is deleted first, so the hint has to move down to 5 and then find 77 again.
  // After both are filled, the next number is 121.
  PersonDelete(77);
  PersonDelete(5);
  EXPECT_EQ(PersonNew(1), 5);
  EXPECT_EQ(PersonNew(1), 77);
  EXPECT_EQ(PersonNew(1), 121);
  // A reserved number counts as taken although no record stands there, so the next person gets
  // 123.
  ListReserveSlot(REC_PERSON, 122);
  EXPECT_EQ(PersonNew(2), 123);
  PersonDelete(2);
  int32_t scanned = 0;
  // The fifth argument receives the lowest free number found by the scan, which the hint must
  // agree with.
  ListScan(REC_PERSON, nullptr, nullptr, nullptr, &scanned, nullptr, nullptr);
  EXPECT_EQ(scanned, 2);
  EXPECT_EQ(PersonNew(2), 2);

  int32_t f1 = FamilyNew(1, 0), f2 = FamilyNew(3, 0), f3 = FamilyNew(4, 0);
  EXPECT_EQ((V{f1, f2, f3}), (V{1, 2, 3}));
  ASSERT_EQ(ListDeleteRecord(REC_FAMILY, f1), 0);
  EXPECT_EQ(ListFirstFree(REC_FAMILY), 1);
  // A reloaded index starts without a hint, and the file keeps its reserved word zero.
  ASSERT_EQ(ListSaveIndex(REC_FAMILY, 1), 0);
  ASSERT_EQ(ListLoadIndexes(REC_FAMILY), 0);
  EXPECT_EQ(ListFirstFree(REC_FAMILY), 1);
  int32_t offset = 0;
  // Finds where the index lies in the file, so that its stored form can be read and not the copy
  // in memory.
  StoreGetDirEntry(REC_FAMILY, &offset, nullptr);
  ListIndex stored{};
  ASSERT_EQ(StoreGetRecord(offset, REC_FAMILY, &stored, sizeof stored, -1), 0);
  EXPECT_EQ(stored.reserved, 0);
}

// The person list ends where its index would no longer fit one record: the last number can
// be made, and the next person is refused with the limit shown.
TEST_F(Links, PersonNewAtTheEndOfThePersonListShowsTheLimit) {
  ASSERT_EQ(ListReadRecord(REC_PERSON, 0, LIST_MAX_SLOTS), 0);
  // Reserving the numbers fills the list without writing a record for each person. Only the last
  // number stays free.
  for (int32_t n = 1; n < LIST_MAX_SLOTS; ++n)
    ListReserveSlot(REC_PERSON, n);
  EXPECT_EQ(PersonNew(1), LIST_MAX_SLOTS);
  EXPECT_EQ(MsgBoxShownCount(), 0);
  // With the list full the answer is 0, and no record may appear under the number after the last.
  EXPECT_EQ(PersonNew(1), 0);
  EXPECT_EQ(MsgBoxLastShown(), 79);
  EXPECT_EQ(ListRecordExists(REC_PERSON, LIST_MAX_SLOTS + 1), 0);
}
