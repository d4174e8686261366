// Measured values as the reports write them. A value is kept as its text, exactly as the file
// wrote it; only a value with more than 12 significant digits (binary noise such as
// 330.960000000001 from the exporter's arithmetic) or one that is converted into another unit is
// written anew, with at most 12 significant digits and no exponent.
#pragma once

#include <string>
#include <string_view>

namespace qto::text {

inline constexpr int kMeasureDigits = 12;

// The number `text` holds (an optional sign, digits with an optional point, an optional exponent),
// or false for anything else, an empty text included.
bool ParseMeasure(std::string_view text, double& value);

// `value` with at most kMeasureDigits significant digits, in plain decimal notation, without
// trailing zeros after the point ("330.96", "0.000001", "-600", "0").
std::string FormatMeasure(double value);

// Rewrites `text` when it is a number that must be written anew: multiplied by `factor` when the
// factor is not 1, or with more than kMeasureDigits significant digits. Returns false (and leaves
// `out` alone) when the text stays as written: not a number, or a number that fits as it is.
bool RewriteMeasure(std::string_view text, double factor, std::string& out);

}  // namespace qto::text

namespace qto::text {

// The units a conversion found in the IFC file, written beside the class files in their format:
// the title, the header "ID UnitType Symbol FactorToSI Use" and one row per unit.
inline constexpr std::string_view kUnitsFileName = "_Units.csv";

// The quantities the conversion measured on the geometry, in the class-file format: the title,
// the header "ID Name Kind Value" and one row per quantity of a space or element, its value in the
// project's units. A row of an aggregate without a body, summed from its parts, has a fifth field,
// kPartsSourceName, which names its source. A space or element measured without any quantity has
// one row of kind kNoQuantityKind instead, whose value is the reason ("no body"); older files have
// none of those.
inline constexpr std::string_view kComputedQuantityFileName = "IfcComputedQuantity.csv";
inline constexpr std::string_view kPartsSourceName = "parts";
inline constexpr std::string_view kNoQuantityName = "NoQuantityReason";
inline constexpr std::string_view kNoQuantityKind = "Reason";

}  // namespace qto::text
