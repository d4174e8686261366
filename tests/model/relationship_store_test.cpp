#include "model/relationship_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <iostream>
#include <ostream>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace qto {
namespace {

TIfcRels Rel(std::string relating, std::string relatingId, std::string related, std::string relatedId) {
  return TIfcRels{std::move(relating), std::move(relatingId), std::move(related), std::move(relatedId)};
}

TIfcRelsA SetOf(std::vector<TIfcRels> rels) { return TIfcRelsA{"s", std::move(rels)}; }

TEST(IfcRelsAdd, CreatesSetsInFirstAddOrderAndKeepsDuplicates) {
  TATIfcRels store;
  IfcRelsAdd(store, "IfcRelAggregates", Rel("IfcBuildingStorey", "5", "IfcSpace", "7"));
  IfcRelsAdd(store, "IfcRelAggregates_inverse", Rel("IfcSpace", "7", "IfcBuildingStorey", "5"));
  IfcRelsAdd(store, "IfcRelAggregates", Rel("IfcBuildingStorey", "5", "IfcSpace", "7"));
  ASSERT_EQ(store.size(), 2u);
  EXPECT_EQ(store.sets()[0].assoctype, "IfcRelAggregates");
  EXPECT_EQ(store.sets()[0].IfcRels.size(), 2u);
  EXPECT_EQ(store.sets()[1].assoctype, "IfcRelAggregates_inverse");

  qsort_TIfcRels(store, "IfcRelAggregates");
  TRelIds ids;
  IfcRelsGetRelatedObjectsIds(store, "IfcRelAggregates", Rel("IfcBuildingStorey", "5", "IfcSpace", ""), ids);
  EXPECT_EQ(ids, (TRelIds{"7", "7"}));
}

TEST(IfcRelsAdd, SetNamesAreExactAndTheEmptyNameIsASetOfItsOwn) {
  TATIfcRels store;
  IfcRelsAdd(store, "", Rel("IfcElementQuantity", "1", "IfcQuantityArea", "2"));
  IfcRelsAdd(store, "inverse", Rel("IfcQuantityArea", "2", "IfcElementQuantity", "1"));
  IfcRelsAdd(store, "Inverse", Rel("x", "1", "y", "2"));
  ASSERT_EQ(store.size(), 3u);

  std::string id;
  IfcRelsGetRelatedObjectId(store, "", Rel("IfcElementQuantity", "1", "", ""), id);
  EXPECT_EQ(id, "2");
  IfcRelsGetRelatedObjectId(store, "inverse", Rel("IfcQuantityArea", "2", "IfcElementQuantity", ""), id);
  EXPECT_EQ(id, "1");
  IfcRelsGetRelatedObjectId(store, "inverse", Rel("IfcElementQuantity", "1", "", ""), id);
  EXPECT_EQ(id, "");
}

TEST(qsort_TIfcRels, OrdersByTheFourFieldsAsText) {
  TATIfcRels store;
  const std::vector<TIfcRels> added = {
      Rel("IfcWallType", "9", "IfcWall", "1"),  Rel("IfcWallType", "10", "IfcWall", "2"),
      Rel("IfcDoorType", "3", "IfcDoor", "20"), Rel("IfcDoorType", "3", "IfcDoor", "100"),
      Rel("IfcDoorType", "3", "", "5"),         Rel("IfcWallType", "10", "IfcWall", "2"),
  };
  for (const TIfcRels& r : added) IfcRelsAdd(store, "IfcRelDefinesByType", r);
  qsort_TIfcRels(store, "IfcRelDefinesByType");
  std::vector<std::string> order;
  for (const TIfcRels& r : store.Find("IfcRelDefinesByType")->IfcRels)
    order.push_back(r.relating + "/" + r.relatingId + "/" + r.related + "/" + r.relatedId);
  EXPECT_EQ(order, (std::vector<std::string>{"IfcDoorType/3//5", "IfcDoorType/3/IfcDoor/100",
                                             "IfcDoorType/3/IfcDoor/20", "IfcWallType/10/IfcWall/2",
                                             "IfcWallType/10/IfcWall/2", "IfcWallType/9/IfcWall/1"}));
}

TEST(qsort_TIfcRels, AMissingSetChangesNothing) {
  TATIfcRels store;
  IfcRelsAdd(store, "a", Rel("b", "2", "c", "1"));
  IfcRelsAdd(store, "a", Rel("a", "1", "c", "1"));
  qsort_TIfcRels(store, "A");
  qsort_TIfcRels(store, "");
  ASSERT_EQ(store.size(), 1u);
  EXPECT_EQ(store.sets()[0].IfcRels[0].relating, "b");
}

// Ids longer than the sort's inline prefix, ids that begin with one another, bytes above 0x7F and
// empty fields: the order must be plain text order over the four fields all the same.
TEST(qsort_TIfcRels, MatchesTextOrderForLongSharedAndEmptyIds) {
  std::mt19937 rng(5);
  const std::vector<std::string> classes = {"", "IfcWall", "IfcWallStandardCase", "IfcW", "Ifc\xc3\xa9"};
  const std::vector<std::string> stems = {"", "1", "12345678", "123456789", "1234567890123", "9", "\xff"};
  auto id = [&] { return stems[rng() % stems.size()] + (rng() % 2 ? std::to_string(rng() % 3) : ""); };
  TATIfcRels store;
  std::vector<TIfcRels> expected;
  for (int i = 0; i < 5000; ++i) {
    TIfcRels r = Rel(classes[rng() % classes.size()], id(), classes[rng() % classes.size()], id());
    IfcRelsAdd(store, "s", r);
    expected.push_back(r);
  }
  qsort_TIfcRels(store, "s");
  std::sort(expected.begin(), expected.end(), [](const TIfcRels& a, const TIfcRels& b) {
    return std::tie(a.relating, a.relatingId, a.related, a.relatedId) <
           std::tie(b.relating, b.relatingId, b.related, b.relatedId);
  });
  const auto& rels = store.Find("s")->IfcRels;
  ASSERT_EQ(rels.size(), expected.size());
  for (size_t i = 0; i < rels.size(); ++i) {
    ASSERT_EQ(std::tie(rels[i].relating, rels[i].relatingId, rels[i].related, rels[i].relatedId),
              std::tie(expected[i].relating, expected[i].relatingId, expected[i].related, expected[i].relatedId))
        << "position " << i;
  }
}

struct SearchCase {
  const char* what;
  std::vector<TIfcRels> set;  // sorted
  TIfcRels key;
  int32_t position;
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.what; }

class BsearchRCases : public ::testing::TestWithParam<SearchCase> {};

TEST_P(BsearchRCases, ReturnsThePositionItsStepsGive) {
  const SearchCase& c = GetParam();
  EXPECT_EQ(bsearchR(c.key, SetOf(c.set)), c.position) << c.what;
}

const std::vector<TIfcRels> kFive = {
    Rel("A", "1", "X", "1"), Rel("A", "1", "X", "2"), Rel("B", "1", "X", "1"),
    Rel("B", "2", "Y", "1"), Rel("C", "1", "X", "1"),
};

INSTANTIATE_TEST_SUITE_P(
    Positions, BsearchRCases,
    ::testing::Values(
        SearchCase{"matches at 0 and 1 give 1", kFive, Rel("A", "1", "X", ""), 1},
        SearchCase{"a match in the middle", kFive, Rel("B", "1", "X", ""), 2},
        SearchCase{"empty related matches any related", kFive, Rel("B", "2", "", ""), 3},
        SearchCase{"the last record", kFive, Rel("C", "1", "X", ""), 4},
        SearchCase{"relating before every record", kFive, Rel("0", "1", "X", ""), -1},
        SearchCase{"relating after every record", kFive, Rel("D", "1", "X", ""), -1},
        SearchCase{"related differs", kFive, Rel("B", "2", "X", ""), -1},
        SearchCase{"relatedId is ignored", kFive, Rel("C", "1", "X", "999"), 4},
        SearchCase{"single record, match", {Rel("A", "1", "X", "1")}, Rel("A", "1", "X", ""), 0},
        SearchCase{"single record, no match", {Rel("A", "1", "X", "1")}, Rel("A", "2", "X", ""), -1},
        SearchCase{"a single match at 0", {Rel("A", "1", "X", "1"), Rel("B", "1", "X", "1")}, Rel("A", "1", "", ""), 0},
        SearchCase{"all three match", {Rel("A", "1", "X", "1"), Rel("A", "1", "X", "2"), Rel("A", "1", "X", "3")},
                   Rel("A", "1", "X", ""), 1}));

TEST(bsearchR, AnEmptySetHasNoMatch) { EXPECT_EQ(bsearchR(Rel("A", "1", "", ""), SetOf({})), -1); }

// Against the rule stated for sorted sets: the first match, or 1 when the matches begin at 0 and
// are at least two; and the walk collects every match of the three fields in order.
TEST(bsearchR, AgreesWithTheFirstMatchRuleOnRandomSortedSets) {
  std::mt19937 rng(7);
  const std::vector<std::string> classes = {"", "IfcDoor", "IfcSpace", "IfcWall"};
  auto pick = [&](int n) { return std::to_string(rng() % n); };
  for (int round = 0; round < 2000; ++round) {
    TATIfcRels store;
    const int n = 1 + static_cast<int>(rng() % 12);
    for (int i = 0; i < n; ++i)
      IfcRelsAdd(store, "s", Rel(classes[1 + rng() % 3], pick(11), classes[rng() % 4], pick(20)));
    qsort_TIfcRels(store, "s");
    const auto& rels = store.Find("s")->IfcRels;
    const TIfcRels key = Rel(classes[1 + rng() % 3], pick(11), classes[rng() % 4], "");

    std::vector<size_t> matches;
    TRelIds expectedIds;
    for (size_t i = 0; i < rels.size(); ++i) {
      if (rels[i].relating == key.relating && rels[i].relatingId == key.relatingId &&
          (key.related.empty() || rels[i].related == key.related))
        matches.push_back(i);
      if (!key.related.empty() && rels[i].relating == key.relating && rels[i].relatingId == key.relatingId &&
          rels[i].related == key.related)
        expectedIds.push_back(rels[i].relatedId);
    }
    int32_t expected = -1;
    if (!matches.empty()) expected = matches[0] == 0 && matches.size() >= 2 ? 1 : static_cast<int32_t>(matches[0]);
    ASSERT_EQ(bsearchR(key, *store.Find("s")), expected) << "round " << round;

    if (!key.related.empty()) {
      TRelIds ids;
      IfcRelsGetRelatedObjectsIds(store, "s", key, ids);
      ASSERT_EQ(ids, expectedIds) << "round " << round;
    }
  }
}

TEST(IfcRelsGetRelatedObjectsIds, WithAnEmptyRelatedCollectsOnlyNeighboursWithAnEmptyRelated) {
  TATIfcRels store;
  for (const TIfcRels& r : {Rel("IfcElementQuantity", "4", "", "1"), Rel("IfcElementQuantity", "4", "", "2"),
                            Rel("IfcElementQuantity", "4", "IfcQuantityArea", "3")})
    IfcRelsAdd(store, "", r);
  qsort_TIfcRels(store, "");
  TRelIds ids{"stale"};
  IfcRelsGetRelatedObjectsIds(store, "", Rel("IfcElementQuantity", "4", "", ""), ids);
  EXPECT_EQ(ids, (TRelIds{"1", "2"}));

  IfcRelsGetRelatedObjectsIds(store, "missing", Rel("IfcElementQuantity", "4", "", ""), ids);
  EXPECT_TRUE(ids.empty());
}

TEST(IfcRelsGetRelatedObjectId, ReturnsTheRecordAtPositionOneWhenTheFirstTwoMatch) {
  TATIfcRels store;
  IfcRelsAdd(store, "s", Rel("IfcSpace", "7", "IfcBuildingStorey", "1"));
  IfcRelsAdd(store, "s", Rel("IfcSpace", "7", "IfcBuildingStorey", "2"));
  IfcRelsAdd(store, "s", Rel("IfcSpace", "8", "IfcBuildingStorey", "3"));
  qsort_TIfcRels(store, "s");
  std::string id = "stale";
  IfcRelsGetRelatedObjectId(store, "s", Rel("IfcSpace", "7", "IfcBuildingStorey", ""), id);
  EXPECT_EQ(id, "2");
  TRelIds ids;
  IfcRelsGetRelatedObjectsIds(store, "s", Rel("IfcSpace", "7", "IfcBuildingStorey", ""), ids);
  EXPECT_EQ(ids, (TRelIds{"1", "2"}));
  IfcRelsGetRelatedObjectId(store, "nope", Rel("IfcSpace", "7", "IfcBuildingStorey", ""), id);
  EXPECT_EQ(id, "");
}

TEST(IfcRelsGetRelatedObject, FillsRelatedFromTheFoundRecordEvenWhenItIsTheKey) {
  TATIfcRels store;
  IfcRelsAdd(store, "IfcRelDefinesByProperties", Rel("IfcElementQuantity", "30", "IfcSpace", "7"));
  IfcRelsAdd(store, "IfcRelDefinesByProperties", Rel("IfcPropertySet", "31", "IfcWall", "8"));
  qsort_TIfcRels(store, "IfcRelDefinesByProperties");

  TIfcRels r = Rel("IfcElementQuantity", "30", "", "");
  IfcRelsGetRelatedObject(store, "IfcRelDefinesByProperties", r, r);
  EXPECT_EQ(r.related, "IfcSpace");
  EXPECT_EQ(r.relatedId, "7");
  EXPECT_EQ(r.relating, "IfcElementQuantity");

  TIfcRels none = Rel("IfcElementQuantity", "99", "stale", "stale");
  IfcRelsGetRelatedObject(store, "IfcRelDefinesByProperties", Rel("IfcElementQuantity", "99", "", ""), none);
  EXPECT_EQ(none.related, "");
  EXPECT_EQ(none.relatedId, "");
  EXPECT_EQ(none.relating, "IfcElementQuantity");
  EXPECT_EQ(none.relatingId, "99");
}

// A million records, as a large model's containment set holds: sorting must stay far from the
// time a user would notice. The bound is loose on purpose (shared, slow machines); it catches a
// quadratic or copying sort, not a few percent.
TEST(qsort_TIfcRels, SortsAMillionRecordsQuickly) {
  std::mt19937 rng(11);
  TATIfcRels store;
  const char* classes[] = {"IfcWall", "IfcSlab", "IfcDoor", "IfcWindow", "IfcBeam"};
  for (int i = 0; i < 1'000'000; ++i) {
    IfcRelsAdd(store, "IfcRelContainedInSpatialStructure",
               Rel("IfcBuildingStorey", std::to_string(rng() % 40 + 1), classes[rng() % 5],
                   std::to_string(rng() % 5'000'000 + 1)));
  }
  const auto start = std::chrono::steady_clock::now();
  qsort_TIfcRels(store, "IfcRelContainedInSpatialStructure");
  const double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::cout << "[ sorted 1000000 records in " << ms << " ms ]\n";
  const auto& rels = store.Find("IfcRelContainedInSpatialStructure")->IfcRels;
  EXPECT_TRUE(std::is_sorted(rels.begin(), rels.end(), [](const TIfcRels& a, const TIfcRels& b) {
    return std::tie(a.relating, a.relatingId, a.related, a.relatedId) <
           std::tie(b.relating, b.relatingId, b.related, b.relatedId);
  }));
  EXPECT_LT(ms, 5000.0);
}

}  // namespace
}  // namespace qto
