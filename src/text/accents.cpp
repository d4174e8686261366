#include "text/accents.h"

#include <algorithm>
#include <cstring>

#include "text/files.h"
#include "text/lines.h"
#include "text/text_helpers.h"

namespace qto::text {

void TFromToSet::Add(std::string fromStr, std::string toStr) {
  const auto index = static_cast<uint32_t>(pairs.size());
  if (!fromStr.empty()) {
    bool& first = isFirstByte[static_cast<unsigned char>(fromStr.front())];
    if (!first) firstBytes += fromStr.front();
    first = true;
    if (trie.empty()) trie.emplace_back();
    uint32_t node = 0;
    for (unsigned char c : fromStr) {
      auto& edges = trie[node].next;
      auto edge = std::find_if(edges.begin(), edges.end(), [c](const auto& e) { return e.first == c; });
      if (edge != edges.end()) {
        node = edge->second;
        continue;
      }
      const auto child = static_cast<uint32_t>(trie.size());
      edges.emplace_back(c, child);
      trie.emplace_back();
      node = child;
    }
    trie[node].pairsEndingHere.push_back(index);
  }
  pairs.push_back({std::move(fromStr), std::move(toStr)});
}

void TFromToSet::Clear() {
  pairs.clear();
  isFirstByte.fill(false);
  firstBytes.clear();
  trie.clear();
}

namespace {

bool HoldsAnyFirstByte(std::string_view text, const TFromToSet& set) {
  // Substitution files mostly begin every text to find with one byte ("&"): then one memchr.
  if (set.firstBytes.size() == 1) return !text.empty() && std::memchr(text.data(), set.firstBytes[0], text.size()) != nullptr;
  for (unsigned char c : text)
    if (set.isFirstByte[c]) return true;
  return false;
}

constexpr uint32_t kNone = UINT32_MAX;

// The lowest pair index >= `from` whose fromStr occurs somewhere in `text`, or kNone.
uint32_t FirstOccurringPair(const TFromToSet& set, std::string_view text, uint32_t from) {
  uint32_t best = kNone;
  for (size_t start = 0; start < text.size(); ++start) {
    if (!set.isFirstByte[static_cast<unsigned char>(text[start])]) continue;
    uint32_t node = 0;
    for (size_t at = start; at < text.size(); ++at) {
      const auto& edges = set.trie[node].next;
      const unsigned char c = static_cast<unsigned char>(text[at]);
      auto edge = std::find_if(edges.begin(), edges.end(), [c](const auto& e) { return e.first == c; });
      if (edge == edges.end()) break;
      node = edge->second;
      const auto& ending = set.trie[node].pairsEndingHere;
      auto candidate = std::lower_bound(ending.begin(), ending.end(), from);
      if (candidate != ending.end() && *candidate < best) best = *candidate;
    }
  }
  return best;
}

// Replaces every occurrence of `from` in `text` by `to`, left to right without overlap.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  std::string out;
  out.reserve(text.size() + 16);
  size_t copied = 0;
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, copied)) {
    out.append(text, copied, at - copied);
    out.append(to);
    copied = at + from.size();
  }
  out.append(text, copied, std::string::npos);
  text.swap(out);
}

}  // namespace

bool ConvertAccentsInPlace(const TFromToSet& FromToSet, std::string& text) {
  // Most texts hold no first byte of any pair: one scan and nothing else.
  if (FromToSet.pairs.empty() || !HoldsAnyFirstByte(text, FromToSet)) return false;

  // Pairs are applied in order, but a pair that does not occur in the text as it stands changes
  // nothing; so jump straight to the next pair that occurs, apply it and look again from the pair
  // after it. The result is that of applying every pair one after another.
  bool changed = false;
  for (uint32_t next = 0;;) {
    const uint32_t pair = FirstOccurringPair(FromToSet, text, next);
    if (pair == kNone) break;
    ReplaceAll(text, FromToSet.pairs[pair].fromStr, FromToSet.pairs[pair].toStr);
    changed = true;
    next = pair + 1;
  }
  return changed;
}

std::string ConvertAccents(const TFromToSet& FromToSet, std::string_view line) {
  std::string text(line);
  ConvertAccentsInPlace(FromToSet, text);
  return text;
}

void ParseAccents(std::string_view text, AccentsMode mode, SubstitutionTables& tables) {
  LineReader lines(text);
  std::string_view line;
  while (lines.Next(line)) {
    std::string_view column1, rest, column2, column3;
    ExtractFieldFromStrLine(' ', line, column1, rest);
    if (column1.empty() || rest.empty()) continue;
    ExtractFieldFromStrLine(' ', rest, column2, column3);
    if (column2.empty() || column3.empty()) continue;
    if (mode == AccentsMode::Conversion) tables.FromUnicodeToHtml.Add(std::string(column1), std::string(column2));
    tables.FromHtmlToChar.Add(std::string(column2), std::string(column3));
  }
}

void ReadAccentsFile(AccentsMode mode, const std::string& exedir, SubstitutionTables& tables, const Log& log) {
  log("reading QTO-accents.txt");
  tables.FromUnicodeToHtml.Clear();
  tables.FromHtmlToChar.Clear();
  const std::string content = ReadWholeFile(exedir + "QTO-accents.txt");
  ParseAccents(content, mode, tables);
  if (mode == AccentsMode::Conversion) log("done");
}

}  // namespace qto::text
