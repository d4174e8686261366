#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_support.h"
#include "text/error.h"
#include "text/files.h"
#include "support/layers.h"

namespace qto::test {
namespace {

namespace fs = std::filesystem;

bool HasTempFiles(const fs::path& dir) {
  for (const auto& entry : fs::directory_iterator(dir))
    if (entry.path().filename().string().find(".tmp-") != std::string::npos) return true;
  return false;
}

TEST(SafeFileWriter, CommitReplacesTheTargetWithCrLfLines) {
  test::TempDir dir;
  test::WriteFile(dir / "out.csv", "old");
  SafeFileWriter writer((dir / "out.csv").string());
  writer.WriteLine("a\tb");
  writer.WriteLine("");
  writer.Commit();
  EXPECT_EQ(test::ReadFile(dir / "out.csv"), "a\tb\r\n\r\n");
  EXPECT_FALSE(HasTempFiles(dir.path()));
}

TEST(SafeFileWriter, AnAbandonedWriteLeavesTheOldFileAndNoTemporary) {
  test::TempDir dir;
  test::WriteFile(dir / "out.csv", "old");
  {
    SafeFileWriter writer((dir / "out.csv").string());
    writer.WriteLine("half");
  }
  EXPECT_EQ(test::ReadFile(dir / "out.csv"), "old");
  EXPECT_FALSE(HasTempFiles(dir.path()));
}

// A writer closed ahead of its commit holds its whole text in its temporary file: committed, the
// text replaces the target; dropped, the target stays as it was and no temporary is left.
TEST(SafeFileWriter, ACloseBeforeTheCommitKeepsTheTextForIt) {
  for (const bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "committed" : "dropped");
    test::TempDir dir;
    test::WriteFile(dir / "out.csv", "old");
    {
      SafeFileWriter writer((dir / "out.csv").string());
      writer.WriteLine(std::string(3u << 20, 'x'));  // more than the writer buffers
      writer.WriteLine("end");
      writer.Close();
      EXPECT_EQ(test::ReadFile(dir / "out.csv"), "old");
      EXPECT_THROW(writer.Write("late"), Error);
      if (commit) writer.Commit();
    }
    EXPECT_EQ(test::ReadFile(dir / "out.csv"), commit ? std::string(3u << 20, 'x') + "\r\nend\r\n" : "old");
    EXPECT_FALSE(HasTempFiles(dir.path()));
  }
}

TEST(SafeFileWriter, RefusesAFolderInTheFilesPlaceAndAMissingFolder) {
  test::TempDir dir;
  fs::create_directory(dir / "report.csv");
  EXPECT_THROW(SafeFileWriter((dir / "report.csv").string()), Error);
  EXPECT_THROW(SafeFileWriter((dir / "no" / "such.csv").string()), Error);
}

TEST(ReadWholeFile, ReadsBytesAsTheyAreAndNamesTheFileOnError) {
  test::TempDir dir;
  const std::string bytes("a\0b\xFF\r\n", 6);
  test::WriteFile(dir / "f", bytes);
  EXPECT_EQ(ReadWholeFile((dir / "f").string()), bytes);
  try {
    ReadWholeFile((dir / "missing.txt").string());
    FAIL();
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find("missing.txt"), std::string::npos);
  }
  EXPECT_THROW(ReadWholeFile(dir.path().string()), Error);
}

}  // namespace
}  // namespace qto::test
