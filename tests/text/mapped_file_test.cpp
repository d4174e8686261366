// Class files are mapped while their rows are read. Another program may shorten or rewrite a file
// meanwhile: reading must not crash then, and the reader must learn that what it read may mix old
// and new bytes.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <utility>

#include "support/test_support.h"
#include "text/error.h"
#include "text/files.h"
#include "text/mapped_file.h"
#include "support/layers.h"

namespace qto::test {
namespace {

namespace fs = std::filesystem;

// Sums every byte, so that each page is read (the sum kept, so that the reading is not left out).
unsigned TouchEveryByte(std::string_view text) {
  unsigned sum = 0;
  for (unsigned char c : text) sum += c;
  return sum;
}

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

struct ChangeCase {
  const char* name;
  void (*change)(const std::string& path);
};

TEST(FileBytes, AFileChangedWhileHeldIsAnErrorNamingItAndNeverACrash) {
  const ChangeCase cases[] = {
      {"shortened", [](const std::string& path) { ASSERT_EQ(::truncate(path.c_str(), 100), 0); }},
      {"emptied", [](const std::string& path) { ASSERT_EQ(::truncate(path.c_str(), 0), 0); }},
      {"lengthened", [](const std::string& path) {
         const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
         ASSERT_GE(fd, 0);
         ASSERT_EQ(::write(fd, "1\t2\r\n", 5), 5);
         ::close(fd);
       }},
      {"rewritten in place", [](const std::string& path) {
         const int fd = ::open(path.c_str(), O_WRONLY);
         ASSERT_GE(fd, 0);
         ::usleep(20000);  // a later modification time on file systems with coarse clocks
         ASSERT_EQ(::pwrite(fd, "99", 2, 0), 2);
         ::close(fd);
       }},
  };
  const BusErrorGuard guard;
  for (const ChangeCase& c : cases) {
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
