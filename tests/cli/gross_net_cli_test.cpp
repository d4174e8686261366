// A row's gross and net value of one measure come from one source: where the file gives one, the
// geometry fills the other only when its own value of the file's one agrees within 1 %, else the
// other stays empty and a warning counts it. Mixing them is what puts a net above its gross.
#include <gtest/gtest.h>

#include <string>

#include "support/report_table.h"
#include "support/test_support.h"

namespace qto::test {
namespace {

std::string Qto() { return ShellQuote(BinDir() + "qto"); }

// Our small house with an element quantity that gives a wall's GrossVolume alone.
std::string HouseWithGrossVolumes(const std::string& instances) {
  std::string ifc = ReadFile(fs::path(QTO_SOURCE_DIR) / "samples" / "small-house.ifc");
  const size_t end = ifc.rfind("ENDSEC;");
  EXPECT_NE(end, std::string::npos);
  ifc.insert(end, instances);
  return ifc;
}

// One element quantity "BaseQuantities" with GrossVolume `volume` for wall `wall`, numbered from `n`.
std::string GrossVolumeOnly(int n, const std::string& wall, const std::string& volume, const std::string& guid) {
  const std::string q = "#" + std::to_string(n);
  const std::string set = "#" + std::to_string(n + 1);
  return q + "=IFCQUANTITYVOLUME('GrossVolume',$,$," + volume + ",$);\n" + set + "=IFCELEMENTQUANTITY('" + guid +
         "A',#5,'BaseQuantities',$,$,(" + q + "));\n#" + std::to_string(n + 2) + "=IFCRELDEFINESBYPROPERTIES('" +
         guid + "B',#5,$,$,(" + wall + ")," + set + ");\n";
}

TEST(GrossAndNet, TheGeometryFillsTheOtherOnlyWhereItAgreesWithTheFile) {
  // The geometry measures the south wall 5.95 m³ gross, 5.065 net (a window), the east and west
  // walls 4.2 both.
  struct Case {
    const char* wall;
    const char* tag;
    const char* fileGross;
    const char* net;  // of the report
  };
  const Case cases[] = {
      {"#209", "3Da0g3q3gxupScfWU4qfQb", "5.95", "5.065"},  // agrees: filled
      {"#288", "0mfHXEL9NUodCTC56dZevV", "4.22", "4.2"},    // within 1 %: filled
      {"#269", "2Mb2vF6ebQ4hdSxOJ4xlaM", "4.8", ""},        // 14 % off: left empty
  };
  std::string instances;
  int n = 5000;
  for (const Case& c : cases) {
    instances += GrossVolumeOnly(n, c.wall, c.fileGross, std::string("0GrossNetCheck") + std::to_string(n) + "xxx");
    n += 3;
  }
  TempDir dir;
  WriteFile(dir / "house.ifc", HouseWithGrossVolumes(instances));
  const RunResult run = test::Run(Qto() + " run " + ShellQuote((dir / "house.ifc").string()) + " --separator tab");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const ReportTable report(ReadFile(dir / "_BldgElement_QTO.csv"), '\t');
  for (const Case& c : cases) {
    EXPECT_EQ(report.Field("GlobalId", c.tag, "GrossVolume"), c.fileGross) << c.wall;
    EXPECT_EQ(report.Field("GlobalId", c.tag, "NetVolume"), c.net) << c.wall;
  }
  EXPECT_NE(run.err.find("qto: warning: 1 IfcWall net or gross value not filled from the geometry, which disagrees "
                         "with the file's other value (BaseQuantities) by more than 1 %"),
            std::string::npos)
      << run.err;
}

}  // namespace
}  // namespace qto::test
