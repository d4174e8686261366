// The warnings of a quiet run: log lines in, the few lines standard error gets out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/command_line.h"
#include "support/layers.h"

namespace qto::test {
namespace {

using Lines = std::vector<std::string>;

// Feeds log lines one at a time to a WarningSummary and compares the lines it gives back, in order
// and as exact text. The first test goes through a table of logs to pin down which warnings count
// as one kind and how a kind is worded; the second checks the limit on the number of lines. Each
// call starts with a new summary, so no counts carry over from one log to the next.
Lines Summarize(const Lines& log) {
  WarningSummary summary;
  for (const std::string& line : log) summary.Add(line);
  return summary.Lines();
}

// Starts with the colon that follows a path, so it is appended to one; the path must be a
// std::string for + to work.
const char* const kMissing = ": cannot open for reading: No such file or directory";

struct SummaryCase {
  const char* name;
  Lines log;
  Lines expected;
};

TEST(WarningSummary, GathersWarningsByKind) {
  // In the first case five warnings name four files, as IfcBeam.csv comes twice; three names are
  // written and IfcDoor.csv falls under the "...". Names are replaced by "*" to compare texts,
  // while "#12" stays, so the IfcDoorType line with its extra ending is a kind of its own. In the
  // last case the text lacks the ">" of the marker and is not counted.
  const SummaryCase cases[] = {
      {"missing class files are one kind whatever the marker's indentation, a class failing twice once",
       {"loading Ifc Project ...", std::string("      > Warning :/p/IfcSlab.csv") + kMissing,
        std::string("      > Warning :/p/IfcBeam.csv") + kMissing, std::string("      > Warning :/p/IfcBeam.csv") + kMissing,
        "      done", std::string("   > Warning : /p/IfcQuantityLength.csv") + kMissing,
        std::string("      > Warning :/p/IfcDoor.csv") + kMissing},
       {"qto: warning: 4 class files could not be read (IfcSlab.csv, IfcBeam.csv, IfcQuantityLength.csv, ...)"}},
      {"a kind of one is written as it stands",
       {std::string("      > Warning :/p/IfcSlab.csv") + kMissing},
       {std::string("qto: warning: /p/IfcSlab.csv") + kMissing}},
      {"an unknown text is a kind by what it says without its names; a slash inside a word is no path",
       {"   > Warning : /p/IfcWall.csv: cannot read: Input/output error",
        "   > Warning : /p/IfcSlab.csv: cannot read: Input/output error"},
       {"qto: warning: 2 warnings \"*.csv: cannot read: Input/output error\" (IfcWall.csv, IfcSlab.csv)"}},
      {"class names and folders are names too; kinds keep the order they came in",
       {"   > Warning : IfcWallType of #12 not found", "   > Warning : /p/ is not a folder",
        "   > Warning : IfcSlabType of #12 not found", "   > Warning : ./q/ is not a folder",
        "   > Warning : IfcDoorType of #12 not found (the type's 'IfcDoorStyle')"},
       {"qto: warning: 2 warnings \"* of #12 not found\" (IfcWallType, IfcSlabType)",
        "qto: warning: 2 warnings \"* is not a folder\" (p, q)",
        "qto: warning: IfcDoorType of #12 not found (the type's 'IfcDoorStyle')"}},
      {"a message that counts per class is a kind of its own",
       {"   > Warning : not read, as no configuration line reads their class: 1591 IfcElementAssembly, 409 IfcDiscreteAccessory",
        "   > Warning : not read, as no configuration line reads their class: 3 IfcElementAssembly"},
       {"qto: warning: not read, as no configuration line reads their class: 1591 IfcElementAssembly, 409 IfcDiscreteAccessory",
        "qto: warning: not read, as no configuration line reads their class: 3 IfcElementAssembly"}},
      {"reports without rows",
       {"   > Warning : _Space_QTO.csv has no rows", "   > Warning : _BldgElement_QTO.csv has no rows"},
       {"qto: warning: 2 reports have no rows (_Space_QTO.csv, _BldgElement_QTO.csv)"}},
      {"no warning, no line", {"loading Ifc Project ...", "Warning : not the log's marker"}, {}},
  };
  for (const SummaryCase& c : cases) EXPECT_EQ(Summarize(c.log), c.expected) << c.name;
}

TEST(WarningSummary, ManyKindsEndWithALineCountingTheRest) {
  // Must be more than kMostLines, or there would be no rest to count.
  constexpr size_t kKinds = 30;
  Lines log;
  // The number is not taken for a name, so each line is a kind of one warning.
  for (size_t i = 0; i < kKinds; ++i) log.push_back("   > Warning : odd value in field " + std::to_string(i));
  const Lines lines = Summarize(log);
  ASSERT_EQ(lines.size(), WarningSummary::kMostLines);
  EXPECT_EQ(lines.front(), "qto: warning: odd value in field 0");
  // The closing line takes up one of the kMostLines itself. With a limit of 10, for example, 9
  // kinds would be written out and 21 counted.
  const size_t rest = kKinds - (WarningSummary::kMostLines - 1);
  // The same number stands twice because each remaining kind has exactly one warning.
  EXPECT_EQ(lines.back(), "qto: warning: " + std::to_string(rest) + " more warnings of " + std::to_string(rest) +
                              " other kinds; --verbose shows them all");
}

}  // namespace
}  // namespace qto::test
