/*
 * Checks the accent substitution from table file to converted text. ConvertAccents is compared
 * with a plain reference that applies the pairs one by one, first on hand-written cases, then on
 * the shipped table and on random tables. ParseAccents is checked for which lines it accepts and
 * which table each column goes to, and ReadAccentsFile for its log lines, its error and the reset
 * of tables that are used again.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "text/accents.h"
#include "text/error.h"
#include "text/files.h"
#include "support/layers.h"

namespace qto::test {
namespace {

// Pairs are added in the order given, which is the order they apply in.
TFromToSet Table(std::vector<std::pair<std::string, std::string>> pairs) {
  TFromToSet set;
  for (auto& [from, to] : pairs) set.Add(from, to);
  return set;
}

// Applies the pairs one after another with plain string replacement: the meaning of the table.
std::string ApplyPairsOneByOne(const TFromToSet& set, std::string text) {
  for (const TFromTo& pair : set.pairs) {
    std::string out;
    size_t at = 0;
    // Moving `at` past the match keeps this pair from searching its own replacement, while later
    // pairs do see it. For a -> aa on "aba", matches at 0 and 2 give "aabaa". fromStr must not be
    // empty: find would return `at` again and the loop would never end.
    for (size_t found; (found = text.find(pair.fromStr, at)) != std::string::npos; at = found + pair.fromStr.size())
      out += text.substr(at, found - at) + pair.toStr;
    text = out + text.substr(at);
  }
  return text;
}

TEST(ConvertAccents, AppliesPairsInOrderAndPairsInteract) {
  struct Case {
    std::vector<std::pair<std::string, std::string>> pairs;
    std::string in, out;
  };
  const std::vector<Case> cases = {
      {{}, "unchanged text", "unchanged text"},
      {{{"a", "b"}, {"b", "c"}}, "a b", "c c"},     // a -> b -> c
      {{{"b", "c"}, {"a", "b"}}, "a b", "b c"},     // order decides
      {{{"aa", "x"}}, "aaa", "xa"},                  // left to right, no overlap
      {{{"a", "aa"}}, "aba", "aabaa"},               // the inserted text is not searched again
      {{{"&eacute;", "\xC3\xA9"}}, "caf&eacute;", "caf\xC3\xA9"},
      {{{"A", "1"}}, "a", "a"},                      // case-sensitive
      {{{"x", ""}}, "xyx", "y"},
  };
  for (const Case& c : cases) {
    const TFromToSet set = Table(c.pairs);
    EXPECT_EQ(ConvertAccents(set, c.in), c.out) << c.in;
    // Ties the reference itself to the hand-written results, since the later tests rely on it.
    EXPECT_EQ(ConvertAccents(set, c.in), ApplyPairsOneByOne(set, c.in)) << c.in;
  }
}

TEST(ConvertAccents, ShippedTableGivesTheSameAsApplyingEveryPair) {
  SubstitutionTables tables;
  ParseAccents(ReadWholeFile(std::string(QTO_SOURCE_DIR) + "/data/QTO-accents.txt"), AccentsMode::Conversion, tables);
  // With an empty table both sides would return the text unchanged and the comparisons below would
  // prove nothing.
  ASSERT_GT(tables.FromUnicodeToHtml.size(), 280u);
  const std::vector<std::string> texts = {
      "'Gro\\X\\DFe Fl\\X2\\00E4\\X0\\che'", "'W\\S\\|nde \\X2\\20AC\\X0\\'", "'plain text (2)'",
      "&eacute;&amp;&#39;", "\\X2\\00E9\\X0\\\\X\\E9\\S\\i"};
  for (const std::string& text : texts) {
    const std::string html = ConvertAccents(tables.FromUnicodeToHtml, text);
    EXPECT_EQ(html, ApplyPairsOneByOne(tables.FromUnicodeToHtml, text)) << text;
    EXPECT_EQ(ConvertAccents(tables.FromHtmlToChar, html), ApplyPairsOneByOne(tables.FromHtmlToChar, html)) << text;
  }
  // The comparisons above only show that two methods agree; this one fixes the actual result. The
  // text holds é in three STEP spellings, \X2\00E9\X0\, \X\E9 and \S\i, and each must end as the
  // UTF-8 bytes C3 A9.
  const std::string decoded =
      ConvertAccents(tables.FromHtmlToChar, ConvertAccents(tables.FromUnicodeToHtml, "\\X2\\00E9\\X0\\\\X\\E9\\S\\i"));
  EXPECT_EQ(decoded, "\xC3\xA9\xC3\xA9\xC3\xA9");
}

TEST(ConvertAccents, RandomTablesAndTextsGiveTheResultOfApplyingEveryPairInOrder) {
  // Short pairs over a three-letter alphabet interact a lot: chains, shared prefixes, repeated
  // fromStr, replacements that create matches for later pairs and for earlier ones.
  std::mt19937 random(12345);
  auto word = [&](size_t minLength, size_t maxLength) {
    // Both bounds are included. The seed is fixed, but standard libraries may draw different
    // lengths from it, so a reported round number is only sure to repeat with the same library.
    std::string w(std::uniform_int_distribution<size_t>(minLength, maxLength)(random), 'a');
    for (char& c : w) c = static_cast<char>('a' + random() % 3);
    return w;
  };
  for (int round = 0; round < 2000; ++round) {
    TFromToSet set;
    const int pairCount = 1 + static_cast<int>(random() % 6);
    // fromStr has at least one letter because the reference would loop forever on an empty one.
    // toStr may be empty, which deletes the match.
    for (int i = 0; i < pairCount; ++i) set.Add(word(1, 3), word(0, 3));
    const std::string text = word(0, 12);
    ASSERT_EQ(ConvertAccents(set, text), ApplyPairsOneByOne(set, text)) << "round " << round << " text " << text;
  }
}

// For a line with used = false the columns are not compared, only that no pair was added.
struct AccentsLineCase {
  std::string line;
  bool used;
  std::string column1, column2, column3;
};

TEST(ParseAccents, LineRules) {
  const std::vector<AccentsLineCase> cases = {
      {"x y z w", true, "x", "y", "z w"},   // column 3 keeps its blanks
      {"x y ", false, "", "", ""},          // nothing after the second space
      {"x  y", false, "", "", ""},          // two spaces in a row
      {"x y  ", true, "x", "y", " "},       // column 3 is one space
      {" x y z", false, "", "", ""},        // begins with a space
      {"xyz", false, "", "", ""},
      {"x y", false, "", "", ""},
      {"", false, "", "", ""},
      {"a b c ", true, "a", "b", "c "},     // trailing spaces belong to column 3
  };
  for (const AccentsLineCase& c : cases) {
    for (AccentsMode mode : {AccentsMode::Conversion, AccentsMode::Load}) {
      SubstitutionTables tables;
      // The line end is added here, so these cases also show that neither CR nor LF ends up in
      // column 3, even when that column is a single space.
      ParseAccents(c.line + "\r\n", mode, tables);
      // ASSERT rather than EXPECT, because pairs[0] is read below and must exist.
      ASSERT_EQ(tables.FromHtmlToChar.size(), c.used ? 1u : 0u) << '"' << c.line << '"';
      const bool conversion = mode == AccentsMode::Conversion;
      ASSERT_EQ(tables.FromUnicodeToHtml.size(), c.used && conversion ? 1u : 0u) << c.line;
      if (!c.used) continue;
      // Column 2 is the link between the tables. In conversion mode "x y z w" gives x -> y in
      // FromUnicodeToHtml and y -> "z w" in FromHtmlToChar; load mode fills only the latter.
      EXPECT_EQ(tables.FromHtmlToChar.pairs[0].fromStr, c.column2);
      EXPECT_EQ(tables.FromHtmlToChar.pairs[0].toStr, c.column3);
      if (conversion) {
        EXPECT_EQ(tables.FromUnicodeToHtml.pairs[0].fromStr, c.column1);
        EXPECT_EQ(tables.FromUnicodeToHtml.pairs[0].toStr, c.column2);
      }
    }
  }
}

TEST(ReadAccentsFile, EveryRunStartsFromEmptyTables) {
  test::TempDir dir;
  // One line ends in CR LF and the other in LF alone; both must count.
  test::WriteFile(dir / "QTO-accents.txt", "a b c\r\nb c d\n");
  SubstitutionTables tables;
  LogLines log;
  ReadAccentsFile(AccentsMode::Conversion, dir.dir(), tables, log.sink());
  // Reading into the same tables again must leave 2 pairs in each, not 4.
  ReadAccentsFile(AccentsMode::Conversion, dir.dir(), tables, log.sink());
  EXPECT_EQ(tables.FromUnicodeToHtml.size(), 2u);
  EXPECT_EQ(tables.FromHtmlToChar.size(), 2u);
  EXPECT_EQ(log.lines, (std::vector<std::string>{"reading QTO-accents.txt", "done", "reading QTO-accents.txt", "done"}));

  // Load mode must also empty FromUnicodeToHtml, which still holds the two pairs of the conversion
  // run.
  ReadAccentsFile(AccentsMode::Load, dir.dir(), tables, log.sink());
  EXPECT_EQ(tables.FromUnicodeToHtml.size(), 0u);
  EXPECT_EQ(tables.FromHtmlToChar.size(), 2u);
  EXPECT_EQ(log.lines.back(), "reading QTO-accents.txt");  // nothing after the reading in load mode
}

TEST(ReadAccentsFile, MissingFileIsAnErrorNamingItAfterTheLogLine) {
  test::TempDir dir;
  SubstitutionTables tables;
  LogLines log;
  try {
    ReadAccentsFile(AccentsMode::Conversion, dir.dir(), tables, log.sink());
    FAIL() << "expected an error";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("QTO-accents.txt"), std::string::npos) << e.what();
  }
  // The reading line comes before the failure, and no "done" follows it.
  EXPECT_EQ(log.lines, std::vector<std::string>{"reading QTO-accents.txt"});
}

}  // namespace
}  // namespace qto::test
