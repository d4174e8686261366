#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "text/lines.h"
#include "text/text_helpers.h"
#include "support/layers.h"

namespace qto::test {
namespace {

struct SplitCase {
  char delimiter;
  std::string line, extracted, remainder;
  bool found;
};

TEST(ExtractFieldFromStrLine, SplitsAtTheFirstDelimiterOnly) {
  const std::vector<SplitCase> cases = {
      {',', "a,b,c", "a", "b,c", true},
      {',', "abc", "", "", false},           // missing: both parts empty
      {',', ",rest", "", "rest", true},      // leading delimiter
      {',', "text,", "text", "", true},      // trailing only delimiter
      {',', "", "", "", false},
      {' ', "x y z w", "x", "y z w", true},
      {'=', "12= IFCWALL(", "12", " IFCWALL(", true},
  };
  for (const SplitCase& c : cases) {
    std::string_view extracted = "stale", remainder = "stale";
    EXPECT_EQ(ExtractFieldFromStrLine(c.delimiter, c.line, extracted, remainder), c.found) << c.line;
    EXPECT_EQ(extracted, c.extracted) << c.line;
    EXPECT_EQ(remainder, c.remainder) << c.line;
  }
}

TEST(ExtractFieldFromStrLine, TheRemainderMayBeWrittenBackIntoTheLine) {
  std::string_view line = "a,b,c", field;
  ExtractFieldFromStrLine(',', line, field, line);
  EXPECT_EQ(field, "a");
  EXPECT_EQ(line, "b,c");
  ExtractFieldFromStrLine(',', line, field, line);
  EXPECT_EQ(field, "b");
  EXPECT_EQ(line, "c");
}

TEST(StripBlanksFromStr, RemovesSpacesOnly) {
  EXPECT_EQ(StripBlanksFromStr(" a b "), "ab");
  EXPECT_EQ(StripBlanksFromStr("Net Floor Area"), "NetFloorArea");
  EXPECT_EQ(StripBlanksFromStr("a\tb\r\n"), "a\tb\r\n");
  EXPECT_EQ(StripBlanksFromStr(""), "");
}

std::vector<std::string> Lines(std::string_view text) {
  std::vector<std::string> lines;
  LineReader reader(text);
  std::string_view line;
  while (reader.Next(line)) lines.emplace_back(line);
  return lines;
}

TEST(LineReader, AcceptsLfAndCrLfAndNoFinalBreak) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Lines("a\r\nb\nc"), (V{"a", "b", "c"}));
  EXPECT_EQ(Lines("a\r\n"), (V{"a"}));  // a final break adds no empty line
  EXPECT_EQ(Lines("a\n\nb\n"), (V{"a", "", "b"}));
  EXPECT_EQ(Lines(""), V{});
  EXPECT_EQ(Lines("a\rb\n"), (V{"a\rb"}));  // a lone CR is no line break
  EXPECT_EQ(Lines("end\r"), (V{"end\r"}));
}

// Line breaks counted in blocks: every length and position around the block size, among bytes
// of all values.
TEST(CountLineBreaks, CountsEveryLfWhereverItStands) {
  std::mt19937 random(7);
  for (size_t size = 0; size < 70; ++size) {
    for (int round = 0; round < 20; ++round) {
      std::string text(size, '\0');
      for (char& c : text) c = random() % 4 == 0 ? '\n' : static_cast<char>(random() % 256);
      ASSERT_EQ(CountLineBreaks(text), static_cast<size_t>(std::count(text.begin(), text.end(), '\n'))) << size;
      // Not from the start of a block.
      if (size > 1) {
        ASSERT_EQ(CountLineBreaks(std::string_view(text).substr(1)),
                  static_cast<size_t>(std::count(text.begin() + 1, text.end(), '\n')));
      }
    }
  }
  // Long runs of line breaks: more than a byte can count between two sums.
  for (const size_t size : {4079, 4080, 4081, 10000, 100003}) {
    const std::string breaks(size, '\n');
    EXPECT_EQ(CountLineBreaks(breaks), size);
    EXPECT_EQ(CountLineBreaks(breaks + "x" + breaks), 2 * size);
  }
}

}  // namespace
}  // namespace qto::test
