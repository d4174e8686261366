// What the readers of placements, curves, profiles and items share while they read a product: the
// file's instances, the options, how deep the current item nests and how many vertices the
// product's solids have taken so far. A reader that meets something it cannot read exactly throws
// Unreadable with the entity's name or a reason word; the item that contains it is then named as
// unread and the product's other items go on.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "geometry/shape_reader.h"
#include "geometry/step_instances.h"
#include "geometry/step_values.h"

namespace qto::geometry {

// Thrown by the readers, caught per representation item (and per placement chain).
struct Unreadable {
  std::string_view reason;  // an entity name as written, or one of the words below
};

inline constexpr std::string_view kBadGeometry = "bad geometry";
inline constexpr std::string_view kMissingReference = "missing reference";
inline constexpr std::string_view kTooDeep = "too deep";
inline constexpr std::string_view kTooComplex = "too complex";
inline constexpr std::string_view kCyclicPlacement = "cyclic placement";
inline constexpr std::string_view kCyclicItem = "cyclic item";

[[noreturn]] inline void Fail(std::string_view reason) { throw Unreadable{reason}; }

class ReadContext {
 public:
  ReadContext(const StepInstances& instances, const ShapeReaderOptions& options)
      : instances_(instances), options_(options) {}

  const ShapeReaderOptions& options() const { return options_; }

  // The instance that a reference value ("#12") names; fails when it is not a reference or names
  // no instance.
  StepInstance Resolve(std::string_view reference) const {
    const std::optional<std::int64_t> id = ReadReference(reference);
    if (!id) Fail(kMissingReference);
    return Find(*id);
  }
  StepInstance Find(std::int64_t id) const {
    const std::optional<StepInstance> instance = instances_.Find(id);
    if (!instance) Fail(kMissingReference);
    return *instance;
  }

  // A number that must be there and finite.
  static double Number(std::string_view value) {
    const std::optional<double> number = ReadNumber(value);
    if (!number) Fail(kBadGeometry);
    return *number;
  }
  // An optional number: `otherwise` when unset ($ or past the end).
  static double NumberOr(std::string_view value, double otherwise) {
    return value.empty() || IsUnset(value) ? otherwise : Number(value);
  }

  // One level deeper for as long as it lives: items in items, curves in curves, profiles derived
  // from profiles. Past options.maxDepth the read fails, so that no input nests the stack away.
  class Nesting {
   public:
    explicit Nesting(ReadContext& context) : context_(context) {
      if (++context_.depth_ > context_.options_.maxDepth) {
        --context_.depth_;
        Fail(kTooDeep);
      }
    }
    ~Nesting() { --context_.depth_; }
    Nesting(const Nesting&) = delete;
    Nesting& operator=(const Nesting&) = delete;

   private:
    ReadContext& context_;
  };

  // Counts vertices made for the current product; fails past options.maxVertices, so that shared
  // faces or nested mapped items cannot multiply a small file into an endless mesh.
  void Charge(size_t vertices) {
    vertices_ += vertices;
    if (vertices_ > options_.maxVertices) Fail(kTooComplex);
  }
  void StartProduct() { vertices_ = 0; }

 private:
  const StepInstances& instances_;
  const ShapeReaderOptions& options_;
  unsigned depth_ = 0;
  size_t vertices_ = 0;
};

}  // namespace qto::geometry
