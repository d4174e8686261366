// The task group: every thread is joined on every way out, the first error in time is the one
// handed back, and the caller's own error is never replaced by a task's.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>

#include "text/task_group.h"
#include "support/layers.h"

namespace qto::test {
namespace {

TEST(TaskGroup, WaitJoinsEveryTaskAndSeesTheirWork) {
  std::atomic<int> done = 0;
  TaskGroup group;
  for (int t = 0; t < 4; ++t) group.Run([&] { ++done; });
  group.Wait();
  EXPECT_EQ(done, 4);
  group.Wait();  // nothing left to hand back
}

TEST(TaskGroup, WaitHandsBackTheErrorThrownFirstOnceAndJoinsTheRest) {
  std::atomic<bool> slowEnded = false;
  TaskGroup group;
  // The first error is in before the other task starts: Join ends the first task and keeps its
  // error.
  group.Run([] { throw std::runtime_error("first"); });
  group.Join();
  group.Run([] { throw std::runtime_error("second"); });
  group.Run([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    slowEnded = true;
  });
  try {
    group.Wait();
    FAIL() << "no error handed back";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "first");
  }
  EXPECT_TRUE(slowEnded);
  // The other error is still there for the next wait; each is handed back once.
  EXPECT_THROW(group.Wait(), std::runtime_error);
  EXPECT_NO_THROW(group.Wait());
}

TEST(TaskGroup, WaitForOneTaskHandsBackOnlyItsError) {
  TaskGroup group;
  const size_t fine = group.Run([] {});
  const size_t failing = group.Run([] { throw std::runtime_error("part 1"); });
  EXPECT_NO_THROW(group.Wait(fine));
  EXPECT_THROW(group.Wait(failing), std::runtime_error);
  EXPECT_NO_THROW(group.Wait(failing));
}

// A caller that leaves with an error of its own: the group stops and joins a task that would
// otherwise wait forever, and the caller's error is the one that arrives.
TEST(TaskGroup, LeavingWithTheCallersErrorStopsJoinsAndKeepsThatError) {
  std::atomic<bool> taskEnded = false;
  try {
    TaskGroup group;
    group.Run([&](std::stop_token stop) {
      while (!stop.stop_requested()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      taskEnded = true;
      throw std::logic_error("the task's error");
    });
    throw std::runtime_error("the caller's error");
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "the caller's error");
  }
  EXPECT_TRUE(taskEnded);
}

TEST(TaskGroup, JoinKeepsTheErrorsForALaterWait) {
  TaskGroup group;
  group.Run([] { throw std::runtime_error("kept"); });
  group.Join();
  EXPECT_THROW(group.Wait(), std::runtime_error);
}

}  // namespace
}  // namespace qto::test
