// Guards the take-off's output while it is tuned for speed: `qto run` (with the file's quantities
// alone, as the digests were taken before the geometry was measured) on our sample model, on the
// shared real exports and on a small synthetic model must write the same two reports and the same
// log, byte for byte. The digests were taken from the take-off as it stood before any tuning and
// are kept in tests/fixtures/. After an intended change of the output, regenerate them with
//   QTO_UPDATE_DIGESTS=1 build/tests/test_cli --gtest_filter='SameReports*'
// and review the difference like any other change of the output.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "support/digests.h"
#include "support/test_support.h"
#include "support/layers.h"

namespace qto::test {
namespace {

namespace fs = std::filesystem;

const char* const kDigestsFile = QTO_SOURCE_DIR "/tests/fixtures/report-digests.txt";

// Replaces every occurrence of `from` in `text` by `to`.
std::string ReplaceAll(std::string text, const std::string& from, const std::string& to) {
  for (size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

// Standard error without the summary lines that follow the log, one per report.
std::string LogOf(const std::string& err) {
  std::string log = err;
  for (const char* report : {"\n_Space_QTO.csv: ", "\n_BldgElement_QTO.csv: ", "\n_Material_QTO.csv: "})
    if (const size_t at = log.rfind(report); at != std::string::npos) log.erase(at + 1, log.find('\n', at + 1) - at);
  return log;
}

// Runs `qto run -v` on the model `name` in `project` and digests the reports and the log; the log
// names the temporary folder, which is replaced so that the digest does not depend on it.
std::vector<std::string> RunAndDigest(const test::TempDir& project, const std::string& name) {
  const test::RunResult run = test::Run(test::ShellQuote(test::BinDir() + "qto") + " run -v --quantities file " +
                                        test::ShellQuote((project / name).string()));
  EXPECT_EQ(run.exitCode, 0) << run.err;
  std::vector<std::string> lines;
  lines.push_back(test::DigestLine(name, "_BldgElement_QTO.csv", test::ReadFile(project / "_BldgElement_QTO.csv")));
  lines.push_back(test::DigestLine(name, "_Space_QTO.csv", test::ReadFile(project / "_Space_QTO.csv")));
  lines.push_back(test::DigestLine(name, "_Material_QTO.csv", test::ReadFile(project / "_Material_QTO.csv")));
  lines.push_back(test::DigestLine(name, "log", ReplaceAll(LogOf(run.err), project.dir(), "<folder>/")));
  lines.push_back(test::DigestLine(name, "stdout", ReplaceAll(run.out, project.dir(), "<folder>/")));
  return lines;
}

enum class Source { kOurSample, kShared, kSynthetic };

struct ModelCase {
  const char* name;
  Source source;
};

class SameReports : public ::testing::TestWithParam<ModelCase> {};

TEST_P(SameReports, AsBeforeTuning) {
  const ModelCase& model = GetParam();
  test::TempDir project;
  switch (model.source) {
    case Source::kOurSample:
      fs::copy_file(std::string(QTO_SOURCE_DIR) + "/samples/" + model.name, project / model.name);
      break;
    case Source::kShared: {
      const std::string shared = test::SharedSamplesDir();
      if (shared.empty()) GTEST_SKIP() << "shared samples not found (" QTO_SHARED_SAMPLES ")";
      fs::copy_file(shared + "/" + model.name, project / model.name);
      break;
    }
    case Source::kSynthetic: {
      // About 2 MB with seed 1: every kind of record and relationship of a large export.
      const test::RunResult gen =
          test::Run("python3 " + test::ShellQuote(std::string(QTO_SOURCE_DIR) + "/bench/gen_model.py") + " 2 " +
                    test::ShellQuote((project / model.name).string()) + " 1");
      ASSERT_EQ(gen.exitCode, 0) << "the synthetic model could not be generated: " << gen.err;
      break;
    }
  }
  test::ExpectCommittedDigests(kDigestsFile, model.name, RunAndDigest(project, model.name));
}

INSTANTIATE_TEST_SUITE_P(Models, SameReports,
                         ::testing::Values(ModelCase{"demo-house.ifc", Source::kOurSample},
                                           ModelCase{"AC20-FZK-Haus.ifc", Source::kShared},
                                           ModelCase{"LargeBuilding.ifc", Source::kShared},
                                           ModelCase{"Schependomlaan-kalkzandsteen.ifc", Source::kShared},
                                           ModelCase{"synthetic-2mb.ifc", Source::kSynthetic}),
                         [](const ::testing::TestParamInfo<ModelCase>& info) { return test::TestNameOfModel(info.param.name); });

}  // namespace
}  // namespace qto::test
