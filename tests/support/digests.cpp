/*
 * Turns outputs into one-line digests and checks them against a committed text file shared by
 * several models. A line's first tab-separated field is its model, and both the comparison and the
 * rewrite select lines by it. An environment variable decides between the two, and both read the
 * file through the same helper.
 */
#include "support/digests.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "support/test_support.h"
#include "text/lines.h"
#include "support/layers.h"

namespace qto::test {

namespace {

// 64-bit FNV-1a: enough to notice any changed byte, simple enough to need no library.
std::uint64_t Fnv1a(const std::string& bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ull;
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 0x100000001b3ull;
  }
  return hash;
}

std::vector<std::string> ReadDigestLines(const std::string& digestsFile) {
  std::vector<std::string> lines;
  // A missing file counts as empty, so an update can start from nothing, while a comparison stops
  // at the assertion that committed lines exist.
  if (!std::filesystem::exists(digestsFile)) return lines;
  const std::string text = ReadFile(digestsFile);
  LineReader reader(text);
  for (std::string_view line; reader.Next(line);)
    if (!line.empty()) lines.emplace_back(line);
  return lines;
}

// Without a tab, find gives npos and the whole line is the model.
std::string ModelOf(const std::string& line) { return line.substr(0, line.find('\t')); }

// The map writes models back in name order, each keeping its own line order; empty `lines` drops
// the model.
void UpdateDigests(const std::string& digestsFile, const std::string& model, const std::vector<std::string>& lines) {
  std::map<std::string, std::vector<std::string>> byModel;
  for (const std::string& line : ReadDigestLines(digestsFile)) byModel[ModelOf(line)].push_back(line);
  byModel[model] = lines;
  std::string out;
  for (const auto& [name, modelLines] : byModel)
    for (const std::string& line : modelLines) out += line + "\n";
  WriteFile(digestsFile, out);
}

}  // namespace

std::string DigestLine(const std::string& model, const std::string& output, const std::string& content) {
  // Sixteen hex digits, zero-padded, plus the terminating null.
  char digest[17];
  std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(Fnv1a(content)));
  return model + "\t" + output + "\t" + std::to_string(content.size()) + "\t" + digest;
}

void ExpectCommittedDigests(const std::string& digestsFile, const std::string& model,
                            const std::vector<std::string>& lines) {
  if (const char* update = std::getenv("QTO_UPDATE_DIGESTS"); update && *update == '1') {
    UpdateDigests(digestsFile, model, lines);
    GTEST_SKIP() << "digests of " << model << " written to " << digestsFile;
  }
  std::vector<std::string> committed;
  for (const std::string& line : ReadDigestLines(digestsFile))
    if (ModelOf(line) == model) committed.push_back(line);
  ASSERT_FALSE(committed.empty()) << "no committed digests for " << model << " in " << digestsFile;
  EXPECT_EQ(lines.size(), committed.size()) << "number of outputs of " << model;
  // The count check above does not stop the test, so the shorter length bounds the index.
  for (size_t i = 0; i < std::min(lines.size(), committed.size()); ++i) EXPECT_EQ(lines[i], committed[i]);
}

}  // namespace qto::test
