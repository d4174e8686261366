#include <gtest/gtest.h>

#include <stdexcept>

#include "convert/step_reader.h"
#include "geometry/step_instances.h"
#include "convert/convert_fixture.h"
#include "text/error.h"
#include "support/layers.h"

namespace qto::test {
namespace {

std::vector<TifcClassItem> Classes(std::initializer_list<const char*> names) {
  std::vector<TifcClassItem> classes;
  for (const char* name : names) classes.emplace_back().IfcClass = name;
  return classes;
}

struct Read {
  std::vector<TifcClassItem> classes = Classes({"IfcSpace", "IfcWall", "IfcSpace"});
  TifcIdAndClassList ids;
  void From(std::string_view data) { ReadIfcText(text = test::StepFile(data), "m.ifc", classes, ids); }
  std::string text;
};

struct InstanceCase {
  const char* data;
  const char* id;   // the stored id, or nullptr when nothing is stored
  const char* rec;
  bool indexed;
};

// One instance per case, of the listed class IfcSpace.
TEST(StepReader, ReadsInstancesWhateverTheirLayout) {
  const InstanceCase cases[] = {
      {"#12= IFCSPACE('Room',$,.ELEMENT.);\r\n", "12", "'Room',$,.ELEMENT.)", true},
      {"#12=IFCSPACE('Room',$,.ELEMENT.);\n", "12", "'Room',$,.ELEMENT.)", true},
      {"#12 = IFCSPACE('Room');\r\n", "12", "'Room')", true},
      {"#12  =   IFCSPACE ('Room');\r\n", "12", "'Room')", true},
      {"#12=IFCSPACE('Room',\r\n#5,\r\n$);\r\n", "12", "'Room',\r\n#5,\r\n$)", true},
      {"#12=\r\nIFCSPACE('a;b','c'';#13=IFCSPACE(x);');\r\n", "12", "'a;b','c'';#13=IFCSPACE(x);')", true},
      {"   #12=IFCSPACE('x') ;   \r\n", "12", "'x') ", true},
      {"#1x=IFCSPACE('x');\r\n", "1x", "'x')", false},
      {"#12=IfcSpace('x');\r\n", nullptr, nullptr, false},
      {"#12=IFCSLAB('x');\r\n", nullptr, nullptr, false},
      {"#12 IFCSPACE('x');\r\n", nullptr, nullptr, false},
      {"#12=IFCSPACE;\r\n", nullptr, nullptr, false},
      {"/* a comment; with 'quotes */ #12=IFCSPACE('x');\r\n", "12", "'x')", true},
      // Stray text between two instances does not take the next instance with it.
      {"garbage\r\n#12=IFCSPACE('x');\r\n", "12", "'x')", true},
      {"x #12=IFCSPACE('x');\r\n", "12", "'x')", true},
      // The id is found again at its "=": the blanks and breaks around it are not part of it.
      {"# 12 \t=IFCSPACE('x');\r\n", "12", "'x')", true},
      {"#\r\n12\r\n=\r\nIFCSPACE('x');\r\n", "12", "'x')", true},
      {"#=IFCSPACE('x');\r\n", "", "'x')", false},
      {"#a b=IFCSPACE('x=y');\r\n", "a b", "'x=y')", false},
  };
  for (const InstanceCase& c : cases) {
    SCOPED_TRACE(c.data);
    Read read;
    read.From(c.data);
    const auto& instances = read.classes[0].instances;
    if (!c.id) {
      EXPECT_TRUE(instances.empty());
      continue;
    }
    ASSERT_EQ(instances.size(), 1u);
    EXPECT_EQ(instances[0].Instance_Id(), c.id);
    EXPECT_EQ(instances[0].Instance_rec(), c.rec);
    EXPECT_EQ(read.ids.Find(12).has_value(), c.indexed);
    EXPECT_TRUE(read.classes[2].instances.empty());  // listed twice: only the first entry
  }
}

// An instance keeps views into its statement; attributes that do not follow the id are refused.
TEST(StepReader, AnInstanceViewsItsStatement) {
  const std::string_view statement = "#7 = IFCWALL('w')";
  const TifcInstance instance(statement.substr(1, 1), statement.substr(13));
  EXPECT_EQ(instance.Instance_Id(), "7");
  EXPECT_EQ(instance.Instance_rec(), "'w')");
  EXPECT_THROW(TifcInstance(statement.substr(13), statement.substr(1, 1)), std::invalid_argument);
}

TEST(StepReader, IndexKeepsTheFirstEntryOfARepeatedId) {
  Read read;
  read.From("#5=IFCWALL('w');\r\n#5=IFCSPACE('s');\r\n#6=IFCSLAB('x');\r\n");
  EXPECT_EQ(read.classes[0].instances.size(), 1u);
  EXPECT_EQ(read.classes[1].instances.size(), 1u);
  ASSERT_TRUE(read.ids.Find(5).has_value());
  EXPECT_EQ(read.ids.Find(5)->classIndex, 1u);
  EXPECT_FALSE(read.ids.Find(6).has_value());  // unlisted classes are not indexed
}

// Small ids go to the plain table, large and negative ones to the hash table: both keep the first
// entry and find every id.
TEST(StepReader, IdIndexFindsEveryIdWhereverItIsKept) {
  TifcIdAndClassList ids;
  ids.SetDirectLimit(50000);
  for (std::int64_t id = 1; id <= 100000; ++id) ids.Add(id * 7, static_cast<std::uint32_t>(id % 3));
  ids.Add(-4, 1);
  ids.Add(7, 2);
  ids.Add(700000, 2);
  EXPECT_EQ(ids.size(), 100001u);
  for (std::int64_t id = 1; id <= 100000; ++id) {
    const std::optional<TifcIdAndClass> entry = ids.Find(id * 7);
    ASSERT_TRUE(entry.has_value()) << id * 7;
    EXPECT_EQ(entry->NId, id * 7);
    EXPECT_EQ(entry->classIndex, id % 3);
    EXPECT_FALSE(ids.Find(id * 7 + 1).has_value());
  }
  EXPECT_EQ(ids.Find(-4)->classIndex, 1u);
  EXPECT_FALSE(ids.Find(0).has_value());
  EXPECT_FALSE(ids.Find(INT64_MIN).has_value());
}

// Only DATA sections hold instances: the header's strings may look like instances.
TEST(StepReader, ReadsDataSectionsOnly) {
  Read read;
  read.From("#1=IFCSPACE('a');\r\nENDSEC;\r\nDATA;\r\n#2=IFCSPACE('b');\r\n");
  ASSERT_EQ(read.classes[0].instances.size(), 2u);
  EXPECT_EQ(read.classes[0].instances[0].Instance_Id(), "1");
  EXPECT_EQ(read.classes[0].instances[1].Instance_Id(), "2");
}

TEST(StepReader, AFileCutInAnInstanceKeepsWhatItHas) {
  std::vector<TifcClassItem> classes = Classes({"IfcSpace"});
  TifcIdAndClassList ids;
  const std::string text = "ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n#1=IFCSPACE('a');\n#2=IFCSPACE('b',#1";
  ReadIfcText(text, "m.ifc", classes, ids);
  ASSERT_EQ(classes[0].instances.size(), 2u);
  EXPECT_EQ(classes[0].instances[1].Instance_rec(), "'b',#1");
  const std::string inString = "ISO-10303-21;\nDATA;\n#1=IFCSPACE('a);\n#2=IFCSPACE('b');\n";
  classes = Classes({"IfcSpace"});
  ReadIfcText(inString, "m.ifc", classes, ids);
  ASSERT_EQ(classes[0].instances.size(), 1u);
}

// Every instance of the DATA sections, listed or not, by its id with the offset of its "#"; the
// first statement of a repeated id stays. What is not an instance statement of DATA is not indexed:
// the header's strings, comments, strings of instances, a section outside DATA, an id that is not a
// whole number.
TEST(StepReader, IndexesEveryInstanceWhereItsStatementStarts) {
  const std::string text = test::StepFile(
      "#1=IFCSPACE('a;#7=IFCWALL(x);',$);\r\n"
      "#2=IFCCARTESIANPOINT((0.,0.,0.));\r\n"
      "#3=\r\nIFCPOLYLOOP((#1,\r\n#2,\r\n#4));\r\n"
      "/* #8=IFCWALL('no'); */\r\n"
      "#4 = IFCWALL('w');\r\n"
      "#2=IFCSPACE('repeated');\r\n"
      "x #5=IFCSLAB('s');\r\n"
      "#1x=IFCSPACE('x');\r\n"
      "#3000000=IFCDIRECTION((1.,0.,0.));\r\n"
      "#-6=IFCDIRECTION((0.,1.,0.));\r\n"
      "ENDSEC;\r\n#10=IFCWALL('outside');\r\nDATA;\r\n"
      "#9=IFCWALL('again');\r\n");
  const std::pair<std::int64_t, const char*> indexed[] = {
      {1, "#1=IFCSPACE('a;"}, {2, "#2=IFCCARTESIANPOINT"}, {3, "#3=\r\nIFCPOLYLOOP"}, {4, "#4 = IFCWALL"},
      {5, "#5=IFCSLAB"},      {3000000, "#3000000="},      {-6, "#-6="},                 {9, "#9=IFCWALL"}};
  std::vector<TifcClassItem> classes = Classes({"IfcSpace", "IfcWall"});
  TifcIdAndClassList ids;
  geometry::StepInstances every;
  ReadIfcText(text, "m.ifc", classes, ids, {}, {}, nullptr, &every);
  EXPECT_EQ(every.text().data(), text.data());
  EXPECT_EQ(every.size(), std::size(indexed));
  for (const auto& [id, statement] : indexed) {
    SCOPED_TRACE(id);
    ASSERT_TRUE(every.OffsetOf(id).has_value());
    EXPECT_EQ(*every.OffsetOf(id), text.find(statement));
  }
  for (const std::int64_t id : {0, 6, 7, 8, 10}) EXPECT_FALSE(every.OffsetOf(id).has_value()) << id;
  EXPECT_EQ(every.Find(3)->entity, "IFCPOLYLOOP");
  EXPECT_EQ(every.Find(2)->entity, "IFCCARTESIANPOINT");

  // The instances of the listed classes are read as without the index.
  std::vector<TifcClassItem> plain = Classes({"IfcSpace", "IfcWall"});
  TifcIdAndClassList plainIds;
  ReadIfcText(text, "m.ifc", plain, plainIds);
  for (size_t c = 0; c < plain.size(); ++c) {
    ASSERT_EQ(classes[c].instances.size(), plain[c].instances.size());
    for (size_t i = 0; i < plain[c].instances.size(); ++i)
      EXPECT_EQ(classes[c].instances[i].Instance_rec(), plain[c].instances[i].Instance_rec());
  }
  EXPECT_EQ(ids.size(), plainIds.size());

  // A second file read into the same index replaces the first's entries.
  const std::string second = test::StepFile("#7=IFCWALL('w');\r\n");
  ReadIfcText(second, "n.ifc", classes, ids, {}, {}, nullptr, &every);
  EXPECT_EQ(every.size(), 1u);
  EXPECT_EQ(every.OffsetOf(7), second.find("#7="));
  EXPECT_FALSE(every.OffsetOf(1).has_value());
}

// The ids the reader gathers for an entity asked for are those a pass over the index finds: every
// plain id whose first statement is of the entity, in id order, whichever piece read it. An entity
// that is also a listed class is not gathered and is found by the pass.
TEST(StepReader, GathersTheIdsOfAnEntityAsThePassOverTheIndexFindsThem) {
  const std::string text = test::StepFile(
      "#30=IFCRELVOIDSELEMENT('a',$,$,$,#4,#5);\r\n"
      "#4=IFCWALL('w');\r\n"
      "#12=\r\nIFCRELVOIDSELEMENT('wrapped',$,$,$,#4,\r\n#6);\r\n"
      "#7=IFCWALL('first');\r\n"
      "#7=IFCRELVOIDSELEMENT('second statement of #7',$,$,$,#4,#5);\r\n"
      "#12=IFCWALL('second statement of #12');\r\n"
      "#x1=IFCRELVOIDSELEMENT('no plain id',$,$,$,#4,#5);\r\n"
      "#8=IFCRELVOIDSELEMENTS('another name',$,$,$,#4,#5);\r\n"
      "#2=IFCRELVOIDSELEMENT('b',$,$,$,#4,#6);\r\n");
  for (const unsigned parts : {1u, 2u, 5u}) {
    SCOPED_TRACE(parts);
    for (const char* entity : {"IFCRELVOIDSELEMENT", "IFCWALL"}) {
      SCOPED_TRACE(entity);
      std::vector<TifcClassItem> classes = Classes({"IfcSpace", "IfcWall"});
      TifcIdAndClassList ids;
      geometry::StepInstances gathered;
      gathered.GatherIdsOf(entity);
      ReadIfcText(text, "m.ifc", classes, ids, {}, ReadSplit{1, parts}, nullptr, &gathered);
      geometry::StepInstances scanned;
      ReadIfcText(text, "m.ifc", classes, ids, {}, ReadSplit{1, parts}, nullptr, &scanned);
      EXPECT_EQ(gathered.IdsOf(entity), scanned.IdsOf(entity));
    }
    std::vector<TifcClassItem> classes = Classes({"IfcSpace"});
    TifcIdAndClassList ids;
    geometry::StepInstances every;
    every.GatherIdsOf("IFCRELVOIDSELEMENT");
    ReadIfcText(text, "m.ifc", classes, ids, {}, ReadSplit{1, parts}, nullptr, &every);
    EXPECT_EQ(every.IdsOf("IFCRELVOIDSELEMENT"), (std::vector<std::int64_t>{2, 12, 30}));
  }
}

struct BadFileCase {
  std::string text;
  const char* reason;
};

TEST(StepReader, ATextThatIsNotAStepFileIsAnError) {
  const BadFileCase cases[] = {
      {"", "does not begin with \"ISO-10303-21;\""},
      {"   \r\n\r\n", "does not begin with \"ISO-10303-21;\""},
      {std::string("\x7F" "ELF\x02\x01\x01\0\0\0;#1=IFCSPACE('x');", 28), "does not begin with \"ISO-10303-21;\""},
      {"DATA;\n#1=IFCSPACE('x');\nENDSEC;\n", "does not begin with \"ISO-10303-21;\""},
      {"ISO-10303-21", "does not begin with \"ISO-10303-21;\""},
      {"ISO-10303-21;\nHEADER;\nENDSEC;\nEND-ISO-10303-21;\n", "has no DATA section"},
      {"ISO-10303-21;\n#1=IFCSPACE('x');\n", "has no DATA section"},
  };
  for (const BadFileCase& c : cases) {
    SCOPED_TRACE(c.text);
    std::vector<TifcClassItem> classes = Classes({"IfcSpace"});
    TifcIdAndClassList ids;
    try {
      ReadIfcText(c.text, "/p/m.ifc", classes, ids);
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      EXPECT_EQ(std::string(error.what()), std::string("/p/m.ifc: not a STEP file: it ") + c.reason);
    }
  }
}

TEST(StepReader, ReportsProgressUpToTheWholeFile) {
  Read read;
  std::string data;
  for (int i = 0; i < 400000; ++i) data += "#" + std::to_string(i + 1) + "=IFCCARTESIANPOINT((0.,0.,0.));\r\n";
  std::vector<std::pair<std::uint64_t, std::uint64_t>> calls;
  read.text = test::StepFile(data);
  ReadIfcText(read.text, "m.ifc", read.classes, read.ids,
              [&](std::uint64_t done, std::uint64_t total) { calls.emplace_back(done, total); });
  ASSERT_GE(calls.size(), 2u);
  for (size_t i = 1; i < calls.size(); ++i) EXPECT_GE(calls[i].first, calls[i - 1].first);
  EXPECT_EQ(calls.back().first, read.text.size());
  EXPECT_EQ(calls.back().second, read.text.size());
}

TEST(StepReader, WholeNumbers) {
  const std::pair<const char*, bool> cases[] = {{"12", true}, {"  12", true}, {"-3", true}, {"+3", true},
                                                {"12 ", false}, {"1x", false}, {"", false}, {"-", false},
                                                {"99999999999999999999", false}, {"999999999999999999", true},
                                                {"9223372036854775799", true}, {"9223372036854775808", false},
                                                {"-0000000000000000000012", true}};
  for (const auto& [text, whole] : cases) {
    std::int64_t n = 0;
    EXPECT_EQ(ReadWholeNumber(text, n), whole) << text;
  }
}

}  // namespace
}  // namespace qto::test
