#include "text/accents.h"

#include "text/files.h"
#include "text/lines.h"
#include "text/text_helpers.h"

namespace qto {

void TFromToSet::Add(std::string fromStr, std::string toStr) {
  if (!fromStr.empty()) firstBytes.set(static_cast<unsigned char>(fromStr.front()));
  pairs.push_back({std::move(fromStr), std::move(toStr)});
}

void TFromToSet::Clear() {
  pairs.clear();
  firstBytes.reset();
}

namespace {

bool HoldsAnyOf(std::string_view text, const std::bitset<256>& bytes) {
  for (unsigned char c : text)
    if (bytes.test(c)) return true;
  return false;
}

// Replaces every occurrence of `from` in `text` by `to`; returns whether anything was replaced.
bool ReplaceAll(std::string& text, std::string_view from, std::string_view to) {
  size_t at = text.find(from);
  if (at == std::string::npos) return false;
  std::string out;
  out.reserve(text.size() + (to.size() > from.size() ? 16 * (to.size() - from.size()) : 0));
  size_t copied = 0;
  while (at != std::string::npos) {
    out.append(text, copied, at - copied);
    out.append(to);
    copied = at + from.size();
    at = text.find(from, copied);
  }
  out.append(text, copied, std::string::npos);
  text.swap(out);
  return true;
}

}  // namespace

bool ConvertAccentsInPlace(const TFromToSet& FromToSet, std::string& text) {
  // Most texts hold no first byte of any pair: one scan and nothing else.
  if (FromToSet.pairs.empty() || !HoldsAnyOf(text, FromToSet.firstBytes)) return false;

  // A pair can only match when its first byte occurs in the text as it stands; the bytes present
  // are recomputed only after a pair changed the text, so the result stays that of applying every
  // pair in order.
  std::bitset<256> present;
  for (unsigned char c : text) present.set(c);
  bool changed = false;
  for (const TFromTo& pair : FromToSet.pairs) {
    if (pair.fromStr.empty() || !present.test(static_cast<unsigned char>(pair.fromStr.front()))) continue;
    if (!ReplaceAll(text, pair.fromStr, pair.toStr)) continue;
    changed = true;
    present.reset();
    for (unsigned char c : text) present.set(c);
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

}  // namespace qto
