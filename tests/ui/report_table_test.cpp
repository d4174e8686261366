// The window's space and element lists on a model built by hand: the same columns and fields as the
// report written from the same model, sorting (numbers as numbers), the filter, the totals of the
// rows shown with parts left out where their aggregate has a value, and the values of one object.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "model/relationship_store.h"
#include "report/takeoff_reports.h"
#include "support/model_rows.h"
#include "support/test_support.h"
#include "ui/report_table.h"
#include "support/layers.h"

namespace qto::test {
namespace {

// Builds a small model in memory, lists it in a ReportTable and checks what the table answers.
// SetUp supplies headers, element classes and one storey; a test then adds elements, materials and
// part relations, and after that calls Listed, which sorts the relations, attaches the table and
// lists the rows. Sorting, filtering, totals and details work on that one table, so statement
// order within a test matters: a sort stays in force while filters change. Materials are added by
// model row, whereas the table is asked by the row shown.
class ReportTableTest : public ::testing::Test {
 protected:
  // Runs before each test on a new fixture, so no rows, sort or filter carry over from one test to
  // the next.
  void SetUp() override {
    model.prjdir = dir.dir();
    model.BuildingStoreyHead = {{"T", "ID", "", "ID", ""}, {"T", "VC", "", "Name", ""}};
    model.BuildingStoreyData.Append(MakeRow("IfcBuildingStorey", {"52", "Ground"}));
    model.CombBldgElementHead = {{"T", "ID", "", "ID", ""}, {"T", "VC", "", "GlobalId", ""}, {"T", "VC", "", "Name", ""}};
    // The third and fourth fields together make the column name, so "Type" and "Name" show as
    // TypeName. The columns given a QuantityKind are the ones the table treats as measured.
    model.CombBldgElementQuantityHead = {{"T", "VC", "Type", "Name", ""},
                                         {"T", "AT", "", "NetArea", "", QuantityKind::Area},
                                         {"T", "AT", "", "NetVolume", "", QuantityKind::Volume}};
    // The numbers are positions in an element row: the id is at 0, GlobalId at 1 and Name at 2,
    // the order in which Element writes them. Change both together.
    for (const char* cls : {"IfcWall", "IfcElementAssembly", "IfcMember"})
      model.BldgElementClasses.push_back({cls, "", "", {{"GlobalId", 1}, {"Name", 2}}, {}});
    // Only area has a symbol here, so the NetArea title carries a unit and the NetVolume title
    // does not. A test that needs other symbols sets them before Listed.
    model.units.project[static_cast<size_t>(QuantityKind::Area)].symbol = "m\xC2\xB2";
  }

  // An element on the ground floor with its type name, area and volume.
  void Element(const std::string& cls, const std::string& id, const std::string& name,
               std::vector<std::string> quantities) {
    // The GlobalId is made from the id, "G-2" for "2", so that a test can tell which of the two a
    // column shows.
    model.BldgElementData.Append(MakeRow(cls, {id, "G-" + id, name}));
    // With the id in front, {"WT-1", "12.5", "3"} becomes id, type name, area, volume, in step
    // with the quantity header after its id.
    quantities.insert(quantities.begin(), id);
    model.BldgElementQuantity.Append(MakeRow(cls, std::move(quantities)));
    Rel("IfcRelContainedInSpatialStructure_inverse", cls, id, "IfcBuildingStorey", "52");
  }
  // The materials of element row `row`, in order, and their set.
  void Materials(size_t row, const std::string& set, const std::vector<std::string>& names) {
    // Grows the list but never shrinks it, so materials of earlier rows survive. Rows skipped on
    // the way, such as row 1 when only 0 and 2 are given, get an entry without parts.
    if (model.elementMaterials.size() <= row) model.elementMaterials.resize(row + 1);
    model.elementMaterials[row].setName = set;
    for (const std::string& name : names) {
      MaterialPart part;
      part.kind = MaterialPartKind::Layer;
      part.name = name;
      model.elementMaterials[row].parts.push_back(part);
    }
  }
  // Element has already put the part on the storey, so a part has two parents: its storey and its
  // whole.
  void PartOf(const std::string& cls, const std::string& id, const std::string& wholeClass, const std::string& whole) {
    Rel("IfcRelAggregates_inverse", cls, id, wholeClass, whole);
  }
  void Rel(const char* set, const std::string& cls, const std::string& id, const std::string& parentClass,
           const std::string& parent) {
    // An inverse record names the child first and its parent after it.
    IfcRelsAdd(model.AIfcRels, set, TIfcRels{cls, id, parentClass, parent});
  }
  // Every element listed, in table order.
  ReportTable& Listed() {
    // Rel only adds records in call order, so both sets are sorted here, before the table is
    // attached. Relations added after this call would not be in order.
    for (const char* set : {"IfcRelAggregates_inverse", "IfcRelContainedInSpatialStructure_inverse"})
      qsort_TIfcRels(model.AIfcRels, set);
    table.Attach(model);
    // Row i of the list is row i of the model, which lets tests compare list order with the order
    // of their Element calls.
    std::vector<size_t> rows(model.BldgElementData.size());
    for (size_t i = 0; i < rows.size(); ++i) rows[i] = i;
    table.SetRows(rows);
    return table;
  }
  std::vector<std::string> Column(size_t col) {
    std::vector<std::string> cells;
    for (size_t row = 0; row < table.RowCount(); ++row) cells.push_back(table.Cell(row, col));
    return cells;
  }
  size_t ColumnNamed(const std::string& name) {
    for (size_t col = 0; col < table.ColumnCount(); ++col)
      if (table.ColumnName(col) == name) return col;
    // A fatal assertion cannot be used in a function that returns a value, so the failure is
    // recorded and the test goes on with column 0. Later mismatches may then just follow from the
    // missing name.
    ADD_FAILURE() << "no column " << name;
    return 0;
  }

  // Members are destroyed in reverse order: the table goes before the model it is attached to, and
  // the directory the report is written to goes last.
  TempDir dir;
  ProjectModel model;
  ReportTable table{ReportKind::Elements};
};

TEST_F(ReportTableTest, HasTheReportsColumnsAndFieldsWithUnitsInTheTitles) {
  Element("IfcWall", "1", "Wall A", {"WT-1", "12.5", "3"});
  Element("IfcElementAssembly", "2", "Frame", {"", "", "10"});
  Element("IfcMember", "3", "Post", {"Post", "2", "1"});
  PartOf("IfcMember", "3", "IfcElementAssembly", "2");
  Materials(0, "Wall 240", {"Brick", "Plaster"});
  Listed();
  std::vector<std::string> titles;
  for (size_t col = 0; col < table.ColumnCount(); ++col) titles.push_back(table.ColumnTitle(col));
  EXPECT_EQ(titles, (std::vector<std::string>{"Bldg Element", "GlobalId", "Name", "TypeName", "NetArea (m\xC2\xB2)",
                                              "NetVolume", "StoreyName", "QuantitySource", "PartOf", "NoQuantityReason",
                                              "Material", "MaterialSet"}));
  // Column 3 is TypeName, a text among the quantity columns; column 4 is NetArea.
  EXPECT_FALSE(table.IsMeasured(3));
  EXPECT_TRUE(table.IsMeasured(4));

  // Field for field what the report writes from the same model.
  OutputBldgElementQTO(model);
  // The report lands in the temporary directory because SetUp made it the model's prjdir.
  std::string expected = ReadFile(dir / kBldgElementQTOFileName);
  std::string shown;
  // The header line uses ColumnName, not ColumnTitle: the file's header has no units in it.
  for (size_t col = 0; col < table.ColumnCount(); ++col) shown += (col ? ";" : "") + table.ColumnName(col);
  shown += "\r\n";
  for (size_t row = 0; row < table.RowCount(); ++row) {
    const std::vector<std::string> line = table.Line(row);
    for (size_t col = 0; col < line.size(); ++col) {
      shown += (col ? ";" : "") + line[col];
      // Line and Cell must give the same text, as the comparison with the file is built from Line
      // alone.
      EXPECT_EQ(table.Cell(row, col), line[col]) << "row " << row << " column " << col;
    }
    shown += "\r\n";
  }
  EXPECT_EQ(shown, expected);
  // The whole is shown by its GlobalId, not by the id "2" that the relation holds.
  EXPECT_EQ(table.Cell(2, ColumnNamed("PartOf")), "G-2");
  EXPECT_EQ(table.Cell(0, ColumnNamed("Material")), "Brick / Plaster");
  EXPECT_EQ(table.Cell(0, ColumnNamed("MaterialSet")), "Wall 240");
}

TEST_F(ReportTableTest, SortsNumbersAsNumbersBeforeTextsAndTextsIgnoringCase) {
  Element("IfcWall", "1", "beta", {"", "9", ""});
  Element("IfcWall", "2", "Alpha", {"", "10", ""});
  Element("IfcWall", "3", "gamma", {"", "", ""});
  Element("IfcWall", "4", "alpha", {"", "n/a", ""});
  Element("IfcWall", "5", "Delta", {"", "-1.5", ""});
  Listed();
  const size_t area = ColumnNamed("NetArea");
  const size_t name = ColumnNamed("Name");
  table.SortBy(area);
  EXPECT_EQ(Column(area), (std::vector<std::string>{"-1.5", "9", "10", "", "n/a"}))
      << "numbers by value, then texts (the empty one first)";
  // Descending turns the whole order round, texts included, so the numbers now come last.
  table.SortBy(area, false);
  EXPECT_EQ(Column(area), (std::vector<std::string>{"n/a", "", "10", "9", "-1.5"}));
  // The sort before this left row 4, "alpha", ahead of row 2, "Alpha". Getting "Alpha" first shows
  // that ties fall back to list order, not to the previous sort.
  table.SortBy(name);
  EXPECT_EQ(Column(name), (std::vector<std::string>{"Alpha", "alpha", "beta", "Delta", "gamma"}))
      << "equal names ignoring case keep list order";
  table.SortBy(std::nullopt);
  EXPECT_EQ(Column(name), (std::vector<std::string>{"beta", "Alpha", "gamma", "alpha", "Delta"}));
  // ModelRow leads from a row shown back to the model's row; without sort or filter they are
  // equal.
  EXPECT_EQ(table.ModelRow(4), 4u);
}

TEST_F(ReportTableTest, TheFilterFindsTextInAnyColumnAndKeepsTheSort) {
  Element("IfcWall", "1", "Wall north", {"WT-Brick", "9", ""});
  Element("IfcWall", "2", "Wall south", {"WT-Concrete", "3", ""});
  Element("IfcMember", "3", "Post", {"Steel", "", "0.25"});
  Materials(0, "Cavity wall", {"Kalkzandsteen 100", "Isolatie 120"});
  Materials(2, "", {"S235"});
  Listed();
  const size_t name = ColumnNamed("Name");
  // Sorted once, ahead of all the filters: areas 3, 9 and empty give south, north, Post, the order
  // the last check still expects.
  table.SortBy(ColumnNamed("NetArea"));
  table.SetFilter("WALL");
  EXPECT_EQ(Column(name), (std::vector<std::string>{"Wall south", "Wall north"}));
  table.SetFilter("brick");  // a type column
  EXPECT_EQ(Column(name), (std::vector<std::string>{"Wall north"}));
  // Post was hidden by the filter before, so finding it shows that a new filter replaces the old
  // one and does not narrow it.
  table.SetFilter("0.25");  // a quantity
  EXPECT_EQ(Column(name), (std::vector<std::string>{"Post"}));
  table.SetFilter("ground");  // the storey's field
  EXPECT_EQ(table.RowCount(), 3u);
  table.SetFilter("isolatie");  // a layer's material
  EXPECT_EQ(Column(name), (std::vector<std::string>{"Wall north"}));
  table.SetFilter("s235");
  EXPECT_EQ(Column(name), (std::vector<std::string>{"Post"}));
  table.SetFilter("cavity");  // the material set
  EXPECT_EQ(Column(name), (std::vector<std::string>{"Wall north"}));
  table.SetFilter("nowhere");
  EXPECT_EQ(table.RowCount(), 0u);
  table.SetFilter("");
  EXPECT_EQ(Column(name), (std::vector<std::string>{"Wall south", "Wall north", "Post"}));
}

// A frame with a volume of its own holding two posts with area and volume, and a wall: the posts'
// volumes are the frame's, their areas count.
TEST_F(ReportTableTest, TotalsSumTheRowsShownAndCountAPartsValueOnlyWhereItsAggregateHasNone) {
  Element("IfcWall", "1", "Wall", {"", "12.5", "3"});
  Element("IfcElementAssembly", "2", "Frame", {"", "", "10"});
  Element("IfcMember", "3", "Post 1", {"", "2", "1"});
  Element("IfcMember", "4", "Post 2", {"", "2.25", "1.5"});
  PartOf("IfcMember", "3", "IfcElementAssembly", "2");
  PartOf("IfcMember", "4", "IfcElementAssembly", "2");
  Listed();
  const size_t area = ColumnNamed("NetArea");
  const size_t volume = ColumnNamed("NetVolume");
  std::vector<std::optional<double>> totals = table.Totals();
  ASSERT_EQ(totals.size(), table.ColumnCount());
  // Area is 16.75: the frame has none, so both posts count. These values are exact in binary, so
  // comparing doubles for equality is sound here.
  EXPECT_EQ(totals[area], 12.5 + 2 + 2.25);
  // Volume is 13, not 15.5: the posts' 1 and 1.5 are left out because the frame has 10 of its own.
  EXPECT_EQ(totals[volume], 3 + 10) << "the posts' volumes are in the frame's";
  EXPECT_FALSE(totals[ColumnNamed("Name")].has_value());

  // Only the posts shown: their volumes still belong to the frame.
  table.SetFilter("post");
  totals = table.Totals();
  EXPECT_EQ(totals[area], 4.25);
  // The frame is filtered out, yet its volume still rules out the posts'. With nothing left to add
  // the total is empty, not 0.
  EXPECT_FALSE(totals[volume].has_value());
  table.SetFilter("nothing");
  EXPECT_FALSE(table.Totals()[area].has_value());
}

TEST_F(ReportTableTest, DetailsGiveEveryValueWithUnitSetAndKind) {
  Element("IfcWall", "1", "Wall", {"WT-1", "12.5", ""});
  Materials(0, "", {"Brick"});
  Listed();
  const std::vector<ValueDetail> details = table.Details(0);
  // One detail per column, empty values included, so a column's index also finds its detail below.
  ASSERT_EQ(details.size(), table.ColumnCount());
  EXPECT_EQ(details[2].column, "Name");
  EXPECT_EQ(details[2].value, "Wall");
  EXPECT_EQ(details[2].source, "attribute");
  EXPECT_EQ(details[4].column, "NetArea");
  EXPECT_EQ(details[4].value, "12.5");
  EXPECT_EQ(details[4].unit, "m\xC2\xB2");
  EXPECT_EQ(details[4].source, "quantity");
  EXPECT_EQ(details[3].source, "type or property");
  EXPECT_EQ(details[6].source, "storey");
  EXPECT_EQ(details[6].value, "Ground");
  // Every trailing column is the take-off's, however many there are.
  for (size_t col = ColumnNamed("QuantitySource"); col < details.size(); ++col)
    EXPECT_EQ(details[col].source, "take-off") << details[col].column;
  EXPECT_EQ(details[ColumnNamed("Material")].value, "Brick");
}

// A wall of two layers lists each with its thickness and its share of the wall's net volume; a
// layer's thickness is in the project's length unit. An element without materials lists none.
TEST_F(ReportTableTest, MaterialDetailsGiveEachLayerWithItsThicknessAndVolume) {
  model.units.project[static_cast<size_t>(QuantityKind::Length)].symbol = "m";
  model.units.project[static_cast<size_t>(QuantityKind::Volume)].symbol = "m\xC2\xB3";
  Element("IfcWall", "1", "Wall", {"WT-1", "12.5", "3"});
  Element("IfcWall", "2", "Bare", {"", "", ""});
  Element("IfcWall", "3", "Thin", {"", "", ""});
  Materials(0, "Wall 240", {"Brick", "Plaster"});
  // The layers add up to 0.24, so of the wall's volume of 3 the brick gets 3 * 0.2 / 0.24 = 2.5
  // and the plaster 3 * 0.04 / 0.24 = 0.5.
  model.elementMaterials[0].parts[0].thicknessSI = 0.2;
  model.elementMaterials[0].parts[1].thicknessSI = 0.04;
  Materials(2, "", {"Glass"});  // a layer without thickness, of a wall without volume or area
  Listed();
  const std::vector<ValueDetail> layers = table.MaterialDetails(0);
  ASSERT_EQ(layers.size(), 2u);
  EXPECT_EQ(layers[0].column, "Brick, layer 1, 0.2 m");
  EXPECT_EQ(layers[0].value, "2.5");
  EXPECT_EQ(layers[0].unit, "m\xC2\xB3");
  EXPECT_EQ(layers[0].set, "Wall 240");
  EXPECT_EQ(layers[0].source, "material");
  EXPECT_EQ(layers[1].column, "Plaster, layer 2, 0.04 m");
  EXPECT_EQ(layers[1].value, "0.5");
  EXPECT_TRUE(table.MaterialDetails(1).empty());
  const std::vector<ValueDetail> glass = table.MaterialDetails(2);
  ASSERT_EQ(glass.size(), 1u);
  // Without a thickness the label ends after the layer number.
  EXPECT_EQ(glass[0].column, "Glass, layer 1");
  EXPECT_EQ(glass[0].value, "no volume nor area of the element") << "why it has none, so that the pane lists it";
  EXPECT_EQ(glass[0].unit, "");
  // By the row shown: sorted by name, the first row is the bare wall.
  table.SortBy(ColumnNamed("Name"));
  // The names now run Bare, Thin, Wall, so the two-layer wall has moved from row 0 to row 2.
  EXPECT_TRUE(table.MaterialDetails(0).empty());
  EXPECT_EQ(table.MaterialDetails(2).size(), 2u);
}

TEST_F(ReportTableTest, SamplesSpreadOverTheListAndADetachedTableShowsNothing) {
  for (int i = 1; i <= 10; ++i) Element("IfcWall", std::to_string(i), "W", {"", "", ""});
  Listed();
  // First and last row are both included: 4 samples of 10 rows lie 9 / 3 = 3 apart.
  EXPECT_EQ(table.SampleRows(4), (std::vector<size_t>{0, 3, 6, 9}));
  // Asking for more samples than there are rows gives each row once.
  EXPECT_EQ(table.SampleRows(20).size(), 10u);
  EXPECT_EQ(table.SampleRows(1), (std::vector<size_t>{0}));
  // Kept from before the sort, so that the check compares revisions and does not depend on the
  // number itself.
  const uint64_t list = table.listRevision();
  table.SortBy(1);
  EXPECT_EQ(table.listRevision(), list) << "a sort lists the same objects";
  table.Detach();
  EXPECT_EQ(table.ColumnCount(), 0u);
  EXPECT_EQ(table.RowCount(), 0u);
  // These rows existed in the model, but a detached table must not take them up.
  table.SetRows({0, 1});
  EXPECT_EQ(table.RowCount(), 0u) << "no model, no row";
}

}  // namespace
}  // namespace qto::test
