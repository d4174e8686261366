// Files that cannot be taken off as they stand: a file cut short, an id given twice or too large
// to look up are refused before any class file is written; GlobalIds shared by several instances
// and strings that are not UTF-8 give one warning each, the rows all kept.
#include <gtest/gtest.h>

#include <algorithm>

#include "convert/conversion_run.h"
#include "convert/convert_fixture.h"
#include "text/error.h"
#include "support/layers.h"

namespace qto::test {
namespace {

class DamagedInput : public ::testing::Test {
 protected:
  DamagedInput() {
    test::WriteAccents(exedir);
    test::WriteSchema(exedir, test::SmallSchema());
  }

  // Converts `text` as the file m.ifc; the error's text, empty when the run succeeds.
  std::string Convert(const std::string& text, const ConversionOptions& options = {}) {
    test::WriteFile(project / "m.ifc", text);
    log.lines.clear();
    try {
      ConvertsIfcFileToCsv(tables, exedir.dir(), project.dir(), "m.ifc", project.dir(), log.sink(), {}, options);
    } catch (const Error& error) {
      return error.what();
    }
    return {};
  }
  std::vector<std::string> Warnings() const {
    std::vector<std::string> warnings;
    for (const std::string& line : log.lines)
      if (line.find("> Warning :") != std::string::npos) warnings.push_back(line);
    return warnings;
  }
  std::string ClassFile(const std::string& ifcClass) { return test::ReadFile(project / (ifcClass + ".csv")); }

  test::TempDir exedir;
  test::TempDir project;
  ConversionTables tables;
  LogLines log;
};

const std::string kSpaces =
    "#10= IFCSPACE('1s',$,'Kitchen',.ELEMENT.,3.);\r\n"
    "#11= IFCSPACE('2s',$,'Hall',.ELEMENT.,3.);\r\n"
    "#20= IFCRELAGGREGATES('3r',$,$,$,#1,(#10,#11));\r\n";

TEST_F(DamagedInput, IsRefusedNamingTheFileAndWhereAndEarlierClassFilesStay) {
  const std::string whole = test::StepFile(kSpaces);
  ASSERT_EQ(Convert(whole), "");
  const std::string before = ClassFile("IfcSpace");
  struct Case {
    const char* name;
    std::string text;
    std::string error;  // after the path and ": "
  };
  const std::string header = whole.substr(0, whole.find("DATA;\r\n") + 7);
  const Case cases[] = {
      {"cut inside an instance", header + kSpaces.substr(0, 60),
       "the file is cut short: it ends at line 9 without \"ENDSEC;\" and \"END-ISO-10303-21;\" (--allow-truncated "
       "takes off what it holds)"},
      {"cut after the last instance", header + kSpaces,
       "the file is cut short: it ends at line 10 without \"ENDSEC;\" and \"END-ISO-10303-21;\""},
      {"cut after ENDSEC", header + kSpaces + "ENDSEC;\r\n",
       "the file is cut short: it ends at line 11 without \"END-ISO-10303-21;\" (--allow-truncated"},
      {"an id given twice", test::StepFile(kSpaces + "#5= IFCZONE('z',$,'Zone');\r\n#10= IFCZONE('y',$,'Other');\r\n"),
       "the instance id #10 is given twice, at line 8 and at line 12: references to it cannot tell the two apart"},
      // An unlisted class's instance: every instance is indexed for the geometry.
      {"an id given twice by instances not converted",
       test::StepFile("#7= IFCCARTESIANPOINT((0.,0.,0.));\r\n" + kSpaces + "#7= IFCDIRECTION((1.,0.,0.));\r\n"),
       "the instance id #7 is given twice, at line 8 and at line 12"},
      {"an id of 2^63", test::StepFile(kSpaces + "#9223372036854775808= IFCSPACE('3s',$,'Far',.ELEMENT.,3.);\r\n"),
       "the instance id #9223372036854775808 at line 11 is 2^63 or more: no reference can reach it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string error = Convert(c.text);
    EXPECT_EQ(error.find(project.dir() + "m.ifc: " + c.error), 0u) << error;
    EXPECT_EQ(ClassFile("IfcSpace"), before);
  }
}

TEST_F(DamagedInput, ACutFileAllowedIsTakenAsFarAsItGoesWithAWarning) {
  const std::string whole = test::StepFile(kSpaces);
  const std::string cut = whole.substr(0, whole.find("#11="));
  ASSERT_EQ(Convert(cut, ConversionOptions{.geometry = false, .allowTruncated = true}), "");
  EXPECT_EQ(Warnings(), std::vector<std::string>{"   > Warning : " + project.dir() +
                                                 "m.ifc: the file is cut short: it ends at line 8 without \"ENDSEC;\" "
                                                 "and \"END-ISO-10303-21;\"; taken off as far as it goes "
                                                 "(--allow-truncated)"});
  EXPECT_EQ(ClassFile("IfcSpace"),
            "IfcSpace(1)\r\nID\tGlobalId\tOwnerHistory\tName\tCompositionType\tElevation\r\n"
            "10\t'1s'\t\t'Kitchen'\tELEMENT\t3.0\r\n");
  // A whole file says nothing of the kind.
  ASSERT_EQ(Convert(whole, ConversionOptions{.allowTruncated = true}), "");
  EXPECT_TRUE(Warnings().empty());
}

TEST_F(DamagedInput, SharedGlobalIdsAreOneWarningAndEveryRowStays) {
  std::string data;
  for (int i = 0; i < 7; ++i) {
    const std::string id = std::to_string(30 + i);
    // Six spaces share one GlobalId, a zone and a space another; one stands alone.
    const std::string globalId = i < 6 ? "0same" : "1own";
    data += "#" + id + "= IFCSPACE('" + globalId + "',$,'Space " + id + "',.ELEMENT.,3.);\r\n";
  }
  data += "#40= IFCZONE('2pair',$,'Zone');\r\n#41= IFCSPACE('2pair',$,'Paired',.ELEMENT.,3.);\r\n";
  ASSERT_EQ(Convert(test::StepFile(data)), "");
  EXPECT_EQ(Warnings(),
            std::vector<std::string>{
                "   > Warning : " + project.dir() +
                "m.ifc: GlobalIds given to more than one instance: 2 GlobalIds of 8 instances, which selections and "
                "comparisons by GlobalId take for one: 0same (IfcSpace #30, IfcSpace #31, IfcSpace #32, IfcSpace #33, "
                "IfcSpace #34, IfcSpace #35); 2pair (IfcSpace #41, IfcZone #40)"});
  const std::string spaces = ClassFile("IfcSpace");
  EXPECT_EQ(std::count(spaces.begin(), spaces.end(), '\n'), 2 + 8);
  EXPECT_EQ(spaces.substr(0, 12), "IfcSpace(8)\r");
}

TEST_F(DamagedInput, BytesThatAreNotUtf8AreReadAsLatin1WithOneWarning) {
  // Latin-1 letters, a UTF-8 letter beside them, a lone lead byte at the end, and a string that
  // is UTF-8 throughout.
  const std::string data =
      "#10= IFCSPACE('1s',$,'Stra\xDF" "e \xC4nderung K\xC3\xBC" "che \xC3',.ELEMENT.,3.);\r\n"
      "#11= IFCSPACE('2s',$,'B\xFC" "ro',.ELEMENT.,3.);\r\n"
      "#12= IFCSPACE('3s',$,'B\xC3\xBC" "ro \\X2\\00E4\\X0\\',.ELEMENT.,3.);\r\n";
  ASSERT_EQ(Convert(test::StepFile(data)), "");
  EXPECT_EQ(ClassFile("IfcSpace"),
            "IfcSpace(3)\r\nID\tGlobalId\tOwnerHistory\tName\tCompositionType\tElevation\r\n"
            "10\t'1s'\t\t'Stra\xC3\x9F" "e \xC3\x84nderung K\xC3\xBC" "che \xC3\x83'\tELEMENT\t3.0\r\n"
            "11\t'2s'\t\t'B\xC3\xBC" "ro'\tELEMENT\t3.0\r\n"
            "12\t'3s'\t\t'B\xC3\xBC" "ro \xC3\xA4'\tELEMENT\t3.0\r\n");
  EXPECT_EQ(Warnings(), std::vector<std::string>{"   > Warning : " + project.dir() +
                                                 "m.ifc: strings that are not UTF-8 read as ISO 8859-1 (Latin-1): 2 "
                                                 "strings"});
}

}  // namespace
}  // namespace qto::test
