// The ordered log: lines of work cut into streams reach the log in stream order, the first open
// stream's at once, the others' once every stream before them is closed.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "text/log.h"
#include "support/layers.h"

namespace qto::test {
namespace {

// One step: write `line` to `stream`, or close `stream` when line is empty; then the lines the
// log has received so far.
struct Step {
  size_t stream;
  std::string line;
  std::vector<std::string> out;
};

TEST(OrderedLog, LinesWaitForTheStreamsBeforeThem) {
  struct Case {
    const char* name;
    size_t streams;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases{
      {"the first stream goes out at once, the second after the first closes",
       2,
       {{1, "b1", {}}, {0, "a1", {"a1"}}, {1, "b2", {"a1"}}, {0, "", {"a1", "b1", "b2"}}, {1, "b3", {"a1", "b1", "b2", "b3"}}}},
      {"a stream closed out of turn waits for those before it",
       3,
       {{2, "c1", {}}, {1, "b1", {}}, {1, "", {}}, {0, "a1", {"a1"}}, {0, "", {"a1", "b1", "c1"}}}},
      {"a stream that never closes holds back every later line",
       2,
       {{0, "a1", {"a1"}}, {1, "b1", {"a1"}}, {1, "", {"a1"}}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    LogLines out;
    OrderedLog log(out.sink(), c.streams);
    for (const Step& step : c.steps) {
      if (step.line.empty())
        log.Close(step.stream);
      else
        log.Stream(step.stream)(step.line);
      EXPECT_EQ(out.lines, step.out) << "after " << step.stream << " " << step.line;
    }
  }
}

// Two threads write at once: the log gets every line of the first stream, in order, then every
// line of the second, one call at a time.
TEST(OrderedLog, TwoThreadsGiveTheOrderOfOneThread) {
  constexpr int kLines = 2000;
  std::vector<std::string> received;
  OrderedLog log([&](std::string_view line) { received.emplace_back(line); }, 2);
  {
    std::jthread first([&] {
      const Log sink = log.Stream(0);
      for (int i = 0; i < kLines; ++i) sink("a" + std::to_string(i));
      log.Close(0);
    });
    const Log sink = log.Stream(1);
    for (int i = 0; i < kLines; ++i) sink("b" + std::to_string(i));
  }
  ASSERT_EQ(received.size(), 2u * kLines);
  for (int i = 0; i < kLines; ++i) {
    EXPECT_EQ(received[i], "a" + std::to_string(i));
    EXPECT_EQ(received[kLines + i], "b" + std::to_string(i));
  }
}

}  // namespace
}  // namespace qto::test
