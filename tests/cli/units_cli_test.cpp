// Units end to end: `qto run` on small models that state their units in each of the ways exporters
// do, in the model's units and with --units si. The storey's elevation, a wall's and a space's
// quantities, the units file beside the class files and the summary's units line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/report_table.h"
#include "support/test_support.h"
#include "text/conversion_manifest.h"
#include "support/layers.h"

namespace qto::test {
namespace {

// The arguments reach the shell as they are, so each caller quotes its own paths. The program name
// is appended straight to BinDir(), which therefore has to end in a slash.
RunResult Qto(const std::string& arguments) { return test::Run(ShellQuote(BinDir() + "qto") + " " + arguments); }

// Every unit entity the cases choose from; the unit assignment lists the chosen ones.
constexpr const char* kUnitEntities =
    "#101=IFCSIUNIT(*,.LENGTHUNIT.,.MILLI.,.METRE.);\n"
    "#102=IFCSIUNIT(*,.AREAUNIT.,$,.SQUARE_METRE.);\n"
    "#103=IFCSIUNIT(*,.VOLUMEUNIT.,$,.CUBIC_METRE.);\n"
    "#104=IFCSIUNIT(*,.LENGTHUNIT.,$,.METRE.);\n"
    "#105=IFCDIMENSIONALEXPONENTS(1,0,0,0,0,0,0);\n"
    "#106=IFCMEASUREWITHUNIT(IFCLENGTHMEASURE(0.3048),#104);\n"
    "#107=IFCCONVERSIONBASEDUNIT(#105,.LENGTHUNIT.,'FOOT',#106);\n"
    "#108=IFCMEASUREWITHUNIT(IFCAREAMEASURE(0.09290304),#102);\n"
    "#109=IFCCONVERSIONBASEDUNIT(#105,.AREAUNIT.,'SQUARE FOOT',#108);\n"
    "#110=IFCMEASUREWITHUNIT(IFCVOLUMEMEASURE(0.028316846592),#103);\n"
    "#111=IFCCONVERSIONBASEDUNIT(#105,.VOLUMEUNIT.,'CUBIC FOOT',#110);\n"
    "#112=IFCMEASUREWITHUNIT(IFCLENGTHMEASURE(25.4),#101);\n"
    "#113=IFCCONVERSIONBASEDUNIT(#105,.LENGTHUNIT.,'INCH',#112);\n"
    "#114=IFCSIUNIT(*,.PLANEANGLEUNIT.,$,.RADIAN.);\n";

// What a case writes into the model: the units assigned, and the values as the file writes them.
struct Model {
  // References such as "#101,#102,#103", pasted between the parentheses of #100. All of
  // kUnitEntities goes into every file, so a unit counts as the project's only when it is listed
  // here.
  const char* units;  // the unit assignment's list
  // Like the other values, this is pasted in unchanged, so it must already be a STEP real with its
  // decimal point: "3000." and not "3000".
  const char* elevation;
  const char* length;
  // With "$" the quantity is in the project's length unit. With "#104" a length of "4." means 4 m
  // even in a millimetre model, and the model-unit report is expected to give 4000.
  const char* lengthUnit;  // the quantity's own unit, or "$"
  const char* sideArea;
  const char* volume;
  const char* width;
  const char* widthUnit;
  const char* floorArea;
  // An attribute has no place for a unit reference, unlike a quantity, so this value always
  // follows the project's length unit.
  const char* doorWidth;  // the door's own attribute
};

// The reports' fields (the storey's elevation, the wall's length, side area, volume and width, the
// space's floor area, the door's width), and the summary's units line.
struct Expected {
  // Compared as text and by position, so the order must match the list RunWith builds, and "3" and
  // "3.0" are different results.
  std::vector<std::string> fields;
  std::string unitsLine;
};

// One model with two expectations: asModel for a run without a units option, inSI for the same
// file with --units si.
struct UnitsCase {
  const char* name;
  Model model;
  Expected asModel;
  Expected inSI;
};

// Builds a whole IFC2X3 file around one storey holding a space, a wall and a door. The wall's
// quantities hang on #20 and the space's on #30. The names 'R1', 'W-01' and 'D-01' are the keys by
// which RunWith finds the report rows, so they must change together.
std::string IfcFile(const Model& m) {
  // The std::string around the first literal makes each + a string concatenation; two bare
  // literals cannot be added. Neighbouring literals with no + between them are joined by the
  // compiler first.
  const std::string data =
      std::string("#1=IFCPROJECT('0Prj0000000000000000001',$,'Units',$,$,$,$,$,#100);\n") +
      "#2=IFCSITE('0Sit0000000000000000001',$,'Site',$,$,$,$,$,.ELEMENT.,$,$,$,$,$);\n"
      "#3=IFCBUILDING('0Bld0000000000000000001',$,'Building',$,$,$,$,$,.ELEMENT.,$,$,$);\n"
      "#4=IFCBUILDINGSTOREY('0Sty0000000000000000001',$,'Ground',$,$,$,$,$,.ELEMENT.," + m.elevation + ");\n"
      "#5=IFCRELAGGREGATES('0Agg0000000000000000001',$,$,$,#1,(#2));\n"
      "#6=IFCRELAGGREGATES('0Agg0000000000000000002',$,$,$,#2,(#3));\n"
      "#7=IFCRELAGGREGATES('0Agg0000000000000000003',$,$,$,#3,(#4));\n"
      "#8=IFCSPACE('0Spc0000000000000000001',$,'R1',$,$,$,$,'Room',.ELEMENT.,.INTERNAL.,$);\n"
      "#9=IFCRELAGGREGATES('0Agg0000000000000000004',$,$,$,#4,(#8));\n"
      "#10=IFCWALLSTANDARDCASE('0Wal0000000000000000001',$,'Wall',$,$,$,$,'W-01');\n"
      "#11=IFCRELCONTAINEDINSPATIALSTRUCTURE('0Con0000000000000000001',$,$,$,(#10,#12),#4);\n"
      "#12=IFCDOOR('0Dor0000000000000000001',$,'Door',$,$,$,$,'D-01',$," + m.doorWidth + ");\n"
      "#20=IFCELEMENTQUANTITY('0Qto0000000000000000001',$,'BaseQuantities',$,$,(#21,#22,#23,#24));\n"
      "#21=IFCQUANTITYLENGTH('Length',$," + m.lengthUnit + "," + m.length + ");\n"
      "#22=IFCQUANTITYAREA('NetSideArea',$,$," + m.sideArea + ");\n"
      "#23=IFCQUANTITYVOLUME('NetVolume',$,$," + m.volume + ");\n"
      "#24=IFCQUANTITYLENGTH('Width',$," + m.widthUnit + "," + m.width + ");\n"
      "#25=IFCRELDEFINESBYPROPERTIES('0Def0000000000000000001',$,$,$,(#10),#20);\n"
      "#30=IFCELEMENTQUANTITY('0Qto0000000000000000002',$,'BaseQuantities',$,$,(#31));\n"
      "#31=IFCQUANTITYAREA('NetFloorArea',$,$," + m.floorArea + ");\n"
      "#32=IFCRELDEFINESBYPROPERTIES('0Def0000000000000000002',$,$,$,(#8),#30);\n"
      "#100=IFCUNITASSIGNMENT((" + m.units + "));\n" + kUnitEntities;
  return "ISO-10303-21;\nHEADER;\nFILE_DESCRIPTION((''),'2;1');\nFILE_NAME('u.ifc','',(''),(''),'','','');\n"
         "FILE_SCHEMA(('IFC2X3'));\nENDSEC;\nDATA;\n" + data + "ENDSEC;\nEND-ISO-10303-21;\n";
}

// The UnitsFile tests pick cases by index, [0] for millimetres and [2] for feet, so new cases
// belong at the end.
const std::vector<UnitsCase>& Cases() {
  // The expected text shows whether a value was converted: 3000 mm becomes "3", while an area
  // already in m² keeps its "20.0". In feet, 10 × 0.3048 gives 3.048 and 100 × 0.09290304 gives
  // 9.290304; the width of 6 inches is 0.5 ft or 0.1524 m. Without area and volume units, those of
  // the length unit apply: 12500000 mm² × 0.000001 is 12.5 m².
  static const std::vector<UnitsCase> cases = {
      {"MillimetresWithAreasInSquareMetres",
       {"#101,#102,#103,#114", "3000.", "4000.", "$", "12.5", "330.960000000001", "240.", "$", "20.", "1010."},
       {{"3000.0", "4000.0", "12.5", "330.96", "240.0", "20.0", "1010.0"}, "units: length mm, area m², volume m³ (as in the model)"},
       {{"3", "4", "12.5", "330.96", "0.24", "20.0", "1.01"}, "units: length m, area m², volume m³ (converted from mm, m², m³)"}},
      {"Metres",
       {"#104,#102,#103", "3.", "4.", "$", "12.5", "1.25", "0.24", "$", "20.", "1.01"},
       {{"3.0", "4.0", "12.5", "1.25", "0.24", "20.0", "1.01"}, "units: length m, area m², volume m³ (as in the model)"},
       {{"3.0", "4.0", "12.5", "1.25", "0.24", "20.0", "1.01"}, "units: length m, area m², volume m³ (converted from m, m², m³)"}},
      {"FeetAndInches",
       {"#107,#109,#111", "10.", "13.", "$", "100.", "50.", "6.", "#113", "200.", "3."},
       {{"10.0", "13.0", "100.0", "50.0", "0.5", "200.0", "3.0"}, "units: length ft, area ft², volume ft³ (as in the model)"},
       {{"3.048", "3.9624", "9.290304", "1.4158423296", "0.1524", "18.580608", "0.9144"},
        "units: length m, area m², volume m³ (converted from ft, ft², ft³)"}},
      {"NoAreaOrVolumeUnit",
       {"#101", "3000.", "4000.", "$", "12500000.", "1250000000.", "240.", "$", "20000000.", "1010."},
       {{"3000.0", "4000.0", "12500000.0", "1250000000.0", "240.0", "20000000.0", "1010.0"},
        "units: length mm, area mm², volume mm³ (as in the model) (area, volume from the length unit)"},
       {{"3", "4", "12.5", "1.25", "0.24", "20", "1.01"},
        "units: length m, area m², volume m³ (converted from mm, mm², mm³) (area, volume from the length unit)"}},
      {"QuantitiesWithUnitsOfTheirOwn",
       {"#101,#102,#103", "3000.", "4.", "#104", "12.5", "1.25", "0.5", "#107", "20.", "1010."},
       {{"3000.0", "4000", "12.5", "1.25", "152.4", "20.0", "1010.0"}, "units: length mm, area m², volume m³ (as in the model)"},
       {{"3", "4", "12.5", "1.25", "0.1524", "20.0", "1.01"}, "units: length m, area m², volume m³ (converted from mm, m², m³)"}},
  };
  return cases;
}

class UnitsCli : public ::testing::TestWithParam<UnitsCase> {
 protected:
  // Runs `qto run` with the extra arguments and returns the reports' fields of kColumns.
  Expected RunWith(const std::string& arguments) {
    WriteFile(dir / "u.ifc", IfcFile(GetParam().model));
    const RunResult run = Qto("run " + arguments + " " + ShellQuote((dir / "u.ifc").string()));
    // EXPECT rather than ASSERT, because googletest's fatal assertions cannot be used in a
    // function that returns a value. After a failed run the code goes on to read the reports.
    EXPECT_EQ(run.exitCode, 0) << run.err;
    const ReportTable spaces(ReadFile(dir / "_Space_QTO.csv"));
    const ReportTable elements(ReadFile(dir / "_BldgElement_QTO.csv"));
    Expected got;
    // The storey's elevation is read from the space's row; the other fields come from the space,
    // wall or door itself. The order is that of Expected::fields.
    got.fields = {spaces.Field("Name", "R1", "StoreyElevation"), elements.Field("Tag", "W-01", "Length"),
                  elements.Field("Tag", "W-01", "NetSideArea"),   elements.Field("Tag", "W-01", "NetVolume"),
                  elements.Field("Tag", "W-01", "Width"),         spaces.Field("Name", "R1", "NetFloorArea"),
                  elements.Field("Tag", "D-01", "OverallWidth")};
    // Standard error may hold other lines, so the summary is found by its prefix. If none matches,
    // unitsLine stays empty and the caller's comparison fails.
    for (const std::string& line : SplitLines(run.err))
      if (line.starts_with("units: ")) got.unitsLine = line;
    return got;
  }
  // googletest makes a new fixture for each test, so the model-unit and SI runs of a case never
  // share a folder or its reports.
  TempDir dir;
};

TEST_P(UnitsCli, ValuesAreInTheModelsUnitsByDefault) {
  const Expected got = RunWith("");
  EXPECT_EQ(got.fields, GetParam().asModel.fields);
  EXPECT_EQ(got.unitsLine, GetParam().asModel.unitsLine);
}

TEST_P(UnitsCli, ValuesAreInMetresKilogramsWithUnitsSi) {
  const Expected got = RunWith("--units si");
  EXPECT_EQ(got.fields, GetParam().inSI.fields);
  EXPECT_EQ(got.unitsLine, GetParam().inSI.unitsLine);
}

// The case name becomes part of the test's name, so it must be unique and made of letters, digits
// or underscores.
INSTANTIATE_TEST_SUITE_P(Models, UnitsCli, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<UnitsCase>& info) { return std::string(info.param.name); });

// The conversion states the units in a file of its own, which a later take-off of the folder reads.
TEST(UnitsFile, StatesTheProjectsUnitsAndTheOnesQuantitiesName) {
  TempDir dir;
  WriteFile(dir / "u.ifc", IfcFile(Cases()[2].model));  // feet, a quantity in inches
  const RunResult run = Qto("convert -v " + ShellQuote((dir / "u.ifc").string()));
  ASSERT_EQ(run.exitCode, 0) << run.err;
  // The conversion's line ends after the volume unit, without the "(as in the model)" that a run's
  // summary adds.
  EXPECT_NE(run.err.find("units: length ft, area ft², volume ft³\n"), std::string::npos) << run.err;
  const Lines lines = SplitLines(ReadFile(dir / "_Units.csv"));
  // Fatal, because the lines below index the first two entries and step past them.
  ASSERT_GE(lines.size(), 2u);
  // The number in the title counts the data rows, leaving out the title and the column line: eight
  // units give "_Units(8)".
  EXPECT_EQ(lines[0], "_Units(" + std::to_string(lines.size() - 2) + ")");
  EXPECT_EQ(lines[1], "ID\tUnitType\tSymbol\tFactorToSI\tUse");
  // The project's units come first, then the others by ID with an empty Use. The inch's factor is
  // chained through its base unit: 25.4 × 0.001 = 0.0254. The plane angle unit #114 gets no row.
  const Lines expected = {"107\tLENGTHUNIT\tft\t0.3048\tproject",  "109\tAREAUNIT\tft²\t0.09290304\tproject",
                          "111\tVOLUMEUNIT\tft³\t0.028316846592\tproject", "101\tLENGTHUNIT\tmm\t0.001\t",
                          "102\tAREAUNIT\tm²\t1\t", "103\tVOLUMEUNIT\tm³\t1\t", "104\tLENGTHUNIT\tm\t1\t",
                          "113\tLENGTHUNIT\tin\t0.0254\t"};
  EXPECT_EQ(Lines(lines.begin() + 2, lines.end()), expected);

  // A folder converted before units (and manifests) were written: no units stated, values as they are.
  fs::remove(dir / "_Units.csv");
  fs::remove(dir / std::string(kManifestFileName));
  const RunResult takeoff = Qto("takeoff --units si " + ShellQuote(dir.dir()));
  ASSERT_EQ(takeoff.exitCode, 0) << takeoff.err;
  EXPECT_NE(takeoff.err.find("units: none stated (values as in the model)\n"), std::string::npos) << takeoff.err;
  // Even with --units si the 13 ft stay "13.0" instead of becoming 3.9624, since no factor is
  // known.
  EXPECT_EQ(ReportTable(ReadFile(dir / "_BldgElement_QTO.csv")).Field("Tag", "W-01", "Length"), "13.0");
}

TEST(UnitsFile, AMalformedOneIsAnErrorNamingIt) {
  TempDir dir;
  WriteFile(dir / "u.ifc", IfcFile(Cases()[0].model));
  // A real conversion first, so that the folder is complete and the units file written next is the
  // only thing wrong with it.
  ASSERT_EQ(Qto("convert " + ShellQuote((dir / "u.ifc").string())).exitCode, 0);
  // The title, row count and columns are well formed; only the factor, "milli", is not a number.
  WriteFile(dir / "_Units.csv", "_Units(1)\r\nID\tUnitType\tSymbol\tFactorToSI\tUse\r\n101\tLENGTHUNIT\tmm\tmilli\tproject\r\n");
  fs::remove(dir / std::string(kManifestFileName));  // written by hand, as no conversion would
  const RunResult takeoff = Qto("takeoff " + ShellQuote(dir.dir()));
  EXPECT_NE(takeoff.exitCode, 0);
  // The colon after the file name ties the message to this file; the rest of the wording is left
  // open.
  EXPECT_NE(takeoff.err.find("_Units.csv: "), std::string::npos) << takeoff.err;
}

}  // namespace
}  // namespace qto::test
