// The folder's lock, the temporary files of dead runs it clears, and files put in place together.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "text/error.h"
#include "text/files.h"
#include "text/folder_lock.h"

namespace qto::text {
namespace {

namespace fs = std::filesystem;

// Checks that one run at a time writes in a folder and that its files change over together. Taking
// a FolderLock clears leftovers with names of the form IsTemporaryFileName accepts, so that form
// must not match other files. Clearing may start only once the lock is held, since a live run's
// temporary files look the same. A CommitGroup holds back the commits of writers used while it is
// open until its own Commit().
TEST(FolderLock, TemporaryFileNamesAreThoseOfTheSafeWriters) {
  for (const char* name : {"IfcWall.csv.tmp-a1B2c3", "_QTO.xlsx.tmp-XXXXXX", "_Space_QTO.csv.tmp-000000"})
    EXPECT_TRUE(IsTemporaryFileName(name)) << name;
  // Each name breaks the form in one place: no suffix, .ifc or no extension before it, or 3 or 7
  // characters after "tmp-" where 6 are needed.
  for (const char* name : {"IfcWall.csv", "house.ifc.tmp-abcdef", "IfcWall.csv.tmp-abc", "notes.tmp-abcdef",
                           "IfcWall.csv.tmp-abcdefg"})
    EXPECT_FALSE(IsTemporaryFileName(name)) << name;
}

TEST(FolderLock, TakingItRemovesTheTemporaryFilesOfDeadRunsAndNoOtherFile) {
  test::TempDir dir;
  for (const char* name : {"IfcWall.csv.tmp-a1B2c3", "_QTO.xlsx.tmp-XXXXXX", "IfcWall.csv", "house.ifc"})
    test::WriteFile(dir / name, "x");
  fs::create_directory(dir / "IfcSlab.csv.tmp-abcdef");  // not a file of ours
  {
    const FolderLock lock(dir.dir(), {});
    EXPECT_TRUE(fs::exists(dir / std::string(kFolderLockFileName)));
  }
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir.path())) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"IfcSlab.csv.tmp-abcdef", "IfcWall.csv", "house.ifc"}))
      << "no lock file once it is let go";
}

TEST(FolderLock, ASecondRunWaitsSaysSoAndGivesUp) {
  test::TempDir dir;
  // An flock lock belongs to the open file description, so this descriptor keeps out a FolderLock
  // in the same process as another run would.
  const int held = ::open((dir / std::string(kFolderLockFileName)).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  test::WriteFile(dir / "IfcWall.csv.tmp-a1B2c3", "a live run's");
  ::setenv("QTO_LOCK_WAIT_SECONDS", "0.2", 1);
  LogLines log;
  try {
    const FolderLock lock(dir.dir(), log.sink());
    // ADD_FAILURE goes on where FAIL would return, so the variable is still unset and the lock let
    // go.
    ADD_FAILURE() << "taken";
  } catch (const Error& e) {
    EXPECT_NE(std::string(e.what()).find(dir.path().string() + ": another run still writes in this folder after 0.2 s"),
              std::string::npos)
        << e.what();
  }
  ::unsetenv("QTO_LOCK_WAIT_SECONDS");
  ::close(held);
  EXPECT_EQ(log.lines, std::vector<std::string>{"waiting for another run in " + dir.path().string()});
  EXPECT_TRUE(fs::exists(dir / "IfcWall.csv.tmp-a1B2c3")) << "a live run's temporary file stays";
}

TEST(CommitGroup, PutsItsFilesInPlaceTogetherOrNone) {
  test::TempDir dir;
  test::WriteFile(dir / "a.csv", "old a");
  test::WriteFile(dir / "b.csv", "old b");
  // Counts every entry, so one temporary file left behind would give 3 instead of 2.
  const auto files = [&] {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path())) names.push_back(entry.path().filename());
    return names.size();
  };
  {
    CommitGroup group;
    SafeFileWriter a((dir.path() / "a.csv").string());
    a.Write("new a");
    a.Commit();
    EXPECT_EQ(test::ReadFile(dir / "a.csv"), "old a") << "not before the group's commit";
    // Left without Commit(): the old files stay, the temporary ones go.
  }
  EXPECT_EQ(test::ReadFile(dir / "a.csv"), "old a");
  EXPECT_EQ(files(), 2u);
  {
    CommitGroup group;
    for (const char* name : {"a.csv", "b.csv"}) {
      SafeFileWriter writer((dir.path() / name).string());
      writer.Write(std::string("new ") + name[0]);
      writer.Commit();
    }
    // Both writers are already destroyed here, so their finished text must outlive them until the
    // group's Commit().
    EXPECT_EQ(test::ReadFile(dir / "b.csv"), "old b");
    group.Commit();
  }
  EXPECT_EQ(test::ReadFile(dir / "a.csv"), "new a");
  EXPECT_EQ(test::ReadFile(dir / "b.csv"), "new b");
  EXPECT_EQ(files(), 2u);
  EXPECT_EQ(CommitGroup::Open(), nullptr);
}

}  // namespace
}  // namespace qto::text
