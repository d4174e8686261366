// The switches are read once per process; the counters are the only state, and they exist only
// in a test build.
#include "text/fault_injection.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>

#include "text/error.h"
#include "text/files.h"

namespace qto::text::fault {

#ifdef QTO_FAULT_INJECTION
namespace {

struct Switches {
  std::uint64_t failAfterBytes = UINT64_MAX;
  std::uint64_t abortAfterBytes = UINT64_MAX;
  std::uint64_t abortAfterFiles = UINT64_MAX;
};

std::uint64_t SwitchValue(const char* name) {
  const char* text = std::getenv(name);
  if (!text || !*text) return UINT64_MAX;
  return std::strtoull(text, nullptr, 10);
}

const Switches& TheSwitches() {
  static const Switches switches{SwitchValue("QTO_FAULT_WRITE_FAIL_AFTER_BYTES"),
                                 SwitchValue("QTO_FAULT_ABORT_AFTER_BYTES"),
                                 SwitchValue("QTO_FAULT_ABORT_AFTER_FILES")};
  return switches;
}

// What the process has written and put in place so far.
std::atomic<std::uint64_t> bytesWritten{0};
std::atomic<std::uint64_t> filesPlaced{0};

// As `kill -9` would: no destructor runs, temporary files stay.
[[noreturn]] void Die() {
  ::kill(::getpid(), SIGKILL);
  ::_exit(137);
}

}  // namespace

bool CountsBytes() {
  const Switches& switches = TheSwitches();
  return switches.failAfterBytes != UINT64_MAX || switches.abortAfterBytes != UINT64_MAX;
}

void BeforeWrite(const std::string& path, size_t bytes) {
  const Switches& switches = TheSwitches();
  if (!CountsBytes()) return;
  const std::uint64_t after = bytesWritten.fetch_add(bytes) + bytes;
  if (after > switches.abortAfterBytes) Die();
  if (after > switches.failAfterBytes) throw FileError(path, "cannot write: " + Reason(ENOSPC));
}

void AfterFilePlaced() {
  const Switches& switches = TheSwitches();
  if (switches.abortAfterFiles == UINT64_MAX) return;
  if (filesPlaced.fetch_add(1) + 1 >= switches.abortAfterFiles) Die();
}
#else
bool CountsBytes() { return false; }
void BeforeWrite(const std::string&, size_t) {}
void AfterFilePlaced() {}
#endif

}  // namespace qto::text::fault
