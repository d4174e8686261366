#include "convert/computed_quantities.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <filesystem>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>

#include "convert/element_classes.h"
#include "geometry/base_quantities.h"
#include "geometry/item_reader.h"
#include "geometry/shape_reader.h"
#include "geometry/step_values.h"
#include "geometry/swept_solids.h"
#include "text/files.h"
#include "text/measure_text.h"
#include "text/task_group.h"

namespace qto::convert {

namespace {

using geometry::MeasureKind;
using geometry::StepInstances;

constexpr std::array<std::string_view, 3> kKindWords{"Length", "Area", "Volume"};

// One space or element to measure, in class-file order.
struct Product {
  std::string_view id;    // as the class file writes it
  std::int64_t number = 0;
  std::string_view ifcClass;
};

// Why a product read in full got no quantity: it has no body, or its body is surfaces that do not
// close (a tree drawn as crossed planes), so that nothing it has can be measured.
enum class Gap { None, NoBody, OpenBody };

struct Result {
  std::vector<geometry::MeasuredQuantity> quantities;
  std::vector<std::string_view> unread;
  bool openingsUnmeasured = false;
  Gap gap = Gap::None;
  bool fromParts = false;  // the sums of its parts' volumes: an aggregate without a body
};

Gap GapOf(const geometry::ProductShape& shape, const Result& result) {
  if (!result.quantities.empty() || !shape.unread.empty()) return Gap::None;
  if (!shape.hasBody) return Gap::NoBody;
  const bool open = std::any_of(shape.solids.begin(), shape.solids.end(),
                                [](const geometry::Solid& solid) { return !solid.closed; });
  return open ? Gap::OpenBody : Gap::None;
}

bool IsMeasuredClass(std::string_view ifcClass) {
  if (ifcClass == "IfcSpace") return true;
  if (ifcClass.starts_with("IfcQuantity")) return false;
  const auto classes = TakeOffClasses();
  return std::find(classes.begin(), classes.end(), ifcClass) != classes.end();
}

std::vector<Product> ProductsOf(const ConversionTables& tables) {
  std::vector<Product> products;
  std::unordered_set<std::string_view> seen;
  for (const TifcClassItem& item : tables.ifcClassItemList) {
    if (!IsMeasuredClass(item.IfcClass) || !seen.insert(item.IfcClass).second) continue;
    for (const TifcInstance& instance : item.instances) {
      const std::string_view id = instance.Instance_Id();
      std::int64_t number = 0;
      if (ReadWholeNumber(id, number)) products.push_back({id, number, item.IfcClass});
    }
  }
  return products;
}

// The openings of each element: the relating element and the opening of every IfcRelVoidsElement.
std::unordered_map<std::int64_t, std::vector<std::int64_t>> OpeningsByElement(const StepInstances& instances) {
  std::unordered_map<std::int64_t, std::vector<std::int64_t>> openings;
  for (const std::int64_t id : instances.IdsOf(kOpeningRelationEntity)) {
    const auto relation = instances.Find(id);
    if (!relation) continue;
    const geometry::Attributes attributes(relation->attributes);
    const auto element = geometry::ReadReference(attributes[4]);
    const auto opening = geometry::ReadReference(attributes[5]);
    if (element && opening) openings[*element].push_back(*opening);
  }
  return openings;
}

// The ids of the instances of a listed class, in file order.
std::vector<std::int64_t> ListedIds(const ConversionTables& tables, std::string_view ifcClass) {
  std::vector<std::int64_t> ids;
  for (const TifcClassItem& item : tables.ifcClassItemList) {
    if (item.IfcClass != ifcClass) continue;
    for (const TifcInstance& listed : item.instances) {
      std::int64_t id = 0;
      if (ReadWholeNumber(listed.Instance_Id(), id)) ids.push_back(id);
    }
    break;
  }
  return ids;
}

// A plane angle unit's size in radians: 1 for the radian, a conversion-based unit's factor (its
// measure's value, in radians), the degree for one without a usable factor; none for a unit of
// another type.
std::optional<double> RadiansOf(const StepInstances& instances, std::int64_t unitId) {
  constexpr double kDegree = 3.14159265358979323846 / 180;
  const auto unit = instances.Find(unitId);
  if (!unit) return std::nullopt;
  const geometry::Attributes attributes(unit->attributes);
  if (geometry::ReadEnumeration(attributes[1]) != "PLANEANGLEUNIT") return std::nullopt;
  if (unit->entity == "IFCSIUNIT") return 1.0;
  if (const auto factor = geometry::ReadReference(attributes[3])) {
    if (const auto measure = instances.Find(*factor)) {
      const auto value = geometry::ReadNumber(geometry::Attributes(measure->attributes)[0]);
      if (value && *value > 0) return *value;
    }
  }
  return kDegree;
}

// The size of the project's plane angle unit in radians: the one the project's unit assignment
// names (its UnitsInContext, else the file's first assignment). A file may define a degree it does
// not assign: its angles are still in radians. Where no assignment names an angle unit, degrees if
// the file defines a conversion-based angle unit, radians otherwise. Units, assignments and the
// project are listed classes, so their instances are at hand without a walk over every instance.
double RadiansPerAngleUnit(const ConversionTables& tables) {
  const StepInstances& instances = tables.everyInstance;
  const std::vector<std::int64_t> assignments = ListedIds(tables, "IfcUnitAssignment");
  std::optional<std::int64_t> assignment;
  if (!assignments.empty()) assignment = assignments.front();
  for (const std::int64_t projectId : ListedIds(tables, "IfcProject")) {
    const auto project = instances.Find(projectId);
    if (!project) continue;
    if (const auto named = geometry::ReadReference(geometry::Attributes(project->attributes)[8])) assignment = *named;
    break;
  }
  if (assignment) {
    if (const auto units = instances.Find(*assignment); units && units->entity == "IFCUNITASSIGNMENT") {
      if (const auto list = geometry::ReadList(geometry::Attributes(units->attributes)[0])) {
        geometry::ValueCursor cursor(*list);
        while (const std::optional<std::string_view> unit = cursor.Next()) {
          const auto id = geometry::ReadReference(*unit);
          if (const std::optional<double> radians = id ? RadiansOf(instances, *id) : std::nullopt) return *radians;
        }
      }
    }
  }
  for (const std::int64_t id : ListedIds(tables, "IfcConversionBasedUnit")) {
    if (const std::optional<double> radians = RadiansOf(instances, id)) return *radians;
  }
  return 1;
}

// Doors and windows are measured by the opening they fill, from their own overall sizes.
bool IsDoorOrWindow(std::string_view ifcClass) {
  return ifcClass.find("Door") != std::string_view::npos || ifcClass.find("Window") != std::string_view::npos;
}

// A door's or a window's OverallHeight and OverallWidth, its 9th and 10th attributes.
void ReadOverallSizes(std::string_view attributes, geometry::ProductFacts& facts) {
  if (!IsDoorOrWindow(facts.ifcClass)) return;
  const geometry::Attributes list(attributes);
  facts.overallHeight = geometry::ReadNumber(list[8]);
  facts.overallWidth = geometry::ReadNumber(list[9]);
}

Result Measure(const Product& product, const StepInstances& instances,
               const std::unordered_map<std::int64_t, std::vector<std::int64_t>>& openingsByElement,
               geometry::ShapeReader& reader) {
  Result result;
  const auto instance = instances.Find(product.number);
  if (!instance) return result;
  geometry::ProductFacts facts;
  facts.ifcClass = product.ifcClass;
  ReadOverallSizes(instance->attributes, facts);
  geometry::ProductShape shape = reader.ReadProduct(instance->attributes);
  result.unread = shape.unread;

  // The openings' solids in the element's own frame.
  std::vector<geometry::Solid> openings;
  bool openingsRead = true;
  if (const auto found = openingsByElement.find(product.number); found != openingsByElement.end() && shape.placement) {
    const std::optional<geometry::Transform> toElement = geometry::Inverse(*shape.placement);
    for (const std::int64_t id : found->second) {
      const auto opening = instances.Find(id);
      if (!opening || !toElement) {
        openingsRead = false;
        continue;
      }
      geometry::ProductShape openingShape = reader.ReadProduct(opening->attributes);
      if (!openingShape.placement || openingShape.solids.empty() || !openingShape.unread.empty()) openingsRead = false;
      if (!openingShape.placement) continue;
      const geometry::Transform relative = geometry::Compose(*toElement, *openingShape.placement);
      for (const geometry::Solid& solid : openingShape.solids) openings.push_back(geometry::Transformed(solid, relative));
    }
  }
  // A body read only in part would be measured short.
  if (!shape.unread.empty()) shape.solids.clear();
  geometry::Measurement measurement = geometry::MeasureBaseQuantities(facts, shape, openings);
  result.openingsUnmeasured = measurement.openingsUnmeasured || (!openingsRead && !shape.solids.empty());
  if (result.openingsUnmeasured) {
    // Net values need every opening.
    std::erase_if(measurement.quantities, [](const geometry::MeasuredQuantity& q) { return q.name.starts_with("Net"); });
  }
  result.quantities = std::move(measurement.quantities);
  result.gap = GapOf(shape, result);
  return result;
}

// A quantity the product was given, by name.
std::optional<double> ValueOf(const Result& result, std::string_view name) {
  for (const geometry::MeasuredQuantity& quantity : result.quantities)
    if (quantity.name == name) return quantity.value;
  return std::nullopt;
}

// An aggregate without a body of its own (an assembly, a slab of parts) gets the sum of its parts'
// volumes, when every part was measured and has that volume: a part left out would make the sum
// short. Only volumes add up across parts; areas of a slab's layers would count its area once per
// layer. Parts that are aggregates themselves are summed first.
void SumParts(const ConversionTables& tables, const std::vector<Product>& products, std::vector<Result>& results) {
  std::unordered_map<std::int64_t, size_t> indexOf;
  for (size_t p = 0; p < products.size(); ++p) indexOf.emplace(products[p].number, p);
  std::unordered_map<std::int64_t, std::vector<std::int64_t>> partsOf;
  for (const std::int64_t id : ListedIds(tables, "IfcRelAggregates")) {
    const auto relation = tables.everyInstance.Find(id);
    if (!relation) continue;
    const geometry::Attributes attributes(relation->attributes);
    const auto whole = geometry::ReadReference(attributes[4]);
    const auto related = geometry::ReadList(attributes[5]);
    if (!whole || !related || !indexOf.count(*whole)) continue;
    geometry::ValueCursor cursor(*related);
    while (const std::optional<std::string_view> part = cursor.Next())
      if (const auto partId = geometry::ReadReference(*part)) partsOf[*whole].push_back(*partId);
  }
  constexpr std::array<std::string_view, 2> kSummed{"GrossVolume", "NetVolume"};
  // Each pass settles the aggregates whose parts are settled; nesting is a few levels deep.
  for (bool changed = true; changed;) {
    changed = false;
    for (const auto& [whole, parts] : partsOf) {
      Result& result = results[indexOf.at(whole)];
      if (result.gap != Gap::NoBody || !result.quantities.empty()) continue;
      std::array<std::optional<double>, kSummed.size()> sums;
      sums.fill(0.0);
      for (const std::int64_t part : parts) {
        const auto found = indexOf.find(part);
        for (size_t k = 0; k < kSummed.size(); ++k) {
          const std::optional<double> value =
              found == indexOf.end() ? std::nullopt : ValueOf(results[found->second], kSummed[k]);
          if (value && sums[k]) *sums[k] += *value;
          else sums[k] = std::nullopt;
        }
      }
      for (size_t k = 0; k < kSummed.size(); ++k)
        if (sums[k]) result.quantities.push_back({kSummed[k], MeasureKind::Volume, *sums[k]});
      if (result.quantities.empty()) continue;
      result.gap = Gap::None;
      result.fromParts = true;
      changed = true;
    }
  }
}

// Why a product got no quantity, in the words of the reports' NoQuantityReason; empty when it has
// one. A body read only in part names the item kinds not read ("IfcAdvancedBrep not read"), or
// what was wrong with an item ("bad geometry").
std::string ReasonOf(const Product& product, const Result& result) {
  if (!result.quantities.empty()) return {};
  if (IsDoorOrWindow(product.ifcClass)) return "no OverallWidth or OverallHeight";
  if (!result.unread.empty()) {
    std::vector<std::string> kinds;
    for (const std::string_view kind : result.unread) {
      // Entity names are upper case in the file; a broken item's reason is in words.
      const bool entity = std::none_of(kind.begin(), kind.end(), [](char c) { return c == ' ' || (c >= 'a' && c <= 'z'); });
      kinds.push_back(entity ? geometry::SpelledEntity(kind) + " not read" : std::string(kind));
    }
    std::sort(kinds.begin(), kinds.end());
    kinds.erase(std::unique(kinds.begin(), kinds.end()), kinds.end());
    std::string reason;
    for (const std::string& kind : kinds) reason += (reason.empty() ? "" : "; ") + kind;
    return reason;
  }
  switch (result.gap) {
    case Gap::NoBody: return "no body";
    case Gap::OpenBody: return "surfaces that do not close";
    case Gap::None: break;
  }
  return "nothing to measure in its body";
}

// Area and volume factors from the coordinates' units (the project's length unit) into the
// project's area and volume units.
struct UnitFactors {
  double area = 1;
  double volume = 1;
};

UnitFactors FactorsOf(const std::vector<StatedUnit>& units) {
  const auto project = [&](std::string_view type) -> const StatedUnit* {
    for (const StatedUnit& unit : units)
      if (unit.type == type && (unit.use == "project" || unit.use == "derived")) return &unit;
    return nullptr;
  };
  UnitFactors factors;
  const StatedUnit* length = project("LENGTHUNIT");
  if (!length || !(length->toSI > 0)) return factors;
  if (const StatedUnit* area = project("AREAUNIT"); area && area->toSI > 0)
    factors.area = length->toSI * length->toSI / area->toSI;
  if (const StatedUnit* volume = project("VOLUMEUNIT"); volume && volume->toSI > 0)
    factors.volume = length->toSI * length->toSI * length->toSI / volume->toSI;
  return factors;
}

}  // namespace

void RemoveComputedQuantities(const std::string& folder) {
  std::error_code ignored;
  std::filesystem::remove(std::filesystem::path(folder + std::string(kComputedQuantityFileName)), ignored);
}

struct ProductMeasures::Measures {
  std::vector<Product> products;
  std::vector<Result> results;
  std::exception_ptr error;  // of the measuring, handed back by Write
};

namespace {

// Products [begin, end) of a worker's turn.
struct Block {
  size_t begin = 0;
  size_t end = 0;
  size_t size() const { return end - begin; }
};

// The next block of products from `next` on: up to 64, fewer as the end nears, so that the workers
// end together rather than one finishing a large block alone (a few products, a boolean cut among
// them, take as long as hundreds of plain ones).
Block TakeBlock(std::atomic<size_t>& next, size_t count, size_t workers) {
  constexpr size_t kMostProducts = 64;
  size_t begin = next.load();
  size_t size = 0;
  do {
    if (begin >= count) return {};
    size = std::clamp<size_t>((count - begin) / (8 * workers), 1, kMostProducts);
  } while (!next.compare_exchange_weak(begin, begin + size));
  return {begin, begin + size};
}

}  // namespace

ProductMeasures::ProductMeasures(const ConversionTables& tables, const std::function<void()>& alongside)
    : measures_(std::make_unique<Measures>()) {
  Measures& m = *measures_;
  const StepInstances& instances = tables.everyInstance;
  std::unordered_map<std::int64_t, std::vector<std::int64_t>> openingsByElement;
  geometry::ShapeReaderOptions options;
  std::atomic<size_t> next{0};
  std::atomic<bool> stop{false};
  // The class files are written from the start, while the products and their openings are found;
  // the products are measured meanwhile too. When the writing fails, the measures are not wanted
  // any more: the workers stop at their next block.
  TaskGroup writing;
  if (alongside)
    writing.Run([&alongside, &stop] {
      try {
        alongside();
      } catch (...) {
        stop = true;
        throw;
      }
    });
  // A measuring error waits for Write; the writing's own error is the one thrown here.
  m.error = ErrorOf([&] {
    m.products = ProductsOf(tables);
    m.results.resize(m.products.size());
    openingsByElement = OpeningsByElement(instances);
    options.radiansPerAngleUnit = RadiansPerAngleUnit(tables);
    // Products are measured in blocks by a few workers, each with a reader (and its caches) of its
    // own.
    const size_t workers = WorkerCount();
    TaskGroup::ForEachPart(workers, [&](size_t) {
      geometry::ShapeReader reader(instances, options);
      for (Block block; !stop && (block = TakeBlock(next, m.products.size(), workers)).size() > 0;)
        for (size_t p = block.begin; p < block.end; ++p)
          m.results[p] = Measure(m.products[p], instances, openingsByElement, reader);
    });
    SumParts(tables, m.products, m.results);
  });
  writing.Wait();
}

ProductMeasures::~ProductMeasures() = default;

ComputedQuantitiesOutcome ProductMeasures::Write(const std::vector<StatedUnit>& units, const std::string& folder) const {
  const Measures& m = *measures_;
  if (m.error) std::rethrow_exception(m.error);
  const std::vector<Product>& products = m.products;
  const std::vector<Result>& results = m.results;

  const UnitFactors factors = FactorsOf(units);
  ComputedQuantitiesOutcome outcome;
  outcome.products = products.size();
  size_t rows = 0;
  for (const Result& result : results) rows += std::max<size_t>(result.quantities.size(), 1);
  SafeFileWriter writer(folder + std::string(kComputedQuantityFileName));
  char count[24];
  const auto [end, ec] = std::to_chars(count, count + sizeof count, rows);
  writer.WriteLine("IfcComputedQuantity(" + std::string(count, end) + ")");
  writer.WriteLine("ID\tName\tKind\tValue");
  std::map<std::string, size_t> unreadKinds;  // by entity, products
  size_t openingsUnmeasured = 0;
  std::string row;
  for (size_t p = 0; p < products.size(); ++p) {
    const Result& result = results[p];
    if (!result.quantities.empty()) ++outcome.measured;
    std::unordered_set<std::string_view> kinds(result.unread.begin(), result.unread.end());
    for (const std::string_view kind : kinds) ++unreadKinds[geometry::SpelledEntity(kind)];
    if (result.openingsUnmeasured) ++openingsUnmeasured;
    if (result.gap == Gap::NoBody) ++outcome.withoutBody;
    if (result.gap == Gap::OpenBody) ++outcome.openBody;
    for (const geometry::MeasuredQuantity& quantity : result.quantities) {
      double value = quantity.value;
      if (quantity.kind == MeasureKind::Area) value *= factors.area;
      if (quantity.kind == MeasureKind::Volume) value *= factors.volume;
      row.assign(products[p].id);
      row += '\t';
      row += quantity.name;
      row += '\t';
      row += kKindWords[static_cast<size_t>(quantity.kind)];
      row += '\t';
      row += FormatMeasure(value);
      if (result.fromParts) {
        row += '\t';
        row += kPartsSourceName;
      }
      writer.WriteLine(row);
    }
    if (result.quantities.empty()) {
      row.assign(products[p].id);
      row += '\t';
      row += kNoQuantityName;
      row += '\t';
      row += kNoQuantityKind;
      row += '\t';
      row += ReasonOf(products[p], result);
      writer.WriteLine(row);
    }
  }
  writer.Commit();
  const auto elements = [](size_t n) { return std::to_string(n) + (n == 1 ? " element" : " elements"); };
  for (const auto& [kind, n] : unreadKinds)
    outcome.warnings.push_back(elements(n) + " with " + kind + ": no computed quantities");
  if (openingsUnmeasured > 0)
    outcome.warnings.push_back(elements(openingsUnmeasured) +
                               " with openings that could not be measured: no net quantities");
  return outcome;
}

}  // namespace qto::convert
