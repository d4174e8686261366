// Where take-off values come from, and which source outranks which. A value of a quantity row is
// supplied by a named set: an element quantity ("BaseQuantities", "ArchiCADQuantities") or a
// property set ("Pset_WallCommon"). "QTO-QuantitySourceRanks.txt" orders the sets by name
// patterns, highest rank first; a value is never replaced by one of a lower rank, and within one
// rank the value read later wins. Every cell of the two quantity tables remembers the source of
// its value, so that the reports can say where the values came from.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "model/layer.h"

namespace qto::model {

// TypeProperties: a property set a type object holds, which passes its values on to the elements
// of that type. Geometry: the quantities measured on the model's geometry, which rank below every
// line of the ranks file and so fill only what no set gave.
enum class SourceKind : uint8_t { Quantities, Properties, TypeProperties, Geometry };

// The kind's word in the ranks file, and back (false when the word is none).
std::string_view SourceKindName(SourceKind kind);
bool SourceKindNamed(std::string_view word, SourceKind& kind);

// One line of the ranks file: the sets of that kind whose name matches one of the patterns.
struct SourceRank {
  SourceKind kind = SourceKind::Quantities;
  std::vector<std::string> patterns;  // "*" stands for any run of characters
};

// Whether the name matches the pattern: exact bytes, "*" any run of them.
bool MatchesPattern(std::string_view pattern, std::string_view name);

// A source's code: its rank in the top four bits (higher outranks lower), its number in the rest.
// Code 0 is a value of no ranked source (a type's attribute, a classification reference), which
// is written as it comes and leaves the cell's source as it was.
using SourceCode = uint16_t;
constexpr unsigned kSourceRankShift = 12;
constexpr size_t kMostSourceRanks = 15;
constexpr size_t kMostSources = (size_t{1} << kSourceRankShift) - 1;
constexpr unsigned RankOf(SourceCode code) { return code >> kSourceRankShift; }
constexpr size_t SourceNumberOf(SourceCode code) { return code & ((1u << kSourceRankShift) - 1); }

// Where the quantities come from: the file's sets alone, the file's sets with the values measured
// on the geometry filling what they leave empty, the geometry alone (to check an exporter), or the
// file's sets checked against the geometry: the geometry's value where it disagrees beyond 5 %.
enum class QuantitiesMode { File, Fill, Geometry, Checked };
struct QuantitiesModeName {
  std::string_view name;
  QuantitiesMode value;
};
inline constexpr std::array<QuantitiesModeName, 4> kQuantitiesModes{{{"file", QuantitiesMode::File},
                                                                     {"fill", QuantitiesMode::Fill},
                                                                     {"geometry", QuantitiesMode::Geometry},
                                                                     {"checked", QuantitiesMode::Checked}}};

class QuantitySources {
 public:
  // The ranks, highest first; at most kMostSourceRanks.
  void SetRanks(std::vector<SourceRank> ranks);
  const std::vector<SourceRank>& ranks() const { return ranks_; }

  // The code of the set of that kind and name, numbered at its first call; 0 when no rank takes
  // the set, whose values are then not read. Sets past kMostSources share the last number. A
  // Geometry source always has a code, of rank 0: below every rank of the file.
  SourceCode Register(SourceKind kind, std::string_view name);
  // The set's name; empty for code 0.
  std::string_view NameOf(SourceCode code) const;

 private:
  std::vector<SourceRank> ranks_;
  std::vector<std::string> names_;  // number - 1 each
  std::unordered_map<std::string, SourceCode> codes_;  // by kind letter + name
};

// The source of every cell of a quantity table, row by row, `width` cells a row.
class ValueSources {
 public:
  // Room for that many rows of that width (a width once set stays).
  void Fit(size_t rows, size_t width);
  SourceCode At(size_t row, size_t k) const {
    const size_t i = row * width_ + k;
    return k < width_ && i < cells_.size() ? cells_[i] : SourceCode{0};
  }
  // Whether a value of that source may replace the cell's; when it may, the cell takes the code.
  // Code 0 always may and changes nothing. A cell beyond the room made is grown into on one
  // thread only: the callers that write on two make room first.
  bool Take(size_t row, size_t k, SourceCode code);
  // The cell's value is gone: it takes a value of any source again.
  void Forget(size_t row, size_t k) {
    const size_t i = row * width_ + k;
    if (k < width_ && i < cells_.size()) cells_[i] = 0;
  }
  void Clear() { *this = ValueSources{}; }

 private:
  size_t width_ = 0;
  std::vector<SourceCode> cells_;
};

// "QTO-QuantitySourceRanks.txt": one rank per line, highest first, "<kind> <pattern>[;<pattern>...]"
// with kind "quantities" or "properties"; empty lines and lines starting with "#" say nothing.
// Throws an Error naming the file for an unknown kind or too many ranks.
std::vector<SourceRank> ReadQuantitySourceRanks(const std::string& path);

}  // namespace qto::model
