/*
 * Turns the ranks file into an ordered list of set patterns, gives each value source a 16-bit code
 * holding its rank and number, and decides cell by cell whether a new value may replace the
 * present one. Ranks have to be set before sources are registered, because a code is fixed by the
 * ranks in force at that moment. Codes from Register then go to Take, which compares only their
 * rank bits, and NameOf turns them back into names.
 */
#include "model/quantity_sources.h"

#include <array>
#include <utility>

#include "text/error.h"
#include "text/files.h"
#include "text/lines.h"
#include "text/text_helpers.h"

namespace qto::model {

namespace {

struct KindName {
  SourceKind kind;
  std::string_view name;
};

constexpr std::array<KindName, 3> kKindNames{{
    {SourceKind::Quantities, "quantities"},
    {SourceKind::Properties, "properties"},
    {SourceKind::TypeProperties, "type-properties"},
}};

}  // namespace

std::string_view SourceKindName(SourceKind kind) {
  for (const KindName& entry : kKindNames)
    if (entry.kind == kind) return entry.name;
  return {};
}

bool SourceKindNamed(std::string_view word, SourceKind& kind) {
  for (const KindName& entry : kKindNames) {
    if (entry.name != word) continue;
    kind = entry.kind;
    return true;
  }
  return false;
}

bool MatchesPattern(std::string_view pattern, std::string_view name) {
  // Greedy with one backtrack point: the last "*" seen takes one more character on a mismatch.
  size_t p = 0;
  size_t n = 0;
  size_t star = std::string_view::npos;
  size_t starFrom = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      starFrom = n;
    } else if (p < pattern.size() && pattern[p] == name[n]) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      // The star takes one more character and matching resumes behind it: "*ab" on "aab" fails at
      // the second "a", restarts at n = 1 and then succeeds.
      p = star + 1;
      n = ++starFrom;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

void QuantitySources::SetRanks(std::vector<SourceRank> ranks) {
  if (ranks.size() > kMostSourceRanks) ranks.resize(kMostSourceRanks);
  ranks_ = std::move(ranks);
  // Names and codes go too, since the codes were built from the old ranks; any code handed out
  // earlier no longer stands for its set.
  names_.clear();
  codes_.clear();
}

SourceCode QuantitySources::Register(SourceKind kind, std::string_view name) {
  // The kind's digit leads the key, so one name under two kinds gets two codes.
  std::string key(1, static_cast<char>('0' + static_cast<int>(kind)));
  key += name;
  if (const auto found = codes_.find(key); found != codes_.end()) return found->second;
  SourceCode code = 0;
  if (kind == SourceKind::Geometry) {
    if (names_.size() < kMostSources) names_.emplace_back(name);
    code = static_cast<SourceCode>(names_.size());
  }
  // The break below leaves only the pattern loop; the test for code 0 is what stops at the highest
  // matching rank.
  for (size_t r = 0; r < ranks_.size() && code == 0 && kind != SourceKind::Geometry; ++r) {
    if (ranks_[r].kind != kind) continue;
    for (const std::string& pattern : ranks_[r].patterns) {
      if (!MatchesPattern(pattern, name)) continue;
      // A type's set is named as such: the same set may also be an element's own.
      if (names_.size() < kMostSources)
        names_.emplace_back(std::string(name) + (kind == SourceKind::TypeProperties ? " (type)" : ""));
      // With three ranks the first line gets 3 and the last 1, so rank 0 stays free for geometry;
      // rank 3 with number 5 gives 12293.
      const auto rank = static_cast<unsigned>(ranks_.size() - r);
      code = static_cast<SourceCode>((rank << kSourceRankShift) | names_.size());
      break;
    }
  }
  // Code 0 is kept as well, so an unranked set is tested against the patterns only once.
  codes_.emplace(std::move(key), code);
  return code;
}

std::string_view QuantitySources::NameOf(SourceCode code) const {
  const size_t number = SourceNumberOf(code);
  return number == 0 || number > names_.size() ? std::string_view() : std::string_view(names_[number - 1]);
}

void ValueSources::Fit(size_t rows, size_t width) {
  if (width_ == 0) width_ = width;
  if (cells_.size() < rows * width_) cells_.resize(rows * width_, 0);
}

bool ValueSources::Take(size_t row, size_t k, SourceCode code) {
  if (code == 0) return true;
  if (k >= width_) return width_ == 0;  // a table whose sources were never set up keeps none
  const size_t i = row * width_ + k;
  if (i >= cells_.size()) cells_.resize((row + 1) * width_, 0);
  SourceCode& cell = cells_[i];
  // Equal ranks pass, which lets the later value win; an empty cell has rank 0 and so accepts any
  // source.
  if (RankOf(code) < RankOf(cell)) return false;
  cell = code;
  return true;
}

std::vector<SourceRank> ReadQuantitySourceRanks(const std::string& path) {
  const std::string text = ReadWholeFile(path);
  std::vector<SourceRank> ranks;
  LineReader lines(text);
  std::string_view line;
  while (lines.Next(line)) {
    if (line.empty() || line.front() == '#') continue;
    std::string_view word;
    std::string_view patterns;
    if (!ExtractFieldFromStrLine(' ', line, word, patterns)) word = line;  // a kind without patterns
    SourceRank rank;
    if (!SourceKindNamed(word, rank.kind))
      throw FileError(path, "unknown source kind \"" + std::string(word) + "\" (quantities, properties or type-properties)");
    while (!patterns.empty()) {
      std::string_view pattern;
      std::string_view rest;
      if (!ExtractFieldFromStrLine(';', patterns, pattern, rest)) pattern = patterns;  // the last one
      // An empty pattern, as between the semicolons of "a;;b", is dropped.
      if (!pattern.empty()) rank.patterns.emplace_back(pattern);
      patterns = rest;
    }
    ranks.push_back(std::move(rank));
  }
  // Checked here because SetRanks would silently cut the surplus ranks.
  if (ranks.size() > kMostSourceRanks)
    throw FileError(path, "more than " + std::to_string(kMostSourceRanks) + " ranks");
  return ranks;
}

}  // namespace qto::model
