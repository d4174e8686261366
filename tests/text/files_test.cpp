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

// Committed leaving the old file to the caller: the target holds the new text in every case; an
// earlier file comes back under the returned name with its old text, while a link in the target's
// place is replaced as a plain commit replaces it, the file it points to untouched.
TEST(SafeFileWriter, ACommitLeavingTheOldFileHandsItBackWhole) {
  enum class Before { Nothing, File, Link };
  struct Case {
    const char* name;
    Before before;
    bool handedBack;
  };
  for (const Case& c : {Case{"no earlier file", Before::Nothing, false}, Case{"an earlier file", Before::File, true},
                        Case{"a link in its place", Before::Link, false}}) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const fs::path target = dir / "out.csv";
    if (c.before == Before::File) test::WriteFile(target, "old");
    if (c.before == Before::Link) {
      test::WriteFile(dir / "elsewhere.csv", "linked");
      fs::create_symlink(dir / "elsewhere.csv", target);
    }
    SafeFileWriter writer(target.string());
    writer.WriteLine(std::string(3u << 20, 'n'));
    const std::string old = writer.CommitLeavingOld();
    EXPECT_FALSE(fs::is_symlink(target));
    EXPECT_EQ(test::ReadFile(target), std::string(3u << 20, 'n') + "\r\n");
    EXPECT_EQ(!old.empty(), c.handedBack);
    if (!old.empty()) {
      EXPECT_EQ(test::ReadFile(old), "old");
      fs::remove(old);
    }
    if (c.before == Before::Link) {
      EXPECT_EQ(test::ReadFile(dir / "elsewhere.csv"), "linked");
    }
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
