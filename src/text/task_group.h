// Work beside a step: a TaskGroup starts each task on a std::jthread of its own and joins every
// one of them on every path out of its scope, an exception included, so that no thread outlives
// the data it was given. A task's error is kept for whoever waits: Wait(k) hands back task k's,
// Wait() the first any task threw. The caller's own error wins over the tasks': it leaves the
// scope first, and the group, joining, drops theirs.
//
// Two helpers keep the other thread rules in this one place: ForEachPart spreads numbered parts
// over the machine's workers (WorkerCount) with the same first-error rule, and ErrorOf catches an
// error that must wait for its turn, for a result that another thread or a later step hands on.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <deque>
#include <exception>
#include <mutex>
#include <stop_token>
#include <thread>
#include <type_traits>
#include <utility>

namespace qto::text {

// The threads a job that splits into parts runs on, here alone: one per core, at most four, past
// which the conversion's and the take-off's parts have gained little.
inline size_t WorkerCount() { return std::clamp<size_t>(std::thread::hardware_concurrency(), 1, 4); }

// Runs `work` and returns what it threw, or null: for an error that waits to be thrown in its turn
// (by whoever takes the result, or at a later step) rather than where it arose.
template <typename Work>
std::exception_ptr ErrorOf(Work&& work) noexcept {
  try {
    std::forward<Work>(work)();
    return nullptr;
  } catch (...) {
    return std::current_exception();
  }
}

class TaskGroup {
 public:
  TaskGroup() = default;
  // Asks the tasks to stop (through their stop token) and joins them; errors not handed back are
  // dropped, as the caller is leaving with an error of its own or has asked for none.
  ~TaskGroup() {
    stop_.request_stop();
    Join();
  }
  TaskGroup(const TaskGroup&) = delete;
  TaskGroup& operator=(const TaskGroup&) = delete;

  // Starts `work` on a thread of its own; it is called as work(std::stop_token) when it takes
  // one, else as work(). Returns the task's number for Wait(k).
  template <typename Work>
  size_t Run(Work&& work) {
    Task& task = tasks_.emplace_back();
    task.thread = std::jthread([this, &task, work = std::forward<Work>(work)]() mutable {
      std::exception_ptr error = ErrorOf([&] {
        if constexpr (std::is_invocable_v<Work&, std::stop_token>)
          work(stop_.get_token());
        else
          work();
      });
      if (!error) return;
      std::lock_guard lock(mutex_);
      task.error = std::move(error);
      task.failedAs = ++failures_;
    });
    return tasks_.size() - 1;
  }

  // Joins task k and throws its error, if it failed.
  void Wait(size_t k) {
    Task& task = tasks_.at(k);
    if (task.thread.joinable()) task.thread.join();
    HandBack(task);
  }

  // Joins every task started so far; their errors stay for Wait(). For a caller that is leaving
  // with an error of its own.
  void Join() noexcept {
    for (Task& task : tasks_)
      if (task.thread.joinable()) task.thread.join();
  }

  // Joins every task started so far, then throws the error of the task that failed first, if any.
  void Wait() {
    Join();
    Task* first = nullptr;
    for (Task& task : tasks_)
      if (task.error && (!first || task.failedAs < first->failedAs)) first = &task;
    if (first) HandBack(*first);
  }

  // Runs part(k) for every k in [0, n), or part(k, std::stop_token) when it takes one, on
  // min(n, WorkerCount()) threads, the calling thread among them; the parts are taken in order by
  // whichever thread is free. Once a part fails, no part begins any more and the stop token asks
  // those running to end early; every thread is joined, then the error of the part that failed
  // first is thrown.
  template <typename Part>
  static void ForEachPart(size_t n, Part&& part) {
    std::atomic<size_t> next{0};
    std::mutex mutex;
    std::exception_ptr first;  // of the part that failed first
    TaskGroup group;
    const auto work = [&] {
      const std::stop_token stop = group.StopToken();
      for (size_t k; !stop.stop_requested() && (k = next.fetch_add(1)) < n;) {
        std::exception_ptr error = ErrorOf([&] {
          if constexpr (std::is_invocable_v<Part&, size_t, std::stop_token>)
            part(k, stop);
          else
            part(k);
        });
        if (!error) continue;
        std::lock_guard lock(mutex);
        if (!first) first = std::move(error);
        group.RequestStop();
        return;
      }
    };
    const size_t threads = std::min(n, WorkerCount());
    for (size_t t = 1; t < threads; ++t) group.Run(work);
    if (n > 0) work();
    group.Join();
    if (first) std::rethrow_exception(first);
  }

  // Asks every task to stop; a task sees it through its stop token.
  void RequestStop() { stop_.request_stop(); }
  std::stop_token StopToken() const { return stop_.get_token(); }

 private:
  struct Task {
    std::jthread thread;
    std::exception_ptr error;
    size_t failedAs = 0;  // 1 for the first task that failed, 2 for the next, ...
  };

  // Throws the task's error once; a joined task's fields are no longer written.
  static void HandBack(Task& task) {
    if (!task.error) return;
    std::exception_ptr error = std::exchange(task.error, nullptr);
    std::rethrow_exception(error);
  }

  std::stop_source stop_;
  std::mutex mutex_;
  size_t failures_ = 0;
  std::deque<Task> tasks_;  // a deque: a running task's slot never moves
};

}  // namespace qto::text
