// QTO_ASSERT(cond): an invariant the code below relies on, checked where it is assumed. On in the
// Debug, test and sanitizer builds (QTO_ASSERTS, set by the text layer's target for every build
// type but Release), off in Release, where the condition is not even evaluated. A failed check
// prints file:line and the condition to stderr and aborts: the data is wrong, going on would only
// hide where.
#pragma once

#if defined(QTO_ASSERTS)
#include <cstdio>
#include <cstdlib>

namespace qto::text {

[[noreturn]] inline void AssertFailed(const char* file, int line, const char* condition) noexcept {
  std::fprintf(stderr, "%s:%d: assertion failed: %s\n", file, line, condition);
  std::fflush(stderr);
  std::abort();
}

}  // namespace qto::text

#define QTO_ASSERT(cond) \
  ((cond) ? static_cast<void>(0) : ::qto::text::AssertFailed(__FILE__, __LINE__, #cond))
#else
// Not evaluated, but still compiled: a check that no longer builds is seen in Release too.
#define QTO_ASSERT(cond) static_cast<void>(sizeof(static_cast<bool>(cond)))
#endif
