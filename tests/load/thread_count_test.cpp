// A load on one thread and a load on several give the same project: the same model, log, grids
// and reports, on the shared real exports and on a generated model. Run under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "load/quantity_takeoff.h"
#include "report/takeoff_reports.h"
#include "support/grid_rows.h"
#include "support/test_support.h"
#include "ui/project_view.h"
#include "ui/storey_navigation.h"
#include "support/layers.h"

namespace qto::test {
namespace {

// Each column takes one line with its fields split by bars, so a column that is missing, added or
// out of order changes the text just as a differing field does.
void DumpHead(std::ostream& out, const char* name, const TifcHead& head) {
  out << "head " << name << '\n';
  for (const TifcCol& col : head)
    out << col.fieldused << '|' << col.fieldtype << '|' << col.prefix << '|' << col.fieldname << '|' << col.synonym
        << '\n';
}

void DumpData(std::ostream& out, const char* name, const TifcData& data) {
  // The row count and the table's name come first, so an empty table still leaves a line and rows
  // cannot pass from one table to the next unnoticed.
  out << "data " << name << ' ' << data.size() << '\n';
  for (const TifcRow& row : data) {
    out << row.IfcClass;
    // The tab goes before each value, so empty values count too: a row holding "81" and "" ends in
    // a tab, and a row holding only "81" does not.
    for (const TifcValue& value : row.values) out << '\t' << value.value.view();
    out << '\n';
  }
}

// Everything a load leaves in the model that a reader of it can see.
std::string Dump(const ProjectModel& m) {
  std::ostringstream out;
  const std::pair<const char*, const TifcHead*> heads[] = {
      {"project", &m.ProjectHead}, {"site", &m.SiteHead}, {"building", &m.BuildingHead},
      {"storey", &m.BuildingStoreyHead}, {"space", &m.SpaceHead}, {"spaceType", &m.SpaceTypeHead},
      {"elementQuantity", &m.ElementQuantityHead}, {"propertySet", &m.PropertySetHead},
      {"singleValue", &m.PropertySingleValueHead}, {"spaceQuantity", &m.SpaceQuantityHead},
      {"elementQuantities", &m.CombBldgElementQuantityHead}, {"elements", &m.CombBldgElementHead}};
  for (const auto& [name, head] : heads) DumpHead(out, name, *head);
  // The heads and tables are listed by hand; one added to the model is compared only once it has
  // an entry here.
  const std::pair<const char*, const TifcData*> tables[] = {
      {"project", &m.ProjectData}, {"site", &m.SiteData}, {"building", &m.BuildingData},
      {"storey", &m.BuildingStoreyData}, {"space", &m.SpaceData}, {"spaceQuantity", &m.SpaceQuantity},
      {"element", &m.BldgElementData}, {"elementQuantity", &m.BldgElementQuantity}};
  for (const auto& [name, table] : tables) DumpData(out, name, *table);
  out << "data singleValue " << m.PropertySingleValueData.size() << '\n';
  for (const SingleValueTable::Row& row : m.PropertySingleValueData)
    out << row.id << '\t' << row.name << '\t' << row.value << '\n';
  // Sets and relations are written in stored order, without sorting, so threads that deliver the
  // same records in another order make the dumps differ.
  for (const TIfcRelsA& set : m.AIfcRels.sets()) {
    out << "set '" << set.assoctype << "' " << set.IfcRels.size() << '\n';
    for (const TIfcRelsStored& r : set.IfcRels)
      out << r.relating << ' ' << r.relatingId << ' ' << r.related << ' ' << r.relatedId << '\n';
  }
  for (const TIfcMemberClass& member : m.BldgElementClasses) {
    out << "member " << member.IfcClass << ' ' << member.TypeOrStyle << ' ' << member.Read;
    for (const TifcMemberCol& col : member.cols) out << ' ' << col.fieldname << '=' << col.combCol;
    // The slash parts the two column lists; without it a column moved from the end of cols to the
    // start of tcols would give the same text.
    out << " /";
    for (const TifcMemberCol& col : member.tcols) out << ' ' << col.fieldname << '=' << col.combCol;
    out << '\n';
  }
  for (const std::string& pset : m.PSets) out << "pset " << pset << '\n';
  out << "separator '" << m.iFSep << "' " << m.prjdir << '\n';
  return out.str();
}

// The grids after the load, then the lists of every storey in turn.
std::vector<std::vector<std::string>> Grids(const ProjectModel& model) {
  ProjectGrids grids;
  const TakeoffGrids view = grids.View();
  ShowProject(model, view);
  std::vector<std::vector<std::string>> rows;
  for (const StringGrid* grid : view.All()) rows.push_back(GridRows(*grid));
  // Selection runs from 1 up to and including the storey count: three storeys select rows 1, 2 and
  // 3 and add six entries after those of the whole view.
  for (size_t storey = 1; storey <= model.BuildingStoreyData.size(); ++storey) {
    bool canSelect = true;
    SGBuildingStoreySelectCell(model, view, 0, static_cast<int>(storey), canSelect);
    rows.push_back(GridRows(grids.SGSpace));
    rows.push_back(GridRows(grids.SGBldgElement));
  }
  return rows;
}

// Holds copies only, so a result can still be compared after the model and grids it came from are
// gone.
struct Loaded {
  std::string model;
  std::vector<std::string> log;
  std::vector<std::vector<std::string>> grids;
  std::string spaceReport;
  std::string elementReport;
};

// The reports are written to files and read back before returning, because the next load works in
// the same project directory and may write over them.
Loaded LoadWith(unsigned threads, const std::string& prjdir) {
  Loaded loaded;
  LogLines log;
  LoadOptions options;
  options.threads = threads;
  const ProjectModel model = QuantityTakeOff(prjdir, BinDir(), options, log.sink());
  loaded.model = Dump(model);
  loaded.log = log.lines;
  loaded.grids = Grids(model);
  OutputSpaceQTO(model);
  OutputBldgElementQTO(model);
  loaded.spaceReport = ReadFile(SpaceQTOPath(model));
  loaded.elementReport = ReadFile(BldgElementQTOPath(model));
  return loaded;
}

void ExpectTheSameWithOneThreadAndWithSeveral(const std::string& prjdir) {
  const Loaded one = LoadWith(1, prjdir);
  // Both counts are held against the one single-threaded load, which is not repeated.
  for (unsigned threads : {0u, 4u}) {
    SCOPED_TRACE("threads " + std::to_string(threads));
    const Loaded several = LoadWith(threads, prjdir);
    EXPECT_EQ(several.log, one.log);
    // Comparing inside EXPECT_TRUE keeps a failure from printing two whole dumps; the log and
    // grids use EXPECT_EQ, which prints their values.
    EXPECT_TRUE(several.model == one.model) << "the models differ";
    EXPECT_EQ(several.grids, one.grids);
    EXPECT_TRUE(several.spaceReport == one.spaceReport) << "the space reports differ";
    EXPECT_TRUE(several.elementReport == one.elementReport) << "the element reports differ";
  }
  EXPECT_GT(one.model.size(), 0u);
}

void Convert(const fs::path& ifc) {
  const RunResult run = qto::test::Run(ShellQuote(BinDir() + "qto") + " convert " + ShellQuote(ifc.string()));
  // A failed ASSERT_EQ returns from this helper only, not from the test that called it.
  ASSERT_EQ(run.exitCode, 0) << run.err;
}

class ThreadCount : public ::testing::TestWithParam<const char*> {};

TEST_P(ThreadCount, SharedSampleLoadsTheSameWithOneThreadAndWithSeveral) {
  const std::string samples = SharedSamplesDir();
  if (samples.empty()) GTEST_SKIP() << "shared samples not found (QTO_SHARED_SAMPLES)";
  TempDir prj;
  // The conversion and loads work on a copy in a temporary directory, so the shared export stays
  // as it is.
  fs::copy_file(fs::path(samples) / GetParam(), prj / GetParam());
  Convert(prj / GetParam());
  ExpectTheSameWithOneThreadAndWithSeveral(prj.dir());
}

INSTANTIATE_TEST_SUITE_P(Samples, ThreadCount,
                         ::testing::Values("AC20-FZK-Haus.ifc", "LargeBuilding.ifc", "Schependomlaan-kalkzandsteen.ifc"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return TestNameOfModel(info.param); });

// Needs no shared samples, so it still runs where the sample cases are skipped.
TEST(GeneratedModelThreadCount, LoadsTheSameWithOneThreadAndWithSeveral) {
  TempDir prj;
  const RunResult gen = qto::test::Run("python3 " + ShellQuote(std::string(QTO_SOURCE_DIR) + "/bench/gen_model.py") + " 3 " +
                            ShellQuote((prj / "generated.ifc").string()));
  // Here the assertion stands in the test body, so a failed generator ends the test before
  // anything is converted.
  ASSERT_EQ(gen.exitCode, 0) << gen.err;
  Convert(prj / "generated.ifc");
  ExpectTheSameWithOneThreadAndWithSeveral(prj.dir());
}

}  // namespace
}  // namespace qto::test
