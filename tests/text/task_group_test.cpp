// The task group: every thread is joined on every way out, the first error in time is the one
// handed back, and the caller's own error is never replaced by a task's.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <set>
#include <stdexcept>
#include <thread>
#include <vector>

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

// Waits, at most a few seconds, until the token asks to stop.
void AwaitStop(const std::stop_token& stop) {
  for (int ms = 0; ms < 5000 && !stop.stop_requested(); ++ms) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

TEST(TaskGroupForEachPart, RunsEveryPartOnceOnAtMostTheWorkersTheCallerAmongThem) {
  for (size_t n : {0, 1, 2, 3, 7, 100}) {
    SCOPED_TRACE("parts " + std::to_string(n));
    std::vector<std::atomic<int>> runs(n);
    std::mutex mutex;
    std::set<std::thread::id> threads;
    TaskGroup::ForEachPart(n, [&](size_t k) {
      ++runs[k];
      std::lock_guard lock(mutex);
      threads.insert(std::this_thread::get_id());
    });
    for (size_t k = 0; k < n; ++k) EXPECT_EQ(runs[k], 1) << "part " << k;
    EXPECT_LE(threads.size(), std::min(n, WorkerCount()));
    // One part needs no thread of its own.
    if (n == 1) {
      EXPECT_TRUE(threads.contains(std::this_thread::get_id()));
    }
  }
}

TEST(TaskGroupForEachPart, TheFirstErrorWinsAfterEveryRunningPartHasEnded) {
  // Part 0 fails once part 1 runs beside it, and part 1 only once part 0's error has stopped the
  // rest: part 1 ends before the call returns, and its error loses. With one worker, part 1 never
  // begins.
  const bool beside = WorkerCount() > 1;
  std::atomic<bool> laterBegun = false;
  std::atomic<bool> laterEnded = false;
  try {
    TaskGroup::ForEachPart(2, [&](size_t k, std::stop_token stop) {
      if (k == 0) {
        for (int ms = 0; beside && ms < 5000 && !laterBegun; ++ms) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        throw std::runtime_error("first");
      }
      laterBegun = true;
      AwaitStop(stop);
      laterEnded = true;
      throw std::runtime_error("second");
    });
    FAIL() << "no error thrown";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "first");
  }
  EXPECT_EQ(laterEnded, beside);
}

TEST(TaskGroupForEachPart, NoPartBeginsOnceOneHasFailed) {
  // Every part after the first holds its thread until the failure is known, so that only the
  // parts already taken by the other threads can have begun.
  std::atomic<size_t> begun = 0;
  EXPECT_THROW(TaskGroup::ForEachPart(100,
                                      [&](size_t k, std::stop_token stop) {
                                        ++begun;
                                        if (k == 0) throw std::logic_error("part 0");
                                        AwaitStop(stop);
                                      }),
               std::logic_error);
  EXPECT_LE(begun, WorkerCount());
}

TEST(TaskGroupErrorOf, HandsBackWhatWasThrownOrNull) {
  EXPECT_EQ(ErrorOf([] {}), nullptr);
  const std::exception_ptr error = ErrorOf([] { throw std::out_of_range("kept"); });
  ASSERT_NE(error, nullptr);
  EXPECT_THROW(std::rethrow_exception(error), std::out_of_range);
}

}  // namespace
}  // namespace qto::test
