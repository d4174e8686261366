// The standard base quantities of a product, measured on its solids: per class the names the
// quantity sets use (Length, NetSideArea, GrossVolume, ...), gross ignoring the openings, net with
// the volume they take out. A measure that the shape does not define (a wall's width where its
// thickness varies) is left out, never estimated. Values are in the file's coordinate units:
// lengths as they are, areas squared, volumes cubed.
#pragma once

#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "geometry/shape_reader.h"
#include "geometry/solid.h"

namespace qto::geometry {

enum class MeasureKind { Length, Area, Volume };

struct MeasuredQuantity {
  std::string_view name;
  MeasureKind kind = MeasureKind::Length;
  double value = 0;
};

// What a product brings besides its body.
struct ProductFacts {
  std::string_view ifcClass;            // as the class list spells it: "IfcWallStandardCase"
  std::optional<double> overallWidth;   // a door's or window's own sizes
  std::optional<double> overallHeight;
};

struct Measurement {
  std::vector<MeasuredQuantity> quantities;
  // The product has openings, but one of them could not be measured against its body: net values
  // are left out.
  bool openingsUnmeasured = false;
};

// The quantities of one product: `shape` its body, `openings` the solids of its voids in the
// product's own frame.
Measurement MeasureBaseQuantities(const ProductFacts& facts, const ProductShape& shape,
                                  std::span<const Solid> openings);

}  // namespace qto::geometry
