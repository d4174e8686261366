// QTO_ASSERT in the test build: on, a failed check names its file, line and condition and aborts;
// a check that holds is evaluated once and does nothing else.
#include <gtest/gtest.h>

#include "text/assert.h"

namespace qto::test {
namespace {

#if defined(QTO_ASSERTS)
TEST(AssertDeathTest, AFailedCheckNamesItsPlaceAndConditionAndAborts) {
  const int rows = 2;
  EXPECT_DEATH(QTO_ASSERT(rows == 3), "assert_test\\.cpp:[0-9]+: assertion failed: rows == 3");
}

TEST(Assert, AHoldingCheckIsEvaluatedOnce) {
  int evaluated = 0;
  QTO_ASSERT(++evaluated == 1);
  EXPECT_EQ(evaluated, 1);
}
#else
TEST(Assert, IsOffInRelease) { GTEST_SKIP() << "a Release build: QTO_ASSERT checks nothing"; }
#endif

}  // namespace
}  // namespace qto::test
