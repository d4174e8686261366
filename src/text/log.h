// The log: progress and warning lines, appended one at a time. The window appends them to its
// memo; the command line writes them to standard error; tests collect them.
#pragma once

#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace qto::text {

using Log = std::function<void(std::string_view line)>;

// A log that keeps its lines, for tests and for callers that show them later.
struct LogLines {
  std::vector<std::string> lines;
  Log sink() {
    return [this](std::string_view line) { lines.emplace_back(line); };
  }
};

// Lines of work that runs on several threads, passed on in the order one thread doing the work
// in turn would have written them: the work is cut into streams 0, 1, ..., and the lines of a
// stream follow every line of the streams before it. A line of the first stream still open goes
// out at once, from the thread that writes it; a later stream's lines wait until the streams
// before it are closed, and go out then. One line at a time reaches `out`.
class OrderedLog {
 public:
  OrderedLog(Log out, size_t streams) : out_(std::move(out)), held_(streams) {}
  OrderedLog(const OrderedLog&) = delete;
  OrderedLog& operator=(const OrderedLog&) = delete;

  // The sink of stream k; it must not outlive this log.
  Log Stream(size_t k) {
    return [this, k](std::string_view line) { Write(k, line); };
  }

  // Stream k writes no more: the waiting lines of the streams after it go out, up to the next
  // stream still open. A stream closed out of turn waits for those before it.
  void Close(size_t k) {
    std::lock_guard lock(mutex_);
    if (k >= held_.size() || held_[k].closed) return;
    held_[k].closed = true;
    while (first_ < held_.size() && held_[first_].closed) {
      ++first_;
      if (first_ == held_.size()) break;
      for (const std::string& line : held_[first_].lines) out_(line);
      held_[first_].lines.clear();
    }
  }

  // Streams that never close keep their lines: the work they belong to ended in an error that
  // the streams before it reported.

 private:
  struct Held {
    std::vector<std::string> lines;
    bool closed = false;
  };

  void Write(size_t k, std::string_view line) {
    std::lock_guard lock(mutex_);
    if (k <= first_)
      out_(line);
    else
      held_.at(k).lines.emplace_back(line);
  }

  Log out_;
  std::mutex mutex_;
  std::vector<Held> held_;
  size_t first_ = 0;  // the first stream still open: its lines go out at once
};

}  // namespace qto::text
