// Measured values as the reports write them: as the file wrote them, unless they carry binary
// noise or are converted into another unit.
#include <gtest/gtest.h>

#include <string>

#include "text/measure_text.h"

namespace qto::text {
namespace {

struct MeasureCase {
  const char* text;
  double factor;
  const char* written;  // nullptr: stays as written
};

TEST(RewriteMeasure, KeepsWhatFitsAndRoundsNoiseAndConversions) {
  const MeasureCase cases[] = {
      // As written: short numbers, numbers with 12 significant digits, texts that are no number.
      {"12.5", 1, nullptr},
      {"3000.0", 1, nullptr},
      {"-600.", 1, nullptr},
      {"1.5E-3", 1, nullptr},
      {"123456.789012", 1, nullptr},
      {"0.000000000000123456789012", 1, nullptr},
      {"4.0000000000000", 1, nullptr},  // long, but one significant digit
      {"", 1, nullptr},
      {"n/a", 1, nullptr},
      {"12.5 m2", 1, nullptr},
      {"0x1F", 1000, nullptr},
      {"'12.5'", 0.001, nullptr},
      // Binary noise of the exporter's arithmetic.
      {"330.960000000001", 1, "330.96"},
      {"2.9999999999999996", 1, "3"},
      {"0.30000000000000004", 1, "0.3"},
      {"-12.345678901234567", 1, "-12.3456789012"},
      {"99999.99999999999", 1, "100000"},
      {"1.23456789012345E-7", 1, "0.000000123456789012"},
      // Conversions: mm to m, mm² to m², ft to m, with the result's own noise rounded away.
      {"4000.", 0.001, "4"},
      {"44189999.99", 0.000001, "44.18999999"},
      {"10.", 0.3048, "3.048"},
      {"0.1", 3, "0.3"},
      {"-600", 0.001, "-0.6"},
      {"0.", 0.001, "0"},
      {"-0.0", 0.001, "0"},
      {"+2.5", 2, "5"},
      {"1E3", 0.001, "1"},
  };
  for (const MeasureCase& c : cases) {
    std::string out = "untouched";
    const bool rewritten = RewriteMeasure(c.text, c.factor, out);
    if (c.written == nullptr) {
      EXPECT_FALSE(rewritten) << "'" << c.text << "' x " << c.factor << " gave " << out;
      EXPECT_EQ(out, "untouched") << c.text;
    } else {
      EXPECT_TRUE(rewritten) << c.text << " x " << c.factor;
      EXPECT_EQ(out, c.written) << c.text << " x " << c.factor;
    }
  }
}

TEST(FormatMeasure, WritesTwelveSignificantDigitsWithoutExponent) {
  EXPECT_EQ(FormatMeasure(1e-15), "0.000000000000001");
  EXPECT_EQ(FormatMeasure(123456789012345.0), "123456789012000");
  EXPECT_EQ(FormatMeasure(1.0 / 3.0), "0.333333333333");
  EXPECT_EQ(FormatMeasure(-2.0 / 3.0), "-0.666666666667");
  EXPECT_EQ(FormatMeasure(9.99999999999995), "10");
  EXPECT_EQ(FormatMeasure(0), "0");
}

TEST(ParseMeasure, TakesNumbersOnly) {
  double value = 0;
  EXPECT_TRUE(ParseMeasure("3.", value));
  EXPECT_EQ(value, 3);
  EXPECT_TRUE(ParseMeasure("-1.5e2", value));
  EXPECT_EQ(value, -150);
  for (const char* text : {"", "+", "-", ".", "1,5", "1.5.", "inf", "nan", " 1", "1 "})
    EXPECT_FALSE(ParseMeasure(text, value)) << "'" << text << "'";
}

}  // namespace
}  // namespace qto::text
