// Reading a text in pieces on several threads must give exactly what one pass gives: the same
// instances in the same order, the same id index (the first entry of a repeated id), the same
// index of every instance (ids and offsets), the same error. The pieces are cut at lines that begin with "#", which is not always where a statement
// begins; these texts put strings, wrapped instances, comments and section ends across the cuts.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "convert/convert_fixture.h"
#include "convert/step_reader.h"
#include "geometry/step_instances.h"
#include "text/error.h"
#include "support/layers.h"

namespace qto::test {
namespace {

struct Outcome {
  std::vector<std::vector<std::pair<std::string, std::string>>> instances;  // by class: id, attributes
  std::vector<std::pair<std::int64_t, std::int64_t>> index;                 // id, class (-1: none)
  size_t indexed = 0;
  std::vector<std::pair<std::int64_t, std::int64_t>> every;  // id, offset (-1: none)
  size_t everyIndexed = 0;
  std::string error;
  std::string findings;  // what the reading found wrong, as text
};

// Every number written after a "#" anywhere in the text, as the ids the index of every instance is
// asked for: those of instances, of references, of strings and comments.
std::vector<std::int64_t> IdsWritten(const std::string& text) {
  std::vector<std::int64_t> ids;
  for (size_t hash = text.find('#'); hash != std::string::npos; hash = text.find('#', hash + 1)) {
    size_t end = hash + 1;
    if (end < text.size() && text[end] == '-') ++end;
    while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
    std::int64_t id = 0;
    if (ReadWholeNumber(text.substr(hash + 1, end - hash - 1), id)) ids.push_back(id);
  }
  return ids;
}

// Reads `text` in the pieces `split` asks for, with the index of every instance when `every`.
Outcome ReadWith(const std::string& text, const ReadSplit& split, bool every = false) {
  std::vector<TifcClassItem> classes;
  for (const char* name : {"IfcSpace", "IfcWall", "IfcSpace", "IfcZone"}) classes.emplace_back().IfcClass = name;
  TifcIdAndClassList ids;
  geometry::StepInstances everyInstance;
  Outcome outcome;
  TextFindings found;
  try {
    ReadIfcText(text, "m.ifc", classes, ids, {}, split, nullptr, every ? &everyInstance : nullptr, &found);
  } catch (const Error& error) {
    outcome.error = error.what();
  }
  outcome.findings = "cut " + std::to_string(found.cutShort) + std::to_string(found.dataOpen) + ", repeated #" +
                     std::to_string(found.repeatedId) + " at " + std::to_string(found.repeatedAt) + " first " +
                     std::to_string(found.repeatedFirstAt) + ", huge " + std::string(found.hugeId) + " at " +
                     std::to_string(found.hugeIdAt);
  for (const TifcClassItem& item : classes) {
    auto& list = outcome.instances.emplace_back();
    for (const TifcInstance& instance : item.instances)
      list.emplace_back(std::string(instance.Instance_Id()), std::string(instance.Instance_rec()));
  }
  for (std::int64_t id = -2; id < 40; ++id) {
    const std::optional<TifcIdAndClass> entry = ids.Find(id);
    outcome.index.emplace_back(id, entry ? static_cast<std::int64_t>(entry->classIndex) : -1);
  }
  outcome.indexed = ids.size();
  for (const std::int64_t id : IdsWritten(text)) {
    const std::optional<std::uint64_t> offset = everyInstance.OffsetOf(id);
    outcome.every.emplace_back(id, offset ? static_cast<std::int64_t>(*offset) : -1);
  }
  outcome.everyIndexed = everyInstance.size();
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
      {"ids past 64 bits", test::StepFile(many + "#9223372036854775808=IFCSPACE('a');\n" + many +
                                           "#-99999999999999999999=X(1);\n")},
      {"an id repeated by unlisted instances", test::StepFile(many + "#77=X(1);\n" + many + "#77=Y(2);\n")},
      {"large and negative ids, repeated",
       test::StepFile(many + "#5000000=IFCSPACE('a');\n#-7=IFCWALL('b');\n#5000000=IFCZONE('c');\n#-7=X(1);\n" +
                      "#5000001=IFCCARTESIANPOINT((1.,2.,3.));\n" + many)},
  };
}

TEST(SplitRead, GivesWhatOnePassGives) {
  for (const SplitCase& c : Cases()) {
    const Outcome one = ReadWith(c.text, ReadSplit{1, 1});
    const Outcome oneEvery = ReadWith(c.text, ReadSplit{1, 1}, true);
    for (unsigned parts : {1u, 2u, 3u, 4u, 7u, 16u, 64u}) {
      for (const bool every : {false, true}) {
        SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(parts) + " parts" + (every ? ", every instance" : ""));
        const Outcome split = ReadWith(c.text, ReadSplit{1, parts}, every);
        EXPECT_EQ(split.error, one.error);
        EXPECT_EQ(split.instances, one.instances);
        EXPECT_EQ(split.index, one.index);
        EXPECT_EQ(split.indexed, one.indexed);
        EXPECT_EQ(split.every, every ? oneEvery.every : one.every);
        EXPECT_EQ(split.everyIndexed, every ? oneEvery.everyIndexed : 0u);
        EXPECT_EQ(split.findings, every ? oneEvery.findings : one.findings);
      }
    }
  }
}

// The pieces start where statements start, not at the next line of a wrapped instance that begins
// with a reference, nor after a comment: a piece that starts elsewhere is read again in order, and
// a model wrapped as some exporters wrap it would be read on one thread.
TEST(SplitRead, PiecesStartAtStatements) {
  std::string text = "ISO-10303-21;\nHEADER;\nENDSEC;\nDATA;\n";
  const size_t from = text.size();
  std::vector<size_t> statements;
  for (int n = 1; n <= 200; ++n) {
    const std::string id = std::to_string(n);
    statements.push_back(text.size());
    text += "#" + id + "=IFCZONE('z',$,\r\n#" + id + ",\r\n#" + id + ");\r\n";
    statements.push_back(text.size());
    text += "#" + id + "0 = IFCRELAGGREGATES('r',(#1,\n#2),\n#3);  \n/* #5= a comment */\n";
  }
  text += "ENDSEC;\nEND-ISO-10303-21;\n";
  for (unsigned parts : {2u, 3u, 7u, 16u, 64u}) {
    SCOPED_TRACE(std::to_string(parts) + " parts");
    const std::vector<size_t> starts = PieceStarts(text, from, ReadSplit{1, parts});
    EXPECT_EQ(starts.size(), parts - 1);
    for (const size_t start : starts)
      EXPECT_TRUE(std::binary_search(statements.begin(), statements.end(), start)) << text.substr(start, 20);
    EXPECT_TRUE(std::is_sorted(starts.begin(), starts.end()));
  }
}

// The cases above must reach the interesting paths: instances read, and ids indexed.
TEST(SplitRead, CasesReadSomething) {
  const Outcome plain = ReadWith(Cases().front().text, ReadSplit{1, 1});
  EXPECT_EQ(plain.instances[0].size(), 6u);
  EXPECT_EQ(plain.instances[1].size(), 4u);
  EXPECT_EQ(plain.instances[3].size(), 4u);
  EXPECT_EQ(plain.indexed, 7u);
  // Every instance: ids 1 to 8, each at its first statement.
  const Outcome every = ReadWith(Cases().front().text, ReadSplit{1, 1}, true);
  EXPECT_EQ(every.everyIndexed, 8u);
  EXPECT_EQ(every.every.front(), (std::pair<std::int64_t, std::int64_t>{1, static_cast<std::int64_t>(
                                                                               Cases().front().text.find("#1=IFCSPACE('a'"))}));
  // The repeated large id keeps its first statement.
  const std::vector<SplitCase> cases = Cases();
  const SplitCase& large = cases.back();
  const Outcome repeated = ReadWith(large.text, ReadSplit{1, 1}, true);
  const auto at = std::find_if(repeated.every.begin(), repeated.every.end(), [](const auto& e) { return e.first == 5000000; });
  ASSERT_NE(at, repeated.every.end());
  EXPECT_EQ(at->second, static_cast<std::int64_t>(large.text.find("#5000000=IFCSPACE")));
}

}  // namespace
}  // namespace qto::test
