/*
 * Runs whole conversions of small STEP files in temporary folders and compares the class files,
 * the log and the error text exactly. A test adjusts the schema or the project folder if it needs
 * to, converts, then reads the results back from disk. The tables and the log belong to the
 * fixture, so several runs in one test share them and state left over from an earlier run would
 * show up as a wrong file. The later tests break one or more things on purpose and check which
 * files were replaced, which kept their old text and that no temporary file stayed behind.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include "convert/conversion_run.h"
#include "convert/convert_fixture.h"
#include "text/error.h"
#include "support/layers.h"

namespace qto::test {
namespace {

namespace fs = std::filesystem;

// An exedir with the shipped substitution file and the small schema, and a project folder.
class ConversionRun : public ::testing::Test {
 protected:
  // A test that needs another schema calls WriteSchema again: it overwrites the class list, and
  // fields files left from this one no longer count because no line of the new list names them.
  ConversionRun() {
    test::WriteAccents(exedir);
    test::WriteSchema(exedir, test::SmallSchema());
  }

  // Wraps the instances in a complete STEP file, overwriting an earlier one of that name, and
  // clears the log so that it holds the lines of this run alone. Errors pass through to the test.
  void Convert(std::string_view data, const std::string& name = "m.ifc") {
    test::WriteFile(project / name, test::StepFile(data));
    log.lines.clear();
    ConvertsIfcFileToCsv(tables, exedir.dir(), project.dir(), name, log.sink());
  }
  std::string ClassFile(const std::string& ifcClass) { return test::ReadFile(project / (ifcClass + ".csv")); }

  test::TempDir exedir;
  test::TempDir project;
  // Reused by each run of a test and by every round of the looped tests, so a run must cope with
  // tables that an earlier run, even a failed one, has used.
  ConversionTables tables;
  LogLines log;
};

// Each line carries a trap: parentheses and a comma inside a string, an escape, a doubled quote,
// an instance spread over three lines with a blank before "=", a reference to #99, which does not
// exist, and references to #2, whose class the small schema does not list.
const char* const kModel =
    "#1= IFCPROJECT('0abc',#2,'Haus (neu), Teil 1',$);\r\n"
    "#2= IFCOWNERHISTORY(#3,#4,$,.ADDED.,$,$,$,0);\r\n"
    "#10= IFCSPACE('1s',#2,'R\\X2\\00E4\\X0\\ume',.ELEMENT.,3.);\r\n"
    "#11 = IFCSPACE('2s',$,'it''s',\r\n  .ELEMENT.,\r\n  -0.5);\r\n"
    "#20= IFCRELAGGREGATES('3r',#2,$,$,#1,(#10,#11,#99));\r\n"
    "#30= IFCPROPERTYSINGLEVALUE('Lege arcering (2)',$,IFCLABEL('Lege arcering (2)'),$);\r\n"
    "#31= IFCPROPERTYSINGLEVALUE('IsExternal',$,IFCBOOLEAN(.T.),#10);\r\n"
    "#32= IFCPROPERTYSINGLEVALUE('Empty',$,$,#11);\r\n";

TEST_F(ConversionRun, WritesEveryClassFileWithTitleHeaderAndRows) {
  Convert(kModel);
  // OwnerHistory is empty because #2 is an IfcOwnerHistory, a class that is not in the list and so
  // cannot be named in a cell. The comma within the name does not start a new column.
  EXPECT_EQ(ClassFile("IfcProject"),
            "IfcProject(1)\r\nID\tGlobalId\tOwnerHistory\tName\tLongName\r\n"
            "1\t'0abc'\t\t'Haus (neu), Teil 1'\t\r\n");
  // The escape 00E4 becomes the two UTF-8 bytes C3 A4, the doubled quote becomes &#39; and "3."
  // gains a zero to read 3.0.
  EXPECT_EQ(ClassFile("IfcSpace"),
            "IfcSpace(2)\r\nID\tGlobalId\tOwnerHistory\tName\tCompositionType\tElevation\r\n"
            "10\t'1s'\t\t'R\xC3\xA4ume'\tELEMENT\t3.0\r\n"
            "11\t'2s'\t\t'it&#39;s'\tELEMENT\t-0.5\r\n");
  // The list (#10,#11,#99) gives "(2) IfcSpace 10 11": the unknown #99 is dropped and not counted.
  EXPECT_EQ(ClassFile("IfcRelAggregates"),
            "IfcRelAggregates(1)\r\nID\tGlobalId\tOwnerHistory\tName\tDescription\tRelatingObject\tRelatedObjects\r\n"
            "20\t'3r'\t\t\t\tIfcProject 1\t(2) IfcSpace 10 11\r\n");
  // A typed value loses its wrapper: IFCLABEL leaves the quoted text and IFCBOOLEAN(.T.) leaves
  // TRUE. A bare $ gives an empty cell, and the reference after it still lands under Unit.
  EXPECT_EQ(ClassFile("IfcPropertySingleValue"),
            "IfcPropertySingleValue(3)\r\nID\tName\tDescription\tNominalValue\tUnit\r\n"
            "30\t'Lege arcering (2)'\t\t'Lege arcering (2)'\t\r\n"
            "31\t'IsExternal'\t\tTRUE\tIfcSpace 10\r\n"
            "32\t'Empty'\t\t\tIfcSpace 11\r\n");
  // No instance: the title, the header and no rows.
  EXPECT_EQ(ClassFile("IfcZone"), "IfcZone(0)\r\nID\tGlobalId\tOwnerHistory\tName\r\n");
  EXPECT_TRUE(test::TemporaryFiles(project.path()).empty());
}

TEST_F(ConversionRun, LogsEveryStep) {
  Convert(kModel);
  // The log is compared whole and in order, so a new, missing or reworded message fails here. The
  // fields files are logged in class-list order, one pair of lines for each entry.
  std::vector<std::string> expected = {"reading QTO-accents.txt", "done", "reading IfcClassList"};
  for (const test::SchemaClass& entry : test::SmallSchema()) {
    expected.push_back("   reading fields from " + entry.line);
    expected.push_back("   done");
  }
  // The first "done" closes the class list. The two spaces of the model have no shape, hence 0 of
  // 2 computed and 2 without a body.
  for (const char* line : {"done", "reading m.ifc", "done.", "Converting from IFC to CSV...", "done.",
                           "Generating CSV files...", "done.", "units: none stated",
                           "Computing quantities from the geometry...", "done.",
                           "computed quantities: 0 of 2 spaces and elements; 2 without a body"})
    expected.push_back(line);
  EXPECT_EQ(log.lines, expected);
}

TEST_F(ConversionRun, FewerAttributesThanFieldsLeaveEmptyCellsAndUnknownTypesEmptyTheRest) {
  // The type is spelled "Id", not "id", and is therefore unknown. Its cell and all later ones stay
  // empty, which is why 'a' does not appear under Name in row 10.
  test::WriteSchema(exedir, {{"IfcSpace", "IfcSpace", "GlobalId text\nOwnerHistory Id\nName text\nX numeric\n"}});
  Convert("#10= IFCSPACE('1s',#2,'a');\r\n#11= IFCSPACE();\r\n");
  // Both rows still have four tabs for the five columns, so the cells keep to their headers even
  // when an instance has no attributes at all.
  EXPECT_EQ(ClassFile("IfcSpace"), "IfcSpace(2)\r\nID\tGlobalId\tOwnerHistory\tName\tX\r\n"
                                   "10\t'1s'\t\t\t\r\n"
                                   "11\t\t\t\t\r\n");
}

TEST_F(ConversionRun, AClassWithoutFieldsGetsTheIdAlone) {
  test::WriteSchema(exedir, {{"IfcSpace", "IfcSpace", ""}});
  Convert("#10= IFCSPACE('1s',#2,'a');\r\n");
  EXPECT_EQ(ClassFile("IfcSpace"), "IfcSpace(1)\r\nID\r\n10\r\n");
}

// A second listed entry of a class gets no instances; its empty file must not replace the first's.
TEST_F(ConversionRun, AClassListedTwiceGetsOneFileWithItsInstances) {
  test::WriteSchema(exedir, {{"IfcSpace", "IfcSpace", "GlobalId text\n"}, {"IfcSpace IfcZone", "IfcZone", "A text\n"}});
  Convert("#10= IFCSPACE('1s');\r\n");
  EXPECT_EQ(ClassFile("IfcSpace"), "IfcSpace(1)\r\nID\tGlobalId\r\n10\t'1s'\r\n");
}

TEST_F(ConversionRun, ClassesSharingAGeneralClassGetEqualHeaders) {
  // The second entry names IfcWall as its general class and brings no fields file of its own, so
  // its header has to come from C2V-IfcWall.txt.
  test::WriteSchema(exedir, {{"IfcWall", "IfcWall", "GlobalId text\nName text\n"}, {"IfcWallStandardCase IfcWall", "", ""}});
  Convert("#1= IFCWALLSTANDARDCASE('w',$);\r\n");
  // Only the fields are shared: the instance is counted and written under its own class, and the
  // general class stays at 0.
  EXPECT_EQ(ClassFile("IfcWall"), "IfcWall(0)\r\nID\tGlobalId\tName\r\n");
  EXPECT_EQ(ClassFile("IfcWallStandardCase"), "IfcWallStandardCase(1)\r\nID\tGlobalId\tName\r\n1\t'w'\t\r\n");
}

TEST_F(ConversionRun, RunningTwiceGivesTheSameFilesAndASecondModelReplacesTheFirst) {
  Convert(kModel);
  const std::string spaces = ClassFile("IfcSpace");
  Convert(kModel);
  EXPECT_EQ(ClassFile("IfcSpace"), spaces);
  // Another file's model replaces the folder's only when the run is told to.
  test::WriteFile(project / "other.ifc", test::StepFile("#1= IFCPROJECT('p2',$,'Other',$);\r\n"));
  // The refusal must come before any class file is touched; the next check finds the spaces of the
  // first model unchanged.
  EXPECT_THROW(ConvertsIfcFileToCsv(tables, exedir.dir(), project.dir(), "other.ifc", project.dir(), log.sink(), {},
                                    ConversionOptions{.replace = false}),
               OtherModelError);
  EXPECT_EQ(ClassFile("IfcSpace"), spaces);
  ConvertsIfcFileToCsv(tables, exedir.dir(), project.dir(), "other.ifc", project.dir(), log.sink(), {},
                       ConversionOptions{.replace = true});
  // Classes without instances in the new model are rewritten too. Otherwise the spaces and
  // relations of the first model would stay beside the project of the second.
  EXPECT_EQ(ClassFile("IfcSpace"), "IfcSpace(0)\r\nID\tGlobalId\tOwnerHistory\tName\tCompositionType\tElevation\r\n");
  EXPECT_EQ(ClassFile("IfcRelAggregates").substr(0, 20), "IfcRelAggregates(0)\r");
}

TEST_F(ConversionRun, WithoutAFileNameTheRunFailsAfterTheSchema) {
  test::WriteFile(project / "IfcProject.csv", "old");
  log.lines.clear();
  EXPECT_THROW(ConvertsIfcFileToCsv(tables, exedir.dir(), project.dir(), "", log.sink()), Error);
  // The last two lines are the end of the last fields file and of the class list: no "reading"
  // line for an IFC file follows, and the old class file is kept.
  EXPECT_EQ(log.lines.back(), "done");
  EXPECT_EQ(log.lines[log.lines.size() - 2], "   done");
  EXPECT_EQ(ClassFile("IfcProject"), "old");
}

// One way to break a folder that would otherwise convert: `arrange` does the damage after all
// files are in place, and the other members are the last log line and a part of the error text to
// expect.
struct FailureCase {
  const char* name;
  std::function<void(test::TempDir& exedir, test::TempDir& project)> arrange;
  const char* lastLogLine;
  const char* messagePart;
};

// Every failure names its file, ends the log at the step that failed and leaves the folder as it
// was: old class files untouched, no temporary file.
TEST_F(ConversionRun, FailuresNameTheFileAndLeaveTheFolderAsItWas) {
  const FailureCase cases[] = {
      {"missing accents", [](auto& e, auto&) { fs::remove(e / "QTO-accents.txt"); }, "reading QTO-accents.txt",
       "QTO-accents.txt: cannot open"},
      {"missing class list", [](auto& e, auto&) { fs::remove(e / "ifc2csv" / "C2V-IfcClassList.txt"); },
       "reading IfcClassList", "C2V-IfcClassList.txt: cannot open"},
      {"missing fields file", [](auto& e, auto&) { fs::remove(e / "ifc2csv" / "C2V-IfcZone.txt"); },
       "   reading fields from IfcZone", "C2V-IfcZone.txt: cannot open"},
      {"missing IFC file", [](auto&, auto& p) { fs::remove(p / "m.ifc"); }, "reading m.ifc", "m.ifc: cannot open"},
      {"IFC file is a folder", [](auto&, auto& p) { fs::remove(p / "m.ifc"); fs::create_directory(p / "m.ifc"); },
       "reading m.ifc", "m.ifc: is a folder"},
      {"empty file", [](auto&, auto& p) { test::WriteFile(p / "m.ifc", ""); }, "reading m.ifc", "m.ifc: not a STEP file"},
      {"no DATA section", [](auto&, auto& p) { test::WriteFile(p / "m.ifc", "ISO-10303-21;\nHEADER;\nENDSEC;\n"); },
       "reading m.ifc", "m.ifc: not a STEP file: it has no DATA section"},
      {"class file place taken by a folder", [](auto&, auto& p) { fs::create_directory(p / "IfcSpace.csv"); },
       "Generating CSV files...", "IfcSpace.csv: cannot write"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh folders for each case keep the damage of one from reaching the next; only the tables
    // carry over.
    test::TempDir e, p;
    test::WriteAccents(e);
    test::WriteSchema(e, test::SmallSchema());
    test::WriteFile(p / "m.ifc", test::StepFile(kModel));
    test::WriteFile(p / "IfcProject.csv", "old project");
    test::WriteFile(p / "IfcRelAggregates.csv", "old relations");
    test::WriteFile(p / "IfcComputedQuantity.csv", "old computed");
    c.arrange(e, p);
    LogLines lines;
    try {
      ConvertsIfcFileToCsv(tables, e.dir(), p.dir(), "m.ifc", lines.sink());
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      EXPECT_NE(std::string(error.what()).find(c.messagePart), std::string::npos) << error.what();
    }
    EXPECT_EQ(lines.lines.back(), c.lastLogLine);
    // IfcProject comes before IfcSpace in the list: only an error in writing may have replaced it.
    if (std::string(c.lastLogLine) != "Generating CSV files...") {
      EXPECT_EQ(test::ReadFile(p / "IfcProject.csv"), "old project");
    }
    // IfcRelAggregates comes after IfcSpace in the list, so it keeps its old text even in the case
    // where writing fails at IfcSpace.
    EXPECT_EQ(test::ReadFile(p / "IfcRelAggregates.csv"), "old relations");
    // The geometry, measured while the class files are written, is not written when they fail.
    EXPECT_EQ(test::ReadFile(p / "IfcComputedQuantity.csv"), "old computed");
    EXPECT_TRUE(test::TemporaryFiles(p.path()).empty());
    // The text of the IFC file must be released on the error path as well, since the tables
    // outlive the run.
    EXPECT_TRUE(tables.ifcText.empty());
  }
}

TEST_F(ConversionRun, AReadOnlyFolderIsAnErrorNamingTheClassFile) {
  test::WriteFile(project / "m.ifc", test::StepFile(kModel));
  test::WriteFile(project / "IfcProject.csv", "old");
  fs::permissions(project.path(), fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                  fs::perm_options::remove);
  // Permission bits do not bind root, so the test asks whether the folder is really closed to
  // writing before it relies on that.
  if (::access(project.path().c_str(), W_OK) == 0) GTEST_SKIP() << "running as root: a read-only folder stays writable";
  try {
    ConvertsIfcFileToCsv(tables, exedir.dir(), project.dir(), "m.ifc", log.sink());
    ADD_FAILURE() << "no error";
  } catch (const Error& error) {
    // The old IfcProject.csv is itself still writable; the error arises because a new file cannot
    // be created in the folder. IfcProject is named as the first class in the list.
    EXPECT_NE(std::string(error.what()).find(project.dir() + "IfcProject.csv: cannot create"), std::string::npos)
        << error.what();
  }
  EXPECT_EQ(ClassFile("IfcProject"), "old");
  EXPECT_TRUE(test::TemporaryFiles(project.path()).empty());
}

// Class files are built on several threads but committed in list order: with two class files
// failing, the first in the list is the error, the files before it are written and none after it
// replaces its old file, whichever thread gets there first.
TEST_F(ConversionRun, WithTwoClassFilesFailingTheFirstInListOrderIsTheError) {
  // The order in which threads finish varies from run to run, so a single pass could succeed by
  // luck.
  for (int run = 0; run < 20; ++run) {
    SCOPED_TRACE("run " + std::to_string(run));
    test::TempDir p;
    test::WriteFile(p / "m.ifc", test::StepFile(kModel));
    test::WriteFile(p / "IfcRelAggregates.csv", "old relations");
    // A folder in the place of a class file makes its replacement fail. In list order IfcProject
    // comes before both blocked files, while IfcZone and IfcRelAggregates lie between them.
    fs::create_directory(p / "IfcSpace.csv");
    fs::create_directory(p / "IfcPropertySingleValue.csv");
    try {
      ConvertsIfcFileToCsv(tables, exedir.dir(), p.dir(), "m.ifc", log.sink());
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      EXPECT_NE(std::string(error.what()).find("IfcSpace.csv: cannot write"), std::string::npos) << error.what();
    }
    EXPECT_EQ(test::ReadFile(p / "IfcProject.csv").substr(0, 14), "IfcProject(1)\r");
    EXPECT_EQ(test::ReadFile(p / "IfcRelAggregates.csv"), "old relations");
    // There was no IfcZone.csv to begin with, so its absence shows that nothing after the failed
    // IfcSpace was committed.
    EXPECT_FALSE(fs::exists(p / "IfcZone.csv"));
    EXPECT_TRUE(test::TemporaryFiles(p.path()).empty());
  }
}

}  // namespace
}  // namespace qto::test
