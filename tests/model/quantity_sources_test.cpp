// The ranks of the sets take-off values come from: name patterns, the ranks file, the codes given
// to sets by the first line that takes them, and a cell's source that only an equal or higher rank
// replaces.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/quantity_sources.h"
#include "support/test_support.h"
#include "text/error.h"
#include "support/layers.h"

namespace qto::test {
namespace {

TEST(QuantitySourcePatterns, StarsStandForAnyRunAndEverythingElseMatchesExactly) {
  struct Case {
    const char* pattern;
    const char* name;
    bool matches;
  };
  // A pattern must cover the whole name, and a star may stand for nothing. For "*aab" on "aaaab"
  // the star first takes nothing, then one "a", and fails both times on the third letter; with two
  // it leaves "aab" and matches. In the last case it spans the two bytes of one UTF-8 letter.
  const std::vector<Case> cases{
      {"BaseQuantities", "BaseQuantities", true},
      {"BaseQuantities", "baseQuantities", false},  // bytes, not letters
      {"BaseQuantities", "BaseQuantities ", false},
      {"BaseQuantities", "BaseQuantitie", false},
      {"Base*", "BaseQuantities", true},
      {"Base*", "Base", true},
      {"Base*", "Bas", false},
      {"*Quantities", "ArchiCADQuantities", true},
      {"*Quantities", "Quantities", true},
      {"*Quantities", "Quantities_2", false},
      {"Qto_*Quantities", "Qto_WallBaseQuantities", true},
      {"Qto_*Quantities", "Qto_Quantities", true},
      {"Qto_*Quantities", "Qto_WallBaseQuantity", false},
      {"Qto_*Quantities", "XQto_WallBaseQuantities", false},
      {"a*b*c", "aXXbYYc", true},
      {"a*b*c", "abc", true},
      {"a*b*c", "acb", false},
      {"a*b*c", "abcbc", true},  // the last "c" ends it, not the first
      {"*ab", "aaab", true},     // the star gives back what it took
      {"*aab", "aaaab", true},
      {"a*a", "a", false},  // one "a" cannot be both
      {"**", "x", true},
      {"*", "", true},
      {"*", "any name at all", true},
      {"", "", true},
      {"", "x", false},
      {"x*", "", false},
      {"*x", "", false},
      {"a?c", "abc", false},  // no other wildcard
      {"H*he", "H\xC3\xB6he", true},
  };
  for (const Case& k : cases)
    EXPECT_EQ(MatchesPattern(k.pattern, k.name), k.matches) << '"' << k.pattern << "\" on \"" << k.name << '"';
}

// GoogleTest builds a new fixture object for each test, so each has a directory of its own.
class QuantitySourceRanksFile : public ::testing::Test {
 protected:
  // Goes through a real file, at the same path on each call, so a test can read several texts in
  // turn and look for that path in an error.
  std::vector<SourceRank> Read(std::string_view text) {
    WriteFile(path(), text);
    return ReadQuantitySourceRanks(path());
  }
  std::string path() const { return (dir / "QTO-QuantitySourceRanks.txt").string(); }
  TempDir dir;
};

TEST_F(QuantitySourceRanksFile, OneRankPerLineHighestFirstWithItsPatterns) {
  // Three of these six lines give a rank. The blank line and the two that begin with "#" are
  // skipped, and take no place in the order.
  const std::vector<SourceRank> ranks = Read(
      "# the standard sets\r\n"
      "quantities Qto_*Quantities;BaseQuantities\r\n"
      "\r\n"
      "#properties Pset_*\r\n"
      "properties Pset_*;;Dimensions;\n"  // LF alone, an empty pattern, a trailing ";"
      "quantities *\n");
  ASSERT_EQ(ranks.size(), 3u);
  EXPECT_EQ(ranks[0].kind, SourceKind::Quantities);
  EXPECT_EQ(ranks[0].patterns, (std::vector<std::string>{"Qto_*Quantities", "BaseQuantities"}));
  EXPECT_EQ(ranks[1].kind, SourceKind::Properties);
  // The empty pieces between ";;" and after the last ";" are dropped instead of being kept as
  // patterns.
  EXPECT_EQ(ranks[1].patterns, (std::vector<std::string>{"Pset_*", "Dimensions"}));
  EXPECT_EQ(ranks[2].kind, SourceKind::Quantities);
  EXPECT_EQ(ranks[2].patterns, (std::vector<std::string>{"*"}));
}

TEST_F(QuantitySourceRanksFile, TheShippedFileReads) {
  // Reads the file in the source tree. Its first rank is pinned below, so changing that line of
  // the data file means changing this test; the later ranks are free.
  const std::vector<SourceRank> ranks = ReadQuantitySourceRanks(QTO_SOURCE_DIR "/data/QTO-QuantitySourceRanks.txt");
  ASSERT_FALSE(ranks.empty());
  EXPECT_EQ(ranks[0].kind, SourceKind::Quantities);
  EXPECT_EQ(ranks[0].patterns, (std::vector<std::string>{"Qto_*Quantities", "BaseQuantities"}));
}

TEST_F(QuantitySourceRanksFile, AnUnknownKindOrTooManyRanksIsAnErrorNamingTheFile) {
  std::string sixteen;
  // Sixteen valid lines, Set0 to Set15, one more than is accepted, so the count alone causes the
  // error.
  for (int i = 0; i < 16; ++i) sixteen += "quantities Set" + std::to_string(i) + "\r\n";
  struct Case {
    const char* name;
    std::string text;
    const char* reason;
  };
  // The reason is text the message must contain: the word that is no kind, or the limit.
  // "quantity" does not occur inside "quantities", so finding it shows that the bad word itself is
  // quoted. A good first line does not save a file with a bad second one.
  const std::vector<Case> cases{
      {"unknown kind", "quantities BaseQuantities\r\nquantity Qto_*\r\n", "quantity"},
      {"a pattern without kind", "BaseQuantities\r\n", "BaseQuantities"},
      {"sixteen ranks", sixteen, "15"},
  };
  for (const Case& k : cases) {
    // Caught by hand because the message is examined, not just the type of the error.
    try {
      Read(k.text);
      ADD_FAILURE() << k.name << ": no error";
    } catch (const Error& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(path()), std::string::npos) << k.name << ": " << message;
      EXPECT_NE(message.find(k.reason), std::string::npos) << k.name << ": " << message;
    }
  }
  // Fifteen ranks are the most, and fit.
  const std::string fifteen = sixteen.substr(0, sixteen.rfind("quantities"));
  // The cut is made where the last line starts, which drops Set15 and leaves Set0 to Set14.
  EXPECT_EQ(Read(fifteen).size(), 15u);
}

TEST(QuantitySourceCodes, TheFirstLineTakingASetGivesItsRankAndKindsStayApart) {
  QuantitySources sources;
  // Ranks count down to 1 from the number of lines: these four give 4, 3, 2 and 1, which leaves 0
  // for a set that no line takes. "ArchiCADQuantities" misses both patterns of the first line,
  // matches the second and so gets 3, although the last line would take it too.
  sources.SetRanks({{SourceKind::Quantities, {"Qto_*Quantities", "BaseQuantities"}},
                    {SourceKind::Quantities, {"*Quantities"}},
                    {SourceKind::Properties, {"Pset_*"}},
                    {SourceKind::Quantities, {"*"}}});
  struct Case {
    SourceKind kind;
    const char* name;
    unsigned rank;  // 0: no line takes it
  };
  const std::vector<Case> cases{
      {SourceKind::Quantities, "BaseQuantities", 4},
      {SourceKind::Quantities, "Qto_WallBaseQuantities", 4},  // "*Quantities" and "*" match it too
      {SourceKind::Quantities, "ArchiCADQuantities", 3},
      {SourceKind::Quantities, "Custom", 1},
      {SourceKind::Quantities, "Pset_WallCommon", 1},  // a property line never takes an element quantity
      {SourceKind::Properties, "Pset_WallCommon", 2},
      {SourceKind::Properties, "BaseQuantities", 0},  // nor a quantity line a property set
      {SourceKind::Properties, "Dimensions", 0},
  };
  // Kept in the order of the cases, so that later calls and pairs can be compared by position.
  std::vector<SourceCode> codes;
  for (const Case& k : cases) {
    const SourceCode code = sources.Register(k.kind, k.name);
    codes.push_back(code);
    EXPECT_EQ(RankOf(code), k.rank) << k.name;
    // Code 0 means exactly that no line takes the set. Its name is empty, so the name of such a
    // set cannot be had back from the code.
    EXPECT_EQ(code == 0, k.rank == 0) << k.name;
    EXPECT_EQ(sources.NameOf(code), k.rank ? k.name : "") << k.name;
  }
  // A second call gives the same code; sets of one name and two kinds have codes of their own.
  for (size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(sources.Register(cases[i].kind, cases[i].name), codes[i]) << cases[i].name;
  // Sets without a rank all share code 0 and are left out of the pairs.
  for (size_t i = 0; i < codes.size(); ++i)
    for (size_t j = i + 1; j < codes.size(); ++j)
      if (codes[i] != 0 && codes[j] != 0) {
        // Compares the numbers, not the whole codes: two codes could differ by rank alone, and
        // sets of equal rank, such as the first two cases, must still be told apart.
        EXPECT_NE(SourceNumberOf(codes[i]), SourceNumberOf(codes[j])) << cases[i].name << " and " << cases[j].name;
      }

  // New ranks forget the codes given under the old ones.
  sources.SetRanks({{SourceKind::Properties, {"*"}}});
  // This set had rank 4 before; with a property line alone it has none. "Dimensions" goes the
  // other way, from 0 to 1.
  EXPECT_EQ(sources.Register(SourceKind::Quantities, "BaseQuantities"), 0);
  EXPECT_EQ(RankOf(sources.Register(SourceKind::Properties, "Dimensions")), 1u);
}

TEST(QuantitySourceCodes, SetsBeyondTheMostNumbersKeepTheirRank) {
  QuantitySources sources;
  sources.SetRanks({{SourceKind::Quantities, {"Q*"}}, {SourceKind::Properties, {"*"}}});
  // Uses up the numbers with sets of the lower rank, so the next two sets arrive when none is
  // left.
  for (size_t i = 0; i < kMostSources; ++i) sources.Register(SourceKind::Properties, "P" + std::to_string(i));
  const SourceCode late = sources.Register(SourceKind::Quantities, "Qlate");
  const SourceCode later = sources.Register(SourceKind::Properties, "Plater");
  EXPECT_EQ(RankOf(late), 2u);
  EXPECT_EQ(RankOf(later), 1u);
  // Both late sets get the same number, so it no longer tells them apart. Their ranks, 2 and 1,
  // are still right, and those decide which value a cell keeps.
  EXPECT_EQ(SourceNumberOf(late), kMostSources);
  EXPECT_EQ(SourceNumberOf(later), kMostSources);
}

TEST(QuantitySourceCells, OnlyAnEqualOrHigherRankReplacesACellsSource) {
  QuantitySources sources;
  sources.SetRanks({{SourceKind::Quantities, {"BaseQuantities"}},
                    {SourceKind::Quantities, {"*"}},
                    {SourceKind::Properties, {"*"}}});
  // The four codes have ranks 3, 2, 2 and 1. The middle two are different sets taken by the same
  // line, which gives the case of equal ranks.
  const SourceCode base = sources.Register(SourceKind::Quantities, "BaseQuantities");
  const SourceCode vendor = sources.Register(SourceKind::Quantities, "ArchiCADQuantities");
  const SourceCode other = sources.Register(SourceKind::Quantities, "Custom");
  const SourceCode pset = sources.Register(SourceKind::Properties, "Pset_WallCommon");

  ValueSources cells;
  // Room for two rows of three cells, the range the loops further down check.
  cells.Fit(2, 3);
  struct Step {
    const char* what;
    SourceCode code;
    bool taken;
    SourceCode after;
  };
  // The steps act on one cell in turn, each starting from the source the previous one left, so
  // their order matters. After the step without a source, the cell still holds a rank that can
  // refuse a lower one.
  const std::vector<Step> steps{
      {"a property into an empty cell", pset, true, pset},
      {"a higher rank", vendor, true, vendor},
      {"a lower rank", pset, false, vendor},
      {"an equal rank, another set", other, true, other},
      {"no source: written, the cell keeps its source", 0, true, other},
      {"the highest rank", base, true, base},
      {"a lower rank again", vendor, false, base},
      {"the same set again", base, true, base},
  };
  for (const Step& step : steps) {
    // The result says whether the value may be written; the source then left in the cell is
    // checked separately, because a write without a source changes nothing there.
    EXPECT_EQ(cells.Take(0, 1, step.code), step.taken) << step.what;
    EXPECT_EQ(cells.At(0, 1), step.after) << step.what;
  }
  // Every other cell keeps its own source.
  for (size_t row = 0; row < 2; ++row)
    for (size_t k = 0; k < 3; ++k)
      if (row != 0 || k != 1) {
        EXPECT_EQ(cells.At(row, k), 0) << row << "," << k;
      }
  // The mirrored position of the cell used above, which would show a swap of row and column. The
  // lowest rank is accepted because ranks are compared within a cell, not across the table.
  EXPECT_TRUE(cells.Take(1, 0, pset));
  EXPECT_EQ(cells.At(1, 0), pset);
  EXPECT_EQ(cells.At(0, 1), base);

  // A row past the room made is grown into.
  EXPECT_TRUE(cells.Take(5, 2, vendor));
  // The grown row keeps its source at once: rank 1 is refused after rank 2.
  EXPECT_FALSE(cells.Take(5, 2, pset));
  EXPECT_EQ(cells.At(5, 2), vendor);
  // Row 4 came into being only because row 5 was written, and it starts without a source.
  EXPECT_EQ(cells.At(4, 2), 0);
}

}  // namespace
}  // namespace qto::test
