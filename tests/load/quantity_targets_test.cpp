// The quantity targets against the plain meaning: a quantity goes to the quantity row of every
// object that any element quantity holding it describes. Ids come in every spelling the table by
// number must tell apart or leave to the hashed slots: plain numbers, leading zeros, text, long
// ids sharing their first eight bytes, numbers far beyond the others, and one number used by
// quantities of two classes.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "load/quantity_targets.h"
#include "model/relationship_store.h"
#include "support/layers.h"

namespace qto::test {
namespace {

using TargetSet = std::set<std::pair<size_t, bool>>;

TargetSet TargetsOf(const QuantityTargets& targets, const std::string& cls, const std::string& id) {
  TargetSet found;
  for (uint32_t t = targets.First(cls, id); t != 0; t = targets[t].next) {
    EXPECT_TRUE(found.insert({targets[t].row, targets[t].space}).second) << cls << " " << id << " twice";
  }
  return found;
}

struct Model {
  ProjectModel model;
  std::map<std::pair<std::string, std::string>, TargetSet> expected;  // by (class, id)
};

// Element quantities holding random quantities, defined on random spaces and walls (some without
// quantity rows); the expected targets are worked out by brute force over the records.
Model RandomModel(unsigned seed) {
  std::mt19937 rng(seed);
  const std::vector<std::string> quantityIds = {"7",  "007", "70",       "700",       "q-7",       "123456789",
                                                "1234567890", "12345678901", "12345678902", "999999999", "0", ""};
  const std::vector<std::string> classes = {"IfcQuantityArea", "IfcQuantityLength", "IfcQuantityVolume"};
  Model m;
  ProjectModel& model = m.model;
  for (int i = 0; i < 6; ++i) {
    model.SpaceQuantity.Append(NewQuantityRow("IfcSpace", "s" + std::to_string(i), {}));
    model.BldgElementQuantity.Append(NewQuantityRow("IfcWall", std::to_string(200 + i), {}));
  }
  struct Hold { std::string eq, cls, id; };
  struct Define { std::string eq, cls, id; };
  std::vector<Hold> holds;
  std::vector<Define> defines;
  for (int e = 0; e < 12; ++e) {
    const std::string eq = std::to_string(80 + e * 2);  // 80 to 102
    for (int k = rng() % 4; k > 0; --k)
      holds.push_back({eq, classes[rng() % classes.size()], quantityIds[rng() % quantityIds.size()]});
    for (int k = rng() % 3; k > 0; --k) {
      if (rng() % 2) defines.push_back({eq, "IfcSpace", "s" + std::to_string(rng() % 8)});
      else defines.push_back({eq, "IfcWall", std::to_string(200 + rng() % 8)});
    }
  }
  // The parts stay as added, as the loader leaves them: here in any order, an element quantity's
  // parts apart and "10" before "9" or after it.
  std::shuffle(holds.begin(), holds.end(), rng);
  for (const Hold& h : holds) IfcRelsAdd(model.AIfcRels, "", TIfcRels{"IfcElementQuantity", h.eq, h.cls, h.id});
  for (const Define& d : defines)
    IfcRelsAdd(model.AIfcRels, "IfcRelDefinesByProperties", TIfcRels{"IfcElementQuantity", d.eq, d.cls, d.id});
  qsort_TIfcRels(model.AIfcRels, "IfcRelDefinesByProperties");
  for (const Hold& h : holds)
    for (const Define& d : defines) {
      if (d.eq != h.eq) continue;
      const bool space = d.cls == "IfcSpace";
      const size_t row = space ? model.SpaceQuantity.FindFirst(d.id) : model.BldgElementQuantity.FindFirst(d.id);
      if (row != TifcData::npos) m.expected[{h.cls, h.id}].insert({row, space});
    }
  return m;
}

TEST(QuantityTargets, EveryQuantityReachesExactlyTheObjectsOfItsElementQuantities) {
  for (unsigned seed = 1; seed <= 300; ++seed) {
    Model m = RandomModel(seed);
    QuantityTargets targets;
    targets.Make(m.model, [](std::string_view cls) { return cls == "IfcWall"; });
    for (const std::string cls : {"IfcQuantityArea", "IfcQuantityLength", "IfcQuantityVolume", "IfcWall"})
      for (const std::string id : {"7", "007", "70", "700", "q-7", "123456789", "1234567890", "12345678901",
                                   "12345678902", "999999999", "0", "", "8", "07"}) {
        const auto it = m.expected.find({cls, id});
        EXPECT_EQ(TargetsOf(targets, cls, id), it == m.expected.end() ? TargetSet{} : it->second)
            << "seed " << seed << ", " << cls << " '" << id << "'";
      }
  }
}

// A dense numbering, as a model's instance numbers are: every number of the range is asked for,
// the held ones on either side of each 64-number word of the table and one number held by
// quantities of two classes, which goes to the slots.
TEST(QuantityTargets, EveryNumberOfADenseRangeFindsItsOwnTargets) {
  ProjectModel model;
  model.SpaceQuantity.Append(NewQuantityRow("IfcSpace", "s", {}));
  model.BldgElementQuantity.Append(NewQuantityRow("IfcWall", "w", {}));
  IfcRelsAdd(model.AIfcRels, "IfcRelDefinesByProperties", TIfcRels{"IfcElementQuantity", "1", "IfcSpace", "s"});
  IfcRelsAdd(model.AIfcRels, "IfcRelDefinesByProperties", TIfcRels{"IfcElementQuantity", "2", "IfcWall", "w"});
  std::map<std::pair<std::string, int>, TargetSet> expected;
  const auto hold = [&](const std::string& eq, const std::string& cls, int number) {
    IfcRelsAdd(model.AIfcRels, "", TIfcRels{"IfcElementQuantity", eq, cls, std::to_string(number)});
    expected[{cls, number}].insert({0, eq == "1"});
  };
  for (int n = 1; n < 3000; ++n)
    if (n % 3 == 0 || n % 64 == 63 || n % 64 == 0) hold(n % 2 ? "1" : "2", n % 5 ? "IfcQuantityArea" : "IfcQuantityLength", n);
  hold("2", "IfcQuantityLength", 129);  // 129 is an area of "1" too
  qsort_TIfcRels(model.AIfcRels, "IfcRelDefinesByProperties");
  QuantityTargets targets;
  targets.Make(model, [](std::string_view cls) { return cls == "IfcWall"; });
  for (const std::string cls : {"IfcQuantityArea", "IfcQuantityLength"})
    for (int n = 0; n < 3100; ++n) {
      const auto it = expected.find({cls, n});
      EXPECT_EQ(TargetsOf(targets, cls, std::to_string(n)), it == expected.end() ? TargetSet{} : it->second)
          << cls << " " << n;
    }
}

// Many quantities whose ids are no plain numbers: the slots grow as they fill.
TEST(QuantityTargets, ManyTextIdsAllFindTheirTargets) {
  ProjectModel model;
  model.SpaceQuantity.Append(NewQuantityRow("IfcSpace", "99", {}));
  IfcRelsAdd(model.AIfcRels, "IfcRelDefinesByProperties", TIfcRels{"IfcElementQuantity", "80", "IfcSpace", "99"});
  for (int i = 0; i < 5000; ++i)
    IfcRelsAdd(model.AIfcRels, "", TIfcRels{"IfcElementQuantity", "80", "IfcQuantityArea", "id-" + std::to_string(i)});
  IfcRelsAdd(model.AIfcRels, "", TIfcRels{"IfcElementQuantity", "80", "IfcQuantityArea", "5"});
  QuantityTargets targets;
  targets.Make(model, [](std::string_view) { return false; });
  for (int i = 0; i < 5000; i += 7)
    EXPECT_EQ(TargetsOf(targets, "IfcQuantityArea", "id-" + std::to_string(i)), (TargetSet{{0, true}})) << i;
  EXPECT_EQ(TargetsOf(targets, "IfcQuantityArea", "5"), (TargetSet{{0, true}}));
  EXPECT_EQ(TargetsOf(targets, "IfcQuantityArea", "6"), TargetSet{});
  EXPECT_EQ(TargetsOf(targets, "IfcQuantityArea", "id-5000"), TargetSet{});
}

}  // namespace
}  // namespace qto::test
