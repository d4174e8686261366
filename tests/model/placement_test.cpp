// The storey every space and building element stands on, found through its parents, and the
// aggregate it is a part of, on a model put together by hand with the inverse records the load
// makes (the object relating, its parent related).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/placement.h"
#include "model/project_model.h"
#include "model/relationship_store.h"
#include "support/layers.h"

namespace qto::test {
namespace {

constexpr uint32_t kNone = Placement::kNone;

class Placing : public ::testing::Test {
 protected:
  static constexpr uint32_t kGround = 0;
  static constexpr uint32_t kUpper = 1;

  void SetUp() override {
    Row(model.BuildingStoreyData, "IfcBuildingStorey", "52");
    Row(model.BuildingStoreyData, "IfcBuildingStorey", "53");
    Row(model.BuildingStoreyData, "IfcBuildingStorey", "53");  // an id on two rows: the first counts
    Row(model.BuildingData, "IfcBuilding", "51");
    Aggregate("IfcBuilding", "51", "IfcBuildingStorey", "52");
    Aggregate("IfcBuilding", "51", "IfcBuildingStorey", "53");
  }

  static void Row(TifcData& table, const std::string& cls, const std::string& id) {
    TifcRow row;
    row.IfcClass = cls;
    row.values.push_back(TifcValue{id});
    table.Append(std::move(row));
  }
  void Aggregate(const std::string& whole, const std::string& wholeId, const std::string& part, const std::string& partId) {
    IfcRelsAdd(model.AIfcRels, "IfcRelAggregates_inverse", TIfcRels{part, partId, whole, wholeId});
  }
  void Contain(const std::string& structure, const std::string& structureId, const std::string& cls, const std::string& id) {
    IfcRelsAdd(model.AIfcRels, "IfcRelContainedInSpatialStructure_inverse", TIfcRels{cls, id, structure, structureId});
  }
  // The load sorts the inverse sets before it places anything.
  void Sort() {
    for (const char* set : {"IfcRelAggregates_inverse", "IfcRelContainedInSpatialStructure_inverse"})
      if (model.AIfcRels.Find(set)) qsort_TIfcRels(model.AIfcRels, set);
  }
  Placement Place() {
    Sort();
    return PlaceObjects(model);
  }

  ProjectModel model;
};

TEST_F(Placing, EveryObjectReachesTheStoreyItsParentsGiveItOrNone) {
  struct Case {
    const char* what;
    bool space;
    const char* cls;
    const char* id;
    uint32_t storey;  // row of BuildingStoreyData
    const char* partOf;  // id of the aggregate's row in the object's own table, or ""
  };
  const std::vector<Case> cases{
      {"space aggregated by a storey", true, "IfcSpace", "60", kGround, ""},
      {"space contained, not aggregated, in a storey of two rows", true, "IfcSpace", "61", kUpper, ""},
      {"space part of a space", true, "IfcSpace", "62", kGround, "60"},
      {"space of the building alone", true, "IfcSpace", "63", kNone, ""},
      {"wall contained in a storey", false, "IfcWall", "81", kUpper, ""},
      {"furniture contained in a space of a storey", false, "IfcFurniture", "70", kGround, ""},
      {"beam part of an assembly that is no row", false, "IfcBeam", "90", kGround, ""},
      {"flight part of a stair that is a row", false, "IfcStairFlight", "95", kUpper, "94"},
      {"plate part of an assembly whose id is a stair's row", false, "IfcPlate", "96", kGround, ""},
      {"railing contained in a storey and part of the stair: the storey counts", false, "IfcRailing", "93",
       kGround, "94"},
      {"wall contained in the building", false, "IfcWall", "82", kNone, ""},
      {"column contained in a storey that is no row", false, "IfcColumn", "85", kNone, ""},
      {"member in a cycle of aggregates", false, "IfcMember", "97", kNone, ""},
      {"slab related to nothing", false, "IfcSlab", "86", kNone, ""},
  };
  Row(model.SpaceData, "IfcSpace", "60");
  Row(model.SpaceData, "IfcSpace", "61");
  Row(model.SpaceData, "IfcSpace", "62");
  Row(model.SpaceData, "IfcSpace", "63");
  Aggregate("IfcBuildingStorey", "52", "IfcSpace", "60");
  Contain("IfcBuildingStorey", "53", "IfcSpace", "61");
  Aggregate("IfcSpace", "60", "IfcSpace", "62");
  Aggregate("IfcBuilding", "51", "IfcSpace", "63");

  // Rows in an order of their own, not that of the records.
  for (const Case& k : cases)
    if (!k.space) Row(model.BldgElementData, k.cls, k.id);
  Row(model.BldgElementData, "IfcStair", "94");
  Contain("IfcBuildingStorey", "53", "IfcWall", "81");
  Contain("IfcSpace", "60", "IfcFurniture", "70");
  Contain("IfcBuildingStorey", "52", "IfcElementAssembly", "91");
  Aggregate("IfcElementAssembly", "91", "IfcBeam", "90");
  Contain("IfcBuildingStorey", "53", "IfcStair", "94");
  Aggregate("IfcStair", "94", "IfcStairFlight", "95");
  // 94 is a stair's id in the table, but this aggregate is an assembly (an id of another file).
  Aggregate("IfcElementAssembly", "94", "IfcPlate", "96");
  Contain("IfcBuildingStorey", "52", "IfcElementAssembly", "94");
  Contain("IfcBuildingStorey", "52", "IfcRailing", "93");
  Aggregate("IfcStair", "94", "IfcRailing", "93");
  // The walk ends at the building even when the building had a parent of its own.
  Contain("IfcBuilding", "51", "IfcWall", "82");
  Aggregate("IfcBuildingStorey", "52", "IfcBuilding", "51");
  Contain("IfcBuildingStorey", "59", "IfcColumn", "85");
  Aggregate("IfcElementAssembly", "98", "IfcMember", "97");
  Aggregate("IfcElementAssembly", "99", "IfcElementAssembly", "98");
  Aggregate("IfcElementAssembly", "98", "IfcElementAssembly", "99");

  const Placement placement = Place();
  ASSERT_EQ(placement.spaceStorey.size(), model.SpaceData.size());
  ASSERT_EQ(placement.spacePartOf.size(), model.SpaceData.size());
  ASSERT_EQ(placement.elementStorey.size(), model.BldgElementData.size());
  ASSERT_EQ(placement.elementPartOf.size(), model.BldgElementData.size());
  for (const Case& k : cases) {
    const TifcData& table = k.space ? model.SpaceData : model.BldgElementData;
    const size_t row = table.FindFirst(k.id);
    ASSERT_NE(row, TifcData::npos) << k.what;
    const uint32_t storey = (k.space ? placement.spaceStorey : placement.elementStorey)[row];
    const uint32_t partOf = (k.space ? placement.spacePartOf : placement.elementPartOf)[row];
    EXPECT_EQ(storey, k.storey) << k.what;
    const std::string partOfId = partOf == kNone ? "" : table[partOf].values[0].value.str();
    EXPECT_EQ(partOfId, k.partOf) << k.what;
  }
  const size_t stair = model.BldgElementData.FindFirst("94");
  EXPECT_EQ(placement.elementStorey[stair], kUpper);
  EXPECT_EQ(placement.elementPartOf[stair], kNone);
  EXPECT_TRUE(placement.AnyOffStorey());
}

// An object asked for after one far behind it in the records still finds its own parent.
TEST_F(Placing, ObjectsInTheReverseOrderOfTheirRecordsFindTheirParents) {
  std::vector<std::string> ids;
  for (int i = 0; i < 200; ++i) ids.push_back(std::to_string(1000 + i));
  for (auto id = ids.rbegin(); id != ids.rend(); ++id) Row(model.BldgElementData, "IfcWall", *id);
  for (size_t i = 0; i < ids.size(); ++i) {
    if (i % 3 == 2) continue;  // in no storey
    if (i % 3 == 0) Contain("IfcBuildingStorey", "52", "IfcWall", ids[i]);
    else Aggregate("IfcBuildingStorey", "53", "IfcWall", ids[i]);
  }
  const Placement placement = Place();
  for (size_t row = 0; row < model.BldgElementData.size(); ++row) {
    const size_t i = ids.size() - 1 - row;
    const uint32_t expected = i % 3 == 0 ? kGround : i % 3 == 1 ? kUpper : kNone;
    EXPECT_EQ(placement.elementStorey[row], expected) << ids[i];
  }
}

TEST_F(Placing, AModelWithoutRelationsOrRowsPlacesNothingAndNothingIsOffStorey) {
  EXPECT_FALSE(Place().AnyOffStorey());
  Row(model.SpaceData, "IfcSpace", "60");
  Row(model.BldgElementData, "IfcWall", "81");
  TifcRow empty;
  empty.IfcClass = "IfcWall";
  model.BldgElementData.Append(std::move(empty));  // a row without an id stands nowhere
  const Placement placement = Place();
  EXPECT_EQ(placement.spaceStorey, std::vector<uint32_t>{kNone});
  EXPECT_EQ(placement.elementStorey, (std::vector<uint32_t>{kNone, kNone}));
  EXPECT_EQ(placement.elementPartOf, (std::vector<uint32_t>{kNone, kNone}));
}

// The grids and reports read the load's placement; a model whose tables grew past it is placed
// anew.
TEST_F(Placing, PlacementOfTakesTheLoadsPlacementOnlyWhenItCoversTheTables) {
  Row(model.SpaceData, "IfcSpace", "60");
  Aggregate("IfcBuildingStorey", "53", "IfcSpace", "60");
  model.placement = Place();
  model.placement.spaceStorey[0] = 7;  // marks the load's
  EXPECT_EQ(PlacementOf(model)->spaceStorey, std::vector<uint32_t>{7});

  Row(model.SpaceData, "IfcSpace", "61");
  Contain("IfcBuildingStorey", "52", "IfcSpace", "61");
  Sort();
  EXPECT_EQ((*PlacementOf(model)).spaceStorey, (std::vector<uint32_t>{kUpper, kGround}));
}

}  // namespace
}  // namespace qto::test
