// Reading a text in pieces on several threads must give exactly what one pass gives: the same
// instances in the same order, the same id index (the first entry of a repeated id), the same
// error. The pieces are cut at lines that begin with "#", which is not always where a statement
// begins; these texts put strings, wrapped instances, comments and section ends across the cuts.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "convert/convert_fixture.h"
#include "convert/step_reader.h"
#include "text/error.h"
#include "support/layers.h"

namespace qto::test {
namespace {

struct Outcome {
  std::vector<std::vector<std::pair<std::string, std::string>>> instances;  // by class: id, attributes
  std::vector<std::pair<std::int64_t, std::int64_t>> index;                 // id, class (-1: none)
  size_t indexed = 0;
  std::string error;
};

Outcome ReadWith(const std::string& text, const ReadSplit& split) {
  std::vector<TifcClassItem> classes;
  for (const char* name : {"IfcSpace", "IfcWall", "IfcSpace", "IfcZone"}) classes.emplace_back().IfcClass = name;
  TifcIdAndClassList ids;
  Outcome outcome;
  try {
    ReadIfcText(text, "m.ifc", classes, ids, {}, split);
  } catch (const Error& error) {
    outcome.error = error.what();
  }
  for (const TifcClassItem& item : classes) {
    auto& list = outcome.instances.emplace_back();
    for (const TifcInstance& instance : item.instances)
      list.emplace_back(std::string(instance.Instance_Id), std::string(instance.Instance_rec));
  }
  for (std::int64_t id = -2; id < 40; ++id) {
    const std::optional<TifcIdAndClass> entry = ids.Find(id);
    outcome.index.emplace_back(id, entry ? static_cast<std::int64_t>(entry->classIndex) : -1);
  }
  outcome.indexed = ids.size();
  return outcome;
}

struct SplitCase {
  const char* name;
  std::string text;
};

std::vector<SplitCase> Cases() {
  const std::string many =
      "#1=IFCSPACE('a',$);\r\n#2=IFCWALL('b');\r\n#3=IFCZONE('c');\r\n#4=IFCSPACE('d');\r\n"
      "#5=IFCCARTESIANPOINT((0.,0.,0.));\r\n#6=IFCWALL('e');\r\n#7=IFCSPACE('f');\r\n#8=IFCZONE('g');\r\n";
  return {
      {"plain", test::StepFile(many + many)},
      {"repeated ids keep the first entry", test::StepFile("#1=IFCWALL('x');\n" + many + "#3=IFCSPACE('late');\n")},
      {"wrapped instance with lines that begin with #",
       test::StepFile("#1=IFCSPACE('a');\n#9=IFCZONE('z',(\n#1,\n#2,\n#3,\n#4,\n#5,\n#6\n));\n" + many)},
      {"string holding lines that begin with #",
       test::StepFile("#1=IFCSPACE('a;\n#2=IFCWALL(''no'');\n#3=IFCZONE(''no'');\n#4=X(1);\n');\n" + many)},
      {"comment over the cuts",
       test::StepFile("#1=IFCSPACE('a');\n/* #2=IFCWALL('no');\n#3=IFCZONE('no');\n#4=IFCSPACE('no');\n*/\n" + many)},
      {"section ends and starts again",
       test::StepFile(many + "ENDSEC;\n#20=IFCSPACE('outside');\n#21=IFCWALL('outside');\nDATA;\n#22=IFCSPACE('in');\n" +
                      many)},
      {"end of file in the middle",
       test::StepFile(many) + "#30=IFCSPACE('after the end');\n#31=IFCWALL('after');\n#32=IFCZONE('after');\n"},
      {"END-ISO inside the data",
       "ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n" + many + "END-ISO-10303-21;\n#30=IFCSPACE('x');\n#31=IFCWALL('y');\n"},
      {"string never closed", test::StepFile(many + "#30=IFCSPACE('open;\n#31=IFCWALL('y');\n#32=IFCZONE('z');\n")},
      {"no DATA section",
       "ISO-10303-21;\nHEADER;\n#1=IFCSPACE('a');\n#2=IFCWALL('b');\n#3=IFCZONE('c');\nENDSEC;\nEND-ISO-10303-21;\n"},
      {"instances before DATA",
       "ISO-10303-21;\nHEADER;\n#1=IFCSPACE('h');\n#2=IFCWALL('h');\nENDSEC;\nDATA;\n" + many + "ENDSEC;\n"},
  };
}

TEST(SplitRead, GivesWhatOnePassGives) {
  for (const SplitCase& c : Cases()) {
    const Outcome one = ReadWith(c.text, ReadSplit{1, 1});
    for (unsigned parts : {2u, 3u, 4u, 7u, 16u, 64u}) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(parts) + " parts");
      const Outcome split = ReadWith(c.text, ReadSplit{1, parts});
      EXPECT_EQ(split.error, one.error);
      EXPECT_EQ(split.instances, one.instances);
      EXPECT_EQ(split.index, one.index);
      EXPECT_EQ(split.indexed, one.indexed);
    }
  }
}

// The cases above must reach the interesting paths: instances read, and ids indexed.
TEST(SplitRead, CasesReadSomething) {
  const Outcome plain = ReadWith(Cases().front().text, ReadSplit{1, 1});
  EXPECT_EQ(plain.instances[0].size(), 6u);
  EXPECT_EQ(plain.instances[1].size(), 4u);
  EXPECT_EQ(plain.instances[3].size(), 4u);
  EXPECT_EQ(plain.indexed, 7u);
}

}  // namespace
}  // namespace qto::test
