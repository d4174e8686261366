// The substitution file reader on any text, in both modes, and the substitution itself: the
// tables read are applied to the input's first bytes and the result compared with a plain
// pair-by-pair replacement, which the trie-based search must equal.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "text/accents.h"

using namespace qto::text;

namespace {

std::string ReplaceEachPairInTurn(const TFromToSet& set, std::string text) {
  for (const TFromTo& pair : set.pairs) {
    std::string out;
    size_t from = 0;
    for (size_t at = text.find(pair.fromStr); at != std::string::npos; at = text.find(pair.fromStr, from)) {
      out.append(text, from, at - from);
      out += pair.toStr;
      from = at + pair.fromStr.size();
    }
    out.append(text, from);
    text = std::move(out);
  }
  return text;
}

// An upper bound of the converted text's size: each pair may grow its matches to its replacement.
bool SmallEnough(const TFromToSet& set, size_t size) {
  double bound = static_cast<double>(size);
  for (const TFromTo& pair : set.pairs)
    if (pair.toStr.size() > pair.fromStr.size()) bound *= static_cast<double>(pair.toStr.size()) / pair.fromStr.size();
  return bound < (1 << 20);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const AccentsMode mode : {AccentsMode::Conversion, AccentsMode::Load}) {
    SubstitutionTables tables;
    ParseAccents(text, mode, tables);
    if (mode == AccentsMode::Load && !tables.FromUnicodeToHtml.empty()) std::abort();
    const std::string_view sample = text.substr(0, 256);
    for (const TFromToSet* set : {&tables.FromUnicodeToHtml, &tables.FromHtmlToChar}) {
      for (const TFromTo& pair : set->pairs)
        if (pair.fromStr.empty()) std::abort();
      if (!SmallEnough(*set, sample.size())) continue;
      const std::string converted = ConvertAccents(*set, sample);
      if (converted != ReplaceEachPairInTurn(*set, std::string(sample))) std::abort();
      std::string inPlace(sample);
      ConvertAccentsInPlace(*set, inPlace);
      if (inPlace != converted) std::abort();
    }
  }
  return 0;
}
