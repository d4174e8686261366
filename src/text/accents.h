// Character substitution. The substitution file "QTO-accents.txt" beside the executable lists, one
// character per line, its IFC form, an HTML form and the character itself. The conversion turns
// IFC forms into characters (FromUnicodeToHtml, then FromHtmlToChar); the load turns HTML forms in
// class files into characters (FromHtmlToChar).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "text/log.h"

namespace qto::text {

struct TFromTo {
  std::string fromStr;  // never empty in a table read from the file
  std::string toStr;
};

// An ordered sequence of pairs, applied first to last. Beside the pairs it keeps a table of their
// first bytes, so that a text holding none of them is recognised in one pass, and a trie of the
// texts to find, so that the pairs occurring in a text are found without searching for each one.
struct TFromToSet {
  std::vector<TFromTo> pairs;

  void Add(std::string fromStr, std::string toStr);
  void Clear();
  bool empty() const { return pairs.empty(); }
  size_t size() const { return pairs.size(); }

  // Index kept by Add and Clear.
  struct TrieNode {
    std::vector<std::pair<unsigned char, uint32_t>> next;  // byte -> node
    std::vector<uint32_t> pairsEndingHere;                 // ascending pair indexes
  };
  std::array<bool, 256> isFirstByte{};
  std::string firstBytes;  // the distinct first bytes, in the order their first pair came
  std::vector<TrieNode> trie;  // trie[0] is the root
};

// The two tables of a run. A conversion or a load owns one and fills it afresh at its start.
struct SubstitutionTables {
  TFromToSet FromUnicodeToHtml;
  TFromToSet FromHtmlToChar;
};

// Applies the pairs in order: each pair replaces every occurrence of its fromStr, left to right
// without overlap, in the result of the pairs before it.
std::string ConvertAccents(const TFromToSet& FromToSet, std::string_view line);
// The same, in place; returns whether the text changed.
bool ConvertAccentsInPlace(const TFromToSet& FromToSet, std::string& text);

enum class AccentsMode {
  Conversion,  // fills both tables and logs "done" at the end
  Load,        // fills FromHtmlToChar only
};

// Reads `exedir` + "QTO-accents.txt" into `tables`, which start empty: every run reads the file
// afresh, so converting the same file twice gives the same class files.
void ReadAccentsFile(AccentsMode mode, const std::string& exedir, SubstitutionTables& tables, const Log& log);

// The pairs of the substitution file's text, for the given mode (no file access, no log).
void ParseAccents(std::string_view text, AccentsMode mode, SubstitutionTables& tables);

}  // namespace qto::text
