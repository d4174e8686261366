// Instances of take-off classes that the schema does not list are lost to the take-off: the reader
// counts them, in one pass or in pieces, and the conversion says how many of each class it left out.
#include <gtest/gtest.h>

#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "convert/conversion_run.h"
#include "convert/element_classes.h"
#include "convert/convert_fixture.h"
#include "convert/step_reader.h"
#include "support/layers.h"

namespace qto::test {
namespace {

using Counts = std::vector<std::pair<std::string, size_t>>;

Counts Unlisted(const std::string& text, const ReadSplit& split = {}) {
  std::vector<TifcClassItem> classes;
  for (const char* name : {"IfcSpace", "IfcWall"}) classes.emplace_back().IfcClass = name;
  TifcIdAndClassList ids;
  UnlistedInstances unlisted;
  ReadIfcText(text, "m.ifc", classes, ids, {}, split, &unlisted);
  EXPECT_EQ(unlisted.classes.size(), unlisted.counts.size());
  Counts counts;
  for (size_t c = 0; c < unlisted.classes.size() && c < unlisted.counts.size(); ++c)
    counts.emplace_back(unlisted.classes[c], unlisted.counts[c]);
  return counts;
}

// Three flow terminals and a weight, the weight first; a listed take-off class (IfcWall) and a
// class that is no take-off class are not counted, nor instances in strings and comments.
const char* const kInstances =
    "#1=IFCQUANTITYWEIGHT('Weight',$,$,12.5);\r\n"
    "#2=IFCFLOWTERMINAL('a',$,'WC');\r\n"
    "#3=IFCWALL('w');\r\n"
    "#4=IFCCARTESIANPOINT((0.,0.,0.));\r\n"
    "#5=IFCFLOWTERMINAL('b',$,'Basin');\r\n"
    "#6=IFCSPACE('s','\r\n#7=IFCFLOWTERMINAL(''in a string'');');\r\n"
    "/* #8=IFCFLOWTERMINAL('in a comment'); */\r\n"
    "#9=IFCFLOWTERMINAL('c',$,'Shower');\r\n";

TEST(UnlistedClasses, CountedPerClassInTheOrderOfTheTakeOffClasses) {
  EXPECT_EQ(Unlisted(StepFile(kInstances)), (Counts{{"IfcFlowTerminal", 3}, {"IfcQuantityWeight", 1}}));
  EXPECT_EQ(Unlisted(StepFile("#1=IFCWALL('w');\r\n#2=IFCSPACE('s');\r\n")), Counts{});
  // Outside the DATA section nothing is an instance.
  EXPECT_EQ(Unlisted(StepFile("#1=IFCWALL('w');\r\n") + "#2=IFCFLOWTERMINAL('after the end');\r\n"), Counts{});
}

TEST(UnlistedClasses, AListedTakeOffClassIsNotCounted) {
  std::vector<TifcClassItem> classes;
  for (const char* name : {"IfcSpace", "IfcWall", "IfcFlowTerminal"}) classes.emplace_back().IfcClass = name;
  TifcIdAndClassList ids;
  UnlistedInstances unlisted;
  ReadIfcText(StepFile(kInstances), "m.ifc", classes, ids, {}, {}, &unlisted);
  EXPECT_EQ(unlisted.classes, std::vector<std::string_view>{"IfcQuantityWeight"});
  EXPECT_EQ(unlisted.counts, std::vector<size_t>{1});
  EXPECT_EQ(classes[2].instances.size(), 3u);
}

// Read in three pieces on their own threads, a text counts as in one pass: a piece read again in
// order (it began inside a string or a comment) counts once.
TEST(UnlistedClasses, TheSameCountsWhenTheTextIsReadInPieces) {
  std::string repeated;
  for (int i = 0; i < 40; ++i) {
    const std::string base = std::to_string(100 * (i + 1));
    repeated += "#" + base + "1=IFCFLOWTERMINAL('t');\r\n#" + base + "2=IFCELEMENTASSEMBLY('e');\r\n#" + base +
                "3=IFCWALL('w');\r\n";
  }
  std::string fakeLines;
  for (int i = 0; i < 200; ++i) fakeLines += "\r\n#" + std::to_string(9000 + i) + "=IFCFLOWTERMINAL(''no'');";
  struct Case {
    const char* name;
    std::string text;
    Counts counts;
  };
  const std::vector<Case> cases{
      {"instances all along", StepFile(repeated + repeated + repeated),
       {{"IfcElementAssembly", 120}, {"IfcFlowTerminal", 120}}},
      {"a string over the cuts", StepFile(repeated + "#1=IFCSPACE('" + fakeLines + "');\r\n" + repeated),
       {{"IfcElementAssembly", 80}, {"IfcFlowTerminal", 80}}},
      {"a comment over the cuts", StepFile(repeated + "/*" + fakeLines + "*/\r\n" + repeated),
       {{"IfcElementAssembly", 80}, {"IfcFlowTerminal", 80}}},
  };
  for (const Case& k : cases) {
    ASSERT_GT(k.text.size(), 3 * 1024u) << k.name;
    EXPECT_EQ(Unlisted(k.text), k.counts) << k.name;
    EXPECT_EQ(Unlisted(k.text, ReadSplit{1024, 3}), k.counts) << k.name;
  }
}

class UnlistedClassesConversion : public ::testing::Test {
 protected:
  // The small schema and the walls, which are take-off instances of a listed class.
  UnlistedClassesConversion() {
    WriteAccents(exedir);
    std::vector<SchemaClass> schema = SmallSchema();
    schema.push_back({"IfcWall", "IfcWall", ""});
    WriteSchema(exedir, schema);
  }
  void Convert(std::string_view data) {
    WriteFile(project / "m.ifc", StepFile(data));
    log.lines.clear();
    ConvertsIfcFileToCsv(tables, exedir.dir(), project.dir(), "m.ifc", log.sink());
  }
  std::vector<std::string> LogAfterReading() const {
    std::vector<std::string> lines;
    bool after = false;
    for (const std::string& line : log.lines) {
      if (line == "Converting from IFC to CSV...") break;
      if (after) lines.push_back(line);
      after = after || line == "reading m.ifc";
    }
    return lines;
  }

  TempDir exedir;
  TempDir project;
  ConversionTables tables;
  LogLines log;
};

TEST_F(UnlistedClassesConversion, TheLogSaysHowManyOfEachClassWereNotConverted) {
  Convert(kInstances);
  EXPECT_EQ(LogAfterReading(),
            (std::vector<std::string>{"done.",
                                      "   > Warning : not converted, as no schema line lists their class: "
                                      "3 IfcFlowTerminal, 1 IfcQuantityWeight"}));
  // The listed classes are converted as ever.
  EXPECT_NE(ReadFile(project / "IfcSpace.csv").find("\r\n6\t"), std::string::npos);
  EXPECT_EQ(ReadFile(project / "IfcWall.csv"), "IfcWall(1)\r\nID\r\n3\r\n");

  // Nothing left out, nothing said.
  Convert("#6=IFCSPACE('s');\r\n#4=IFCCARTESIANPOINT((0.,0.,0.));\r\n");
  EXPECT_EQ(LogAfterReading(), std::vector<std::string>{"done."});
}

// The classes counted when unlisted are those the shipped configuration reads as elements, and the
// shipped schema converts each of them: a model's elements are all read, and an unlisted class in a
// project's own schema is still named.
TEST(UnlistedClasses, TheTakeOffClassesAreTheShippedElementClassesAndAllConverted) {
  std::set<std::string> elements;
  std::istringstream lines(test::ReadFile(QTO_SOURCE_DIR "/data/QTO-BldgElementClasses.txt"));
  for (std::string line; std::getline(lines, line);) elements.insert(line.substr(0, line.find_first_of(" \r")));
  std::set<std::string> converted;
  std::istringstream list(test::ReadFile(QTO_SOURCE_DIR "/data/ifc2csv/C2V-IfcClassList.txt"));
  for (std::string line; std::getline(list, line);) converted.insert(line.substr(0, line.find_first_of(" \r")));
  std::set<std::string> takeOff;
  for (const std::string_view ifcClass : TakeOffClasses()) {
    if (ifcClass.starts_with("IfcQuantity")) continue;
    takeOff.emplace(ifcClass);
    EXPECT_TRUE(converted.contains(std::string(ifcClass))) << ifcClass;
  }
  EXPECT_EQ(takeOff, elements);
}

}  // namespace
}  // namespace qto::test
