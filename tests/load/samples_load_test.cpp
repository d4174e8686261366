// End to end on the shared real exports: the real `qto convert` writes the class files into a
// copy of the sample's folder, and the load reads them with the data files beside the executable.
#include <gtest/gtest.h>

#include "load_fixture.h"
#include <algorithm>

#include "model/relationship_store.h"
#include "ui/storey_navigation.h"
#include "support/layers.h"

namespace qto::test {
namespace {

class SampleLoad : public ::testing::Test {
 protected:
  // Converts the sample in a temporary folder and loads it; false (with a skip) without samples.
  bool ConvertAndLoad(const std::string& sample) {
    const std::string samples = SharedSamplesDir();
    if (samples.empty()) return false;
    fs::copy_file(fs::path(samples) / sample, prj / sample);
    const RunResult run = qto::test::Run(ShellQuote(BinDir() + "qto") + " convert " + ShellQuote((prj / sample).string()));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    model = OpenProject(c.ui, BinDir(), prj.dir(), logLines.sink());
    return true;
  }

  // The grid's column of that title, or -1.
  static int Column(const StringGrid& grid, const std::string& title) {
    for (int col = 0; col < grid.ColCount(); ++col)
      if (grid.Cell(col, 0) == title) return col;
    return -1;
  }
  static std::vector<std::string> ColumnValues(const StringGrid& grid, const std::string& title) {
    std::vector<std::string> values;
    const int col = Column(grid, title);
    for (int row = 1; col >= 0 && row < grid.RowCount(); ++row) values.push_back(grid.Cell(col, row));
    return values;
  }
  std::vector<std::string> Warnings() const {
    std::vector<std::string> out;
    for (const std::string& line : logLines.lines)
      if (line.find("Warning") != std::string::npos) out.push_back(line);
    return out;
  }

  TempDir prj;
  ProjectModel model;
  LoadControls c;
  LogLines logLines;
};

TEST_F(SampleLoad, FzkHausTwoStoreysWithTheirSpacesAndElements) {
  if (!ConvertAndLoad("AC20-FZK-Haus.ifc")) GTEST_SKIP() << "shared samples not found (QTO_SHARED_SAMPLES)";
  EXPECT_TRUE(Warnings().empty()) << Warnings().front();
  EXPECT_EQ(ColumnValues(c.SGBuildingStorey, "Name"), (std::vector<std::string>{"Erdgeschoss", "Dachgeschoss"}));
  EXPECT_EQ(ColumnValues(c.SGProject, "Name").size(), 1u);
  // The ground floor, shown after the load; the kitchen's name comes through the conversion's
  // escapes as UTF-8.
  EXPECT_EQ(ColumnValues(c.SGSpace, "LongName"),
            (std::vector<std::string>{"Schlafzimmer", "Bad", "Buero", "Wohnen", "Flur", "K\xC3\xBC" "che"}));
  const std::vector<std::string> classes = ColumnValues(c.SGBldgElement, "ifcClass");
  EXPECT_EQ(classes.size(), 26u);
  EXPECT_EQ(std::count(classes.begin(), classes.end(), "IfcWallStandardCase"), 9);
  EXPECT_EQ(std::count(classes.begin(), classes.end(), "IfcDoor"), 5);
  EXPECT_EQ(std::count(classes.begin(), classes.end(), "IfcWindow"), 9);
  for (const std::string& cls : classes) EXPECT_FALSE(cls.empty());
  EXPECT_EQ(model.SpaceData.size(), 7u);
  EXPECT_EQ(model.SpaceQuantity.size(), 7u);
  EXPECT_EQ(model.BldgElementQuantity.size(), model.BldgElementData.size());

  // The upper floor through the storey grid.
  bool canSelect = true;
  SGBuildingStoreySelectCell(model, c.ui.grids, 0, 2, canSelect);
  EXPECT_EQ(ColumnValues(c.SGSpace, "Name").size(), 1u);
  const std::vector<std::string> upper = ColumnValues(c.SGBldgElement, "ifcClass");
  EXPECT_GT(upper.size(), 0u);
  for (const std::string& cls : upper) EXPECT_FALSE(cls.empty());
}

TEST_F(SampleLoad, LargeBuildingGetsItsSpaceTypeValues) {
  if (!ConvertAndLoad("LargeBuilding.ifc")) GTEST_SKIP() << "shared samples not found (QTO_SHARED_SAMPLES)";
  EXPECT_EQ(c.SGBuildingStorey.RowCount(), 3);
  EXPECT_EQ(model.SpaceData.size(), 8u);
  // No zone rows: the space types are read, and their names reach the spaces' "Type" column.
  EXPECT_NE(std::find(logLines.lines.begin(), logLines.lines.end(), "      alternate Ifc SpaceType"),
            logLines.lines.end());
  size_t typeName = 0;
  while (typeName < model.SpaceQuantityHead.size() &&
         !(model.SpaceQuantityHead[typeName].prefix == "Type" && model.SpaceQuantityHead[typeName].fieldname == "Name"))
    ++typeName;
  ASSERT_LT(typeName, model.SpaceQuantityHead.size());
  size_t typed = 0;
  for (const TifcRow& row : model.SpaceQuantity) typed += !row.values[typeName + 1].value.empty();
  EXPECT_GT(typed, 0u);
}

TEST_F(SampleLoad, SecondLoadOfASampleEqualsTheFirst) {
  if (!ConvertAndLoad("Schependomlaan-kalkzandsteen.ifc"))
    GTEST_SKIP() << "shared samples not found (QTO_SHARED_SAMPLES)";
  const auto grids = [this] {
    return std::vector<std::vector<std::string>>{LoadControls::Rows(c.SGBuildingStorey), LoadControls::Rows(c.SGSpace),
                                                 LoadControls::Rows(c.SGBldgElement)};
  };
  const auto first = grids();
  const size_t elements = model.BldgElementData.size();
  EXPECT_GT(elements, 0u);
  model = OpenProject(c.ui, BinDir(), prj.dir(), logLines.sink());
  EXPECT_EQ(grids(), first);
  EXPECT_EQ(model.BldgElementData.size(), elements);
}

}  // namespace
}  // namespace qto::test
