// The quantities measured on the geometry: after the class files, the conversion reads the body
// of every space and element of the listed classes, with the openings that void it, and writes
// their base quantities (geometry/base_quantities.h) to the computed-quantity file beside the class
// files, converted into the project's declared units.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "convert/conversion_run.h"
#include "convert/project_units.h"
#include "convert/layer.h"

namespace qto::convert {

struct ComputedQuantitiesOutcome {
  size_t products = 0;  // spaces and elements of the listed classes
  size_t measured = 0;  // those that got at least one quantity
  // Of the others, those read in full that have nothing to measure: no body (an aggregate whose
  // parts carry the geometry), or a body of surfaces that do not close (a tree drawn as planes).
  size_t withoutBody = 0;
  size_t openBody = 0;
  // Log lines for what could not be measured, one per kind.
  std::vector<std::string> warnings;
};

// The measures of every space and element of the converted instances, taken on worker threads while
// the conversion goes on with something else (its class files), and written afterwards.
class ProductMeasures {
 public:
  // Measures every product while `alongside` (if any) runs on a thread of its own; returns when
  // both are done. An error of `alongside` is handed back here, once the workers have stopped; an
  // error of the measuring waits for Write.
  ProductMeasures(const ConversionTables& tables, const std::function<void()>& alongside);
  ~ProductMeasures();
  ProductMeasures(const ProductMeasures&) = delete;
  ProductMeasures& operator=(const ProductMeasures&) = delete;

  // Writes text::kComputedQuantityFileName into `folder` (with a trailing "/"), converted into the
  // resolved `units` of the file.
  ComputedQuantitiesOutcome Write(const std::vector<StatedUnit>& units, const std::string& folder) const;

 private:
  struct Measures;
  std::unique_ptr<Measures> measures_;
};

// The entity relating an element to the openings that void it: the reader gathers its ids for the
// measures.
inline constexpr std::string_view kOpeningRelationEntity = "IFCRELVOIDSELEMENT";

// Removes an earlier conversion's computed-quantity file from `folder`, if there is one.
void RemoveComputedQuantities(const std::string& folder);

}  // namespace qto::convert
