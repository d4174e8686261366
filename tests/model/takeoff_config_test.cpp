/*
 * Writes small configuration text files into a temporary folder, runs the take-off loaders on a
 * ProjectModel and compares what they put there with values worked out by hand. The loaders share
 * that model: several append columns to the space or the element quantity head, others fill the
 * tables of classification systems, element classes and property sets. Order matters between them,
 * since synonyms attach to columns that are already in a head, and single-property names attach to
 * systems that an earlier call loaded. Failures are checked through the text of the Error, which
 * has to lead the user to the file.
 */
#include "model/takeoff_config.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "text/error.h"

namespace qto::model {
namespace {

// Joins prefix and fieldname with a bar, so one vector comparison checks the number, the order and
// both name parts of the columns, and a blank at the end of a prefix shows up in it.
std::vector<std::string> Names(const TifcHead& head) {
  std::vector<std::string> names;
  for (const TifcCol& col : head) names.push_back(col.prefix + "|" + col.fieldname);
  return names;
}

TEST(LoadInformationClassificationSystems, ReadsTLinesIntoCodeAndNameColumns) {
  test::TempDir dir;
  // The first four lines must give nothing: the first word has to be exactly "T", and a "T" with
  // nothing after it names no system. The CR before a line feed must not end up in AppliesTo.
  test::WriteFile(dir / "QTO-InformationClasssificationSystemsTables.txt",
                  "t Lower SL IfcSpace\n"
                  "TT Double SL IfcSpace\n"
                  "T\n"
                  "\n"
                  "T Uniclass2015 SL IfcSpace\r\n"
                  "T OmniClass 13- IfcSpace\n"
                  "T NL/SfB 2 IfcBldgElement\n"
                  "T Typo Pr IfcBldgelement\n"
                  "T Uniformat B Ifc Space\n");
  ProjectModel model;
  // A column that is already there shows that the loader appends, and it moves the positions of
  // the new columns on by one.
  model.SpaceQuantityHead.push_back({"T", "AT", "", "Earlier", ""});
  LoadInformationClassificationSystems(model, dir.dir());

  EXPECT_EQ(Names(model.SpaceQuantityHead),
            (std::vector<std::string>{"|Earlier", "Uniclass2015 SL |code", "Uniclass2015 SL |name",
                                      "OmniClass 13- |code", "OmniClass 13- |name"}));
  // Any AppliesTo other than exactly "IfcSpace" sends the two columns to the element head, so the
  // differently cased "IfcBldgelement" and the two-word "Ifc Space" land here too.
  EXPECT_EQ(Names(model.CombBldgElementQuantityHead),
            (std::vector<std::string>{"NL/SfB 2 |code", "NL/SfB 2 |name", "Typo Pr |code", "Typo Pr |name",
                                      "Uniformat B |code", "Uniformat B |name"}));
  for (const TifcCol& col : model.SpaceQuantityHead) {
    if (col.fieldname == "Earlier") continue;
    EXPECT_EQ(col.fieldused, "T");
    EXPECT_EQ(col.fieldtype, "VC");
    EXPECT_EQ(col.synonym, "");
  }
  // Stops the test if the count is wrong, because the lines below index the table directly.
  ASSERT_EQ(model.InfoClassSystemTable.size(), 5u);
  const TInfoClassSystemTable& omni = model.InfoClassSystemTable[1];
  EXPECT_EQ(omni.ICSname, "OmniClass");
  EXPECT_EQ(omni.ICStable, "13-");
  EXPECT_EQ(omni.AppliesTo, "IfcSpace");
  // Positions count from the start of the head: "Earlier" is 0, the first system takes 1 and 2, so
  // OmniClass gets 3 for its code and 4 for its name.
  EXPECT_EQ(omni.IndexInQuantityHeadForCode, 3);
  EXPECT_EQ(omni.IndexInQuantityHeadForName, 4);
  // The element head began empty and is counted on its own, so the third system starts again at 0,
  // and the fifth, after two pairs of columns, at 4.
  EXPECT_EQ(model.InfoClassSystemTable[2].IndexInQuantityHeadForCode, 0);
  EXPECT_EQ(model.InfoClassSystemTable[4].AppliesTo, "Ifc Space");  // the whole rest, blanks included
  EXPECT_EQ(model.InfoClassSystemTable[4].IndexInQuantityHeadForCode, 4);
}

TEST(ExtractQuantityColumns, AppendsTheSixFilesInOrderEveryLineAColumnOfItsKind) {
  test::TempDir dir;
  // The empty line in the middle becomes a column with an empty name, while the line feed at the
  // end adds no further one.
  test::WriteFile(dir / "QTO-col-IfcSpaceType.txt", "Name\n\nDescription\n");
  test::WriteFile(dir / "QTO-col-IfcSpaceQuantityArea.txt", "NetFloorArea\r\nGross Floor Area\r\n");
  // An empty file is valid input and adds no column, unlike a file that is missing, which raises
  // an error.
  test::WriteFile(dir / "QTO-col-IfcSpaceQuantityLength.txt", "");
  // The last line counts even without a line feed after it.
  test::WriteFile(dir / "QTO-col-IfcSpaceQuantityVolume.txt", "NetVolume");
  test::WriteFile(dir / "QTO-col-IfcSpaceQuantityWeight.txt", "NetWeight\n");
  test::WriteFile(dir / "QTO-col-IfcSpaceQuantityCount.txt", "Count\n");
  ProjectModel model;
  ExtractQuantityColumns(model, dir.dir(), "IfcSpace");
  EXPECT_EQ(Names(model.SpaceQuantityHead),
            (std::vector<std::string>{"Type|Name", "Type|", "Type|Description", "|NetFloorArea",
                                      "|Gross Floor Area", "|NetVolume", "|NetWeight", "|Count"}));
  // Columns from the Type file are "VC" and carry the prefix "Type"; those from the quantity files
  // are "AT" and have no prefix.
  EXPECT_EQ(model.SpaceQuantityHead[1].fieldtype, "VC");
  EXPECT_EQ(model.SpaceQuantityHead[1].fieldused, "T");
  EXPECT_EQ(model.SpaceQuantityHead[3].fieldtype, "AT");
  // One entry for each column expected above: three from the Type file, two areas, then one
  // volume, one weight and one count. The empty length file leaves no entry.
  const std::vector<QuantityKind> kinds{QuantityKind::None,   QuantityKind::None,   QuantityKind::None,
                                        QuantityKind::Area,   QuantityKind::Area,   QuantityKind::Volume,
                                        QuantityKind::Weight, QuantityKind::Count};
  for (size_t k = 0; k < kinds.size(); ++k) EXPECT_EQ(model.SpaceQuantityHead[k].kind, kinds[k]) << k;
  EXPECT_TRUE(model.CombBldgElementQuantityHead.empty());
}

TEST(ExtractQuantityColumns, AnotherKindReadsTheFilesAndChangesNothing) {
  test::TempDir dir;
  // All six files exist for this kind, so a missing file cannot be the reason that the heads stay
  // empty.
  for (const char* suffix : {"Type.txt", "QuantityArea.txt", "QuantityLength.txt", "QuantityVolume.txt",
                             "QuantityWeight.txt", "QuantityCount.txt"})
    test::WriteFile(dir / (std::string("QTO-col-IfcZone") + suffix), "Name\n");
  ProjectModel model;
  ExtractQuantityColumns(model, dir.dir(), "IfcZone");
  EXPECT_TRUE(model.SpaceQuantityHead.empty());
  EXPECT_TRUE(model.CombBldgElementQuantityHead.empty());
  // The folder holds no files for this kind, so the call must fail when it opens one.
  EXPECT_THROW(ExtractQuantityColumns(model, dir.dir(), "IfcBldgElement"), Error);
}

TEST(ExtractCommonColumns, SkipEmptyLinesAndKeepBlanks) {
  test::TempDir dir;
  // Here an empty line is skipped, where ExtractQuantityColumns turns it into a column without a
  // name. Blanks inside a name stay.
  test::WriteFile(dir / "QTO-col-SpaceCommon.txt", "IsExternal\n\nGross Planned Area\n");
  // A line of just CR LF counts as empty too.
  test::WriteFile(dir / "QTO-col-BuildingElementCommon.txt", "\r\nLoadBearing\r\n");
  ProjectModel model;
  ExtractSpaceCommonColumns(model, dir.dir());
  ExtractBldgElementCommonColumns(model, dir.dir());
  EXPECT_EQ(Names(model.SpaceQuantityHead), (std::vector<std::string>{"|IsExternal", "|Gross Planned Area"}));
  EXPECT_EQ(Names(model.CombBldgElementQuantityHead), (std::vector<std::string>{"|LoadBearing"}));
  EXPECT_EQ(model.SpaceQuantityHead[0].fieldtype, "AT");
}

TEST(ExtractQuantitySynonyms, GivesTheFirstColumnOfThatNameItsSynonym) {
  test::TempDir dir;
  // Blanks are taken out of the name before the semicolon, so "Net Floor Area " finds the column
  // "NetFloorArea", and the blank before "NetArea" is dropped. A line without a semicolon is
  // passed over without an error.
  test::WriteFile(dir / "QTO-col-IfcSpaceQuantitySynonyms.txt",
                  "Net Floor Area ; NetArea\n"
                  "Height;Raumhöhe\n"
                  "Gross Volume;GV\n"  // matches no column: the column "Gross Volume" keeps its blank
                  "Unknown;X\n"
                  "NoSemicolon\n");
  ProjectModel model;
  // "Height" stands here twice, and the second already has a synonym, which shows that the search
  // ends at the first match and leaves later columns of that name alone.
  model.SpaceQuantityHead = {{"T", "AT", "", "NetFloorArea", ""},
                             {"T", "AT", "", "Height", ""},
                             {"T", "AT", "", "Height", "kept"},
                             {"T", "AT", "", "Gross Volume", ""}};
  ExtractQuantitySynonyms(model, dir.dir(), "IfcSpace");
  EXPECT_EQ(model.SpaceQuantityHead[0].synonym, "NetArea");
  EXPECT_EQ(model.SpaceQuantityHead[1].synonym, "Raumhöhe");
  EXPECT_EQ(model.SpaceQuantityHead[2].synonym, "kept");
  EXPECT_EQ(model.SpaceQuantityHead[3].synonym, "");
}

TEST(LoadSinglePropertyClassificationNamesAndCodes, NamesThePropertiesAndPointsAtTheColumns) {
  test::TempDir dir;
  test::WriteFile(dir / "QTO-InformationClasssificationSystemsTables.txt",
                  "T Uniclass2015 Pr IfcBldgElement\n"
                  "T Uniclass2015 SL IfcSpace\n"
                  "T OmniClass 23- IfcBldgElement\n"
                  "T OmniClass 23- IfcBldgElement\n"
                  "T Typo 21- IfcBldgelement\n");
  // A line holds the system's name, its table, the kind "code" or "name", and then the property,
  // which is the whole rest of the line with its blanks taken out. The empty line and the line of
  // one word must do no harm.
  test::WriteFile(dir / "QTO-col-IfcBldgElementClassification.txt",
                  "OmniClass 23- code OmniClass Number\n"
                  "OmniClass 23- name OmniClass Title\n"
                  "Uniclass2015 Pr title Ignored Property\n"
                  "Uniclass2015 SL code Space Property\n"
                  "Typo 21- code Never\n"
                  "\n"
                  "Uniclass2015\n");
  ProjectModel model;
  // Has to run first, since the next call looks up its lines among the systems this one puts into
  // the table.
  LoadInformationClassificationSystems(model, dir.dir());
  LoadSinglePropertyClassificationNamesAndCodes(model, dir.dir(), "IfcBldgElement");

  // Five T lines give five systems in file order, so index 2 is the first of the two equal
  // OmniClass lines.
  const auto& systems = model.InfoClassSystemTable;
  EXPECT_EQ(systems[2].SinglePropertyForCode, "OmniClassNumber");
  EXPECT_EQ(systems[2].SinglePropertyForName, "OmniClassTitle");
  // The first system takes element columns 0 and 1 and the second belongs to the space head, so
  // this one has 2 and 3.
  EXPECT_EQ(systems[2].IndexInQuantityHeadForCode, 2);
  EXPECT_EQ(systems[2].IndexInQuantityHeadForName, 3);
  EXPECT_EQ(systems[3].SinglePropertyForCode, "");  // only the first matching system
  EXPECT_EQ(systems[0].SinglePropertyForName, "");  // kind "title" is neither
  EXPECT_EQ(systems[0].SinglePropertyForCode, "");
  EXPECT_EQ(systems[1].SinglePropertyForCode, "");  // a space system is not read from the element file
  EXPECT_EQ(systems[4].SinglePropertyForCode, "");  // AppliesTo is not exactly IfcBldgElement
}

// A line of the class list with the three fields its entry must have.
struct MemberLine {
  std::string line;
  std::string IfcClass;
  std::string TypeOrStyle;
  // Text, not a flag: it takes everything after the second blank, so "T more" stays whole.
  std::string Read;
};

TEST(LoadBldgElementClasses, EveryLineMakesAnEntry) {
  // A single word, or an empty line, gives Read "F". With exactly two words the second is dropped
  // and Read stays empty. A blank at the start leaves all three fields empty.
  const std::vector<MemberLine> cases = {
      {"IfcWall", "IfcWall", "", "F"},
      {"IfcWall IfcWallType T", "IfcWall", "IfcWallType", "T"},
      {"IfcSlab IfcSlabType F", "IfcSlab", "IfcSlabType", "F"},
      {"IfcRoof IfcRoofType", "IfcRoof", "", ""},  // two words: no type
      {"", "", "", "F"},
      {" IfcWall IfcWallType T", "", "", ""},
      {"IfcDoor IfcDoorStyle T more", "IfcDoor", "IfcDoorStyle", "T more"},
  };
  std::string text;
  for (const MemberLine& c : cases) text += c.line + "\r\n";
  test::TempDir dir;
  test::WriteFile(dir / "QTO-BldgElementClasses.txt", text);
  ProjectModel model;
  LoadBldgElementClasses(model, dir.dir());
  // Even the empty line makes an entry, so entry i belongs to case i; the loop relies on equal
  // sizes.
  ASSERT_EQ(model.BldgElementClasses.size(), cases.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    const TIfcMemberClass& entry = model.BldgElementClasses[i];
    EXPECT_EQ(entry.IfcClass, cases[i].IfcClass) << "line '" << cases[i].line << "'";
    EXPECT_EQ(entry.TypeOrStyle, cases[i].TypeOrStyle) << "line '" << cases[i].line << "'";
    EXPECT_EQ(entry.Read, cases[i].Read) << "line '" << cases[i].line << "'";
  }
}

// A class name becomes the name of a file the load opens (the class file, its column definitions),
// and a project folder may bring its own list: a name that is no IFC name must not let the load
// read outside the folder. The error names the file and the line.
TEST(LoadBldgElementClasses, ANameThatIsNoIfcNameIsAnErrorNamingFileAndLine) {
  // The name may be wrong in either the first or the second word. A tab does not separate words,
  // so the text around it is taken as one name and refused, as is a name that starts with a digit.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"../other/IfcWall", "\"../other/IfcWall\""},
      {"IfcWall ../other/IfcWallType T", "\"../other/IfcWallType\""},
      {"/etc/passwd", "\"/etc/passwd\""},
      {"IfcWall\tIfcWallType", "\"IfcWall\tIfcWallType\""},
      {"1IfcWall IfcWallType T", "\"1IfcWall\""},
  };
  for (const auto& [line, named] : cases) {
    test::TempDir dir;
    test::WriteFile(dir / "QTO-BldgElementClasses.txt", "IfcSlab IfcSlabType T\r\n" + line + "\r\n");
    ProjectModel model;
    try {
      LoadBldgElementClasses(model, dir.dir());
      ADD_FAILURE() << "no error for '" << line << "'";
    } catch (const Error& e) {
      EXPECT_EQ(std::string(e.what()),
                dir.dir() + "QTO-BldgElementClasses.txt: line 2: " + named + " is not an IFC class name");
    }
  }
}

TEST(LoadPSetsToRead, KeepsEveryNonEmptyLineAsItIs) {
  test::TempDir dir;
  // The blank after "Pset_SpaceCommon" must survive, as must the last line, which has no line
  // feed; the CR and the empty line go.
  test::WriteFile(dir / "QTO-PSetsToRead.txt", "Pset_WallCommon\r\n\r\nPset_SpaceCommon \nIdentity Data");
  ProjectModel model;
  model.PSets.push_back("Earlier");
  LoadPSetsToRead(model, dir.dir());
  EXPECT_EQ(model.PSets, (TPSets{"Earlier", "Pset_WallCommon", "Pset_SpaceCommon ", "Identity Data"}));
}

// A file that is absent, and the reader that must report it.
struct ReaderCase {
  const char* missingFile;
  // Lets loaders of two arguments stand beside lambdas that fix the kind for those that take a
  // third.
  std::function<void(ProjectModel&, const std::string&)> read;
};

// A missing file ends the reader with an error naming it; what was appended before stays.
TEST(TakeoffConfiguration, AMissingFileRaisesAnErrorNamingIt) {
  const std::vector<ReaderCase> cases = {
      {"QTO-InformationClasssificationSystemsTables.txt", LoadInformationClassificationSystems},
      {"QTO-col-IfcBldgElementQuantityArea.txt",
       [](ProjectModel& m, const std::string& d) { ExtractQuantityColumns(m, d, "IfcBldgElement"); }},
      {"QTO-col-SpaceCommon.txt", ExtractSpaceCommonColumns},
      {"QTO-col-BuildingElementCommon.txt", ExtractBldgElementCommonColumns},
      {"QTO-col-IfcSpaceQuantitySynonyms.txt",
       [](ProjectModel& m, const std::string& d) { ExtractQuantitySynonyms(m, d, "IfcSpace"); }},
      {"QTO-col-IfcSpaceClassification.txt",
       [](ProjectModel& m, const std::string& d) { LoadSinglePropertyClassificationNamesAndCodes(m, d, "IfcSpace"); }},
      {"QTO-BldgElementClasses.txt", LoadBldgElementClasses},
      {"QTO-PSetsToRead.txt", LoadPSetsToRead},
  };
  test::TempDir dir;
  // Lets ExtractQuantityColumns get past the Type file, so that it fails at the area file with one
  // column already appended.
  test::WriteFile(dir / "QTO-col-IfcBldgElementType.txt", "Name\n");
  for (const ReaderCase& c : cases) {
    // A fresh model for each case, so the heads and systems are empty; the synonym and
    // classification readers must still open their files and report them.
    ProjectModel model;
    try {
      c.read(model, dir.dir());
      ADD_FAILURE() << "no error for " << c.missingFile;
    } catch (const Error& e) {
      EXPECT_NE(std::string(e.what()).find(dir.dir() + c.missingFile), std::string::npos) << e.what();
    }
    if (std::string(c.missingFile) == "QTO-col-IfcBldgElementQuantityArea.txt") {
      EXPECT_EQ(Names(model.CombBldgElementQuantityHead), (std::vector<std::string>{"Type|Name"}));
    }
  }
}

}  // namespace
}  // namespace qto::model
