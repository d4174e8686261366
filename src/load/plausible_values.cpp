/*
 * Compares two values in two independent ways: by their ratio, the same whichever is larger, and
 * by their difference as a share of the file's value.
 */
#include "load/plausible_values.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qto::load {

namespace {

struct UnitFactor {
  double factor;  // of the larger value to the smaller, either way round
  std::string_view name;
};

constexpr double kFoot = 0.3048;
constexpr std::array<UnitFactor, 5> kUnitFactors{{
    {1e3, "1000"},
    {1e6, "10^6"},
    {1 / kFoot, "0.3048"},
    {1 / (kFoot * kFoot), "0.3048²"},
    {1 / (kFoot * kFoot * kFoot), "0.3048³"},
}};
constexpr double kUnitFactorTolerance = 0.01;
constexpr double kMostPlausibleFactor = 3;
constexpr double kCheckTolerance = 0.05;

}  // namespace

std::string_view ImplausibleFactor(double file, double geometry) {
  // Written as negations so that NaN is turned away too.
  if (!(file > 0) || !(geometry > 0)) return {};
  const double ratio = std::max(file, geometry) / std::min(file, geometry);
  // Unit factors come before the general limit because each exceeds 3: 10 against 3.05 gives
  // 3.279, within 1 % of 3.281, and returns "0.3048".
  for (const UnitFactor& unit : kUnitFactors)
    if (std::abs(ratio - unit.factor) <= kUnitFactorTolerance * unit.factor) return unit.name;
  return ratio > kMostPlausibleFactor ? "more than 3 times" : std::string_view();
}

bool DisagreesBeyondCheck(double file, double geometry) {
  // With a file value of 0, any geometry value other than 0 disagrees.
  return std::abs(geometry - file) > kCheckTolerance * std::abs(file);
}

}  // namespace qto::load
