// Quantities measured on the geometry, end to end: `qto run` on the geometry sample (bodies without
// quantity sets, in millimetres with areas in m² and volumes in m³) gives the hand-computed values;
// a set of the file outranks them; --quantities and --no-geometry decide whether they are measured
// and used; what cannot be measured is named, never guessed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "support/report_table.h"
#include "support/test_support.h"

namespace qto::test {
namespace {

// Runs the built `qto` executable through the shell and checks its exit code, its messages and the
// report files it leaves. RunOn writes a model's text as m.ifc into the fixture's temporary folder
// and runs the command on it; Report then reads a report from that folder, and cells are found by
// object name and column. The folder is what the steps of a test share: a later run overwrites or
// removes what an earlier one left, so the order of runs within a test matters.
RunResult Qto(const std::string& arguments) { return test::Run(ShellQuote(BinDir() + "qto") + " " + arguments); }

// strtod has to stop exactly at the end of the text, so "12 m" is refused. Empty text needs its
// own check: strtod converts nothing, returns 0 and leaves end at the start, which is then also
// the end, so an empty cell would pass as a measured 0.
bool ParseNumber(const std::string& text, double& value) {
  char* end = nullptr;
  value = std::strtod(text.c_str(), &end);
  return !text.empty() && end == text.c_str() + text.size();
}

std::string Sample() { return ReadFile(fs::path(QTO_SOURCE_DIR) / "samples" / "geometry-mm.ifc"); }

// The sample with more instances before the end of its DATA section.
std::string SampleWith(const std::string& instances) {
  std::string text = Sample();
  // The last ENDSEC; closes the DATA section. The first one closes HEADER, and instances put
  // before that would stand outside the data.
  const size_t end = text.rfind("ENDSEC;");
  return text.insert(end, instances);
}

struct Expected {
  const char* report;  // "space" or "element"
  const char* name;    // the object's Name
  const char* column;
  // Must not be 0: the tolerance of the comparison is a fraction of this value.
  double value;
};

constexpr double kPi = std::numbers::pi;

// The values follow from a few dimensions. Wall: 5 x 3 = 15 m², less a door of 1 x 2.1 gives 12.9,
// times a thickness of 0.2 m gives 2.58 m³. Slab: a round hole of radius 0.3 m takes 0.09 pi from
// 4 x 3 = 12 m², and through 0.25 m of thickness 0.0225 pi from 3 m³. Column: 4.14 m² of sides
// plus two ends of 0.0087. Space: a perimeter of 14 m times a height of 2.5 m gives 35 m² of wall.
const std::vector<Expected>& HandComputed() {
  static const std::vector<Expected> values = {
      {"element", "Wall with door", "Length", 5000},
      {"element", "Wall with door", "Width", 200},
      {"element", "Wall with door", "Height", 3000},
      {"element", "Wall with door", "GrossFootprintArea", 1},
      {"element", "Wall with door", "GrossSideArea", 15},
      {"element", "Wall with door", "NetSideArea", 12.9},
      {"element", "Wall with door", "GrossVolume", 3},
      {"element", "Wall with door", "NetVolume", 2.58},
      {"element", "Door", "Width", 1000},
      {"element", "Door", "Height", 2100},
      {"element", "Door", "Area", 2.1},
      {"element", "Slab with hole", "Width", 250},
      {"element", "Slab with hole", "Length", 4000},
      {"element", "Slab with hole", "Depth", 3000},
      {"element", "Slab with hole", "Perimeter", 14000},
      {"element", "Slab with hole", "GrossArea", 12},
      {"element", "Slab with hole", "NetArea", 12 - 0.09 * kPi},
      {"element", "Slab with hole", "GrossVolume", 3},
      {"element", "Slab with hole", "NetVolume", 3 - 0.0225 * kPi},
      {"element", "Column", "Length", 3000},
      {"element", "Column", "CrossSectionArea", 0.0087},
      {"element", "Column", "OuterSurfaceArea", 4.14},
      {"element", "Column", "GrossSurfaceArea", 4.14 + 2 * 0.0087},
      {"element", "Column", "NetVolume", 0.0261},
      {"element", "Block", "NetVolume", 8},
      {"element", "Gable wall", "Length", 4000},
      {"element", "Gable wall", "GrossSideArea", 11},
      {"element", "Gable wall", "NetVolume", 2.2},
      {"space", "R1", "GrossFloorArea", 12},
      {"space", "R1", "Height", 2500},
      {"space", "R1", "GrossPerimeter", 14000},
      {"space", "R1", "GrossWallArea", 35},
      {"space", "R1", "GrossVolume", 30},
  };
  return values;
}

class GeometryQuantities : public ::testing::Test {
 protected:
  // The model's quoted path goes last, so the arguments are a subcommand with its options and no
  // operand. Files of an earlier run stay in the folder unless the command replaces or removes
  // them.
  RunResult RunOn(const std::string& ifc, const std::string& arguments) {
    WriteFile(dir / "m.ifc", ifc);
    return Qto(arguments + " " + ShellQuote((dir / "m.ifc").string()));
  }
  // Anything but "space" selects the element report. The std::string is needed: comparing two
  // const char* would compare addresses. The separator has to be the one the run used.
  ReportTable Report(const char* which, char separator = ';') const {
    return ReportTable(ReadFile(dir / (std::string(which) == "space" ? "_Space_QTO.csv" : "_BldgElement_QTO.csv")),
                       separator);
  }
  TempDir dir;
};

TEST_F(GeometryQuantities, EveryValueIsTheHandComputedOne) {
  const RunResult run = RunOn(Sample(), "run -v");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.err.find("computed quantities: 7 of 7 spaces and elements"), std::string::npos) << run.err;
  for (const Expected& expected : HandComputed()) {
    const std::string field = Report(expected.report).Field("Name", expected.name, expected.column);
    double value = 0;
    ASSERT_TRUE(ParseNumber(field, value)) << expected.name << " " << expected.column << ": '" << field << "'";
    // The tolerance is relative, so one factor serves lengths and areas alike: 5e-6 for 5000,
    // 8.7e-12 for 0.0087.
    EXPECT_NEAR(value, expected.value, 1e-9 * std::abs(expected.value)) << expected.name << " " << expected.column;
  }
  // Measures the shape does not define stay empty: the gable wall's height varies, and the net
  // footprint of a wall with an opening is the file's to say.
  EXPECT_EQ(Report("element").Field("Name", "Gable wall", "Height"), "");
  EXPECT_EQ(Report("element").Field("Name", "Wall with door", "NetFootprintArea"), "");
  EXPECT_EQ(Report("element").Field("Name", "Wall with door", "QuantitySource"), "geometry");
}

// With the project's plane angle unit in degrees, a revolution written as 90 is a quarter turn: a
// 1000 x 200 rectangle whose centre is 1500 from the axis sweeps 0.2 m² x 1.5 m x pi / 2.
TEST_F(GeometryQuantities, ARevolutionsAngleIsReadInTheProjectsAngleUnit) {
  // #711 states a degree as 0.0174532925199433 (pi / 180) of #13, the sample's own angle unit, and
  // #712 is the unit made from it. The placement, context and axis point (#42, #23, #25, #20) are
  // the sample's. Nothing refers to #700 or #712 until the edits below.
  std::string ifc = SampleWith(
      "#700=IFCBUILDINGELEMENTPROXY('3Yq0aB7cD9eF1gH3iJ5kL7',#5,'Arch',$,$,#701,#702,$,$);\n"
      "#701=IFCLOCALPLACEMENT(#42,#23);\n"
      "#702=IFCPRODUCTDEFINITIONSHAPE($,$,(#703));\n"
      "#703=IFCSHAPEREPRESENTATION(#25,'Body','SweptSolid',(#704));\n"
      "#704=IFCREVOLVEDAREASOLID(#705,#23,#708,90.);\n"
      "#705=IFCRECTANGLEPROFILEDEF(.AREA.,$,#706,1000.,200.);\n"
      "#706=IFCAXIS2PLACEMENT2D(#707,$);\n"
      "#707=IFCCARTESIANPOINT((1500.,0.));\n"
      "#708=IFCAXIS1PLACEMENT(#20,#709);\n"
      "#709=IFCDIRECTION((0.,1.,0.));\n"
      "#710=IFCDIMENSIONALEXPONENTS(0,0,0,0,0,0,0);\n"
      "#711=IFCMEASUREWITHUNIT(IFCPLANEANGLEMEASURE(0.0174532925199433),#13);\n"
      "#712=IFCCONVERSIONBASEDUNIT(#710,.PLANEANGLEUNIT.,'DEGREE',#711);\n");
  // The first edit puts the degree #712 in the place of #13 in the unit list; the second adds the
  // new element #700 to a list of the sample's elements.
  for (const auto& [from, to] : {std::pair<std::string, std::string>{"((#10,#11,#12,#13))", "((#10,#11,#12,#712))"},
                                 {"#180,#200),#52)", "#180,#200,#700),#52)"}}) {
    const size_t at = ifc.find(from);
    // The edits match the sample's exact text. If it changes, this names the text not found, where
    // replace would throw out_of_range for npos.
    ASSERT_NE(at, std::string::npos) << from;
    ifc.replace(at, from.size(), to);
  }
  const RunResult run = RunOn(ifc, "run");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  double volume = 0;
  ASSERT_TRUE(ParseNumber(Report("element").Field("Name", "Arch", "NetVolume"), volume)) << run.err;
  EXPECT_NEAR(volume, 0.15 * kPi, 1e-9);
}

// The count of measured products says why the others without an unread item got nothing: no body,
// or a body of surfaces that do not close (nothing to take a volume of).
TEST_F(GeometryQuantities, ElementsWithoutABodyOrWithAnOpenOneAreCounted) {
  // #720 has $ for its representation, so no body; the body of #730 is a single triangle, which
  // encloses nothing. Neither is added to a storey, yet both count: 7 + 2 = 9.
  const RunResult run = RunOn(
      SampleWith("#720=IFCBUILDINGELEMENTPROXY('0Lm3Nq5Rs7Tu9Vw1Xy3Za5',#5,'No body',$,$,#701,$,$,$);\n"
                 "#730=IFCBUILDINGELEMENTPROXY('1Bc3De5Fg7Hi9Jk1Lm3No5',#5,'Billboard',$,$,#731,#732,$,$);\n"
                 "#731=IFCLOCALPLACEMENT(#42,#23);\n"
                 "#732=IFCPRODUCTDEFINITIONSHAPE($,$,(#733));\n"
                 "#733=IFCSHAPEREPRESENTATION(#25,'Body','SurfaceModel',(#734));\n"
                 "#734=IFCFACEBASEDSURFACEMODEL((#735));\n"
                 "#735=IFCCONNECTEDFACESET((#736));\n"
                 "#736=IFCFACE((#737));\n"
                 "#737=IFCFACEOUTERBOUND(#738,.T.);\n"
                 "#738=IFCPOLYLOOP((#20,#739,#740));\n"
                 "#739=IFCCARTESIANPOINT((1000.,0.,0.));\n"
                 "#740=IFCCARTESIANPOINT((0.,1000.,0.));\n"
                 "#701=IFCLOCALPLACEMENT(#42,#23);\n"),
      "run -v");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // 7 measured, 1 and 1 account for all 9. The line end in the searched text shows that no further
  // reason follows.
  EXPECT_NE(run.err.find("computed quantities: 7 of 9 spaces and elements; 1 without a body; 1 with surfaces "
                         "that do not close\n"),
            std::string::npos)
      << run.err;
}

// 5000 mm becomes 5 and 14000 mm becomes 14, while the volume is in m³ already and stays 2.58.
// Cells are compared as text, so "5.0" would fail.
TEST_F(GeometryQuantities, InSIUnitsTheLengthsAreConvertedToo) {
  const RunResult run = RunOn(Sample(), "run --units si");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(Report("element").Field("Name", "Wall with door", "Length"), "5");
  EXPECT_EQ(Report("element").Field("Name", "Wall with door", "NetVolume"), "2.58");
  EXPECT_EQ(Report("space").Field("Name", "R1", "GrossPerimeter"), "14");
}

// The slab's own base quantities give its net volume and say nothing of its gross area; a property
// set gives its thickness.
constexpr const char* kSlabQuantities =
    "#900=IFCELEMENTQUANTITY('1sXQ9cH0n3Lx6Qp2f7V5aT',$,'BaseQuantities',$,$,(#901));\r\n"
    "#901=IFCQUANTITYVOLUME('NetVolume',$,$,2.9);\r\n"
    "#902=IFCRELDEFINESBYPROPERTIES('2kTq8Yb1r7Nw3Jm5Hs0Ld4',$,$,$,(#140),#900);\r\n"
    "#903=IFCPROPERTYSINGLEVALUE('Width',$,IFCLENGTHMEASURE(240.),$);\r\n"
    "#904=IFCPROPERTYSET('0qW8dH3n1Bv9Zk2Lm4Pr6T',$,'Dimensions',$,(#903));\r\n"
    "#905=IFCRELDEFINESBYPROPERTIES('3hJk5Lm7Nn9Pp1Qq3Rr5Ss',$,$,$,(#140),#904);\r\n";

// The slab's sets and its body disagree on purpose: net volume 2.9 against 3 - 0.0225 pi =
// 2.92931416529, width 240 against 250. No set gives the gross area, so that cell shows whether
// the geometry fills a gap.
TEST_F(GeometryQuantities, TheFileOutranksTheGeometryWhichFillsWhatTheFileLeavesEmpty) {
  struct Case {
    const char* arguments;
    const char* netVolume;
    const char* grossArea;
    const char* width;
    const char* source;
  };
  // The first two cases expect the same, which pins fill as the default. The notation tells the
  // origin: the file's width reads 240.0, the measured one 250. QuantitySource holds semicolons
  // itself, so the tab keeps them apart from the separator.
  const Case cases[] = {
      {"run --separator tab", "2.9", "12", "240.0", "BaseQuantities; Dimensions; geometry"},
      {"run --separator tab --quantities fill", "2.9", "12", "240.0", "BaseQuantities; Dimensions; geometry"},
      // The geometry alone: no set, not even a property set, gives a measured column.
      {"run --separator tab --quantities geometry", "2.92931416529", "12", "250", "geometry"},
      {"run --separator tab --quantities file", "2.9", "", "240.0", "BaseQuantities; Dimensions"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    // All cases use one folder, so the exit code is checked before reading: a failed run could
    // leave the previous case's reports there.
    const RunResult run = RunOn(SampleWith(kSlabQuantities), c.arguments);
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const ReportTable elements = Report("element", '\t');
    EXPECT_EQ(elements.Field("Name", "Slab with hole", "NetVolume"), c.netVolume);
    EXPECT_EQ(elements.Field("Name", "Slab with hole", "GrossArea"), c.grossArea);
    EXPECT_EQ(elements.Field("Name", "Slab with hole", "Width"), c.width);
    EXPECT_EQ(elements.Field("Name", "Slab with hole", "QuantitySource"), c.source);
  }
}

// The steps build on each other: the first conversion creates the computed file, the second has to
// remove it, and both takeoffs then work on the class files left without it.
TEST_F(GeometryQuantities, WithoutTheGeometryNoFileIsLeftAndTheGeometryModeSaysWhichFileItMisses) {
  ASSERT_EQ(RunOn(Sample(), "convert").exitCode, 0);
  ASSERT_TRUE(fs::exists(dir / "IfcComputedQuantity.csv"));
  // A conversion without the geometry removes the earlier one's values, which would be stale.
  const RunResult plain = RunOn(Sample(), "convert --no-geometry");
  ASSERT_EQ(plain.exitCode, 0) << plain.err;
  EXPECT_FALSE(fs::exists(dir / "IfcComputedQuantity.csv"));

  // takeoff reads the folder, not the model. In the default mode the missing file is no failure:
  // the log mentions it and the measured columns stay empty.
  const RunResult fill = Qto("takeoff -v " + ShellQuote(dir.path().string()));
  ASSERT_EQ(fill.exitCode, 0) << fill.err;
  EXPECT_NE(fill.err.find("no IfcComputedQuantity.csv"), std::string::npos) << fill.err;
  EXPECT_EQ(Report("element").Field("Name", "Wall with door", "NetVolume"), "");

  // With the geometry as the one source allowed there is nothing to fall back on, so the same
  // missing file now makes the command fail.
  const RunResult geometry = Qto("takeoff --quantities geometry " + ShellQuote(dir.path().string()));
  EXPECT_NE(geometry.exitCode, 0);
  EXPECT_NE(geometry.err.find("IfcComputedQuantity.csv"), std::string::npos) << geometry.err;

  // The folder has no computed file at this point, so finding none afterwards shows that this run
  // writes none.
  ASSERT_EQ(RunOn(Sample(), "run --quantities file").exitCode, 0);
  EXPECT_FALSE(fs::exists(dir / "IfcComputedQuantity.csv"));
  EXPECT_NE(Qto("takeoff --quantities sometimes " + ShellQuote(dir.path().string())).exitCode, 0);
}

// A model in feet with areas in m² and volumes in ft³, and an element whose body the reader does
// not measure.
constexpr const char* kFeetModel =
    "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('f.ifc','',(''),(''),'','','');\n"
    "FILE_SCHEMA(('IFC4'));\nENDSEC;\nDATA;\n"
    "#1=IFCPROJECT('0Prj0000000000000000001',$,'Feet',$,$,$,$,$,#100);\n"
    "#2=IFCBUILDINGSTOREY('0Sty0000000000000000001',$,'Ground',$,$,$,$,$,.ELEMENT.,0.);\n"
    "#3=IFCRELAGGREGATES('0Agg0000000000000000001',$,$,$,#1,(#2));\n"
    "#4=IFCRELCONTAINEDINSPATIALSTRUCTURE('0Con0000000000000000001',$,$,$,(#10,#20),#2);\n"
    "#5=IFCCARTESIANPOINT((0.,0.,0.));\n#6=IFCAXIS2PLACEMENT3D(#5,$,$);\n#7=IFCLOCALPLACEMENT($,#6);\n"
    "#8=IFCDIRECTION((0.,0.,1.));\n#9=IFCAXIS2PLACEMENT2D(#11,$);\n#11=IFCCARTESIANPOINT((0.,0.));\n"
    "#10=IFCSLAB('0Slb0000000000000000001',$,'Slab',$,$,#7,#12,$,.FLOOR.);\n"
    "#12=IFCPRODUCTDEFINITIONSHAPE($,$,(#13));\n"
    "#13=IFCSHAPEREPRESENTATION($,'Body','SweptSolid',(#14));\n"
    "#14=IFCEXTRUDEDAREASOLID(#15,#6,#8,1.);\n"
    "#15=IFCRECTANGLEPROFILEDEF(.AREA.,$,#9,20.,10.);\n"
    "#20=IFCBUILDINGELEMENTPROXY('0Prx0000000000000000001',$,'Curved',$,$,#7,#21,$,$);\n"
    "#21=IFCPRODUCTDEFINITIONSHAPE($,$,(#22));\n"
    "#22=IFCSHAPEREPRESENTATION($,'Body','AdvancedBrep',(#23));\n"
    "#23=IFCADVANCEDBREP(#24);\n"
    "#24=IFCCLOSEDSHELL(());\n"
    "#100=IFCUNITASSIGNMENT((#107,#102,#111));\n"
    "#102=IFCSIUNIT(*,.AREAUNIT.,$,.SQUARE_METRE.);\n"
    "#103=IFCSIUNIT(*,.VOLUMEUNIT.,$,.CUBIC_METRE.);\n"
    "#104=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n"
    "#105=IFCDIMENSIONALEXPONENTS(1,0,0,0,0,0,0);\n"
    "#106=IFCMEASUREWITHUNIT(IFCLENGTHMEASURE(0.3048),#104);\n"
    "#107=IFCCONVERSIONBASEDUNIT(#105,.LENGTHUNIT.,'FOOT',#106);\n"
    "#110=IFCMEASUREWITHUNIT(IFCVOLUMEMEASURE(0.028316846592),#103);\n"
    "#111=IFCCONVERSIONBASEDUNIT(#105,.VOLUMEUNIT.,'CUBIC FOOT',#110);\n"
    "ENDSEC;\nEND-ISO-10303-21;\n";

// Each kind of quantity follows its own declared unit. The slab is 20 x 10 x 1 ft: its perimeter
// is 2 x (20 + 10) = 60 ft, its area 200 x 0.3048² = 18.580608 m², and its volume stays 200
// because the model declares cubic feet.
TEST_F(GeometryQuantities, ValuesAreInTheProjectsDeclaredUnitsAndAnUnreadBodyIsNamed) {
  const RunResult run = RunOn(kFeetModel, "run -v");
  ASSERT_EQ(run.exitCode, 0) << run.err;
  const ReportTable elements = Report("element");
  EXPECT_EQ(elements.Field("Name", "Slab", "Width"), "1");
  EXPECT_EQ(elements.Field("Name", "Slab", "Perimeter"), "60");
  EXPECT_EQ(elements.Field("Name", "Slab", "GrossArea"), "18.580608");  // 200 ft² in m²
  EXPECT_EQ(elements.Field("Name", "Slab", "GrossVolume"), "200");      // ft³
  // The element keeps its row, with an empty cell: an unmeasured body is neither dropped from the
  // report nor given a 0.
  EXPECT_EQ(elements.Field("Name", "Curved", "NetVolume"), "");
  EXPECT_NE(run.err.find("1 element with IfcAdvancedBrep: no computed quantities"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace qto::test
