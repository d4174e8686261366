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

namespace qto::model {
namespace {

TIfcRelsText Rel(std::string relating, std::string relatingId, std::string related, std::string relatedId) {
  return TIfcRelsText{std::move(relating), std::move(relatingId), std::move(related), std::move(relatedId)};
}

// The sorted set holds the records, in the plain text order of their four fields.
void ExpectInTextOrder(const std::vector<TIfcRelsStored>& rels, std::vector<TIfcRelsText> records, const std::string& what) {
  std::sort(records.begin(), records.end(), [](const TIfcRelsText& a, const TIfcRelsText& b) {
    return std::tie(a.relating, a.relatingId, a.related, a.relatedId) <
           std::tie(b.relating, b.relatingId, b.related, b.relatedId);
  });
  ASSERT_EQ(rels.size(), records.size()) << what;
  for (size_t i = 0; i < rels.size(); ++i) {
    ASSERT_EQ(std::tie(rels[i].relating, rels[i].relatingId, rels[i].related, rels[i].relatedId),
              std::tie(records[i].relating, records[i].relatingId, records[i].related, records[i].relatedId))
        << what << ", position " << i;
  }
}

// A store whose one set holds the given records, in their order.
struct SetOf {
  explicit SetOf(const std::vector<TIfcRelsText>& rels) {
    for (const TIfcRelsText& r : rels) IfcRelsAdd(store, "s", r);
  }
  operator const TIfcRelsA&() const { return store.empty() ? none : *store.Find("s"); }

  TATIfcRels store;
  TIfcRelsA none{"s", {}};
};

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
  const std::vector<TIfcRelsText> added = {
      Rel("IfcWallType", "9", "IfcWall", "1"),  Rel("IfcWallType", "10", "IfcWall", "2"),
      Rel("IfcDoorType", "3", "IfcDoor", "20"), Rel("IfcDoorType", "3", "IfcDoor", "100"),
      Rel("IfcDoorType", "3", "", "5"),         Rel("IfcWallType", "10", "IfcWall", "2"),
  };
  for (const TIfcRelsText& r : added) IfcRelsAdd(store, "IfcRelDefinesByType", r);
  qsort_TIfcRels(store, "IfcRelDefinesByType");
  std::vector<std::string> order;
  for (const TIfcRelsStored& r : store.Find("IfcRelDefinesByType")->IfcRels)
    order.push_back(std::string(r.relating) + "/" + std::string(r.relatingId) + "/" + std::string(r.related) + "/" +
                    std::string(r.relatedId));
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
  std::vector<TIfcRelsText> expected;
  for (int i = 0; i < 5000; ++i) {
    TIfcRelsText r = Rel(classes[rng() % classes.size()], id(), classes[rng() % classes.size()], id());
    IfcRelsAdd(store, "s", r);
    expected.push_back(r);
  }
  qsort_TIfcRels(store, "s");
  ExpectInTextOrder(store.Find("s")->IfcRels, expected, "random ids");
}

// Sets as exporters write them: ascending instance numbers that cross digit counts ("99" sorts
// after "100"), each row's parts one class after the other in any order of the classes, the
// inverse records interleaving the classes, and a few records out of line. The sort merges such runs instead of sorting; just
// below and just above the number of runs it merges, and with duplicates, the order must still be
// plain text order.
TEST(qsort_TIfcRels, MatchesTextOrderForSetsInRunsOfAscendingIds) {
  const std::vector<std::string> parts = {"IfcQuantityArea", "IfcQuantityLength", "IfcQuantityVolume"};
  for (const int outOfLine : {0, 3, 62, 63, 64, 65, 400}) {
    std::mt19937 rng(static_cast<unsigned>(outOfLine) + 1);
    TATIfcRels store;
    std::vector<TIfcRelsText> forward;
    std::vector<TIfcRelsText> inverse;
    int number = 7;
    for (int row = 0; row < 3000; ++row) {
      const std::string whole = std::to_string(number += 1 + static_cast<int>(rng() % 40));
      std::vector<std::string> rowParts = parts;  // a row may list its parts in any class order
      std::shuffle(rowParts.begin(), rowParts.end(), rng);
      for (const std::string& part : rowParts) {
        for (int k = 0; k < 2; ++k) {
          const std::string id = std::to_string(number += 1 + static_cast<int>(rng() % 3));
          forward.push_back(Rel("IfcElementQuantity", whole, part, id));
          inverse.push_back(Rel(part, id, "IfcElementQuantity", whole));
        }
      }
      if (row % 500 == 0) forward.push_back(forward.back());  // a duplicate
    }
    for (int k = 0; k < outOfLine; ++k) {
      forward.push_back(Rel("IfcElementQuantity", std::to_string(rng() % 100000), parts[rng() % 3], "5"));
      inverse.push_back(Rel(parts[rng() % 3], std::to_string(rng() % 100000), "IfcElementQuantity", "5"));
    }
    std::shuffle(forward.end() - outOfLine, forward.end(), rng);
    for (const TIfcRelsText& r : forward) IfcRelsAdd(store, "", r);
    for (const TIfcRelsText& r : inverse) IfcRelsAdd(store, "inverse", r);
    qsort_TIfcRels(store, "");
    qsort_TIfcRels(store, "inverse");
    const std::string what = std::to_string(outOfLine) + " records out of line";
    ExpectInTextOrder(store.Find("")->IfcRels, forward, what);
    ExpectInTextOrder(store.Find("inverse")->IfcRels, inverse, what + ", inverse");
  }
}

// Room is made for what each set gained since the sizes were taken, times the factor, within the
// bound; a set that gained nothing keeps its room, and room that cannot be had is no error.
TEST(IfcRelsAdd, RoomForTheRestOfAFileIsMadeFromWhatItsFirstRowsAdded) {
  TATIfcRels store;
  IfcRelsAdd(store, "old", Rel("a", "1", "b", "2"));
  const std::vector<size_t> sizes = store.SetSizes();
  for (int i = 0; i < 10; ++i) IfcRelsAdd(store, "old", Rel("a", std::to_string(i), "b", "2"));
  for (int i = 0; i < 4; ++i) IfcRelsAdd(store, "new", Rel("c", std::to_string(i), "d", "2"));
  const size_t untouched = store.Find("old")->IfcRels.capacity();
  store.ReserveLikeSoFar(sizes, 100.0, 1000);
  EXPECT_GE(store.Find("old")->IfcRels.capacity(), 1u + 1000u);  // 10 * 100 = 1000, within the bound
  EXPECT_GE(store.Find("new")->IfcRels.capacity(), 400u);
  EXPECT_LT(store.Find("new")->IfcRels.capacity(), 1000u);
  EXPECT_GE(store.Find("old")->IfcRels.capacity(), untouched);
  const std::vector<size_t> now = store.SetSizes();
  store.ReserveLikeSoFar(now, 1e30, static_cast<size_t>(-1));  // nothing gained: nothing asked
  IfcRelsAdd(store, "new", Rel("c", "9", "d", "2"));
  EXPECT_NO_THROW(store.ReserveLikeSoFar(now, 1e30, static_cast<size_t>(-1) / 2));
  EXPECT_EQ(store.SetSizes(), (std::vector<size_t>{11, 5}));
}

// Random sets against plain text order. The sort packs digit ids into numbers when every id and
// class name of the set fits, and compares prefixes and text otherwise: each case keeps a set on
// one side of that line or just across it.
struct SortCase {
  const char* what;
  std::vector<std::string> classes;
  std::vector<std::string> stems;  // an id is a stem, sometimes followed by one more digit
};

void PrintTo(const SortCase& c, std::ostream* os) { *os << c.what; }

class SortOrderCases : public ::testing::TestWithParam<SortCase> {};

TEST_P(SortOrderCases, MatchesTextOrder) {
  const SortCase& c = GetParam();
  std::mt19937 rng(13);
  auto id = [&] { return c.stems[rng() % c.stems.size()] + (rng() % 2 ? std::to_string(rng() % 10) : ""); };
  auto cls = [&] { return c.classes[rng() % c.classes.size()]; };
  TATIfcRels store;
  std::vector<TIfcRelsText> expected;
  for (int i = 0; i < 4000; ++i) {
    expected.push_back(Rel(cls(), id(), cls(), id()));
    IfcRelsAdd(store, "s", expected.back());
  }
  qsort_TIfcRels(store, "s");
  ExpectInTextOrder(store.Find("s")->IfcRels, expected, c.what);
}

std::vector<std::string> ManyClassNames(int n) {
  std::vector<std::string> names;
  for (int k = 0; k < n; ++k) names.push_back("Ifc" + std::to_string(k * 7919 % 1000));
  return names;
}

INSTANTIATE_TEST_SUITE_P(
    Sets, SortOrderCases,
    ::testing::Values(
        SortCase{"digit ids up to fourteen digits, sharing prefixes",
                 {"IfcWall", "IfcWallStandardCase", "IfcSlab", ""},
                 {"", "0", "00", "1", "10", "9", "99", "1234567", "12345678", "123456789", "1234567890123"}},
        SortCase{"one id of fifteen digits among them", {"IfcWall", "IfcSlab"}, {"1", "12", "12345678901234", "9"}},
        SortCase{"ids with a letter or a byte above 0x7F", {"IfcWall", "IfcSlab"}, {"1", "12", "1a", "\xff", "A9"}},
        SortCase{"ids with a blank or a minus sign", {"IfcWall", "IfcSlab"}, {"1", "-1", " 1", "10", "/"}},
        SortCase{"256 class names", ManyClassNames(256), {"1", "12", "9"}},
        SortCase{"257 class names", ManyClassNames(257), {"1", "12", "9"}}));

// The records view the store's copy of their text: the caller's strings may change or go, the
// store may be moved, and many ids fill several blocks, one of them longer than a block.
TEST(TATIfcRels, RecordsKeepTheirTextWhateverHappensToTheCallersStrings) {
  TATIfcRels store;
  std::vector<TIfcRelsText> added;
  for (int i = 0; i < 60000; ++i) {
    std::string relating = i % 3 ? "IfcBuildingStorey" : "IfcBuildingElementProxyType";
    std::string relatingId = std::to_string(i / 7);
    std::string related = "IfcWallStandardCase" + std::to_string(i % 5);
    std::string relatedId = i == 30000 ? std::string(100000, '7') : std::to_string(i) + "-" + std::to_string(i * 31);
    added.push_back(TIfcRelsText{relating, relatingId, related, relatedId});
    IfcRelsAdd(store, i % 2 ? "forward" : "inverse", TIfcRels{relating, relatingId, related, relatedId});
    relating.assign(relating.size(), '#');  // the caller reuses its buffers
    relatedId.assign(relatedId.size(), '#');
  }
  TATIfcRels moved(std::move(store));
  TATIfcRels target;
  IfcRelsAdd(target, "old", Rel("a", "1", "b", "2"));
  target = std::move(moved);

  EXPECT_TRUE(store.empty());
  EXPECT_TRUE(moved.empty());
  ASSERT_EQ(target.size(), 2u);
  EXPECT_EQ(target.Find("old"), nullptr);
  size_t next[2] = {0, 0};
  for (size_t i = 0; i < added.size(); ++i) {
    const auto& rels = target.Find(i % 2 ? "forward" : "inverse")->IfcRels;
    const TIfcRelsStored& r = rels[next[i % 2]++];
    ASSERT_EQ(std::tie(r.relating, r.relatingId, r.related, r.relatedId),
              std::tie(added[i].relating, added[i].relatingId, added[i].related, added[i].relatedId))
        << "record " << i;
  }

  // A moved-from store is empty and takes records again.
  IfcRelsAdd(store, "again", Rel("x", "1", "y", "2"));
  ASSERT_EQ(store.size(), 1u);
  EXPECT_EQ(store.sets()[0].IfcRels[0].relatedId, "2");
}

TEST(TATIfcRels, KeepsOneCopyOfEachClassName) {
  TATIfcRels store;
  for (int i = 0; i < 50; ++i) {
    const std::string storey = "IfcBuildingStorey";
    const std::string wall = i % 2 ? "IfcWall" : "IfcWallStandardCase";
    IfcRelsAdd(store, "IfcRelContainedInSpatialStructure", TIfcRels{storey, std::to_string(i), wall, "1"});
    IfcRelsAdd(store, "IfcRelContainedInSpatialStructure_inverse", TIfcRels{wall, "1", storey, std::to_string(i)});
  }
  const auto& forward = store.Find("IfcRelContainedInSpatialStructure")->IfcRels;
  const auto& inverse = store.Find("IfcRelContainedInSpatialStructure_inverse")->IfcRels;
  for (size_t i = 0; i < forward.size(); ++i) {
    EXPECT_EQ(forward[i].relating.data(), forward[0].relating.data());
    EXPECT_EQ(inverse[i].related.data(), forward[0].relating.data());
    EXPECT_EQ(inverse[i].relating.data(), forward[i].related.data());
    EXPECT_EQ(forward[i].related.data(), forward[i % 2].related.data());
  }
  EXPECT_NE(forward[0].related.data(), forward[1].related.data());
  EXPECT_EQ(forward[0].related, "IfcWallStandardCase");
  EXPECT_EQ(forward[1].related, "IfcWall");
}

// A record keeps the length of each text beside it: one byte up to 254, five from 255 on, and a
// text longer than a block of the store's gets a block of its own.
TEST(TATIfcRels, KeepsTextsOfEveryLength) {
  const std::vector<size_t> lengths = {0, 1, 8, 254, 255, 256, 1000, 70000, 300000};
  std::vector<std::string> texts;
  for (const size_t n : lengths) {
    std::string text(n, 'x');
    for (size_t k = 0; k < n; ++k) text[k] = static_cast<char>('a' + (k * 7 + n) % 26);
    texts.push_back(text);
  }
  TATIfcRels store;
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::string& other = texts[texts.size() - 1 - i];
    IfcRelsAdd(store, "s", TIfcRels{texts[i], other, other, texts[i]});
  }
  TATIfcRels moved(std::move(store));
  const auto& rels = moved.Find("s")->IfcRels;
  ASSERT_EQ(rels.size(), texts.size());
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::string& other = texts[texts.size() - 1 - i];
    EXPECT_EQ(rels[i].relating.size(), lengths[i]);
    EXPECT_EQ(rels[i].relating.empty(), lengths[i] == 0);
    EXPECT_TRUE(rels[i].relating == texts[i]) << "length " << lengths[i];
    EXPECT_TRUE(rels[i].relatingId == other) << "length " << lengths[i];
    EXPECT_TRUE(rels[i].related == other) << "length " << lengths[i];
    EXPECT_TRUE(rels[i].relatedId == texts[i]) << "length " << lengths[i];
  }
  // Sorted and searched like short texts.
  std::vector<TIfcRelsText> records;
  for (size_t i = 0; i < texts.size(); ++i) {
    const std::string& other = texts[texts.size() - 1 - i];
    records.push_back(Rel(texts[i], other, other, texts[i]));
  }
  qsort_TIfcRels(moved, "s");
  ExpectInTextOrder(moved.Find("s")->IfcRels, records, "texts of every length");
  for (const TIfcRelsText& record : records) {
    TRelIds ids;
    IfcRelsGetRelatedObjectsIds(moved, "s", TIfcRels{record.relating, record.relatingId, record.related, ""}, ids);
    EXPECT_EQ(ids, TRelIds{record.relatedId}) << "length " << record.relating.size();
  }
}

// Adding a group of ids with their inverses at once leaves the store as adding each record and its
// inverse in turn: sets made in the same order, a sorted set no longer in order, one set for both
// when the names are equal, and nothing, not even a set, for no ids.
TEST(TATIfcRels, AddEachWithInverseIsIfcRelsAddPairByPair) {
  struct Case {
    const char* what;
    std::string forwardSet;
    std::string inverseSet;
    std::vector<std::string> ids;
  };
  const std::vector<Case> cases = {
      {"new sets", "", "inverse", {"7", "3", "7", ""}},
      {"sets the store has, sorted", "s", "t", {"2", "1"}},
      {"one set for both", "s", "s", {"4", "5"}},
      {"no ids", "u", "v", {}},
  };
  const auto dump = [](const TATIfcRels& store) {
    std::string text;
    for (const TIfcRelsA& set : store.sets()) {
      text += "set '" + set.assoctype + (store.InOrder(set.assoctype) ? "' sorted\n" : "'\n");
      for (const TIfcRelsStored& r : set.IfcRels)
        text += std::string(r.relating) + ' ' + std::string(r.relatingId) + ' ' + std::string(r.related) + ' ' +
                std::string(r.relatedId) + '\n';
    }
    return text;
  };
  for (const Case& c : cases) {
    TATIfcRels one;
    TATIfcRels group;
    for (TATIfcRels* store : {&one, &group}) {
      IfcRelsAdd(*store, "s", Rel("IfcWall", "9", "IfcDoor", "8"));
      IfcRelsAdd(*store, "t", Rel("IfcDoor", "8", "IfcWall", "9"));
      qsort_TIfcRels(*store, "s");
    }
    const TIfcRelsText forward = Rel("IfcElementQuantity", "80", "", "");
    const TIfcRelsText inverse = Rel("", "", "IfcElementQuantity", "80");
    for (const std::string& id : c.ids) {
      IfcRelsAdd(one, c.forwardSet, Rel(forward.relating, forward.relatingId, "IfcQuantityArea", id));
      IfcRelsAdd(one, c.inverseSet, Rel("IfcQuantityArea", id, inverse.related, inverse.relatedId));
    }
    group.AddEachWithInverse(c.forwardSet, c.inverseSet, forward, inverse, "IfcQuantityArea", c.ids.size(),
                             [&](size_t k) -> std::string_view { return c.ids[k]; });
    EXPECT_EQ(dump(group), dump(one)) << c.what;
  }
}

TEST(TATIfcRels, ClearDropsEverySetAndTakesRecordsAgain) {
  TATIfcRels store;
  IfcRelsAdd(store, "a", Rel("IfcSpace", "7", "IfcBuildingStorey", "1"));
  IfcRelsAdd(store, "b", Rel("IfcSpace", "8", "IfcBuildingStorey", "2"));
  qsort_TIfcRels(store, "a");
  store.Clear();
  EXPECT_TRUE(store.empty());
  EXPECT_EQ(store.Find("a"), nullptr);

  IfcRelsAdd(store, "b", Rel("IfcSpace", "9", "IfcBuildingStorey", "3"));
  IfcRelsAdd(store, "b", Rel("IfcSpace", "8", "IfcBuildingStorey", "2"));
  qsort_TIfcRels(store, "b");
  ASSERT_EQ(store.size(), 1u);
  std::string id;
  IfcRelsGetRelatedObjectId(store, "b", Rel("IfcSpace", "9", "IfcBuildingStorey", ""), id);
  EXPECT_EQ(id, "3");
  EXPECT_EQ(store.sets()[0].IfcRels[0].relatingId, "8");
}

// Moving the sets of one store into another gives what adding their records one by one does, and
// the records keep their text once the store they came from is gone.
TEST(MoveSetsInto, AddsEverySetsRecordsAfterTheOwnAndOutlivesTheStoreTheyCameFrom) {
  const auto dump = [](const TATIfcRels& store) {
    std::string text;
    for (const TIfcRelsA& set : store.sets()) {
      text += "[" + set.assoctype + "]";
      for (const TIfcRelsStored& r : set.IfcRels)
        text += std::string(r.relating) + " " + std::string(r.relatingId) + " " + std::string(r.related) + " " +
                std::string(r.relatedId) + ";";
    }
    return text;
  };
  const auto fillTarget = [](TATIfcRels& store) {
    IfcRelsAdd(store, "b", Rel("IfcWallType", "400", "IfcPropertySet", "700"));
    IfcRelsAdd(store, "z", Rel("IfcSpace", "1", "IfcBuildingStorey", "2"));
  };
  std::vector<TIfcRelsText> moved;
  for (int i = 0; i < 20000; ++i)  // ids over several blocks
    moved.push_back(Rel(i % 3 ? "IfcElementQuantity" : "IfcWallType", std::to_string(100000 + i),
                        i % 2 ? "IfcQuantityArea" : "IfcPropertySet", std::string(20, 'q') + std::to_string(i)));

  TATIfcRels expected;
  fillTarget(expected);
  for (size_t i = 0; i < moved.size(); ++i) IfcRelsAdd(expected, i % 4 ? "b" : "new", moved[i]);

  TATIfcRels to;
  fillTarget(to);
  {
    TATIfcRels from;
    for (size_t i = 0; i < moved.size(); ++i) IfcRelsAdd(from, i % 4 ? "b" : "new", moved[i]);
    MoveSetsInto(from, to);
    EXPECT_TRUE(from.empty());
  }
  for (TIfcRelsText& r : moved) r = Rel("x", "x", "x", "x");  // nothing may view the caller's text either
  EXPECT_EQ(dump(to), dump(expected));
  ASSERT_EQ(to.size(), 3u);
  EXPECT_EQ(to.sets()[2].assoctype, "new");
  // Records added after the move take the names handed over.
  IfcRelsAdd(to, "b", Rel("IfcWallType", "9", "IfcQuantityArea", "1"));
  IfcRelsAdd(expected, "b", Rel("IfcWallType", "9", "IfcQuantityArea", "1"));
  EXPECT_EQ(dump(to), dump(expected));
  qsort_TIfcRels(to, "b");
  qsort_TIfcRels(expected, "b");
  EXPECT_EQ(dump(to), dump(expected));
}

// A sorted set is sorted again once anything is added to it: by a record, or by the records of a
// set of the same name moved in; one moved in whole keeps its order.
TEST(qsort_TIfcRels, SortsAgainWhateverWasAddedSinceTheLastSort) {
  std::vector<TIfcRelsText> records = {Rel("B", "2", "X", "1"), Rel("A", "9", "X", "1"), Rel("A", "10", "X", "1")};
  TATIfcRels store;
  IfcRelsAdd(store, "s", records[0]);
  qsort_TIfcRels(store, "s");
  IfcRelsAdd(store, "s", records[1]);
  qsort_TIfcRels(store, "s");
  ExpectInTextOrder(store.Find("s")->IfcRels, {records[0], records[1]}, "after an add");

  TATIfcRels from;
  IfcRelsAdd(from, "s", records[2]);
  IfcRelsAdd(from, "t", records[0]);
  IfcRelsAdd(from, "t", records[2]);
  qsort_TIfcRels(from, "s");
  qsort_TIfcRels(from, "t");
  MoveSetsInto(from, store);
  qsort_TIfcRels(store, "s");
  ExpectInTextOrder(store.Find("s")->IfcRels, records, "after a move into it");
  qsort_TIfcRels(store, "t");
  ExpectInTextOrder(store.Find("t")->IfcRels, {records[0], records[2]}, "moved in whole");
  IfcRelsAdd(store, "t", records[1]);
  qsort_TIfcRels(store, "t");
  ExpectInTextOrder(store.Find("t")->IfcRels, records, "moved in whole, then added to");
}

struct SearchCase {
  const char* what;
  std::vector<TIfcRelsText> set;  // sorted
  TIfcRelsText key;
  int32_t position;
};

void PrintTo(const SearchCase& c, std::ostream* os) { *os << c.what; }

class BsearchRCases : public ::testing::TestWithParam<SearchCase> {};

TEST_P(BsearchRCases, ReturnsThePositionItsStepsGive) {
  const SearchCase& c = GetParam();
  EXPECT_EQ(bsearchR(c.key, SetOf(c.set)), c.position) << c.what;
}

const std::vector<TIfcRelsText> kFive = {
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
    const TIfcRelsText key = Rel(classes[1 + rng() % 3], pick(11), classes[rng() % 4], "");

    std::vector<size_t> matches;
    TRelIds expectedIds;
    for (size_t i = 0; i < rels.size(); ++i) {
      if (rels[i].relating == key.relating && rels[i].relatingId == key.relatingId &&
          (key.related.empty() || rels[i].related == key.related))
        matches.push_back(i);
      if (!key.related.empty() && rels[i].relating == key.relating && rels[i].relatingId == key.relatingId &&
          rels[i].related == key.related)
        expectedIds.emplace_back(rels[i].relatedId);
    }
    int32_t expected = -1;
    if (!matches.empty()) expected = matches[0] == 0 && matches.size() >= 2 ? 1 : static_cast<int32_t>(matches[0]);
    ASSERT_EQ(bsearchR(key, *store.Find("s")), expected) << "round " << round;
    // Tried first at any position, or past the end, the answer stays the same.
    for (size_t near = 0; near <= rels.size(); ++near)
      ASSERT_EQ(bsearchRNear(key, *store.Find("s"), near), expected) << "round " << round << " near " << near;

    if (!key.related.empty()) {
      TRelIds ids;
      IfcRelsGetRelatedObjectsIds(store, "s", key, ids);
      ASSERT_EQ(ids, expectedIds) << "round " << round;
    }
  }
}

TEST(IfcRelsGetRelatedObjectsIds, WithAnEmptyRelatedCollectsOnlyNeighboursWithAnEmptyRelated) {
  TATIfcRels store;
  for (const TIfcRelsText& r : {Rel("IfcElementQuantity", "4", "", "1"), Rel("IfcElementQuantity", "4", "", "2"),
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

  const TIfcRelsText keyText = Rel("IfcElementQuantity", "30", "", "");
  TIfcRels r = keyText;
  IfcRelsGetRelatedObject(store, "IfcRelDefinesByProperties", r, r);
  EXPECT_EQ(r.related, "IfcSpace");
  EXPECT_EQ(r.relatedId, "7");
  EXPECT_EQ(r.relating, "IfcElementQuantity");

  const TIfcRelsText noneText = Rel("IfcElementQuantity", "99", "stale", "stale");
  TIfcRels none = noneText;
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
  EXPECT_TRUE(std::is_sorted(rels.begin(), rels.end(), [](const TIfcRelsStored& a, const TIfcRelsStored& b) {
    return std::tie(a.relating, a.relatingId, a.related, a.relatedId) <
           std::tie(b.relating, b.relatingId, b.related, b.relatedId);
  }));
  EXPECT_LT(ms, 5000.0);
}

}  // namespace
}  // namespace qto::model
