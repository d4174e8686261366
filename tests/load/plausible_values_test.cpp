// A file's value beside the geometry's: a unit factor or more than three times between them is
// implausible, whichever of the two is larger; a difference of modelling is not.
#include "load/plausible_values.h"

#include <gtest/gtest.h>

#include <string>

namespace qto::load {
namespace {

TEST(PlausibleValues, NamesTheUnitFactorOrAFactorBeyondThree) {
  struct Case {
    double file;
    double geometry;
    const char* factor;
  };
  const Case cases[] = {
      {199680, 199.68, "1000"},          // a volume in litres
      {199.68, 199680, "1000"},          // either way round
      {1005, 1, "1000"},                 // within 1 % of the factor
      {1015, 1, "more than 3 times"},    // not a unit factor, still implausible
      {2.5e6, 2.5, "10^6"},              // an area in mm²
      {32.808, 10, "0.3048"},            // feet in a metre file
      {107.64, 10, "0.3048²"},           // square feet
      {353.15, 10, "0.3048³"},           // cubic feet
      {3.5, 1, "more than 3 times"},     // a slab's volume on each of its parts
      {2.9, 1, ""},                      // large, but within what modelling gives
      {5.95, 5.065, ""},                 // net against gross
      {0, 4.2, ""},                      // no ratio of a zero
      {4.2, 0, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(std::string(ImplausibleFactor(c.file, c.geometry)), c.factor) << c.file << " against " << c.geometry;
}

TEST(PlausibleValues, TheCheckTakesTheGeometryBeyondFivePerCent) {
  struct Case {
    double file;
    double geometry;
    bool disagrees;
  };
  const Case cases[] = {
      {100, 105, false}, {100, 95, false}, {100, 105.1, true}, {100, 94.9, true}, {0, 0, false}, {0, 1, true},
  };
  for (const Case& c : cases) EXPECT_EQ(DisagreesBeyondCheck(c.file, c.geometry), c.disagrees) << c.file << " " << c.geometry;
}

}  // namespace
}  // namespace qto::load
