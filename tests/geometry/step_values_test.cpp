/*
 * Checks the readers that turn the attribute text of a STEP statement into values. A list is first
 * split at its top-level commas, either one by one with a cursor or into an indexed set of
 * attributes, and each piece then goes to a reader for its kind: number, reference, integer,
 * enumeration, boolean, string or nested list. A reader answers with an empty optional when the
 * piece is not wholly of its kind. The bulk reader for reference lists must agree with the
 * value-by-value path wherever it accepts a list.
 */
#include "geometry/step_values.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace qto::geometry {
namespace {

// Collects what the cursor gives until it reports the end. An empty value is still a value and
// does not stop the loop, so "a," yields two entries, while an empty or blank list yields none.
std::vector<std::string> Values(std::string_view list) {
  std::vector<std::string> values;
  ValueCursor cursor(list);
  while (const auto value = cursor.Next()) values.emplace_back(*value);
  return values;
}

TEST(StepValues, SplitsTopLevelValuesOnly) {
  EXPECT_EQ(Values("#1, (2.,(3.,4.)) ,'a,b''c)',$,*,.T.,IFCLABEL('x,y')"),
            (std::vector<std::string>{"#1", "(2.,(3.,4.))", "'a,b''c)'", "$", "*", ".T.", "IFCLABEL('x,y')"}));
  EXPECT_TRUE(Values("").empty());
  EXPECT_TRUE(Values(" \r\n").empty());
  EXPECT_EQ(Values("a,"), (std::vector<std::string>{"a", ""}));
  EXPECT_EQ(Values("()"), (std::vector<std::string>{"()"}));
}

// Long lists are read sixteen bytes at a time: quotes, parentheses and commas count wherever they
// fall in a block, at every shift of the text against the blocks.
TEST(StepValues, SplitsLongListsWhereverTheirMarksFall) {
  // Forty shifts cover each of the sixteen offsets in a block at least twice, so a mark also falls
  // on the last byte of one block and the first byte of the next.
  for (size_t pad = 0; pad < 40; ++pad) {
    SCOPED_TRACE("pad " + std::to_string(pad));
    const std::string blanks(pad, ' ');
    const std::string text(pad, 'a');
    const std::string nested = "(" + blanks + "2.,(3.,4.))";
    const std::string quoted = "'a,b''" + text + "c),'";
    // The blanks before "#1" are trimmed away, but those inside the parentheses belong to the
    // nested value and must come back unchanged.
    EXPECT_EQ(Values(blanks + "#1," + nested + "," + quoted + ",$"),
              (std::vector<std::string>{"#1", nested, quoted, "$"}));
  }
}

TEST(StepValues, AttributesPastTheEndReadAsEmpty) {
  const Attributes a("'GUID',#2,$,(1.,2.)");
  EXPECT_EQ(a.size(), 4u);
  EXPECT_EQ(a[1], "#2");
  EXPECT_EQ(a[3], "(1.,2.)");
  EXPECT_EQ(a[4], "");
  EXPECT_EQ(a[100], "");
  EXPECT_EQ(Attributes("").size(), 0u);
  std::string many;
  // Forty numbers, each followed by a comma, make 41 values with the empty one at the end; what
  // exceeds kMax is dropped without disturbing the values before it.
  for (int i = 0; i < 40; ++i) many += std::to_string(i) + ",";
  const Attributes capped(many);
  EXPECT_EQ(capped.size(), Attributes::kMax);
  EXPECT_EQ(capped[15], "15");
}

struct NumberCase {
  const char* text;
  std::optional<double> expected;
};

TEST(StepValues, ReadsFiniteNumbersTypedOrNot) {
  // A type name around the number is looked through. Text that overflows a double is refused
  // instead of becoming infinity, as are the words for infinity and NaN, and so is a number with
  // anything left over, as in "1.5x".
  const NumberCase cases[] = {
      {"1.", 1.0},
      {"-2.5E-3", -2.5e-3},
      {"7", 7.0},
      {"+3.", 3.0},
      {" 0.5 ", 0.5},
      {"IFCPOSITIVELENGTHMEASURE(2.)", 2.0},
      {"IFCREAL(-1.E2)", -100.0},
      {"1.E400", std::nullopt},
      {"-1.E400", std::nullopt},
      {"inf", std::nullopt},
      {"nan", std::nullopt},
      {"NaN", std::nullopt},
      {"1.5x", std::nullopt},
      {"$", std::nullopt},
      {"", std::nullopt},
      {"#12", std::nullopt},
      {"'1.'", std::nullopt},
  };
  for (const NumberCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ReadNumber(c.text), c.expected);
  }
}

TEST(StepValues, ReadsReferencesIntegersEnumerationsAndStrings) {
  EXPECT_EQ(ReadReference("#12"), 12);
  EXPECT_EQ(ReadReference(" #7 "), 7);
  EXPECT_FALSE(ReadReference("#"));
  EXPECT_FALSE(ReadReference("#1a"));
  EXPECT_FALSE(ReadReference("12"));
  EXPECT_FALSE(ReadReference("$"));
  EXPECT_EQ(ReadReference("#123456789012345678"), 123456789012345678);
  // The largest 64-bit id is still read; one more overflows and is refused, not wrapped.
  EXPECT_EQ(ReadReference("#9223372036854775807"), INT64_MAX);
  EXPECT_FALSE(ReadReference("#9223372036854775808"));
  EXPECT_FALSE(ReadReference("#99999999999999999999"));
  EXPECT_EQ(ReadReference("#-7"), -7);
  EXPECT_FALSE(ReadReference("#+7"));
  EXPECT_FALSE(ReadReference("#12 3"));

  EXPECT_EQ(ReadInteger("3"), 3);
  EXPECT_EQ(ReadInteger("IFCINTEGER(4)"), 4);
  // An integer must use up its whole text, so the decimal point alone makes this a refusal.
  EXPECT_FALSE(ReadInteger("3."));
  EXPECT_FALSE(ReadInteger(""));

  EXPECT_EQ(ReadEnumeration(".DIFFERENCE."), "DIFFERENCE");
  EXPECT_FALSE(ReadEnumeration("DIFFERENCE"));
  EXPECT_EQ(ReadBoolean(".T."), true);
  EXPECT_EQ(ReadBoolean(".F."), false);
  EXPECT_EQ(ReadBoolean("IFCBOOLEAN(.T.)"), true);
  EXPECT_FALSE(ReadBoolean(".U."));
  EXPECT_FALSE(ReadBoolean("$"));

  EXPECT_EQ(ReadString("'Body'"), "Body");
  // Only the outer quotes and the type name go; the doubled quote inside is not folded into one.
  EXPECT_EQ(ReadString("IFCLABEL('a''b')"), "a''b");
  EXPECT_FALSE(ReadString("Body"));
  EXPECT_TRUE(IsUnset("$"));
  EXPECT_TRUE(IsDerived("*"));
  EXPECT_EQ(Untyped("IFCLINEINDEX((1,2))"), "(1,2)");
  EXPECT_EQ(Untyped("(1,2)"), "(1,2)");
}

// A list of plain references is read at once exactly as value by value; any other list is left
// to the value-by-value reading, which then reads or refuses it as before.
TEST(StepValues, ReadsPlainReferenceListsAsValueByValue) {
  const char* const plain[] = {"#1,#2,#3", " #12 ,\r\n#7\t", "", "  ", "#0", "#123456789012345678"};
  for (const char* list : plain) {
    SCOPED_TRACE(list);
    // The old entry shows that the reader replaces the contents of the vector: after an empty list
    // the 99 must be gone as well.
    std::vector<std::int64_t> ids{99};
    ASSERT_TRUE(ReadPlainReferences(list, ids));
    std::vector<std::int64_t> expected;
    for (const std::string& value : Values(list)) expected.push_back(*ReadReference(value));
    EXPECT_EQ(ids, expected);
  }
  // Being refused here does not make a list invalid. The reference with 19 digits fits 64 bits and
  // "#-1" has a readable form, yet both are left to the slower path, whereas the 18-digit id above
  // is taken.
  const char* const others[] = {"#1,", "#1,,#2", "#", "#1 #2", "1,2", "#1,$", "#1,(#2)", "#12a", "#1234567890123456789",
                                "#99999999999999999999", "#1,/* c */#2", "#-1"};
  for (const char* list : others) {
    SCOPED_TRACE(list);
    std::vector<std::int64_t> ids;
    EXPECT_FALSE(ReadPlainReferences(list, ids));
  }
}

TEST(StepValues, ReadsListsOfNumbersUpToTheirRoom) {
  // The length of the array is the room: up to three numbers are read and counted, and a fourth
  // fails the whole list instead of being cut off.
  std::array<double, 3> xyz{};
  EXPECT_EQ(ReadNumbers("(1.,2.,3.)", xyz), 3u);
  EXPECT_EQ(xyz[2], 3.0);
  EXPECT_EQ(ReadNumbers("(4.,5.)", xyz), 2u);
  EXPECT_EQ(ReadNumbers("()", xyz), 0u);
  EXPECT_FALSE(ReadNumbers("(1.,2.,3.,4.)", xyz));
  EXPECT_FALSE(ReadNumbers("(1.,#2)", xyz));
  EXPECT_FALSE(ReadNumbers("1.", xyz));
  EXPECT_EQ(ReadList(" (#1,#2) "), "#1,#2");
  EXPECT_FALSE(ReadList("#1"));
}

}  // namespace
}  // namespace qto::geometry
