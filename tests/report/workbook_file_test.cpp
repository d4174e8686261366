// What a workbook cell makes of a text: UTF-8 only, escapes kept literal, Excel's length bound.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "report/workbook_file.h"
#include "support/layers.h"

namespace qto::test {
namespace {

TEST(XlsxCellText, KeepsWhatACellHoldsAndMendsTheRest) {
  struct Case {
    std::string text, cell;
  };
  for (const Case& k : std::vector<Case>{
           {"", ""},
           {"Küche 0.02 =SUM(A1) 21.12", "Küche 0.02 =SUM(A1) 21.12"},
           {"m² \xF0\x9F\x8F\xA0", "m² \xF0\x9F\x8F\xA0"},
           {"tab\tand\nline", "tab\tand\nline"},  // control characters are the library's to escape
           {"_x0041_", "_x005F_x0041_"},
           {"a_x00e9__x00E9_", "a_x005F_x00e9__x005F_x00E9_"},
           {"_x00G1_ _x41_ x0041_ _x0041", "_x00G1_ _x41_ x0041_ _x0041"},
           {"bad \xFF byte", "bad \xEF\xBF\xBD byte"},
           {"cut \xC3", "cut \xEF\xBF\xBD"},
           {"overlong \xC0\xAF", "overlong \xEF\xBF\xBD\xEF\xBF\xBD"},
           {"surrogate \xED\xA0\x80", "surrogate \xEF\xBF\xBD\xEF\xBF\xBD\xEF\xBF\xBD"},
           {std::string("nul\0byte", 8), "nul\xEF\xBF\xBD" "byte"},
       }) {
    std::string out;
    EXPECT_EQ(XlsxCellText(k.text, out), k.cell) << k.text;
  }
}

TEST(XlsxCellText, CutsALongTextAtACharactersEnd) {
  std::string out;
  const std::string ascii(kCellCharacters + 5, 'x');
  EXPECT_EQ(XlsxCellText(ascii, out), std::string(kCellCharacters, 'x'));

  // Two-byte characters: the bound counts characters, and no character is cut in two.
  std::string umlauts;
  for (size_t i = 0; i < kCellCharacters + 1; ++i) umlauts += "ü";
  const std::string_view cut = XlsxCellText(umlauts, out);
  EXPECT_EQ(cut.size(), 2 * kCellCharacters);
  EXPECT_EQ(cut.substr(cut.size() - 2), "ü");

  // An escape that would cross the bound is left out whole.
  const std::string escapeAtTheEnd = std::string(kCellCharacters - 3, 'x') + "_x0041_";
  EXPECT_EQ(XlsxCellText(escapeAtTheEnd, out), std::string(kCellCharacters - 3, 'x'));
}

}  // namespace
}  // namespace qto::test
