// Reading class files ahead must leave the model exactly as loading them at their step does: the
// class's column definitions and rows, its relation records after those the model already holds,
// the sets in the store's order, sorted where the step sorts them, and the same error.
#include <gtest/gtest.h>

#include <sstream>

#include "load_fixture.h"
#include "load/class_preload.h"
#include "model/relationship_store.h"
#include "text/error.h"
#include "support/layers.h"

namespace qto::test {
namespace {

// The sets each read-ahead class's step sorts after loading it.
const std::map<std::string, std::vector<std::string>> kSortedByStep{
    {"IfcRelContainedInSpatialStructure",
     {"IfcRelContainedInSpatialStructure", "IfcRelContainedInSpatialStructure_inverse"}},
    {"IfcRelDefinesByProperties", {"IfcRelDefinesByProperties"}},
    {"IfcElementQuantity", {"", "inverse", "IfcElementQuantity_Name"}},
    {"IfcPropertySingleValue", {}},
    {"IfcRelAssociatesClassification", {"IfcRelAssociatesClassification"}},
};

class ReadAhead : public LoadTest {
 protected:
  void Rows() {
    Row("IfcRelContainedInSpatialStructure", "50",
        {{"RelatedElements", "(2) IfcWall 9 200   (1) IfcDoor 300"}, {"RelatingStructure", "IfcBuildingStorey 10"}});
    Row("IfcRelContainedInSpatialStructure", "51",
        {{"RelatedElements", "(1) IfcWall 201"}, {"RelatingStructure", "IfcBuildingStorey 1"}});
    Row("IfcRelDefinesByProperties", "60",
        {{"RelatedObjects", "(2) IfcWall 200 9   (1) IfcSlab 7"}, {"RelatingPropertyDefinition", "IfcPropertySet 700"}});
    Row("IfcRelDefinesByProperties", "61",
        {{"RelatedObjects", "(1) IfcSpace 99"}, {"RelatingPropertyDefinition", "IfcElementQuantity 80"}});
    Row("IfcElementQuantity", "80",
        {{"Name", "'Qto_SpaceBaseQuantities'"}, {"Quantities", "(2) IfcQuantityArea 83 81   (1) IfcQuantityLength 82"}});
    Row("IfcElementQuantity", "8", {{"Quantities", "(1) IfcQuantityVolume 84"}});
    Row("IfcPropertySingleValue", "701", {{"Name", "'Fire Rating'"}, {"NominalValue", "IfcLabel('R&eacute;I 60')"}});
    Row("IfcPropertySingleValue", "70", {{"Name", "'IsExternal'"}, {"NominalValue", "IfcBoolean(.T.)"}});
    Row("IfcRelAssociatesClassification", "90",
        {{"RelatedObjects", "(2) IfcWall 200 9"}, {"RelatingClassification", "IfcClassificationReference 95"}});
  }

  // What the model holds before the step: the records a type row makes for its property sets
  // (they open the sets "" and "inverse"), and a set of another name.
  static void Before(ProjectModel& m) {
    m.iFSep = "\t";
    IfcRelsAdd(m.AIfcRels, "IfcRelDefinesByType", TIfcRels{"IfcWallType", "400", "IfcWall", "200"});
    IfcRelsAdd(m.AIfcRels, "", TIfcRels{"IfcWallType", "400", "IfcPropertySet", "700"});
    IfcRelsAdd(m.AIfcRels, "inverse", TIfcRels{"IfcPropertySet", "700", "IfcWallType", "400"});
  }

  static std::string Dump(const ProjectModel& m) {
    std::ostringstream out;
    for (const TIfcRelsA& set : m.AIfcRels.sets()) {
      out << "set '" << set.assoctype << "'\n";
      for (const TIfcRelsStored& r : set.IfcRels)
        out << "  " << r.relating << ' ' << r.relatingId << ' ' << r.related << ' ' << r.relatedId << '\n';
    }
    for (const SingleValueTable::Row& row : m.PropertySingleValueData)
      out << "row " << row.id << " |" << row.name << " |" << row.value << '\n';
    for (std::string_view cls : ClassPreloader::Classes())
      for (const TifcCol& col : *HeadOfClass(const_cast<ProjectModel&>(m), cls))
        out << "head " << cls << ' ' << col.fieldused << col.fieldtype << col.fieldname << '\n';
    out << "bldg " << m.CombBldgElementHead.size() << " prjdir " << m.prjdir << '\n';
    return out.str();
  }

  // Loads the class into a fresh model both ways, with `prepare` run on each first; returns the
  // dumps and error messages (read ahead, in runs of about `chunkBytes`; at the step).
  std::pair<std::string, std::string> BothWays(const std::string& ifcClass, void (*prepare)(ProjectModel&),
                                               size_t chunkBytes = ClassPreloader::kChunkBytes) {
    std::string dumps[2];
    for (int ahead = 0; ahead < 2; ++ahead) {
      ProjectModel m;
      prepare(m);
      LoadContext ctx{m, tables, exedir(), prjdir()};
      std::string error = "no error";
      try {
        if (ahead) {
          ClassPreloader preloader(tables, exedir(), prjdir(), m.iFSep, chunkBytes);
          // Every class before it is handed over first, as the steps do.
          for (std::string_view cls : ClassPreloader::Classes()) {
            if (cls != ifcClass) continue;
            preloader.Load(ctx, ifcClass);
            for (const std::string& set : kSortedByStep.at(ifcClass)) qsort_TIfcRels(m.AIfcRels, set);
          }
        } else {
          ExtractCSVData(ctx, ifcClass);
          for (const std::string& set : kSortedByStep.at(ifcClass)) qsort_TIfcRels(m.AIfcRels, set);
        }
      } catch (const Error& e) {
        error = e.what();
      }
      dumps[ahead] = Dump(m) + "error: " + error + "\n";
    }
    return {dumps[1], dumps[0]};
  }

  void SetUp() override {
    LoadTest::SetUp();
    ReadAccentsFile(AccentsMode::Load, exedir(), tables, [](std::string_view) {});
  }

  SubstitutionTables tables;
};

TEST_F(ReadAhead, EveryClassIsHandedOverAsItsStepWouldLoadIt) {
  Rows();
  WriteProject();
  struct Case {
    const char* name;
    void (*prepare)(ProjectModel&);
  };
  const Case cases[] = {
      {"into an empty model", [](ProjectModel& m) { m.iFSep = "\t"; }},
      {"after sets of the same name", &ReadAhead::Before},
      {"listed as a building-element class",
       [](ProjectModel& m) {
         Before(m);
         for (std::string_view cls : ClassPreloader::Classes())
           m.BldgElementClasses.push_back(TIfcMemberClass{std::string(cls), "", "", {}, {}});
       }},
      {"listed as a type class",
       [](ProjectModel& m) {
         Before(m);
         for (std::string_view cls : ClassPreloader::Classes())
           m.BldgElementClasses.push_back(TIfcMemberClass{"IfcWall", std::string(cls), "T", {}, {}});
       }},
  };
  for (const Case& c : cases)
    for (std::string_view cls : ClassPreloader::Classes()) {
      const auto [ahead, atStep] = BothWays(std::string(cls), c.prepare);
      EXPECT_EQ(ahead, atStep) << c.name << ", " << cls;
      EXPECT_EQ(ahead.find("error: no error"), ahead.size() - 16) << ahead;
    }
  // The records of the element quantities come after the type's, then the step sorts them.
  const auto [ahead, atStep] = BothWays("IfcElementQuantity", &ReadAhead::Before);
  EXPECT_NE(ahead.find("set ''\n  IfcElementQuantity 8 IfcQuantityVolume 84\n"
                       "  IfcElementQuantity 80 IfcQuantityArea 81\n  IfcElementQuantity 80 IfcQuantityArea 83\n"
                       "  IfcElementQuantity 80 IfcQuantityLength 82\n  IfcWallType 400 IfcPropertySet 700\n"),
            std::string::npos)
      << ahead;
}

// Split into runs of a line or a few, loaded by whichever thread comes and joined in file order,
// a class file still gives what one load of it gives.
TEST_F(ReadAhead, ClassFilesReadInRunsAreJoinedInFileOrder) {
  Rows();
  for (int i = 0; i < 40; ++i) {
    const std::string n = std::to_string(1000 + i);
    Row("IfcRelContainedInSpatialStructure", n,
        {{"RelatedElements", "(1) IfcWall " + n + "1"}, {"RelatingStructure", "IfcBuildingStorey " + std::to_string(i % 3)}});
    Row("IfcRelDefinesByProperties", n,
        {{"RelatedObjects", "(2) IfcSlab 5" + n + " 6" + n}, {"RelatingPropertyDefinition", "IfcPropertySet " + n}});
    Row("IfcElementQuantity", n, {{"Quantities", "(1) IfcQuantityArea 7" + n + "   (1) IfcQuantityLength 8" + n}});
    Row("IfcPropertySingleValue", n, {{"Name", "'P " + n + "'"}, {"NominalValue", "IfcLabel('" + n + "')"}});
    Row("IfcRelAssociatesClassification", n,
        {{"RelatedObjects", "(1) IfcWall " + n}, {"RelatingClassification", "IfcClassificationReference 9" + n}});
  }
  WriteProject();
  for (const size_t chunkBytes : {size_t{1}, size_t{50}, size_t{400}})
    for (std::string_view cls : ClassPreloader::Classes()) {
      const auto [ahead, atStep] = BothWays(std::string(cls), &ReadAhead::Before, chunkBytes);
      EXPECT_EQ(ahead, atStep) << cls << " in runs of " << chunkBytes << " bytes";
      EXPECT_NE(ahead.find("1039"), std::string::npos) << ahead;
    }
}

TEST_F(ReadAhead, AMissingClassFileFailsAtItsStepWithTheSameError) {
  Rows();
  for (std::string_view cls : ClassPreloader::Classes()) missing.insert(std::string(cls));
  WriteProject();
  for (std::string_view cls : ClassPreloader::Classes()) {
    const auto [ahead, atStep] = BothWays(std::string(cls), &ReadAhead::Before);
    EXPECT_EQ(ahead, atStep) << cls;
    EXPECT_NE(ahead.find(std::string(cls) + ".csv"), std::string::npos) << ahead;
  }
}

// A load that ends early (here at its first step) leaves no worker behind, and the next load of
// the same model reads ahead again.
TEST_F(ReadAhead, ALoadThatFailsEarlyEndsItsWorkerAndTheNextLoadStillReadsAhead) {
  Rows();
  missing.insert("IfcProject");
  WriteProject();
  EXPECT_THROW(QuantityTakeOff(prjdir(), exedir(), LoadOptions{}, logLines.sink()), Error);
  missing.clear();
  Row("IfcProject", "1", {{"Name", "'P'"}});
  Row("IfcBuildingStorey", "10", {{"Name", "'Ground'"}});
  WriteProject();
  model = QuantityTakeOff(prjdir(), exedir(), LoadOptions{}, logLines.sink());
  ASSERT_EQ(model.PropertySingleValueData.size(), 2u);
  EXPECT_EQ(model.PropertySingleValueData[0].value, "RéI 60");
  const TIfcRelsA* quantities = model.AIfcRels.Find("");
  ASSERT_NE(quantities, nullptr);
  EXPECT_EQ(quantities->IfcRels.size(), 4u);
}

}  // namespace
}  // namespace qto::test
