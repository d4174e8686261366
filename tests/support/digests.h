// Output digests kept in a file under tests/fixtures/: one line per output, "model, output, size,
// digest" (tab-separated), so that a change of any byte of a class file or report is noticed and
// named. With QTO_UPDATE_DIGESTS=1 the lines are written instead of compared.
#pragma once

#include <string>
#include <vector>
#include "support/layers.h"

namespace qto::test {

// The digest line of one output: model, output name, size and a 64-bit FNV-1a of the content.
std::string DigestLine(const std::string& model, const std::string& output, const std::string& content);

// Compares `lines` with the committed lines of `model` in `digestsFile`, line by line so that a
// failure names the output that changed; or, with QTO_UPDATE_DIGESTS=1, replaces the committed
// lines of `model` by `lines` (the other models' lines stay) and skips.
void ExpectCommittedDigests(const std::string& digestsFile, const std::string& model,
                            const std::vector<std::string>& lines);

}  // namespace qto::test
