// A project folder holds one model, whole, end to end with the real `qto`: a conversion that fails
// or is killed at any point leaves the old model, the new one, or a folder the take-off refuses
// with "convert X again", never a mix it accepts; a take-off killed at any point leaves its
// reports all old or all new; another model's folder is not replaced unasked; a second run waits
// for the first; and the next run removes what a killed one left. The faults come from the test
// build's switches (text/fault_injection.h), not from timing.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "text/conversion_manifest.h"
#include "text/folder_lock.h"
#include "support/layers.h"

namespace qto::test {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOldModel = QTO_SOURCE_DIR "/samples/demo-house.ifc";
constexpr const char* kNewModel = QTO_SOURCE_DIR "/samples/small-house.ifc";
constexpr int kPoints = 20;

RunResult Qto(const std::string& arguments, const std::string& environment = "") {
  return test::Run(environment + " timeout 120 " + ShellQuote(BinDir() + "qto") + " " + arguments);
}

std::vector<std::string> TemporaryFilesIn(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir))
    if (IsTemporaryFileName(entry.path().filename().string())) names.push_back(entry.path().filename());
  return names;
}

class ProjectFolder : public ::testing::Test {
 public:
  // The folder's model file, "house.ifc", holding the text of `model`.
  void Place(const char* model) { fs::copy_file(model, dir / "house.ifc", fs::copy_options::overwrite_existing); }
  RunResult Convert(const std::string& environment = "", const std::string& options = "") {
    return Qto("convert " + ShellQuote((dir / "house.ifc").string()) + " " + options, environment);
  }
  RunResult Takeoff(const std::string& options = "", const std::string& environment = "") {
    return Qto("takeoff " + ShellQuote(dir.dir()) + " " + options, environment);
  }
  std::string Elements() { return ReadFile(dir / "_BldgElement_QTO.csv"); }
  // The take-off of the folder as it stands: its element report, or "refused" when the load
  // refuses the folder with the error that says to convert again.
  std::string WhatTheTakeoffSees() {
    const RunResult run = Takeoff();
    if (run.exitCode == 0) return Elements();
    EXPECT_NE(run.err.find(": convert house.ifc again\n"), std::string::npos) << run.err;
    return "refused";
  }

  TempDir dir;
};

// The files of the old model's folder, converted anew, and what its take-off gives.
TEST_F(ProjectFolder, AConversionThatFailsOnAFullDiskLeavesTheOldModelOrAFolderTheTakeoffRefuses) {
  Place(kOldModel);
  ASSERT_EQ(Convert().exitCode, 0);
  const std::string oldElements = WhatTheTakeoffSees();
  Place(kNewModel);
  ASSERT_EQ(Convert().exitCode, 0);
  const std::string newElements = WhatTheTakeoffSees();
  ASSERT_NE(oldElements, newElements);
  // The bytes the new model's class files hold: the disk fills within them.
  std::uintmax_t bytes = 0;
  for (const auto& entry : fs::directory_iterator(dir.path()))
    if (entry.path().extension() == ".csv" && entry.path().filename().string()[0] != '_') bytes += entry.file_size();

  // Which class file the disk fills in depends on how the threads share the work: the folder then
  // holds the old model (no file was put in place yet) or is refused, never a mix.
  int refused = 0;
  for (const std::uintmax_t limit : {std::uintmax_t{10}, bytes / 4, bytes / 2, bytes - 10}) {
    SCOPED_TRACE("full after " + std::to_string(limit) + " of " + std::to_string(bytes) + " bytes");
    Place(kOldModel);
    ASSERT_EQ(Convert().exitCode, 0);
    Place(kNewModel);
    const RunResult failed = Convert("QTO_FAULT_WRITE_FAIL_AFTER_BYTES=" + std::to_string(limit));
    EXPECT_EQ(failed.exitCode, 1) << failed.err;
    EXPECT_NE(failed.err.find("No space left on device"), std::string::npos) << failed.err;
    EXPECT_TRUE(TemporaryFilesIn(dir.path()).empty());
    const std::string sees = WhatTheTakeoffSees();
    EXPECT_TRUE(sees == oldElements || sees == "refused") << "a mixed model was taken off";
    refused += sees == "refused";
  }
  EXPECT_GT(refused, 0) << "the disk filled after a class file was replaced";
}

// Killed after the k-th file it puts in place, at 20 points from the first to the last, a
// conversion leaves a folder the take-off sees as the old model, the new one or refuses; the next
// run removes the killed one's temporary files.
TEST_F(ProjectFolder, AKillAtAnyOfTwentyPointsOfAConversionLeavesNoMixedModel) {
  Place(kNewModel);
  ASSERT_EQ(Convert().exitCode, 0);
  const std::string newElements = WhatTheTakeoffSees();
  const std::optional<ConversionManifest> manifest = ReadManifest(dir.dir());
  ASSERT_TRUE(manifest && manifest->finished);
  // Every file of the set, and the manifest twice: unfinished first, finished last.
  const size_t files = manifest->files.size() + 2;
  fs::remove(dir / "_Conversion.csv");
  Place(kOldModel);
  ASSERT_EQ(Convert().exitCode, 0);
  const std::string oldElements = WhatTheTakeoffSees();

  std::array<int, 3> seen{};  // old, new, refused
  for (int point = 0; point < kPoints; ++point) {
    const size_t k = 1 + point * (files - 1) / (kPoints - 1);
    SCOPED_TRACE("killed after file " + std::to_string(k) + " of " + std::to_string(files));
    Place(kNewModel);
    const RunResult killed = Convert("QTO_FAULT_ABORT_AFTER_FILES=" + std::to_string(k));
    EXPECT_EQ(killed.exitCode, 128 + 9) << killed.err;
    const std::string sees = WhatTheTakeoffSees();
    EXPECT_TRUE(sees == oldElements || sees == newElements || sees == "refused") << "a mixed model was taken off";
    ++seen[sees == oldElements ? 0 : sees == newElements ? 1 : 2];
    // The next run, the old model converted again, leaves nothing of the killed one.
    Place(kOldModel);
    ASSERT_EQ(Convert().exitCode, 0);
    EXPECT_TRUE(TemporaryFilesIn(dir.path()).empty());
    EXPECT_EQ(WhatTheTakeoffSees(), oldElements);
  }
  EXPECT_GT(seen[1], 0) << "the last point is after the finished manifest";
  EXPECT_GT(seen[2], 0) << "the points between give folders the take-off refuses";
}

ino_t InodeOf(const fs::path& path) {
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

// Killed at 20 points of its writing (and once after its files are put in place), a take-off
// leaves its three reports all old or all new; the next one removes its temporary files.
TEST_F(ProjectFolder, AKillAtAnyOfTwentyPointsOfATakeoffLeavesTheReportsAllOldOrAllNew) {
  Place(kNewModel);
  ASSERT_EQ(Convert().exitCode, 0);
  const std::string both = "--format both";
  ASSERT_EQ(Takeoff(both + " --separator tab").exitCode, 0);
  const std::string newElements = Elements();
  const std::uintmax_t bytes = fs::file_size(dir / "_Space_QTO.csv") + fs::file_size(dir / "_BldgElement_QTO.csv");
  const std::array<const char*, 3> reports = {"_Space_QTO.csv", "_BldgElement_QTO.csv", "_QTO.xlsx"};

  std::vector<std::string> points;
  for (int point = 0; point < kPoints; ++point)
    points.push_back("QTO_FAULT_ABORT_AFTER_BYTES=" + std::to_string(point * bytes / kPoints));
  points.push_back("QTO_FAULT_ABORT_AFTER_FILES=1");
  for (const std::string& point : points) {
    SCOPED_TRACE(point);
    const RunResult before = Takeoff(both + " --separator comma");
    ASSERT_EQ(before.exitCode, 0) << before.err;
    EXPECT_TRUE(TemporaryFilesIn(dir.path()).empty()) << "the run after a killed one removes its leftovers";
    const std::string oldElements = Elements();
    std::array<ino_t, 3> old{};
    for (size_t r = 0; r < reports.size(); ++r) old[r] = InodeOf(dir / reports[r]);

    const RunResult killed = Takeoff(both + " --separator tab", point);
    EXPECT_EQ(killed.exitCode, 128 + 9) << killed.err;
    size_t replaced = 0;
    for (size_t r = 0; r < reports.size(); ++r) replaced += InodeOf(dir / reports[r]) != old[r];
    EXPECT_TRUE(replaced == 0 || replaced == reports.size()) << replaced << " of the reports are new";
    EXPECT_EQ(Elements(), replaced ? newElements : oldElements);
  }
}

// Two models in one folder: the second is refused, naming both, unless --replace; the same model
// (its archive, or the file converted again) replaces its own files.
TEST_F(ProjectFolder, AnotherModelsFolderIsNotReplacedUnasked) {
  Place(kOldModel);
  ASSERT_EQ(Convert().exitCode, 0);
  const std::string oldElements = WhatTheTakeoffSees();
  fs::copy_file(kNewModel, dir / "other.ifc");
  const std::string other = ShellQuote((dir / "other.ifc").string());
  for (const char* command : {"convert ", "run ", "check-quantities "}) {
    SCOPED_TRACE(command);
    const RunResult refused = Qto(command + other);
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_NE(refused.err.find("holds the class files of house.ifc; converting other.ifc there would replace them"),
              std::string::npos)
        << refused.err;
    EXPECT_NE(refused.err.find("--out DIR"), std::string::npos) << refused.err;
    EXPECT_NE(refused.err.find("--replace"), std::string::npos) << refused.err;
    EXPECT_EQ(WhatTheTakeoffSees(), oldElements);
  }
  EXPECT_EQ(Qto("convert --replace " + other).exitCode, 0);
  EXPECT_EQ(ReadManifest(dir.dir())->source, "other.ifc");
  EXPECT_NE(WhatTheTakeoffSees(), oldElements);
  fs::copy_file(kNewModel, dir / "house.ifc", fs::copy_options::overwrite_existing);
  EXPECT_EQ(Qto("convert --out " + ShellQuote((dir / "own").string()) + " " + ShellQuote((dir / "house.ifc").string()))
                .exitCode,
            0);
}

// A run that finds the folder taken waits, says so, and gives up after the wait; the folder is as
// it was. The test itself holds the lock, as another run would.
TEST_F(ProjectFolder, ASecondRunWaitsForTheFolderThenFails) {
  Place(kOldModel);
  ASSERT_EQ(Convert().exitCode, 0);
  const std::string oldElements = WhatTheTakeoffSees();
  ASSERT_FALSE(fs::exists(dir / std::string(kFolderLockFileName))) << "no lock file between runs";
  const int held = ::open((dir / std::string(kFolderLockFileName)).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  const std::string folder = dir.path().string();
  Place(kNewModel);
  for (const RunResult& run : {Convert("QTO_LOCK_WAIT_SECONDS=0.3"), Takeoff("", "QTO_LOCK_WAIT_SECONDS=0.3")}) {
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("waiting for another run in " + folder + "\n"), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("another run still writes in this folder"), std::string::npos) << run.err;
  }
  ::close(held);
  EXPECT_EQ(WhatTheTakeoffSees(), oldElements);
}

// The summary line of the element report in what a run wrote to standard error.
std::string ElementSummary(const std::string& err) {
  const size_t at = err.find("_BldgElement_QTO.csv: ");
  return at == std::string::npos ? "" : err.substr(at, err.find('\n', at) - at);
}

// Two runs of two models into one folder at once: each one's reports are its own model's, and the
// folder ends as one of them, whole.
TEST_F(ProjectFolder, TwoRunsAtOnceEachReportTheirOwnModel) {
  Place(kOldModel);
  ASSERT_EQ(Convert().exitCode, 0);
  const std::string oldElements = WhatTheTakeoffSees();
  const std::string oldSummary = ElementSummary(Takeoff().err);
  Place(kNewModel);
  ASSERT_EQ(Convert().exitCode, 0);
  const std::string newElements = WhatTheTakeoffSees();
  const std::string newSummary = ElementSummary(Takeoff().err);
  ASSERT_NE(oldSummary, newSummary);
  fs::remove(dir / "house.ifc");
  TempDir sources;
  fs::copy_file(kOldModel, sources / "a.ifc");
  fs::copy_file(kNewModel, sources / "b.ifc");
  const std::string out = " --replace --out " + ShellQuote(dir.path().string());
  const std::string qto = ShellQuote(BinDir() + "qto");
  const auto one = [&](const char* name) {
    return qto + " run " + ShellQuote((sources / name).string()) + out + " >" + ShellQuote((sources / (std::string(name) + ".out")).string()) +
           " 2>&1; echo $? >>" + ShellQuote((sources / (std::string(name) + ".out")).string());
  };
  const RunResult both = test::Run("(" + one("a.ifc") + ") & (" + one("b.ifc") + ") & wait");
  ASSERT_EQ(both.exitCode, 0);
  for (const auto& [name, summary] : {std::pair{"a.ifc", oldSummary}, std::pair{"b.ifc", newSummary}}) {
    const std::string said = ReadFile(sources / (std::string(name) + ".out"));
    EXPECT_TRUE(said.ends_with("\n0\n")) << said;
    EXPECT_EQ(ElementSummary(said), summary) << name << " reported another model's rows";
  }
  const std::string sees = WhatTheTakeoffSees();
  EXPECT_TRUE(sees == oldElements || sees == newElements) << "the folder holds one model, whole";
}

}  // namespace
}  // namespace qto::test
