// The file's values checked on the geometry: a value a unit factor or several times off the
// geometry's is counted in a warning on every run, and `--quantities checked` takes the
// geometry's value where the two differ by more than 5 %, its source naming the file's value.
#include <gtest/gtest.h>

#include <string>

#include "support/report_table.h"
#include "support/test_support.h"

namespace qto::test {
namespace {

std::string Qto() { return ShellQuote(BinDir() + "qto"); }

// Our small house, whose living room (24 m² by 2.8 m) its exporter gave a volume in litres.
std::string HouseWithLitres() {
  std::string ifc = ReadFile(fs::path(QTO_SOURCE_DIR) / "samples" / "small-house.ifc");
  const std::string volume = "#922=IFCQUANTITYVOLUME('GrossVolume',$,$,67.2,$);";
  const size_t at = ifc.find(volume);
  EXPECT_NE(at, std::string::npos);
  if (at != std::string::npos) ifc.replace(at, volume.size(), "#922=IFCQUANTITYVOLUME('GrossVolume',$,$,67200.,$);");
  return ifc;
}

TEST(CheckedQuantities, AVolumeInLitresIsFlaggedAndCheckedReplacesIt) {
  struct Case {
    const char* options;
    const char* volume;  // the living room's GrossVolume in the space report
    const char* source;  // its QuantitySource holds this
    const char* warning;
  };
  const Case cases[] = {
      {"", "67200.0", "Qto_SpaceBaseQuantities",
       "qto: warning: 1 IfcSpace value of Qto_SpaceBaseQuantities differs from the geometry's by a factor of 1000 "
       "(--quantities checked takes the geometry's)"},
      {" --quantities checked", "67.2", "geometry (file Qto_SpaceBaseQuantities: 67200.0)",
       "qto: warning: 1 IfcSpace value of Qto_SpaceBaseQuantities differs from the geometry's by a factor of 1000"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile(dir / "house.ifc", HouseWithLitres());
    const RunResult run =
        test::Run(Qto() + " run " + ShellQuote((dir / "house.ifc").string()) + " --separator tab" + c.options);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const ReportTable report(ReadFile(dir / "_Space_QTO.csv"), '\t');
    EXPECT_EQ(report.Field("GlobalId", "0afy0d$RC8DBS8xcdomDXn", "GrossVolume"), c.volume) << c.options;
    EXPECT_NE(report.Field("GlobalId", "0afy0d$RC8DBS8xcdomDXn", "QuantitySource").find(c.source), std::string::npos)
        << c.options << ": " << report.Field("GlobalId", "0afy0d$RC8DBS8xcdomDXn", "QuantitySource");
    EXPECT_NE(run.err.find(c.warning), std::string::npos) << c.options << "\n" << run.err;
  }
}

// The house as it is: its values agree with the geometry, and the check changes no report.
TEST(CheckedQuantities, AModelWhoseValuesAgreeIsTakenOffAsWithFill) {
  TempDir fill;
  TempDir checked;
  const std::string house = ShellQuote((fs::path(QTO_SOURCE_DIR) / "samples" / "small-house.ifc").string());
  const RunResult a = test::Run(Qto() + " run " + house + " --out " + ShellQuote(fill.path().string()));
  const RunResult b = test::Run(Qto() + " run " + house + " --quantities checked --out " + ShellQuote(checked.path().string()));
  ASSERT_EQ(a.exitCode, 0) << a.err;
  ASSERT_EQ(b.exitCode, 0) << b.err;
  EXPECT_EQ(b.err.find("from the geometry's by"), std::string::npos) << b.err;
  for (const char* report : {"_Space_QTO.csv", "_BldgElement_QTO.csv"})
    EXPECT_EQ(ReadFile(fill / report), ReadFile(checked / report)) << report;
}

}  // namespace
}  // namespace qto::test
