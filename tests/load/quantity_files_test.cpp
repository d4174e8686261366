// The quantity class files of a take-off are read by whichever thread asks: a helper that asks
// before the thread making the targets has opened them waits for it, and leaves when that thread
// ends without opening them.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "load/quantity_files.h"
#include "support/test_support.h"
#include "support/layers.h"

namespace qto::test {
namespace {

TEST(QuantityFiles, AHelperWaitsForTheOpeningAndLeavesWhenItNeverComes) {
  for (const bool opened : {true, false}) {
    SCOPED_TRACE(opened ? "opened" : "never opened");
    TempDir prj;  // holds no class file: every file read fails, and counts as read
    ProjectModel model;
    SubstitutionTables tables;
    QuantityFiles files(LoadContext{model, tables, BinDir(), prj.dir()});
    std::atomic<bool> left{false};
    std::thread helper([&] {
      files.Help();
      left = true;
    });
    // Returning at once, the helper would leave the files to the other thread alone.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(left);
    if (opened) files.Open();
    files.Settle();
    helper.join();
    EXPECT_TRUE(left);
    // Whoever read them, every file is written in its turn: here each with the warning of its
    // failure.
    LogLines log;
    files.ReadAndWriteAll(log.sink());
    size_t warnings = 0;
    for (const std::string& line : log.lines) warnings += line.find("Warning") != std::string::npos;
    EXPECT_EQ(warnings, kQuantityClasses.size());
  }
}

}  // namespace
}  // namespace qto::test
