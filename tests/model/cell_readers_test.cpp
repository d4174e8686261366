/*
 * Pins down how one line of tab-separated text is taken apart, from the line to its cells and from
 * a cell to its class names and ids. ExtractCSVValue cuts the next cell off a line,
 * ExtractCSVsLFieldSet cuts the next group off a cell with several, and ExtractCSVmLData and
 * ExtractCSV1LData read a class with many ids or with one. Tables of cases drive most of the
 * checks, and malformed cells are among them, since their exact results are fixed too. Outputs
 * start with marker texts where it matters whether a call writes them or leaves them alone.
 */
#include "model/cell_readers.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

namespace qto::model {
namespace {

struct ValueCase {
  std::string_view line;
  std::string_view value;
  std::string_view remainder;
};

// GoogleTest finds this overload through the namespace of the argument. PrintToString escapes the
// text, so a tab shows as \t in a failure message.
void PrintTo(const ValueCase& c, std::ostream* os) { *os << ::testing::PrintToString(std::string(c.line)); }

class ExtractCSVValueCases : public ::testing::TestWithParam<ValueCase> {};

TEST_P(ExtractCSVValueCases, CutsTheNextCell) {
  const ValueCase& c = GetParam();
  // Both outputs start with text that no case expects, so an output left unwritten fails, also
  // where the expected value is empty.
  std::string_view value = "stale";
  std::string_view remainder = "stale";
  ExtractCSVValue(c.line, "\t", value, remainder);
  EXPECT_EQ(value, c.value);
  EXPECT_EQ(remainder, c.remainder);
}

// A cell that begins with a quote runs to the closing quote; otherwise the first tab ends it.
// Without a closing quote the value is empty and the rest starts at index 2: "'open\tx\ty" loses
// the quote and the o. In an unquoted cell a pair of quotes selects the text between them, so
// "ab'cd'ef" gives cd, and a single quote empties the value, so "ab'cd" gives nothing.
INSTANTIATE_TEST_SUITE_P(
    Cells, ExtractCSVValueCases,
    ::testing::Values(ValueCase{"12\t'Wall 1'\t3.5", "12", "'Wall 1'\t3.5"},
                      ValueCase{"'Wall 1'\t3.5", "Wall 1", "3.5"},
                      ValueCase{"3.5", "3.5", ""},
                      ValueCase{"", "", ""},
                      ValueCase{"\t\tx", "", "\tx"},
                      ValueCase{"a\t", "a", ""},
                      ValueCase{"'a\tb'\tc", "a\tb", "c"},         // a quoted tab is part of the value
                      ValueCase{"'last'", "last", ""},
                      ValueCase{"''\tx", "", "x"},
                      ValueCase{"'open\tx\ty", "", "pen\tx\ty"},    // no closing quote
                      ValueCase{"'", "", ""},
                      ValueCase{"ab'cd'ef\tz", "cd", "z"},           // unquoted cell holding a quoted part
                      ValueCase{"ab'cd\tz", "", "z"},                // unquoted cell with a single quote
                      ValueCase{"(2) IfcWall 12 34   (1) IfcSlab 56\t.T.", "(2) IfcWall 12 34   (1) IfcSlab 56", ".T."},
                      // Separators and quotes on both sides of the first sixteen bytes.
                      ValueCase{"0123456789abcde\tq", "0123456789abcde", "q"},
                      ValueCase{"0123456789abcdef\tq", "0123456789abcdef", "q"},
                      ValueCase{"0123456789abcdefXYZ\tq", "0123456789abcdefXYZ", "q"},
                      ValueCase{"0123456789abcdefghij", "0123456789abcdefghij", ""},
                      ValueCase{"0123456789abcdefgh'quoted'\tq", "quoted", "q"},
                      ValueCase{"0123456789abcdef'q\tr'\ts", "", "r'\ts"},  // the first tab ends the cell
                      ValueCase{"0123456789abcdefghij\t'x'", "0123456789abcdefghij", "'x'"},
                      ValueCase{"0123'456789abcdef'gh\tz", "456789abcdef", "z"}));

// Passing rest as both input and remainder is how a line is walked, so writing the remainder must
// not disturb the reading of the line. The two tabs after 3.5 yield the empty fourth cell, and the
// sixth call leaves rest empty.
TEST(ExtractCSVValue, WalksALineCellByCellWithTheSameViewAsInputAndOutput) {
  std::string_view rest = "12\t'Wall 1'\t3.5\t\t'x\ty'\tend";
  std::vector<std::string> cells;
  std::string_view value;
  for (int column = 0; column < 6; ++column) {
    ExtractCSVValue(rest, "\t", value, rest);
    cells.emplace_back(value);
  }
  EXPECT_EQ(cells, (std::vector<std::string>{"12", "Wall 1", "3.5", "", "x\ty", "end"}));
  EXPECT_TRUE(rest.empty());
}

// Cells are scanned sixteen bytes at a time: a separator or a quote is found at every offset of a
// block, with and without bytes after it.
TEST(ExtractCSVValue, FindsSeparatorsAndQuotesAtEveryOffset) {
  // Pads 0 to 39 put the separator or quote at each offset of two full blocks, 0 to 15 and 16 to
  // 31, and at the first eight of a third.
  for (size_t pad = 0; pad < 40; ++pad) {
    SCOPED_TRACE("pad " + std::to_string(pad));
    const std::string text(pad, 'a');
    std::string_view value;
    std::string_view remainder;
    // The line is a named string because the outputs are views, which would dangle if they pointed
    // into a temporary that ended with the call.
    const std::string separated = text + "\tb";
    ExtractCSVValue(separated, "\t", value, remainder);
    EXPECT_EQ(value, text);
    EXPECT_EQ(remainder, "b");
    const std::string quoted = text + "'x\ty'\tz";
    ExtractCSVValue(quoted, "\t", value, remainder);
    // With pad 1 the line is "a'x\ty'\tz": the cell is "a'x", its lone quote empties the value,
    // and "y'\tz" remains. With pad 0 the quote comes first and protects the tab.
    EXPECT_EQ(value, pad == 0 ? "x\ty" : "");  // in an unquoted cell the first tab ends it
    EXPECT_EQ(remainder, pad == 0 ? "z" : "y'\tz");
    ExtractCSVValue(text, "\t", value, remainder);
    EXPECT_EQ(value, text);
    EXPECT_EQ(remainder, "");
  }
}

TEST(ExtractCSVValue, AnEmptySeparatorTakesTheWholeLine) {
  std::string_view value;
  std::string_view remainder;
  ExtractCSVValue("a\tb", "", value, remainder);
  EXPECT_EQ(value, "a\tb");
  EXPECT_EQ(remainder, "");
}

struct OneRefCase {
  std::string_view cell;
  std::string_view ifcRelClass;
  std::string_view ifcRelClassId;
};

void PrintTo(const OneRefCase& c, std::ostream* os) { *os << ::testing::PrintToString(std::string(c.cell)); }

class ExtractCSV1LDataCases : public ::testing::TestWithParam<OneRefCase> {};

// Without a blank neither output is written, so a caller has to set them beforehand to recognise
// that case. Later blanks stay in the id: "IfcSpace 1 2" gives the id "1 2".
TEST_P(ExtractCSV1LDataCases, SplitsAtTheFirstBlankOrLeavesTheOutputs) {
  const OneRefCase& c = GetParam();
  std::string ifcRelClass = "untouched";
  std::string ifcRelClassId = "untouched";
  ExtractCSV1LData(c.cell, ifcRelClass, ifcRelClassId);
  EXPECT_EQ(ifcRelClass, c.ifcRelClass);
  EXPECT_EQ(ifcRelClassId, c.ifcRelClassId);
}

INSTANTIATE_TEST_SUITE_P(Cells, ExtractCSV1LDataCases,
                         ::testing::Values(OneRefCase{"IfcBuildingStorey 57", "IfcBuildingStorey", "57"},
                                           OneRefCase{"IfcSpace 1 2", "IfcSpace", "1 2"},
                                           OneRefCase{" 5", "", "5"},
                                           OneRefCase{"IfcSpace", "untouched", "untouched"},
                                           OneRefCase{"", "untouched", "untouched"}));

struct GroupCase {
  std::string_view cell;
  std::string_view ifcRelClass;
  std::vector<std::string> ids;
};

void PrintTo(const GroupCase& c, std::ostream* os) { *os << ::testing::PrintToString(std::string(c.cell)); }

class ExtractCSVmLDataCases : public ::testing::TestWithParam<GroupCase> {};

// The ids are replaced on every cell, but the class is written only when the cell can be read. A
// rejected cell therefore leaves the old class beside an empty id list.
TEST_P(ExtractCSVmLDataCases, ReadsTheClassAndReplacesTheIds) {
  const GroupCase& c = GetParam();
  std::string ifcRelClass = "untouched";
  TRelIds ids{"stale"};
  ExtractCSVmLData(c.cell, ifcRelClass, ids);
  EXPECT_EQ(ifcRelClass, c.ifcRelClass);
  EXPECT_EQ(ids, c.ids);
}

// Ids are split at single blanks, so two blanks in a row give an empty id, while one trailing
// blank adds none. The count in brackets does not limit the ids: the cell read across two groups
// says 2 and yields seven, two of them empty from the three blanks of the joint.
INSTANTIATE_TEST_SUITE_P(
    Cells, ExtractCSVmLDataCases,
    ::testing::Values(GroupCase{"(3) IfcSpace 101 102 103", "IfcSpace", {"101", "102", "103"}},
                      GroupCase{"(3) IfcSpace 101 102 103 ", "IfcSpace", {"101", "102", "103"}},
                      GroupCase{"(2) IfcSpace 101  102", "IfcSpace", {"101", "", "102"}},
                      // A two-group cell read as one group: the joint, count and class become ids.
                      GroupCase{"(2) IfcWall 12 34   (1) IfcSlab 56",
                                "IfcWall",
                                {"12", "34", "", "", "(1)", "IfcSlab", "56"}},
                      GroupCase{"(1) IfcSpace", "untouched", {}},
                      GroupCase{"IfcSpace 1 2", "untouched", {}},
                      GroupCase{"", "untouched", {}},
                      GroupCase{"(1)", "untouched", {}}));

struct SplitCase {
  std::string_view cell;
  std::vector<std::string> groups;  // the groups a walk over the cell yields
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << ::testing::PrintToString(std::string(c.cell)); }

class ExtractCSVsLFieldSetWalks : public ::testing::TestWithParam<SplitCase> {};

// The walk the relationship handlers run: split, read, go on with the rest until it is empty.
TEST_P(ExtractCSVsLFieldSetWalks, YieldsEachGroupAndEnds) {
  const SplitCase& c = GetParam();
  std::vector<std::string> groups;
  std::string_view cell = c.cell;
  std::string_view group;
  std::string_view rest;
  // The body runs before the test because an empty cell still yields one group, the empty one.
  do {
    ExtractCSVsLFieldSet(cell, group, rest);
    groups.emplace_back(group);
    cell = rest;
    // A split that stopped shortening the rest would loop forever. The bound is one more than the
    // cell's length, which leaves room for the single group of an empty cell.
    ASSERT_LE(groups.size(), c.cell.size() + 1) << "the walk does not end";
  } while (!rest.empty());
  EXPECT_EQ(groups, c.groups);
}

// Where a cell is split, the three characters before the next opening bracket are dropped as the
// joint. With a single blank there, "(1) X 1 (2) Y 2" loses " 1 " and its first group becomes "(1)
// X". If no more than three characters stand before the bracket, as in "ab(c", the group is empty.
INSTANTIATE_TEST_SUITE_P(
    Cells, ExtractCSVsLFieldSetWalks,
    ::testing::Values(SplitCase{"(2) IfcWall 12 34   (1) IfcSlab 56", {"(2) IfcWall 12 34", "(1) IfcSlab 56"}},
                      SplitCase{"(1) IfcWall 1   (2) IfcSlab 2 3   (1) IfcRoof 4",
                                {"(1) IfcWall 1", "(2) IfcSlab 2 3", "(1) IfcRoof 4"}},
                      SplitCase{"(1) IfcSlab 56", {"(1) IfcSlab 56"}},
                      SplitCase{"", {""}},
                      // Cells the conversion never writes; each walk still ends.
                      SplitCase{"(1)", {"(1)"}},
                      SplitCase{"(", {"("}},
                      SplitCase{"((((", {"(((("}},
                      SplitCase{"ab(c", {"", "(c"}},
                      SplitCase{"a (b (c", {"", "", "(c"}},
                      SplitCase{" (", {"", "("}},
                      SplitCase{"(1) X 1 (2) Y 2", {"(1) X", "(2) Y 2"}}));

// The walk stops on an empty rest, so a last group that left the earlier rest in place would keep
// it going.
TEST(ExtractCSVsLFieldSet, AssignsBothOutputsOnEveryCall) {
  std::string_view group = "stale";
  std::string_view rest = "stale";
  ExtractCSVsLFieldSet("(1) IfcSlab 56", group, rest);
  EXPECT_EQ(group, "(1) IfcSlab 56");
  EXPECT_EQ(rest, "");
}

}  // namespace
}  // namespace qto::model
