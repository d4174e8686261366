// `qto check-quantities` end to end: the real executable on the geometry sample (bodies in
// millimetres, areas in m², volumes in m³) with a few of the exporter's quantities appended lists
// exactly the values both give, with their difference in per cent, and sums them up per class and
// quantity; on a real export it compares the walls' volumes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <vector>

#include "support/report_table.h"
#include "support/test_support.h"

namespace qto::test {
namespace {

// Quotes only the path of the executable; the arguments go into the command line as they stand, so
// a caller quotes each path it puts there.
RunResult Qto(const std::string& arguments) { return test::Run(ShellQuote(BinDir() + "qto") + " " + arguments); }

std::string Sample() { return ReadFile(fs::path(QTO_SOURCE_DIR) / "samples" / "geometry-mm.ifc"); }

// The sample with more instances before the end of its DATA section.
std::string SampleWith(const std::string& instances) {
  // Works on a copy of the sample's text. A STEP file closes its HEADER section with ENDSEC; too,
  // so the search runs from the end: a search from the start would put the instances into the
  // header. Without any ENDSEC; the insert throws std::out_of_range.
  std::string text = Sample();
  const size_t end = text.rfind("ENDSEC;");
  return text.insert(end, instances);
}

// The exporter's values: the slab's net volume (3 - 0.0225 pi measured), a door width of 0 (1000
// measured) and the space's gross floor area as measured (12).
constexpr const char* kExporterQuantities =
    "#900=IFCELEMENTQUANTITY('1sXQ9cH0n3Lx6Qp2f7V5aT',$,'BaseQuantities',$,$,(#901));\r\n"
    "#901=IFCQUANTITYVOLUME('NetVolume',$,$,2.9);\r\n"
    "#902=IFCRELDEFINESBYPROPERTIES('2kTq8Yb1r7Nw3Jm5Hs0Ld4',$,$,$,(#140),#900);\r\n"
    "#910=IFCELEMENTQUANTITY('0dQ3pHn2X1Yv8Rk5Wm7Zc1',$,'Qto_DoorBaseQuantities',$,$,(#911));\r\n"
    "#911=IFCQUANTITYLENGTH('Width',$,$,0.);\r\n"
    "#912=IFCRELDEFINESBYPROPERTIES('1aB2cD3eF4gH5iJ6kL7mN8',$,$,$,(#120),#910);\r\n"
    "#920=IFCELEMENTQUANTITY('3kPq7Ws2Lm9Xv4Nb6Hd1Rt',$,'Qto_SpaceBaseQuantities',$,$,(#921));\r\n"
    "#921=IFCQUANTITYAREA('GrossFloorArea',$,$,12.);\r\n"
    "#922=IFCRELDEFINESBYPROPERTIES('2fGh8Jk3Lq5Zx7Cv9Bn4Mw',$,$,$,(#300),#920);\r\n";

constexpr const char* kSlabId = "1Tm9wPjGzuBGUtoTpm_gUf";

// GoogleTest makes a new fixture object for each test, so no test sees the folder of another;
// several runs inside one test do share it.
class QuantityCheck : public ::testing::Test {
 protected:
  // Puts the model last, after the options, and replaces the m.ifc of an earlier call. The check
  // file is expected beside the model unless the arguments hold --out.
  RunResult RunOn(const std::string& ifc, const std::string& arguments) {
    WriteFile(dir / "m.ifc", ifc);
    return Qto("check-quantities " + arguments + " " + ShellQuote((dir / "m.ifc").string()));
  }
  std::string CheckFile() const { return (dir / "_QuantityCheck.csv").string(); }
  // Reads the file anew at each call and so shows the latest run. The separator must be the one
  // that run was given.
  ReportTable Check(char separator = ';') const { return ReportTable(ReadFile(CheckFile()), separator); }
  TempDir dir;
};

TEST_F(QuantityCheck, EachValueBothGiveIsListedWithItsDifferenceAndSummedUpPerClassAndQuantity) {
  const RunResult run = RunOn(SampleWith(kExporterQuantities), "");
  ASSERT_EQ(run.exitCode, 0) << run.err;

  const ReportTable check = Check();
  ASSERT_EQ(check.rows.size(), 4u) << ReadFile(CheckFile());
  EXPECT_EQ(check.rows[0], (Lines{"Kind", "GlobalId", "Name", "Quantity", "ExporterValue", "ComputedValue",
                                  "DifferencePercent"}));
  // Spaces first, then the elements, each in the order of its report; the values as the class
  // files hold them.
  EXPECT_EQ(check.rows[1], (Lines{"IfcSpace", "3GSgTeyeRCQxQutkt6PFV0", "R1", "GrossFloorArea", "12.0", "12", "0.00"}));
  // The difference is relative to the exporter's value: 0.02931416529 / 2.9 * 100 = 1.0108,
  // written with two decimals as 1.01.
  EXPECT_EQ(check.rows[2], (Lines{"IfcSlab", kSlabId, "Slab with hole", "NetVolume", "2.9", "2.92931416529", "1.01"}));
  EXPECT_EQ(check.rows[3], (Lines{"IfcDoor", "2AdpQe147j_psXcvKrROQk", "Door", "Width", "0.0", "1000", ""}))
      << "no share of an exporter's 0";
  const double computed = 3 - 0.0225 * std::numbers::pi;
  // Recomputes the share from the formula of the volume rather than from the printed one. 0.005 is
  // half a unit of the second decimal, the most that rounding can take away.
  EXPECT_NEAR(std::strtod(check.rows[2][6].c_str(), nullptr), (computed - 2.9) / 2.9 * 100, 0.005);

  // The wall, the column and the others have computed values only: not compared, not listed.
  EXPECT_EQ(check.Field("Name", "Wall with door", "Quantity"), "<no line Wall with door>");
  // Scans the raw text, as the comparisons of cells above say nothing about how a line ends.
  const std::string text = ReadFile(CheckFile());
  for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1))
    ASSERT_EQ(text[at - 1], '\r') << "every line ends with CR LF";

  // 1.01 % is outside 1 % and inside 5 %; an exporter's 0 against 1000 is inside neither.
  EXPECT_EQ(run.out,
            "IfcSpace GrossFloorArea: 1 compared, 100.0 % within 1 %, 100.0 % within 5 %\n"
            "IfcDoor Width: 1 compared, 0.0 % within 1 %, 0.0 % within 5 %\n"
            "IfcSlab NetVolume: 1 compared, 0.0 % within 1 %, 100.0 % within 5 %\n" +
                CheckFile() + "\n");
  // The whole of standard error is compared, so an additional warning fails the test. The 3 rows
  // leave out the header, which check.rows counts.
  EXPECT_EQ(run.err, "_QuantityCheck.csv: 3 rows\nunits: length mm, area m², volume m³ (as in the model)\n");
}

TEST_F(QuantityCheck, TheSeparatorAndTheQuotingAreThoseOfTheReports) {
  std::string ifc = SampleWith(kExporterQuantities);
  const size_t name = ifc.find("'Slab with hole'");
  ASSERT_NE(name, std::string::npos);
  // 16 is the length of 'Slab with hole' with both apostrophes. The new name holds a comma, a
  // semicolon and a pipe, so three of the four separators below occur inside the field; with the
  // tab it is the double quote that calls for quoting.
  ifc.replace(name, 16, "'Slab, 250|mm; \"cast\"'");
  const std::string quoted = "Slab, 250|mm; \"cast\"";
  struct Case {
    const char* arguments;
    char separator;
  };
  // Covers no option, which means the semicolon, and both spellings of an option's value, after a
  // space and after an equals sign.
  for (const Case& c : {Case{"", ';'}, Case{"--separator comma", ','}, Case{"--separator=tab", '\t'},
                        Case{"--separator pipe", '|'}}) {
    SCOPED_TRACE(c.arguments);
    const RunResult run = RunOn(ifc, c.arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(Check(c.separator).Field("GlobalId", kSlabId, "Name"), quoted);
    // The last column proves that the name did not break the row: a separator taken from inside
    // the name would shift the cells after it.
    EXPECT_EQ(Check(c.separator).Field("GlobalId", kSlabId, "DifferencePercent"), "1.01");
    // The name holds a quote: always quoted, its quotes doubled.
    EXPECT_NE(ReadFile(CheckFile()).find("\"Slab, 250|mm; \"\"cast\"\"\""), std::string::npos);
  }
}

// The check file is opened in spreadsheets as the reports are: a name that would be evaluated is
// written as text.
TEST_F(QuantityCheck, AFormulaLikeNameIsWrittenAsText) {
  std::string ifc = SampleWith(kExporterQuantities);
  const size_t name = ifc.find("'Slab with hole'");
  ASSERT_NE(name, std::string::npos);
  ifc.replace(name, 16, "'@SUM(1+1)*cmd'");
  const RunResult run = RunOn(ifc, "");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The apostrophe in front is part of the cell's content, put there by the program: the name in
  // the model starts with @.
  EXPECT_EQ(Check().Field("GlobalId", kSlabId, "Name"), "'@SUM(1+1)*cmd");
  EXPECT_EQ(Check().Field("GlobalId", kSlabId, "ExporterValue"), "2.9");
  // In the raw file this name stands in double quotes although it holds neither a separator nor a
  // quote, while the plain cells after it do not.
  EXPECT_NE(ReadFile(CheckFile()).find(";\"'@SUM(1+1)*cmd\";NetVolume;2.9;"), std::string::npos) << ReadFile(CheckFile());
}

TEST_F(QuantityCheck, OutWritesTheClassFilesAndTheCheckIntoTheFolderGiven) {
  TempDir out;
  const RunResult run = RunOn(SampleWith(kExporterQuantities), "--out " + ShellQuote(out.path().string()));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_TRUE(fs::exists(out / "IfcComputedQuantity.csv"));
  EXPECT_TRUE(fs::exists(out / "_QuantityCheck.csv"));
  // With --out the folder of the model gets no check file.
  EXPECT_FALSE(fs::exists(dir / "_QuantityCheck.csv"));
  EXPECT_TRUE(run.out.ends_with("\n" + (out / "_QuantityCheck.csv").string() + "\n")) << run.out;
}

TEST_F(QuantityCheck, VerboseLogsBothLoadsAndAModelWithoutExporterValuesIsAWarning) {
  const RunResult quiet = RunOn(Sample(), "");
  ASSERT_EQ(quiet.exitCode, 0) << quiet.err;
  EXPECT_EQ(Check().rows.size(), 1u) << "the header alone";
  EXPECT_EQ(quiet.out, CheckFile() + "\n");
  EXPECT_NE(quiet.err.find("qto: warning: _QuantityCheck.csv has no rows\n_QuantityCheck.csv: 0 rows\n"),
            std::string::npos)
      << quiet.err;

  const RunResult verbose = RunOn(SampleWith(kExporterQuantities), "-v");
  ASSERT_EQ(verbose.exitCode, 0) << verbose.err;
  const size_t file = verbose.err.find("quantity check: loading with the file's quantities");
  const size_t geometry = verbose.err.find("quantity check: loading with the geometry's quantities");
  // Both positions must be real before they are compared: a missing geometry line would give npos,
  // the largest size_t, and pass the order check below.
  ASSERT_NE(file, std::string::npos) << verbose.err;
  ASSERT_NE(geometry, std::string::npos) << verbose.err;
  // Needs no check of its own, since a missing line gives npos, which is not less than file.
  EXPECT_LT(verbose.err.find("computed quantities: 7 of 7"), file) << "the conversion comes first";
  EXPECT_LT(file, geometry);
  EXPECT_TRUE(verbose.err.ends_with("_QuantityCheck.csv: 3 rows\nunits: length mm, area m², volume m³ (as in the model)\n"))
      << verbose.err;
}

TEST_F(QuantityCheck, UsageErrorsExitTwoAndAFailureOne) {
  WriteFile(dir / "m.ifc", Sample());
  const std::string model = ShellQuote((dir / "m.ifc").string());
  struct Case {
    std::string arguments;
    int exitCode;
    const char* message;
  };
  // The existing model makes the usage errors come from the arguments alone. --quantities is an
  // option of takeoff, but unknown here, where the command loads with both sources itself.
  const Case cases[] = {
      {"check-quantities", 2, "qto: check-quantities needs FILE.ifc\n"},
      {"check-quantities -v", 2, "qto: check-quantities needs FILE.ifc\n"},
      {"check-quantities " + model + " " + model, 2, "qto: too many operands"},
      {"check-quantities --separator colon " + model, 2, "qto: invalid value 'colon' for --separator"},
      {"check-quantities --quantities file " + model, 2, "qto: unknown option --quantities"},
      {"check-quantities " + ShellQuote((dir / "missing.ifc").string()), 1, "missing.ifc"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const RunResult run = Qto(c.arguments);
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // The usage text comes exactly with exit code 2; a model that cannot be found gives 1 and its
    // message without it.
    EXPECT_EQ(run.err.find("usage: qto convert") != std::string::npos, c.exitCode == 2) << run.err;
    EXPECT_FALSE(fs::exists(dir / "_QuantityCheck.csv"));
  }
  const RunResult help = Qto("--help");
  EXPECT_NE(help.out.find("       qto check-quantities FILE.ifc [--separator comma|semicolon|tab|pipe] [--out DIR] [--replace]\n"),
            std::string::npos)
      << help.out;
}

TEST(SharedQuantityCheck, TheWallsOfAFzkHausHaveTheirNetVolumesCompared) {
  const std::string samples = SharedSamplesDir();
  if (samples.empty()) GTEST_SKIP() << "shared samples not found (QTO_SHARED_SAMPLES): AC20-FZK-Haus.ifc not checked";
  TempDir dir;
  // The check is written beside the model, so the run works on a copy and leaves the shared folder
  // as it was.
  fs::copy_file(fs::path(samples) / "AC20-FZK-Haus.ifc", dir / "AC20-FZK-Haus.ifc");
  const RunResult run = Qto("check-quantities " + ShellQuote((dir / "AC20-FZK-Haus.ifc").string()));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const Lines out = SplitLines(run.out);
  ASSERT_FALSE(out.empty());
  EXPECT_EQ(out.back(), (dir / "_QuantityCheck.csv").string());
  // Looks only for the presence of the walls' line; its counts and shares are left open.
  const auto wallLine = std::find_if(out.begin(), out.end(), [](const std::string& line) {
    return line.starts_with("IfcWallStandardCase NetVolume: ");
  });
  ASSERT_NE(wallLine, out.end()) << run.out;
  EXPECT_NE(wallLine->find(" compared, "), std::string::npos) << *wallLine;

  // Every line of the check file has both values and the difference they make.
  const ReportTable check(ReadFile(dir / "_QuantityCheck.csv"));
  ASSERT_GT(check.rows.size(), 1u);
  for (size_t r = 1; r < check.rows.size(); ++r) {
    const Lines& row = check.rows[r];
    ASSERT_EQ(row.size(), 7u) << "line " << r;
    const double exporter = std::strtod(row[4].c_str(), nullptr);
    const double computed = std::strtod(row[5].c_str(), nullptr);
    // Dividing by 0 gives no share, so the cell must be empty, as for the door's width above.
    if (exporter == 0) {
      EXPECT_EQ(row[6], "") << "line " << r;
      continue;
    }
    // Dividing by the absolute value keeps the sign of the change: from -2 to -1 gives +50, not
    // -50. The tolerance is a little over half a unit of the second decimal, because the values
    // read back are themselves rounded.
    EXPECT_NEAR(std::strtod(row[6].c_str(), nullptr), (computed - exporter) / std::abs(exporter) * 100, 0.0051)
        << "line " << r;
  }
}

}  // namespace
}  // namespace qto::test
