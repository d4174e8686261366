// The ways another program may change a file while it is mapped, for the tests of the readers that
// map files: each must read on without a crash and then tell that the file changed.
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <string_view>

namespace qto::test {

// Sums every byte, so that each page is read; the caller keeps the sum, so that the reading is not
// left out.
inline unsigned TouchEveryByte(std::string_view text) {
  unsigned sum = 0;
  for (unsigned char c : text) sum += c;
  return sum;
}

struct FileChange {
  const char* name;
  void (*change)(const std::string& path);
};

// Shortened and emptied (mapped pages then lie past the end), lengthened, and rewritten in place
// with the same size.
inline constexpr FileChange kFileChanges[] = {
    {"shortened", [](const std::string& path) { ASSERT_EQ(::truncate(path.c_str(), 100), 0); }},
    {"emptied", [](const std::string& path) { ASSERT_EQ(::truncate(path.c_str(), 0), 0); }},
    {"lengthened", [](const std::string& path) {
       const int fd = ::open(path.c_str(), O_WRONLY | O_APPEND);
       ASSERT_GE(fd, 0);
       ASSERT_EQ(::write(fd, "\r\n", 2), 2);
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

}  // namespace qto::test
