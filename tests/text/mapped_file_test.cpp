// Class files are mapped while their rows are read. Another program may shorten or rewrite a file
// meanwhile: reading must not crash then, and the reader must learn that what it read may mix old
// and new bytes.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <string>
#include <utility>

#include "support/file_changes.h"
#include "support/test_support.h"
#include "text/error.h"
#include "text/files.h"
#include "text/mapped_file.h"
#include "support/layers.h"

namespace qto::test {
namespace {

namespace fs = std::filesystem;

// Large enough for many pages, so that shortening leaves mapped pages past the new end.
std::string Rows() {
  std::string rows;
  while (rows.size() < (1u << 20)) rows += "120\tIfcQuantityLength\tLength\t4.\r\n";
  return rows;
}

TEST(FileBytes, HoldsTheBytesAsReadingTheWholeFileGivesThem) {
  test::TempDir dir;
  const std::pair<const char*, std::string> files[] = {
      {"empty", ""}, {"binary", std::string("a\0b\xFF\r\n", 6)}, {"many pages", Rows()}};
  for (const auto& [name, bytes] : files) {
    SCOPED_TRACE(name);
    const std::string path = (dir / name).string();
    test::WriteFile(path, bytes);
    FileBytes file(path);
    EXPECT_EQ(file.view(), ReadWholeFile(path));
    EXPECT_NO_THROW(file.CheckUnchanged());
    // Moved, the bytes stay where they are and the file stays watched.
    FileBytes moved = std::move(file);
    EXPECT_EQ(moved.view(), bytes);
    EXPECT_TRUE(file.view().empty());
    EXPECT_NO_THROW(moved.CheckUnchanged());
  }
}

TEST(FileBytes, FailsAsReadingTheWholeFileDoesNamingTheFile) {
  test::TempDir dir;
  const std::string missing = (dir / "missing.csv").string();
  const std::string pipe = (dir / "pipe.csv").string();
  ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
  for (const std::string& path : {missing, dir.path().string(), pipe}) {
    SCOPED_TRACE(path);
    std::string expected;
    try {
      ReadWholeFile(path);
    } catch (const Error& error) {
      expected = error.what();
    }
    ASSERT_FALSE(expected.empty());
    try {
      FileBytes file(path);
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      EXPECT_EQ(std::string(error.what()), expected);
    }
  }
}

TEST(FileBytes, AFileChangedWhileHeldIsAnErrorNamingItAndNeverACrash) {
  const BusErrorGuard guard;
  for (const FileChange& c : kFileChanges) {
    SCOPED_TRACE(c.name);
    test::TempDir dir;
    const std::string path = (dir / "IfcQuantityLength.csv").string();
    test::WriteFile(path, Rows());
    const FileBytes file(path);
    c.change(path);
    volatile const unsigned sum = TouchEveryByte(file.view());  // past the new end: zeros, not a bus error
    (void)sum;
    try {
      file.CheckUnchanged();
      ADD_FAILURE() << "no error";
    } catch (const Error& error) {
      EXPECT_NE(std::string(error.what()).find(path + ": changed while it was being read"), std::string::npos)
          << error.what();
    }
  }
}

// A file replaced by another one (written beside it and renamed over it, as a conversion does)
// leaves the bytes held whole: nothing to report.
TEST(FileBytes, AFileReplacedByRenameKeepsTheBytesHeld) {
  test::TempDir dir;
  const std::string path = (dir / "IfcQuantityLength.csv").string();
  test::WriteFile(path, Rows());
  const FileBytes file(path);
  test::WriteFile(dir / "new.csv", "1\t2\r\n");
  fs::rename(dir / "new.csv", path);
  EXPECT_EQ(file.view(), Rows());
  EXPECT_NO_THROW(file.CheckUnchanged());
}

}  // namespace
}  // namespace qto::test
